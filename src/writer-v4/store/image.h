// image.h: builds the little-endian image of a record, field by field.
#pragma once
#include "common/byte_writer.h"
#include "writer-v4/error.h"
#include "writer-v4/store/element.h"

namespace quilmora::v4 {

class Image {
 public:
  // A value that does not fit is refused, never wrapped.
  template <class... Values>
  Image& Shorts(Values... values) {
    (Require(std::in_range<std::int16_t>(values), Code::kTooLarge), ...);
    (out_.I16(static_cast<std::int16_t>(values)), ...);
    return *this;
  }
  // Many constants of the format are two 16-bit fields: the low half comes first.
  template <class... Values>
  Image& Ints(Values... values) {
    (out_.U32(static_cast<std::uint32_t>(values)), ...);
    return *this;
  }
  template <class... Values>
  Image& Floats(Values... values) {
    (out_.F32(static_cast<float>(values)), ...);
    return *this;
  }
  template <class... Values>
  Image& Reals(const Values&... values) {
    (Real(values), ...);
    return *this;
  }
  Image& Box(const Box3& box) {
    return Floats(box.low.x, box.high.x, box.low.y, box.high.y, box.low.z, box.high.z);
  }
  // All the first coordinates, then all the second, and so on.
  template <class Point>
  Image& ByAxis(const std::vector<Point>& points) {
    for (std::size_t axis = 0; axis < sizeof(Point) / sizeof(double); ++axis)
      for (const Point& point : points) out_.F64(point[static_cast<int>(axis)]);
    return *this;
  }
  Image& Raw(ByteView bytes) {
    out_.Raw(bytes);
    return *this;
  }
  Image& Raw(std::initializer_list<std::uint8_t> bytes) { return Raw(ByteView(bytes)); }
  Image& Fill(std::size_t count, std::uint8_t value = 0) {
    out_.Fill(count, value);
    return *this;
  }
  Image& FillTo(std::size_t size) { return Fill(size - Size()); }
  Image& FillWord() { return FillTo(WordsFor(Size()) * kWordSize); }
  // Cut or padded with blanks; by default to whole words.
  Image& Text(std::string_view text, std::size_t size) {
    text = text.substr(0, size);
    return Raw(AsBytes(text)).Fill(size - text.size(), ' ');
  }
  Image& Text(std::string_view text) { return Text(text, WordsFor(text.size()) * kWordSize); }

  std::size_t Size() const { return out_.Size(); }
  Bytes Release() { return out_.Release(); }
  Block As(BlockKind kind) { return {kind, Release()}; }

 private:
  void Real(double value) { out_.F64(value); }
  void Real(const Vec3& v) { Reals(v.x, v.y, v.z); }
  void Real(const Transform& t) { Reals(t.x, t.y, t.z, t.origin); }

  ByteWriter out_;
};

}  // namespace quilmora::v4
