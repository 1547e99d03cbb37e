// display_mesh_rules_test.cpp: the rules that every real display mesh obeys, counted over the
// corpus's real parts and .cgr files, then held against what we write, read by a reader that
// follows the real files' layout and shares no code with ours.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>

#include "common/text.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "os/files.h"
#include "support/cgr_layout.h"
#include "support/corpus.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::writer {
namespace {

using test::LayoutReport;

struct Rule {
  const char* name;
  bool (*holds)(const LayoutReport& report, bool ofPart);
};

constexpr std::uint32_t kPartMeshRootWord = 0x80000012, kCgrFileRootWord = 0x80000011;

// A part's mesh is held by a root node; a .cgr file's root is a plain collection.
const Rule kRules[] = {
    {"read whole", [](const LayoutReport& r, bool) { return r.error.empty(); }},
    {"body records end where their length says",
     [](const LayoutReport& r, bool) { return r.bodyRecords; }},
    {"root node 0xA3 with the model's scale",
     [](const LayoutReport& r, bool part) { return part ? r.rootNode : r.plainRoot; }},
    {"header byte 0x3B is 2", [](const LayoutReport& r, bool) { return r.headerByte; }},
    {"root entry's word",
     [](const LayoutReport& r, bool part) {
       return r.rootEntryWord == (part ? kPartMeshRootWord : kCgrFileRootWord);
     }},
};

// Which rules a document breaks; the root storage's name is judged over all of them.
std::vector<const char*> Broken(const LayoutReport& report, bool ofPart) {
  std::vector<const char*> broken;
  for (const Rule& rule : kRules)
    if (!rule.holds(report, ofPart)) broken.push_back(rule.name);
  return broken;
}

std::optional<Bytes> DisplayMeshOf(const os::Path& path, bool& ofPart) {
  ofPart = !EndsWithIgnoringCase(path.string(), ".cgr");
  if (!ofPart) {
    Bytes bytes;
    if (os::ReadFile(path, bytes)) return std::nullopt;
    return bytes;
  }
  v5::C5File file;
  if (file.Open(path) < 0) return std::nullopt;
  Bytes mesh = file.ReadContainer("CATCGRCont");
  if (mesh.empty()) return std::nullopt;
  return mesh;
}

// The area of the bodies' triangles, as our own reader reads them; nothing if it reads no mesh.
std::optional<double> OurArea(const os::Path& path) {
  const auto opened = v5::C5GetManager().OpenPart(path.native(), {.readVisu = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr || !cgr->GetErrorText().empty()) return std::nullopt;
  double area = 0;
  for (const v5::CC5BodyTess& body : cgr->GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
    for (const v5::CC5FaceTess& face : body.GetFaces())
      for (const auto& [a, b, c] : body.GetTriangles(face)) area += Length(Cross(b - a, c - a)) / 2;
  }
  return area;
}

double LayoutArea(const LayoutReport& report) {
  double area = 0;
  for (const test::LayoutBody& body : report.bodies) area += body.area;
  return area;
}

// What every material of a real file holds: fixed bytes around its five small values, the mode
// of inheritance 1, no texture value, a texture's size that its pixels' format gives; and it lies
// on a collection, never on a body's record.
bool StoredAsRealOnesAre(const test::LayoutMaterial& material) {
  constexpr std::uint8_t kMiddle = 5, kDefaultMode = 1;
  const bool fixed = material.bytes[2] == kMiddle && material.bytes[6] == 0 &&
                     material.mode == kDefaultMode && material.textureValue == 0;
  const auto& texture = material.texture;
  const bool sized =
      !texture || (*texture)[3] == (*texture)[0] * (*texture)[1] * ((*texture)[2] + 1);
  return fixed && sized && !material.ofBody;
}

// A rule that more than two odd real files break is no rule.
constexpr int kOddFilesAtMost = 2;

TEST(DisplayMeshRules, HoldInTheCorpusRealFiles) {
  SKIP_WITHOUT_CORPUS();
  std::map<std::string, int> broken;
  std::map<std::string, std::vector<std::string>> names;  // Root storage name: documents.
  std::map<Bytes, int> seen;
  int documents = 0, disagreements = 0, unopened = 0, materials = 0, oddMaterials = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() ||
        !(EndsWithIgnoringCase(path, ".CATPart") || EndsWithIgnoringCase(path, ".cgr")))
      continue;
    bool ofPart = true;
    const std::optional<Bytes> mesh = DisplayMeshOf(entry.path(), ofPart);
    if (!mesh) continue;
    const LayoutReport report = test::ReadCgrLayout(*mesh);
    if (!report.currentLayout) continue;
    // Copies of one document share everything, their names too.
    if (seen[*mesh]++ > 0) continue;
    ++documents;
    for (const char* rule : Broken(report, ofPart)) {
      ++broken[rule];
      std::cout << "real file breaks \"" << rule << "\": " << path << ": " << report.error << "\n";
    }
    names[report.rootName].push_back(path);
    for (const test::LayoutMaterial& material : report.materials) {
      ++materials;
      if (!StoredAsRealOnesAre(material)) {
        ++oddMaterials;
        std::cout << "a real material is stored otherwise: " << path << "\n";
      }
    }
    // The two readers agree on what the real file shows, to rounding.
    constexpr double kRounding = 1e-6;
    const std::optional<double> ours = OurArea(entry.path());
    const double area = LayoutArea(report);
    unopened += !ours.has_value();
    if (ours && std::abs(*ours - area) > kRounding * std::max(area, 1.0)) {
      ++disagreements;
      std::cout << "the readers disagree on " << path << ": " << area << " against "
                << ours.value_or(-1) << "\n";
    }
  }
  std::cout << documents << " real display meshes of V5R14 on\n";
  EXPECT_GT(documents, 400);
  // Some parts that our reader does not open for other reasons have their meshes read all the same.
  std::cout << "  our reader agrees on " << documents - unopened - disagreements
            << ", opens no mesh of " << unopened << "\n";
  EXPECT_EQ(disagreements, 0);
  for (const Rule& rule : kRules) {
    std::cout << "  " << rule.name << ": broken by " << broken[rule.name] << "\n";
    EXPECT_LE(broken[rule.name], kOddFilesAtMost) << rule.name;
  }
  std::cout << "  materials stored otherwise than real ones are: " << oddMaterials << " of "
            << materials << "\n";
  EXPECT_GT(materials, 50);
  EXPECT_LE(oddMaterials, kOddFilesAtMost);
  int shared = 0;
  for (const auto& [name, paths] : names) shared += paths.size() > 1;
  std::cout << "  root storage names shared by two documents: " << shared << "\n";
  EXPECT_LE(shared, kOddFilesAtMost);
}

