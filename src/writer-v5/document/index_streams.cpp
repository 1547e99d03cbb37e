// index_streams.cpp: "Indexe" has a row for each container and "Data" its fields. Both count in
// units of eight bytes, from 1.
#include "writer-v5/document/index_streams.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>

#include "common/byte_writer.h"
#include "writer-v5/document/inferred.h"

namespace quilmora::writer {
namespace {

// Flattens a tree of container declarations into rows, writes each row to one stream and its
// fields to another, and returns both with the small streams that go beside them. RowsOf fixes
// every row's position before a byte is written, since rows point forward to their children.
// IndexWriter then appends to both streams in step, containers first and tables after. The owner's
// row is patched last, once the ring's ends are known.
constexpr std::size_t kUnit = 8;

// Rounds up: 0 bytes take 0 units, 8 take 1 and 9 take 2.
std::uint32_t Units(std::size_t size) {
  return static_cast<std::uint32_t>((size + kUnit - 1) / kUnit);
}

void PadToUnit(ByteWriter& out) { out.Fill(Units(out.Size()) * kUnit - out.Size()); }

// The position that the next write will get, right only while the stream ends on a whole unit: an
// empty stream gives 1, one of 40 bytes gives 6.
std::uint32_t NextPosition(const ByteWriter& stream) { return Units(stream.Size()) + 1; }

// A container's row and the rows that it lists as its children, which mostly follow it in tree
// order but may lie later among its siblings.
struct Row {
  const ContainerDeclaration* container;
  std::uint32_t ordinal;
  std::vector<std::size_t> listed = {};
  std::uint32_t position = 0;
};

// The fixed part is 40 bytes and each listed child adds four: three children need 2 units more, 7
// in all. WriteRow must write just this much, or the positions worked out beforehand are off.
std::uint32_t RowUnits(const Row& row) {
  return 5 + Units(sizeof(std::uint32_t) * row.listed.size());
}

// Appends depth first, so a child's whole subtree stands before its next sibling. With children A,
// B listed by A, and C, the ordinals are 1, 2 and 3, the parent lists A and C, and A lists B.
void AddChildren(std::vector<Row>& rows, std::size_t parent) {
  std::vector<std::size_t> siblings;
  std::uint32_t ordinal = 0;
  // The children belong to the declaration, so this loop stays valid while push_back moves the
  // rows.
  for (const ContainerDeclaration& child : rows[parent].container->children) {
    const std::size_t row = rows.size();
    rows.push_back({&child, ++ordinal});
    // Only earlier siblings are searched; a name that none of them has leaves the child with its
    // parent.
    const auto lister = std::ranges::find(siblings, child.listedBy,
                                          [&](std::size_t at) { return rows[at].container->name; });
    rows[lister != siblings.end() ? *lister : parent].listed.push_back(row);
    siblings.push_back(row);
    AddChildren(rows, row);
  }
}

std::vector<Row> RowsOf(const ContainerDeclaration& root) {
  std::vector<Row> rows{{&root, 1}};
  AddChildren(rows, 0);
  // A row's size depends on what it lists, so positions wait until the tree is complete. A root
  // that lists two children takes 6 units, which puts the first child at 7.
  std::uint32_t position = 1;
  for (Row& row : rows) {
    row.position = position;
    position += RowUnits(row);
  }
  return rows;
}

struct IndexWriter {
  ByteWriter index;
  ByteWriter data;
  std::uint16_t rows = 0;
  std::vector<std::pair<std::string_view, std::uint32_t>> positions;

  void Declare(const ContainerDeclaration& root) {
    const std::vector<Row> all = RowsOf(root);
    for (const Row& row : all) {
      positions.emplace_back(row.container->name, row.position);
      // The row goes first because it records where the data stream ends now, which is where
      // WriteFields will put the fields.
      WriteRow(all, row);
      WriteFields(row);
    }
  }

