// budget.cpp: a progress indicator that only keeps time.
#include "kernel/mesher/budget.h"

#include <pthread.h>

#include <string>

#include "kernel/store/error.h"

namespace quilmora::kernel {

// Sets a deadline on the processor time of the thread that makes the budget; once a poll finds it
// passed, the flag stays set for Check to throw on.
Budget::Budget(std::chrono::nanoseconds allowed) : indicator_(new Clock(allowed)) {}

Budget::Clock::Clock(std::chrono::nanoseconds allowed) {
  // This id names the calling thread from any other, where CLOCK_THREAD_CPUTIME_ID means whichever
  // thread reads it.
  if (pthread_getcpuclockid(pthread_self(), &clock_) != 0) clock_ = CLOCK_THREAD_CPUTIME_ID;
  until_ = Now() + allowed;
}

std::chrono::nanoseconds Budget::Clock::Now() const {
  timespec now{};
  clock_gettime(clock_, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

Standard_Boolean Budget::Clock::UserBreak() {
  if (!ranOut && Now() > until_) ranOut = true;
  return ranOut;
}

void Budget::Check(const char* what) const {
  // Reads the flag, not the clock: a call that finished late but unpolled passes.
  if (indicator_->ranOut) Fail(PK_ERROR_failed, std::string(what) + " ran out of time");
}

}  // namespace quilmora::kernel
