// code_of.h: the code with which a call of the V4 writer fails, or kOk.
#pragma once
#include <functional>

#include "writer-v4/error.h"

namespace quilmora::v4 {

inline Code CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.code;
  }
  return Code::kOk;
}

}  // namespace quilmora::v4
