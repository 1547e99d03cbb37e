// heap_pages.cpp: how the heap that is linked into the program lays out its huge pages. Its calls
// of mmap and madvise reach these, which the program does not export, ahead of the C library's.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#ifdef QUILMORA_LINKS_JEMALLOC
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A huge page saves 511 faults where the heap is written densely, but counts whole where only a
// few of its pages are: with huge pages throughout, a large import's peak grew by a third. Up to
// this much heap mapped, about what a part of a few MB takes, the faults saved weigh more; past it
// the heap's smaller mappings keep small pages, and a heap of hundreds of MiB peaks a MiB or two
// higher.
constexpr std::size_t kMostHugeHeap = std::size_t{48} << 20;

// jemalloc maps this much at once only for a heap that has grown past some 200 MiB, whose large
// arrays (a fine body's mesh and its copies, a large part's records) fill it: these keep huge
// pages throughout. On small pages such a heap faults on each 4 KiB that it writes afresh, and
// again on what it purged, the more often the longer the run: a plate of 10,000 holes took 780,000
// faults where one of 1,000 took 50,000. From this size on, the import of that plate's part took
// half its faults, and a large import's peak grew by 3%.
constexpr std::size_t kDenseMapping = std::size_t{32} << 20;

// What mmap below has mapped for the heap so far, never less: jemalloc keeps what it maps.
constinit std::atomic<std::size_t> heapMapped = 0;
// Set once the heap has mapped its share: only dense mappings take huge pages from then on.
constinit std::atomic<bool> hugeRefused = false;

constexpr std::size_t WholeHugePages(std::size_t length) {
  return (length + kHugePage - 1) & ~(kHugePage - 1);
}

// The last mappings that mmap below rounded up, each its start and its count of huge pages in one
// word, so that madvise rounds up only what they hold: jemalloc asks for huge pages just after it
// maps, on the same thread.
constinit std::array<std::atomic<std::uintptr_t>, 64> rounded{};
constinit std::atomic<unsigned> roundedNext = 0;

std::uintptr_t RoundedKey(const void* start, std::size_t whole) {
  return reinterpret_cast<std::uintptr_t>(start) | whole / kHugePage;
}

bool WasRounded(const void* start, std::size_t length) {
  if (length < kHugePage || reinterpret_cast<std::uintptr_t>(start) % kHugePage != 0) return false;
  const std::uintptr_t key = RoundedKey(start, WholeHugePages(length));
  return std::ranges::any_of(rounded, [key](const auto& entry) { return entry == key; });
}

// Takes back the huge pages asked for the mappings rounded so far, for what is not yet written.
void RefuseRoundedSoFar() {
  for (const std::uintptr_t key : rounded) {
    if (key == 0) continue;
    const std::uintptr_t start = key & ~(kHugePage - 1);
    syscall(SYS_madvise, start, (key - start) * kHugePage, MADV_NOHUGEPAGE);
  }
}

}  // namespace

// jemalloc maps the heap 2 to 8 MiB at a time, wherever the system puts it, and asks huge pages for
// each mapping; only the 2 MiB stretches that lie wholly inside one can have them, and a small run
// writes the rest as densely, a fault for each 4 KiB. Its mappings of 2 MiB or more (anonymous and
// unreserved: nothing else here maps so) start on a huge page's boundary instead and are rounded up
// to whole huge pages. jemalloc never uses the rounded-up end; it lets the last stretch have a huge
// page too (madvise below).
extern "C" void* mmap(void* address, std::size_t length, int protection, int flags, int file,
                      off_t offset) noexcept {
  const auto map = [&](void* at, std::size_t bytes) {
    return reinterpret_cast<void*>(syscall(SYS_mmap, at, bytes, protection, flags, file, offset));
  };
  constexpr int kHeapFlags = MAP_ANONYMOUS | MAP_NORESERVE;
  if (address || (flags & (kHeapFlags | MAP_FIXED)) != kHeapFlags || length < kHugePage)
    return map(address, length);
  const std::size_t whole = WholeHugePages(length);
  if (!hugeRefused && heapMapped.fetch_add(whole) + whole > kMostHugeHeap &&
      !hugeRefused.exchange(true))
    RefuseRoundedSoFar();
  // Past the heap's share, a boundary gains nothing where the pages stay small.
  if (hugeRefused && length < kDenseMapping) return map(address, length);
  char* const mapped = static_cast<char*>(map(nullptr, whole + kHugePage));
  if (mapped == MAP_FAILED) return MAP_FAILED;
  const auto from = reinterpret_cast<std::uintptr_t>(mapped);
  char* const start = mapped + ((kHugePage - from % kHugePage) % kHugePage);
  if (start > mapped) munmap(mapped, start - mapped);
  if (start + whole < mapped + whole + kHugePage)
    munmap(start + whole, mapped + whole + kHugePage - (start + whole));
  if (whole / kHugePage < kHugePage)
    rounded[roundedNext++ % rounded.size()] = RoundedKey(start, whole);
  return start;
}

// jemalloc asks huge pages for its own tables as for the heap, and no setting of its tells them
// apart. A table is written a few pages deep, where a huge page costs 0.15 to 0.25 ms to zero, some
// 70 small pages' faults. These keep small pages: at the start, the first mapping that it asks them
// for (its first block) and the third (its tree's leaf; the second is the heap's first 2 MiB, which
// the run fills); later, the first asked for on another thread (the second arena's block). A wrong
// guess costs only time. It asks for whole mappings, which mmap above rounded up.
extern "C" int madvise(void* address, std::size_t length, int advice) noexcept {
  if (advice == MADV_HUGEPAGE) {
    static std::atomic<int> asked = 0;
    static std::atomic<pid_t> startThread = 0;
    static std::atomic<bool> otherAsked = false;
    const int count = ++asked;
    const pid_t thread = gettid();
    if (count == 1) startThread = thread;
    if (count == 1 || count == 3) return 0;
    if (thread != startThread && !otherAsked.exchange(true)) return 0;
    if (hugeRefused && (length < kDenseMapping || !WasRounded(address, length))) return 0;
    if (WasRounded(address, length)) length = WholeHugePages(length);
  }
  return static_cast<int>(syscall(SYS_madvise, address, length, advice));
}
#endif
