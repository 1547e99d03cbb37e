// record_cursor.cpp: the number encodings of the geometry stream.
#include "model-v5/records/record_cursor.h"

namespace quilmora::v5 {
namespace {

// Marks a value stored as its bitwise complement, so a stored 5 means -6.
constexpr std::uint8_t kComplementBit = 0x02;

}  // namespace

std::uint32_t C5FileDecodeTag(ByteCursor& in) {
  constexpr std::uint8_t kNextByte = 11, kImmediateBits = 0x87;
  constexpr int kFirstByteBit = 3;
  const std::uint8_t tag = in.U8();
  // Must come before the next test, which would take 11 for an immediate value; a plain 11 in one
  // byte is 0x8B.
  if (tag == kNextByte) return in.U8();
  if ((tag & kImmediateBits) != 0) return tag & 0x7F;
  std::uint32_t value = 0;
  // Bits 3 to 6 tell which bytes of the value are stored, lowest first, and the others are zero:
  // 0x10 followed by 0x02 gives 512.
  for (int i = 0; i < 4; ++i)
    if (HasBit(tag, kFirstByteBit + i)) value |= std::uint32_t{in.U8()} << (8 * i);
  return value;
}

std::int32_t C5ReadPackedInt(ByteCursor& in) {
  const std::uint8_t tag = in.U8();
  // Tag 0x15 is odd and gives 5, and 0x17 gives -6. An even tag whose upper bits are 0 or above 4
  // also holds its value, so 0x18 gives 6.
  std::uint64_t value = tag >> 2;
  // An even tag holds the size of the value that follows; an odd one the value itself.
  if ((tag & 1) == 0 && value >= 1 && value <= 4)
    value = value == 3 ? in.Unsigned(3, ByteOrder::kLittle) : in.Unsigned(value);
  return static_cast<std::int32_t>((tag & kComplementBit) != 0 ? ~value : value);
}

std::int32_t C5ReadPackedLink(ByteCursor& in) { return C5ReadPackedInt(in); }

std::int16_t C5ReadPackedShort(ByteCursor& in) {
  const std::uint8_t tag = in.U8();
  std::uint64_t value = tag >> 2;
  const unsigned size = value & 3;
  // The tag's upper four bits count in units of 256: 0x24 followed by 0x10 gives 16 + 2 * 256 =
  // 528.
  if ((tag & 1) == 0 && (size == 1 || size == 2)) value = in.Unsigned(size) + (tag >> 4) * 256u;
  return static_cast<std::int16_t>((tag & kComplementBit) != 0 ? ~value : value);
}

double RecordCursor::Double() {
  const double value = F64();
  if (!std::isfinite(value)) Fail("number is not finite");
  return value;
}

double RecordCursor::Divisor() {
  const double value = Double();
  if (value == 0) Fail("scale or radius is zero");
  return value;
}

std::vector<double> RecordCursor::Doubles(std::size_t count) {
  std::vector<double> values(CheckCount(static_cast<std::int64_t>(count), sizeof(double)));
  for (double& value : values) value = Double();
  return values;
}

Transform RecordCursor::Frame() {
  // Read first because it is stored first; the braces below then read the axes from left to right.
  const Vec3 origin = Vector();
  return {Vector(), Vector(), Vector(), origin};
}

void RecordCursor::SkipInts(int count) {
  // Packed integers differ in length, so each must be decoded to find the next.
  for (int i = 0; i < count; ++i) Int();
}

void RecordCursor::SkipShorts(int count) {
  for (int i = 0; i < count; ++i) Short();
}

}  // namespace quilmora::v5
