// annotation_import_test.cpp: the reader's annotation records built into host parts, saved, and
// reopened in a process of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "addin-v5/import/annotations.h"
#include "addin-v5/import/import_run.h"
#include "host/document_base.h"
#include "host/host.h"
#include "host/kernel_parts.h"
#include "os/files.h"
#include "recording.h"
#include "shapes.h"
#include "support/corpus.h"
#include "support/files.h"
#include "translation/kernel_session.h"

namespace quilmora::addin_v5 {
namespace {

using nlohmann::json;

SC5ASymboledText Symboled(const char* text, const char* symbols) {
  return {const_cast<char*>(text), const_cast<char*>(symbols)};
}

TEST(AnnotationText, MarkedCodesBecomeTokens) {
  const struct {
    const char* text;
    const char* marks;
    std::string expected;
  } cases[] = {
      {"xD", "01", "x<MOD-DIAM>"},
      {"xD", "00", "xD"},
      {"xD", nullptr, "xD"},
      {"\x04m", "10", "\u00B5m"},
      {"\xF3"
       "1",
       "10",
       "\u2264"
       "1"},
      {"\x15", "1", "\x15"},  // A code without a replacement stays.
      // Marks longer than their text are read no further than it.
      {"D", "1111", "<MOD-DIAM>"},
      {"\xE9", "0", "\u00E9"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(ConvertSymboledText(Symboled(row.text, row.marks)), row.expected);
  }
  EXPECT_EQ(ConvertSymboledText({}), "");
  EXPECT_EQ(GtolSymbolToken(10), "<IGTOL-POSI>");
  EXPECT_EQ(GtolSymbolToken(15), "");
  EXPECT_EQ(ArrowStyleFromReader(14), 5);
  EXPECT_EQ(ArrowStyleFromReader(16), -1);
  EXPECT_EQ(LayDirectionFromReader(8), 5);
}

// A view turned about the part, holding one record of each kind that the import builds and two
// that it does not.
struct Records {
  char noteText[8] = "Hi", noteMarks[8] = "00";
  char label[2] = "A", size[8] = "10x20", targetLabel[4] = "A1";
  char boxTexts[5][8] = {"0.1", "A", "B", "0.05", "Q"};
  char boxMarks[5][8] = {"000", "0", "0", "0000", "1"};
  double leaderPoints[6] = {1, 2, 0, 5, 5, 0};
  SC5ALeader leader{.endSymbol = 14, .pointCount = 2, .points = leaderPoints};
  SC5AText note{};
  SC5SimpleDatum datum{};
  SC5DatumTarget target{};
  SC5ASymboledText boxes[2][3]{};
  SC5ATolerance rows[2]{};
  SC5AGeomTol tolerance{};
  SC5LinearDimension dimension{};
  SC5AEntity* annotations[6]{};
  SC5AView view{};
  SC5AData data{};

  Records() {
    note.entity = {
        .kind = ZQM_ANNOTATION_TEXT, .charHeight = 2.5, .leaderCount = 1, .leaders = &leader};
    note.x = 10;
    note.y = 20;
    note.z = 1;
    note.frameType = 3;
    note.symboledText = Symboled(noteText, noteMarks);
    datum.datum.entity.kind = ZQM_ANNOTATION_DATUM;
    datum.datum.x = 1;
    datum.datum.z = 4;
    datum.label = label;
    target.datum.entity.kind = ZQM_ANNOTATION_DATUM_TARGET;
    target.upperText = size;
    target.lowerText = targetLabel;
    for (int i = 0; i < 3; ++i) boxes[0][i] = Symboled(boxTexts[i], boxMarks[i]);
    boxes[1][0] = Symboled(boxTexts[3], boxMarks[3]);
    // The first compartment shows the characteristic itself.
    rows[0] = {.toleranceType = 10,
               .firstBox = Symboled(boxTexts[4], boxMarks[4]),
               .boxCount = 3,
               .boxes = boxes[0]};
    rows[1] = {.toleranceType = 2, .boxCount = 1, .boxes = boxes[1]};
    tolerance.entity = {.kind = ZQM_ANNOTATION_TOLERANCE, .charHeight = 3.5};
    tolerance.x = 30;
    tolerance.rowCount = 2;
    tolerance.rows = rows;
    dimension.entity.kind = ZQM_ANNOTATION_DIMENSION;
    annotations[0] = &note.entity;
    annotations[1] = nullptr;
    annotations[2] = &datum.datum.entity;
    annotations[3] = &target.datum.entity;
    annotations[4] = &tolerance.entity;
    annotations[5] = &dimension.entity;
    // x along the part's y and y along its x, 100 mm up.
    view = {.origin = {0, 0, 100},
            .xAxis = {0, 1, 0},
            .yAxis = {1, 0, 0},
            .normal = {0, 0, -1},
            .annotationCount = 6,
            .annotations = annotations};
    data = {.name = const_cast<char*>("Bracket"), .viewCount = 1, .views = &view};
  }
};

TEST(AnnotationImport, RecordsBecomePlacedAnnotations) {
  const Records records;
  const AnnotationList list = ConvertAnnotations(records.data);
  EXPECT_EQ(list.name, "Bracket");
  EXPECT_EQ(list.dimensions, 1);
  ASSERT_EQ(list.annotations.size(), 4u);

  const host::Annotation& note = list.annotations[0];
  EXPECT_EQ(note.type, host::AnnotationType::Note);
  EXPECT_EQ(note.text, "Hi");
  // origin + x u + y v + z w, in metres.
  EXPECT_DOUBLE_EQ(note.position.x, 0.020);
  EXPECT_DOUBLE_EQ(note.position.y, 0.010);
  EXPECT_DOUBLE_EQ(note.position.z, 0.099);
  EXPECT_DOUBLE_EQ(note.charHeight, 0.0025);
  ASSERT_EQ(note.attachments.size(), 1u);
  EXPECT_DOUBLE_EQ(note.attachments[0].x, 0.002);
  EXPECT_DOUBLE_EQ(note.attachments[0].y, 0.001);
  EXPECT_EQ(note.arrowStyle, 5);
  EXPECT_EQ(note.balloonStyle, 1);

  const host::Annotation& datum = list.annotations[1];
  EXPECT_EQ(datum.text, "A");
  EXPECT_DOUBLE_EQ(datum.position.z, 0.096);

  const host::Annotation& target = list.annotations[2];
  EXPECT_EQ(target.text, "A1");
  EXPECT_EQ(target.targetValues, (std::array<std::string, 2>{"10", "20"}));
  EXPECT_EQ(target.areaStyle, 2);

  const host::Annotation& gtol = list.annotations[3];
  ASSERT_EQ(gtol.frames.size(), 2u);
  EXPECT_EQ(host::AnnotationToJson(gtol)["frames"],
            json::parse(R"([{"symbol": "<IGTOL-POSI>", "value": "0.1", "datums": ["A", "B", ""]},
                            {"symbol": "<IGTOL-FLAT>", "value": "0.05", "datums": ["", "", ""]}])"));
}

// A sub-product's set goes into the top assembly at the sub-product's place; a part's stays in the
// part's own space, whatever its place in the product.
TEST(AnnotationImport, OnlyAProductsSetIsPlacedInTheAssembly) {
  Records records;
  // Turned a quarter about z and moved 1 m along x.
  const double placement[16] = {0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const host::Point3 product = ConvertAnnotations(records.data, placement).annotations[0].position;
  EXPECT_NEAR(product.x, 1 - 0.010, 1e-12);
  EXPECT_NEAR(product.y, 0.020, 1e-12);
  EXPECT_NEAR(product.z, 0.099, 1e-12);
  char path[] = "Bracket.x_b";
  records.data.path = path;
  const host::Point3 part = ConvertAnnotations(records.data, placement).annotations[0].position;
  EXPECT_DOUBLE_EQ(part.x, 0.020);
  EXPECT_DOUBLE_EQ(part.y, 0.010);
}

// Run by the test below in a process of its own.
TEST(ReopenedAnnotations, Describe) {
  const char* path = std::getenv("QUILMORA_REOPEN_ANNOTATIONS");
  if (!path) GTEST_SKIP() << "run by the annotation import tests";
  host::Application sw;
  int errors = 0, warnings = 0;
  const std::shared_ptr<host::ModelDoc> document =
      sw.OpenDoc(path, host::DocumentType::Part, 1, "", errors, warnings);
  ASSERT_TRUE(document && document->AsPart()) << errors;
  json described = json::array();
  for (const host::Annotation& annotation : document->AsPart()->GetAnnotations())
    described.push_back(host::AnnotationToJson(annotation));
  std::ofstream(std::getenv("QUILMORA_REOPEN_ANNOTATIONS_OUT")) << described.dump();
}

std::vector<host::Annotation> ReopenInNewProcess(const os::Path& document, const os::Path& folder) {
  const os::Path out = folder / "annotations.json";
  const quilmora::test::RunResult run =
      quilmora::test::Run({"env", "QUILMORA_REOPEN_ANNOTATIONS=" + document.native(),
                           "QUILMORA_REOPEN_ANNOTATIONS_OUT=" + out.native(),
                           std::filesystem::read_symlink("/proc/self/exe").native(),
                           "--gtest_filter=ReopenedAnnotations.Describe"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<host::Annotation> annotations;
  for (const json& item : json::parse(quilmora::test::ReadText(out)))
    annotations.push_back(host::AnnotationFromJson(item));
  return annotations;
}

TEST(AnnotationImport, BuiltAnnotationsReopenWithTheirTextsAndPlaces) {
  os::TemporaryFolder folder;
  host::Application sw;
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  const std::shared_ptr<host::ModelDoc> document = sw.NewDocument(templates.first);
  ASSERT_TRUE(document && document->AsPart());
  const AnnotationList list = ConvertAnnotations(Records().data);
  const AnnotationCounts counts = BuildAnnotations(list, *document->AsPart());
  EXPECT_EQ(counts.notes, 1);
  EXPECT_EQ(counts.datums, 1);
  EXPECT_EQ(counts.targets, 1);
  EXPECT_EQ(counts.tolerances, 1);
  ASSERT_TRUE(document->SaveAs(folder / "Bracket.sldprt", 0).saved);

  const std::vector<host::Annotation> reopened =
      ReopenInNewProcess(folder / "Bracket.sldprt", folder.GetPath());
  const std::vector<host::Annotation> built = document->AsPart()->GetAnnotations();
  ASSERT_EQ(reopened.size(), list.annotations.size());
  for (std::size_t i = 0; i < reopened.size(); ++i) {
    EXPECT_EQ(host::AnnotationToJson(reopened[i]), host::AnnotationToJson(built[i]));
    EXPECT_EQ(reopened[i].text, list.annotations[i].text);
  }
}

// Each leader's anchor selects what lies under it; one that lies on nothing gets a point of a 3D
// sketch, hidden once the annotation holds on to it. A datum tag without leaders gets its own.
TEST(AnnotationImport, LeaderAnchorsSelectWhatLiesUnderThem) {
  os::TemporaryFolder folder;
  test::RecordingPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  // Radius 5 mm about z, from 0 to 10 mm.
  examples::Save(examples::Cylinder(5, 10), folder / "pin.x_b");
  int errors = 0;
  const std::shared_ptr<host::ModelDoc> document = sw.LoadFile(folder / "pin.x_b", errors);
  ASSERT_TRUE(document && document->AsPart());
  const host::Point3 onSide{0.005, 0, 0.005}, onTopEdge{0, 0.005, 0.01}, inAir{1, 1, 1};
  const host::Point3 place{0.02, 0, 0};
  AnnotationList list;
  list.annotations = {
      {.type = host::AnnotationType::Note, .attachments = {onSide, inAir, onTopEdge}},
      // A tolerance takes its first anchor on something, and none of the others.
      {.type = host::AnnotationType::Gtol, .attachments = {inAir, onSide, onTopEdge}},
      {.type = host::AnnotationType::Gtol, .attachments = {inAir, {2, 2, 2}}},
      {.type = host::AnnotationType::DatumTag, .position = place},
  };
  const AnnotationCounts counts = BuildAnnotations(list, *document->AsPart());
  EXPECT_EQ(counts.Total(), 4);
  const std::vector<host::Annotation> built = document->AsPart()->GetAnnotations();
  ASSERT_EQ(built.size(), 4u);
  const auto points = [](const host::Feature* sketch) {
    std::vector<std::array<double, 3>> xyz;
    for (const host::Point3& p : sketch->GetSketch()->GetSketchPoints())
      xyz.push_back({p.x, p.y, p.z});
    return xyz;
  };
  using Xyz = std::vector<std::array<double, 3>>;
  const auto sketchOf = [&](const host::Annotation& annotation) -> host::Feature* {
    for (host::Feature* feature : document->GetFeatures())
      if (!annotation.anchorSketch.empty() && feature->GetName() == annotation.anchorSketch)
        return feature;
    return nullptr;
  };

  EXPECT_EQ(built[0].anchorFaces.size(), 1u);
  EXPECT_EQ(built[0].anchorEdges.size(), 1u);
  host::Feature* missed = sketchOf(built[0]);
  ASSERT_NE(missed, nullptr);
  EXPECT_EQ(points(missed), (Xyz{{1, 1, 1}}));
  EXPECT_FALSE(missed->Visible());

  EXPECT_EQ(built[1].anchorFaces.size(), 1u);
  EXPECT_TRUE(built[1].anchorEdges.empty());
  EXPECT_EQ(sketchOf(built[1]), nullptr);

  host::Feature* first = sketchOf(built[2]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(points(first), (Xyz{{1, 1, 1}}));

  host::Feature* own = sketchOf(built[3]);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(points(own), (Xyz{{0.02, 0, 0}}));
  EXPECT_TRUE(own->Visible());
}

// A host import of a document with its annotations, hidden ones too, into the folder.
host::RunReport ImportAnnotated(const os::Path& input, const os::TemporaryFolder& folder) {
  test::RecordingPrompt prompt;
  test::RecordingProgress progress;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  host::InstallDefaultTemplates(sw, folder / "templates");
  std::ofstream(folder / "settings.ini") << "[QPLTranslation]\nGDT=1\nProcess Hidden=1\n";
  return RunImport(sw,
                   {.inputs = {input},
                    .outputFolder = folder / "out",
                    .settingsFile = folder / "settings.ini",
                    .logFile = folder / "log.txt"},
                   prompt, progress);
}

// The annotated corpus part holds only dimensions, which are counted but not built.
TEST(AnnotationImport, AnnotatedCorpusPartCountsWhatItHolds) {
  SKIP_WITHOUT_CORPUS();
  const os::Path input = quilmora::test::CorpusFolder() / "Shivam-M-P+PROJECT" / "CATIA" /
                         "Liquid mixer Version 2.CATPart";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "the annotated part is not in the corpus";
  os::TemporaryFolder folder;
  const host::RunReport report = ImportAnnotated(input, folder);
  ASSERT_EQ(report.outputs.size(), 1u);
  const std::string log = quilmora::test::ReadText(folder / "log.txt");
  EXPECT_NE(log.find("3D annotations: 0 notes, 0 datums, 0 datum targets, 0 geometric "
                     "tolerances, 0 roughness symbols."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("7 dimensions are not imported."), std::string::npos);
  EXPECT_TRUE(ReopenInNewProcess(report.outputs[0], folder.GetPath()).empty());
}

// A product's set goes into its assembly and holds on to what its leaders' anchors reach there:
// the faces and edges of the components where they are placed, sub-assemblies' included, or the
// points made where an anchor reaches nothing.
TEST(AnnotationImport, AProductsAnchorsSelectItsComponentsWhereTheyArePlaced) {
  os::TemporaryFolder folder;
  test::RecordingPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  // Radius 5 mm about z, from 0 to 10 mm.
  examples::Save(examples::Cylinder(5, 10), folder / "pin.x_b");
  int errors = 0;
  const std::shared_ptr<host::ModelDoc> pin = sw.LoadFile(folder / "pin.x_b", errors);
  ASSERT_TRUE(pin && pin->SaveAs(folder / "pin.sldprt", 0).saved);
  const std::string pinPath = (folder / "pin.sldprt").native();
  host::ComponentTransform lift = host::IdentityTransform();
  lift[11] = 0.1;
  const std::shared_ptr<host::ModelDoc> sub = sw.NewDocument(templates.second);
  ASSERT_EQ(sub->AsAssembly()->AddComponents({pinPath}, {lift}).size(), 1u);
  ASSERT_TRUE(sub->SaveAs(folder / "sub.sldasm", 0).saved);
  host::ComponentTransform moved = host::IdentityTransform();
  moved[9] = 0.3;
  const std::shared_ptr<host::ModelDoc> top = sw.NewDocument(templates.second);
  host::AssemblyDoc& assembly = *top->AsAssembly();
  ASSERT_EQ(assembly
                .AddComponents({pinPath, (folder / "sub.sldasm").native()},
                               {moved, host::IdentityTransform()})
                .size(),
            2u);

  // Millimetres in a view whose frame is the product's: the moved pin's side, the air, the lifted
  // pin's top edge.
  double noteLeaders[2][3] = {{305, 0, 5}, {1000, 1000, 1000}};
  double tolLeaders[2][3] = {{1000, 1000, 1000}, {0, 5, 110}};
  SC5ALeader note[2] = {{.pointCount = 1, .points = noteLeaders[0]},
                        {.pointCount = 1, .points = noteLeaders[1]}};
  SC5ALeader tol[2] = {{.pointCount = 1, .points = tolLeaders[0]},
                       {.pointCount = 1, .points = tolLeaders[1]}};
  SC5AText text{.entity = {.kind = ZQM_ANNOTATION_TEXT, .leaderCount = 2, .leaders = note}};
  SC5AGeomTol tolerance{
      .entity = {.kind = ZQM_ANNOTATION_TOLERANCE, .leaderCount = 2, .leaders = tol}};
  char label[] = "A";
  SC5SimpleDatum datum{.datum = {.entity = {.kind = ZQM_ANNOTATION_DATUM}, .x = 500},
                       .label = label};
  SC5AEntity* entries[] = {&text.entity, &tolerance.entity, &datum.datum.entity};
  SC5AView view{.xAxis = {1, 0, 0},
                .yAxis = {0, 1, 0},
                .normal = {0, 0, 1},
                .annotationCount = 3,
                .annotations = entries};
  char name[] = "Product1";
  const SC5AData data{.name = name, .viewCount = 1, .views = &view};
  EXPECT_EQ(BuildAnnotations(ConvertAnnotations(data), assembly).Total(), 3);
  EXPECT_EQ(top->GetSelectedObjectCount(), 0);
  ASSERT_TRUE(top->SaveAs(folder / "top.sldasm", 0).saved);

  const json saved = json::parse(quilmora::test::ReadText(folder / "top.sldasm"));
  std::vector<host::Annotation> built;
  for (const json& item : saved.at("annotations")) built.push_back(host::AnnotationFromJson(item));
  ASSERT_EQ(built.size(), 3u);
  const auto sketch = [&](const std::string& sketchName) -> const json* {
    for (const json& feature : saved.at("features"))
      if (feature.at("name") == sketchName && feature.contains("sketch")) return &feature;
    return nullptr;
  };
  ASSERT_EQ(built[0].anchorFaces.size(), 1u);
  EXPECT_EQ(built[0].anchorFaces[0].component, "pin-1");
  const json* missed = sketch(built[0].anchorSketch);
  ASSERT_TRUE(missed) << built[0].anchorSketch;
  EXPECT_EQ(missed->at("sketch").at("points"), json::parse("[[1, 1, 1]]"));
  EXPECT_EQ(missed->value("hidden", false), true);

  ASSERT_EQ(built[1].anchorEdges.size(), 1u);
  EXPECT_EQ(built[1].anchorEdges[0].component, "sub-1/pin-1");
  EXPECT_TRUE(built[1].anchorSketch.empty());

  const json* own = sketch(built[2].anchorSketch);
  ASSERT_TRUE(own) << built[2].anchorSketch;
  EXPECT_EQ(own->at("sketch").at("points"), json::parse("[[0.5, 0, 0]]"));
  EXPECT_EQ(own->value("hidden", true), false);
}

// The corpus's annotated product holds only weld symbols, which the import does not build.
TEST(AnnotationImport, TheAnnotatedCorpusProductBuildsNothingOfItsWelds) {
  SKIP_WITHOUT_CORPUS();
  const os::Path input = quilmora::test::CorpusFolder() / "leonardozeng+Eolienne-axe-vertical" /
                         "anti resonateur" / "anti resonateur.CATProduct";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "the annotated product is not in the corpus";
  os::TemporaryFolder folder;
  const host::RunReport report = ImportAnnotated(input, folder);
  ASSERT_EQ(report.outputs.size(), 1u);
  const json saved = json::parse(quilmora::test::ReadText(report.outputs[0]));
  EXPECT_EQ(saved.at("type"), "assembly");
  EXPECT_TRUE(saved.at("annotations").empty());
  EXPECT_TRUE(saved.at("features").empty());
}

// Each note of a real part is attached to the faces and edges that `info` says it stands on: the
// host finds them by the points that the reader takes over the document's faces and edges. The
// host keeps wires as curves, not bodies, so that an edge of a wire has no body to be found on.
TEST(AnnotationImport, NotesOfRealPartsAreAttachedToTheCellsUnderThem) {
  SKIP_WITHOUT_CORPUS();
  int attached = 0;
  for (const quilmora::test::CorpusCase& real : quilmora::test::CorpusCases("annotated")) {
    if (real.path.extension() != ".CATPart") continue;
    SCOPED_TRACE(real.path.native());
    os::TemporaryFolder folder;
    const host::RunReport report = ImportAnnotated(real.path, folder);
    ASSERT_EQ(report.outputs.size(), 1u);
    const json saved = json::parse(quilmora::test::ReadText(report.outputs[0]));
    const quilmora::test::RunResult info =
        quilmora::test::RunQuilmora({"info", real.path, "--json"});
    const json described = json::parse(info.out);
    // The host renames its bodies after their first faces' features; each keeps the name that
    // the transmit file gave it in its own transmit text, and `info` goes by that name.
    json bodies = json::array();
    {
      translation::KernelSession session;
      ASSERT_TRUE(session.StartKernelSession());
      for (const json& body : saved.at("bodies"))
        bodies.push_back(host::EntityName(host::BodyFromText(body.at("transmit"))));
    }
    json notes = json::array();
    for (const host::Annotation& note : ReopenInNewProcess(report.outputs[0], folder.GetPath())) {
      json cells = json::array();
      for (const host::AttachedFace& face : note.faces)
        cells.push_back({{"body", bodies.at(face.body)}, {"face", face.face + 1}});
      for (const host::AttachedEdge& edge : note.edges)
        cells.push_back({{"body", bodies.at(edge.body)}, {"edge", edge.edge + 1}});
      attached += cells.empty() ? 0 : 1;
      notes.push_back(cells);
    }
    const auto isBody = [&](const json& cell) {
      return std::ranges::find(bodies, cell["body"]) != bodies.end();
    };
    json expected = json::array();
    for (const json& annotation : described.at("annotations"))
      if (annotation["kind"] == "text" || annotation["kind"] == "flag note") {
        json cells = json::array();
        for (const json& cell : annotation["geometry"])
          if (isBody(cell)) cells.push_back(cell);
        expected.push_back(cells);
      }
    EXPECT_EQ(notes, expected);
  }
  EXPECT_GT(attached, 0);
}

}  // namespace
}  // namespace quilmora::addin_v5
