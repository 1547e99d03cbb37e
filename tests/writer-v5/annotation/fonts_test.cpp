// fonts_test.cpp: the drafting standard's font lists, stored and read back at every release.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

#include "model-v5/spec/spec_block.h"
#include "writer-v5/annotation/annotation_storage.h"
#include "writer-v5/annotation/fonts.h"
#include "writer-v5/document/feature_stream.h"

namespace quilmora::writer {
namespace {

std::string Hex(ByteView bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += fmt::format("{:02X}", byte);
  return text;
}

std::string HexOf(std::string_view text) { return fmt::format("{:02X}", fmt::join(text, "")); }

// Where `part` starts on a byte of `hex`; npos when it does not.
std::size_t FindBytes(std::string_view hex, std::string_view part) {
  std::size_t at = hex.find(part);
  while (at != std::string_view::npos && at % 2 != 0) at = hex.find(part, at + 1);
  return at;
}

class MappingTable : public testing::TestWithParam<int> {};

// The drafting standard's stream at a release: its catalogue manager, then the mapping table of
// `fonts`, whose id is given back.
Bytes MappingTableStream(int release, std::span<const std::string> fonts, FeatureId& table) {
  DocumentLinks links(DocumentKind::kPart);
  links.Require(catalog::kDraft);
  FeatureList features;
  features.Add(MakeCatalogManager({}, 0x1837, {{links.AddedCatalogs().back()}}));
  table = features.Add(MakeMappingTable(fonts));
  return WriteFeatureStream(features, DocumentReleaseOf(release), links, StreamForm::kShort);
}

INSTANTIATE_TEST_SUITE_P(Writer, MappingTable, testing::Range(0, 17),
                         [](const auto& info) { return "V5R" + std::to_string(10 + info.param); });

TEST_P(MappingTable, ListsHoldTheFixedFontsAndThenEachUsedFontOnce) {
  const std::vector<std::string> used{"Arial (TrueType)", "No Such Font", "arial (truetype)",
                                      "courier new (truetype)"};
  FeatureId id = 0;
  const v5::CC5SpecBlock block(MappingTableStream(GetParam(), used, id),
                               v5::SpecContainer::kDrawing);
  ASSERT_EQ(block.GetStatus(), v5::SpecReadStatus::kDone) << block.GetError();
  const v5::CC5SpecObject& table = *block.FindEntryById(id);
  EXPECT_EQ(table.GetTypeName(), "DrwMappingTable");

  const auto files = table.GetValue("DrwDiscFontName").Strings();
  const auto v4Names = table.GetValue("DrwV4FontName").Strings();
  const auto numbers = table.GetValue("DrwNumDescrV4").Ints();
  const auto indices = table.GetValue("DrwIndexOfFont").Ints();
  const auto attributes = table.GetValue("DrwFontAttr").Ints();
  // The fixed 46, then three fonts: one known, and two that the table lacks, since the look-up
  // heeds case; a name that only differs in case from one listed before is that font again.
  for (const std::size_t size :
       {files.size(), v4Names.size(), numbers.size(), indices.size(), attributes.size()})
    EXPECT_EQ(size, 46u + 3u);
  EXPECT_EQ(files[0], "SSS1.font");
  EXPECT_EQ(files[5], "SSS1.font");
  EXPECT_EQ(files[9], "SYM2.font");
  EXPECT_EQ(v4Names[0], "DSUS    ");
  EXPECT_EQ(v4Names[5], "DSJP    ");
  EXPECT_EQ(v4Names[9], "DSIS    ");
  EXPECT_EQ(numbers[11], 14);
  EXPECT_EQ(indices[10], 2);
  const std::vector<std::string_view> usedFiles(files.begin() + 46, files.end());
  const std::vector<std::string_view> usedNames(v4Names.begin() + 46, v4Names.end());
  EXPECT_EQ(usedFiles, (std::vector<std::string_view>{"arial.ttf", "Monos.pfb", "Monos.pfb"}));
  EXPECT_EQ(usedNames, (std::vector<std::string_view>{"A9NDZQ3M", "1AA197QQ", "1AA197QQ"}));
  EXPECT_TRUE(std::ranges::equal(numbers.subspan(46), std::vector{49, 50, 51}));
  EXPECT_TRUE(std::ranges::equal(indices.subspan(46), std::vector{34, 176, 176}));
  EXPECT_TRUE(std::ranges::all_of(attributes, [](int value) { return value == 0; }));
}

// The table is rewritten with every save: no counter, times or identifier, and an instance number
// announced but left unset, in the flags of the release's header form.
TEST_P(MappingTable, HeaderCarriesTheFixedFlagsAndNoStamps) {
  FeatureId id = 0;
  const Bytes stream = MappingTableStream(GetParam(), {}, id);
  const v5::CC5SpecBlock block(stream, v5::SpecContainer::kDrawing);
  ASSERT_EQ(block.GetStatus(), v5::SpecReadStatus::kDone) << block.GetError();
  const v5::CC5SpecObject& table = *block.FindEntryById(id);
  EXPECT_EQ(table.GetInstanceNumber(), -1);

  const std::string text = Hex(stream);
  // The table's unset instance number, the last on a byte boundary, after the manager's.
  std::vector<std::size_t> found;
  for (std::size_t at = text.find("80FFFFFFFF"); at != std::string::npos;
       at = text.find("80FFFFFFFF", at + 1))
    if (at % 2 == 0) found.push_back(at);
  ASSERT_FALSE(found.empty()) << text;
  const std::size_t unset = found.back();
  if (GetParam() >= 9) {
    // Layout flags, the type and the name by one entry of the names, the number, the zero
    // identifier, then the zero stamps.
    ASSERT_GE(unset, 20u);
    const std::string before = text.substr(unset - 20, 20);
    EXPECT_EQ(before.substr(0, 2), "0C") << before;
    EXPECT_EQ(before.substr(2, 2), before.substr(4, 2)) << before;
    EXPECT_EQ(before.substr(6), "EA020000008100") << before;
    // The stamps, then the byte that a short stream ends the codes with.
    EXPECT_EQ(text.substr(unset + 10, 8), "81818100");
  } else {
    // The zero counter, times and identifier, its base, the flags.
    const std::string before = text.substr(0, unset);
    EXPECT_TRUE(before.ends_with("818181810055") || before.ends_with("81818181005500"))
        << before.substr(before.size() - 40);
    EXPECT_EQ(table.GetHeaderFlags(), 0x55);
  }
}

// The numbers that the lists' names take in the drafting standard's table, which starts at 52 and
// numbers its names in the order they enter: the manager's ("CATCatalogManager" from V5R19,
// "catalogManager", "catalogLinks", the empty name from V5R17), then the table's own, the fixed
// files, the used fonts' new files, the four other lists, the fixed V4 names and the used fonts'
// new V4 names. Before V5R17 names are spelled out once and the stamps refer back to theirs.
struct ReleaseForm {
  int first, last;
  int tableName;           // the number of "DrwMappingTable" from V5R17, else of "CreationDate"
  std::string parentLink;  // the table's link to its type
};

TEST(MappingTable, NamesAndParentLinkFollowTheDraftingStandardsTable) {
  // A known font, one the table lacks and one that shares the first one's V4 name.
  const std::vector<std::string> used{"Arial (TrueType)", "No Such Font", "Wingdings 3 (TrueType)"};
  const ReleaseForm forms[] = {
      {0, 4, 89, "10FEFE"}, {5, 6, 91, "10FEFE"}, {7, 7, 55, "10FE"},
      {8, 8, 55, "0282"},   {9, 16, 56, "0282"},
  };
  for (const ReleaseForm& form : forms) {
    for (int release = form.first; release <= form.last; ++release) {
      SCOPED_TRACE(release);
      DocumentLinks links(DocumentKind::kPart);
      links.Require(catalog::kDraft);
      const std::string text = Hex(WriteFeatureStream(
          DraftingStandard(used), DocumentReleaseOf(release), links, StreamForm::kShort));
      const auto count = [](int n) { return fmt::format("{:02X}", n); };
      if (release < 7) {
        // The manager's link, the table's, the manager's stamps by name, then the table's by
        // reference to those names.
        const bool timed = release == 1 || release == 2, plain = release == 0 || release == 3;
        const std::string created = timed ? "8481" : "81", other = plain ? "81" : "8F";
        const std::string expected =
            "12" + HexOf("CATCatalogManager") + "FEFEFE" + form.parentLink + "840D" +
            HexOf("CreationDate") + created + "0B" + HexOf("Identifier") + other + "0A" +
            HexOf("OwnerName") + other + "84" + count(form.tableName) + created +
            count(form.tableName + 1) + other + count(form.tableName + 2) + other;
        EXPECT_NE(FindBytes(text, expected), std::string::npos) << text.substr(text.size() - 300);
        continue;
      }
      const int b = form.tableName;
      // The entries' numbers above b, as "offset" or "offset x times".
      const auto refs = [&](std::string_view runs) {
        std::string out;
        std::istringstream in{std::string(runs)};
        for (std::string run; in >> run;) {
          const std::size_t x = run.find('x');
          const int times = x == std::string::npos ? 1 : std::stoi(run.substr(x + 1));
          for (int n = 0; n < times; ++n) out += count(b + std::stoi(run.substr(0, x)));
        }
        return out;
      };
      // SSS1, SYM1, SYM2, KANJ, SYM3, SSS2 from b + 2; arial.ttf, Monos.pfb, WINGDNG3.TTF after.
      const std::string files = refs("2x8 3 4 5 2x19 3x2 6 7x2 2x9 7x2 8 9 10");
      // DSUS to DSUK from b + 15, then DSFT, DSIS, KANK, DSES, ISO1, I850, S932, ISO2, ISO5; the
      // used fonts' A9NDZQ3M and 1AA197QQ, the third font's A9NDZQ3M referred back to.
      const std::string eight = "15 16 17 18 19 20 21 22 ";
      const std::string v4 = refs(eight + "23 24 25 " + eight + eight + "15x3 23x2 26 27 28 29 " +
                                  eight + "30 31 32 33 32");
      // Each list: its name, its code, the empty type name, the count 49, then the entries.
      const auto list = [&](int name, std::string_view code, const std::string& entries) {
        return count(b + name) + std::string(code) + count(b - 1) + "B281" + entries;
      };
      EXPECT_NE(FindBytes(text, list(1, "E067E8E012", files) + "FE" + count(b + 11)),
                std::string::npos)
          << text;
      // The numbers, indices and attributes, each known by its first entries.
      for (const auto& [name, entries] : {std::pair{11, "828384"}, {12, "919191"}, {13, "818181"}})
        EXPECT_NE(FindBytes(text, list(name, "E067E8E01C", entries)), std::string::npos) << name;
      EXPECT_NE(FindBytes(text, list(14, "E067E8E012", v4) + "FEFE"), std::string::npos) << text;

      // The links block: the manager's link, then the table's, each with an empty block of
      // references.
      const std::size_t block = FindBytes(text, "DE7C08");
      ASSERT_NE(block, std::string::npos);
      const std::size_t manager = block + 2 + 12;
      ASSERT_EQ(text.substr(manager, 4), "7C09");
      const std::size_t table = manager + 2 * std::stoul(text.substr(manager + 4, 2), nullptr, 16);
      ASSERT_EQ(text.substr(table, 4), "7C09");
      EXPECT_EQ(text.substr(table + 12, form.parentLink.size() + 4), form.parentLink + "7C0A");
    }
  }
}

TEST(FontTable, UnknownFontsFallBackToTheMonospacedOne) {
  const FontEntry unknown = FindFont("Helvetica");
  EXPECT_EQ(unknown.fileName, "Monos.pfb");
  EXPECT_EQ(unknown.v4Name, "1AA197QQ");
  EXPECT_EQ(unknown.fontIndex, 176);
  EXPECT_EQ(FindFont("Webdings (TrueType)").fontIndex, 114);
  EXPECT_EQ(FindFont("Andale Mono IPA (TrueType)").v4Name, "PUQEMGVE");
  // The last rows of the table; the third shares its V4 name with Arial.
  EXPECT_EQ(FindFont("Wingdings (TrueType)").fontIndex, 115);
  EXPECT_EQ(FindFont("Wingdings 2 (TrueType)").fileName, "WINGDNG2.TTF");
  const FontEntry third = FindFont("Wingdings 3 (TrueType)");
  EXPECT_EQ(third.v4Name, FindFont("Arial (TrueType)").v4Name);
  EXPECT_EQ(third.fontIndex, 143);
}

TEST(FontTable, EachFontIsDescribedByItsV4NameSlantAndStyle) {
  const std::string plain =
      "20202020202001010000000000000C400220202020202020000000000000F03F0000000000000840";
  const std::string symbols =
      "20202020202001020000000000000C40000000000000F03F0000000000000840000000000000F03F";
  const std::string upright = "0000000000000000", size = "9A9999999999C93F";
  const std::string blanks = "2020202020202020";
  const auto named = [&](std::string_view v4) { return HexOf(v4) + blanks + HexOf(v4); };
  const std::pair<const char*, std::string> cases[] = {
      {"Monotype Corsiva (TrueType)", named("4ROS3HKF") + "65732D3852C1D0BF" + size + plain},
      {"mv boli (truetype)", named("1AA197QQ") + "399D52A246DFD1BF" + size + plain},
      {"MV Boli (TrueType)", named("XGKN2DW5") + "399D52A246DFD1BF" + size + plain},
      {"Swis721 BT", named("67B226G6") + upright + size + symbols},
      {"SWIS721 BT", named("1AA197QQ") + upright + size + symbols},
      {"Arial (TrueType)", named("A9NDZQ3M") + upright + size + plain},
      {"Helvetica", named("1AA197QQ") + upright + size + plain},
  };
  for (const auto& [font, hex] : cases) EXPECT_EQ(Hex(FontDescription(font)), hex) << font;
}

}  // namespace
}  // namespace quilmora::writer
