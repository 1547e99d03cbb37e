// container_file.cpp: everything here is most significant byte first, and every size is measured.
#include "writer-v5/document/container_file.h"

#include <limits>
#include <stdexcept>

#include "common/text.h"

namespace quilmora::writer {
namespace {

using namespace std::string_view_literals;

// Must equal what WriteHeader emits: 8 + 4 + 4 + 8 + 36 + 4 = 64 bytes. The constructor reserves
// this much and Finish writes over it, so a longer header would run into the first entry's data.
constexpr std::size_t kHeaderSize = 64;
// Must equal what WriteDirectoryHead emits: 15 + 12 + 8 + 29 + 4 + 4 + 90 = 162 bytes. Finish
// needs it beforehand, because the head itself states the size of the whole file.
constexpr std::size_t kDirectoryHeadSize = 162;
constexpr std::string_view kEndMark = "CB__END\0"sv;

// The narrowing loses nothing for offsets and sizes within the limit that CheckRoom and Finish
// enforce.
void WriteSize(ByteWriter& out, std::size_t size) { out.U32(static_cast<std::uint32_t>(size)); }

// Unlike in WriteRecord, the length leaves out its own four bytes: 10 bytes of content give 10
// here and 14 there.
void WriteCounted(ByteWriter& out, const ByteWriter& content) {
  WriteSize(out, content.Size());
  out.Raw(content.View());
}

// A record whose length counts its own four bytes.
void WriteRecord(ByteWriter& out, const ByteWriter& content) {
  WriteSize(out, sizeof(std::uint32_t) + content.Size());
  out.Raw(content.View());
}

// The length is in bytes and includes the closing zero unit, so "ab" is stored as 6 followed by
// three units.
void WriteWideName(ByteWriter& out, std::string_view name) {
  ByteWriter units(ByteOrder::kBig);
  for (const char16_t unit : ToUtf16(name)) units.U16(unit);
  units.U16(0);
  WriteCounted(out, units);
}

void WriteHeader(ByteWriter& out, std::size_t directoryOffset, std::size_t directorySize) {
  out.Text("V5_CFV2\0"sv);
  WriteSize(out, directoryOffset);
  WriteSize(out, directorySize);
  out.Fill(8, 0xFF);
  out.Fill(36);
  out.Text("_\r\n\0"sv);
}

void WriteDirectoryHead(ByteWriter& out, std::size_t entries, std::size_t fileSize,
                        std::uint32_t layoutConstant) {
  out.Text("CATIA_V5 CB0001");
  for (const std::size_t word : {78uL, 1000uL, 64uL, 12uL, entries, entries + 1})
    out.U16(static_cast<std::uint16_t>(word));
  WriteSize(out, fileSize - layoutConstant);
  WriteSize(out, fileSize);
  out.Fill(29);
  // An empty entry stands above the root; the root's parent field, 0, ends it.
  out.U32(86);
  out.U32(1);
  out.Fill(90);
}

}  // namespace

ContainerFile::ContainerFile(ByteSink& out, std::string rootName, const EntryTimes& times)
    : out_(out), written_(kHeaderSize) {
  // The header states where the directory lies, once it is known.
  const Bytes header(kHeaderSize);
  out_.Append(header);
  AddStorage(0, std::move(rootName), times);
}

ContainerFile::Entry ContainerFile::AddStorage(Entry parent, std::string name,
                                               const EntryTimes& times) {
  // Closing appends child tables and so moves `written_`; it has to come before a new entry takes
  // its offset.
  CloseStorages(parent);
  rows_.push_back({Kind::kStorage, parent, std::move(name), times});
  open_.push_back(End() - 1);
  return End() - 1;
}

void ContainerFile::AddStream(Entry parent, std::string name, const EntryTimes& times,
                              ByteView data) {
  AddPieces(parent, std::move(name), times, std::span(&data, 1));
}

void ContainerFile::AddStream(Entry parent, std::string name, const EntryTimes& times,
                              std::span<const Bytes> pieces) {
  const std::vector<ByteView> views(pieces.begin(), pieces.end());
  AddPieces(parent, std::move(name), times, views);
}

// The size is not known beforehand: the row starts at the current end with size 0 and grows with
// each Append. `write` must not add other entries, as their bytes would fall inside this stream's
// single extent.
void ContainerFile::AddStream(Entry parent, std::string name, const EntryTimes& times,
                              const std::function<void(ByteSink&)>& write) {
  CloseStorages(parent);
  rows_.push_back({Kind::kStream, parent, std::move(name), times, 0, written_});
  class Stream : public ByteSink {
   public:
    Stream(ContainerFile& file, Row& row) : file_(file), row_(row) {}
    void Append(ByteView bytes) override {
      file_.CheckRoom(bytes.size());
      file_.out_.Append(bytes);
      row_.size += bytes.size();
      file_.written_ += bytes.size();
    }
    // `offset` counts from the start of the stream, not of the file. Only bytes already appended
    // can be replaced, so neither the size nor `written_` changes.
    void Overwrite(std::size_t offset, ByteView bytes) override {
      if (offset + bytes.size() > row_.size)
        throw std::logic_error("a stream can be written over only where it was written");
      file_.out_.Overwrite(row_.offset + offset, bytes);
    }

   private:
    ContainerFile& file_;
    Row& row_;
  };
  Stream stream(*this, rows_.back());
  write(stream);
}

void ContainerFile::AddPieces(Entry parent, std::string name, const EntryTimes& times,
                              std::span<const ByteView> pieces) {
  CloseStorages(parent);
  rows_.push_back({Kind::kStream, parent, std::move(name), times});
  Place(rows_.back(), pieces);
}

// Closes from the innermost storage outwards until `parent` is on top, but stops at the root or a
// storage directly below it; those stay open until Finish. With root, A in root and B in A open,
// adding to the root closes B and keeps A, which can still take children. A deeper storage must
// get all its children before work moves elsewhere, since its table is written once, on closing.
void ContainerFile::CloseStorages(Entry parent) {
  while (!open_.empty() && open_.back() != parent && RowOf(open_.back()).parent > kRoot)
    CloseLast();
}

void ContainerFile::CloseLast() {
  const Entry storage = open_.back();
  open_.pop_back();
  const Bytes table = ChildTable(storage);
  const ByteView view = table;
  Place(RowOf(storage), std::span(&view, 1));
}

// The size is added up from 0, so a row may be placed only once. The room is checked for the total
// before the first piece goes out.
void ContainerFile::Place(Row& row, std::span<const ByteView> pieces) {
  row.offset = written_;
  for (const ByteView piece : pieces) row.size += piece.size();
  CheckRoom(row.size);
  for (const ByteView piece : pieces) out_.Append(piece);
  written_ += row.size;
}

void ContainerFile::CheckRoom(std::size_t size) const {
  if (written_ + size > std::numeric_limits<std::int32_t>::max())
    throw std::length_error("a V5 document cannot exceed 2 GB");
}

// A storage's own stream lists its children, the last one first.
Bytes ContainerFile::ChildTable(Entry storage) {
  ByteWriter children(ByteOrder::kBig);
  std::uint32_t count = 0;
  // A child always has a higher number than its storage, because the storage must exist before its
  // number can be passed as parent; the scan can therefore stop there. Grandchildren are skipped
  // and appear in their own parent's table. A storage without children still gets a table of 12
  // bytes: length, number and a count of 0.
  for (Entry entry = End() - 1; entry > storage; --entry) {
    const Row& row = RowOf(entry);
    if (row.parent != storage) continue;
    ByteWriter child(ByteOrder::kBig);
    child.U32(entry);
    child.U16(static_cast<std::uint16_t>(row.kind));
    WriteWideName(child, row.name);
    WriteRecord(children, child);
    ++count;
  }
  ByteWriter content(ByteOrder::kBig), table(ByteOrder::kBig);
  content.U32(storage);
  content.U32(count);
  content.Raw(children.View());
  WriteRecord(table, content);
  return table.Release();
}

// Each row but the first is preceded by the number of its parent.
void ContainerFile::WriteRow(ByteWriter& out, Entry entry, const Options& options) {
  const Row& row = RowOf(entry);
  // The same status block goes into the row twice, once directly and once inside the placement
  // record.
  ByteWriter status(ByteOrder::kBig);
  status.U32(static_cast<std::uint32_t>(row.kind));
  WriteSize(status, row.size);
  status.U32(0);
  for (const std::uint64_t time : row.times) status.U64(time);
  status.U32(0x12);
  status.Fill(32);

  ByteWriter placement(ByteOrder::kBig);
  placement.U32(entry);
  placement.U16(static_cast<std::uint16_t>(row.kind));
  placement.Raw(status.View());
  // An empty stream has no extent unless the options ask for one, and then its extent has length
  // 0. Without an extent the closing flag is 0 too.
  const bool placed = row.size > 0 || options.everyEntryPlaced;
  if (placed) {
    placement.U32(1);  // One extent.
    for (const std::size_t word : {row.offset, row.size, row.size, 0uL}) WriteSize(placement, word);
  }
  placement.U32(options.entryFlag && placed);

  if (entry != kRoot) out.U32(row.parent);
  out.Raw(status.View());
  WriteWideName(out, row.name);
  WriteRecord(out, placement);
}

// Closing the remaining storages, the root last, appends their tables, so `written_` is the
// directory's offset only after that loop. The directory size counts its head, the rows, the size
// field itself and the end mark: rows of 400 bytes give 162 + 400 + 4 + 8 = 574. The header goes
// last, over the reserved bytes, once both numbers are known.
void ContainerFile::Finish(const Options& options) && {
  while (!open_.empty()) CloseLast();
  const std::size_t directoryOffset = written_;
  ByteWriter rows(ByteOrder::kBig);
  for (Entry entry = kRoot; entry < End(); ++entry) WriteRow(rows, entry, options);
  const std::size_t directorySize =
      kDirectoryHeadSize + rows.Size() + sizeof(std::uint32_t) + kEndMark.size();
  const std::size_t fileSize = directoryOffset + directorySize;
  if (fileSize > std::numeric_limits<std::int32_t>::max())
    throw std::length_error("a V5 document cannot exceed 2 GB");

  ByteWriter out(ByteOrder::kBig);
  WriteDirectoryHead(out, rows_.size(), fileSize, options.layoutConstant);
  out.Raw(rows.View());
  WriteSize(out, directorySize);
  out.Text(kEndMark);
  out_.Append(out.View());
  ByteWriter header(ByteOrder::kBig);
  WriteHeader(header, directoryOffset, directorySize);
  out_.Overwrite(0, header.View());
}

}  // namespace quilmora::writer
