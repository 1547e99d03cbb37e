// A product's structure, as the reader lists it, built into host documents.
#include "addin-v5/import/builder.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "os/files.h"
#include "recording.h"
#include "shapes.h"
#include "support/files.h"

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

  int errors = 0, warnings = 0;
  sw.CloseDoc((out / "Top.sldasm").native());
  const auto top =
      sw.OpenDoc(out / "Top.sldasm", host::DocumentType::Assembly, 1, "", errors, warnings);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->AsAssembly()->GetComponents(true).size(), 5u);
}

}  // namespace
}  // namespace quilmora::addin_v5
