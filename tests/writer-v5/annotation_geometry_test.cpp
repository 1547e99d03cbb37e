// annotation_geometry_test.cpp: the faces and edges that written annotations, publications and
// selection sets name, read back through the part's naming as a reader of real parts finds them,
// and laid out as real parts lay them.
#include <functional>
#include <regex>
#include <set>

#include "model-v5/annotation/geometry.h"
#include "model-v5/annotation/records.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/features/brep_references.h"
#include "model-v5/features/part_context.h"
#include "model-v5/spec/spec_block.h"
#include "session_test.h"
#include "support/corpus.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/entities/test_part.h"

namespace quilmora::writer {
namespace {

constexpr Box3 kBox{{0, 0, 0}, {10, 20, 30}};
constexpr double kOnPlane = 1e-9;

Annotation3D Text(std::string text) {
  Annotation3D annotation{.kind = AnnotationKind::kText, .text = std::move(text)};
  annotation.place = {.origin = {0, 0, 40}, .x = 5, .y = 5};
  annotation.surface = {.kind = 10, .plane = std::array<double, 6>{0, 0, 30, 0, 0, 1}};
  return annotation;
}

// Which side of the box a face lies on, as "x=0" or "z=30"; empty when it lies on none.
std::string SideOf(v5::CC5Face& face) {
  const std::vector<Vec3> points = v5::annotation::SampleFace(face);
  if (points.empty()) return "";
  for (const auto& [axis, name] : {std::pair{0, "x"}, {1, "y"}, {2, "z"}})
    for (const double at : {kBox.low[axis], kBox.high[axis]})
      if (std::ranges::all_of(points,
                              [&](const Vec3& p) { return std::abs(p[axis] - at) < kOnPlane; }))
        return std::string(name) + "=" + fmt::format("{}", at);
  return "";
}

// The sides of the box under each annotation, by the annotation's text, as the reader of a real
// part finds them: through the tolerancing link to the part's naming.
std::map<std::string, std::vector<std::string>> SidesUnder(const std::string& path) {
  std::map<std::string, std::vector<std::string>> sides;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::annotation::DocumentAnnotations document(file, false);
  EXPECT_EQ(document.GetProblems(), std::vector<std::string>{});
  if (document.GetSet() == nullptr) return sides;
  const auto records =
      v5::annotation::BuildAnnotationRecords(*document.GetSet(), v5::VisibilityFilter::kAll);
  const auto opened = v5::C5GetManager().OpenPart(path, {.readSpec = true});
  EXPECT_NE(opened.document, nullptr) << opened.error;
  if (!records || !opened.document || !opened.document->GetFeatureTree()) return sides;
  const v5::PartFeatureContext features(*opened.document);
  for (const auto& view : records->views)
    for (const auto& annotation : view.annotations) {
      std::vector<std::string>& under = sides[annotation.text];
      for (v5::CC5Entity* cell : v5::annotation::FindAnnotatedCells(
               annotation.geometryIds, *opened.document->GetFeatureTree(), *features.Get()))
        if (auto* face = dynamic_cast<v5::CC5Face*>(cell)) under.push_back(SideOf(*face));
    }
  return sides;
}

// A written part, opened for its feature tree's references to its cells.
struct OpenedPart {
  explicit OpenedPart(const std::string& path)
      : opened(v5::C5GetManager().OpenPart(path, {.readSpec = true})) {
    EXPECT_NE(opened.document, nullptr) << opened.error;
    if (opened.document && opened.document->GetFeatureTree()) features.emplace(*opened.document);
  }
  // The side of the box that a face reference of the tree names; empty for none.
  std::string SideOfReference(int id) const {
    const v5::CC5SpecObject* reference = opened.document->GetFeatureTree()->FindEntryById(id);
    if (reference == nullptr || !features) return "";
    const auto face = v5::CC5FaceReference(reference, features->Get()).GetFace();
    return face.IsDone() && *face.value != nullptr ? SideOf(**face.value) : "";
  }

