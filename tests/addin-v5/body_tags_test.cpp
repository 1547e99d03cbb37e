// The tags that the reader puts in face names become body names, visibility and transparency.
#include <gtest/gtest.h>

#include "addin-v5/import/builder.h"
#include "host/host.h"
#include "os/files.h"
#include "shapes.h"

namespace quilmora::addin_v5 {
namespace {

TEST(BodyTags, NameHideAndTintBodies) {
  os::TemporaryFolder folder;
  host::Application sw;
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  const std::shared_ptr<host::ModelDoc> document = sw.NewDocument(templates.first);
  ASSERT_TRUE(document);
  host::PartDoc& part = *document->AsPart();
  host::Body* shaft = part.AddKernelBody(examples::Cylinder(10, 20));
  host::Body* pin = part.AddKernelBody(examples::Cylinder(2, 30));
  host::Body* twin = part.AddKernelBody(examples::Sphere(5));
  const std::string twinName = twin->GetName();
  // A body that its file named takes its first face's name too.
  host::Body* housing = part.AddKernelBody(examples::Named(examples::Cylinder(3, 3), "Housing"));
  housing->GetFaces()[0]->SetModelName("QNR:V0-EdgeFillet.1");
  shaft->GetFaces()[0]->SetModelName("QNR:V0|T128-Shaft");
  pin->GetFaces()[0]->SetModelName("QNR:V0-Pin@1");
  pin->GetFaces()[1]->SetModelName("QNR:V1|T256-Pin@1");
  twin->GetFaces()[0]->SetModelName("QNR:T10-Shaft");

  DocumentBuilder::ApplyBodyTags(*document);

  EXPECT_EQ(shaft->GetName(), "Shaft");
  EXPECT_FALSE(shaft->Visible());
  EXPECT_NEAR(shaft->GetFaces()[0]->GetMaterialPropertyValues().value()[host::kTransparency],
              128 / 255.0, 1e-12);
  // The last visibility token of a body decides; T256 is no transparency.
  EXPECT_EQ(pin->GetName(), "Pin_1");
  EXPECT_TRUE(pin->Visible());
  EXPECT_FALSE(pin->GetFaces()[1]->GetMaterialPropertyValues());
  // A name taken by an earlier body stays with it.
  EXPECT_EQ(twin->GetName(), twinName);
  EXPECT_NEAR(twin->GetFaces()[0]->GetMaterialPropertyValues().value()[host::kTransparency],
              10 / 255.0, 1e-12);
  EXPECT_EQ(housing->GetName(), "EdgeFillet.1");
  EXPECT_FALSE(housing->Visible());
  // The features follow their bodies' new names.
  std::vector<std::string> features;
  for (host::Feature* feature = document->FirstFeature(); feature;
       feature = feature->GetNextFeature())
    features.push_back(feature->GetName());
  EXPECT_NE(std::ranges::find(features, "Shaft"), features.end());
  EXPECT_NE(std::ranges::find(features, "Pin_1"), features.end());
  EXPECT_NE(std::ranges::find(features, "EdgeFillet.1"), features.end());
  EXPECT_EQ(std::ranges::find(features, "Housing"), features.end());
}

}  // namespace
}  // namespace quilmora::addin_v5
