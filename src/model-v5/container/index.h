// index.h: a document's bookkeeping streams, which say what containers it has.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "common/bytes.h"

namespace quilmora::v5 {

using ContainerId = std::array<std::uint8_t, 16>;

// Four big-endian words in hexadecimal, as in stream names: "10a_ff_12345678_0".
std::string C5FileFormatId(const ContainerId& id);

inline constexpr std::size_t kGesTolerSize = 1568;
inline constexpr int kContainerRowKind = 46;

namespace data_field {
inline constexpr int kIdentifier = 247;
inline constexpr int kName = 8321;
inline constexpr int kInlineData = 16380;
}  // namespace data_field

struct C5DataField {
  int id = 0;
  ByteView value;  // Within the "Data" stream; padded to a multiple of 8 bytes.
};

// One object of the document: its row of "Indexe" with its fields of "Data".
struct C5IndexRow {
  int kind = 0;
  std::size_t position = 0;         // In "Indexe", in 8-byte units counted from 1.
  std::vector<std::uint32_t> list;  // Links; the low 24 bits are another row's position.
  std::vector<C5DataField> fields;
};

// The byte order of "GesToler", "Indexe" and "Data".
ByteOrder C5FileIndexByteOrder(ByteView gesToler);

// The rows borrow from `data`. Damage ends the list, or one row's fields, early.
std::vector<C5IndexRow> C5FileLoadIndexStreams(ByteView gesToler, ByteView indexe, ByteView data);

std::optional<ByteView> C5FileFindDataField(const C5IndexRow& row, int id);

// An entry of the table that a storage keeps of its streams.
struct C5NameEntry {
  std::uint32_t number = 0;  // The stream's directory row, plus 2.
  std::string name;
};

// Empty if the table runs past its stream.
std::optional<std::vector<C5NameEntry>> C5FileReadNameTable(ByteView stream);

}  // namespace quilmora::v5
