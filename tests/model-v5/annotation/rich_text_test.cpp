// rich_text_test.cpp: annotation RTF into characters, symbol codes and a style.
#include "model-v5/annotation/rich_text.h"

#include <gtest/gtest.h>

namespace quilmora::v5::annotation {
namespace {

// Runs RTF strings through CC5RtfParser and checks the characters, the symbol marks, the text
// style and the closing status that come back. The helper makes a new parser for each call, so the
// one thing that can carry over between calls is a style object that a test passes in again. Tests
// that also need the status keep a parser of their own and ask it after parsing.
RichText Parse(std::string_view text, TextStyle* style = nullptr) {
  CC5RtfParser parser;
  return parser.Parse(text, style);
}

TEST(RichText, ReadsWhatOurWriterWrites) {
  TextStyle style;
  const RichText text = Parse(
      "{{\\fonttbl{\\f1 Arial;}}{\\colortbl\\red1\\green2\\blue3;}"
      "{\\ql\\fs250\\f1\\cf1\\b A\\par}{\\ql\\fs250\\f1\\cf1\\b B}}",
      &style);
  EXPECT_EQ(text.chars, "A\nB");
  // The newline that \par gives counts as a character, so three marks are expected for two
  // letters.
  EXPECT_EQ(text.Marks(), "000");
  EXPECT_EQ(style.fontName, "Arial");
  // The number after \fs is in thousandths: 250 comes back as 0.25.
  EXPECT_DOUBLE_EQ(style.charHeight, 0.25);
  EXPECT_EQ(style.color, (std::array{1, 2, 3}));
  EXPECT_EQ(style.bold, 1);
  EXPECT_DOUBLE_EQ(style.ratio, 100.0);
}

// Characters beyond the font codes, as a capture's text may have, are ordinary ones.
TEST(RichText, ACharacterWithoutAFontCodeIsOrdinary) {
  const RichText text{.chars = "ab", .symbols = {}};
  EXPECT_FALSE(text.IsSymbol(0));
  EXPECT_FALSE(text.IsSymbol(1));
}

TEST(RichText, KnowsEverySymbolByNameAndByBytes) {
  ASSERT_EQ(Symbols().size(), 40u);
  for (const SymbolInfo& symbol : Symbols()) {
    SCOPED_TRACE(symbol.name);
    const RichText named = Parse("{\\symb <" + std::string(symbol.name) + ">}");
    ASSERT_EQ(named.Size(), 1u);
    // Plain char may be signed, and a code above 127 would then compare as negative without the
    // cast.
    EXPECT_EQ(static_cast<std::uint8_t>(named.chars[0]), symbol.code);
    EXPECT_TRUE(named.IsSymbol(0));

    // A symbol with no UTF-8 form is expected from a typed "M", which reads as a symbol outside a
    // plain run.
    const std::string bytes = symbol.utf8.empty() ? "M" : std::string(symbol.utf8);
    // The neighbours show that a sequence of several bytes becomes one character and takes nothing
    // from the text beside it.
    const RichText typed = Parse("x" + bytes + "y");
    ASSERT_EQ(typed.Size(), 3u);
    EXPECT_EQ(static_cast<std::uint8_t>(typed.chars[1]), symbol.code);
    EXPECT_EQ(typed.Marks(), "010");
  }
  // Names compare exactly.
  EXPECT_EQ(Parse("{\\symb <Diameter>}").Size(), 0u);
  EXPECT_EQ(Parse("{\\symb <UNEQUALLY>}").Size(), 0u);
}

// The same input reads differently by context: \'b0 is the marked code 3 on its own, but the
// unmarked byte 0xB0 inside a \ql run. Within the symbol field the font decides, so Arial turns
// "M" back into a letter while SYM2 keeps it a symbol.
TEST(RichText, SymbolModeFollowsTheSymbolField) {
  const struct {
    const char* name;
    std::string_view text;
    std::string_view chars;
    std::string_view marks;
  } cases[] = {
      {"symbol field", "{\\dsindex-2\\ql M}", "\x1A", "1"},
      {"plain run", "{\\ql M}", "M", "0"},
      {"plain font in the field", "{\\fonttbl{\\f1 Arial;}}{\\dsindex-2\\f1\\ql M}", "M", "0"},
      {"symbol font in the field", "{\\fonttbl{\\f1 SYM2;}}{\\dsindex-2\\f1\\ql M}", "\x1A", "1"},
      {"latin-1 degree", "\\'b0", "\x03", "1"},
      {"latin-1 degree, plain", "{\\ql \\'b0}", "\xB0", "0"},
      {"two-byte degree", "\xC2\xB0", "\x03", "1"},
      {"diameter", "\xE2\x8C\x80", "D", "1"},
      {"unknown three bytes", "\xE2\x8C\x41", "\xE2\x8C\x41", "000"},
      {"cut sequence", "\xE2", "\xE2", "0"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const RichText text = Parse(row.text);
    EXPECT_EQ(text.chars, row.chars);
    EXPECT_EQ(text.Marks(), row.marks);
  }
}

TEST(RichText, DamagedTextsGiveTheTextSoFar) {
  const struct {
    const char* name;
    std::string_view text;
    std::string_view chars;
    RtfStatus status;
  } cases[] = {
      {"one close too many", "{\\ql ab}}cd", "ab", RtfStatus::kUnbalancedClose},
      {"group left open", "{{\\ql ab}", "ab", RtfStatus::kGroupsOpen},
      {"bad hex", "{\\ql ab\\'zq}", "ab", RtfStatus::kBadHex},
      {"cut font table", "{\\ql ab}{\\fonttbl{\\f1 Ari", "ab", RtfStatus::kCutShort},
      {"cut font head", "{\\ql ab}{\\fonttbl{\\f", "ab", RtfStatus::kCutShort},
      {"cut control word", "{\\ql ab}\\", "ab", RtfStatus::kCutShort},
      {"cut symbol name", "{\\ql ab}{\\symb <DIAM", "ab", RtfStatus::kCutShort},
      {"zero code ends the text", "{\\ql ab\\'00cd}", "ab", RtfStatus::kDone},
      {"a group inside a hex escape", "{\\ql \\'4{\\'41}ffffffffffffffff}", "Affffffffffffffff",
       RtfStatus::kDone},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    CC5RtfParser parser;
    // Parsing has to come first, since the status is the outcome of that run.
    EXPECT_EQ(parser.Parse(row.text).chars, row.chars);
    EXPECT_EQ(parser.GetStatus(), row.status);
  }
}

TEST(RichText, KeepsSemicolonsOutsideTheTables) {
  // Dropping every ';' would lose them from notes such as "H7;g6".
  EXPECT_EQ(Parse("{\\ql a;b}").chars, "a;b");
  TextStyle style;
  EXPECT_EQ(
      Parse("{\\fonttbl{\\f1 Arial;}}{\\colortbl;\\red9\\green8\\blue7;}{\\ql\\cf1 x}", &style)
          .chars,
      "x");
  // \cf1 picks the first entry that has components, whether or not a bare ';' stands before it, as
  // the first test's table has none.
  EXPECT_EQ(style.color, (std::array{9, 8, 7}));
}

TEST(RichText, GroupsAndStyles) {
  // Unknown destinations marked with '*' are skipped; known words under '*' still act.
  EXPECT_EQ(Parse("{\\ql a{\\*\\unknownword hidden}b}").chars, "ab");
  TextStyle style;
  EXPECT_EQ(Parse("{\\ql {\\*\\b x}y}", &style).chars, "xy");
  // Character properties outlast their group.
  EXPECT_EQ(style.bold, 1);
  // No font 0 is in the table, and the first one listed is expected instead.
  Parse("{\\fonttbl{\\f1 Arial;}{\\f2 Courier;}}{\\ql\\f0 x}", &style);
  EXPECT_EQ(style.fontName, "Arial");
  // The scale is in tenths of a percent, so 800 gives 80.0; the spacing is in thousandths, so 500
  // gives 0.5.
  Parse("{\\fonttbl{\\f1 Arial;}{\\f2 Courier;}}{\\ql\\f2\\charscalex800\\expnd500 x}", &style);
  EXPECT_EQ(style.fontName, "Courier");
  EXPECT_DOUBLE_EQ(style.ratio, 80.0);
  EXPECT_DOUBLE_EQ(style.spacing, 0.5);
  // The style still holds Courier from the call before, so this shows that parsing resets what the
  // new text does not set.
  Parse("{\\ql x}", &style);
  EXPECT_EQ(style.fontName, std::nullopt);
  EXPECT_EQ(style.color, (std::array{0, 0, 0}));
}

}  // namespace
}  // namespace quilmora::v5::annotation
