// ini_file.h: settings and file lists kept as INI text, which users may read and edit.
#pragma once
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "os/paths.h"

namespace quilmora::os {

// Sections and keys keep their order; names are matched ignoring ASCII case, as users expect of
// INI files. Values are the text after the first "=", trimmed.
class IniFile {
 public:
  IniFile() = default;

  // An absent file reads as empty; one that cannot be read is an error.
  [[nodiscard]] static std::error_code Load(const Path& path, IniFile& ini);
  // Whole or not at all; the folder is made if it is missing.
  [[nodiscard]] std::error_code Save(const Path& path) const;

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void Remove(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

}  // namespace quilmora::os
