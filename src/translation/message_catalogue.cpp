// message_catalogue.cpp: parses and filters the catalogue's lines, and fills in their argument.
#include "translation/message_catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::translation {
namespace {

struct Entry {
  int id = 0;
  std::uint8_t mask = 0;
  InteropMessage message;
};

// 0 if the token does not start with a number.
int ToInt(std::string_view token) {
  int value = 0;
  std::from_chars(token.data(), token.data() + token.size(), value);
  return value;
}

// Tested byte by byte: a search for any of several characters calls memchr for each one it
// passes, and this parse is a part of every translation's start.
bool IsDelimiter(char c) { return c == '#' || c == ' ' || c == '\t' || c == '/'; }

std::optional<Entry> ParseLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with('#')) return std::nullopt;

  std::array<std::string_view, 5> tokens;
  for (std::string_view& token : tokens) {
    const auto start = std::ranges::find_if_not(line, IsDelimiter);
    if (start == line.end()) return std::nullopt;
    line.remove_prefix(start - line.begin());
    token = line.substr(0, std::ranges::find_if(line, IsDelimiter) - line.begin());
    line.remove_prefix(std::min(token.size() + 1, line.size()));
  }
  const auto& [area, name, id, mask, severity] = tokens;
  return Entry{.id = ToInt(id),
               .mask = static_cast<std::uint8_t>(ToInt(mask)),
               .message = {std::string(line), static_cast<Severity>(ToInt(severity))}};
}

bool IsForProduct(std::uint8_t mask, std::uint8_t code) {
  return code == 0 || mask == 0 || mask == (code & 0x0F) || mask == (code & 0xF0);
}

std::string Substitute(std::string_view text, std::string_view argument) {
  std::string result;
  bool substituted = false;
  while (!text.empty()) {
    if (!substituted && (text.starts_with("%s") || text.starts_with("%d"))) {
      result += argument;
      substituted = true;
      text.remove_prefix(2);
    } else {
      result += text.front();
      text.remove_prefix(text.starts_with("%%") ? 2 : 1);
    }
  }
  return result;
}

}  // namespace

int MessageCatalogue::LoadMessageCatalogue(const os::Path& path, int productCode) {
  Bytes bytes;
  if (os::ReadFile(path, bytes)) return -1;
  for (const std::string_view line : Split(AsText(bytes), '\n')) {
    std::optional<Entry> entry = ParseLine(line);
    if (entry && IsForProduct(entry->mask, static_cast<std::uint8_t>(productCode)))
      entries_.try_emplace(entry->id, std::move(entry->message));
  }
  return static_cast<int>(entries_.size());
}

bool MessageCatalogue::LoadFromFolder(const os::Path& folder, int productCode) {
  const os::Path path = (folder.empty() ? os::InstallationFolder() : folder) / kFileName;
  LoadMessageCatalogue(path, productCode);
  std::error_code error;
  return !entries_.empty() || std::filesystem::exists(path, error);
}

std::optional<InteropMessage> MessageCatalogue::Format(int id, std::string_view argument) const {
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return std::nullopt;
  return InteropMessage{Substitute(entry->second.text, argument), entry->second.severity};
}

}  // namespace quilmora::translation
