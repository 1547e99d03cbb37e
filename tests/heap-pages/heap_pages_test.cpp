// heap_pages_test.cpp: the heap's mappings lie on huge pages' boundaries, and take huge pages,
// until the heap has mapped its share; past it only its largest mappings do.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kHugePage = 2 * kMiB;

void* Map(std::size_t bytes, int flags) {
  return mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
}

bool OnHugePageBoundary(const void* at) {
  return reinterpret_cast<std::uintptr_t>(at) % kHugePage == 0;
}

// The system's flags for the mapping that holds `at` ("hg": huge pages asked; "nh": refused).
std::string FlagsAt(const void* at) {
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    if (std::istringstream range(line); range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= address && address < to;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line.substr(8) + ' ';
    }
  }
  return {};
}

bool Has(const std::string& flags, const char* flag) {
  return flags.find(std::string(" ") + flag + ' ') != std::string::npos;
}

TEST(HeapPages, OnlyTheLargestMappingsTakeHugePagesOnceTheHeapHasMappedTensOfMiB) {
  // Not the heap's, as a thread's stack: it counts for nothing.
  ASSERT_NE(Map(256 * kMiB, 0), MAP_FAILED);

  // As jemalloc maps the heap and asks huge pages for each mapping: 2.5 MiB, which take two huge
  // pages. Its first and third asks, for its own tables, are answered without effect.
  std::size_t mapped = 0;
  void* second = nullptr;
  for (int i = 0;; ++i) {
    void* at = Map(5 * kMiB / 2, MAP_NORESERVE);
    ASSERT_NE(at, MAP_FAILED);
    if (second && Has(FlagsAt(second), "nh")) break;
    EXPECT_TRUE(OnHugePageBoundary(at)) << mapped / kMiB << " MiB in";
    ASSERT_EQ(madvise(at, 5 * kMiB / 2, MADV_HUGEPAGE), 0);
    if (i == 1) {
      second = at;
      // The rounded-up end has them too.
      EXPECT_TRUE(Has(FlagsAt(static_cast<char*>(at) + 3 * kMiB), "hg"));
    }
    mapped += 2 * kHugePage;
    ASSERT_LT(mapped, 256 * kMiB) << "huge pages never refused";
  }
  EXPECT_GE(mapped, 32 * kMiB);
  EXPECT_LE(mapped, 64 * kMiB);

  // A smaller mapping asks in vain.
  void* later = Map(4 * kMiB, MAP_NORESERVE);
  ASSERT_NE(later, MAP_FAILED);
  EXPECT_EQ(madvise(later, 4 * kMiB, MADV_HUGEPAGE), 0);
  EXPECT_FALSE(Has(FlagsAt(later), "hg"));

  // One of the heap's largest is still laid out for huge pages, to its rounded-up end.
  char* dense = static_cast<char*>(Map(33 * kMiB, MAP_NORESERVE));
  ASSERT_NE(dense, MAP_FAILED);
  EXPECT_TRUE(OnHugePageBoundary(dense));
  EXPECT_EQ(madvise(dense, 33 * kMiB, MADV_HUGEPAGE), 0);
  EXPECT_TRUE(Has(FlagsAt(dense), "hg"));
  EXPECT_TRUE(Has(FlagsAt(dense + 33 * kMiB + kMiB / 2), "hg"));
}

}  // namespace
