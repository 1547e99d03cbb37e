// ini_file.h: the settings and batch-list files, as sections of "key=value" lines.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "os/paths.h"

namespace quilmora::os {

// Sections and keys are matched ignoring case, as the files' other readers do; their order is
// kept.
class IniFile {
 public:
  // A file is text that a person or a dialog writes: one larger than this is no such file.
  static constexpr std::uint64_t kMostBytes = 64 << 20;

  // A missing file is an empty one; an unreadable one too, and `Load` says so: file_too_large
  // beyond kMostBytes, and illegal_byte_sequence for one that holds a NUL, which no text does.
  [[nodiscard]] std::error_code Load(const Path& path);
  // Whole or not at all.
  [[nodiscard]] std::error_code Save(const Path& path) const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key, std::string_view absent) const {
    return Get(section, key).value_or(std::string(absent));
  }
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void Remove(std::string_view section, std::string_view key);
  // How many keys the section has; what a count in the file can at most refer to.
  std::size_t KeyCount(std::string_view section) const;

 private:
  struct Entry {
    std::string key, value;
  };
  // Lists of tens of thousands of rows are read key by key, so each lookup is by hash.
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;  // By the folded key.
  };
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // By the folded name.
};

}  // namespace quilmora::os
