// platform.cpp: hexadecimal reals, EBCDIC, and the conversion of fields.
#include "writer-v4/files/platform.h"

#include <array>
#include <cmath>

namespace quilmora::v4 {
namespace {

// Converts a record field by field into the byte order and the number and character forms of the
// target platform. Convert reads a string of letters and counts, and ConvertField takes one field
// from the input and writes one of the same size, so offsets agree on both sides. Fields go out
// with the high byte first, except the bit fields of 'w'. The mainframe also gets hexadecimal
// reals and EBCDIC text, from the functions and tables here.
constexpr int kFractionBits = 56, kExponentBias = 64, kLargestExponent = 127;
constexpr std::uint64_t kSignBit = 1ull << 63;
constexpr std::uint8_t kEbcdicBlank = 0x40;

// Characters with consecutive codes.
struct CodeRun {
  int first;
  std::string_view characters;
};
constexpr CodeRun kEbcdicRuns[] = {{0x4B, ".<(+|&"},    {0x5A, "!$*);"},    {0x60, "-/"},
                                   {0x6B, ",%_>?"},     {0x7A, ":#@'=\""},  {0x81, "abcdefghi"},
                                   {0x91, "jklmnopqr"}, {0xA2, "stuvwxyz"}, {0xC1, "ABCDEFGHI"},
                                   {0xD1, "JKLMNOPQR"}, {0xE2, "STUVWXYZ"}, {0xF0, "0123456789"}};

struct CodeTables {
  std::array<std::uint8_t, 256> toEbcdic{};
  std::array<char, 256> toAscii{};
};
constexpr CodeTables kCodes = [] {
  CodeTables tables;
  // Characters in no run become a blank in either direction, so converting there and back loses
  // them.
  tables.toEbcdic.fill(kEbcdicBlank);
  tables.toAscii.fill(' ');
  // The binding is a copy of the run, so the code can count up without touching the constant
  // table.
  for (auto [code, characters] : kEbcdicRuns) {
    for (const char character : characters) {
      tables.toEbcdic[character] = static_cast<std::uint8_t>(code);
      tables.toAscii[code++] = character;
    }
  }
  return tables;
}();

constexpr std::size_t SizeOf(char letter) {
  return letter == 'd'                                     ? 8
         : letter == 'i' || letter == 'f' || letter == 'w' ? 4
         : letter == 'h'                                   ? 2
                                                           : 1;
}

}  // namespace

std::uint64_t V4_IeeeToIbmDouble(double value) {
  constexpr std::uint64_t kZero = std::uint64_t{kExponentBias} << kFractionBits;
  const std::uint64_t sign = value < 0 ? kSignBit : 0;
  // Zero is written with the exponent 64, not as all bits clear. Not-a-number and minus zero end
  // here as well.
  if (std::isnan(value) || value == 0) return kZero;
  int twos = 0;
  const double fraction = std::frexp(std::abs(value), &twos);
  // The shift rounds down where a division would round towards zero. For twos = -4 it gives -1; a
  // division would give 0 and leave the first hexadecimal digit empty.
  const int sixteens = (twos + 3) >> 2;  // Rounded up, also below zero.
  // What is too large becomes the largest number with the same sign; what is too small becomes
  // zero in the next line.
  if (std::isinf(value) || sixteens + kExponentBias > kLargestExponent) return sign | ~kSignBit;
  if (sixteens + kExponentBias < 0) return kZero;
  // For 1.0, frexp gives 0.5 and twos = 1, so sixteens is 1, the exponent 65 and the fraction 2 to
  // the 52nd: 0x4110000000000000. The 53 bits of a double fit into the 56 of the fraction, so
  // nothing is lost.
  return sign | static_cast<std::uint64_t>(sixteens + kExponentBias) << kFractionBits |
         static_cast<std::uint64_t>(std::ldexp(fraction, kFractionBits + twos - 4 * sixteens));
}

double V4_IbmToIeeeDouble(std::uint64_t bits) {
  const int sixteens = static_cast<int>(bits >> kFractionBits & kLargestExponent) - kExponentBias;
  // The fraction can have 56 bits and a double holds 53, so the last ones may be rounded here.
  const auto fraction = static_cast<double>(bits & ((1ull << kFractionBits) - 1));
  return std::ldexp(bits & kSignBit ? -fraction : fraction, 4 * sixteens - kFractionBits);
}

std::uint32_t V4_IeeeToIbmFloat(float value) {
  // The short form is the upper half of the long one; the lower bits are cut off, not rounded.
  return static_cast<std::uint32_t>(V4_IeeeToIbmDouble(value) >> 32);
}

float V4_IbmToIeeeFloat(std::uint32_t bits) {
  return static_cast<float>(V4_IbmToIeeeDouble(std::uint64_t{bits} << 32));
}

Bytes V4_AsciiToEbcdic(std::string_view text) {
  Bytes converted;
  for (const std::uint8_t character : AsBytes(text))
    converted.push_back(kCodes.toEbcdic[character]);
  return converted;
}

std::string V4_EbcdicToAscii(ByteView text) {
  std::string converted;
  for (const std::uint8_t code : text) converted += kCodes.toAscii[code];
  return converted;
}

std::uint32_t V4_ReadBitField(ByteView bytes, int position, int width) {
  const ByteCursor in(bytes);
  std::uint32_t value = 0;
  // Positions count from 1 at the highest bit of the first byte, so 17 is the highest bit of the
  // third.
  for (int bit = position - 1; bit < position - 1 + width; ++bit)
    value = value << 1 | (in.Peek(bit / 8) >> (7 - bit % 8) & 1);
  return value;
}

std::uint32_t V4_DecodeBitFieldWord(ByteView bytes) {
  std::uint32_t word = 0;
  int done = 0;
  // The widths add up to 32. Each field keeps the order of its own bits, but the first field goes
  // to the lowest place: if just the first bit of the input is set, the word is 1.
  for (const int width : {1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 2, 5, 1, 4, 4}) {
    word |= V4_ReadBitField(bytes, done + 1, width) << done;
    done += width;
  }
  return word;
}

ByteCursor RecordEncoder::Ahead(std::size_t offset) const {
  // Works on a copy, so looking ahead doesn't move the place that converting goes on from.
  ByteCursor ahead = in_;
  ahead.Skip(offset);
  return ahead;
}

void RecordEncoder::ConvertField(char letter) {
  const bool isMainframe = platform_ == Platform::kMainframe;
  const std::size_t size = SizeOf(letter);
  if (letter == 'w')
    return out_.Unsigned(V4_DecodeBitFieldWord(in_.Raw(size)), size, ByteOrder::kLittle);
  // Swaps the halves of a byte on every platform: 0x12 becomes 0x21.
  if (letter == 'n') return out_.U8(std::rotl(in_.U8(), 4));
  const std::uint64_t value = isMainframe && letter == 'd'   ? V4_IeeeToIbmDouble(in_.F64())
                              : isMainframe && letter == 'f' ? V4_IeeeToIbmFloat(in_.F32())
                              : isMainframe && letter == 't' ? kCodes.toEbcdic[in_.U8()]
                                                             : in_.Unsigned(size);
  out_.Unsigned(value, size, ByteOrder::kBig);
}

void RecordEncoder::ConvertShort(std::uint16_t value) {
  // The input is passed over though its value isn't used; otherwise the next field would be read
  // two bytes too early.
  in_.Skip(2);
  out_.Unsigned(value, 2, ByteOrder::kBig);
}

void RecordEncoder::Convert(std::string_view fields, std::size_t times) {
  for (; times > 0; --times) {
    for (std::size_t at = 0; at < fields.size(); ++at) {
      const char letter = fields[at++];
      std::size_t count = 0;
      // A star takes as many fields as still fit, so it belongs at the end of a layout. The digits
      // of "d12" add up to 1 and then 10 * 1 + 2.
      for (; at < fields.size() && fields[at] != ' '; ++at)
        count = fields[at] == '*' ? Remaining() / SizeOf(letter) : 10 * count + (fields[at] - '0');
      // If the letter itself is the last character read, no count followed and it stands for one
      // field. An explicit 0 stays 0.
      if (fields[at - 1] == letter) count = 1;
      while (count-- > 0) ConvertField(letter);
    }
  }
}

}  // namespace quilmora::v4