  void WriteRow(const std::vector<Row>& all, const Row& row) {
    constexpr std::uint16_t kContainerRow = 46, kChildItem = 0x1A00;
    const bool isRoot = rows == 0;
    index.U16(static_cast<std::uint16_t>(RowUnits(row)));
    index.U16(0xBF);
    index.U16(kContainerRow);
    index.Fill(7);
    index.Raw({0x02, 0x00, 0xE7});
    index.U16(++rows);
    index.Raw({0x00, 0x01});
    // A container starts as a ring of one, with its own position as both neighbours; an owner of
    // tables has these two words replaced at the end.
    for (const std::uint32_t word : {NextPosition(data), row.position, row.position})
      index.U32(word);
    index.U16(static_cast<std::uint16_t>(row.listed.size()));
    index.U16(!isRoot);
    index.U32(0);
    for (const std::size_t child : row.listed) {
      index.U16(static_cast<std::uint16_t>(all[child].position));
      index.U16(kChildItem);
    }
    PadToUnit(index);
  }

  // Each table's row names the one before it and the one after it in the ring that starts with
  // the owner. Returns the owner's row and the first and last table rows, which the owner's row
  // names in turn; no owner, no tables.
  std::optional<std::array<std::uint32_t, 3>> WriteTables(const DataTables& tables) {
    constexpr std::uint16_t kTableUnits = 5;
    const auto owner = std::ranges::find(positions, tables.owner,
                                         &std::pair<std::string_view, std::uint32_t>::first);
    if (owner == positions.end() || tables.tables.empty()) return std::nullopt;
    const std::uint32_t first = NextPosition(index);
    // With the owner at 1 and three tables from 20, the last is at 30: the first row names 1 and
    // 25, the second 20 and 30, the third 25 and 1.
    const auto last = static_cast<std::uint32_t>(first + kTableUnits * (tables.tables.size() - 1));
    for (std::size_t i = 0; i < tables.tables.size(); ++i) {
      const DataTable& table = tables.tables[i];
      const std::uint32_t position = NextPosition(index);
      const std::uint32_t before = i == 0 ? owner->second : position - kTableUnits;
      const std::uint32_t after = position == last ? owner->second : position + kTableUnits;
      index.U16(kTableUnits);
      index.U16(0xBF);
      index.U16(table.kind);
      index.Fill(7);
      index.Raw({0x02, 0x00, 0xE7});
      index.U16(++rows);
      index.Raw({0x00, 0x01});
      for (const std::uint32_t word : {NextPosition(data), before, after}) index.U32(word);
      index.Fill(8);

      // The length precedes the fields, so it is summed beforehand: two units of header, then for
      // each field one unit for its number, id and length, and the units of its value. One field
      // of 12 bytes gives 2 + 1 + 2 = 5.
      std::size_t units = 2;
      for (const auto& [id, value] : table.fields) units += 1 + Units(value.size());
      data.U32(position);
      data.U32(static_cast<std::uint32_t>(units));
      data.U16(1);
      data.U16(static_cast<std::uint16_t>(table.fields.size()));
      data.U32(table.ordinal);
      std::uint16_t fieldCount = 0;
      for (const auto& [id, value] : table.fields) {
        data.U16(++fieldCount);
        data.U16(id);
        data.U32(1 + Units(value.size()));
        data.Raw(value);
        PadToUnit(data);
      }
    }
    return std::array{owner->second, first, last};
  }

