// A product's structure, as the reader lists it, built into host documents.
#include "addin-v5/import/builder.h"
#include "addin-v5/import/document_names.h"
#include "addin-v5/import/reference_import.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "os/files.h"
#include "recording.h"
#include "shapes.h"
#include "support/files.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::addin_v5 {
namespace {

ComponentEntry Component(const os::Path& name) {
  ComponentEntry component{.name = name.native()};
  component.transform = {1, 0, 0, 0.01, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return component;
}

std::vector<os::Path> DocumentsBelow(const os::Path& folder) {
  std::vector<os::Path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".sldprt" || entry.path().extension() == ".sldasm")
      found.push_back(entry.path());
  return found;
}

TEST(AssemblyBuild, StaysInItsFolderSkipsCyclesAndDeletesOnlyItsOwnFiles) {
  os::TemporaryFolder folder;
  test::RecordingPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  host::InstallDefaultTemplates(sw, folder / "templates");
  const os::Path work = folder / "work", out = folder / "deep" / "out";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(out);
  const os::Path ours = work / "cyl.x_b", users = folder / "user.x_b";
  examples::Save(examples::Cylinder(5, 10), ours);
  examples::Save(examples::Cylinder(3, 10), users);

  RunState state;
  state.nodes = {
      {.name = "../../evil", .flag = 1, .components = {Component(ours)}},
      {.name = "Loop", .flag = 1, .components = {Component("Loop"), Component(ours)}},
      {.name = "Top",
       .flag = 0,
       .components = {Component(ours), Component(users), Component("../../evil"), Component("Loop"),
                      Component("../../evil"), Component("Missing")}},
  };
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1);

  // Every document lies in the output folder; the sub-product used twice is made once.
  std::vector<os::Path> documents = DocumentsBelow(folder / "deep");
  EXPECT_EQ(documents.size(), 5u);  // Top, cyl, user, evil, Loop.
  for (const os::Path& document : documents) EXPECT_EQ(document.parent_path(), out) << document;
  EXPECT_TRUE(std::filesystem::exists(out / "Top.sldasm"));
  EXPECT_FALSE(std::filesystem::exists(ours));
  EXPECT_TRUE(std::filesystem::exists(users));
  ASSERT_FALSE(prompt.told.empty());
  EXPECT_EQ(prompt.told.front(), "Loop holds itself; the repeated level is left out.");
  EXPECT_EQ(prompt.told.back(), "Missing: the reader gave no structure for it; it is left out.");

  int errors = 0, warnings = 0;
  sw.CloseDoc((out / "Top.sldasm").native());
  const auto top =
      sw.OpenDoc(out / "Top.sldasm", host::DocumentType::Assembly, 1, "", errors, warnings);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->AsAssembly()->GetComponents(true).size(), 5u);
}

// A host with its templates, and the reader's work folder and an output folder.
struct BuildFolders {
  BuildFolders() {
    host::InstallDefaultTemplates(sw, folder / "templates");
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(out);
  }
  os::TemporaryFolder folder;
  test::RecordingPrompt prompt;
  host::Application sw{host::HostOptions{.prompt = &prompt}};
  const os::Path work = folder / "work", out = folder / "out";
};

TEST(AssemblyBuild, APartKeepsAnExtensionThatStandsInsideItsName) {
  BuildFolders f;
  auto& [folder, prompt, sw, work, out] = f;
  examples::Save(examples::Cylinder(5, 10), work / "bolt.x_bracket.x_b");
  RunState state;
  state.nodes = {
      {.name = "Top", .flag = 0, .components = {Component(work / "bolt.x_bracket.x_b")}}};
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1);
  EXPECT_EQ(quilmora::test::ListFolder(out),
            (std::vector<std::string>{"Top.sldasm", "bolt.x_bracket.sldprt"}));
}

