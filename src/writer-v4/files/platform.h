// platform.h: the encodings of V4 files. Integers are big-endian on every platform.
#pragma once
#include <string>

#include "common/byte_cursor.h"
#include "common/byte_writer.h"

namespace quilmora::v4 {

enum class Platform {
  kIeee,       // IEEE 754 reals and 8-bit ASCII text: header mark "ASCI".
  kMainframe,  // IBM hexadecimal reals and EBCDIC text: header mark "DATA".
};

// Exact within the format's range; above it the largest value, below it zero.
std::uint64_t V4_IeeeToIbmDouble(double value);
double V4_IbmToIeeeDouble(std::uint64_t bits);
// The fraction is cut, not rounded.
std::uint32_t V4_IeeeToIbmFloat(float value);
float V4_IbmToIeeeFloat(std::uint32_t bits);

// Code page 037, for letters, digits and 24 marks. Everything else becomes a blank.
Bytes V4_AsciiToEbcdic(std::string_view text);
std::string V4_EbcdicToAscii(ByteView text);

// Bits count from 1, starting with the highest of the first byte.
std::uint32_t V4_ReadBitField(ByteView bytes, int position, int width);
// Repacks the fifteen fields of four bytes from the lowest bit upwards.
std::uint32_t V4_DecodeBitFieldWord(ByteView bytes);

// Copies a little-endian record into a platform's form. It cannot leave the record: one that ends
// early throws FormatError.
class RecordEncoder {
 public:
  RecordEncoder(Platform platform, ByteView record, ByteWriter& out)
      : platform_(platform), in_(record), out_(out) {}

  // Fields are letters, each with a count or '*' for all that is left: "h4 d9".
  //   b byte, t character, h and i 2-byte and 4-byte integer, f and d 4-byte and 8-byte real,
  //   w word of bit fields, n byte whose halves are exchanged
  void Convert(std::string_view fields, std::size_t times = 1);
  // The same fields as often as they fit, given their size.
  void Repeat(std::string_view fields, std::size_t size) { Convert(fields, Remaining() / size); }
  // Leaves what is left as it is.
  void Finish() { Convert("b*"); }
  // For a part of the record that has a length of its own.
  RecordEncoder Take(std::size_t size) { return {platform_, in_.Raw(size), out_}; }
  // The next 2-byte integer as though it held `value`.
  void ConvertShort(std::uint16_t value);
  // What is left, and the same with some of its bytes changed in place of it: `walk` converts
  // as much of `changed` as the record takes.
  ByteView Rest() const { return in_.Rest(); }
  template <class Walk>
  void ConvertChanged(ByteView changed, Walk walk) {
    RecordEncoder copy{platform_, changed, out_};
    walk(copy);
    in_.Skip(copy.Position());
  }

  // Counts, at an offset from the next field.
  std::size_t Byte(std::size_t offset = 0) const { return Ahead(offset).U8(); }
  std::size_t Short(std::size_t offset = 0) const { return Ahead(offset).U16(); }
  std::size_t Int(std::size_t offset = 0) const { return Ahead(offset).U32(); }
  std::size_t Position() const { return in_.Position(); }
  std::size_t Remaining() const { return in_.Remaining(); }

 private:
  ByteCursor Ahead(std::size_t offset) const;
  void ConvertField(char letter);

  Platform platform_;
  ByteCursor in_;
  ByteWriter& out_;
};

}  // namespace quilmora::v4
