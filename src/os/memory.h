// memory.h: how much memory this process uses.
#pragma once
#include <cstdint>

namespace quilmora::os {

// In bytes; 0 where the system does not tell.
struct MemoryUsage {
  std::uint64_t total = 0;  // Of the machine.
  std::uint64_t mapped = 0;
  std::uint64_t resident = 0;
};

MemoryUsage GetMemoryUsage();

}  // namespace quilmora::os
