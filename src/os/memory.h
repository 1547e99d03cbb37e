// memory.h: how much memory this process uses.
#pragma once
#include <cstdint>
#include <span>

namespace quilmora::os {

// In bytes; 0 where the system does not tell.
struct MemoryUsage {
  std::uint64_t total = 0;  // Of the machine.
  std::uint64_t mapped = 0;
  std::uint64_t resident = 0;
};

MemoryUsage GetMemoryUsage();

// Lets the system take back the pages that lie wholly within `bytes`, which the caller owns and
// will not read again before it frees them: they would read as zeros.
void ReleasePages(std::span<std::uint8_t> bytes);

// Has the heap give back to the system the pages that it holds free, as after a large part of the
// work whose room would otherwise be kept beside what comes next. Does nothing while the process
// has never held more than a few tens of MiB.
void ReturnFreedMemory();

}  // namespace quilmora::os
