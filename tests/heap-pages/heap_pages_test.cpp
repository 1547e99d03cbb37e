// heap_pages_test.cpp: the heap's mappings lie on huge pages' boundaries, and huge pages are
// allowed, only until the heap has mapped its share.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kHugePage = 2 * kMiB;

void* Map(std::size_t bytes, int flags) {
  return mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
}

bool HugePagesRefused() { return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

TEST(HeapPages, HugePagesEndOnceTheHeapHasMappedTensOfMiB) {
  ASSERT_FALSE(HugePagesRefused());
  // Not the heap's, as a thread's stack: it counts for nothing.
  ASSERT_NE(Map(256 * kMiB, 0), MAP_FAILED);
  ASSERT_FALSE(HugePagesRefused());

  // As jemalloc maps the heap: 2.5 MiB, which take two huge pages.
  std::size_t mapped = 0;
  for (;;) {
    const void* at = Map(5 * kMiB / 2, MAP_NORESERVE);
    ASSERT_NE(at, MAP_FAILED);
    if (HugePagesRefused()) break;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % kHugePage, 0u) << mapped / kMiB << " MiB in";
    mapped += 2 * kHugePage;
    ASSERT_LT(mapped, 256 * kMiB) << "huge pages never refused";
  }
  EXPECT_GE(mapped, 32 * kMiB);
  EXPECT_LE(mapped, 64 * kMiB);
  // Asking for them is no error, and changes nothing.
  void* later = Map(4 * kMiB, MAP_NORESERVE);
  ASSERT_NE(later, MAP_FAILED);
  EXPECT_EQ(madvise(later, 4 * kMiB, MADV_HUGEPAGE), 0);
  EXPECT_TRUE(HugePagesRefused());
}

}  // namespace
