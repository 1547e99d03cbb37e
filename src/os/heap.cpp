// heap.cpp: reserves addresses only; memory is taken as it is touched.
#include "os/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace quilmora::os {

void PrepareHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr int kReserve = 256 << 20, kLargestFromHeap = 32 << 20;
  constexpr std::size_t kMoreThanIsFree = 1 << 20;
  const auto heapEnd = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };

  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
  mallopt(M_TOP_PAD, kReserve);
  const std::uintptr_t page = sysconf(_SC_PAGESIZE), start = (heapEnd() + page - 1) / page * page;
  void* volatile block = std::malloc(kMoreThanIsFree);
  if (heapEnd() > start) madvise(reinterpret_cast<void*>(start), heapEnd() - start, MADV_HUGEPAGE);
  std::free(block);
  mallopt(M_TOP_PAD, kLargestFromHeap);
#endif
}

void ReleasePages(std::span<std::uint8_t> bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size()) / page * page;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace quilmora::os
