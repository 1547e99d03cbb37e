// documents_test.cpp: the host's parts and assemblies save and reopen whole in another process,
// and transmit files load and save with their names and colours.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include <nlohmann/json.hpp>

#include "host/document_model.h"
#include "host/host.h"
#include "host/kernel_parts.h"
#include "shapes.h"
#include "support/files.h"
#include "translation/kernel_calls.h"

namespace quilmora::host {
namespace {

using nlohmann::json;
using translation::Ask;
using translation::AskList;

constexpr double kTransformTolerance = 1e-12;  // Products of a few exact numbers.

class DocumentsTest : public testing::Test {
 protected:
  void SetUp() override { templates_ = InstallDefaultTemplates(app_, folder_ / "templates"); }

  std::shared_ptr<ModelDoc> NewPart() { return app_.NewDocument(templates_.first); }
  std::shared_ptr<ModelDoc> NewAssembly() { return app_.NewDocument(templates_.second); }

  // What the document holds, as another process reads it.
  static json Probe(const std::filesystem::path& path) {
    const test::RunResult run =
        test::Run({(os::ModuleFolder() / "host_probe").string(), path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out) : json();
  }

  // A part of a named, coloured cylinder and a hidden sphere, saved at `path`.
  std::shared_ptr<ModelDoc> SavedPart(const std::filesystem::path& path, double radius = 10) {
    auto part = NewPart();
    PartDoc& doc = *part->AsPart();
    Body* cylinder = doc.AddKernelBody(examples::Cylinder(radius, 20));
    cylinder->SetName("Shaft");
    cylinder->GetFaces().front()->SetModelName("Top face");
    cylinder->GetFaces().front()->SetMaterialPropertyValues(MaterialOf(1, 0, 0));
    cylinder->SetMaterialPropertyValues(MaterialOf(0, 0, 1));
    doc.AddKernelBody(examples::Sphere(5))->HideBody(true);
    EXPECT_TRUE(part->SaveAs(path, 0).saved) << Log();
    return part;
  }

  std::string Log() const {
    std::string text;
    for (const std::string& line : app_.Log()) text += line + "\n";
    return text;
  }

  os::TemporaryFolder folderHolder_;
  const std::filesystem::path folder_ = folderHolder_.GetPath();
  Application app_;
  std::pair<std::filesystem::path, std::filesystem::path> templates_;
};

TEST_F(DocumentsTest, APartReopensWithItsBodiesNamesColoursSketchesAndProperties) {
  auto part = NewPart();
  PartDoc& doc = *part->AsPart();
  Body* cylinder = doc.AddKernelBody(examples::Cylinder(10, 20));
  ASSERT_NE(cylinder, nullptr);
  cylinder->SetName("Shaft");
  std::vector<Face*> faces = cylinder->GetFaces();
  ASSERT_EQ(faces.size(), 3u);
  faces[1]->SetModelName("Côté");  // Not ASCII, so the embedded body holds 8-bit text.
  faces[1]->SetMaterialPropertyValues(MaterialOf(1, 0.5, 0));
  doc.AddKernelBody(examples::Sphere(5))->HideBody(true);
  Sketch* sketch = doc.InsertSketch("Marks", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  sketch->AddPoint({0.001, 0.002, 0});
  part->CustomProperties().Add({"Material", PropertyType::Text, "Steel"});
  part->AddConfiguration("Long").CustomProperties().Add({"Length", PropertyType::Double, "0.2"});
  part->ShowConfiguration("Long");

  const auto path = folder_ / "shaft.SLDPRT";
  ASSERT_TRUE(part->SaveAs(path, 0).saved) << Log();
  EXPECT_EQ(part->GetPathName(), path.string());

  const json out = Probe(path);
  ASSERT_EQ(out["bodies"].size(), 2u);
  EXPECT_EQ(out["bodies"][0]["name"], "Shaft");
  EXPECT_EQ(out["bodies"][0]["kind"], static_cast<int>(BodyKind::Solid));
  EXPECT_FALSE(out["bodies"][0]["hidden"]);
  EXPECT_TRUE(out["bodies"][1]["hidden"]);
  const json& side = out["bodies"][0]["faces"][1];
  EXPECT_EQ(side["name"], "Côté");
  EXPECT_EQ(side["material"][1], 0.5);
  EXPECT_TRUE(out["bodies"][0]["faces"][0]["material"].is_null());
  EXPECT_EQ(out["active"], "Long");
  EXPECT_EQ(out["configurations"], json({"Default", "Long"}));
  EXPECT_EQ(out["properties"], json({{"Material", 30, "Steel"}}));
  const auto sketchFeature =
      std::ranges::find(out["features"], "Marks", [](const json& f) { return f["name"]; });
  ASSERT_NE(sketchFeature, out["features"].end());
  EXPECT_EQ((*sketchFeature)["type"], "ProfileFeature");
  EXPECT_EQ((*sketchFeature)["points"], json({{0.001, 0.002, 0}}));
}

TEST_F(DocumentsTest, ComponentsReachedThroughASubAssemblyArePlacedRelativeToTheRoot) {
  SavedPart(folder_ / "pin.SLDPRT");
  ComponentTransform lift = IdentityTransform();
  lift[11] = 0.1;             // 100 mm up.
  ComponentTransform turn{};  // A quarter turn about z, then 50 mm along x.
  turn[1] = 1;                // Row 1, column 0: x goes to y.
  turn[3] = -1;               // Row 0, column 1.
  turn[8] = 1;
  turn[9] = 0.05;
  turn[12] = 1;

  auto sub = NewAssembly();
  ASSERT_EQ(sub->AsAssembly()->AddComponents({(folder_ / "pin.SLDPRT").string()}, {lift}).size(),
            1u);
  ASSERT_TRUE(sub->SaveAs(folder_ / "sub.SLDASM", 0).saved) << Log();

  auto top = NewAssembly();
  const auto placed = top->AsAssembly()->AddComponents(
      {(folder_ / "sub.SLDASM").string(), (folder_ / "pin.SLDPRT").string()},
      {turn, IdentityTransform()});
  ASSERT_EQ(placed.size(), 2u);
  placed[1]->SetMaterialPropertyValues(MaterialOf(0, 1, 0));
  placed[1]->SetSuppression(SuppressionState::Suppressed);
  ASSERT_TRUE(top->SaveAs(folder_ / "top.SLDASM", 0).saved) << Log();

  const json out = Probe(folder_ / "top.SLDASM");
  ASSERT_EQ(out["components"].size(), 2u);
  const json& subComponent = out["components"][0];
  EXPECT_EQ(subComponent["name"], "sub-1");
  EXPECT_EQ(out["components"][1]["name"], "pin-1");
  EXPECT_TRUE(out["components"][1]["suppressed"]);
  EXPECT_EQ(out["components"][1]["material"][1], 1.0);
  ASSERT_EQ(subComponent["children"].size(), 1u);
  // The pin is lifted in the sub-assembly, then turned and moved with it.
  const auto transform = subComponent["children"][0]["transform"].get<std::vector<double>>();
  const std::vector<double> expected = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.05, 0, 0.1, 1, 0, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(transform[i], expected[i], kTransformTolerance) << i;

  // A placement given relative to the root reads back so, through the sub-assembly.
  Component* pin = top->AsAssembly()->GetComponents(false).at(1);
  ASSERT_EQ(pin->GetName(), "pin-1");
  ComponentTransform wanted = IdentityTransform();
  wanted[9] = 0.3;
  pin->SetTransform(wanted);
  const ComponentTransform got = pin->GetTransform();
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_NEAR(got[i], wanted[i], kTransformTolerance) << i;
}

TEST_F(DocumentsTest, AComponentTakesALegalFreeNameAndKeepsIt) {
  SavedPart(folder_ / "pin.SLDPRT");
  auto sub = NewAssembly();
  sub->AsAssembly()->AddComponents({(folder_ / "pin.SLDPRT").string()}, {IdentityTransform()});
  ASSERT_TRUE(sub->SaveAs(folder_ / "sub.SLDASM", 0).saved) << Log();
  auto top = NewAssembly();
  const std::string pin = (folder_ / "pin.SLDPRT").string();
  const auto placed = top->AsAssembly()->AddComponents(
      {pin, pin, (folder_ / "sub.SLDASM").string()},
      {IdentityTransform(), IdentityTransform(), IdentityTransform()});
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0]->SetName("Left pin.1"), S_OK);
  for (const std::string_view illegal : {"", "a/b", "a@b"})
    EXPECT_EQ(placed[1]->SetName(illegal), E_INVALIDARG) << illegal;
  EXPECT_EQ(placed[1]->SetName("LEFT PIN.1"), E_FAIL);  // A sibling's, in another case.
  EXPECT_EQ(placed[1]->GetName(), "pin-2");
  // The sub-assembly's own component is the sub-assembly's to name.
  EXPECT_EQ(placed[2]->GetChildren().at(0)->SetName("Other"), E_FAIL);
  ASSERT_TRUE(top->SaveAs(folder_ / "top.SLDASM", 0).saved) << Log();

