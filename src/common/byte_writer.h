// byte_writer.h: builds a stream in memory. To write a length, build the part first and measure it.
#pragma once
#include <bit>
#include <utility>

#include "common/bytes.h"

namespace quilmora {

class ByteWriter {
 public:
  explicit ByteWriter(ByteOrder order = ByteOrder::kLittle) : order_(order) {}

  ByteOrder Order() const { return order_; }
  void SetOrder(ByteOrder order) { order_ = order; }

  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Unsigned(value, 2); }
  void U32(std::uint32_t value) { Unsigned(value, 4); }
  void U64(std::uint64_t value) { Unsigned(value, 8); }
  void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
  void F64(double value) { U64(std::bit_cast<std::uint64_t>(value)); }

  // The low `size` bytes of `value`, in the writer's order or the one given.
  void Unsigned(std::uint64_t value, std::size_t size) { Unsigned(value, size, order_); }
  void Unsigned(std::uint64_t value, std::size_t size, ByteOrder order) {
    for (std::size_t i = 0; i < size; ++i)
      U8(static_cast<std::uint8_t>(value >> (8 * (order == ByteOrder::kBig ? size - 1 - i : i))));
  }

  void Raw(ByteView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Raw(std::initializer_list<std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
  void Text(std::string_view text) { Raw(AsBytes(text)); }
  void Fill(std::size_t count, std::uint8_t value = 0) {
    bytes_.insert(bytes_.end(), count, value);
  }

  std::size_t Size() const { return bytes_.size(); }
  // Makes room for `more` bytes at once, so that a large stream is not copied as it grows.
  void Reserve(std::size_t more) { bytes_.reserve(bytes_.size() + more); }
  // Valid until the next write.
  ByteView View() const { return bytes_; }
  // Drops what was written after the stream had `size` bytes.
  void Truncate(std::size_t size) {
    if (size < bytes_.size()) bytes_.resize(size);
  }
  // Hands the bytes over and starts again.
  Bytes Release() { return std::exchange(bytes_, {}); }

 private:
  Bytes bytes_;
  ByteOrder order_;
};

}  // namespace quilmora
