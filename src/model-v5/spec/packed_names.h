// packed_names.h: tables of names kept as places in one block of text.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quilmora::v5 {

// A library's table of string_views is a table of pointers: the loader writes each of them, and
// so copies every page of the table, at each start. Offsets into a block of text need no writing.
struct TextSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

template <std::size_t Size>
class TextBlock {
 public:
  // Only while the block is made, at compile time.
  constexpr TextSpan Add(std::string_view name) {
    if (name.size() > Size - used_) throw "the block is too small";  // Fails to compile.
    std::ranges::copy(name, text_.begin() + used_);
    used_ += name.size();
    return Span(used_ - name.size(), name.size());
  }

  constexpr std::string_view operator[](TextSpan span) const {
    return {text_.data() + span.offset, span.size};
  }

 private:
  static constexpr TextSpan Span(std::size_t offset, std::size_t size) {
    return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
  }

  std::array<char, Size> text_{};
  std::size_t used_ = 0;
};

// The size of a block that holds every name of `rows` that `names` gives.
template <class Rows, class Names>
constexpr std::size_t TextSizeOf(const Rows& rows, Names names) {
  std::size_t size = 0;
  for (const auto& row : rows)
    for (const std::string_view name : names(row)) size += name.size();
  return size;
}

// Rows whose names lie in `text`.
template <class Row, std::size_t Count, std::size_t Size>
struct PackedRows {
  TextBlock<Size> text;
  std::array<Row, Count> rows{};
};

// The rows that `pack(source, text)` makes of each of `sources`, at compile time; `Size` is
// TextSizeOf the names that they add.
template <class Row, std::size_t Size, class Source, std::size_t Count, class Pack>
constexpr PackedRows<Row, Count, Size> PackRows(const std::array<Source, Count>& sources,
                                                Pack pack) {
  PackedRows<Row, Count, Size> packed;
  for (std::size_t i = 0; i < Count; ++i) packed.rows[i] = pack(sources[i], packed.text);
  return packed;
}

template <class Row, std::size_t Size, class Source, std::size_t Count, class Pack>
constexpr PackedRows<Row, Count, Size> PackRows(const Source (&sources)[Count], Pack pack) {
  return PackRows<Row, Size>(std::to_array(sources), pack);
}

}  // namespace quilmora::v5