// An at sign is replaced before the build, against every name of the product: "Asm@1" does not
// take the file of the product "Asm_1", whichever of the two is built first.
TEST(AssemblyBuild, ANameWithAnAtSignGivesWayToTheProductsOwnNames) {
  BuildFolders f;
  auto& [folder, prompt, sw, work, out] = f;
  examples::Save(examples::Cylinder(5, 10), work / "pin.x_b");
  examples::Save(examples::Cylinder(3, 10), work / "bolt.x_b");
  examples::Save(examples::Cylinder(2, 10), work / "bolt@2.x_b");
  RunState state;
  state.nodes = {
      {.name = "Asm@1", .flag = 1, .components = {Component(work / "pin.x_b")}},
      {.name = "Asm_1", .flag = 1, .components = {Component(work / "bolt.x_b")}},
      {.name = "Top",
       .flag = 0,
       .components = {Component("Asm@1"), Component("Asm_1"), Component(work / "bolt@2.x_b")}},
  };
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1) << testing::PrintToString(prompt.told);
  EXPECT_EQ(quilmora::test::ListFolder(out),
            (std::vector<std::string>{"Asm_1-1.sldasm", "Asm_1.sldasm", "Top.sldasm", "bolt.sldprt",
                                      "bolt_2.sldprt", "pin.sldprt"}));
  int errors = 0, warnings = 0;
  const auto own =
      sw.OpenDoc(out / "Asm_1.sldasm", host::DocumentType::Assembly, 1, "", errors, warnings);
  ASSERT_TRUE(own && own->AsAssembly());
  const std::vector<host::Component*> held = own->AsAssembly()->GetComponents(true);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(os::Path(held[0]->GetPathName()).filename(), "bolt.sldprt");
}

// A component that is a display mesh becomes a part that shows its bodies, made once however
// often it is placed; the user's own .cgr stays, and one that cannot be read is left out, said.
TEST(AssemblyBuild, ADisplayMeshComponentIsAPartThatShowsItsBodies) {
  BuildFolders f;
  auto& [folder, prompt, sw, work, out] = f;
  writer::BodyVisualData square;
  square.vertices = {0, 0, 5, 2, 0, 5, 2, 3, 5, 0, 3, 5};
  square.faces = {{.triangles = {0, 1, 2, 0, 2, 3}}};
  square.sphere = {2, 1, 1.5f, 5};
  const os::Path mesh = folder / "Cover.cgr", damaged = folder / "Broken.cgr";
  ASSERT_FALSE(
      os::WriteFile(mesh, writer::WriteCgr({.release = 9,
                                            .surfacicReps = true,
                                            .bodies = {square},
                                            .rootName = ".0123456789abcdef0123456789ab"})));
  quilmora::test::WriteText(damaged, "not a display mesh");
  RunState state;
  state.nodes = {{.name = "Top",
                  .flag = 0,
                  .components = {Component(mesh), Component(mesh), Component(damaged)}}};
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1) << testing::PrintToString(prompt.told);
  EXPECT_EQ(quilmora::test::ListFolder(out),
            (std::vector<std::string>{"Cover.sldprt", "Top.sldasm"}));
  EXPECT_TRUE(std::filesystem::exists(mesh));
  ASSERT_EQ(state.losses.size(), 1u) << testing::PrintToString(state.losses);
  EXPECT_NE(state.losses[0].find("Broken.cgr"), std::string::npos) << state.losses[0];

  int errors = 0, warnings = 0;
  sw.CloseDoc((out / "Top.sldasm").native());
  const auto top =
      sw.OpenDoc(out / "Top.sldasm", host::DocumentType::Assembly, 1, "", errors, warnings);
  ASSERT_TRUE(top && top->AsAssembly());
  EXPECT_EQ(top->AsAssembly()->GetComponents(true).size(), 2u);
  const auto part =
      sw.OpenDoc(out / "Cover.sldprt", host::DocumentType::Part, 1, "", errors, warnings);
  ASSERT_TRUE(part && part->AsPart());
  const std::vector<host::GraphicsBody>& shown = part->AsPart()->GetGraphicsBodies();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].triangles.size(), 2u);
  EXPECT_DOUBLE_EQ(shown[0].triangles[1][1].y, 3);
}

