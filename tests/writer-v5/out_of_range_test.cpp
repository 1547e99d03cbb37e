// out_of_range_test.cpp: values that no document can hold are refused before anything is kept.
#include <functional>
#include <limits>

#include "session_test.h"
#include "writer-v5/api/body_handles.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::writer {
namespace {

// The double is for annotation sizes, the float for meshes and matrices, whose values are floats.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

// One triangle, whole and in range.
BodyVisualData Triangle() {
  // Three corners with one normal each, as flat x, y, z runs. The cases below change one value of
  // this mesh at a time.
  BodyVisualData body{.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0},
                      .normals = {0, 0, 1, 0, 0, 1, 0, 0, 1}};
  body.faces = {FaceVisualData{.triangles = {0, 1, 2}}};
  body.sphere = {1, 0.5f, 0.5f, 0};
  return body;
}

// A valid annotation with perpendicular unit axes. Target and Tolerance start from it, so the
// value under test is the one thing that can be wrong with them.
Annotation3D Text(std::string text) {
  Annotation3D annotation{.kind = AnnotationKind::kText, .text = std::move(text)};
  annotation.place = {.origin = {0, 0, 0}, .xAxis = {1, 0, 0}, .yAxis = {0, 1, 0}};
  return annotation;
}

Annotation3D Target(double size) {
  Annotation3D target = Text("");
  target.kind = AnnotationKind::kDatumTarget;
  target.label = "A1";
  target.sizes = {size, 0};
  return target;
}

// The varied text sits in a cell of a row, to show that nested texts are checked as well as the
// annotation's own.
Annotation3D Tolerance(std::string cell) {
  Annotation3D tolerance = Text("");
  tolerance.kind = AnnotationKind::kTolerance;
  tolerance.rows = {{.type = 11, .cells = {"P", std::move(cell)}}};
  return tolerance;
}

// A .cgr is started either for single bodies or for a scene, and the calls for the two need
// different documents.
enum class Document { kPart, kCgrBodies, kCgrScene };

// A refusal of 0 means that the call must succeed. The call acts on the current document, so it
// may run only after Open.
struct Case {
  std::string_view what;
  Document document;
  std::function<int()> call;
  int refusal;
};

class OutOfRange : public WriterSession {
 protected:
  // Makes a fresh document for one call; the caller closes it. The second argument of
  // InitializeCGR chooses between bodies and a scene.
  void Open(Document document) {
    if (document == Document::kPart) {
      CreatePart("values.CATPart", 16);
      return;
    }
    ASSERT_EQ(Module::InitializeCGR(9, document == Document::kCgrBodies), status::kOk);
    ASSERT_GT(Module::CreateV5File(PathOf("values.cgr")), 0);
  }
};

