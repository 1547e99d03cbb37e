// tps_capture_test.cpp: what a capture shows: its annotations, its cached camera, its bodies.
#include <gtest/gtest.h>

#include "common/text.h"
#include "model-v5/annotation/blocks.h"
#include "model-v5/annotation/tps.h"
#include "model-v5/spec/spec_tree_builder.h"
#include "writer-v5/document/document_links.h"

namespace quilmora::v5::annotation {
namespace {

using Data = SpecTreeBuilder::Data;
using Ints = std::vector<int>;

constexpr std::string_view kCaptureName = "c0074552099b11d6be990003479ec69d.1";

// A text and a capture, whose own blocks each case gives.
struct CapturedPart {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations;
  SpecTreeBuilder cameras{SpecContainer::kCamera};

  CapturedPart(std::vector<Data> capture, SpecContainer kind = SpecContainer::kPart,
               bool managesBodies = false)
      : annotations(kind) {
    CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
    CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);
    CC5SpecObject& shown = drafting.Add(110, "DrwAnnotation", {15, 114}, &dressUp);
    drafting.Set(shown, "AnnPositionX", std::vector<double>{3});
    drafting.Set(shown, "RTFString", std::vector<std::string>{"{\\ql note}"});
    annotations.AddData(10, "f4a2d3943ddc11d3a929006094b99c4b.1", "CATTPSText",
                        {{.name = "AnnotBloc", .refs = {110}}});
    annotations.AddData(51, std::string(kCaptureName) + "0", "CATTPSCapture", {});
    CC5SpecObject& own =
        annotations.AddData(50, std::string(kCaptureName), "CATTPSCapture", std::move(capture));
    if (managesBodies) annotations.Set(own, "TPSManageHideShowBody", Ints{1});
  }

  std::unique_ptr<CC5TPSShape> Capture() const {
    TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};
    blocks.camera = &cameras.Block();
    return CreateShape(*annotations.Block().FindDataObjectById(50), blocks);
  }
};

const CC5TPSCaptureInside& AsCapture(const std::unique_ptr<CC5TPSShape>& shape) {
  const auto* capture = dynamic_cast<const CC5TPSCaptureInside*>(shape.get());
  EXPECT_NE(capture, nullptr);
  return *capture;
}

// Captures and missing objects that it lists are none of its annotations; a reference past its
// names' objects is one of another document.
TEST(Capture, ShowsTheAnnotationsOfItsOwnDocument) {
  const CapturedPart part({{.name = "CaptureBloc", .refs = {57}, .names = {10, 51, 99}}});
  const std::unique_ptr<CC5TPSShape> shape = part.Capture();
  const CC5TPSCaptureInside& capture = AsCapture(shape);
  int count = 0;
  EXPECT_EQ(capture.GetAnnotationCount(count), status::kDone);
  // Text 10, then the reference that comes with it, and nothing for capture 51 or for 99.
  ASSERT_EQ(count, 2);
  std::unique_ptr<CC5TPSShape> shown;
  EXPECT_EQ(capture.GetAnnotation(0, shown), status::kDone);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetKind(), Kind::kText);
  // Another document's, whose table this part does not have.
  EXPECT_EQ(capture.GetAnnotation(1, shown), status::kAbsent);
  EXPECT_EQ(capture.GetAnnotation(2, shown), status::kAbsent);

  // A product marks which of its named entries lie in other documents, in a way that the stored
  // blocks do not give; its blobs need no marks, and name annotations of its own here.
  const CapturedPart product({{.name = "CaptureBloc", .names = {10}}}, SpecContainer::kTolerancing);
  const std::unique_ptr<CC5TPSShape> inProduct = product.Capture();
  EXPECT_EQ(AsCapture(inProduct).GetAnnotationCount(count), status::kNoShape);
  Bytes reference(46);
  reference[0] = 17;
  reference[25] = 10;
  const CapturedPart blobs(
      {{.name = "CaptureBloc", .ints = {0, 0, 4}, .blobs = {reference, Bytes(46)}}},
      SpecContainer::kTolerancing);
  const std::unique_ptr<CC5TPSShape> ofBlobs = blobs.Capture();
  EXPECT_EQ(AsCapture(ofBlobs).GetAnnotationCount(count), status::kDone);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(AsCapture(ofBlobs).GetAnnotation(0, shown), status::kDone);
  EXPECT_EQ(shown->GetKind(), Kind::kText);
  // Another document's, whose table this product does not have.
  EXPECT_EQ(AsCapture(ofBlobs).GetAnnotation(1, shown), status::kAbsent);
}

// A linked part that holds a text of the id that the capture's own text has.
struct LinkedText final : TPSLinkedDocument {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations;

  LinkedText() {
    CC5SpecObject& shown = drafting.Add(110, "DrwAnnotation", {15, 114});
    drafting.Set(shown, "RTFString", std::vector<std::string>{"{\\ql linked}"});
    annotations.AddData(10, "f4a2d3943ddc11d3a929006094b99c4b.7", "CATTPSText",
                        {{.name = "AnnotBloc", .refs = {110}}});
    blocks = {&annotations.Block(), &drafting.Block(), 19};
  }
};