  const json out = Probe(folder_ / "top.SLDASM");
  ASSERT_EQ(out["components"].size(), 3u);
  EXPECT_EQ(out["components"][0]["name"], "Left pin.1");
  EXPECT_EQ(out["components"][1]["name"], "pin-2");
  EXPECT_EQ(out["components"][2]["children"][0]["name"], "pin-1");
}

TEST_F(DocumentsTest, APartOfNoBodiesSavesAsATransmitFileAndLoadsBackEmpty) {
  auto empty = NewPart();
  const SaveResult saved = empty->SaveAs(folder_ / "empty.x_t", 0);
  ASSERT_TRUE(Succeeded(saved.result) && saved.saved) << Log();
  int errors = 0;
  auto part = app_.LoadFile(folder_ / "empty.x_t", errors);
  ASSERT_NE(part, nullptr) << Log();
  EXPECT_TRUE(part->AsPart()->GetBodies(BodyKind::All).empty());
}

TEST_F(DocumentsTest, AnAssemblyMovedWithItsPartsFindsThemBesideIt) {
  std::filesystem::create_directory(folder_ / "a");
  SavedPart(folder_ / "a" / "pin.SLDPRT");
  auto top = NewAssembly();
  ASSERT_EQ(top->AsAssembly()
                ->AddComponents({(folder_ / "a" / "pin.SLDPRT").string()}, {IdentityTransform()})
                .size(),
            1u);
  ASSERT_TRUE(top->SaveAs(folder_ / "a" / "top.SLDASM", 0).saved);
  app_.CloseDoc(top->GetPathName());
  std::filesystem::rename(folder_ / "a", folder_ / "b");

  const json out = Probe(folder_ / "b" / "top.SLDASM");
  ASSERT_EQ(out["components"].size(), 1u);
  EXPECT_EQ(out["components"][0]["path"], (folder_ / "b" / "pin.SLDPRT").string());
}

TEST_F(DocumentsTest, AnAssemblyThatPlacesItselfIsWalkedOnce) {
  SavedPart(folder_ / "pin.SLDPRT");
  auto inner = NewAssembly();
  inner->AsAssembly()->AddComponents({(folder_ / "pin.SLDPRT").string()}, {IdentityTransform()});
  ASSERT_TRUE(inner->SaveAs(folder_ / "inner.SLDASM", 0).saved);
  auto outer = NewAssembly();
  outer->AsAssembly()->AddComponents({(folder_ / "inner.SLDASM").string()}, {IdentityTransform()});
  ASSERT_TRUE(outer->SaveAs(folder_ / "outer.SLDASM", 0).saved);
  // Now the inner one places the outer one, which places the inner one.
  ASSERT_EQ(inner->AsAssembly()
                ->AddComponents({(folder_ / "outer.SLDASM").string()}, {IdentityTransform()})
                .size(),
            1u);
  ASSERT_TRUE(inner->Save(0).saved) << Log();

  // The inner one and its pin, and the outer one again, which would be inside itself: it stays,
  // so that a caller sees it, but without a document.
  const std::vector<Component*> components = outer->AsAssembly()->GetComponents(false);
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components.back()->GetModelDoc(), nullptr);
  EXPECT_NE(Log().find("inside itself"), std::string::npos);
  EXPECT_TRUE(inner->AsAssembly()
                  ->AddComponents({(folder_ / "inner.SLDASM").string()}, {IdentityTransform()})
                  .empty());
}

TEST_F(DocumentsTest, DeepAndSelfListingAssembliesAreBounded) {
  SavedPart(folder_ / "pin.SLDPRT");
  // Each level holds the one below; far deeper than the levels that are walked.
  constexpr int kLevels = ComponentImpl::kDeepestLevel + 50;
  std::filesystem::path below = folder_ / "pin.SLDPRT";
  for (int level = 0; level < kLevels; ++level) {
    auto assembly = NewAssembly();
    ASSERT_EQ(assembly->AsAssembly()->AddComponents({below.string()}, {IdentityTransform()}).size(),
              1u);
    below = folder_ / fmt::format("level{}.SLDASM", level);
    ASSERT_TRUE(assembly->SaveAs(below, 0).saved) << Log();
  }
  int errors = 0, warnings = 0;
  auto top = app_.OpenDoc(below, DocumentType::Assembly, 0, "", errors, warnings);
  ASSERT_NE(top, nullptr) << Log();
  const std::vector<Component*> all = top->AsAssembly()->GetComponents(false);
  EXPECT_EQ(all.size(), static_cast<std::size_t>(ComponentImpl::kDeepestLevel));
  all.back()->GetTransform();
  EXPECT_NE(Log().find("levels deep"), std::string::npos) << Log();

  // A file whose component is the file itself; the leak checker sees whether it owns itself.
  json file = json::parse(test::ReadText(folder_ / "level0.SLDASM"));
  file["components"][0]["path"] = (folder_ / "self.SLDASM").string();
  file["components"][0]["relative"] = "self.SLDASM";
  test::WriteText(folder_ / "self.SLDASM", file.dump());
  auto self =
      app_.OpenDoc(folder_ / "self.SLDASM", DocumentType::Assembly, 0, "", errors, warnings);
  ASSERT_NE(self, nullptr) << Log();
  for (Component* component : self->AsAssembly()->GetComponents(false))
    EXPECT_EQ(component->GetModelDoc(), nullptr);
  EXPECT_NE(Log().find("inside itself"), std::string::npos) << Log();
}

TEST_F(DocumentsTest, AssembliesThatListEachOtherAreLeftOutOfEachOther) {
  SavedPart(folder_ / "pin.SLDPRT");
  auto assembly = NewAssembly();
  ASSERT_EQ(assembly->AsAssembly()
                ->AddComponents({(folder_ / "pin.SLDPRT").string()}, {IdentityTransform()})
                .size(),
            1u);
  ASSERT_TRUE(assembly->SaveAs(folder_ / "pin.SLDASM", 0).saved) << Log();
  // Each holds its pin and the other.
  for (const auto& [name, other] : {std::pair{"a", "b"}, std::pair{"b", "a"}}) {
    json file = json::parse(test::ReadText(folder_ / "pin.SLDASM"));
    json component = file["components"][0];
    component["name"] = std::string(other) + "-1";
    component["path"] = (folder_ / (std::string(other) + ".SLDASM")).string();
    component["relative"] = std::string(other) + ".SLDASM";
    file["components"].push_back(component);
    test::WriteText(folder_ / (std::string(name) + ".SLDASM"), file.dump());
  }

  int errors = 0, warnings = 0;
  auto top = app_.OpenDoc(folder_ / "a.SLDASM", DocumentType::Assembly, 0, "", errors, warnings);
  ASSERT_NE(top, nullptr) << Log();
  // Each assembly reached is walked as well, as a caller does that exports each one; so b's own
  // component reaches a while a holds b.
  std::vector<std::string> names;
  std::set<const ModelDoc*> walked;
  const std::function<void(ModelDoc&, int)> walk = [&](ModelDoc& document, int depth) {
    if (!walked.insert(&document).second) return;
    for (Component* component : document.AsAssembly()->GetComponents(false)) {
      names.push_back(std::string(depth, ' ') + component->GetName());
      ModelDoc* below = component->GetModelDoc();
      if (below && below->GetType() == DocumentType::Assembly) walk(*below, depth + 1);
    }
  };
  walk(*top, 0);
  // In a, its pin and b with b's pin; b walked on the way, with its pin and a with a's pin. Each
  // closing component is there, without a document.
  EXPECT_EQ(names, (std::vector<std::string>{"pin-1", "b-1", " pin-1", " a-1", " pin-1", " b-1",
                                             "pin-1", "a-1"}));
  EXPECT_NE(Log().find("a-1 places an assembly inside itself"), std::string::npos) << Log();
  EXPECT_NE(Log().find("b-1 places an assembly inside itself"), std::string::npos) << Log();

  // Neither owns the other, so closing a frees both.
  const std::weak_ptr<ModelDoc> watched = top;
  top.reset();
  app_.CloseDoc((folder_ / "a.SLDASM").string());
  EXPECT_TRUE(watched.expired());
}

TEST_F(DocumentsTest, TransmitFilesLoadAndSaveWithFaceNamesAndColours) {
  const PK_BODY_t body = examples::Cylinder(10, 20);
  const PK_FACE_t face = AskList(PK_BODY_ask_faces, body).front();
  examples::Named(face, "Top");
  examples::Coloured(face, {255, 0, 0});
  examples::Named(body, "Rod");
  examples::Save(body, folder_ / "rod.x_t");
  PK_ENTITY_delete(1, &body);

  int errors = -1;
  auto loaded = app_.LoadFile(folder_ / "rod.x_t", errors);
  ASSERT_NE(loaded, nullptr) << Log();
  EXPECT_EQ(errors, 0);
  Body* rod = loaded->AsPart()->GetBodies(BodyKind::All).at(0);
  EXPECT_EQ(rod->GetName(), "Rod");
  Face* top = rod->GetFaces().front();
  EXPECT_EQ(top->GetModelName(), "Top");
  ASSERT_TRUE(top->GetMaterialPropertyValues());
  EXPECT_EQ(top->GetMaterialPropertyValues()->at(0), 1.0);

  rod->GetFaces()[1]->SetModelName("Side");
  rod->GetFaces()[1]->SetMaterialPropertyValues(MaterialOf(0, 0, 1));
  top->RemoveMaterialProperty();
  for (const char* name : {"again.x_t", "again.x_b"}) {
    ASSERT_TRUE(loaded->SaveAs(folder_ / name, static_cast<int>(SaveOptions::Copy)).saved) << Log();
    auto again = app_.LoadFile(folder_ / name, errors);
    ASSERT_NE(again, nullptr) << name << Log();
    const std::vector<Face*> faces = again->AsPart()->GetBodies(BodyKind::All).at(0)->GetFaces();
    EXPECT_EQ(faces[0]->GetModelName(), "Top") << name;
    EXPECT_FALSE(faces[0]->GetMaterialPropertyValues()) << name;
    EXPECT_EQ(faces[1]->GetModelName(), "Side") << name;
    ASSERT_TRUE(faces[1]->GetMaterialPropertyValues()) << name;
    EXPECT_EQ(faces[1]->GetMaterialPropertyValues()->at(2), 1.0) << name;
  }
}

TEST_F(DocumentsTest, WiresBecomeImportedCurvesAndAMarkedAssemblyOneMultiBodyPart) {
  // A wire body through the kernel: a line's stretch.
  const PK_LINE_sf_t line{{{0, 0, 0}, {1, 0, 0}}};
  const PK_CURVE_t curve = Ask(PK_LINE_create, &line);
  PK_BODY_t wire = PK_ENTITY_null;
  ASSERT_EQ(PK_CURVE_make_wire_body(curve, {0, 0.01}, &wire), PK_ERROR_no_errors);
  examples::Named(AskList(PK_BODY_ask_edges, wire).front(), "Edge one");

  const PK_ASSEMBLY_t assembly = examples::Assembly(
      {{examples::Cylinder(10, 20)}, {examples::Sphere(10), {.origin = {50, 0, 0}}}, {wire}});
  const PK_ATTRIB_field_t fields[] = {PK_ATTRIB_field_pointer, PK_ATTRIB_field_integer};
  const PK_CLASS_t owners[] = {PK_CLASS_assembly};
  const PK_ATTDEF_sf_t mark{"MULTI_BODY_ID_2001", PK_ATTRIB_class_single, 1, owners, 2, fields};
  PK_ATTDEF_t definition = Ask(PK_ATTDEF_find, "MULTI_BODY_ID_2001");
  if (!definition) definition = Ask(PK_ATTDEF_create, &mark);
  examples::Save(assembly, folder_ / "plain.x_t");
  Ask(PK_ATTRIB_create_empty, assembly, definition);
  examples::Save(assembly, folder_ / "marked.x_t");

  int errors = 0;
  EXPECT_EQ(app_.LoadFile(folder_ / "plain.x_t", errors), nullptr);
  EXPECT_NE(errors, 0);
  auto part = app_.LoadFile(folder_ / "marked.x_t", errors);
  ASSERT_NE(part, nullptr) << Log();
  const std::vector<Body*> bodies = part->AsPart()->GetBodies(BodyKind::All);
  ASSERT_EQ(bodies.size(), 2u);
  // The sphere's instance moved it.
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(bodies[1]->KernelBody(), &box), PK_ERROR_no_errors);
  EXPECT_NEAR(box.low.x, 0.04, 1e-9);
  const std::vector<Feature*> features = part->GetFeatures();
  const auto curves =
      std::ranges::find(features, std::string("ImportedCurve"), &Feature::GetTypeName);
  ASSERT_NE(curves, features.end());
  ASSERT_EQ((*curves)->GetCurves().size(), 1u);
  EXPECT_EQ((*curves)->GetCurves()[0]->GetModelName(), "Edge one");
}

