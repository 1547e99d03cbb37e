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

}  // namespace quilmora::os