// A part's property or parameter of several values is said as a loss: the host keeps one.
TEST(AssemblyBuild, ValuesThatAHostPropertyCannotHoldAreSaid) {
  BuildFolders f;
  auto& [folder, prompt, sw, work, out] = f;
  examples::Save(examples::Cylinder(5, 10), work / "pin.x_b");
  ZQM_ParameterValue values[2]{};
  values[0].integer = 4;
  values[1].integer = 6;
  const ZQM_Parameter list{"Holes", ZQM_PARAMETER_INTEGER, 2, values};
  RunState state;
  state.processParameters = true;
  ComponentEntry pin = Component(work / "pin.x_b");
  pin.filePath = (folder / "pin.CATPart").native();
  state.nodes = {{.name = "Top", .flag = 0, .components = {pin}}};
  state.properties = {CopyProperties(pin.filePath.c_str(), 1, &list)};
  state.parameters = {CopyParameters((work / "pin").c_str(), 1, &list)};
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1) << testing::PrintToString(prompt.told);
  ASSERT_EQ(state.losses.size(), 2u) << testing::PrintToString(state.losses);
  EXPECT_TRUE(state.losses[0].starts_with("The property \"Holes\" holds 2 values"))
      << state.losses[0];
  EXPECT_TRUE(state.losses[1].starts_with("The parameter \"Holes\" holds 2 values"))
      << state.losses[1];
  EXPECT_EQ(quilmora::test::ReadText(out / "pin.txt"), "Holes\t4\n");
}

// The sets of a product itself go into its assembly, and a part's own set still goes to its part.
TEST(AssemblyBuild, AProductsOwnAnnotationsGoIntoItsAssembly) {
  BuildFolders f;
  auto& [folder, prompt, sw, work, out] = f;
  examples::Save(examples::Cylinder(5, 10), work / "pin.x_b");
  RunState state;
  state.processGdt = true;
  ComponentEntry pin = Component(work / "pin.x_b");
  pin.filePath = (work / "pin.x_b").native();
  state.nodes = {{.name = "Top", .flag = 0, .components = {pin}}};
  const host::Annotation note{.type = host::AnnotationType::Note, .text = "CHECK"};
  const host::Annotation datum{.type = host::AnnotationType::DatumTag, .text = "A"};
  state.annotations = {{.name = "pin", .path = (work / "pin.x_b").native(), .annotations = {note}},
                       {.name = "Top", .annotations = {note, datum}}};
  const Messages messages({.prompt = &prompt});
  DocumentBuilder builder(sw, state, messages, work);
  // What the host was told says why a build failed.
  ASSERT_EQ(builder.ProcessCatProduct(out / "Top"), 1) << testing::PrintToString(prompt.told);
  EXPECT_TRUE(state.losses.empty()) << testing::PrintToString(state.losses);
  int errors = 0, warnings = 0;
  const std::shared_ptr<host::ModelDoc> assembly =
      sw.OpenDoc(out / "Top.sldasm", host::DocumentType::Assembly, 1, "", errors, warnings);
  ASSERT_TRUE(assembly && assembly->AsAssembly());
  const std::vector<host::Annotation> built = assembly->AsAssembly()->GetAnnotations();
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[1].type, host::AnnotationType::DatumTag);
  const std::shared_ptr<host::ModelDoc> part =
      sw.OpenDoc(out / "pin.sldprt", host::DocumentType::Part, 1, "", errors, warnings);
  ASSERT_TRUE(part && part->AsPart());
  EXPECT_EQ(part->AsPart()->GetAnnotations().size(), 1u);
}

// The host closes by name, and a part loaded from "Belt.x_b" has the title of the user's own
// "Belt.sldprt": the run's unsaved document must not take the user's with it.
TEST(AssemblyBuild, ARunClosesOnlyItsOwnDocuments) {
  os::TemporaryFolder folder;
  test::RecordingPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  const std::shared_ptr<host::ModelDoc> users = sw.NewDocument(templates.first);
  ASSERT_TRUE(users && users->SaveAs(folder / "Belt.sldprt", 1).saved);
  examples::Save(examples::Cylinder(5, 10), folder / "Belt.x_b");
  int errors = 0;
  const std::shared_ptr<host::ModelDoc> loaded = sw.LoadFile(folder / "Belt.x_b", errors);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetTitle(), users->GetTitle());

  EXPECT_FALSE(CloseOwnDocument(sw, *loaded));
  EXPECT_EQ(sw.GetDocumentCount(), 2);
  EXPECT_TRUE(CloseOwnDocument(sw, *users));  // By its path.
  EXPECT_EQ(sw.GetDocuments(), std::vector<host::ModelDoc*>{loaded.get()});
  EXPECT_TRUE(CloseOwnDocument(sw, *loaded));  // Its title is now its own.
  EXPECT_EQ(sw.GetDocumentCount(), 0);
}

}  // namespace
}  // namespace quilmora::addin_v5
