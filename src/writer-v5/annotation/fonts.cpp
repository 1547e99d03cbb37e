// fonts.cpp: the fonts of the drafting standard, as its readers expect them.
#include "writer-v5/annotation/fonts.h"

#include <algorithm>
#include <array>

#include "common/byte_writer.h"
#include "common/text.h"

namespace quilmora::writer {
namespace {

// One row of the table that FindFont searches. Rows are matched from the first on, so their order
// has no effect on the result as long as the names differ.
struct NamedFont {
  // Compared exactly, with its ending: "CATIA Symbols" and "CATIA Symbols (TrueType)" are two
  // fonts with different files and indices.
  std::string_view displayName;
  FontEntry entry;
};

// clang-format off
constexpr NamedFont kFonts[] = {
    {"Andale Mono IPA (TrueType)", {"ANDMOIPA.TTF", "PUQEMGVE", 116}},
    {"Arial (TrueType)", {"arial.ttf", "A9NDZQ3M", 34}},
    {"Arial Black (TrueType)", {"ariblk.ttf", "SIARVUP5", 38}},
    {"Arial Narrow (TrueType)", {"ARIALN.TTF", "5IKA3RK0", 121}},
    {"Book Antiqua (TrueType)", {"BKANT.TTF", "1R0HDW3F", 125}},
    {"Bookman Old Style (TrueType)", {"BOOKOSB.TTF", "HCI84WEQ", 127}},
    {"CATIA Symbols", {"SymbC.pfb", "HIBQPIFM", 187}},
    {"CATIA Symbols (TrueType)", {"SymbC.ttf", "3VOZH1MJ", 94}},
    {"Century Gothic (TrueType)", {"GOTHIC.TTF", "6DIPDQV4", 133}},
    {"Comic Sans MS (TrueType)", {"comic.ttf", "P6UQL7UK", 39}},
    {"Courier New (TrueType)", {"cour.ttf", "V9WV06JT", 41}},
    {"Courier10 BT", {"Coure.pfb", "YCW9X9U6", 167}},
    {"Courier10 BT (TrueType)", {"Coure.ttf", "LHGQOS13", 44}},
    {"Dutch801 Rm BT", {"Dutch.pfb", "R8CRA65S", 171}},
    {"Dutch801 Rm BT (TrueType)", {"Dutch.ttf", "QE69OSYG", 49}},
    {"Estrangelo Edessa (TrueType)", {"estre.ttf", "D6CLNPKT", 53}},
    {"Franklin Gothic Medium (TrueType)", {"framd.ttf", "0VVZ7VKQ", 54}},
    {"Garamond (TrueType)", {"GARA.TTF", "9JX34PQO", 130}},
    {"Gautami (TrueType)", {"gautami.ttf", "IP6MFRQA", 56}},
    {"Georgia (TrueType)", {"georgia.ttf", "EZM0QXIP", 57}},
    {"GOTH", {"GOTH.font", "KZZQXX1J", 0}},
    {"Haettenschweiler (TrueType)", {"HATTEN.TTF", "H8NX0UTY", 137}},
    {"Impact (TrueType)", {"impact.ttf", "TWRKFDMT", 61}},
    {"Ipa-samd Uclphon1 SILDoulosL (TrueType)", {"IP769292.TTF", "DOVLOTD1", 138}},
    {"Kartika (TrueType)", {"kartika.ttf", "ZZAD1ZL2", 62}},
    {"KOHG", {"KOHG.font", "5QXDGCQJ", 4}},
    {"Latha (TrueType)", {"latha.ttf", "LYA7EQ03", 63}},
    {"LINE", {"LINE.font", "LSXTZQ76", 6}},
    {"Lucida Console (TrueType)", {"lucon.ttf", "1C8KPQBQ", 68}},
    {"Lucida Sans (TrueType)", {"lsansd.ttf", "0YV6BYIU", 65}},
    {"Lucida Sans Unicode (TrueType)", {"l_10646.ttf", "U8G23NM4", 69}},
    {"Mangal (TrueType)", {"mangal.ttf", "TEACH9N0", 70}},
    {"Marlett (TrueType)", {"marlett.ttf", "6YQSPS3F", 71}},
    {"Microsoft Sans Serif (TrueType)", {"micross.ttf", "9PRHTHK0", 73}},
    {"Monospac821 BT", {"Monos.pfb", "1AA197QQ", 176}},
    {"Monospac821 BT (TrueType)", {"Monos.ttf", "O3PU5HVN", 74}},
    {"Monotype Corsiva (TrueType)", {"MTCORSVA.TTF", "4ROS3HKF", 139}},
    {"MS Outlook (TrueType)", {"OUTLOOK.TTF", "7R7ZSS8B", 140}},
    {"MV Boli (TrueType)", {"mvboli.ttf", "XGKN2DW5", 78}},
    {"Palatino Linotype (TrueType)", {"pala.ttf", "G0WPAUMD", 79}},
    {"Raavi (TrueType)", {"raavi.ttf", "CAK3DZDS", 83}},
    {"ROM1", {"ROM1.font", "2NRVNZ8U", 8}},
    {"ROM2", {"ROM2.font", "Z8KYQJST", 10}},
    {"ROM3", {"ROM3.font", "2F8RTUHU", 12}},
    {"Shruti (TrueType)", {"shruti.ttf", "VCNQMWSC", 84}},
    {"SICH", {"SICH.font", "H42BLT6P", 14}},
    {"SSS3", {"SSS3.font", "SXJJ5HAB", 20}},
    {"SSS4", {"SSS4.font", "7XCHAPTV", 22}},
    {"Swis721 BdOul BT", {"SwiOuB.pfb", "NPN81P46", 180}},
    {"Swis721 BdOul BT (TrueType)", {"SwiOuB.ttf", "KBGB48OD", 86}},
    {"Swis721 BT", {"Swiss.pfb", "67B226G6", 181}},
    {"Swis721 BT (TrueType)", {"Swiss.ttf", "SIHUFBOZ", 87}},
    {"Swis721 LtCn BT", {"SwissCL.pfb", "CM0SOD87", 184}},
    {"Swis721 LtCn BT (TrueType)", {"SwissCL.ttf", "HWV7GZYD", 90}},
    {"Sylfaen (TrueType)", {"sylfaen.ttf", "KNOXKOGX", 93}},
    {"SYM4", {"SYM4.font", "P0PFRWTA", 30}},
    {"Symbol (TrueType)", {"symbol.ttf", "9S1H8DJR", 96}},
    {"SymbolMono BT", {"SymbM.pfb", "VXEYZWYO", 188}},
    {"SymbolMono BT (TrueType)", {"SymbM.ttf", "50A5W4C2", 95}},
    {"SymbolProp BT", {"SymbP.pfb", "OSNF5L2A", 189}},
    {"SymbolProp BT (TrueType)", {"SymbP.ttf", "US05CKM3", 97}},
    {"Tahoma (TrueType)", {"tahoma.ttf", "DOIAZVZZ", 98}},
    {"Times New Roman (TrueType)", {"times.ttf", "F0ZLOSGG", 100}},
    {"Traveller Standard (TrueType)", {"Std.ttf", "HW5ZRR0S", 85}},
    {"TRCH", {"TRCH.font", "DUWZUXDR", 32}},
    {"Trebuchet MS (TrueType)", {"trebuc.ttf", "D1PHGREN", 104}},
    {"Tunga (TrueType)", {"tunga.ttf", "9VIKJAYU", 108}},
    {"TWAbookcase (TrueType)", {"TWAbookcase.TTF", "IYFZGRB0", 141}},
    {"UniversalMath1 BT", {"Mathe.pfb", "LCATJT0T", 175}},
    {"UniversalMath1 BT (TrueType)", {"Mathe.ttf", "YCKCRRMG", 72}},
    {"Verdana (TrueType)", {"verdana.ttf", "H4PE07DW", 109}},
    {"Vrinda (TrueType)", {"vrinda.ttf", "7UA2AT8I", 113}},
    {"Webdings (TrueType)", {"webdings.ttf", "D006WLC7", 114}},
    {"Wingdings (TrueType)", {"wingding.ttf", "AJ52SCIY", 115}},
    {"Wingdings 2 (TrueType)", {"WINGDNG2.TTF", "9SNRLYXA", 142}},
    {"Wingdings 3 (TrueType)", {"WINGDNG3.TTF", "A9NDZQ3M", 143}},
};
// clang-format on

constexpr FontEntry kFallbackFont{"Monos.pfb", "1AA197QQ", 176};

// The fixed entries with which every list of the table starts.
constexpr std::size_t kFixedCount = 46;
// Font files: 8 x SSS1, SYM1, SYM2, KANJ, 19 x SSS1, SYM1, SYM1, SYM3, SSS2, SSS2, 9 x SSS1, SSS2,
// SSS2.
constexpr std::array<std::string_view, kFixedCount> FixedFiles() {
  // Position n here, in FixedV4Names, in kFixedNumbers and in kFixedIndices describes the same
  // font, so the four must change together. The twelfth font, for example, has the file SSS1.font,
  // the name DSUS, the number 14 and the index 16.
  std::array<std::string_view, kFixedCount> files{};
  std::size_t i = 0;
  // Writes a run and moves `i` on. The runs must add up to 46: one more would write past the
  // array, which stops the compile because MakeMappingTable evaluates this as a constant, while
  // one fewer would leave an empty name at the end without any error.
  const auto put = [&](std::string_view file, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) files[i++] = file;
  };
  put("SSS1.font", 8);
  put("SYM1.font", 1);
  put("SYM2.font", 1);
  put("KANJ.font", 1);
  put("SSS1.font", 19);
  put("SYM1.font", 2);
  put("SYM3.font", 1);
  put("SSS2.font", 2);
  put("SSS1.font", 9);
  put("SSS2.font", 2);
  return files;
}

// The names are padded with blanks to eight characters, the width that a description in
// FontDescription needs. The eight names of kFirst occur four times, so 32 of the 46 come from
// them.
constexpr std::array<std::string_view, kFixedCount> FixedV4Names() {
  constexpr std::string_view kFirst[] = {"DSUS    ", "DSDT    ", "DSFC    ", "DSHB    ",
                                         "DSIT    ", "DSJP    ", "DSSD    ", "DSUK    "};
  std::array<std::string_view, kFixedCount> names{};
  std::size_t i = 0;
  const auto put = [&](std::string_view name, std::size_t count = 1) {
    for (std::size_t n = 0; n < count; ++n) names[i++] = name;
  };
  const auto putFirst = [&] {
    for (const std::string_view name : kFirst) put(name);
  };
  putFirst();
  for (const std::string_view name : {"DSFT    ", "DSIS    ", "KANK    "}) put(name);
  putFirst();
  putFirst();
  // These three and the two after them stand at positions 28 to 32, beside the last three of the
  // long SSS1.font run and the two SYM1.font entries.
  put("DSUS    ", 3);
  put("DSFT    ", 2);
  for (const std::string_view name : {"DSES    ", "ISO1    ", "I850    ", "S932    "}) put(name);
  putFirst();
  put("ISO2    ");
  put("ISO5    ");
  return names;
}

// The fixed fonts' numbers skip 12 and 13; a used font takes the next after the last.
constexpr int kFirstUsedNumber = 49;
// Because two numbers are skipped, 46 entries end at 48. A font's number is therefore not its
// position plus one, and the first used font is 49 though it is the 47th entry.
constexpr std::array<int, kFixedCount> kFixedNumbers{
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
// The index follows the file: SSS1.font has 16, SSS2.font 18, SYM1.font 24, SYM2.font 26,
// SYM3.font 28 and KANJ.font 2. A changed run in FixedFiles needs the same change here.
constexpr std::array<int, kFixedCount> kFixedIndices{
    16, 16, 16, 16, 16, 16, 16, 16, 24, 26, 2,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 24, 24, 28, 18, 18, 16, 16, 16, 16, 16, 16, 16, 16, 16, 18, 18};

// The table is written afresh with every save, so it carries no edit counter, time or identifier.
constexpr FeatureStamps kTableStamps{0, 0, 0, ShortId{0, 0}};
// The header announces an instance number, which the table leaves unset.
constexpr HeaderFlags kTableFlags{0x55, 0x0C};
// Goes with kTableFlags: the flags announce an instance number, and this value stands for none
// set.
constexpr int kNoInstance = -1;
// Shared by all five lists of the mapping table.
constexpr int kListVersion = 0xF67;

}  // namespace

// Never fails: a name that is not in the table gets the entry of "Monospac821 BT". The match
// depends on case, so "arial (TrueType)" also gets that fallback, not Arial's entry.
FontEntry FindFont(std::string_view displayName) {
  const auto found = std::ranges::find(kFonts, displayName, &NamedFont::displayName);
  return found == std::end(kFonts) ? kFallbackFont : found->entry;
}

// Builds a record of 80 bytes: the V4 name, eight blanks, the name again, two doubles of eight
// bytes each and a closing block of 40. DraftingStandardTables inserts these records behind 48
// others and counts 80 bytes for each, so the length must not change.
Bytes FontDescription(std::string_view displayName) {
  // The slant as an angle in radians, then the size and the style.
  constexpr double kCorsivaSlant = -0.26179938779914941, kBoliSlant = -0.2792526803190927;
  constexpr double kSize = 0.2;
  // Fonts that take the kSymbols ending instead of kPlain. The listed forms are meant one by one:
  // "Swis721 BT" is here, "Swis721 BT (TrueType)" is not.
  constexpr std::string_view kUpright[] = {
      "CATIA Symbols",    "Dutch801 Rm BT",  "Marlett (TrueType)", "Swis721 BdOul BT",
      "Swis721 BT",       "Swis721 LtCn BT", "SymbolProp BT",      "Traveller Standard (TrueType)",
      "UniversalMath1 BT"};
  // Both endings are 40 bytes long, which keeps the record's length the same whichever is chosen.
  constexpr std::uint8_t kPlain[] = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x01, 0x01, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x0C, 0x40, 0x02, 0x20, 0x20, 0x20,
                                     0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x40};
  constexpr std::uint8_t kSymbols[] = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x01, 0x02, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x0C, 0x40, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x08, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  // Ignores case, unlike the lookup in FindFont, so the slant and the ending do not depend on how
  // the name is capitalised.
  const auto is = [&](std::string_view name) { return EqualsIgnoringCase(displayName, name); };
  const bool upright = std::ranges::any_of(kUpright, is);

