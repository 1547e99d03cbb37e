// guard.h: no exception leaves a call of the write API.
#pragma once

namespace quilmora::writer {

// The result of `call`, or `failure` if it throws.
template <class Call>
int Guarded(int failure, Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

}  // namespace quilmora::writer
