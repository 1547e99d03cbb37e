// spilled_meshes.cpp: the bodies as their arrays stand in memory, each with its length; the file is
// read only by the process that wrote it.
#include "writer-v5/cgr/spilled_meshes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <type_traits>

namespace quilmora::writer {
namespace {

// Small fields gather into pieces of this size; an array as large goes to or from the file as it
// stands, so that no copy of a whole body is made either way.
constexpr std::size_t kPiece = std::size_t{1} << 20;

class Packer {
 public:
  explicit Packer(os::ScratchFile& file) : file_(file) {}

  template <class Value>
  requires std::is_trivially_copyable_v<Value>
  void Field(const Value& value) { Put(&value, sizeof value); }
  template <class Value>
  void Field(const std::vector<Value>& values) {
    Field(values.size());
    Put(values.data(), values.size() * sizeof(Value));
  }
  // The length of a list whose items follow one by one.
  template <class Item>
  void Count(const std::vector<Item>& items) {
    Field(items.size());
  }
  // The first failure to write, if any.
  std::error_code Finish() {
    Flush();
    return error_;
  }

 private:
  void Put(const void* data, std::size_t size) {
    if (size == 0) return;
    const auto* at = static_cast<const std::uint8_t*>(data);
    if (size >= kPiece) {
      Flush();
      Write({at, size});
      return;
    }
    if (piece_.size() + size > kPiece) Flush();
    piece_.insert(piece_.end(), at, at + size);
  }
  void Flush() {
    Write(piece_);
    piece_.clear();
  }
  void Write(ByteView bytes) {
    if (!error_ && !bytes.empty()) error_ = file_.Append(bytes);
  }

  os::ScratchFile& file_;
  Bytes piece_;
  std::error_code error_;
};

// Reads the `size` bytes from `offset` of the file. Throws std::system_error.
class Unpacker {
 public:
  Unpacker(const os::ScratchFile& file, std::uint64_t offset, std::uint64_t size)
      : file_(file), next_(offset), end_(offset + size) {}

  template <class Value>
  requires std::is_trivially_copyable_v<Value>
  void Field(Value& value) { Get(&value, sizeof value); }
  template <class Value>
  void Field(std::vector<Value>& values) {
    std::size_t count = 0;
    Field(count);
    if (count > Left() / sizeof(Value)) Fail({});
    values.resize(count);
    Get(values.data(), count * sizeof(Value));
  }
  template <class Item>
  void Count(std::vector<Item>& items) {
    std::size_t count = 0;
    Field(count);
    if (count > Left()) Fail({});
    items.resize(count);
  }

 private:
  std::uint64_t Left() const { return (piece_.size() - at_) + (end_ - next_); }

  void Get(void* into, std::size_t size) {
    if (size > Left()) Fail({});
    auto* out = static_cast<std::uint8_t*>(into);
    const std::size_t held = std::min(size, piece_.size() - at_);
    if (held > 0) std::memcpy(out, piece_.data() + at_, held);
    at_ += held;
    out += held;
    size -= held;
    if (size == 0) return;
    if (size >= kPiece) {
      Read(next_, {out, size});
      next_ += size;
      return;
    }
    piece_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end_ - next_)));
    Read(next_, piece_);
    next_ += piece_.size();
    std::memcpy(out, piece_.data(), size);
    at_ = size;
  }
  void Read(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (const std::error_code error = file_.Read(offset, bytes)) Fail(error);
  }
  [[noreturn]] static void Fail(std::error_code error) {
    if (!error) error = make_error_code(std::errc::io_error);
    throw std::system_error(error, "a display mesh could not be read back");
  }

  const os::ScratchFile& file_;
  Bytes piece_;
  std::size_t at_ = 0;        // Into the piece.
  std::uint64_t next_, end_;  // Of the file, past the piece.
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

}  // namespace

void SpilledMeshes::Add(BodyVisualData body) {
  spheres_.push_back(body.sphere);
  for (const FaceVisualData& face : body.faces) {
    triangles_ += face.triangles.size() / 3;
    for (const IndexRuns* runs : {&face.strips, &face.fans})
      for (const int length : runs->lengths)
        triangles_ += static_cast<std::size_t>(std::max(length - 2, 0));
  }
  Kept& kept = bodies_.emplace_back();
  if (!body.material && !isRefused_ && !file_.IsOpen()) isRefused_ = bool(file_.Open());
  if (!body.material && file_.IsOpen()) {
    // What a failure wrote in part lies unread; the next body is written after it.
    kept.offset = file_.Size();
    Packer out(file_);
    Fields(out, body);
    const std::error_code error = out.Finish();
    kept.size = file_.Size() - kept.offset;
    if (!error) return;
  }
  kept.held = std::move(body);
}

void SpilledMeshes::ForEach(const std::function<void(const BodyVisualData&)>& visit) const {
  for (const Kept& kept : bodies_) {
    if (kept.held) {
      visit(*kept.held);
      continue;
    }
    // A fine body takes hundreds of MB, which would be freed and written afresh at each reading.
    // Another reading at the same time takes its own.
    std::unique_lock reusing(readingLock_, std::try_to_lock);
    BodyVisualData own;
    BodyVisualData& body = reusing ? reading_ : own;
    Unpacker in(file_, kept.offset, kept.size);
    Fields(in, body);
    visit(body);
  }
}

}  // namespace quilmora::writer
