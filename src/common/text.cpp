// text.cpp: string helpers and Unicode conversions.
#include "common/text.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <iterator>

namespace quilmora {
namespace {

// Byte-level string helpers and conversions between UTF-8, UTF-16 and Latin-1, with no state kept
// between calls. Trim, BeforeNul, Split and Utf8Prefix return views into the caller's characters,
// which must outlive them; the conversions build new strings. Case mapping touches ASCII letters
// alone, so the bytes of longer UTF-8 characters pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char32_t kReplacement = 0xFFFD;
bool IsLeadSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsTrailSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Lower);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Upper);
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, Lower, Lower);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // The size test must come first: without it the subtraction would wrap and substr would throw.
  // An empty suffix matches any text.
  return text.size() >= suffix.size() &&
         EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == text.npos) return {};
  // A character that is not space exists by now, so the second search cannot fail. For " ab "
  // first is 1 and last is 2, which gives length 2.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Without a NUL, find returns npos and substr keeps the whole text.
std::string_view BeforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
    fields.push_back(text.substr(0, end));
  // What follows the last separator, pushed even when empty: "a,,b" gives "a", "" and "b", and an
  // empty text gives one empty field.
  fields.push_back(text);
  return fields;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would match at 0 without end, so it leaves the text as it is. Replacements are
  // not searched again: "aaaa" with "aa" to "a" gives "aa".
  for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

std::u16string ToUtf16(std::string_view utf8) {
  std::string valid;
  // utf8to16 throws on ill-formed input, so the text is repaired first.
  utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
  std::u16string result;
  utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(result));
  return result;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string result;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t point = utf16[i];
    if (IsLeadSurrogate(point) && i + 1 < utf16.size() && IsTrailSurrogate(utf16[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i uses up the trail
      // unit.
      point = 0x10000 + ((point - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (IsLeadSurrogate(point) || IsTrailSurrogate(point)) {
      // A surrogate without its partner is no character, and utf8::append would throw on it.
      point = kReplacement;
    }
    utf8::append(point, std::back_inserter(result));
  }
  return result;
}

bool IsUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

std::string EnsureUtf8(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string result;
  // The byte must be unsigned: where char is signed, 0xE9 would turn negative instead of being
  // U+00E9.
  for (const unsigned char byte : bytes) utf8::append(byte, std::back_inserter(result));
  return result;
}

std::string FoldToLatin1(std::string_view utf8) {
  std::string result;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // C3 A9 becomes A9 + 40 = E9, and C2 A9 becomes A9. A lead byte at the very end has no partner
    // and is kept.
    if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size())
      byte = static_cast<unsigned char>(static_cast<unsigned char>(utf8[++i]) +
                                        (byte == 0xC3 ? 0x40 : 0));
    result.push_back(static_cast<char>(byte));
  }
  return result;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t size) {
  // This also keeps text[size] below in range. The loop then steps back while the first byte left
  // out is a continuation byte, so cutting C3 A9 at 1 gives an empty view.
  if (size >= text.size()) return text;
  while (size > 0 && (text[size] & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

}  // namespace quilmora
