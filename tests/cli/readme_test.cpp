// readme_test.cpp: what the README shows is what the programs do.
#include <cstdlib>

#include "common/text.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora {
namespace {

const os::Path kExamples = test::SourceFolder() / "examples";

// The match is exact, spaces and line ends included, and a miss doesn't stop the test. An empty
// text is found in any README, so callers must make sure that theirs holds something.
void ExpectInReadme(const std::string& text) {
  EXPECT_NE(test::ReadText(test::SourceFolder() / "README.md").find(text), std::string::npos)
      << text;
}

TEST(Readme, ShowsWhatTheCommandAndTheCProgramMakeOfTheBracket) {
  const os::TemporaryFolder folder;
  const os::Path part = kExamples / "bracket.CATPart";
  const os::Path program = os::ModuleFolder().parent_path() / "examples" / "import_part";
  ASSERT_EQ(test::RunQuilmora({"import", part, "-o", folder / "command.x_t"}).exitCode, 0);
  ASSERT_EQ(test::Run({program, part, folder / "program.x_t"}).exitCode, 0);
  for (const char* name : {"command.x_t", "program.x_t"}) {
    const test::RunResult info = test::RunQuilmora({"info", folder / name});
    // Checked before the search, since a failed run with no output would otherwise match the
    // README.
    ASSERT_TRUE(info.out.starts_with("solids     1\n")) << info.out << info.err;
    ExpectInReadme(info.out);
  }

  const std::string source = test::ReadText(kExamples / "import_part.c");
  // The comment that opens the source is left out: the README has to hold everything from the
  // first #include to the end.
  ExpectInReadme(source.substr(source.find("#include")));
}

TEST(Readme, ShowsWhatTheHostMakesOfTheFixture) {
  const os::TemporaryFolder folder;
  // The runs below inherit these, so the host's settings and data stay within the temporary
  // folder.
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  const test::RunResult imported =
      test::RunQuilmora({"host", "import", kExamples / "fixture.CATProduct", "-o", folder / "parts",
                         "--log", folder / "fixture.html"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, (folder / "parts" / "fixture" / "fixture.sldasm").string() + "\n");
  const std::vector<std::string> made = test::ListFolder(folder / "parts" / "fixture");
  // Fatal, because the next line indexes three names.
  ASSERT_EQ(made.size(), 3u);
  ExpectInReadme(made[0] + "  " + made[1] + "  " + made[2] + "\n");

  const test::RunResult exported =
      test::RunQuilmora({"host", "export", folder / "parts" / "fixture" / "fixture.sldasm", "-o",
                         folder / "catia" / "fixture.CATProduct"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.out, (folder / "catia" / "fixture.CATProduct").string() + "\n");
  // The README ran in the folder, so its paths are relative to it.
  const std::string prefix = folder.GetPath().string() + "/";
  for (std::string_view line : Split(exported.err, '\n')) {
    // A line end alone would be found in any README and prove nothing.
    if (line.empty()) continue;
    std::string shown(line);
    // Takes out every occurrence, as a line may name several paths: with the folder /tmp/x,
    // "/tmp/x/catia/a" is looked for as "catia/a". Each pass shortens the line, so the loop ends.
    for (std::size_t at; (at = shown.find(prefix)) != std::string::npos;)
      shown.erase(at, prefix.size());
    ExpectInReadme(shown + "\n");
  }
  std::string listing;
  for (const std::string& name : test::ListFolder(folder / "catia")) listing += name + "\n";
  // Looked for as one block, so the names must follow the command directly and in the order that
  // ListFolder gives.
  ExpectInReadme("$ ls -1 catia\n" + listing);
  test::ExpectRealFileRulesInFolder(folder / "catia");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quilmora
