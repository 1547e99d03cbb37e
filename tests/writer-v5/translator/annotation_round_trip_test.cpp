// annotation_round_trip_test.cpp: each annotated real part, imported, written again with its
// bodies and its annotations on their faces, and read back: the same annotations in the same
// places, and `info` finds them on the same faces.
#include <nlohmann/json.hpp>

#include "../rewritten_annotation.h"
#include "common/scope_exit.h"
#include "export_fixture.h"
#include "support/corpus.h"
#include "translation/tree/visual_attributes.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/translator/body_exporter.h"

namespace quilmora::writer {
namespace {

using Json = nlohmann::json;
using translation::CPsBrep;

// The faces of each body of a transmit file as the file numbers them, by the body's name; a name
// that several bodies share lists them in the file's order.
using FacesByBody = std::map<std::string, std::vector<std::vector<PK_FACE_t>>>;

FacesByBody NumberedFaces(std::span<const PK_PART_t> parts) {
  FacesByBody faces;
  for (const PK_PART_t part : parts)
    if (Ask<PK_CLASS_t>(PK_ENTITY_ask_class, part) == PK_CLASS_body &&
        Ask(PK_BODY_ask_type, part) != PK_BODY_type_wire)
      faces[translation::GetVisualAttributes(part).name].push_back(
          AskList(PK_BODY_ask_faces, part));
  return faces;
}

Json Info(const os::Path& path) {
  const test::RunResult info = test::RunQuilmora({"info", path, "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  return info.exitCode == 0 ? Json::parse(info.out) : Json::object();
}

// What the check compares of each annotation: its kind, text and the cells under it.
std::vector<std::tuple<Json, Json, Json>> Annotations(const Json& info) {
  std::vector<std::tuple<Json, Json, Json>> found;
  for (const Json& annotation : info.value("annotations", Json::array()))
    found.emplace_back(annotation["kind"], annotation["text"], annotation["geometry"]);
  return found;
}

class AnnotationRoundTrip : public ExportTest {
 protected:
  // Writes the transmit file's solids and sheets as a part, with the real part's annotations, as
  // its reader found them, on the faces that `info` says they stand on; edges have no writer.
  void Write(const v5::annotation::AnnotationSetRecord& records, const os::Path& transmit,
             const Json& annotations, const os::Path& output, int release) {
    translation::EntityTree tree(translation::TreeOptions{});
    const auto parts = tree.Receive(transmit);
    ASSERT_TRUE(parts.has_value());
    const FacesByBody numbered = NumberedFaces(*parts);
    tree.ScanParts(*parts);
    const translation::CPsPart& root = tree.Root();

    CCatiaV5Session::InitializeV5Session();
    const ScopeExit end([] { CCatiaV5Session::TerminateV5Session(); });
    const CPsBrep* main = root.solids.empty() ? nullptr : &root.solids.front();
    ASSERT_EQ(CCatV5Module::InitializeCATPart({main ? main->attributes.name : ""}, release),
              status::kOk);
    ASSERT_GT(CCatV5Module::CreateV5File(output.native()), 0);

    // The annotations are made first, in the order that `info` lists them.
    std::vector<int> numbers;
    for (const auto& view : records.views)
      for (const auto& record : view.annotations) {
        const std::optional<Annotation3D> rewritten = Rewritten(view, record);
        numbers.push_back(rewritten ? CCatV5Module::CreatePartAnnotation(*rewritten) : 0);
      }
    ASSERT_EQ(numbers.size(), annotations.size());

    translation::Messenger messenger;
    ExportContext context{messenger, tree.GetStatistics(), 0, main};
    std::map<std::string, int> seen;
    int carried = 0, references = 0;
    for (const Json& annotation : annotations)
      for (const Json& reference : annotation["geometry"]) references += reference.contains("face");
    context.bodyWritten = [&](const CPsBrep& body, CQNRBody& handle,
                              std::span<const std::size_t> made) {
      const std::string& name = body.attributes.name;
      const auto faces = numbered.find(name);
      const int occurrence = seen[name]++;
      if (faces == numbered.end() || occurrence >= translation::CountOf(faces->second)) return;
      const std::vector<PK_FACE_t>& original = faces->second[occurrence];
      for (std::size_t i = 0; i < annotations.size(); ++i)
        for (const Json& reference : annotations[i]["geometry"]) {
          if (reference["body"] != name || !reference.contains("face")) continue;
          const int face = reference["face"];
          ASSERT_TRUE(face >= 1 && face <= translation::CountOf(original)) << reference;
          // The API numbers a body's faces from 1 in the order that they were made.
          const auto at = std::ranges::find_if(
              made, [&](std::size_t s) { return body.surfaces[s].tag == original[face - 1]; });
          ASSERT_NE(at, made.end()) << reference << " was not written";
          EXPECT_EQ(handle.AddFaceToAnnotation(numbers[i], int(at - made.begin()) + 1), status::kOk)
              << reference;
          ++carried;
        }
    };
    for (const auto* kind : {&root.solids, &root.sheets})
      for (const CPsBrep& body : *kind) writer::Export(context, body);
    ASSERT_EQ(CCatV5Module::CloseV5File(kCurrentDocument), 1);
    EXPECT_EQ(carried, references);
  }
};

// Each annotated real part: its solids and sheets, and its annotations on their faces, written at
// V5R19, V5R21 and V5R26, read back with the same kinds, texts, places and faces.
TEST_F(AnnotationRoundTrip, AnnotationsComeBackOnTheirFaces) {
  SKIP_WITHOUT_CORPUS();
  std::vector<test::CorpusCase> parts;
  for (const test::CorpusCase& row : test::CorpusCases("annotated"))
    if (row.path.extension() == ".CATPart") parts.push_back(row);
  ASSERT_FALSE(parts.empty());
  int onFaces = 0;
  test::ExpectShareToPass(parts, 0.9, [&](const test::CorpusCase& row) {
    const os::Path transmit = source_ / "real.x_b";
    const test::RunResult imported = test::RunQuilmora({"import", row.path, "-o", transmit});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const Json expected = Info(row.path);
    const auto wanted = Annotations(expected);
    ASSERT_FALSE(wanted.empty());
    for (const auto& [kind, text, geometry] : wanted) onFaces += geometry.empty() ? 0 : 1;
    const auto original = ReadAnnotations(row.path.string(), false);
    ASSERT_TRUE(original.has_value());
    const Found placed = Flattened(*original);
    for (const int release : {19, 21, 26}) {
      SCOPED_TRACE(testing::Message() << "V5R" << release);
      const os::Path written = out_ / "again.CATPart";
      Write(*original, transmit, expected["annotations"], written, release - 10);
      EXPECT_EQ(Annotations(Info(written)), wanted);
      const auto back = ReadAnnotations(written.string(), false);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(Flattened(*back).annotations, placed.annotations);
    }
  });
  EXPECT_GT(onFaces, 0);
}

}  // namespace
}  // namespace quilmora::writer
