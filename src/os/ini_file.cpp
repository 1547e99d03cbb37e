// ini_file.cpp: reads and writes INI text.
#include "os/ini_file.h"

#include <algorithm>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::os {

std::error_code IniFile::Load(const Path& path, IniFile& ini) {
  ini = {};
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return error;
  Bytes bytes;
  if ((error = ReadFile(path, bytes))) return error;
  std::string_view text = AsText(bytes);
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  Section* section = nullptr;
  for (const std::string_view raw : Split(text, '\n')) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      ini.sections_.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      section = &ini.sections_.back();
      continue;
    }
    const std::size_t equals = line.find('=');
    // Keys before any section have nowhere to go, as with the platform's own reader.
    if (section == nullptr || equals == line.npos) continue;
    section->entries.push_back(
        {std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))});
  }
  return {};
}

std::error_code IniFile::Save(const Path& path) const {
  std::string text;
  for (const Section& section : sections_) {
    text += "[" + section.name + "]\n";
    for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\n";
    text += "\n";
  }
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return error;
  return WriteFile(path, AsBytes(text));
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto found = std::ranges::find_if(
      sections_, [&](const Section& section) { return EqualsIgnoringCase(section.name, name); });
  return found == sections_.end() ? nullptr : &*found;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return std::nullopt;
  for (const Entry& entry : found->entries)
    if (EqualsIgnoringCase(entry.key, key)) return entry.value;
  return std::nullopt;
}

std::string IniFile::Get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
  return Find(section, key).value_or(std::string(fallback));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  auto* found = const_cast<Section*>(FindSection(section));
  if (found == nullptr) found = &sections_.emplace_back(Section{std::string(section), {}});
  for (Entry& entry : found->entries)
    if (EqualsIgnoringCase(entry.key, key)) {
      entry.value = value;
      return;
    }
  found->entries.push_back({std::string(key), std::string(value)});
}

void IniFile::Remove(std::string_view section, std::string_view key) {
  auto* found = const_cast<Section*>(FindSection(section));
  if (found == nullptr) return;
  std::erase_if(found->entries,
                [&](const Entry& entry) { return EqualsIgnoringCase(entry.key, key); });
}

void IniFile::RemoveSection(std::string_view section) {
  std::erase_if(sections_,
                [&](const Section& each) { return EqualsIgnoringCase(each.name, section); });
}

}  // namespace quilmora::os