  v5::Opened<v5::CC5PartInside> opened;
  std::optional<v5::PartFeatureContext> features;
};

// The feature that a publication's connector leads to, from the letters of its id.
int PublishedFeature(std::string_view link) {
  constexpr std::string_view kMarker = "Geometry:AJ";
  const std::size_t at = link.rfind(kMarker);
  if (at == std::string_view::npos) return 0;
  const std::string_view letters = link.substr(at + kMarker.size(), 8);
  int id = 0;
  std::size_t i = 0;
  for (const int shift : {4, 0, 12, 8, 20, 16, 28, 24}) id |= (letters[i++] - 'A') << shift;
  return id;
}

// The sides of the box under the part's publications, by their names.
std::map<std::string, std::string> PublishedSides(const std::string& path) {
  std::map<std::string, std::string> sides;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::CC5SpecBlock product(file.ReadContainer("CATProdCont"),
                                 v5::SpecContainer::kProductDocument);
  const OpenedPart part(path);
  if (product.GetRootObject() == nullptr) return sides;
  for (const v5::CC5SpecObject* publication :
       product.GetRootObject()->GetObjects("_PubConnectors")) {
    const v5::CC5SpecAttribute* link =
        publication->GetObjectAttribute("_Pointage")->FindAttribute("_TechnoLinkAttr");
    sides[std::string(publication->GetStringAttribute("_PubName"))] =
        part.SideOfReference(PublishedFeature(link->textValue));
  }
  return sides;
}

// The faces by which each member of the part's first selection set names its element: the kind
// of element (2 a face, 3 an edge between faces) and their numbers.
std::vector<std::pair<int, std::vector<int>>> SetElements(const std::string& path) {
  std::vector<std::pair<int, std::vector<int>>> elements;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::CC5SpecBlock sets(file.ReadContainer("CATSelSetsCont"),
                              v5::SpecContainer::kSelectionSets);
  EXPECT_EQ(sets.GetStatus(), v5::SpecReadStatus::kDone) << sets.GetError();
  EXPECT_EQ(sets.GetIrregularRecordCount(), 0);
  for (const v5::CC5SpecObject* step : sets.GetDataObjects())
    if (const v5::CC5SpecObjectData* path = step->FindPrivateData("SetPath");
        path != nullptr && step->GetDataClassName() == "CATEarlySelSetPathSpec")
      elements.emplace_back(path->elementKind, path->elements);
  return elements;
}

class AnnotationGeometryTest : public WriterAtRelease {};

// The releases where the geometry's objects change their layout, and those of the round trips.
INSTANTIATE_TEST_SUITE_P(Writer, AnnotationGeometryTest, testing::Values(0, 1, 3, 4, 9, 11, 16),
                         ReleaseName);

// Every face of a box under an annotation of its own, and one annotation on two faces: each
// reads back on its own faces, and on nothing else.
TEST_P(AnnotationGeometryTest, EachAnnotationReadsBackOnItsFaces) {
  const std::string path = CreatePart("faces.CATPart", GetParam());
  CQNRSolidBody solid;
  ASSERT_GT(solid.CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
  for (int face = 1; face <= 6; ++face) {
    const int annotation = Module::CreatePartAnnotation(Text("F" + std::to_string(face)));
    ASSERT_GT(annotation, 0);
    EXPECT_EQ(solid.AddFaceToAnnotation(annotation, face), status::kOk);
  }
  const int both = Module::CreatePartAnnotation(Text("both"));
  EXPECT_EQ(solid.AddFaceToAnnotation(both, 2), status::kOk);
  EXPECT_EQ(solid.AddFaceToAnnotation(both, 5), status::kOk);
  EXPECT_EQ(Module::CreatePartAnnotation(Text("none")), both + 1);
  Close();

  const auto sides = SidesUnder(path);
  ASSERT_EQ(sides.size(), 8u);
  std::set<std::string> distinct;
  for (int face = 1; face <= 6; ++face) {
    const std::vector<std::string>& under = sides.at("F" + std::to_string(face));
    ASSERT_EQ(under.size(), 1u) << face;
    EXPECT_NE(under[0], "") << face;
    distinct.insert(under[0]);
  }
  EXPECT_EQ(distinct.size(), 6u);
  EXPECT_EQ(sides.at("both"), (std::vector{sides.at("F2")[0], sides.at("F5")[0]}));
  EXPECT_TRUE(sides.at("none").empty());
}

// What names one cell of a box, written and read back: a face under an annotation, a published
// face, and the edges of a selection set, each of which names the two sides that meet there.
TEST_P(AnnotationGeometryTest, NamedCellsSurviveARoundTrip) {
  const struct {
    const char* name;
    std::function<void(CQNRSolidBody&)> write;
    std::function<void(const std::string& path)> check;
  } cases[] = {
      {"a face under an annotation",
       [](CQNRSolidBody& solid) {
         const int annotation = Module::CreatePartAnnotation(Text("on a face"));
         EXPECT_EQ(solid.AddFaceToAnnotation(annotation, 4), status::kOk);
       },
       [](const std::string& path) {
         const auto sides = SidesUnder(path);
         ASSERT_EQ(sides.at("on a face").size(), 1u);
         EXPECT_NE(sides.at("on a face")[0], "");
       }},
      {"a published face",
       [](CQNRSolidBody& solid) {
         EXPECT_EQ(solid.PublishFace(4, "Top"), status::kOk);
         EXPECT_EQ(solid.PublishFace(5, "Top"), status::kBadPublicationName);
         EXPECT_EQ(solid.PublishFace(4, "Again"), status::kAlreadyPublished);
         EXPECT_EQ(solid.PublishFace(7, "None"), status::kRefused);
         EXPECT_EQ(solid.PublishFace(2, "Side"), status::kOk);
         EXPECT_EQ(Module::PublishBody(1, "Whole"), status::kOk);
       },
       [](const std::string& path) {
         const auto sides = PublishedSides(path);
         ASSERT_EQ(sides.size(), 3u);
         EXPECT_NE(sides.at("Top"), "");
         EXPECT_NE(sides.at("Side"), "");
         EXPECT_NE(sides.at("Top"), sides.at("Side"));
         EXPECT_EQ(sides.at("Whole"), "");  // A body, not a face.
       }},
      {"every edge in a selection set",
       [](CQNRSolidBody& solid) {
         ASSERT_EQ(Module::CreateSelectionSet("Edges"), 1);
         for (int edge = 1; edge <= 12; ++edge)
           EXPECT_EQ(solid.AddEdgeToSelectionSet(1, edge), status::kOk) << edge;
         EXPECT_EQ(solid.AddEdgeToSelectionSet(1, 3), status::kBadSelectionSet);
         for (const int edge : {0, 13})
           EXPECT_EQ(solid.AddEdgeToSelectionSet(1, edge), status::kRefused) << edge;
         EXPECT_EQ(solid.AddFaceToSelectionSet(1, 6), status::kOk);
       },
       [](const std::string& path) {
         const auto elements = SetElements(path);
         ASSERT_EQ(elements.size(), 13u);
         // A box: each edge joins two of its faces, each face meets four edges, and no two edges
         // join the same two faces.
         std::set<std::vector<int>> pairs;
         std::map<int, int> edgesOfFace;
         for (std::size_t i = 0; i < 12; ++i) {
           const auto& [kind, faces] = elements[i];
           EXPECT_EQ(kind, 3);
           ASSERT_EQ(faces.size(), 2u);
           EXPECT_NE(faces[0], faces[1]);
           pairs.insert(faces);
           for (const int face : faces) ++edgesOfFace[face];
         }
         EXPECT_EQ(pairs.size(), 12u);
         EXPECT_EQ(edgesOfFace,
                   (std::map<int, int>{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));
         EXPECT_EQ(elements[12], (std::pair<int, std::vector<int>>{2, {6}}));
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = CreatePart("cells.CATPart", GetParam());
    CQNRSolidBody solid;
    ASSERT_GT(solid.CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
    row.write(solid);
    Close();
    row.check(path);
  }
}

// Two triangles folded along the diagonal of a square: four edges on the border, and the diagonal
// between them. The fold keeps an import from merging the two faces.
int MakeTwoTriangleShell() {
  const Vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
  test::FaceBuilder builder;
  builder.AddPolygon(corners, {0, 1, 2});
  builder.AddPolygon(corners, {0, 2, 3});
  return CQNRShell().CreateEntity(builder.Make(), false);
}

// How an annotation or a publication names one edge: the classes of its reference and of the
// feature that the reference's label leads to, and the middle of the edge that it reads back as.
struct NamedEdge {
  std::string reference, name;
  std::optional<Vec3> middle;
};

NamedEdge ReadNamedEdge(const v5::CC5SpecObject& reference, const v5::FeatureContext& context) {
  NamedEdge read{std::string(reference.GetTypeName()), "", std::nullopt};
  if (const v5::CC5SpecObject* label = reference.GetObjectAttribute("Label"))
    read.name = label->GetTypeName();
  for (v5::CC5Entity* cell : v5::annotation::FindAnnotatedCells(reference, context))
    if (auto* edge = dynamic_cast<v5::CC5CurveSegment*>(cell)) {
      const std::vector<Vec3> points = v5::annotation::SampleEdge(*edge);
      if (!points.empty()) read.middle = points[points.size() / 2];
    }
  return read;
}

// The edges under each annotation, by the annotation's text.
std::map<std::string, std::vector<NamedEdge>> EdgesUnder(const std::string& path) {
  std::map<std::string, std::vector<NamedEdge>> edges;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::annotation::DocumentAnnotations document(file, false);
  EXPECT_EQ(document.GetProblems(), std::vector<std::string>{});
  const OpenedPart part(path);
  if (document.GetSet() == nullptr || !part.features) return edges;
  const auto records =
      v5::annotation::BuildAnnotationRecords(*document.GetSet(), v5::VisibilityFilter::kAll);
  if (!records) return edges;
  for (const auto& view : records->views)
    for (const auto& annotation : view.annotations)
      for (const int id : annotation.geometryIds)
        if (const auto* reference = part.opened.document->GetFeatureTree()->FindEntryById(id))
          edges[annotation.text].push_back(ReadNamedEdge(*reference, *part.features->Get()));
  return edges;
}

// The edges that the part publishes, by their names.
std::map<std::string, NamedEdge> PublishedEdges(const std::string& path) {
  std::map<std::string, NamedEdge> edges;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::CC5SpecBlock product(file.ReadContainer("CATProdCont"),
                                 v5::SpecContainer::kProductDocument);
  const OpenedPart part(path);
  if (product.GetRootObject() == nullptr || !part.features) return edges;
  for (const v5::CC5SpecObject* publication :
       product.GetRootObject()->GetObjects("_PubConnectors")) {
    const v5::CC5SpecAttribute* link =
        publication->GetObjectAttribute("_Pointage")->FindAttribute("_TechnoLinkAttr");
    if (const auto* reference = part.opened.document->GetFeatureTree()->FindEntryById(
            PublishedFeature(link->textValue)))
      edges[std::string(publication->GetStringAttribute("_PubName"))] =
          ReadNamedEdge(*reference, *part.features->Get());
  }
  return edges;
}

// Whether a point is the middle of an edge of kBox: on two of its sides, halfway along the third.
bool IsMiddleOfBoxEdge(const Vec3& p) {
  int onSides = 0, halfway = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(p[axis] - kBox.low[axis]) < kOnPlane ||
        std::abs(p[axis] - kBox.high[axis]) < kOnPlane)
      ++onSides;
    if (std::abs(p[axis] - (kBox.low[axis] + kBox.high[axis]) / 2) < 1e-6) ++halfway;
  }
  return onSides == 2 && halfway == 1;
}

// Every edge of a solid box and of a sheet under an annotation of its own, and published: each
// reads back as its own edge, through the chain that its body names edges by. A solid names an
// edge by its two faces; a sheet by its own number, and one on its border in a class of its own.
TEST_P(AnnotationGeometryTest, EdgeAnnotationsAndPublicationsReadBackOnTheirEdges) {
  const struct {
    const char* name;
    int edges;
    std::function<std::unique_ptr<CQNRBody>()> make;
    std::function<void(const NamedEdge&)> check;
  } cases[] = {
      {"solid", 12,
       [] {
         auto solid = std::make_unique<CQNRSolidBody>();
         EXPECT_GT(solid->CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
         return solid;
       },
       [](const NamedEdge& read) {
         EXPECT_EQ(read.reference, "FeatureREDGE");
         EXPECT_EQ(read.name, "BrpIRedge");
         ASSERT_TRUE(read.middle);
         EXPECT_TRUE(IsMiddleOfBoxEdge(*read.middle));
       }},
      {"sheet", 5,
       [] {
         auto sheet = std::make_unique<CQNRSheetBody>();
         const int shell = MakeTwoTriangleShell();
         EXPECT_GT(sheet->CreateEntity({&shell, 1}), 0);
         return sheet;
       },
       [](const NamedEdge& read) {
         ASSERT_TRUE(read.middle);
         const bool diagonal =
             std::abs((*read.middle)[0] - 5) < 1e-6 && std::abs((*read.middle)[1] - 5) < 1e-6;
         EXPECT_EQ(read.reference, diagonal ? "FeatureREDGE" : "FeatureBORDERREDGE");
         EXPECT_EQ(read.name, "BrpBRedge");
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = CreatePart("edges.CATPart", GetParam());
    const std::unique_ptr<CQNRBody> body = row.make();
    for (int edge = 1; edge <= row.edges; ++edge) {
      const int annotation = Module::CreatePartAnnotation(Text("E" + std::to_string(edge)));
      ASSERT_GT(annotation, 0);
      EXPECT_EQ(body->AddEdgeToAnnotation(annotation, edge), status::kOk) << edge;
      EXPECT_EQ(body->PublishEdge(edge, "P" + std::to_string(edge)), status::kOk) << edge;
    }
    EXPECT_EQ(body->AddEdgeToAnnotation(1, 1), status::kBadAnnotationReference);
    EXPECT_EQ(body->PublishEdge(1, "Again"), status::kAlreadyPublished);
    for (const int edge : {0, row.edges + 1}) {
      EXPECT_EQ(body->AddEdgeToAnnotation(1, edge), status::kRefused) << edge;
      EXPECT_EQ(body->PublishEdge(edge, "None"), status::kRefused) << edge;
    }
    Close();

    const auto annotated = EdgesUnder(path);
    const auto published = PublishedEdges(path);
    ASSERT_EQ(annotated.size(), static_cast<std::size_t>(row.edges));
    ASSERT_EQ(published.size(), static_cast<std::size_t>(row.edges));
    std::set<std::array<double, 3>> middles;
    for (int edge = 1; edge <= row.edges; ++edge) {
      SCOPED_TRACE(edge);
      const std::vector<NamedEdge>& under = annotated.at("E" + std::to_string(edge));
      ASSERT_EQ(under.size(), 1u);
      row.check(under[0]);
      const NamedEdge& offered = published.at("P" + std::to_string(edge));
      row.check(offered);
      ASSERT_TRUE(under[0].middle && offered.middle);
      test::ExpectNear(*offered.middle, *under[0].middle);
      middles.insert({(*under[0].middle)[0], (*under[0].middle)[1], (*under[0].middle)[2]});
    }
    EXPECT_EQ(middles.size(), static_cast<std::size_t>(row.edges));
  }
}

// The part's feature stream, in upper-case hexadecimal.
std::string FeatureStreamHex(const std::string& path) {
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  std::string hex;
  for (const std::uint8_t byte : file.ReadContainer("CATPrtCont"))
    hex += fmt::format("{:02X}", byte);
  return hex;
}

// The bytes by which the references of edges declare their classes and attributes, at the
// releases where they change: a class in full, by its index until V5R22 and by its identifier
// from V5R23, and the older "Support" of flat streams.
TEST_F(WriterSession, EdgeReferencesDeclareTheirClassesAndAttributes) {
  constexpr std::string_view kShort = "110309DC64110000011E35DC47A10000000107000000050009";
  constexpr std::string_view kLong =
      "3B000000110309DC64110000011E35DC47A100000001140000001200021009DC64110000011E35DC47A1000000";
  constexpr std::string_view kBrepLong =
      "3B0000001103808998C700004E46364C066900098F571400000012000210808998C700004E46364C0669000";
  const struct {
    int release;
    std::string bytes;
    bool present = true;
  } cases[] = {
      // FeatureREDGE and FeatureBORDERREDGE, with the catalogue's key before V5R21.
      {0, "2E000000" + std::string(kShort) + "15000000000C000000000000000000000400000000" + "86"},
      {10, "2E000000" + std::string(kShort) + "17000000000C000000000000000000000400000000" + "86"},
      {11, "2E000000" + std::string(kShort) + "15000000000C000000000000000000000400000000"},
      {11, "2E000000" + std::string(kShort) + "15000000000C00000000000000000000040000000086",
       false},
      {13, std::string(kLong) + "18000C0000000000000000000004A147DC35"},
      {13, std::string(kLong) + "1A000C0000000000000000000004A147DC35"},
      // BrpBRedge and BrpIRedge.
      {12, "2E0000001103808998C700004E46364C066900098F570700000005000902000000000C"},
      {12, "2E0000001103808998C700004E46364C066900098F570700000005000904000000000C"},
      {16, std::string(kBrepLong) + "EFA40000C0000000000000000000004B754713B"},
      {16, std::string(kBrepLong) + "F039B000C000000000000000000000469064C36"},
      // "Support", flat and with blocks; "Label", "BRepType" of each reference (an edge between
      // faces, one on a border, a face), "AdjacentsLabels" and "_LeftSupport".
      // ".." is the byte that names the attribute's class, which these leave empty.
      {6, "E2B3E8D417"},
      {7, "E2B3E8D417", false},
      {7, "808B2A0000E8D417"},
      {7, "80402A0000E8D41A"},
      {7, "E137E8C01C..8040224000FE"},
      {7, "E2B2E8C01C..8080224000FE"},
      {7, "E2B2E8C01C..8040224000FE"},
      {7, "E2B8E8C01C..94FE"},
      {7, "81E9F41204"},
      {7, "E164E8C01A"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(fmt::format("V5R{} {}", row.release + 10, row.bytes));
    const std::string path = CreatePart("declared.CATPart", row.release);
    CQNRSolidBody solid;
    ASSERT_GT(solid.CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
    CQNRSheetBody sheet;
    const int shell = MakeTwoTriangleShell();
    ASSERT_GT(sheet.CreateEntity({&shell, 1}), 0);
    const int annotation = Module::CreatePartAnnotation(Text("edges"));
    for (const auto& [body, edge] :
         {std::pair<CQNRBody*, int>{&solid, 1}, {&sheet, 1}, {&sheet, 2}})
      ASSERT_EQ(body->AddEdgeToAnnotation(annotation, edge), status::kOk);
    ASSERT_EQ(solid.AddFaceToAnnotation(annotation, 1), status::kOk);
    Close();
    EXPECT_EQ(std::regex_search(FeatureStreamHex(path), std::regex(row.bytes)), row.present);
  }
}

TEST_P(AnnotationGeometryTest, RefusesFacesOfNoAnnotationAndNumbersOfNoFace) {
  CreatePart("refused.CATPart", GetParam());
  CQNRSolidBody solid;
  ASSERT_GT(solid.CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
  const int annotation = Module::CreatePartAnnotation(Text("A"));
  EXPECT_EQ(solid.AddFaceToAnnotation(annotation, 1), status::kOk);
  EXPECT_EQ(solid.AddFaceToAnnotation(annotation, 1), status::kBadAnnotationReference);
  for (const int number : {0, annotation + 1, -1})
    EXPECT_EQ(solid.AddFaceToAnnotation(number, 2), status::kBadAnnotationReference) << number;
  for (const int face : {0, 7, -1})
    EXPECT_EQ(solid.AddFaceToAnnotation(annotation, face), status::kRefused) << face;
  EXPECT_EQ(CQNRSolidBody().AddFaceToAnnotation(annotation, 1), status::kRefused);
  // Nor on an edge of a body that has not been made.
  EXPECT_EQ(CQNRSolidBody().AddEdgeToAnnotation(annotation, 1), status::kRefused);
  EXPECT_EQ(CQNRSheetBody().PublishEdge(1, "Edge"), status::kRefused);
  Close();
}

// The blocks of the first object of each kind under an annotation: their names and how many
// ints, doubles and texts each holds; and the release that the annotations state, as its index.
using BlockShape = std::tuple<std::string, std::size_t, std::size_t, std::size_t>;
struct GeometryObjects {
  std::map<std::string, std::vector<BlockShape>> shapes;
  int release = -1;
};
GeometryObjects ReadGeometryObjects(const std::string& path) {
  GeometryObjects read;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::CC5SpecBlock part(file.ReadContainer("CATPrtCont"), v5::SpecContainer::kPart);
  for (const v5::CC5SpecObject* object : part.GetDataObjects()) {
    // Real parts name these objects in their author's language.
    const char* what = object->FindPrivateData("AgregatedGeom")    ? "component"
                       : object->FindPrivateData("ConstructedRGE") ? "surface"
                       : object->FindPrivateData("TTRSBloc")       ? "annotation"
                                                                   : nullptr;
    if (what == nullptr) continue;
    // As 51902 states V5R19.
    constexpr int kFirstRelease = 510, kPerRelease = 100;
    const v5::CC5SpecObjectData* release = object->FindPrivateData("CATIARelease");
    if (what == std::string_view("annotation") && release != nullptr && !release->ints.empty())
      read.release = release->ints[0] / kPerRelease - kFirstRelease;
    const auto [at, fresh] = read.shapes.try_emplace(what);
    if (!fresh) continue;
    for (const v5::CC5SpecObjectData& data : object->GetPrivateData())
      at->second.emplace_back(data.name, data.ints.size(), data.doubles.size(),
                              data.strings.size());
  }
  return read;
}

// At the release of each real part whose annotations stand on its geometry, the objects that we
// write under an annotation hold the blocks that the part's hold, with as many values.
TEST_F(WriterSession, GeometryObjectsHoldWhatRealPartsHold) {
  SKIP_WITHOUT_CORPUS();
  int compared = 0;
  for (const test::CorpusCase& real : test::CorpusCases("annotated")) {
    if (real.path.extension() != ".CATPart") continue;
    const GeometryObjects expected = ReadGeometryObjects(real.path.string());
    if (!expected.shapes.contains("component") || expected.release < 0) continue;
    SCOPED_TRACE(real.path.native());
    const std::string path = CreatePart(std::to_string(compared) + ".CATPart", expected.release);
    CQNRSolidBody solid;
    ASSERT_GT(solid.CreateEntity(std::array{test::MakeLump({test::MakeBoxShell(kBox)})}), 0);
    const int annotation = Module::CreatePartAnnotation(Text("on a plane"));
    ASSERT_EQ(solid.AddFaceToAnnotation(annotation, 1), status::kOk);
    Close();
    const GeometryObjects written = ReadGeometryObjects(path);
    EXPECT_EQ(written.shapes.at("component"), expected.shapes.at("component"));
    EXPECT_EQ(written.shapes.at("surface"), expected.shapes.at("surface"));
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace quilmora::writer
