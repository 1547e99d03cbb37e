// corpus_mesh_test.cpp: every real part and transmit file, exported, shows its bodies in its
// display mesh: the same area and volume, in the faces' colours, and a line along every edge. Slow;
// it prints what it measures.
#include <fstream>

#include "display_mesh.h"
#include "export_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "support/corpus.h"

namespace quilmora::writer {
namespace {

class CorpusMesh : public ExportTest, public testing::WithParamInterface<const char*> {
 protected:
  // Measures one transmit file at each release.
  void Check(const os::Path& transmit, const std::string& label) {
    const std::optional<Exact> measured = MeasureExact(transmit);
    ASSERT_TRUE(measured) << label;
    const Exact& exact = *measured;
    for (const int release : {19, 21, 26}) {
      SCOPED_TRACE(testing::Message() << label << " at V5R" << release);
      const test::RunResult result = test::RunQuilmora(
          {"export", transmit, "-o", out_ / "mesh.CATPart", "--release", std::to_string(release)});
      if (result.exitCode != 0 && result.exitCode != 3) continue;  // The export suites judge that.
      const auto part =
          v5::C5GetManager().OpenPart((out_ / "mesh.CATPart").native(), {.readVisu = true});
      ASSERT_NE(part.document, nullptr);
      const v5::CC5Cgr* cgr = part.document->GetTessellation();
      ASSERT_NE(cgr, nullptr);
      EXPECT_EQ(cgr->GetErrorText(), "");
      const MeshMeasure mesh = Measure(*cgr);
      std::cout << "mesh " << label << " R" << release << " area " << mesh.area << " / "
                << exact.area << " volume " << mesh.volume << " / " << exact.volume << " lines "
                << mesh.lines << " / " << exact.edges << "\n";
      EXPECT_NEAR(mesh.area, exact.area, 0.005 * exact.area);
      EXPECT_EQ(mesh.lines, exact.edges);
      if (!exact.hasSheets) {
        EXPECT_NEAR(mesh.volume, exact.volume, 0.01 * exact.volume);
      }
      for (const auto& [colour, area] : exact.areaByColour) {
        const auto found = mesh.areaByColour.find(colour);
        EXPECT_NEAR(found == mesh.areaByColour.end() ? 0 : found->second, area, 0.005 * exact.area)
            << "colour " << std::hex << colour;
      }
    }
  }
};

// QUILMORA_CORPUS_ONLY limits the files to those whose path holds that text.
bool Wanted(const os::Path& path) {
  const char* only = std::getenv("QUILMORA_CORPUS_ONLY");
  return only == nullptr || path.string().find(only) != std::string::npos;
}

TEST_P(CorpusMesh, ShowsEveryBodyInItsColours) {
  SKIP_WITHOUT_CORPUS();
  if (std::getenv("QUILMORA_CORPUS_MESH") == nullptr)
    GTEST_SKIP() << "slow: set QUILMORA_CORPUS_MESH to run it";
  const std::string kind = GetParam();
  for (const test::CorpusCase& row : test::CorpusCases(kind)) {
    if (!Wanted(row.path)) continue;
    const std::string label(os::StoredFileName(row.path.string()));
    if (kind == "transmit") {
      Check(row.path, label);
      continue;
    }
    const os::Path transmit = source_ / "imported.x_t";
    const test::RunResult imported = test::RunQuilmora({"import", row.path, "-o", transmit});
    if (imported.exitCode == 0 || imported.exitCode == 3) Check(transmit, label);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusMesh, testing::Values("transmit", "part"));

}  // namespace
}  // namespace quilmora::writer
