// index.cpp: decodes "GesToler", "Indexe", "Data" and the name tables.
#include "model-v5/container/index.h"

#include <fmt/core.h>

#include <algorithm>

#include "common/byte_cursor.h"
#include "model-v5/container/directory.h"

namespace quilmora::v5 {
namespace {

// Lengths and positions in "Indexe" and "Data" count units of this many bytes.
constexpr std::size_t kUnit = 8;

// "GesToler" states how much of "Indexe" is in use.
std::size_t UsedIndexSize(ByteView gesToler, ByteOrder order) {
  constexpr std::size_t kEndPositionOffset = 16;
  ByteCursor in(gesToler, order);
  if (in.Size() < kEndPositionOffset + 4) return 0;
  in.Seek(kEndPositionOffset);
  return static_cast<std::size_t>(std::max(in.I32(), 1) - 1) * kUnit;
}

// `budget` is shared by all rows: sound ones do not overlap, so they cannot outnumber the units.
std::vector<C5DataField> ReadFields(ByteCursor data, std::size_t position, std::size_t& budget) {
  std::vector<C5DataField> fields;
  if (position == 0) return fields;
  try {
    data.Seek((position - 1) * kUnit);
    data.Skip(10);
    const std::size_t count = data.U16();
    data.Skip(4);
    for (; fields.size() < count && budget > 0; --budget) {
      data.Skip(2);
      const int id = data.U16();
      const std::size_t units = data.U32();
      if (units == 0) break;
      fields.push_back({id, data.Raw((units - 1) * kUnit)});
    }
  } catch (const FormatError&) {
    // The fields before the damage are still good.
  }
  return fields;
}

}  // namespace

std::string C5FileFormatId(const ContainerId& id) {
  ByteCursor in(id, ByteOrder::kBig);
  const std::array words{in.U32(), in.U32(), in.U32(), in.U32()};
  return fmt::format("{:x}_{:x}_{:x}_{:x}", words[0], words[1], words[2], words[3]);
}

ByteOrder C5FileIndexByteOrder(ByteView gesToler) {
  const bool little = gesToler.size() >= 4 && ByteCursor(gesToler).U32() == kGesTolerSize;
  return little ? ByteOrder::kLittle : ByteOrder::kBig;
}

std::vector<C5IndexRow> C5FileLoadIndexStreams(ByteView gesToler, ByteView indexe, ByteView data) {
  const ByteOrder order = C5FileIndexByteOrder(gesToler);
  const std::size_t used = UsedIndexSize(gesToler, order);
  std::size_t fieldBudget = data.size() / kUnit;
  std::vector<C5IndexRow> rows;
  try {
    for (ByteCursor index(indexe, order); index.Position() < used;) {
      C5IndexRow row{.position = index.Position() / kUnit + 1};
      ByteCursor in = index.Take(ByteCursor(index).U16() * kUnit);
      in.Skip(4);
      row.kind = in.U16();
      in.Seek(20);
      const std::size_t dataPosition = in.U32();
      in.Seek(32);
      const std::size_t listCount = in.U16();
      in.Seek(40);
      while (row.list.size() < listCount && in.Remaining() >= 4) row.list.push_back(in.U32());
      row.fields = ReadFields(ByteCursor(data, order), dataPosition, fieldBudget);
      rows.push_back(std::move(row));
    }
  } catch (const FormatError&) {
    // The rows before the damage are still good.
  }
  return rows;
}

std::optional<ByteView> C5FileFindDataField(const C5IndexRow& row, int id) {
  const auto field = std::ranges::find(row.fields, id, &C5DataField::id);
  if (field == row.fields.end()) return std::nullopt;
  return field->value;
}

std::optional<std::vector<C5NameEntry>> C5FileReadNameTable(ByteView stream) try {
  constexpr std::size_t kEntryHeadSize = 14;
  ByteCursor in(stream, ByteOrder::kBig);
  in.Skip(8);
  std::vector<C5NameEntry> entries(in.Count(kEntryHeadSize));
  for (C5NameEntry& entry : entries) {
    in.Skip(4);
    entry.number = in.U32();
    in.Skip(2);
    entry.name = C5Utf16ToNarrow(in.Raw(in.U32()));
  }
  return entries;
} catch (const FormatError&) {
  return std::nullopt;
}

}  // namespace quilmora::v5
