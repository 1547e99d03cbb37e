// text.h: small string helpers. Text is UTF-8; case is folded for ASCII letters only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quilmora {

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// Without leading and trailing white space.
std::string_view Trim(std::string_view text);
// Up to the first NUL, as in a fixed-size field.
std::string_view BeforeNul(std::string_view text);
// Empty fields are kept, so there is always one more than there are separators.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Ill-formed sequences become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
bool IsUtf8(std::string_view text);
// For 8-bit text of unknown encoding: kept if it is valid UTF-8, otherwise read as Latin-1.
std::string EnsureUtf8(std::string_view text);
// Every byte as the Latin-1 character of that code, so that any 8-bit text can sit in UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// The inverse: each two-byte Latin-1 letter becomes one byte, and other bytes are kept.
std::string FoldToLatin1(std::string_view utf8);
// At most `size` bytes, without cutting a character in two.
std::string_view Utf8Prefix(std::string_view text, std::size_t size);

}  // namespace quilmora