TEST_F(DocumentsTest, AnAssemblySavedAsATransmitFilePlacesEveryPartBelowIt) {
  SavedPart(folder_ / "pin.SLDPRT");
  auto sub = NewAssembly();
  ComponentTransform along = IdentityTransform();
  along[9] = 0.2;
  sub->AsAssembly()->AddComponents({(folder_ / "pin.SLDPRT").string()}, {along});
  ASSERT_TRUE(sub->SaveAs(folder_ / "sub.SLDASM", 0).saved);
  auto top = NewAssembly();
  ComponentTransform up = IdentityTransform();
  up[11] = 0.1;
  const auto placed = top->AsAssembly()->AddComponents(
      {(folder_ / "sub.SLDASM").string(), (folder_ / "pin.SLDPRT").string()}, {up, up});
  ASSERT_EQ(placed.size(), 2u);
  placed[1]->SetSuppression(SuppressionState::Suppressed);
  ASSERT_TRUE(top->SaveAs(folder_ / "top.x_b", 0).saved) << Log();

  Bytes bytes;
  ASSERT_FALSE(os::ReadFile(folder_ / "top.x_b", bytes));
  std::string error;
  const auto file = ReceiveTransmit(bytes, error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->wasAssembly);
  // The pin's shaft and its hidden sphere, once, through the sub-assembly.
  ASSERT_EQ(file->bodies.size(), 2u);
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(file->bodies[0], &box), PK_ERROR_no_errors);
  EXPECT_NEAR(box.low.x, 0.2 - 0.01, 1e-9);
  EXPECT_NEAR(box.low.z, 0.1, 1e-9);
  DeleteBodies(file->bodies);
}

