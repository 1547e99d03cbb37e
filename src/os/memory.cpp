// memory.cpp: reads the process's page counts.
#include "os/memory.h"

#include <unistd.h>

#include <fstream>

namespace quilmora::os {

MemoryUsage GetMemoryUsage() {
  std::uint64_t mappedPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
  const std::uint64_t pageSize = sysconf(_SC_PAGESIZE);
  return {sysconf(_SC_PHYS_PAGES) * pageSize, mappedPages * pageSize, residentPages * pageSize};
}

}  // namespace quilmora::os
