// corpus_mesh_test.cpp: every real part and transmit file, exported, shows its bodies in its
// display mesh: the same area and volume, in the faces' colours, and a line along every edge of
// each body that it was written as. Slow; it prints what it measures.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "display_mesh.h"
#include "export_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "support/cgr_layout.h"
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
      const MeshMeasure layout = LayoutMeasure(out_ / "mesh.CATPart");
      std::string unmatched;
      const std::size_t lines = exact.Lines(result.err, &unmatched);
      EXPECT_EQ(unmatched, "") << result.err;
      std::cout << "mesh " << label << " R" << release << " area " << mesh.area << " / "
                << exact.area << " volume " << mesh.volume << " / " << exact.volume << " lines "
                << mesh.lines << " / " << lines << " layout area " << layout.area << " volume "
                << layout.volume << "\n";
      // As our reader reads it, and as a reader that follows the real files' layout does.
      for (const MeshMeasure* measure : {&mesh, &layout}) {
        EXPECT_NEAR(measure->area, exact.area, 0.005 * exact.area);
        EXPECT_EQ(measure->lines, lines);
        if (!exact.hasSheets) {
          EXPECT_NEAR(measure->volume, exact.volume, 0.01 * exact.volume);
        }
        for (const auto& [colour, area] : exact.areaByColour) {
          const auto found = measure->areaByColour.find(colour);
          EXPECT_NEAR(found == measure->areaByColour.end() ? 0 : found->second, area,
                      0.005 * exact.area)
              << "colour " << std::hex << colour;
        }
      }
    }
  }

  // The rules of real display meshes hold, and what the bodies measure.
  static MeshMeasure LayoutMeasure(const os::Path& document) {
    v5::C5File file;
    EXPECT_GE(file.Open(document), 0);
    const test::LayoutReport report = test::ReadCgrLayout(file.ReadContainer("CATCGRCont"));
    EXPECT_TRUE(report.currentLayout);
    EXPECT_EQ(report.error, "");
    // The root node and header byte are ours, not real files' (the cgr writer's tests say
    // which); what the bodies measure is read through the real files' layout all the same.
    EXPECT_TRUE(report.bodyRecords);
    MeshMeasure measure;
    for (const test::LayoutBody& body : report.bodies) {
      measure.area += body.area;
      measure.volume += body.volume;
      measure.lines += body.edges;
      for (const auto& [colour, area] : body.areaByColour)
        measure.areaByColour[static_cast<int>(colour)] += area;
    }
    return measure;
  }
};

// QUILMORA_CORPUS_ONLY limits the files to those whose path holds that text, and
// QUILMORA_CORPUS_SLICE=K/N to every Nth from the Kth on, so that N runs share the corpus.
bool Wanted(const os::Path& path, std::size_t row) {
  const char* only = std::getenv("QUILMORA_CORPUS_ONLY");
  if (only != nullptr && path.string().find(only) == std::string::npos) return false;
  std::size_t slice = 0, slices = 1;
  if (const char* text = std::getenv("QUILMORA_CORPUS_SLICE"))
    if (std::sscanf(text, "%zu/%zu", &slice, &slices) != 2 || slices == 0) slices = 1;
  return row % slices == slice;
}

TEST_P(CorpusMesh, ShowsEveryBodyInItsColours) {
  SKIP_WITHOUT_CORPUS();
  if (std::getenv("QUILMORA_CORPUS_MESH") == nullptr)
    GTEST_SKIP() << "slow: set QUILMORA_CORPUS_MESH to run it";
  const std::string kind = GetParam();
  const std::vector<test::CorpusCase> rows = test::CorpusCases(kind);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const test::CorpusCase& row = rows[i];
    if (!Wanted(row.path, i)) continue;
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

// Each part of each product that the assemblies of the corpus export to, at each release, holds
// the rules of real display meshes, with a root storage name of its own.
TEST(CorpusProductMeshes, HoldTheRulesOfRealFiles) {
  SKIP_WITHOUT_CORPUS();
  if (std::getenv("QUILMORA_CORPUS_MESH") == nullptr)
    GTEST_SKIP() << "slow: set QUILMORA_CORPUS_MESH to run it";
  const os::TemporaryFolder out;
  std::set<std::string> names;
  int parts = 0;
  const std::vector<test::CorpusCase> rows = test::CorpusCases("transmit");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!Wanted(rows[i].path, i)) continue;
    const test::RunResult info = test::RunQuilmora({"info", rows[i].path, "--json"});
    if (info.exitCode != 0 || nlohmann::json::parse(info.out).value("instances", 0) == 0) continue;
    for (const int release : {19, 21, 26}) {
      const os::Path folder = out / fmt::format("{}-{}", i, release);
      std::filesystem::create_directories(folder);
      const test::RunResult result =
          test::RunQuilmora({"export", rows[i].path, "-o", folder / "assembly.CATProduct",
                             "--release", std::to_string(release)});
      if (result.exitCode != 0 && result.exitCode != 3) continue;  // The export suites judge that.
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".CATPart") continue;
        SCOPED_TRACE(entry.path().string());
        v5::C5File file;
        ASSERT_GE(file.Open(entry.path()), 0);
        const test::LayoutReport report = test::ReadCgrLayout(file.ReadContainer("CATCGRCont"));
        ++parts;
        EXPECT_TRUE(report.currentLayout);
        EXPECT_EQ(report.error, "");
        EXPECT_TRUE(report.bodyRecords);  // The root node and header byte are ours, as above.
        EXPECT_EQ(report.rootEntryWord, 0x80000012u);
        EXPECT_TRUE(names.insert(report.rootName).second) << report.rootName;
      }
    }
  }
  std::cout << parts << " parts of products\n";
  EXPECT_GT(parts, 0);
}

}  // namespace
}  // namespace quilmora::writer