  void WriteFields(const Row& row) {
    const ContainerDeclaration& container = *row.container;
    constexpr std::uint16_t kChildCount = 108, kNames = 8321, kIdentifier = 247, kContent = 16380;
    ByteWriter fields;
    std::uint16_t fieldCount = 0;
    const auto field = [&](std::uint16_t id, ByteView value) {
      fields.U16(++fieldCount);
      fields.U16(id);
      fields.U32(1 + Units(value.size()));
      fields.Raw(value);
      PadToUnit(fields);
    };
    ByteWriter count, names;
    count.U64(container.count.value_or(row.listed.size()));
    for (const std::string_view name : {container.name, container.base}) {
      names.Text(name);
      names.U8(0);
    }
    field(kChildCount, count.View());
    field(kNames, names.View());
    field(kIdentifier, container.id.ToBytes());
    if (!container.inlineData.empty()) field(kContent, container.inlineData);

    data.U32(row.position);
    data.U32(2 + Units(fields.Size()));
    data.U16(1);
    data.U16(fieldCount);
    data.U32(row.ordinal);
    data.Raw(fields.View());
  }
};

Bytes FormatStream(std::uint32_t code) {
  ByteWriter out;
  for (const std::uint32_t word : {0x01ACF45Eu, 1u, 240u, 2u, 2u, code}) out.U32(word);
  return out.Release();
}

// The model's settings. Only the two stream lengths vary.
Bytes GesTolerStream(std::uint32_t dataEnd, std::uint32_t indexEnd) {
  constexpr std::size_t kStoredSize = 1540;
  constexpr std::uint32_t kBlockSize = 1568;  // Readers tell the byte order by it.
  ByteWriter out;
  // Offsets must rise from call to call: the subtraction is unsigned, so going back would wrap to
  // a huge fill.
  const auto skipTo = [&out](std::size_t offset) { out.Fill(offset - out.Size()); };
  const auto words = [&](std::size_t offset, std::initializer_list<std::uint32_t> values) {
    skipTo(offset);
    for (const std::uint32_t value : values) out.U32(value);
  };
  const auto reals = [&](std::size_t offset, std::initializer_list<double> values) {
    skipTo(offset);
    for (const double value : values) out.F64(value);
  };
  words(0, {kBlockSize, 0, 0, dataEnd, indexEnd, 1, 1, dataEnd, indexEnd, 1, 1, 0, 0xBF});
  reals(52, {1});
  words(64, {1});
  words(497, {'S'});
  words(852, {1});
  words(912, {3});
  reals(932, {1});
  reals(964, {1});
  reals(1076, {0.1, 0.001, 100000, 1e-6, 1e-6, 0.03, 20, 0.01, 0.1, 0.004, 0.001, 1e-12, 1, 1, 1000,
               1188, 840});
  words(1260, {5, 5, 9});
  skipTo(kStoredSize);
  return out.Release();
}

// A fixed stamp, a part's or a product's, whatever the day of the save.
Bytes TimeStamp(DocumentKind kind) {
  if (kind == DocumentKind::kProduct) return {0xCD, 0x02, 0x00, 0x04, 0x07, 0x00, 0x07};
  return {0xCD, 0x02, 0x00, 0x04, 0x06, 0x0A, 0x08};
}

}  // namespace

std::vector<NamedStream> WriteIndexStreams(DocumentKind kind, const DocumentRelease& release,
                                           const ContainerDeclaration& root,
                                           const DataTables& tables) {
  constexpr std::uint32_t kProductFormat = 3;
  const bool isPart = kind == DocumentKind::kPart;
  IndexWriter writer;
  writer.Declare(root);
  const auto ring = writer.WriteTables(tables);

  std::string flags;
  ByteWriter flagLengths;
  // The flags are joined without separators, so the lengths are what splits them again. A product
  // gives 12, 14 and 14 for a text of 40 bytes.
  for (const std::string& flag : inferred::DocumentFlags(kind, release)) {
    flags += flag;
    flagLengths.U32(static_cast<std::uint32_t>(flag.size()));
  }

  std::vector<NamedStream> streams;
  streams.push_back({"Format", FormatStream(isPart ? release.formatCode : kProductFormat)});
  // Takes the positions just past both streams, so it must come before Release empties the writer;
  // the patch below changes no length.
  streams.push_back(
      {"GesToler", GesTolerStream(NextPosition(writer.data), NextPosition(writer.index))});
  Bytes index = writer.index.Release();
  if (ring) {
    // The owner's row names the last table before it and the first after it.
    const auto [owner, first, last] = *ring;
    // Bytes 24 to 31 of a row hold its two neighbours: an owner at 1 is patched at 24 and 28,
    // least significant byte first.
    const std::size_t at = (owner - 1) * kUnit + 24;
    for (const auto& [offset, word] : {std::pair{at, last}, std::pair{at + 4, first}})
      for (std::size_t i = 0; i < 4; ++i)
        index[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  streams.push_back({"Indexe", std::move(index)});
  streams.push_back({"Data", writer.data.Release()});
  streams.push_back({"Project", inferred::Scramble(flags)});
  streams.push_back({"ProjectHeader", flagLengths.Release()});
  streams.push_back({"TimeStamp", TimeStamp(kind)});
  return streams;
}

}  // namespace quilmora::writer
