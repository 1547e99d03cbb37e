// ini_file.cpp: reads and writes the sections of an INI file.
#include "os/ini_file.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::os {

std::error_code IniFile::Load(const Path& path) {
  sections_.clear();
  sectionIndex_.clear();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {};
  InputFile file;
  if (const std::error_code opened = file.Open(path)) return opened;
  if (file.GetSize() > kMostBytes) return std::make_error_code(std::errc::file_too_large);
  Bytes bytes;
  if (const std::error_code read = file.Read(0, kMostBytes, bytes)) return read;
  std::string_view text = AsText(bytes);
  if (text.find('\0') != text.npos) return std::make_error_code(std::errc::illegal_byte_sequence);
  // Editors on Windows open a UTF-8 file with a byte order mark, which is no part of a section
  // name.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Section* current = nullptr;
  for (std::string_view line : Split(text, '\n')) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      current = Find(name);
      if (!current) {
        sectionIndex_.emplace(ToLower(name), sections_.size());
        current = &sections_.emplace_back(Section{std::string(name), {}, {}});
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!current || equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    if (!Get(current->name, key)) Set(current->name, key, Trim(line.substr(equals + 1)));
  }
  return {};
}

std::error_code IniFile::Save(const Path& path) const {
  std::string text;
  for (const Section& section : sections_) {
    text += "[" + section.name + "]\r\n";
    for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\r\n";
  }
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return error;
  return WriteFile(path, AsBytes(text));
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  const auto found = sectionIndex_.find(ToLower(section));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

IniFile::Section* IniFile::Find(std::string_view section) {
  return const_cast<Section*>(std::as_const(*this).Find(section));
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const Section* found = Find(section);
  if (!found) return std::nullopt;
  const auto entry = found->index.find(ToLower(key));
  if (entry == found->index.end()) return std::nullopt;
  return found->entries[entry->second].value;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would make a second key of the rest.
  const std::string kept = ReplaceAll(ReplaceAll(value, "\r", ""), "\n", "");
  Section* found = Find(section);
  if (!found) {
    sectionIndex_.emplace(ToLower(section), sections_.size());
    found = &sections_.emplace_back(Section{std::string(section), {}, {}});
  }
  const auto [entry, isNew] = found->index.try_emplace(ToLower(key), found->entries.size());
  if (isNew)
    found->entries.push_back({std::string(key), kept});
  else
    found->entries[entry->second].value = kept;
}

void IniFile::Remove(std::string_view section, std::string_view key) {
  Section* found = Find(section);
  if (!found) return;
  const auto entry = found->index.find(ToLower(key));
  if (entry == found->index.end()) return;
  found->entries.erase(found->entries.begin() + static_cast<std::ptrdiff_t>(entry->second));
  found->index.clear();
  for (std::size_t i = 0; i < found->entries.size(); ++i)
    found->index.emplace(ToLower(found->entries[i].key), i);
}

std::size_t IniFile::KeyCount(std::string_view section) const {
  const Section* found = Find(section);
  return found ? found->entries.size() : 0;
}

}  // namespace quilmora::os
