// drafting_tables.cpp: the standards' tables are fixed bytes but for the used fonts.
#include "writer-v5/annotation/drafting_tables.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "writer-v5/annotation/fonts.h"

namespace quilmora::writer {
namespace {

// The bytes that every real file of V5R11, V5R14 and V5R19 to V5R26 holds in these tables (the
// drawings' as the annotated parts'), but for the used fonts and the settings that a user edits.
#include "writer-v5/annotation/drafting_tables.inc"

Bytes FromHex(std::string_view hex) {
  Bytes bytes(hex.size() / 2);
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
  return bytes;
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The standard's own fonts are numbered 1 to 48; the used ones follow.
constexpr std::uint32_t kStandardFonts = 48;
// Where the used fonts' descriptions go, after the standard's own 48.
constexpr std::size_t kUsedFontsAt = 56 + 80 * kStandardFonts;
constexpr std::size_t kFontCountAt = 12;
constexpr std::size_t kDimensionFontAt = 64;
// The bytes by which the releases' forms differ. Releases that no real file here shows take the
// form of the nearest earlier one that a file shows (V5R10 that of V5R11).
constexpr std::size_t kStandardsFormAt = 24217, kStylesFormAt = 4080;

enum class Form { kV5R11, kV5R14, kV5R19 };

Form FormOf(const DocumentRelease& release) {
  const int index = release.Index();
  return index >= 9 ? Form::kV5R19 : index >= 4 ? Form::kV5R14 : Form::kV5R11;
}

}  // namespace

DataTables DraftingStandardTables(const DocumentRelease& release,
                                  std::span<const std::string> usedFonts) {
  constexpr std::uint16_t kFontsKind = 0x8F00, kDimensionsKind = 0xCA02;
  const Form form = FormOf(release);

  std::vector<std::string_view> fonts;
  for (const std::string& font : usedFonts)
    if (std::ranges::none_of(fonts,
                             [&](std::string_view seen) { return EqualsIgnoringCase(seen, font); }))
      fonts.push_back(font);
  const auto count = static_cast<std::uint32_t>(fonts.size());

  Bytes standards = FromHex(kStandards);
  standards[kStandardsFormAt] = form == Form::kV5R19 ? 1 : 0;
  Bytes table = FromHex(kFontsAndNumbers);
  PutU32(table, kFontCountAt, kStandardFonts + count);
  Bytes descriptions;
  for (const std::string_view font : fonts) {
    const Bytes description = FontDescription(font);
    descriptions.insert(descriptions.end(), description.begin(), description.end());
  }
  table.insert(table.begin() + kUsedFontsAt, descriptions.begin(), descriptions.end());

  Bytes dimensions = FromHex(kDimensions);
  PutU32(dimensions, kDimensionFontAt, count == 0 ? 1 : kStandardFonts + count);
  Bytes styles = FromHex(kDimensionStyles);
  styles[kStylesFormAt] = form == Form::kV5R11 ? 1 : 2;

  DataTable settings{kDimensionsKind, 2, {{168, std::move(dimensions)}, {169, std::move(styles)}}};
  // Real files of V5R14 and later lack the third table, but the format counts it at every release.
  settings.fields.emplace_back(170, FromHex(kEarlyDimensionTable));
  return {"V4AnndCont",
          {{kFontsKind, 1, {{281, std::move(standards)}, {282, std::move(table)}}},
           std::move(settings)}};
}

}  // namespace quilmora::writer