  // The view outlives the temporary entry it is read from, because the names are string literals
  // of the table.
  const std::string_view v4Name = FindFont(displayName).v4Name;
  // The byte order has to be set here, as it decides how the two doubles below are laid out.
  ByteWriter out(ByteOrder::kLittle);
  out.Text(v4Name);
  out.Text("        ");
  out.Text(v4Name);
  // Two fonts slant, by -15 and -16 degrees; all others get 0.
  out.F64(is("Monotype Corsiva (TrueType)") ? kCorsivaSlant
          : is("MV Boli (TrueType)")        ? kBoliSlant
                                            : 0.0);
  out.F64(kSize);
  out.Raw(upright ? ByteView(kSymbols) : ByteView(kPlain));
  return out.Release();
}

// Extends the fixed entries with the used fonts. For "Arial (TrueType)", "arial (truetype)" and
// "Tahoma (TrueType)" it appends two: 49 with arial.ttf and index 34, then 50 with tahoma.ttf and
// index 98. Each of the five lists then has 48 entries. With no used fonts the 46 fixed ones
// remain.
Feature MakeMappingTable(std::span<const std::string> usedFonts) {
  constexpr std::array fixedFiles = FixedFiles();
  constexpr std::array fixedNames = FixedV4Names();
  std::vector<std::string> files(fixedFiles.begin(), fixedFiles.end());
  std::vector<std::string> v4Names(fixedNames.begin(), fixedNames.end());
  std::vector<int> numbers(kFixedNumbers.begin(), kFixedNumbers.end());
  std::vector<int> indices(kFixedIndices.begin(), kFixedIndices.end());
  // Holds views into `usedFonts`, which stay valid for the length of the call.
  std::vector<std::string_view> seen;
  for (const std::string& font : usedFonts) {
    // A font is used once whatever the case of its name, though only its exact name is known.
    if (std::ranges::any_of(seen,
                            [&](std::string_view name) { return EqualsIgnoringCase(name, font); }))
      continue;
    // The first spelling of a name decides its entry, since later ones that differ only in case
    // were skipped above.
    const FontEntry entry = FindFont(font);
    // The size is read before the font is added, so the first one gets 49. DraftingStandardTables
    // drops repeats by the same rule and in the same order, and names the last used font as 48
    // plus their count: 50 for two fonts, the same number as here. A change to either must be made
    // to both.
    numbers.push_back(kFirstUsedNumber + static_cast<int>(seen.size()));
    seen.push_back(font);
    files.emplace_back(entry.fileName);
    v4Names.emplace_back(entry.v4Name);
    indices.push_back(entry.fontIndex);
  }
  // Made after the loop because its length must match the finished lists; each font gets 0.
  std::vector<int> attributes(files.size(), 0);

  using attribute_flags::kNeutralList;
  // The lists are moved into the feature, so they must be complete by this point. Numbers, indices
  // and attributes go in as ints, files and V4 names as strings, and a reader matches them by
  // position.
  return {
      .type = feature_class::kMappingTable,
      .name = "DrwMappingTable",
      .stamps = kTableStamps,
      .flags = kTableFlags,
      .instance = kNoInstance,
      .attributes = {
          {"DrwDiscFontName", kListVersion, kNeutralList, ValueType::kString, 0, std::move(files)},
          {"DrwNumDescrV4", kListVersion, kNeutralList, ValueType::kInt, 0, std::move(numbers)},
          {"DrwIndexOfFont", kListVersion, kNeutralList, ValueType::kInt, 0, std::move(indices)},
          {"DrwFontAttr", kListVersion, kNeutralList, ValueType::kInt, 0, std::move(attributes)},
          {"DrwV4FontName", kListVersion, kNeutralList, ValueType::kString, 0,
           std::move(v4Names)}}};
}

}  // namespace quilmora::writer