// An entry of another document is read from the part that the document's table names under its
// key, or in a product from a linked product that the product's reading found, whatever the case
// of its extension; nothing else is opened.
TEST(Capture, ShowsTheAnnotationsOfTheLinkedPartsThatItsTableNames) {
  writer::DocumentLinks table(writer::DocumentKind::kPart);
  const struct {
    const char* what;
    std::string path;
    SpecContainer kind;
    int entryId;
    int status;
  } cases[] = {
      {"a linked part", "C:\\parts\\Other.catpart", SpecContainer::kPart, 10, status::kDone},
      {"an id that the part lacks", "Other.CATPart", SpecContainer::kPart, 11, status::kMissing},
      {"a part that cannot be opened", "Missing.CATPart", SpecContainer::kPart, 10,
       status::kAbsent},
      {"a product, from a part", "Other.CATProduct", SpecContainer::kPart, 10, status::kMissing},
      {"a product, from a product", "Other.catproduct", SpecContainer::kTolerancing, 10,
       status::kDone},
      {"a product that the product's reading did not find", "Unread.CATProduct",
       SpecContainer::kTolerancing, 10, status::kMissing},
      {"another kind of file", "Other.model", SpecContainer::kPart, 10, status::kMissing},
      {"a key that the table lacks", "", SpecContainer::kPart, 10, status::kAbsent},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const int key = row.path.empty() ? 999 : table.Add({.path = row.path});
    const CC5DocProp properties(table.Write("own.CATPart", writer::DocumentReleaseOf(9)));
    Bytes reference(46);
    reference[0] = 17;
    reference[25] = static_cast<std::uint8_t>(row.entryId);
    const CapturedPart part({{.name = "CaptureBloc", .ints = {0, key}, .blobs = {reference}}},
                            row.kind);
    std::vector<std::string> opened, found;
    TPSBlocks blocks{&part.annotations.Block(), &part.drafting.Block(), 19, &properties};
    blocks.openPart = [&](std::string_view path) -> std::shared_ptr<const TPSLinkedDocument> {
      opened.emplace_back(path);
      if (path.starts_with("Missing")) return nullptr;
      return std::make_shared<const LinkedText>();
    };
    blocks.openProduct = [&](std::string_view path) -> std::shared_ptr<const TPSLinkedDocument> {
      found.emplace_back(path);
      if (path.starts_with("Unread")) return nullptr;
      return std::make_shared<const LinkedText>();
    };
    std::unique_ptr<CC5TPSShape> capture =
        CreateShape(*part.annotations.Block().FindDataObjectById(50), blocks);
    ASSERT_NE(dynamic_cast<const CC5TPSCaptureInside*>(capture.get()), nullptr);
    int count = 0;
    ASSERT_EQ(AsCapture(capture).GetAnnotationCount(count), status::kDone);
    ASSERT_EQ(count, 1);
    std::unique_ptr<CC5TPSShape> shown;
    EXPECT_EQ(AsCapture(capture).GetAnnotation(0, shown), row.status);
    const bool opens = row.path.find(".CATPart") != std::string::npos ||
                       row.path.find(".catpart") != std::string::npos;
    EXPECT_EQ(opened, opens ? std::vector{row.path} : std::vector<std::string>{});
    const bool looksUp =
        row.kind == SpecContainer::kTolerancing && EndsWithIgnoringCase(row.path, ".CATProduct");
    EXPECT_EQ(found, looksUp ? std::vector{row.path} : std::vector<std::string>{});
    if (row.status != status::kDone) continue;
    // The shape lives on with the part it was read from, once the capture has gone.
    capture.reset();
    ASSERT_NE(shown, nullptr);
    std::optional<std::string> name;
    EXPECT_EQ(shown->GetName(name), status::kDone);
    EXPECT_EQ(name, "Text.7");
  }
}

