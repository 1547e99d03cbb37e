// runpath_test.cpp: the command and its libraries look for libraries only in their own folders.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "common/text.h"
#include "support/files.h"

namespace quilmora {
namespace {

// The library search paths that an ELF file names; empty if it names none.
std::vector<std::string> SearchPaths(const os::Path& file) {
  const std::string bytes = test::ReadText(file);
  const auto at = [&]<class T>(std::size_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
  };
  Elf64_Ehdr header{};
  EXPECT_TRUE(at(0, header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0) << file;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{}, strings{};
    if (!at(header.e_shoff + i * sizeof(Elf64_Shdr), section) || section.sh_type != SHT_DYNAMIC ||
        !at(header.e_shoff + section.sh_link * sizeof(Elf64_Shdr), strings))
      continue;
    for (std::size_t offset = 0; offset < section.sh_size; offset += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      if (!at(section.sh_offset + offset, entry)) break;
      if (entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) continue;
      const std::size_t start = strings.sh_offset + entry.d_un.d_val;
      for (const std::string_view path : Split(bytes.c_str() + start, ':'))
        paths.emplace_back(path);
    }
  }
  return paths;
}

TEST(Runpath, NamesNoEmptyOrRelativeFolder) {
  const os::Path build = os::ModuleFolder().parent_path();
  std::vector<os::Path> files = {build / "bin" / "quilmora"};
  for (const auto& entry : std::filesystem::directory_iterator(build / "lib" / "quilmora"))
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  for (const os::Path& file : files) {
    SCOPED_TRACE(file.filename().native());
    for (const std::string& path : SearchPaths(file))
      // An empty entry, or a relative one, is the working folder, where anyone may plant a
      // library.
      EXPECT_TRUE(path.starts_with('/') || path.starts_with("$ORIGIN")) << "\"" << path << "\"";
  }
}

}  // namespace
}  // namespace quilmora
