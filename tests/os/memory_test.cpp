// memory_test.cpp: huge pages are taken only while they are allowed.
#include "os/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace quilmora::os {
namespace {

constexpr std::size_t kHugePage = 2 << 20;

// The kilobytes of huge pages that back the mapping which starts at `start`.
long HugeKilobytes(const void* start) {
  std::ifstream maps("/proc/self/smaps");
  const auto wanted = reinterpret_cast<std::uintptr_t>(start);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    if (const auto dash = line.find('-');
        dash != std::string::npos && line.find(' ') > dash && line.find(':') > line.find(' '))
      inside = std::stoull(line.substr(0, dash), nullptr, 16) == wanted;
    else if (inside && line.starts_with("AnonHugePages:"))
      return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Two huge pages' span that asks for them, aligned to one, written whole.
long HugeKilobytesOfFreshMemory() {
  void* mapped = mmap(nullptr, 3 * kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  EXPECT_NE(mapped, MAP_FAILED);
  const auto aligned =
      (reinterpret_cast<std::uintptr_t>(mapped) + kHugePage - 1) & ~(kHugePage - 1);
  auto* bytes = reinterpret_cast<char*>(aligned);
  munmap(mapped, aligned - reinterpret_cast<std::uintptr_t>(mapped));
  munmap(bytes + 2 * kHugePage,
         reinterpret_cast<char*>(mapped) + 3 * kHugePage - (bytes + 2 * kHugePage));
  madvise(bytes, 2 * kHugePage, MADV_HUGEPAGE);
  std::memset(bytes, 1, 2 * kHugePage);
  const long huge = HugeKilobytes(bytes);
  munmap(bytes, 2 * kHugePage);
  return huge;
}

TEST(AllowHugePages, RefusedMemoryIsBackedBySmallPagesOnly) {
  AllowHugePages(false);
  EXPECT_EQ(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 1);
  EXPECT_EQ(HugeKilobytesOfFreshMemory(), 0);
  // Whether the system then gives them depends on its settings and its free memory.
  AllowHugePages(true);
  EXPECT_EQ(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 0);
}

}  // namespace
}  // namespace quilmora::os
