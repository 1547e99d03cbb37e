// info_test.cpp: the command's exit codes, and what `quilmora info` says of V5 documents.
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

TEST(Command, SeparatesWrongUsageFromHelp) {
  EXPECT_EQ(RunQuilmora({}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"info"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"import", "a.CATPart", "-o", "a.step"}).exitCode, 2);
  EXPECT_EQ(RunQuilmora({"--help"}).exitCode, 0);
  EXPECT_TRUE(RunQuilmora({"--version"}).out.starts_with("quilmora "));
}

TEST(Command, NamesABadInputInOneLine) {
  const os::TemporaryFolder folder;
  test::WriteText(folder / "empty.CATPart", "");
  test::WriteText(folder / "foreign.CATPart", std::string(500, 'x'));
  for (const char* name : {"missing.CATPart", "empty.CATPart", "foreign.CATPart"}) {
    for (const test::RunResult& result :
         {RunQuilmora({"info", folder / name}),
          RunQuilmora({"import", folder / name, "-o", folder / "out.x_t"})}) {
      SCOPED_TRACE(result.err);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(name), std::string::npos);
      EXPECT_EQ(std::ranges::count(result.err, '\n'), 1);
    }
  }
}

TEST(Info, ListsTheTolerancingAnnotationsOfACgrDocument) {
  writer::CgrTolerancingData data;
  writer::CgrAnnotationPrimitive text{.type = writer::CgrPrimitiveType::kText};
  text.text = "A12";
  data.annotations.push_back({.primitives = {text}, .view = 1});
  data.views.resize(1);
  const os::TemporaryFolder folder;
  const os::Path path = folder / "noted.cgr";
  ASSERT_FALSE(os::WriteFile(path, writer::WriteCgr({.release = 7, .tolerancing = data})));
  const test::RunResult result = RunQuilmora({"info", path, "--json"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  for (const std::string_view text :
       {R"("set": "Annotation Set.1")", R"("kind": "text")", R"x("name": "Text.1 (A12)")x",
        R"("text": "A12")", R"("Front View.1")"})
    EXPECT_NE(result.out.find(text), std::string::npos) << result.out << " lacks " << text;
}

TEST(Info, DescribesEveryRealDocument) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* kind;
    std::vector<std::string_view> texts;
  } suites[] = {
      {"part", {"part\nrelease    V5R", "shown bodies", "CGMGeom", "CATPrtCont"}},
      {"product", {"product\nrelease    V5R", "components", "CATProdCont"}},
      {"later release", {"unsupported", "CGMGeom", "CATPrtCont"}},
  };
  for (const auto& [kind, texts] : suites) {
    for (const test::CorpusCase& real : test::CorpusCases(kind)) {
      const test::RunResult result = RunQuilmora({"info", real.path});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      for (const std::string_view text : texts)
        EXPECT_NE(result.out.find(text), std::string::npos) << real.path << " lacks " << text;
    }
  }
}

}  // namespace
}  // namespace quilmora
