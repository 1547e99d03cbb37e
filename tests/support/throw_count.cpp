// throw_count.cpp: in the program, and so ahead of the unwinder's library in the loader's order,
// counts each throw and rethrow that reaches the unwinder, and passes it on.
#include "support/throw_count.h"

#include <dlfcn.h>
#include <unwind.h>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<long> thrown{0};

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Raise = _Unwind_Reason_Code (*)(_Unwind_Exception*);

}  // namespace

extern "C" [[gnu::visibility("default")]] _Unwind_Reason_Code _Unwind_RaiseException(
    _Unwind_Exception* exception) {
  static const Raise next = Next<Raise>("_Unwind_RaiseException");
  thrown.fetch_add(1, std::memory_order_relaxed);
  return next(exception);
}

extern "C" [[gnu::visibility("default")]] _Unwind_Reason_Code _Unwind_Resume_or_Rethrow(
    _Unwind_Exception* exception) {
  static const Raise next = Next<Raise>("_Unwind_Resume_or_Rethrow");
  thrown.fetch_add(1, std::memory_order_relaxed);
  return next(exception);
}

namespace quilmora::test {

long ThrowsSoFar() { return thrown.load(std::memory_order_relaxed); }

bool CountsThrows() {
  const long before = ThrowsSoFar();
  try {
    throw std::runtime_error("counted");
  } catch (const std::runtime_error&) {
  }
  return ThrowsSoFar() > before;
}

}  // namespace quilmora::test
