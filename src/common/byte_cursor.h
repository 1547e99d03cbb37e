// byte_cursor.h: bounds-checked reads from untrusted bytes.
#pragma once
#include <bit>
#include <stdexcept>
#include <string>

#include "common/bytes.h"

namespace quilmora {

// Data that breaks its format. The message starts with the position.
struct FormatError : std::runtime_error {
  FormatError(std::size_t offset, std::string_view problem);
};

// A view: the bytes must outlive the cursor. A read past the end throws FormatError and
// leaves the position as it was. Copy a cursor to look ahead.
class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(ByteView bytes, ByteOrder order = ByteOrder::kLittle)
      : bytes_(bytes), order_(order) {}

  ByteOrder Order() const { return order_; }
  void SetOrder(ByteOrder order) { order_ = order; }

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }
  ByteView Rest() const { return bytes_.subspan(position_); }

  void Seek(std::size_t position) {
    if (position > bytes_.size()) Fail("position lies outside the data");
    position_ = position;
  }
  void Skip(std::size_t size) { Raw(size); }

  std::uint8_t Peek(std::size_t ahead = 0) const {
    if (ahead >= Remaining()) Fail("data ends early");
    return bytes_[position_ + ahead];
  }
  bool StartsWith(std::string_view text) const { return AsText(Rest()).starts_with(text); }

  std::uint8_t U8() { return Raw(1)[0]; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }

  // An integer of 0 to 8 bytes, in the cursor's order or the one given.
  std::uint64_t Unsigned(std::size_t size) { return Unsigned(size, order_); }
  std::uint64_t Unsigned(std::size_t size, ByteOrder order) {
    const ByteView field = Raw(size);
    std::uint64_t value = 0;
    if (order == ByteOrder::kBig) {
#pragma GCC unroll 8
      for (std::size_t i = 0; i < size; ++i) value = (value << 8) | field[i];
    } else {
#pragma GCC unroll 8
      for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{field[i]} << (8 * i);
    }
    return value;
  }

  ByteView Raw(std::size_t size) {
    if (size > Remaining()) Fail("data ends early");
    const ByteView field = bytes_.subspan(position_, size);
    position_ += size;
    return field;
  }
  std::string_view Text(std::size_t size) { return AsText(Raw(size)); }

  // Consumes `size` bytes and returns a cursor confined to them.
  ByteCursor Take(std::size_t size) {
    ByteCursor part(Raw(size), order_);
    part.origin_ = origin_ + position_ - size;
    return part;
  }

  // Returns `count` if the rest can hold that many items, so that it is safe to allocate for.
  std::size_t CheckCount(std::int64_t count, std::size_t minItemSize = 1) const {
    // Divide, because the product could overflow.
    if (count < 0 || static_cast<std::size_t>(count) > Remaining() / minItemSize)
      Fail("count exceeds the data");
    return static_cast<std::size_t>(count);
  }
  // Reads a 32-bit count and checks it likewise.
  std::size_t Count(std::size_t minItemSize) { return CheckCount(U32(), minItemSize); }

  [[noreturn]] void Fail(std::string_view problem) const;

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
  std::size_t origin_ = 0;  // Of `bytes_` within the outermost cursor, for messages.
  ByteOrder order_ = ByteOrder::kLittle;
};

}  // namespace quilmora
