/*
 * Writes logs through CLogFile into a temporary folder, closes them and checks the bytes read
 * back. In the page format each section becomes one string in a script array, which PageElements
 * decodes so that the checks see the markup a browser would insert. The text format is checked
 * line by line for tabs and line ends. PrepareText, which breaks and escapes names for a cell, is
 * also tested on its own.
 */
#include "addin-v5/log/translation_log.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "os/files.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

using Align = CLogFile::Align;
using Item = CLogFile::Item;

// The elements of the page's `str` array, read as a script would read its string literals.
// Fails the test when the array is not one well-formed literal.
std::vector<std::string> PageElements(const std::string& page) {
  std::vector<std::string> elements;
  std::size_t at = page.find("str=[\"");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no array";
    return elements;
  }
  // Steps over the six characters of the marker, to the first character of the first element.
  at += 6;
  std::string element;
  while (at < page.size()) {
    const char c = page[at++];
    if (c == '\\') {
      // If the backslash is the last character, this reads the terminating null that operator[]
      // allows at size(), and the loop then ends.
      const char next = page[at++];
      // A backslash before a line end adds nothing to the element. Before anything else it yields
      // the next character as it stands, so an escaped quote gives a quote and a doubled backslash
      // gives one.
      if (next == '\r' && page[at] == '\n')
        ++at;  // A line continuation.
      else if (next != '\n')
        element += next;
    } else if (c == '"') {
      elements.push_back(element);
      element.clear();
      // After a closing quote only two things are well formed: the end of the array, or a comma
      // and the next opening quote.
      if (page.compare(at, 2, "];") == 0) return elements;
      if (page.compare(at, 2, ",\"") != 0) {
        ADD_FAILURE() << "the array breaks off at " << page.substr(at, 40);
        return elements;
      }
      at += 2;
    } else {
      EXPECT_NE(c, '\n') << "a raw line feed ends the literal";
      element += c;
    }
  }
  ADD_FAILURE() << "the array never ends";
  return elements;
}

class TranslationLogTest : public testing::Test {
 protected:
  // Closes the log before reading, so that the checks see the finished file. A failed Close is
  // recorded but does not stop the read.
  std::string Finish(CLogFile& log) {
    EXPECT_TRUE(log.Close());
    return test::ReadText(path_);
  }
  os::TemporaryFolder folder_;
  // Built from folder_, which must therefore stay declared above it.
  os::Path path_ = folder_ / "log.html";
};

TEST_F(TranslationLogTest, SingleFilePageHasOneSectionAndNoSelector) {
  CLogFile log;
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("Quilmora - CATIA To SOLIDWORKS", "", "Build 1");
  log.WriteOptions({{"Solids", "ON"}, {"Sheets", "OFF"}});
  log.BeginSection(false);
  log.WriteFileNames("C:\\parts\\bracket.CATPart", "", "Nov 18, 2016 14:03:05");
  log.AddError("12", "face lost");
  log.FlushErrors();
  // A failed count of -1 asks the log to work it out as available less translated, here 1 - 1 = 0.
  log.AddSummaryRow("Solid Body", 1, 1, -1);
  log.EndSummary();
  log.EndSection();
  log.WriteFooter("3 Secs");
  const std::string page = Finish(log);

  EXPECT_TRUE(page.starts_with(" <META HTTP-EQUIV"));
  EXPECT_TRUE(page.ends_with("\r\n</HTML>"));
  // Every line feed must follow a carriage return. The page opens with a space, so i is at least 1
  // and i - 1 stays in range.
  for (std::size_t i = page.find('\n'); i != std::string::npos; i = page.find('\n', i + 1))
    EXPECT_EQ(page[i - 1], '\r') << "at byte " << i;
  EXPECT_NE(page.find("<tr><td><div id=myFiles></div></td></tr>"), std::string::npos);
  EXPECT_NE(page.find(" Translation Completed in 3 Secs"), std::string::npos);
  EXPECT_EQ(page.find("select1"), std::string::npos);

  const std::vector<std::string> elements = PageElements(page);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_NE(elements[0].find("C:\\parts\\bracket.CATPart"), std::string::npos);
  EXPECT_NE(elements[0].find("&nbsp;face lost"), std::string::npos);
  EXPECT_NE(elements[0].find("Solid Body"), std::string::npos);
}

