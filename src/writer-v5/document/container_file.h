// container_file.h: lays streams out as a V5 file: header, streams, and the closing directory.
#pragma once
#include <array>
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

class ContainerFile {
 public:
  // An entry's number in the directory.
  using Entry = std::uint32_t;
  static constexpr Entry kRoot = 2;

  struct Options {
    std::uint32_t layoutConstant;  // The directory states the file's size less this.
    bool entryFlag;
    std::uint8_t revision;  // The header's last byte before its closing text.
  };

  ContainerFile(std::string rootName, const EntryTimes& times);

  // Entries keep the order in which they are added; a storage's children follow it directly.
  Entry AddStorage(Entry parent, std::string name, const EntryTimes& times);
  void AddStream(Entry parent, std::string name, const EntryTimes& times, Bytes data);

  // Throws std::length_error if the file would outgrow its 32-bit offsets.
  Bytes Write(const Options& options) &&;

 private:
  enum class Kind : std::uint16_t { kStorage = 1, kStream = 2 };

  struct Row {
    Kind kind;
    Entry parent;
    std::string name;
    EntryTimes times;
    Bytes data = {};
    std::size_t offset = 0;
  };

  Row& RowOf(Entry entry) { return rows_[entry - kRoot]; }
  Entry End() const { return kRoot + static_cast<Entry>(rows_.size()); }
  Bytes ChildTable(Entry storage);
  std::vector<Entry> FileOrder();
  void WriteRow(ByteWriter& out, Entry entry, bool entryFlag);

  std::vector<Row> rows_;
};

}  // namespace quilmora::writer
