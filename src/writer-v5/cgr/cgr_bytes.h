// cgr_bytes.h: the encodings of the scene graph, which is little-endian throughout.
#pragma once
#include <bit>
#include <string_view>

#include "common/byte_writer.h"

namespace quilmora::writer::cgr {

class CgrBytes : public ByteWriter {
 public:
  CgrBytes() : ByteWriter(ByteOrder::kLittle) {}

  // Two hexadecimal digits a byte, as the fixed pieces of the nodes are given.
  CgrBytes& Hex(std::string_view digits);
  // 0 to 254 as one byte; more as FF and the value, so 255 takes five bytes.
  void Compact(std::uint32_t value);
  // A vertex index, or a strip or fan length: 1, 2 or 3 bytes, most significant first.
  void Index(std::uint32_t value, int width);
  void Floats(std::span<const float> values) {
    if constexpr (std::endian::native == std::endian::little) {
      // As they lie in memory: a fine body's vertices are millions of them.
      Raw({reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()});
    } else {
      for (const float value : values) F32(value);
    }
  }
};

// As the vertex count of a body calls for.
constexpr int IndexWidth(std::size_t vertexCount) {
  return vertexCount > 65535 ? 3 : vertexCount > 255 ? 2 : 1;
}

// A unit normal's component as a signed fraction of 32767, truncated toward zero.
std::int16_t NormalWord(float component);

}  // namespace quilmora::writer::cgr