// A .cgr opens by LoadFile, as a part that shows its mesh; one that holds none is refused with
// its reason, and an assembly takes a .cgr only through the part made of it.
// An assembly selects by place what its shown components show where they are placed, through
// sub-assemblies too, and the points of its own sketches by place or by name; an annotation
// inserted then keeps what was selected, and reopens with it.
TEST_F(DocumentsTest, AnAssemblySelectsWhatItsComponentsShowWhereTheyArePlaced) {
  const auto pin = SavedPart(folder_ / "pin.SLDPRT");  // Radius 10 mm, 20 mm high.
  ComponentTransform lift = IdentityTransform();
  lift[11] = 0.1;
  auto sub = NewAssembly();
  ASSERT_EQ(sub->AsAssembly()->AddComponents({(folder_ / "pin.SLDPRT").string()}, {lift}).size(),
            1u);
  ASSERT_TRUE(sub->SaveAs(folder_ / "sub.SLDASM", 0).saved) << Log();
  ComponentTransform turn{};  // A quarter turn about z, then 50 mm along x.
  turn[1] = 1;
  turn[3] = -1;
  turn[8] = 1;
  turn[9] = 0.05;
  turn[12] = 1;
  ComponentTransform moved = IdentityTransform();
  moved[9] = 0.3;
  auto top = NewAssembly();
  AssemblyDoc& assembly = *top->AsAssembly();
  const auto placed =
      assembly.AddComponents({(folder_ / "pin.SLDPRT").string(), (folder_ / "sub.SLDASM").string(),
                              (folder_ / "pin.SLDPRT").string()},
                             {moved, turn, IdentityTransform()});
  ASSERT_EQ(placed.size(), 3u);
  placed[2]->SetVisibility(false);

  // The side of the pin where the part has it, 10 mm up.
  ASSERT_TRUE(pin->SelectByID("", "", {0.01, 0, 0.01}, false));
  ASSERT_EQ(pin->GetSelectedObjectCount(), 1);
  Annotation inPart;
  ASSERT_EQ(pin->AsPart()->InsertAnnotation(inPart), S_OK);
  ASSERT_EQ(pin->AsPart()->GetAnnotations().back().anchorFaces.size(), 1u);
  const AttachedFace side = pin->AsPart()->GetAnnotations().back().anchorFaces[0];
  pin->ClearSelection();

  // Only the moved pin stands there in the assembly; the hidden one at the origin shows nothing.
  EXPECT_FALSE(top->SelectByID("", "", {0.01, 0, 0.01}, false));
  EXPECT_EQ(top->GetSelectedObjectCount(), 0);
  ASSERT_TRUE(top->SelectByID("", "", {0.31, 0, 0.01}, false));
  // The pin in the sub-assembly: lifted, turned and moved, its top edge at 120 mm.
  ASSERT_TRUE(top->SelectByID("", "", {0.05, 0.01, 0.12}, true));
  // A point of the assembly's own sketch, by place and by name.
  Sketch* sketch = top->InsertSketch({}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, /*threeD=*/true);
  ASSERT_NE(sketch, nullptr);
  sketch->AddPoint({1, 1, 1});
  sketch->AddPoint({2, 2, 2});
  const std::string sketchName = top->GetFeatures().back()->GetName();
  EXPECT_TRUE(top->SelectByID("", "EXTSKETCHPOINT", {2, 2, 2}, true));
  EXPECT_FALSE(top->SelectByID("", "EXTSKETCHPOINT", {3, 3, 3}, true));
  EXPECT_TRUE(top->SelectByID("Point1@" + sketchName, "EXTSKETCHPOINT", {}, true));
  EXPECT_FALSE(top->SelectByID("Point3@" + sketchName, "EXTSKETCHPOINT", {}, true));
  EXPECT_FALSE(top->SelectByID("Point1@Elsewhere", "EXTSKETCHPOINT", {}, true));
  EXPECT_EQ(top->GetSelectedObjectCount(), 4);  // Its two points count as one each.
  ASSERT_EQ(assembly.InsertAnnotation(Annotation{.text = "held"}), S_OK);

  // Hiding what is selected hides the sketch of its points.
  EXPECT_EQ(top->HideSelectedFeature(), S_OK);
  EXPECT_FALSE(top->GetFeatures().back()->Visible());
  top->ClearSelection();
  EXPECT_EQ(top->GetSelectedObjectCount(), 0);
  // A hidden sketch is picked no more by place, but still by name.
  EXPECT_FALSE(top->SelectByID("", "EXTSKETCHPOINT", {1, 1, 1}, false));
  EXPECT_TRUE(top->SelectByID("Point2@" + sketchName, "EXTSKETCHPOINT", {}, false));

  ASSERT_TRUE(top->SaveAs(folder_ / "top.SLDASM", 0).saved) << Log();
  const json out = Probe(folder_ / "top.SLDASM");
  ASSERT_EQ(out["annotations"].size(), 1u);
  const Annotation reopened = AnnotationFromJson(out["annotations"][0]);
  EXPECT_EQ(reopened.anchorFaces, (std::vector<AttachedFace>{{side.body, side.face, "pin-1"}}));
  ASSERT_EQ(reopened.anchorEdges.size(), 1u);
  EXPECT_EQ(reopened.anchorEdges[0].component, "sub-1/pin-1");
  EXPECT_EQ(reopened.anchorSketch, sketchName);
}

