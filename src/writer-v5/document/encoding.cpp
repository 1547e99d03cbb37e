// encoding.cpp: each code is one tag byte that either holds a small value or announces a large one.
#include "writer-v5/document/encoding.h"

#include <fmt/core.h>

namespace quilmora::writer {
namespace {

// `escape` announces a 32-bit value; the `range` tags behind it stand for 0, 1, 2 ...
struct Code {
  // Small values start right behind the escape: for kInteger 0x81 is 0 and 0xD0 is 79, for
  // kNameLength 0x01 is 0 and 0x31 is 48.
  std::uint8_t escape;
  int range;
};

constexpr Code kInteger{0x80, 80};
constexpr Code kBlobLength{0xE5, 23};
constexpr Code kNameLength{0x00, 49};

// With kInteger, 5 becomes 86, while -1 is out of range and becomes 80 FF FF FF FF.
void WriteCode(ByteWriter& out, Code code, int value) {
  if (value >= 0 && value < code.range) {
    out.U8(static_cast<std::uint8_t>(code.escape + 1 + value));
  } else {
    out.U8(code.escape);
    out.I32(value);
  }
}

}  // namespace

void WriteCompactInt(ByteWriter& out, int value) {
  constexpr int kTwoByteBase = 0xD100, kTwoByteRange = 5120;
  // 80 to 5119 take two bytes, from D1 50 to E4 FF, so the first byte stays below the codes of
  // blobs and doubles. Negative values go on to the escape.
  if (value >= kInteger.range && value < kTwoByteRange)
    out.Unsigned(static_cast<std::uint64_t>(kTwoByteBase + value), 2, ByteOrder::kBig);
  else
    WriteCode(out, kInteger, value);
}

void WriteCompactDouble(ByteWriter& out, double value) {
  constexpr std::uint8_t kFull = 0xE6, kOne = 0xE7, kZero = 0xE8, kMinusOne = 0xE9;
  if (value == 1) return out.U8(kOne);
  // Negative zero equals 0 and loses its sign here; NaN equals nothing and is stored in full.
  if (value == 0) return out.U8(kZero);
  if (value == -1) return out.U8(kMinusOne);
  out.U8(kFull);
  out.F64(value);
}

void WriteBlob(ByteWriter& out, ByteView bytes) {
  WriteCode(out, kBlobLength, static_cast<int>(bytes.size()));
  out.Raw(bytes);
}

void WriteNewName(ByteWriter& out, std::string_view text) {
  WriteCode(out, kNameLength, static_cast<int>(text.size()));
  out.Text(text);
}

void WriteCount(ByteWriter& out, int value) {
  constexpr int kOneByte = 254, kEscape = 0x32, kBelowEscaped = 51;
  // 253 is the single byte FD; 254 becomes 32 and then 203 in four bytes.
  if (value < kOneByte) return out.U8(static_cast<std::uint8_t>(value));
  out.U8(kEscape);
  out.I32(value - kBelowEscaped);
}

void WriteCountedText(ByteWriter& out, std::string_view text) {
  out.U32(static_cast<std::uint32_t>(text.size()));
  out.Text(text);
}

int WriteSmallCount(ByteWriter& out, int value) {
  constexpr int kOneByte = 244, kShortCodes = 64, kCodeBase = 0x90, kLongCodeBase = 0xD10F;
  if (value <= kOneByte) {
    out.U8(static_cast<std::uint8_t>(value));
    return 1;
  }
  out.U8(0x04);
  out.U8(0xFD);
  // The division drops the remainder, so 245 to 259 share the code 90, and 300 gives 3 and the
  // code 93.
  const int sixteenths = (value - kOneByte) / 16;
  if (sixteenths <= kShortCodes) {
    out.U8(static_cast<std::uint8_t>(kCodeBase + sixteenths));
    return 3;
  }
  // Both forms equal the compact integer 15 + sixteenths. At 65 that is 80, the first to need two
  // bytes: D1 50.
  const auto code = static_cast<std::uint16_t>(kLongCodeBase + sixteenths);
  out.U8(static_cast<std::uint8_t>(code >> 8));
  out.U8(static_cast<std::uint8_t>(code & 0xFF));
  return 4;
}

int WriteSmallCountForRelease(ByteWriter& out, int value, const DocumentRelease& release) {
  constexpr int kOneByte = 244;
  if (value > kOneByte || !release.HasTwoByteSmallCounts()) return WriteSmallCount(out, value);
  // A size of 10 is written as 0C 01.
  out.U8(static_cast<std::uint8_t>(value + 2));
  out.U8(0x01);
  return 2;
}

std::string HexEncodeName(std::string_view name) {
  std::string hex;
  hex.reserve(2 * name.size());
  for (const char c : name) {
    // A char may be signed, and FF would then be formatted as -1 instead of two digits.
    const auto byte = static_cast<std::uint8_t>(c);
    hex += fmt::format("{:02X}", byte >= 0xFE ? std::uint8_t{'_'} : byte);
  }
  return hex;
}

}  // namespace quilmora::writer