// A unit cube, each face two triangles of its own colour, and a line along one edge, with a
// material.
BodyVisualData Cube(bool textured) {
  BodyVisualData body;
  body.material = VisualMaterial{.ambientColor = {1, 1, 1}, .diffuse = 0.4f};
  if (textured)
    body.material->texture =
        VisualTexture{.xSize = 2, .ySize = 2, .pixels = std::vector<std::uint8_t>(16, 200)};
  constexpr int kCorners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int i = 0; i < 8; ++i)
    body.vertices.insert(body.vertices.end(), {float(i & 1), float(i >> 1 & 1), float(i >> 2)});
  for (int f = 0; f < 6; ++f) {
    const auto& c = kCorners[f];
    body.faces.push_back(
        {.color = {40 * f, 100, 200}, .triangles = {c[0], c[1], c[2], c[0], c[2], c[3]}});
  }
  body.edges = {{.indices = {0, 1}}};
  body.sphere = {0.87f, 0.5f, 0.5f, 0.5f};
  return body;
}

// V5R19, V5R21 and V5R26, as a part's display mesh and as a .cgr file.
TEST(DisplayMeshRules, HoldForWhatWeWrite) {
  std::set<std::string> names;
  for (const int release : {9, 11, 16})
    for (const bool ofPart : {true, false}) {
      SCOPED_TRACE(testing::Message() << "release index " << release << (ofPart ? ", a part" : ""));
      const std::string name = fmt::format(".{:032x}", 2 * release + ofPart);
      const LayoutReport report = test::ReadCgrLayout(WriteCgr({.release = release,
                                                                .surfacicReps = true,
                                                                .ofPart = ofPart,
                                                                .bodies = {Cube(false), Cube(true)},
                                                                .rootName = name}));
      EXPECT_TRUE(report.currentLayout);
      // Ours have the plain root of a .cgr file in a part too, and the header's bytes 24 to 59
      // all zero, as the template has them.
      using Names = std::vector<const char*>;
      const Names template_ =
          ofPart ? Names{kRules[2].name, kRules[3].name} : Names{kRules[3].name};
      EXPECT_EQ(Broken(report, ofPart), template_);
      EXPECT_TRUE(report.plainRoot);
      EXPECT_EQ(report.rootName, name);
      ASSERT_EQ(report.materials.size(), 2u);
      for (const test::LayoutMaterial& material : report.materials)
        EXPECT_TRUE(StoredAsRealOnesAre(material));
      EXPECT_TRUE(report.materials[1].texture.has_value());
      ASSERT_EQ(report.bodies.size(), 2u);
      for (const test::LayoutBody& body : report.bodies) {
        EXPECT_EQ(body.triangles, 12u);
        EXPECT_NEAR(body.area, 6, 1e-6);
        EXPECT_NEAR(body.volume, 1, 1e-6);
        EXPECT_EQ(body.areaByColour.size(), 6u);
        EXPECT_NEAR(body.areaByColour.at(40 << 16 | 100 << 8 | 200), 1, 1e-6);
        EXPECT_EQ(body.edges, 1u);
      }
    }
}

}  // namespace
}  // namespace quilmora::writer
