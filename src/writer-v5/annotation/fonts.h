// fonts.h: the fonts that annotation texts name, and the table that maps them for the reader's
// drafting standard.
#pragma once
#include <span>
#include <string>

#include "writer-v5/document/feature.h"

namespace quilmora::writer {

// What a drafting standard knows of a font besides its display name.
struct FontEntry {
  std::string_view fileName;
  std::string_view v4Name;  // Eight characters.
  int fontIndex;
};

// By the exact display name; a font that the table lacks is taken as "Monospac821 BT".
FontEntry FindFont(std::string_view displayName);

// The description of a font that the document's data keeps for each font in use, among the
// drafting standards' tables: its V4 name, eight blanks, the name again and the font's slant, size
// and style.
Bytes FontDescription(std::string_view displayName);

// The "DrwMappingTable" of a part's drafting standard: five lists that run in parallel, the fixed
// fonts of the standard and then one entry for each font in `usedFonts`, in the order given, a name
// that differs from an earlier one only in case taken as that one.
Feature MakeMappingTable(std::span<const std::string> usedFonts);

}  // namespace quilmora::writer
