// cards.h: what readers and writers agree on. A V4 file is a deck of 80-byte cards.
//
// A record is a start card with its length, then its bytes, filled up to a whole card. A model is
// a header block of three cards (the first its title) and three records. An export file is a header
// block, a record and an end card; then models and project tables, each closed by an end card; then
// one more end card.
#pragma once
#include <cstdint>
#include <string_view>

namespace quilmora::v4 {

inline constexpr std::size_t kCardSize = 80, kHeaderBlockSize = 3 * kCardSize;
constexpr std::size_t WholeCards(std::size_t size) {
  return (size + kCardSize - 1) / kCardSize * kCardSize;
}

inline constexpr std::int32_t kEndCardMark = -1;
inline constexpr std::string_view kExportTitle = ".CATIA PROJECT TO PROJECT EXPORTATION REPORT";

// Where in a header block the encoding is named, in EBCDIC; the format's byte follows later.
inline constexpr std::size_t kDataMarkOffset = 208, kFormatByteOffset = 215;
inline constexpr std::string_view kIeeeMark = "ASCI", kMainframeMark = "DATA";

// Files of the formats without a name are only read.
enum class Format { kIbm850 = 1, kMainframe = 2, kIso8859 = 3, kFormat8 = 8 };

struct FormatByte {
  int format;
  std::uint8_t byte;
};
// The first is also what any other byte means.
inline constexpr FormatByte kIeeeFormatBytes[] = {{1, 0x02},  {3, 0x78}, {4, 0x7A}, {5, 0x82},
                                                  {6, 0xA0},  {7, 0xA2}, {8, 0xA4}, {12, 0x42},
                                                  {13, 0x3E}, {15, 0x3C}};

}  // namespace quilmora::v4