TEST_F(OutOfRange, EachIsRefusedWithItsCodeWhereItsValidTwinIsTaken) {
  // The annotation is copied into the returned call, because the argument is gone by the time the
  // call runs.
  const auto annotate = [](Annotation3D annotation) {
    return [annotation] { return Module::CreatePartAnnotation(annotation); };
  };
  const auto capture = [](std::string name) {
    return [name] { return Module::CreateAnnotation({.name = name}); };
  };
  // The mesh is built anew inside the call, so a change made for one case cannot reach another.
  const auto mesh = [](const std::function<void(BodyVisualData&)>& change) {
    return [change] {
      BodyVisualData body = Triangle();
      change(body);
      return CQNRSheetBody().SetVisualData(body);
    };
  };
  const auto scene = [](const std::function<void(CgrRepCollection&)>& change) {
    return [change] {
      // An identity matrix over one valid triangle: a scene that is accepted until the change
      // spoils it.
      CgrRepCollection root{
          .matrix = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
      root.children.push_back({CgrBodyRep{Triangle()}});
      change(root);
      return Module::SetCgrScene(root);
    };
  };
  // Each case first offers the value in range, then out of it.
  struct Pair {
    Case valid, invalid;
  };
  // The two halves of a pair lie close together. C3 A9 is a complete "é", while C3 followed by "("
  // breaks off. E2 8C 80 takes three bytes and is inside the basic plane, F0 9F 98 80 takes four
  // and is beyond it. A transparency of 255 is still taken.
  const Pair cases[] = {
      {{"text", Document::kPart, annotate(Text("caf\xC3\xA9")), 0},
       {"text of a broken sequence", Document::kPart, annotate(Text("caf\xC3(")),
        status::kBadUtf8}},
      {{"text", Document::kPart, annotate(Text("\xE2\x8C\x80")), 0},
       {"text beyond the basic plane", Document::kPart, annotate(Text("\xF0\x9F\x98\x80")),
        status::kBadUtf8}},
      {{"tolerance", Document::kPart, annotate(Tolerance("0.1")), 0},
       {"tolerance cell of an overlong form", Document::kPart, annotate(Tolerance("\xC0\xAF")),
        status::kBadUtf8}},
      {{"capture", Document::kPart, capture("View 1"), 0},
       {"capture name of a lone continuation byte", Document::kPart, capture("View \x81"),
        status::kBadUtf8}},
      {{"datum target", Document::kPart, annotate(Target(4)), 0},
       {"datum target of size NaN", Document::kPart, annotate(Target(kNaN)), status::kRefused}},
      {{"mesh", Document::kCgrBodies, mesh([](BodyVisualData&) {}), 0},
       {"mesh vertex NaN", Document::kCgrBodies,
        mesh([](BodyVisualData& body) { body.vertices[4] = kFloatNaN; }),
        status::kBadTessellation}},
      {{"mesh", Document::kCgrBodies,
        mesh([](BodyVisualData& body) { body.faces[0].transparency = 255; }), 0},
       {"face transparency 100000", Document::kCgrBodies,
        mesh([](BodyVisualData& body) { body.faces[0].transparency = 100000; }),
        status::kBadTransparency}},
      {{"texture", Document::kCgrBodies, mesh([](BodyVisualData& body) {
          // Three corners with two coordinates each need these six values.
          body.textureDimension = 2;
          body.textureCoordinates = {0, 0, 1, 0, 0, 1};
        }),
        0},
       {"texture dimension 7", Document::kCgrBodies, mesh([](BodyVisualData& body) {
          // 7 x 3 = 21 coordinates fit the stated dimension, so the dimension itself is what gets
          // refused and not a wrong count.
          body.textureDimension = 7;
          body.textureCoordinates.assign(21, 0);
        }),
        status::kBadTessellation}},
      {{"scene", Document::kCgrScene, scene([](CgrRepCollection&) {}), 0},
       {"scene matrix NaN", Document::kCgrScene,
        scene([](CgrRepCollection& root) { (*root.matrix)[12] = kFloatNaN; }),
        status::kBadTessellation}},
      {{"scene", Document::kCgrScene,
        scene([](CgrRepCollection& root) { root.transparency = 255; }), 0},
       {"scene transparency 100000", Document::kCgrScene,
        scene([](CgrRepCollection& root) { root.transparency = 100000; }),
        status::kBadTransparency}},
  };
  for (const Pair& pair : cases) {
    SCOPED_TRACE(pair.invalid.what);
    // Apart, so that neither call can hide the other's result.
    for (const Case* one : {&pair.invalid, &pair.valid}) {
      // Each call gets a document of its own, so a refused value cannot influence the valid one
      // that follows.
      Open(one->document);
      // A valid call may answer with 0 or with a positive number, so success is anything not
      // negative.
      if (one->refusal == 0)
        EXPECT_GE(one->call(), 0) << one->what;
      else
        EXPECT_EQ(one->call(), one->refusal);
      Close();
    }
  }
}

}  // namespace
}  // namespace quilmora::writer
