// spilled_meshes.cpp: the bodies as their arrays stand in memory, each with its length; the file is
// read only by the process that wrote it.
#include "writer-v5/cgr/spilled_meshes.h"

#include <cstring>
#include <system_error>
#include <type_traits>

namespace quilmora::writer {
namespace {

class Packer {
 public:
  template <class Value>
  requires std::is_trivially_copyable_v<Value>
  void Field(const Value& value) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), at, at + sizeof value);
  }
  template <class Value>
  void Field(const std::vector<Value>& values) {
    Field(values.size());
    const auto* at = reinterpret_cast<const std::uint8_t*>(values.data());
    bytes_.insert(bytes_.end(), at, at + values.size() * sizeof(Value));
  }
  // The length of a list whose items follow one by one.
  template <class Item>
  void Count(const std::vector<Item>& items) {
    Field(items.size());
  }
  Bytes Release() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

class Unpacker {
 public:
  explicit Unpacker(ByteView bytes) : bytes_(bytes) {}

  template <class Value>
  requires std::is_trivially_copyable_v<Value>
  void Field(Value& value) { std::memcpy(&value, Take(sizeof value), sizeof value); }
  template <class Value>
  void Field(std::vector<Value>& values) {
    std::size_t count = 0;
    Field(count);
    values.resize(count);
    const std::uint8_t* at = Take(count * sizeof(Value));
    if (count > 0) std::memcpy(values.data(), at, count * sizeof(Value));
  }
  template <class Item>
  void Count(std::vector<Item>& items) {
    std::size_t count = 0;
    Field(count);
    items.resize(count);
  }

 private:
  const std::uint8_t* Take(std::size_t size) {
    if (size > bytes_.size()) throw std::system_error(make_error_code(std::errc::io_error));
    const std::uint8_t* at = bytes_.data();
    bytes_ = bytes_.subspan(size);
    return at;
  }

  ByteView bytes_;
};

// Each field in the same order both ways: `Body` is const where the stream packs.
template <class Stream, class Body>
void Fields(Stream& stream, Body& body) {
  stream.Field(body.vertices);
  stream.Field(body.normals);
  stream.Count(body.faces);
  for (auto& face : body.faces) {
    stream.Field(face.color);
    stream.Field(face.transparency);
    stream.Field(face.boxCentre);
    stream.Field(face.boxDimension);
    stream.Field(face.sphere);
    stream.Field(face.planeNormal);
    stream.Field(face.triangles);
    stream.Field(face.strips.lengths);
    stream.Field(face.strips.indices);
    stream.Field(face.fans.lengths);
    stream.Field(face.fans.indices);
    stream.Field(face.id);
  }
  stream.Count(body.edges);
  for (auto& edge : body.edges) {
    stream.Field(edge.coordinates);
    stream.Field(edge.indices);
  }
  stream.Field(body.sphere);
  stream.Field(body.textureDimension);
  stream.Field(body.textureCoordinates);
  stream.Field(body.sag);
}

Bytes Pack(const BodyVisualData& body) {
  Packer out;
  Fields(out, body);
  return out.Release();
}

BodyVisualData Unpack(ByteView bytes) {
  Unpacker in(bytes);
  BodyVisualData body;
  Fields(in, body);
  return body;
}

}  // namespace

void SpilledMeshes::Add(BodyVisualData body) {
  spheres_.push_back(body.sphere);
  Kept& kept = bodies_.emplace_back();
  if (!body.material && !isRefused_ && !file_.IsOpen()) isRefused_ = bool(file_.Open());
  if (!body.material && file_.IsOpen()) {
    const Bytes packed = Pack(body);
    kept.offset = file_.Size();
    kept.size = packed.size();
    if (!file_.Append(packed)) return;
  }
  kept.held = std::move(body);
}

void SpilledMeshes::ForEach(const std::function<void(const BodyVisualData&)>& visit) const {
  Bytes packed;
  for (const Kept& kept : bodies_) {
    if (kept.held) {
      visit(*kept.held);
      continue;
    }
    packed.resize(kept.size);
    if (const std::error_code error = file_.Read(kept.offset, packed))
      throw std::system_error(error, "a display mesh could not be read back");
    visit(Unpack(packed));
  }
}

}  // namespace quilmora::writer
