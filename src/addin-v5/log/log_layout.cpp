// log_layout.cpp: the escapes and the column layout of the translation log.
#include "addin-v5/log/log_layout.h"

#include "common/text.h"

namespace quilmora::addin_v5::log_layout {

// LogText::Lines adds offsets to a depth, so the sum can fall below zero. That counts as no tabs,
// where a negative number turned into a string length would be huge.
std::string Tabs(int depth) { return std::string(depth > 0 ? depth : 0, '\t'); }

std::string_view Padding(std::size_t nameLength) {
  if (nameLength < 8) return "\t\t\t";
  if (nameLength < 16) return "\t\t";
  if (nameLength < 24) return "\t";
  return "";
}

// The pieces are views into value, so its characters must outlive them. An empty value gives one
// empty piece; 60 ASCII characters give 25, 25 and 10.
std::vector<std::string_view> ValuePieces(std::string_view value) {
  constexpr std::size_t kPiece = 25;
  std::vector<std::string_view> pieces;
  while (value.size() >= kPiece) {
    const std::string_view piece = Utf8Prefix(value, kPiece);
    pieces.push_back(piece);
    // Moves on by the piece's real size, so nothing is lost when the prefix is shorter than 25
    // bytes.
    value.remove_prefix(piece.size());
  }
  pieces.push_back(value);
  return pieces;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Line breaks and other control characters drop out. The cast keeps UTF-8 bytes from 0x80
        // up, which a signed char would make negative.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string ScriptEscape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      out += rest.starts_with(kLineSeparator) ? "\\u2028" : "\\u2029";
      // Both separators are three bytes long: two are skipped here, the third by the loop's own
      // step.
      i += 2;
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\x3C";
    } else if (c == '>') {
      out += "\\x3E";
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
  return out;
}

std::string DropSeparators(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, kLineSeparator, ""), kParagraphSeparator, "");
}

}  // namespace quilmora::addin_v5::log_layout