TEST(Capture, IsNamedCaptureAndTheSuffixOfItsStoredName) {
  const CapturedPart part({});
  std::optional<std::string> name;
  EXPECT_EQ(part.Capture()->GetName(name), status::kDone);
  EXPECT_EQ(name, "Capture.1");
  const std::string typeId(kCaptureName.substr(0, 32));
  const std::pair<std::string, std::string> cases[] = {
      {typeId + ".23", "Capture.23"},
      {typeId, "Capture"},
      {typeId.substr(1) + ".2", typeId.substr(1) + ".2"},
      {typeId.substr(0, 31), typeId.substr(0, 31)},
      {"Capture.4", "Capture.4"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(DisplayName(stored, Kind::kCapture), shown);
}

// As a text's, but parallel to the screen and without the depth of its view.
TEST(Capture, PlacesItsTextAsATextDoes) {
  const CapturedPart part({{.name = "AnnotBloc", .refs = {110}, .doubles = {2.5}}});
  const std::unique_ptr<CC5TPSShape> shape = part.Capture();
  TextPosition position;
  position.text.symbols = {true};
  std::optional<TextStyle> style;
  EXPECT_EQ(AsCapture(shape).GetTextPosition(position, style), status::kDone);
  // The font codes are left as the caller set them.
  EXPECT_EQ(position.text.symbols, std::vector<bool>{true});
  EXPECT_EQ(position.x, 3.0);
  EXPECT_EQ(position.z, 0.0);
  EXPECT_EQ(position.parallelToScreen, 1);
  EXPECT_EQ(position.text.chars, "note");
  const CapturedPart alone({});
  const std::unique_ptr<CC5TPSShape> unplaced = alone.Capture();
  EXPECT_EQ(AsCapture(unplaced).GetTextPosition(position, style), status::kMissing);
}

TEST(Capture, KeepsItsCachedCamera) {
  std::vector<double> values(14);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) / 2;
  const struct {
    const char* name;
    std::vector<Data> blocks;
    int result, kind;
    bool flag;
  } cases[] = {
      {"cached", {{.name = "CacheCam", .ints = {1, 1}, .doubles = values}}, status::kDone, 2, true},
      {"one value short",
       {{.name = "CacheCam", .ints = {1, 1}, .doubles = {values.begin(), values.end() - 1}}},
       status::kDone,
       0,
       true},
      {"not in use",
       {{.name = "CacheCam", .ints = {0, 0}, .doubles = values}},
       status::kDone,
       0,
       false},
      {"none", {}, status::kDone, 0, false},
      // A named camera of the document: the cached one is then not read.
      {"named",
       {{.name = "CaptureViewBloc", .refs = {900}},
        {.name = "CacheCam", .ints = {1, 1}, .doubles = values}},
       status::kDone,
       1,
       false},
      {"named, but no camera",
       {{.name = "CaptureViewBloc", .refs = {901}},
        {.name = "CacheCam", .ints = {1, 1}, .doubles = values}},
       status::kDone,
       0,
       false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    CapturedPart part(row.blocks);
    part.cameras.Add(900, "Camera", {catalog::kCamera, 3});
    part.cameras.Add(901, "Other", {catalog::kProduct, 2});
    const std::unique_ptr<CC5TPSShape> shape = part.Capture();
    CaptureCamera camera;
    EXPECT_EQ(AsCapture(shape).GetCamera(camera), row.result);
    EXPECT_EQ(camera.kind, row.kind);
    EXPECT_EQ(camera.flag, row.flag);
    EXPECT_EQ(camera.values[13], row.kind == 2 ? 6.5 : 0.0);
    EXPECT_EQ(camera.namedCamera != nullptr, row.kind == 1);
    if (camera.namedCamera != nullptr) {
      EXPECT_EQ(camera.namedCamera->GetId(), 900);
    }
  }
}

TEST(Capture, NamesTheBodiesItManages) {
  const std::vector<Data> bodies{{.name = "PartBodyBloc", .names = {700, 701}}};
  for (const bool manages : {false, true}) {
    const CapturedPart part(bodies, SpecContainer::kPart, manages);
    const std::unique_ptr<CC5TPSShape> shape = part.Capture();
    const CC5TPSCaptureInside& capture = AsCapture(shape);
    int count = -1;
    EXPECT_EQ(capture.GetBodyCount(count), status::kDone);
    ASSERT_EQ(count, manages ? 2 : 0);
    Ints ids;
    for (int i = 0; i < count; ++i)
      if (int id = 0; capture.GetBodyId(i, id) == status::kDone) ids.push_back(id);
    EXPECT_EQ(ids, manages ? (Ints{700, 701}) : Ints{});
    int id = 0;
    EXPECT_EQ(capture.GetBodyId(count, id), status::kOutOfRange);
  }
}

// Past the end of its bodies a product's list of references answers -1; the other lists 0.
TEST(Capture, GivesNoBodyPastTheEndOfItsList) {
  const struct {
    const char* name;
    SpecContainer kind;
    Data bodies;
    int id;
  } rows[] = {
      {"part names", SpecContainer::kPart, {.name = "PartBodyBloc", .names = {700}}, 0},
      {"product references",
       SpecContainer::kProductDocument,
       {.name = "PartBodyBloc", .refs = {700}},
       -1},
      {"product without references",
       SpecContainer::kProductDocument,
       {.name = "PartBodyBloc", .names = {700}},
       0},
  };
  for (const auto& row : rows) {
    const CapturedPart part({row.bodies}, row.kind, true);
    const std::unique_ptr<CC5TPSShape> shape = part.Capture();
    int id = 5;
    EXPECT_EQ(AsCapture(shape).GetBodyId(1, id), status::kOutOfRange) << row.name;
    EXPECT_EQ(id, row.id) << row.name;
  }
}

}  // namespace
}  // namespace quilmora::v5::annotation
