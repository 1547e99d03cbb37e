// paths_test.cpp: the path helpers on Windows paths, and the pointer vector's bounds.
#include "writer-v5/translator/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "os/files.h"

namespace quilmora::writer {
namespace {

TEST(Paths, SplitWindowsPathsAtTheirLastSeparatorAndNamesAtTheirFirstDot) {
  struct Case {
    const char *path, *file, *folder, *base;
  };
  // A path with no separator is its own folder, so "gear.x_t" comes back whole from FolderOf. The
  // last row shows that "/" separates too, and that the dot in "a.b" belongs to the folder and
  // cuts nothing off the base name.
  const Case cases[] = {
      {"C:\\models\\gear.rev2.x_t", "gear.rev2.x_t", "C:\\models", "gear"},
      {"gear.x_t", "gear.x_t", "gear.x_t", "gear"},
      {"D:\\gear.x_t", "gear.x_t", "D:", "gear"},
      {"/tmp/a.b/gear", "gear", "/tmp/a.b", "gear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.file);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(BaseNameOf(c.path), c.base);
  }
}

TEST(Paths, AbsolutePathsComeFromTheWorkingFolderWhichStaysAsItWas) {
  const std::filesystem::path before = std::filesystem::current_path();
  const os::TemporaryFolder folder;
  // No part.x_t is ever created: both helpers have to work from the path alone, without the file.
  const std::string inside = (folder.GetPath() / "part.x_t").native();
  EXPECT_EQ(AbsolutePath(inside), inside);
  EXPECT_EQ(std::filesystem::current_path(), before);
  // A bare name is no folder to change to: the working folder holds it.
  EXPECT_FALSE(ChangeToFolderOf("gear.x_t"));
  EXPECT_FALSE(ChangeToFolderOf("D:\\gear.x_t"));
  // Holds only if the two refused changes above left the working folder at `before`.
  EXPECT_EQ(AbsolutePath("gear.x_t"), (before / "gear.x_t").string());
  EXPECT_TRUE(ChangeToFolderOf(inside));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder.GetPath().native()));
  // The working folder is shared by the whole process, so later tests need it back. The checks
  // above are EXPECTs, which let a failing run still reach this line.
  std::filesystem::current_path(before);
}

TEST(PointerVector, ResizesKeepingItsFirstPointersAndRefusesIndicesPastTheEnd) {
  int values[4]{};
  CUtPtrVector pointers(4);
  for (int i = 0; i < 4; ++i) pointers[i] = &values[i];
  // Shrinking to 2 drops &values[2] and &values[3]. Growing back to 4 must give null there, not
  // the old pointers.
  pointers.Resize(2);
  ASSERT_EQ(pointers.Size(), 2u);
  EXPECT_EQ(pointers(1), &values[1]);
  pointers.Resize(4);
  EXPECT_EQ(pointers(0), &values[0]);
  EXPECT_EQ(std::as_const(pointers)(2), nullptr);
  EXPECT_EQ(std::as_const(pointers)(3), nullptr);
  // Capturing starts before the throw because the message is printed on the way out. With 4
  // elements, index 4 is the first one refused.
  testing::internal::CaptureStdout();
  EXPECT_THROW(pointers[4], std::out_of_range);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Out of range in void*& CUtPtrVector::operator[]\n");
  CUtPtrVector copy;
  copy.Assign(pointers);
  EXPECT_EQ(copy(0), &values[0]);
  copy.Clear();
  EXPECT_EQ(copy.Size(), 0u);
}

}  // namespace
}  // namespace quilmora::writer
