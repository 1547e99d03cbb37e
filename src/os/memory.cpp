// memory.cpp: reads the process's page counts.
#include "os/memory.h"

#include <sys/mman.h>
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

}  // namespace quilmora::os
