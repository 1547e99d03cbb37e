// budget.cpp: a progress indicator that only keeps time.
#include "kernel/mesher/budget.h"

#include <time.h>

#include <string>

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

std::chrono::nanoseconds ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

Budget::Budget(std::chrono::nanoseconds allowed) : indicator_(new Clock(allowed)) {}

Budget::Clock::Clock(std::chrono::nanoseconds allowed) : until_(ThreadTime() + allowed) {}

Standard_Boolean Budget::Clock::UserBreak() {
  ranOut = ranOut || ThreadTime() > until_;
  return ranOut;
}

void Budget::Check(const char* what) const {
  if (indicator_->ranOut) Fail(PK_ERROR_failed, std::string(what) + " ran out of time");
}

}  // namespace quilmora::kernel
