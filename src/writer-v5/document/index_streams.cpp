// index_streams.cpp: "Indexe" has a row for each container and "Data" its fields. Both count in
// units of eight bytes, from 1.
#include "writer-v5/document/index_streams.h"

#include <fmt/core.h>

#include <ctime>

#include "common/byte_writer.h"
#include "writer-v5/document/inferred.h"

namespace quilmora::writer {
namespace {

constexpr std::size_t kUnit = 8;

std::uint32_t Units(std::size_t size) {
  return static_cast<std::uint32_t>((size + kUnit - 1) / kUnit);
}

void PadToUnit(ByteWriter& out) { out.Fill(Units(out.Size()) * kUnit - out.Size()); }

std::uint32_t NextPosition(const ByteWriter& stream) { return Units(stream.Size()) + 1; }

std::uint32_t RowUnits(const ContainerDeclaration& container) {
  return 5 + Units(sizeof(std::uint32_t) * container.children.size());
}

std::uint32_t TreeUnits(const ContainerDeclaration& container) {
  std::uint32_t units = RowUnits(container);
  for (const ContainerDeclaration& child : container.children) units += TreeUnits(child);
  return units;
}

struct IndexWriter {
  ByteWriter index;
  ByteWriter data;
  std::uint16_t rows = 0;

  void Declare(const ContainerDeclaration& container, std::uint32_t ordinal) {
    const std::uint32_t position = NextPosition(index);
    WriteRow(container, position);
    WriteFields(container, position, ordinal);
    std::uint32_t childOrdinal = 0;
    for (const ContainerDeclaration& child : container.children) Declare(child, ++childOrdinal);
  }

  void WriteRow(const ContainerDeclaration& container, std::uint32_t position) {
    constexpr std::uint16_t kContainerRow = 46, kChildItem = 0x1A00;
    const bool isRoot = rows == 0;
    index.U16(static_cast<std::uint16_t>(RowUnits(container)));
    index.U16(0xBF);
    index.U16(kContainerRow);
    index.Fill(7);
    index.Raw({0x02, 0x00, 0xE7});
    index.U16(++rows);
    index.Raw({0x00, 0x01});
    for (const std::uint32_t word : {NextPosition(data), position, position}) index.U32(word);
    index.U16(static_cast<std::uint16_t>(container.children.size()));
    index.U16(!isRoot);
    index.U32(0);
    std::uint32_t childPosition = position + RowUnits(container);
    for (const ContainerDeclaration& child : container.children) {
      index.U16(static_cast<std::uint16_t>(childPosition));
      index.U16(kChildItem);
      childPosition += TreeUnits(child);
    }
    PadToUnit(index);
  }

  void WriteFields(const ContainerDeclaration& container, std::uint32_t position,
                   std::uint32_t ordinal) {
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
    count.U64(container.children.size());
    for (const std::string_view name : {container.name, container.base}) {
      names.Text(name);
      names.U8(0);
    }
    field(kChildCount, count.View());
    field(kNames, names.View());
    field(kIdentifier, container.id.ToBytes());
    if (!container.inlineData.empty()) field(kContent, container.inlineData);

    data.U32(position);
    data.U32(2 + Units(fields.Size()));
    data.U16(1);
    data.U16(fieldCount);
    data.U32(ordinal);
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
                                           const ContainerDeclaration& root) {
  constexpr std::uint32_t kProductFormat = 3;
  const bool isPart = kind == DocumentKind::kPart;
  IndexWriter writer;
  writer.Declare(root, 1);

  std::string flags;
  ByteWriter flagLengths;
  for (const std::string& flag : inferred::DocumentFlags(kind, release)) {
    flags += flag;
    flagLengths.U32(static_cast<std::uint32_t>(flag.size()));
  }

  std::vector<NamedStream> streams;
  streams.push_back({"Format", FormatStream(isPart ? release.formatCode : kProductFormat)});
  streams.push_back(
      {"GesToler", GesTolerStream(NextPosition(writer.data), NextPosition(writer.index))});
  streams.push_back({"Indexe", writer.index.Release()});
  streams.push_back({"Data", writer.data.Release()});
  streams.push_back({"Project", inferred::Scramble(flags)});
  streams.push_back({"ProjectHeader", flagLengths.Release()});
  streams.push_back({"TimeStamp", TimeStamp(kind)});
  return streams;
}

}  // namespace quilmora::writer
