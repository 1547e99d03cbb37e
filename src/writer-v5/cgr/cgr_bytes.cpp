// cgr_bytes.cpp: the encodings of the scene graph.
#include "writer-v5/cgr/cgr_bytes.h"

#include <stdexcept>

namespace quilmora::writer::cgr {

// Digits must be in upper case: "ff" throws as any other stray character does. The reference
// returned lets calls be chained.
CgrBytes& CgrBytes::Hex(std::string_view digits) {
  const auto value = [](char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    throw std::logic_error("a template holds a character that is not a hexadecimal digit");
  };
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    U8(static_cast<std::uint8_t>(value(digits[i]) << 4 | value(digits[i + 1])));
  return *this;
}

// 254 gives FE; 300 gives FF 2C 01 00 00.
void CgrBytes::Compact(std::uint32_t value) {
  constexpr std::uint32_t kLargestByte = 254;
  if (value <= kLargestByte) return U8(static_cast<std::uint8_t>(value));
  U8(0xFF);
  U32(value);
}

// Sets aside the stream's little-endian order: 300 at width 2 gives 01 2C.
void CgrBytes::Index(std::uint32_t value, int width) {
  Unsigned(value, static_cast<std::size_t>(width), ByteOrder::kBig);
}

// The component must lie within -1 to 1 to fit the word; 0.5 comes to 16383.5 and is stored as
// 16383.
std::int16_t NormalWord(float component) {
  constexpr double kStep = 1.0 / 32767;
  return static_cast<std::int16_t>(static_cast<double>(component) / kStep);
}

}  // namespace quilmora::writer::cgr