TEST_F(DocumentsTest, ADisplayMeshThatCannotBeReadIsRefusedWithItsReason) {
  test::WriteText(folder_ / "shape.cgr", "not a document of ours");
  int errors = 0;
  EXPECT_EQ(app_.LoadFile(folder_ / "shape.cgr", errors), nullptr);
  EXPECT_NE(errors, 0);
  EXPECT_NE(Log().find("shape.cgr: its display mesh could not be read"), std::string::npos)
      << Log();
  auto top = NewAssembly();
  EXPECT_TRUE(top->AsAssembly()
                  ->AddComponents({(folder_ / "shape.cgr").string()}, {IdentityTransform()})
                  .empty());
}

TEST_F(DocumentsTest, ADamagedDocumentIsRefusedWithItsReason) {
  for (const auto& [name, text, reason] :
       {std::tuple{"empty.SLDPRT", "", "is damaged and cannot be read: its text breaks off"},
        {"cut.SLDPRT", "{\"format\": \"quilmora host", "breaks off or goes wrong at byte"},
        {"other.SLDPRT", "{\"format\": \"something else\"}", "is not a document of this host"},
        {"body.SLDPRT",
         R"({"format": "quilmora host document", "version": 1, "type": "part", "active": "Default",
             "properties": [], "material": null, "configurations": [{"name": "Default", "properties": []}],
             "bodies": [{"name": "B", "hidden": false, "material": null, "faces": [], "transmit": "junk"}],
             "features": []})",
         "is damaged"}}) {
    test::WriteText(folder_ / name, text);
    int errors = 0, warnings = 0;
    EXPECT_EQ(app_.OpenDoc(folder_ / name, DocumentType::Part, 1, "", errors, warnings), nullptr)
        << name;
    EXPECT_NE(Log().find(reason), std::string::npos) << name << Log();
    EXPECT_EQ(Log().find("json"), std::string::npos) << name << Log();
  }
}

}  // namespace
}  // namespace quilmora::host
