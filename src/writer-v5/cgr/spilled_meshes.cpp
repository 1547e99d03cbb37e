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
  void Put(const Value& value) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), at, at + sizeof value);
  }
  template <class Value>
  void Put(const std::vector<Value>& values) {
    Put(values.size());
    const auto* at = reinterpret_cast<const std::uint8_t*>(values.data());
    bytes_.insert(bytes_.end(), at, at + values.size() * sizeof(Value));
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
  void Get(Value& value) { std::memcpy(&value, Take(sizeof value), sizeof value); }
  template <class Value>
  void Get(std::vector<Value>& values) {
    std::size_t count = 0;
    Get(count);
    values.resize(count);
    const std::uint8_t* at = Take(count * sizeof(Value));
    if (count > 0) std::memcpy(values.data(), at, count * sizeof(Value));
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

Bytes Pack(const BodyVisualData& body) {
  Packer out;
  out.Put(body.vertices);
  out.Put(body.normals);
  out.Put(body.faces.size());
  for (const FaceVisualData& face : body.faces) {
    out.Put(face.color);
    out.Put(face.transparency);
    out.Put(face.boxCentre);
    out.Put(face.boxDimension);
    out.Put(face.sphere);
    out.Put(face.planeNormal);
    out.Put(face.triangles);
    out.Put(face.strips.lengths);
    out.Put(face.strips.indices);
    out.Put(face.fans.lengths);
    out.Put(face.fans.indices);
    out.Put(face.id);
  }
  out.Put(body.edges.size());
  for (const EdgeVisualData& edge : body.edges) {
    out.Put(edge.coordinates);
    out.Put(edge.indices);
  }
  out.Put(body.sphere);
  out.Put(body.textureDimension);
  out.Put(body.textureCoordinates);
  out.Put(body.sag);
  return out.Release();
}

BodyVisualData Unpack(ByteView bytes) {
  Unpacker in(bytes);
  BodyVisualData body;
  in.Get(body.vertices);
  in.Get(body.normals);
  std::size_t count = 0;
  in.Get(count);
  body.faces.resize(count);
  for (FaceVisualData& face : body.faces) {
    in.Get(face.color);
    in.Get(face.transparency);
    in.Get(face.boxCentre);
    in.Get(face.boxDimension);
    in.Get(face.sphere);
    in.Get(face.planeNormal);
    in.Get(face.triangles);
    in.Get(face.strips.lengths);
    in.Get(face.strips.indices);
    in.Get(face.fans.lengths);
    in.Get(face.fans.indices);
    in.Get(face.id);
  }
  in.Get(count);
  body.edges.resize(count);
  for (EdgeVisualData& edge : body.edges) {
    in.Get(edge.coordinates);
    in.Get(edge.indices);
  }
  in.Get(body.sphere);
  in.Get(body.textureDimension);
  in.Get(body.textureCoordinates);
  in.Get(body.sag);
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
