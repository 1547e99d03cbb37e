// error.h: how the kernel fails. The C interface turns the exception back into its code.
#pragma once
#include <quilmora/kernel/types.h>

#include <stdexcept>
#include <string>

namespace quilmora::kernel {

struct KernelError : std::runtime_error {
  KernelError(PK_ERROR_code_t errorCode, const std::string& problem)
      : std::runtime_error(problem), code(errorCode) {}

  PK_ERROR_code_t code;
};

[[noreturn]] inline void Fail(PK_ERROR_code_t code, const std::string& problem) {
  throw KernelError(code, problem);
}

inline void Require(bool condition, PK_ERROR_code_t code, const char* problem) {
  if (!condition) [[unlikely]]
    Fail(code, problem);
}

}  // namespace quilmora::kernel
