// fonts_test.cpp: the drafting standard's font lists, stored and read back at every release.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "model-v5/spec/spec_block.h"
#include "writer-v5/annotation/fonts.h"
#include "writer-v5/document/feature_stream.h"

namespace quilmora::writer {
namespace {

class MappingTable : public testing::TestWithParam<int> {};

// The drafting standard's stream at a release: its catalogue manager, then the mapping table of
// `fonts`, whose id is given back.
Bytes MappingTableStream(int release, std::span<const std::string> fonts, FeatureId& table) {
  DocumentLinks links(DocumentKind::kPart);
  links.Require(catalog::kDraft);
  FeatureList features;
  features.Add(MakeCatalogManager({}, 0x1837, {{links.AddedCatalogs().back()}}));
  table = features.Add(MakeMappingTable(fonts));
  return WriteFeatureStream(features, DocumentReleaseOf(release), links);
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

  const auto hex = [](ByteView bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) text += fmt::format("{:02X}", byte);
    return text;
  };
  const std::string text = hex(stream);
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
    EXPECT_EQ(text.substr(unset + 10, 6), "818181");
  } else {
    // The zero counter, times and identifier, its base, the flags.
    const std::string before = text.substr(0, unset);
    EXPECT_TRUE(before.ends_with("818181810055") || before.ends_with("81818181005500"))
        << before.substr(before.size() - 40);
    EXPECT_EQ(table.GetHeaderFlags(), 0x55);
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
  const auto named = [&](std::string_view v4) {
    const std::string hex = fmt::format("{:02X}", fmt::join(v4, ""));
    return hex + blanks + hex;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"Monotype Corsiva (TrueType)", named("4ROS3HKF") + "65732D3852C1D0BF" + size + plain},
      {"mv boli (truetype)", named("1AA197QQ") + "399D52A246DFD1BF" + size + plain},
      {"MV Boli (TrueType)", named("XGKN2DW5") + "399D52A246DFD1BF" + size + plain},
      {"Swis721 BT", named("67B226G6") + upright + size + symbols},
      {"SWIS721 BT", named("1AA197QQ") + upright + size + symbols},
      {"Arial (TrueType)", named("A9NDZQ3M") + upright + size + plain},
      {"Helvetica", named("1AA197QQ") + upright + size + plain},
  };
  for (const auto& [font, hex] : cases)
    EXPECT_EQ(fmt::format("{:02X}", fmt::join(FontDescription(font), "")), hex) << font;
}

}  // namespace
}  // namespace quilmora::writer
