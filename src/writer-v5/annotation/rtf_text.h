// rtf_text.h: the RTF in which drafting annotations store their texts.
#pragma once
#include <span>
#include <string>

#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

struct RtfStyle {
  bool bold = false, italic = false, underline = false;
  QNRColor color = kWhite;
  std::string fontName;
  double height = 0.2;  // Millimetres.
};

enum class RtfKind { kPlain = 0, kSymbols = 1 };

// A run of text. Line feeds end paragraphs; symbol runs are drawn in the symbol fonts.
struct RtfSegment {
  RtfKind kind = RtfKind::kPlain;
  std::string text;
};

// Braces and backslashes of the texts are escaped, so that no text can end a group early. Font
// names are stored as they are, since readers take them up to the semicolon.
std::string BuildRtfText(const RtfStyle& style, std::span<const RtfSegment> segments);
// Roughness symbols keep their symbols in one font of their own.
std::string BuildRoughnessRtfText(const RtfStyle& style, std::span<const RtfSegment> segments);

}  // namespace quilmora::writer
