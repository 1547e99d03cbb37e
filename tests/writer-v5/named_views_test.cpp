// named_views_test.cpp: a part's saved cameras read back from their container at every release.
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/spec/spec_block.h"
#include "session_test.h"

namespace quilmora::writer {
namespace {

using Names = std::vector<std::string>;

// Saves the current part and reads its cameras back. The returned pointers lead into block_, so
// they last until the next read or the end of the test.
class NamedViewsTest : public WriterAtRelease {
 protected:
  // The cameras, after the catalogue manager; empty when the part has no camera container.
  std::vector<const v5::CC5SpecObject*> SaveAndReadCameras(const std::string& path) {
    Close();
    EXPECT_EQ(file_.Open(path), 0) << file_.GetError();
    // The whole part is opened as a document too, since a container that reads well alone could
    // still leave the document with problems.
    const auto opened = v5::C5GetManager().OpenPart(path, {.readVisu = true, .readSpec = true});
    EXPECT_NE(opened.document, nullptr) << opened.error;
    if (opened.document) {
      EXPECT_EQ(opened.document->GetProblems(), Names{});
    }
    // A missing container is a valid outcome, not a failure. It has to be told apart before the
    // read, and block_ then stays unset.
    if (file_.FindContainer("CATCameraContainer") == nullptr) return {};
    block_.emplace(file_.ReadContainer("CATCameraContainer"), v5::SpecContainer::kCamera);
    EXPECT_EQ(block_->GetStatus(), v5::SpecReadStatus::kDone) << block_->GetError();
    EXPECT_EQ(block_->GetIrregularRecordCount(), 0);
    std::vector<const v5::CC5SpecObject*> cameras;
    // The first object is the catalogue manager, which is no camera.
    for (const v5::CC5SpecObject* object : block_->GetObjects().subspan(1))
      cameras.push_back(object);
    return cameras;
  }

  v5::C5File file_;
  std::optional<v5::CC5SpecBlock> block_;
};

INSTANTIATE_TEST_SUITE_P(Writer, NamedViewsTest, kAllReleases, ReleaseName);

TEST_P(NamedViewsTest, RepeatedNamesGetSuffixesAndCamerasKeepTheirValues) {
  const std::string path = CreatePart("views.CATPart", GetParam());
  // For type 1 the parameter is the zoom; for type 0, used below, it is the view angle.
  const NamedViewRecord top{.name = "Top",
                            .focus = 120,
                            .parameter = 2,
                            .type = 1,
                            .origin = {1, 2, 3},
                            .sight = {0, 0, -1},
                            .zenith = {0, 1, 0}};
  NamedViewRecord perspective = top;
  perspective.name.reset();
  perspective.type = 0;
  perspective.parameter = 30;
  // The answer is the view's number in the part, counted from 1 over named and unnamed views
  // together.
  EXPECT_EQ(Module::CreatePartNamedView(top), 1);
  EXPECT_EQ(Module::CreatePartNamedView(top), 2);
  EXPECT_EQ(Module::CreatePartNamedView(perspective), 3);
  NamedViewRecord ownSuffix = top;
  // Takes the name that the third "Top" would otherwise get, so that one has to move on to
  // "Top_4". The unnamed view is called after its number, 3.
  ownSuffix.name = "Top_3";
  EXPECT_EQ(Module::CreatePartNamedView(ownSuffix), 4);
  EXPECT_EQ(Module::CreatePartNamedView(top), 5);

  const auto cameras = SaveAndReadCameras(path);
  Names names;
  for (const v5::CC5SpecObject* camera : cameras) {
    names.emplace_back(camera->GetName());
    EXPECT_EQ(camera->GetTypeName(), "CATCameraFeat");
    // The name is stored twice, as the object's own and as an attribute, and the two must agree.
    EXPECT_EQ(camera->GetStringAttribute("Name"), camera->GetName());
  }
  // "Top_3" was taken by a view of its own when the third "Top" came.
  EXPECT_EQ(names, (Names{"Top", "Top_2", "Camera   3", "Top_3", "Top_4"}));
  ASSERT_EQ(cameras.size(), 5u);

  // The screen's x axis, the zenith, the reversed sight and the origin.
  const std::vector<double> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  EXPECT_TRUE(std::ranges::equal(cameras[0]->GetValue("matrix").Doubles(), matrix));
  EXPECT_EQ(cameras[0]->GetIntAttribute("type"), 1);
  EXPECT_EQ(cameras[0]->GetDoubleAttribute("zoom"), 2);
  // The parameter 2 went to the zoom, so the angle keeps its default. In the third camera it is
  // the other way round: 30 is the angle and the zoom is the default.
  EXPECT_EQ(cameras[0]->GetDoubleAttribute("viewAngle"), 13.5);
  EXPECT_EQ(cameras[0]->GetDoubleAttribute("focus"), 120);
  EXPECT_EQ(cameras[2]->GetIntAttribute("type"), 0);
  EXPECT_EQ(cameras[2]->GetDoubleAttribute("viewAngle"), 30);
  EXPECT_EQ(cameras[2]->GetDoubleAttribute("zoom"), 0.0083306);
}

TEST_P(NamedViewsTest, RefusedViewsLeaveThePartWithoutCameras) {
  const std::string path = CreatePart("refused.CATPart", GetParam());
  // A NaN focus is neither below nor above zero, so a plain "less than zero" test would let it
  // pass. In the last case sight and zenith have a dot product of 0.01, which is already too far
  // from perpendicular.
  const struct {
    NamedViewRecord view;
    int status;
  } kCases[] = {
      {{.focus = -0.5}, status::kNegativeFocus},
      {{.focus = std::nan("")}, status::kNegativeFocus},
      {{.sight = {0, 0.01, -1}, .zenith = {0, 1, 0}}, status::kSightNotPerpendicular},
  };
  for (const auto& [view, expected] : kCases)
    EXPECT_EQ(Module::CreatePartNamedView(view), expected);
  // Refused views must not leave even an empty camera container.
  EXPECT_TRUE(SaveAndReadCameras(path).empty());

  CreateProduct("assembly.CATProduct", GetParam());
  EXPECT_EQ(Module::CreatePartNamedView({}), status::kNotAPart);
  // The view's values are judged before the kind of document: a negative focus is reported
  // although a product could take no view anyway.
  EXPECT_EQ(Module::CreatePartNamedView({.focus = -1}), status::kNegativeFocus);
  Close();
}

}  // namespace
}  // namespace quilmora::writer
