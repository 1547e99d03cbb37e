// memory.cpp: reads the process's page counts.
#include "os/memory.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace quilmora::os {

MemoryUsage GetMemoryUsage() {
  std::uint64_t mappedPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
  const std::uint64_t pageSize = sysconf(_SC_PAGESIZE);
  return {sysconf(_SC_PHYS_PAGES) * pageSize, mappedPages * pageSize, residentPages * pageSize};
}

void ReleasePages(std::span<std::uint8_t> bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size()) / page * page;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void ReturnFreedMemory() {
  // A heap that has never held much has little to give back, less than asking costs: jemalloc's
  // first control call builds its table of controls (0.2 million instructions), and what it purges
  // is faulted in again by the next allocations.
  constexpr long kLeastPeakKiB = 32 * 1024;
  if (rusage usage{}; getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss < kLeastPeakKiB)
    return;
  // jemalloc, where the program links it, else the C library's heap. The first keeps what it frees
  // for a while, in case it is asked for again.
  using Control = int(const char*, void*, std::size_t*, void*, std::size_t);
  static Control* const control = reinterpret_cast<Control*>(dlsym(RTLD_DEFAULT, "mallctl"));
  if (control != nullptr) {
    // 4096 stands for every arena.
    control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
  malloc_trim(0);
}

}  // namespace quilmora::os
