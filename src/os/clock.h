// clock.h: the time and the random numbers that end up in outputs.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace quilmora::os {

// Seconds since 1970. SOURCE_DATE_EPOCH, where set, replaces the clock.
std::time_t Now();
// A word from the system's random source, whatever SOURCE_DATE_EPOCH says.
std::uint64_t RandomWord();
// A seed for identifiers; under SOURCE_DATE_EPOCH the same sequence in every run.
std::uint64_t RandomSeed();
// Under SOURCE_DATE_EPOCH the sequence begins again, so that each translation of a batch draws
// what it would draw in a run of its own.
void RestartRandomSeeds();

std::tm LocalTime(std::time_t time);
// Local time in a strftime format.
std::string FormatTime(std::time_t time, const char* format);

}  // namespace quilmora::os
