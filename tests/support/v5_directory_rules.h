// v5_directory_rules.h: what the directory of every real V5 document obeys, read from its raw
// rows, since our reader keeps none of the fields that these rules are about. Each rule gives an
// empty text when a document obeys it, else what breaks it.
#pragma once
#include <fmt/format.h>
#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/byte_cursor.h"
#include "common/bytes.h"
#include "common/text.h"
#include "model-v5/container/directory.h"

namespace quilmora::test {

struct RawDirectoryRow {
  std::uint32_t parent = 0;               // 0 for the root.
  std::string name;                       // The low byte of each unit, control characters included.
  std::array<std::int64_t, 3> times{};    // Seconds since 1970; 0 where the row states none.
  std::array<std::uint64_t, 3> stored{};  // The same as the directory stores them.
  std::uint32_t lastField = 0;
  Bytes data;
};

namespace detail {

inline std::string Shown(std::string_view name) {
  std::string out;
  for (const char c : name) out += c >= ' ' ? c : '?';
  return out;
}

// A directory time: 100 ns ticks since 1601, low word first.
inline std::int64_t UnixSeconds(std::uint64_t stored) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000, kFrom1601 = 11'644'473'600;
  if (stored == 0) return 0;
  const std::uint64_t ticks = stored << 32 | stored >> 32;
  return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kFrom1601;
}

}  // namespace detail

// Empty if the file has no directory that reads whole.
inline std::vector<RawDirectoryRow> ReadRawDirectory(ByteView file) {
  constexpr std::size_t kStatusSize = 72, kHeadBlank = 64, kTimesAt = 18;
  v5::C5FileDirectory directory;
  if (v5::C5FileReadDirectory(file, directory) != v5::file_status::kOk) return {};
  std::vector<RawDirectoryRow> rows;
  try {
    ByteCursor header(file.subspan(directory.base), ByteOrder::kBig);
    header.Seek(8);
    const std::size_t at = directory.base + header.U32(), size = header.U32();
    ByteCursor in(file.subspan(at, size), ByteOrder::kBig);
    in.Seek(kHeadBlank);
    in.Skip(std::size_t{in.U32()} + 8);
    for (const v5::C5FileDirectoryRow& entry : directory.rows) {
      RawDirectoryRow row{.name = entry.name};
      if (!rows.empty()) row.parent = in.U32();
      in.Skip(kStatusSize);
      in.Skip(in.U32() & ~1u);
      const std::size_t length = in.U32();
      const ByteView placement = in.Raw(length - sizeof(std::uint32_t));
      ByteCursor times(placement.subspan(kTimesAt), ByteOrder::kBig);
      for (std::size_t i = 0; i < row.times.size(); ++i) {
        row.stored[i] = times.U64();
        row.times[i] = detail::UnixSeconds(row.stored[i]);
      }
      row.lastField = ByteCursor(placement.last(4), ByteOrder::kBig).U32();
      if (!v5::IsUsable(v5::C5FileReadStream(file, entry, row.data))) return {};
      rows.push_back(std::move(row));
    }
  } catch (const FormatError&) {
    return {};
  }
  return rows;
}

namespace detail {

struct ContainerName {
  std::uint32_t host, process, time;
};

// "Cont_" and the storages that hold them name a container: host, process, time and serial.
inline std::vector<ContainerName> ContainerNames(const std::vector<RawDirectoryRow>& rows) {
  static const std::regex kName("(?:Cont_)?([0-9a-f]+)_([0-9a-f]+)_([0-9a-f]{8})_[0-9a-f]+");
  std::vector<ContainerName> names;
  std::smatch match;
  for (const RawDirectoryRow& row : rows)
    if (std::regex_match(row.name, match, kName))
      names.push_back({static_cast<std::uint32_t>(std::stoul(match[1], nullptr, 16)),
                       static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16)),
                       static_cast<std::uint32_t>(std::stoul(match[3], nullptr, 16))});
  return names;
}

inline std::int64_t NewestTime(const std::vector<RawDirectoryRow>& rows) {
  std::int64_t newest = 0;
  for (const RawDirectoryRow& row : rows)
    for (const std::int64_t time : row.times) newest = std::max(newest, time);
  return newest;
}

inline const RawDirectoryRow* Find(const std::vector<RawDirectoryRow>& rows,
                                   std::string_view suffix) {
  for (const RawDirectoryRow& row : rows)
    if (row.name.ends_with(suffix)) return &row;
  return nullptr;
}

}  // namespace detail

