// guarded.h: no exception leaves a call of a library's C interface.
#pragma once

namespace quilmora {

// The result of `call`, or `failure` if it throws. A C caller cannot catch.
template <class Call>
int Guarded(int failure, Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

}  // namespace quilmora