TEST_F(TranslationLogTest, BatchPageListsEveryFileAndComponentInTheSelector) {
  CLogFile log;
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("Batch", "", "");
  for (const char* name : {"C:\\a.CATPart", "C:\\b.CATProduct", "C:\\c.CATPart"}) {
    log.BeginSection(true);
    log.WriteFileNames(name, "", "today");
    if (std::string_view(name).ends_with("Product"))
      log.WriteFileInfoItem(Item::kComponent, "wheel.CATPart");
    log.EndSection();
  }
  log.WriteFooter("1 Secs");
  EXPECT_TRUE(log.WriteBatchSummary(3, 2));
  const std::string page = Finish(log);

  // The component adds an entry to the selector but no section: three elements here, four names
  // below.
  EXPECT_EQ(PageElements(page).size(), 3u);
  const std::size_t selector = page.find("Select the file : ");
  ASSERT_NE(selector, std::string::npos);
  EXPECT_EQ(page.find("Select the file : ", selector + 1), std::string::npos);
  // Each backslash of a path is doubled in the page, because the names stand in script string
  // literals. The component comes directly after the product that holds it.
  EXPECT_NE(page.find("combo_files=[\"C:\\\\a.CATPart\",\"C:\\\\b.CATProduct\",\"wheel.CATPart\","
                      "\"C:\\\\c.CATPart\"];"),
            std::string::npos);
  EXPECT_NE(page.find("for(i=0;i<4;i++)"), std::string::npos);
  // The failed count is the difference of the two arguments: 3 - 2 = 1.
  EXPECT_NE(page.find("No. of files failed to translate&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp"
                      "&nbsp: 1<br>"),
            std::string::npos);
}

