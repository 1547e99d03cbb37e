// rtf_text.cpp: a font table, a colour table and one paragraph group for each line.
#include "writer-v5/annotation/rtf_text.h"

#include <fmt/core.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace quilmora::writer {
namespace {

// Turns a style and its text segments into one RTF string. Both public functions pass their input
// to Build and differ only in the symbol font table and the field opening they choose. Build
// writes the font and colour tables first, because the line groups refer to them by \f1 and \cf1,
// and then opens each line's group with the same head.
struct SymbolFonts {
  std::string_view table;  // Closes the font table.
  std::string_view field;  // Opens a symbol run.
};
constexpr SymbolFonts kTextSymbols{"{\\f2 SYM2;}{\\f3 SYM1;}}",
                                   "{\\field{\\*\\dsindex-3}{\\fldrslt "};
constexpr SymbolFonts kRoughnessSymbols{"{\\f2SYM2;}}", "{\\field{\\*\\dsindex-2}{\\fldrslt "};

// The size is stored in thousandths of a millimetre, and must fit an int.
constexpr double kLargestHeight = 2147483.647;
constexpr double kSizeUnitsPerMillimetre = 1000;

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

// The height is capped before it is multiplied, so that the rounding stays in range; the clamp
// then turns a negative height into 0. A height of 0.2 gives 200.
int FontSize(double height) {
  // Rounded to whole units, as the height was given in them.
  const long long size = std::llround(std::min(height, kLargestHeight) * kSizeUnitsPerMillimetre);
  return static_cast<int>(std::clamp<long long>(size, 0, INT_MAX));
}

std::string Build(const RtfStyle& style, std::span<const RtfSegment> segments,
                  const SymbolFonts& symbols) {
  const bool anySymbols = std::ranges::any_of(
      segments, [](const RtfSegment& segment) { return segment.kind == RtfKind::kSymbols; });
  std::string out = "{{\\fonttbl{\\f1 " + style.fontName + ";}";
  out += anySymbols ? symbols.table : "}";
  out += fmt::format("{{\\colortbl\\red{}\\green{}\\blue{};}}", style.color.red, style.color.green,
                     style.color.blue);
  std::string head = fmt::format("{{\\ql\\fs{}\\f1\\cf1", FontSize(style.height));
  if (style.bold) head += "\\b";
  if (style.italic) head += "\\i";
  if (style.underline) head += "\\ul";
  // The blank ends the last control word. Without it, a line that starts with 5 would turn \cf1
  // into \cf15.
  head += ' ';

  for (const RtfSegment& segment : segments) {
    std::string_view rest = segment.text;
    // Runs at least once, so an empty text still gives one empty group, and "A\n" gives A with
    // \par and then an empty group.
    for (bool last = false; !last;) {
      const std::size_t end = rest.find('\n');
      last = end == std::string_view::npos;
      const std::string line = Escaped(rest.substr(0, end));
      rest.remove_prefix(last ? rest.size() : end + 1);
      if (segment.kind == RtfKind::kPlain) {
        out += head + line + (last ? "}" : "\\par}");
      } else if (segment.kind == RtfKind::kSymbols) {
        // The three braces close the head's group, the field result and the field, which leaves
        // the paragraph end below outside the field.
        out += std::string(symbols.field) + head + line + "}}}";
        if (!last) out += head + "\\par}";
      }
    }
  }
  return out + "}";
}

}  // namespace

std::string BuildRtfText(const RtfStyle& style, std::span<const RtfSegment> segments) {
  return Build(style, segments, kTextSymbols);
}

std::string BuildRoughnessRtfText(const RtfStyle& style, std::span<const RtfSegment> segments) {
  return Build(style, segments, kRoughnessSymbols);
}

}  // namespace quilmora::writer
