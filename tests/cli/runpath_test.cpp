// runpath_test.cpp: the command and its libraries look for libraries only in their own folders.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "support/files.h"

namespace quilmora {
namespace {

// The strings of an ELF file's dynamic entries of these kinds, such as the folders that it
// searches or the libraries that it needs.
std::vector<std::string> DynamicStrings(const os::Path& file, std::initializer_list<long> tags) {
  const std::string bytes = test::ReadText(file);
  const auto at = [&]<class T>(std::size_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
  };
  Elf64_Ehdr header{};
  EXPECT_TRUE(at(0, header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0) << file;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{}, strings{};
    if (!at(header.e_shoff + i * sizeof(Elf64_Shdr), section) || section.sh_type != SHT_DYNAMIC ||
        !at(header.e_shoff + section.sh_link * sizeof(Elf64_Shdr), strings))
      continue;
    for (std::size_t offset = 0; offset < section.sh_size; offset += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      if (!at(section.sh_offset + offset, entry)) break;
      if (std::ranges::find(tags, entry.d_tag) == tags.end()) continue;
      found.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  return found;
}

TEST(Runpath, NamesNoEmptyOrRelativeFolder) {
  const os::Path build = os::ModuleFolder().parent_path();
  std::vector<os::Path> files = {build / "bin" / "quilmora"};
  for (const auto& entry : std::filesystem::directory_iterator(build / "lib" / "quilmora"))
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  for (const os::Path& file : files) {
    SCOPED_TRACE(file.filename().native());
    for (const std::string& paths : DynamicStrings(file, {DT_RUNPATH, DT_RPATH}))
      for (const std::string_view path : Split(paths, ':'))
        // An empty entry, or a relative one, is the working folder, where anyone may plant a
        // library.
        EXPECT_TRUE(path.starts_with('/') || path.starts_with("$ORIGIN")) << "\"" << path << "\"";
  }
}

// An import maps no library of ours: the program holds what it needs.
TEST(Runpath, TheProgramNeedsNoLibraryOfOurs) {
  const os::Path build = os::ModuleFolder().parent_path();
  const std::vector<std::string> needed = DynamicStrings(build / "bin" / "quilmora", {DT_NEEDED});
  EXPECT_FALSE(needed.empty());
  for (const std::string& library : needed)
    EXPECT_FALSE(std::filesystem::exists(build / "lib" / "quilmora" / library)) << library;
}

}  // namespace
}  // namespace quilmora
