// import_names_test.cpp: names from a V5 product become usable, distinct file names.
#include "addin-v5/export/import_names.h"

#include <gtest/gtest.h>

#include <set>

#include "support/files.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Checks the two steps that give imported V5 names a usable form. BuildImportRenameMap takes node
// names and file paths and maps the ones that need it to replacements in which an at sign becomes
// an underscore, while RenameCollidingFiles moves files on disk and updates the caller's paths.
// Both settle a clash by trying -1, then -2, until a name is free.
TEST(ImportRenameMap, AtSignsGoAndCollisionsGetNumbers) {
  const os::TemporaryFolder folder;
  const std::string inFolder = (folder / "a@b" / "Plain.x_b").string();
  const std::string part = (folder / "Part@2.x_b").string();
  const std::string clash = (folder / "Asm@9.cgr").string();
  quilmora::test::WriteText(folder / "Asm_9.cgr", "already there");
  const std::vector<ImportNode> nodes = {
      {"Asm@1", {part, inFolder}}, {"Asm_1", {clash}}, {"Asm_9-1", {}}};
  const std::map<std::string, std::string> map = BuildImportRenameMap(nodes);
  EXPECT_EQ(map.at("Asm@1"), "Asm_1-1");  // Asm_1 is the next node's name.
  EXPECT_EQ(map.at(part), (folder / "Part_2.x_b").string());
  // The at sign sits in the folder here, not in the file name, so the path needs no entry.
  EXPECT_FALSE(map.contains(inFolder));
  // Asm_9.cgr exists, and Asm_9-1 is a node.
  EXPECT_EQ(map.at(clash), (folder / "Asm_9-2.cgr").string());
  EXPECT_EQ(map.size(), 3u);
}

TEST(RenameCollidingFiles, MovesEachTakenNameToTheFirstFreeNumber) {
  const os::TemporaryFolder folder;
  quilmora::test::WriteText(folder / "bolt.x_b", "1");
  quilmora::test::WriteText(folder / "nut.x_b", "2");
  // The predicate is asked about names without their extension: bolt and bolt-1 are taken, so the
  // file moves to bolt-2.
  std::set<std::string> used = {"bolt", "bolt-1"};
  std::vector<os::Path> paths = {folder / "bolt.x_b", folder / "nut.x_b"};
  const auto unmoved = RenameCollidingFiles(
      paths, [&](std::string_view name) { return used.contains(std::string(name)); });
  EXPECT_TRUE(unmoved.empty());
  EXPECT_EQ(paths[0], folder / "bolt-2.x_b");
  EXPECT_EQ(paths[1], folder / "nut.x_b");
  EXPECT_EQ(quilmora::test::ReadText(folder / "bolt-2.x_b"), "1");
  EXPECT_FALSE(std::filesystem::exists(folder / "bolt.x_b"));
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
