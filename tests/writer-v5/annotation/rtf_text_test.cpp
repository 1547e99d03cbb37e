// rtf_text_test.cpp: annotation texts as RTF, checked by bytes and by our reader's parser.
#include "writer-v5/annotation/rtf_text.h"

#include <gtest/gtest.h>

#include "model-v5/annotation/records.h"
#include "model-v5/annotation/rich_text.h"

namespace quilmora::writer {
namespace {

using v5::annotation::CC5RtfParser;

// The depth of the groups once the text has ended, and the least on the way; escaped braces do
// not count.
std::pair<int, int> GroupDepths(std::string_view rtf) {
  // Balanced text gives {0, 0}. The least depth catches a group closed before it was opened: "}}{"
  // ends at -1 but has been down to -2.
  int depth = 0, least = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      // Steps over the character after a backslash, so an escaped brace or backslash is not
      // counted. After a control word's backslash this skips only a letter.
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      least = std::min(least, --depth);
    }
  }
  return {depth, least};
}

TEST(RtfText, LinesBecomeParagraphsInTheStyleGiven) {
  const RtfStyle style{.bold = true, .color = {1, 2, 3}, .fontName = "Arial", .height = 0.25};
  // The line break splits the text into two groups with the same style, and only the first ends in
  // \par. The height 0.25 becomes \fs250, in thousandths.
  const RtfSegment lines[] = {{RtfKind::kPlain, "A\nB"}};
  EXPECT_EQ(BuildRtfText(style, lines),
            "{{\\fonttbl{\\f1 Arial;}}{\\colortbl\\red1\\green2\\blue3;}"
            "{\\ql\\fs250\\f1\\cf1\\b A\\par}{\\ql\\fs250\\f1\\cf1\\b B}}");
  const RtfSegment huge[] = {{RtfKind::kPlain, "x"}};
  // 3,000,000 times 1000 does not fit in 32 bits, so the size is expected to stop at the largest
  // signed value.
  EXPECT_NE(BuildRtfText({.height = 3'000'000}, huge).find("\\fs2147483647\\"), std::string::npos);
  EXPECT_NE(BuildRtfText({.height = 0.2}, huge).find("\\fs200\\"), std::string::npos);
}

TEST(RtfText, BracesAndBackslashesComeBackAsTheyWere) {
  // Unescaped, these would be read as a control word, close groups too early, or turn the closing
  // brace after the text into a plain character.
  const std::string texts[] = {"a{b}c", "\\par", "}}{", "end\\"};
  for (const std::string& text : texts) {
    const RtfSegment segments[] = {{RtfKind::kPlain, text}};
    const std::string rtf = BuildRtfText({.fontName = "Arial"}, segments);
    CC5RtfParser parser;
    v5::annotation::TextStyle style;
    const v5::annotation::RichText parsed = parser.Parse(rtf, &style);
    EXPECT_EQ(GroupDepths(rtf), std::make_pair(0, 0)) << rtf;
    EXPECT_EQ(v5::annotation::DisplayText(parsed), text) << rtf;
    EXPECT_EQ(style.fontName, "Arial");
  }
}

TEST(RtfText, SymbolRunsUseTheSymbolFonts) {
  const RtfSegment segments[] = {{RtfKind::kPlain, "D"}, {RtfKind::kSymbols, "n\nn"}};
  const std::string text = BuildRtfText({.fontName = "Arial"}, segments);
  EXPECT_NE(text.find("{\\f2 SYM2;}{\\f3 SYM1;}}"), std::string::npos);
  // Each symbol line gets a field of its own, and the paragraph break between them stands outside
  // it, in the text's font.
  EXPECT_NE(text.find("{\\field{\\*\\dsindex-3}{\\fldrslt {\\ql\\fs200\\f1\\cf1 n}}}"
                      "{\\ql\\fs200\\f1\\cf1 \\par}"),
            std::string::npos);
  // The roughness form lists SYM2 as its last font, without the space before the name, and its
  // symbols use index -2 instead of -3.
  const std::string roughness = BuildRoughnessRtfText({.fontName = "Arial"}, segments);
  EXPECT_NE(roughness.find("{\\f2SYM2;}}"), std::string::npos);
  EXPECT_NE(roughness.find("\\dsindex-2"), std::string::npos);
  EXPECT_EQ(GroupDepths(text), std::make_pair(0, 0));
  EXPECT_EQ(GroupDepths(roughness), std::make_pair(0, 0));
}

}  // namespace
}  // namespace quilmora::writer
