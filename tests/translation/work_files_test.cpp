// work_files_test.cpp: the choice of the work folder, and names that are not taken.
#include "translation/work_files.h"

#include <gtest/gtest.h>

#include "common/scope_exit.h"
#include "support/files.h"

namespace quilmora::translation {
namespace {

// Points the environment at folders made for the test and checks which one is taken, then asks for
// file names that are already in use and checks how they are numbered.
TEST(WorkFiles, TakesTheFirstFolderThatExists) {
  const os::TemporaryFolder folder;
  const ScopeExit restore([] { unsetenv("TEMP"); });
  unsetenv("TMP");
  // TEMP is set but its folder is missing, so it is passed over until it exists.
  setenv("TEMP", (folder / "absent").c_str(), 1);
  setenv("APPDATA", folder.GetPath().c_str(), 1);
  EXPECT_EQ(GetWorkFolder(), std::nullopt);
  std::filesystem::create_directories(folder / "MORVELTX/Quilmora");
  EXPECT_EQ(GetWorkFolder(), folder / "MORVELTX/Quilmora");
  std::filesystem::create_directory(folder / "absent");
  EXPECT_EQ(GetWorkFolder(), folder / "absent");
}

TEST(WorkFiles, NeverTakesAFileOrAPlantedLink) {
  const os::TemporaryFolder folder;
  test::WriteText(folder / "a.x_b", "mine");
  // The link's target does not exist, so a check that follows links would call this name free.
  std::filesystem::create_symlink(folder / "victim", folder / "a_1.x_b");
  EXPECT_EQ(MakeUniqueFileName(folder / "a.x_b"), folder / "a_2.x_b");
  EXPECT_EQ(CreateUniqueFile(folder / "a.x_b"), folder / "a_2.x_b");
  // The call before made a_2, where MakeUniqueFileName had only proposed it.
  EXPECT_EQ(CreateUniqueFile(folder / "a.x_b"), folder / "a_3.x_b");
  EXPECT_FALSE(std::filesystem::exists(folder / "victim"));
  EXPECT_EQ(CreateUniqueFile(folder / "absent/a.x_b"), std::nullopt);
}

}  // namespace
}  // namespace quilmora::translation
