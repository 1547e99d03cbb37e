// annotation_geometry_test.cpp: the faces and edges that `info` says each annotation of a real
// part stands on are those of the part's import.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "../reader-v5/documents.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora {
namespace {

using test::RunQuilmora;
using Json = nlohmann::json;

struct Cells {
  std::vector<PK_FACE_t> faces;
  std::vector<PK_EDGE_t> edges;
};

// The faces and edges of each body of a transmit file, by the body's name, which the wires of a
// part share.
std::multimap<std::string, Cells> CellsByBody(const os::Path& file) {
  std::multimap<std::string, Cells> cells;
  std::vector<PK_PART_t> parts =
      translation::AskList(PK_PART_receive, file.c_str(), PK_transmit_format_binary);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (translation::Ask<PK_CLASS_t>(PK_ENTITY_ask_class, parts[i]) == PK_CLASS_body) {
      cells.emplace(translation::GetVisualAttributes(parts[i]).name,
                    Cells{translation::AskList(PK_BODY_ask_faces, parts[i]),
                          translation::AskList(PK_BODY_ask_edges, parts[i])});
      continue;
    }
    for (const PK_INSTANCE_t instance : translation::AskList(PK_ASSEMBLY_ask_instances, parts[i]))
      parts.push_back(translation::Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part);
  }
  return cells;
}

// The radius of a face's cylinder; none on any other surface.
std::optional<double> CylinderRadius(PK_FACE_t face) {
  PK_SURF_t surf = PK_ENTITY_null;
  bool sense = true;
  if (PK_FACE_ask_oriented_surf(face, &surf, &sense) != PK_ERROR_no_errors) return std::nullopt;
  if (translation::Ask<PK_CLASS_t>(PK_ENTITY_ask_class, surf) != PK_CLASS_cyl) return std::nullopt;
  return translation::Ask<PK_CYL_sf_t>(PK_CYL_ask, surf).radius;
}

// A diameter is read from its text, "⌀12.1 H6", so that the check owes nothing to our reader of
// dimension values.
std::optional<double> DiameterOf(const std::string& text) {
  constexpr std::string_view kDiameter = "\u2300";
  if (!text.starts_with(kDiameter)) return std::nullopt;
  return std::stod(text.substr(kDiameter.size()));
}

TEST(AnnotationGeometry, EachNamesTheCellsOfTheImportThatItStandsOn) {
  SKIP_WITHOUT_CORPUS();
  int named = 0, diameters = 0, edges = 0;
  for (const test::CorpusCase& real : test::CorpusCases("annotated")) {
    if (real.path.extension() != ".CATPart") continue;
    SCOPED_TRACE(real.path.native());
    const os::TemporaryFolder folder;
    const os::Path imported = folder / "part.x_b";
    // The curves change the numbers of no solid's faces or edges.
    ASSERT_EQ(RunQuilmora({"import", real.path, "--curves", "-o", imported}).exitCode, 0);
    const test::RunResult info = RunQuilmora({"info", real.path, "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const Json annotations = Json::parse(info.out)["annotations"];

    translation::KernelSession session;
    ASSERT_TRUE(session.StartKernelSession());
    const auto bodies = CellsByBody(imported);
    for (const Json& annotation : annotations) {
      const std::string text = annotation["text"];
      const Json& geometry = annotation.at("geometry");
      named += geometry.empty() ? 0 : 1;
      // Every dimension of these parts is on a face that the import keeps.
      if (annotation["kind"] == "dimension") {
        EXPECT_FALSE(geometry.empty()) << text;
      }
      for (const Json& reference : geometry) {
        const auto [first, last] = bodies.equal_range(reference["body"]);
        ASSERT_NE(first, last) << reference;
        if (reference.contains("edge")) {
          const int edge = reference.at("edge");
          EXPECT_TRUE(std::any_of(first, last, [&](const auto& body) {
            return edge >= 1 && edge <= static_cast<int>(body.second.edges.size());
          })) << reference;
          ++edges;
          continue;
        }
        const std::vector<PK_FACE_t>& faces = first->second.faces;
        const int face = reference.at("face");
        ASSERT_GE(face, 1) << reference;
        ASSERT_LE(face, static_cast<int>(faces.size())) << reference;
        if (const std::optional<double> diameter = DiameterOf(text)) {
          const std::optional<double> radius = CylinderRadius(faces[face - 1]);
          ASSERT_TRUE(radius) << text << " " << reference;
          EXPECT_NEAR(*radius * 2000, *diameter, 1e-3) << text << " " << reference;
          ++diameters;
        }
      }
    }
  }
  EXPECT_GT(named, 0);
  EXPECT_GT(diameters, 0);
  EXPECT_GT(edges, 0);
}

// A product reports the sets of the products below it too, each once, naming their documents.
TEST(AnnotationGeometry, AProductListsTheAnnotationsOfItsSubProducts) {
  SKIP_WITHOUT_CORPUS();
  std::optional<os::Path> annotated;
  for (const test::CorpusCase& real : test::CorpusCases("annotated"))
    if (real.path.extension() == ".CATProduct") annotated = real.path;
  if (!annotated) GTEST_SKIP() << "the corpus holds no annotated product";
  const Json own = Json::parse(RunQuilmora({"info", *annotated, "--json"}).out)["annotations"];
  ASSERT_FALSE(own.empty());

  const os::TemporaryFolder folder;
  const os::Path outer = test::WriteProduct(folder / "Outer.CATProduct",
                                            {{*annotated}, {*annotated, {}, true, "Again"}});
  const test::RunResult info = RunQuilmora({"info", outer, "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const Json listed = Json::parse(info.out)["annotations"];
  ASSERT_EQ(listed.size(), own.size()) << info.out;
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(listed[i]["text"], own[i]["text"]);
    EXPECT_EQ(listed[i]["document"], annotated->filename().native());
  }
}

}  // namespace
}  // namespace quilmora
