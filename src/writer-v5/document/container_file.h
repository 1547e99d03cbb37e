// container_file.h: lays streams out as a V5 file: header, streams, and the closing directory.
#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_writer.h"

namespace quilmora::writer {

// When an entry was modified, created and read: Windows file times, low word first.
using EntryTimes = std::array<std::uint64_t, 3>;

// A time in seconds since 1970 as the directory stores it.
constexpr std::uint64_t EntryTime(std::uint32_t unixSeconds) {
  constexpr std::uint64_t kTicksPerSecond = 10'000'000, kFrom1601 = 11'644'473'600;
  const std::uint64_t ticks = (unixSeconds + kFrom1601) * kTicksPerSecond;
  return ticks << 32 | ticks >> 32;
}

// Where a file's bytes go, in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Append(ByteView bytes) = 0;
  // Over the bytes appended from `offset` on, as a header once the rest is known.
  virtual void Overwrite(std::size_t offset, ByteView bytes) = 0;
};

// A file made in memory.
class MemorySink : public ByteSink {
 public:
  void Append(ByteView bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Overwrite(std::size_t offset, ByteView bytes) override {
    std::ranges::copy(bytes, bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  Bytes Release() { return std::exchange(bytes_, {}); }

 private:
  Bytes bytes_;
};

// Each stream goes to the sink as it is added, and only the directory is held until the end: a
// large part's streams take hundreds of MB.
class ContainerFile {
 public:
  // An entry's number in the directory.
  using Entry = std::uint32_t;
  static constexpr Entry kRoot = 2;

  struct Options {
    std::uint32_t layoutConstant;  // The directory states the file's size less this.
    bool entryFlag;
    // Every entry states an extent and the flag, even an empty one, as a product's do.
    bool everyEntryPlaced = false;
  };

  ContainerFile(ByteSink& out, std::string rootName, const EntryTimes& times);

  // Entries keep the order in which they are added; a storage's children follow it directly.
  Entry AddStorage(Entry parent, std::string name, const EntryTimes& times);
  // Throws std::length_error if the file would outgrow its 32-bit offsets.
  void AddStream(Entry parent, std::string name, const EntryTimes& times, ByteView data);
  // A stream of several pieces, one after another.
  void AddStream(Entry parent, std::string name, const EntryTimes& times,
                 std::span<const Bytes> pieces);
  // A stream that `write` gives a piece at a time, as it makes them; it may write over what it
  // gave. Throws as AddStream does, or what `write` throws, after some of the stream is written.
  void AddStream(Entry parent, std::string name, const EntryTimes& times,
                 const std::function<void(ByteSink&)>& write);

  // Closes the storages and writes the directory. Throws as AddStream does.
  void Finish(const Options& options) &&;

 private:
  enum class Kind : std::uint16_t { kStorage = 1, kStream = 2 };

  struct Row {
    Kind kind;
    Entry parent;
    std::string name;
    EntryTimes times;
    std::size_t size = 0, offset = 0;
  };

  Row& RowOf(Entry entry) { return rows_[entry - kRoot]; }
  Entry End() const { return kRoot + static_cast<Entry>(rows_.size()); }
  void AddPieces(Entry parent, std::string name, const EntryTimes& times,
                 std::span<const ByteView> pieces);
  // A storage follows its streams; the root and the storages directly beneath it close the file.
  void CloseStorages(Entry parent);
  void CloseLast();
  void Place(Row& row, std::span<const ByteView> pieces);
  void CheckRoom(std::size_t size) const;
  Bytes ChildTable(Entry storage);
  void WriteRow(ByteWriter& out, Entry entry, const Options& options);

  ByteSink& out_;
  std::size_t written_;
  std::vector<Row> rows_;
  std::vector<Entry> open_;  // Storages whose table is still to be written, the innermost last.
};

}  // namespace quilmora::writer
