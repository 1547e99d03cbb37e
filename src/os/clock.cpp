// clock.cpp: time and chance, both of which can be fixed to reproduce an output.
#include "os/clock.h"

#include <sys/random.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace quilmora::os {
namespace {

const char* FixedTime() { return std::getenv("SOURCE_DATE_EPOCH"); }

std::atomic<std::uint64_t> calls = 0;

}  // namespace

std::time_t Now() {
  const char* fixed = FixedTime();
  return fixed != nullptr ? std::strtoll(fixed, nullptr, 10) : std::time(nullptr);
}

std::uint64_t RandomWord() {
  // Asked of the system directly: each std::random_device probes the processor first, which
  // costs a small run more than the words themselves where the machine is virtual.
  std::uint64_t word = 0;
  if (getrandom(&word, sizeof word, 0) == static_cast<ssize_t>(sizeof word)) return word;
  std::random_device random;
  return (std::uint64_t{random()} << 32) | random();
}

std::uint64_t RandomSeed() {
  if (FixedTime() != nullptr) return std::mt19937_64(static_cast<std::uint64_t>(Now()) + calls++)();
  return RandomWord();
}

void RestartRandomSeeds() { calls = 0; }

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

std::string FormatTime(std::time_t time, const char* format) {
  const std::tm local = LocalTime(time);
  char text[256];
  return {text, std::strftime(text, sizeof text, format, &local)};
}

}  // namespace quilmora::os