// No directory time is earlier than the newest time in the containers' names.
inline std::string DirectoryTimesFault(const std::vector<RawDirectoryRow>& rows) {
  std::uint32_t newestName = 0;
  for (const auto& name : detail::ContainerNames(rows))
    newestName = std::max(newestName, name.time);
  for (const RawDirectoryRow& row : rows)
    for (const std::int64_t time : row.times)
      if (time != 0 && time < newestName)
        return fmt::format("{} is dated {} s before its newest container", detail::Shown(row.name),
                           newestName - time);
  return "";
}

// The containers named in one second share one host and process.
inline std::string ContainerNamesFault(const std::vector<RawDirectoryRow>& rows) {
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> sources;
  for (const auto& name : detail::ContainerNames(rows)) {
    const auto [at, added] = sources.try_emplace(name.time, name.host, name.process);
    if (!added && at->second != std::pair(name.host, name.process))
      return fmt::format("two hosts or processes name containers at {:x}", name.time);
  }
  return "";
}

// A row's last field is a flag.
inline std::string LastFieldFault(const std::vector<RawDirectoryRow>& rows) {
  for (const RawDirectoryRow& row : rows)
    if (row.lastField > 1)
      return fmt::format("{} ends with {}", detail::Shown(row.name), row.lastField);
  return "";
}

// "TimeStamp" is the day of the save, as its year and day of the year ("2018147"), each character
// stored as its difference from the one before, the first from FF. A save near midnight may be
// dated by the saver's clock, a few hours off ours.
inline std::string TimeStampFault(const std::vector<RawDirectoryRow>& rows) {
  const RawDirectoryRow* stamp = detail::Find(rows, "TimeStamp");
  if (stamp == nullptr) return "no time stamp";
  std::string text;
  std::uint8_t previous = 0xFF;
  for (const std::uint8_t byte : stamp->data) text += static_cast<char>(previous ^= byte);
  constexpr std::int64_t kZones = 14 * 3600;
  for (const std::int64_t shift : {-kZones, std::int64_t{0}, kZones}) {
    const std::time_t time = detail::NewestTime(rows) + shift;
    std::tm date{};
    gmtime_r(&time, &date);
    if (text == fmt::format("{:04}{:03}", date.tm_year + 1900, date.tm_yday + 1)) return "";
  }
  return fmt::format("the time stamp reads \"{}\"", detail::Shown(text));
}

// A baseline JPEG of 130 x 110, JFIF 1.00 at 91 dots an inch, with one table segment.
inline std::string PreviewEncodingFault(const std::vector<RawDirectoryRow>& rows) {
  const RawDirectoryRow* preview = detail::Find(rows, "CATPreview");
  if (preview == nullptr || preview->data.size() < 8) return "no preview";
  try {
    ByteCursor in(ByteView(preview->data).subspan(4), ByteOrder::kBig);
    if (in.U16() != 0xFFD8) return "not a JPEG";
    int tables = 0;
    bool baseline = false, jfif = false;
    for (std::uint16_t marker = in.U16(); marker != 0xFFDA; marker = in.U16()) {
      ByteCursor segment(in.Raw(in.U16() - 2u), ByteOrder::kBig);
      if (marker == 0xFFE0) {
        jfif = segment.Text(5) == std::string_view("JFIF\0", 5) && segment.U16() == 0x0100 &&
               segment.U8() == 1 && segment.U16() == 91 && segment.U16() == 91;
      } else if (marker == 0xFFDB) {
        ++tables;
      } else if (marker == 0xFFC0) {
        segment.Skip(1);
        baseline = segment.U16() == 110 && segment.U16() == 130;
      }
    }
    if (!jfif) return "not JFIF 1.00 at 91 dpi";
    if (tables != 1) return fmt::format("{} table segments", tables);
    if (!baseline) return "not a baseline 130 x 110";
  } catch (const FormatError&) {
    return "a damaged JPEG";
  }
  return "";
}

// Whether the preview shows anything but its background: a hundredth of its pixels differ from the
// corner's.
inline bool PreviewShowsSomething(const std::vector<RawDirectoryRow>& rows) {
  const RawDirectoryRow* preview = detail::Find(rows, "CATPreview");
  if (preview == nullptr || preview->data.size() < 8) return false;
  const ByteView jpeg = ByteView(preview->data).subspan(4);
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  int width = 0, height = 0, subsampling = 0, colours = 0;
  if (tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colours) != 0)
    return false;
  std::vector<unsigned char> pixels(3 * static_cast<std::size_t>(width) * height);
  if (tjDecompress2(decoder.get(), jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                    TJPF_RGB, 0) != 0)
    return false;
  constexpr int kNear = 24;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 3)
    for (int c = 0; c < 3; ++c)
      if (std::abs(pixels[i + c] - pixels[c]) > kNear) {
        ++differing;
        break;
      }
  return differing * 100 >= pixels.size() / 3;
}

}  // namespace quilmora::test
