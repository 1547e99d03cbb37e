// data_rows.h: the rows of a document's "Data" stream as they are stored, with their ordinals.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include "common/byte_cursor.h"

namespace quilmora::writer {

// Splits the stream into rows measured in 8-byte units, copying each field's value so that the
// rows outlive the bytes they came from.
struct DataRow {
  std::uint32_t position = 0;
  std::uint32_t units = 0;
  std::uint32_t ordinal = 0;
  std::vector<std::pair<int, Bytes>> fields;
  // Gives the first field with this id, or null if there is none; the pointer is into this row's
  // own storage.
  const Bytes* Field(int id) const {
    const auto found = std::ranges::find(fields, id, &std::pair<int, Bytes>::first);
    return found == fields.end() ? nullptr : &found->second;
  }
};

inline std::vector<DataRow> ReadRows(const Bytes& data) {
  std::vector<DataRow> rows;
  ByteCursor in(data, ByteOrder::kLittle);
  // A row's fixed head takes 16 bytes, so a shorter tail ends the reading.
  while (in.Remaining() >= 16) {
    const std::size_t start = in.Position();
    DataRow& row = rows.emplace_back();
    row.position = in.U32();
    row.units = in.U32();
    in.Skip(2);
    const std::size_t count = in.U16();
    row.ordinal = in.U32();
    for (std::size_t i = 0; i < count; ++i) {
      in.Skip(2);
      const int id = in.U16();
      const std::uint32_t units = in.U32();
      // A field's units include its own 8-byte head: 3 units leave 16 bytes of value.
      const ByteView value = in.Raw((units - 1) * 8);
      row.fields.emplace_back(id, Bytes(value.begin(), value.end()));
    }
    // A row with one such field spans 16 + 24 = 40 bytes and must state 5 units; a mismatch fails
    // the test but reading goes on.
    EXPECT_EQ(in.Position() - start, row.units * 8u);
  }
  return rows;
}

inline std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  return ByteCursor(ByteView(bytes).subspan(at), ByteOrder::kLittle).U32();
}

}  // namespace quilmora::writer
