// readme_test.cpp: what the README shows is what the programs do.
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

const os::Path kExamples = test::SourceFolder() / "examples";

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
    ASSERT_TRUE(info.out.starts_with("solids     1\n")) << info.out << info.err;
    ExpectInReadme(info.out);
  }

  const std::string source = test::ReadText(kExamples / "import_part.c");
  ExpectInReadme(source.substr(source.find("#include")));
}

}  // namespace
}  // namespace quilmora