TEST_F(TranslationLogTest, HostileNamesStayInert) {
  // Each name would break a different context if written raw: a tag, the quotes of a string or
  // attribute, the table around a cell, a script escape, U+2028, which older JavaScript takes as a
  // line end inside a literal, and the end of the script block in capitals.
  const std::string hostile[] = {
      "<script>alert(1)</script>", "a\"b'c",    "</td></table>", "back\\slash",
      "line\xE2\x80\xA8separator", "</SCRIPT>x"};
  CLogFile log;
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader(hostile[0], hostile[2], hostile[1]);
  log.WriteOptions({{"Representation", hostile[0] + hostile[5]}});
  for (const std::string& name : hostile) {
    log.BeginSection(true);
    log.WriteFileNames(name, name, name);
    log.WriteFileInfoItem(Item::kInputFile, name);
    log.WriteFileInfoItem(Item::kComponent, name);
    log.AddError(name, name);
    log.FlushErrors();
    log.WriteTableRow(name, Align::kLeft, true);
    log.AddSummaryRow(name, 2, 1, -1);
    log.EndSummary();
    log.EndSection();
  }
  const std::string page = Finish(log);

  // The only tags of the page are the log's own.
  const std::string lower = ToLower(page);
  EXPECT_EQ(lower.find("<script>alert"), std::string::npos);
  std::size_t scripts = 0;
  for (std::size_t i = lower.find("</script"); i != std::string::npos;
       i = lower.find("</script", i + 1))
    ++scripts;
  // A browser ends a script at the first closing tag, in whatever case and even inside a string,
  // so the lowered page may hold only the log's own two.
  EXPECT_EQ(scripts, 2u);
  EXPECT_EQ(page.find("</td></table>"), std::string::npos);
  // Each section is one whole element, with its markup and no raw name.
  const std::vector<std::string> elements = PageElements(page);
  ASSERT_EQ(elements.size(), std::size(hostile));
  for (const std::string& element : elements) {
    EXPECT_EQ(element.find("</td></table>"), std::string::npos);
    EXPECT_EQ(ToLower(element).find("<script"), std::string::npos);
    EXPECT_EQ(element.find("\xE2\x80\xA8"), std::string::npos);
  }
  EXPECT_NE(elements[0].find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // PageElements undoes one level of escaping, so a backslash written singly to the page would be
  // lost here and the name would read "backslash".
  EXPECT_NE(elements[3].find("back\\slash"), std::string::npos);
}

TEST(PrepareText, BreaksLongNamesHardAndEscapesForACell) {
  const auto lines = [](std::string_view text) {
    // The breaks become line feeds because Split takes a single character.
    const std::string broken = ReplaceAll(CLogFile::PrepareText(text, 35, false), "<br>", "\n");
    std::vector<std::string> all;
    // The lines are copied into strings, since a view into the local string would dangle once the
    // lambda returns.
    for (std::string_view line : Split(broken, '\n')) all.emplace_back(line);
    return all;
  };
  // 80 characters: broken after the 35th, then after every further 34.
  const std::string path = "C:\\" + std::string(32, 'a') + " " + std::string(44, 'b');
  ASSERT_EQ(path.size(), 80u);
  // The pieces are 35, 34 and 11 characters long. The space that opens the second is written as a
  // non-breaking one but still counts as one of its 34.
  EXPECT_EQ(lines(path),
            (std::vector<std::string>{"C:\\" + std::string(32, 'a'),
                                      "&nbsp;" + std::string(33, 'b'), std::string(11, 'b')}));
  // A pair of UTF-16 halves is not split: the break waits for the character's end.
  const std::string wide = std::string(34, 'a') + "\xF0\x9F\x94\xA9" + "b";
  // The last character of the first line takes UTF-16 units 35 and 36, so the break due after 35
  // moves to after 36.
  EXPECT_EQ(lines(wide),
            (std::vector<std::string>{std::string(34, 'a') + "\xF0\x9F\x94\xA9", "b"}));
  EXPECT_EQ(CLogFile::PrepareText("Body", 35, true), "Body");
  // The backslash stays single: this step escapes for a cell, not for a script literal.
  EXPECT_EQ(CLogFile::PrepareText("a\\b", 35, false), "a\\b");
  // Entities are read, then written again, so none can smuggle a tag.
  EXPECT_EQ(CLogFile::PrepareText("&lt;b&gt;&amp;", 35, true), "&lt;b&gt;&amp;amp;");
}

TEST_F(TranslationLogTest, SummaryRowsFollowTheirCounts) {
  struct Case {
    // With failed at -1 the count is derived: 5 and 3 give 2, while 3 and 5 would give -2 and so
    // no row. A count given outright wins over the difference: 4, 1, 0 shows a blank cell, not 3.
    int available, translated, failed;
    const char* expected;  // The failed cell, or null for no row.
  } cases[] = {{5, 5, -1, "&nbsp;"},
               {5, 3, -1, "2"},
               {3, 5, -1, nullptr},
               {4, 1, 0, "&nbsp;"},
               {4, 4, 2, "2"}};
  for (const Case& c : cases) {
    CLogFile log;
    // The same path is opened for each case, so Open must replace the old page, or the first
    // element would still be that of the first case.
    ASSERT_TRUE(log.Open(path_));
    log.WriteHeader("", "", "");
    log.BeginSection(false);
    log.AddSummaryRow("Row", c.available, c.translated, c.failed);
    log.EndSummary();
    // Neither EndSection nor WriteFooter has run, yet the closed page must hold a complete array.
    const std::string element = PageElements(Finish(log)).at(0);
    SCOPED_TRACE(testing::Message() << c.available << " " << c.translated << " " << c.failed);
    EXPECT_EQ(element.find("&nbsp;Row&nbsp;") != std::string::npos, c.expected != nullptr);
    if (!c.expected) continue;
    const bool failing = std::string_view(c.expected) != "&nbsp;";
    // Failed rows stand out in dark red, never in white on the light cells.
    EXPECT_EQ(element.find("#A00000") != std::string::npos, failing);
    EXPECT_EQ(element.find("#ffffff"), std::string::npos);
    // The failed count is in the last centred cell. Searching from there keeps an equal number in
    // an earlier column from matching.
    const std::size_t last = element.rfind("align='center'>");
    EXPECT_NE(element.find(std::string("\t") + c.expected + "\t", last), std::string::npos);
  }
}

TEST_F(TranslationLogTest, LongOptionValuesSpreadOverRows) {
  CLogFile log;
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("", "", "");
  // A value of exactly 25 characters sits on the edge: it stays whole on its row, and an empty
  // piece still follows it.
  log.WriteOptions({{"Representation", std::string(25, 'r')}});
  const std::string page = Finish(log);
  EXPECT_NE(page.find("&nbsp;" + std::string(25, 'r') + "\r\n"), std::string::npos);
  EXPECT_NE(page.find("&nbsp;&nbsp;"), std::string::npos);
  EXPECT_NE(page.find("\t&nbsp;\r\n"), std::string::npos);  // The empty second piece.
}

TEST_F(TranslationLogTest, BatchSummaryRefusesImpossibleCounts) {
  CLogFile log;
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("", "", "");
  // One of one is a consistent count, but a page gets no batch summary for a single file.
  EXPECT_FALSE(log.WriteBatchSummary(1, 1));
  EXPECT_FALSE(log.WriteBatchSummary(3, 4));
  EXPECT_FALSE(log.WriteBatchSummary(3, -1));
  // The refusals leave the log usable, and with 4 - 4 = 0 failures the line about failed files is
  // left out.
  EXPECT_TRUE(log.WriteBatchSummary(4, 4));
  const std::string page = Finish(log);
  EXPECT_NE(page.find("successfully&nbsp: 4<br>"), std::string::npos);
  EXPECT_EQ(page.find("failed to translate"), std::string::npos);
}

TEST_F(TranslationLogTest, OperationsOnAClosedPageFail) {
  CLogFile log;
  EXPECT_FALSE(log.WriteHeader("t", "", ""));
  EXPECT_FALSE(log.BeginSection(false));
  EXPECT_FALSE(log.Close());
  // Open does not create the missing parent folder.
  EXPECT_FALSE(log.Open(folder_ / "missing" / "log.html"));
}

TEST_F(TranslationLogTest, TextLogLinesUpItsColumns) {
  CLogFile log;
  log.SetFormat(CLogFile::kText);
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("Title", "", "Build 1");
  // The lengths 7, 8, 16 and 24 lie around the tab stops, taken as 8 wide. They need 5, 4, 3 and 2
  // tabs, which bring each value to the same column, 40 past the start of the name.
  log.WriteOptions({{"Seven77", "ON"},
                    {"Eight888", "ON"},
                    {"Sixteen_16_chars", "ON"},
                    {std::string(24, 'n'), "ON"}});
  log.BeginSection(false);
  log.WriteFileNames("in.CATPart", "out.sldprt", "today");
  // The row must reach the text although neither FlushErrors nor EndSection is called.
  log.AddError("7", "edge lost");
  log.AddSummaryRow("Solid Body", 3, 2, -1);
  log.EndSummary();
  log.WriteFooter("2 Secs", "ignored");
  // The text format returns true even for counts that the page format refuses.
  EXPECT_TRUE(log.WriteBatchSummary(1, 5));
  const std::string text = Finish(log);
  for (const char* line :
       {"\t\tSeven77\t\t\t\t\tON\r\n", "\t\tEight888\t\t\t\tON\r\n",
        "\t\tSixteen_16_chars\t\t\tON\r\n", "nnnn\t\tON\r\n",
        "\tInput File Name  :  in.CATPart\r\n", "\r\n7\tedge lost\r\n",
        "Solid Body\t\t\t\t3\t\t2\t\t1\r\n", "Translation Completed in 2 Secs\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("ignored"), std::string::npos);
  EXPECT_EQ(text.find('<'), std::string::npos);
}

TEST_F(TranslationLogTest, ANameCannotAddALineToTheTextLog) {
  CLogFile log;
  log.SetFormat(CLogFile::kText);
  ASSERT_TRUE(log.Open(path_));
  log.WriteHeader("Title", "", "Build 1");
  const std::string name = "in.CATPart\nTranslation Completed in 0 Secs";
  log.WriteFileNames(name, "out.sldprt", "today");
  log.WriteFileInfoItem(Item::kComponent, name);
  const std::string text = Finish(log);
  // The search starts with the line feed because the words themselves stay in the log. They may
  // only stand inside the name's own line, where the line feed is written as a backslash and an n.
  EXPECT_EQ(text.find("\nTranslation Completed"), std::string::npos) << text;
  EXPECT_NE(text.find("in.CATPart\\nTranslation Completed"), std::string::npos) << text;
}

}  // namespace
}  // namespace quilmora::addin_v5
