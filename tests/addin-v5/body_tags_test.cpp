// The tags that the reader puts in face names become body names, visibility and transparency.
#include <gtest/gtest.h>

#include "addin-v5/import/builder.h"
#include "host/host.h"
#include "os/files.h"
#include "shapes.h"
#include "translation/kernel_calls.h"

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
  // A hidden body followed by one with no visibility token: the second stays shown.
  host::Body* hiddenBlock = part.AddKernelBody(examples::Cylinder(4, 4));
  host::Body* shownBlock = part.AddKernelBody(examples::Cylinder(5, 5));
  hiddenBlock->GetFaces()[0]->SetModelName("QNR:V0-Block");
  shownBlock->GetFaces()[0]->SetModelName("QNR:T5-Cap");
  // Wires become curve features; the last visibility token of their curves decides.
  const auto addWire = [&](double y, const std::vector<std::string>& names) {
    std::vector<PK_CURVE_t> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const PK_LINE_sf_t line{{{0.01 * static_cast<double>(i), y, 0}, {1, 0, 0}}};
      lines.push_back(translation::Ask(PK_LINE_create, &line));
    }
    const std::vector<PK_INTERVAL_t> stretches(names.size(), {0, 0.01});
    PK_BODY_t wire = PK_ENTITY_null;
    ASSERT_EQ(PK_CURVE_make_wire_body_2(static_cast<int>(lines.size()), lines.data(),
                                        stretches.data(), 1e-6, &wire),
              PK_ERROR_no_errors);
    const std::vector<PK_EDGE_t> edges = translation::AskList(PK_BODY_ask_edges, wire);
    ASSERT_EQ(edges.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) examples::Named(edges[i], names[i]);
    part.AddKernelBody(wire);
  };
  addWire(1, {"QNR:V1-Sketch", "QNR:V0-Sketch"});
  addWire(2, {"QNR:V0-Guide", "QNR:V1-Guide"});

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
  EXPECT_FALSE(hiddenBlock->Visible());
  EXPECT_TRUE(shownBlock->Visible());
  // The features follow their bodies' new names.
  std::vector<std::string> features;
  for (host::Feature* feature = document->FirstFeature(); feature;
       feature = feature->GetNextFeature())
    features.push_back(feature->GetName());
  EXPECT_NE(std::ranges::find(features, "Shaft"), features.end());
  EXPECT_NE(std::ranges::find(features, "Pin_1"), features.end());
  EXPECT_NE(std::ranges::find(features, "EdgeFillet.1"), features.end());
  EXPECT_EQ(std::ranges::find(features, "Housing"), features.end());
  std::vector<bool> curvesShown;
  for (host::Feature* feature = document->FirstFeature(); feature;
       feature = feature->GetNextFeature())
    if (feature->GetTypeName() == "ImportedCurve") curvesShown.push_back(feature->Visible());
  EXPECT_EQ(curvesShown, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace quilmora::addin_v5
