// work_files.cpp: finds the work folder and makes file names that are not taken.
#include "translation/work_files.h"

#include <fmt/core.h>
#include <quilmora/interop.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "os/clock.h"
#include "os/files.h"

namespace quilmora::translation {
namespace {

// Tries a name, then numbered variants of it, until one is free: "part.x_t", "part_1.x_t",
// "part_2.x_t". MakeUniqueFileName only looks, while CreateUniqueFile claims the name by creating
// the file. GetWorkFolder tests its candidate folders with a name from the former, and
// CheckInputFile tells a missing input from an unreadable one.
os::Path Numbered(const os::Path& path, int number) {
  if (number == 0) return path;
  return path.parent_path() /
         fmt::format("{}_{}{}", path.stem().string(), number, path.extension().string());
}

bool IsWritableFolder(const os::Path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder, error) &&
         !os::CheckWritable(MakeUniqueFileName(folder / "test.txt"));
}

}  // namespace

std::optional<os::Path> GetWorkFolder() {
  constexpr struct {
    const char* variable;
    const char* below;
  } kCandidates[] = {{"TMP", ""}, {"TEMP", ""}, {"APPDATA", "/MORVELTX/Quilmora"}};
  for (const auto& [variable, below] : kCandidates) {
    const char* value = std::getenv(variable);
    // With an empty value, `below` alone would name a folder at the root.
    if (value == nullptr || *value == '\0') continue;
    const os::Path folder = std::string(value) + below;
    if (IsWritableFolder(folder)) return folder;
  }
  return std::nullopt;
}

std::string MakeIdentifierText() {
  std::mt19937_64 random(os::RandomSeed());
  const std::uint64_t high = random(), low = random();
  // The fixed 4 marks a random GUID; 0x8000 over the top 14 bits of `low` keeps the fourth group
  // from 8000 to BFFF.
  return fmt::format("{{{:08X}-{:04X}-4{:03X}-{:04X}-{:012X}}}", high >> 32, (high >> 16) & 0xFFFF,
                     high & 0xFFF, 0x8000 | (low >> 50), low & 0xFFFF'FFFF'FFFF);
}

os::Path MakeUniqueFileName(const os::Path& path) {
  for (int number = 0;; ++number) {
    os::Path candidate = Numbered(path, number);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as taken too.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
      return candidate;
  }
}

std::optional<os::Path> CreateUniqueFile(const os::Path& path) {
  for (int number = 0;; ++number) {
    const os::Path candidate = Numbered(path, number);
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(file);
      return candidate;
    }
    // Only a taken name is worth another number; a failure such as a missing folder would recur
    // with each one.
    if (errno != EEXIST) return std::nullopt;
  }
}

int CheckInputFile(const os::Path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return TVX_INPUT_NOT_FOUND;
  Bytes firstByte;
  return os::ReadFile(file, firstByte, 1) ? TVX_INPUT_NOT_READABLE : TVX_OK;
}

}  // namespace quilmora::translation
