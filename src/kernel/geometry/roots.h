// roots.h: the zero of a function between two parameters at which its signs differ.
#pragma once
#include <cmath>

namespace quilmora::kernel {

// The Illinois method: as safe as bisection and nearly as quick as the secant.
template <class Function>
double FindRoot(double a, double atA, double b, double atB, Function&& function) {
  constexpr int kMaxSteps = 60;
  const double enough = 1e-13 * std::abs(b - a);
  for (int i = 0; i < kMaxSteps && atB != 0 && atA != atB; ++i) {
    const double next = (a * atB - b * atA) / (atB - atA);
    if (!(std::abs(next - b) > enough)) break;
    const double atNext = function(next);
    if ((atNext < 0) != (atB < 0)) {
      a = b;
      atA = atB;
    } else {
      atA /= 2;
    }
    b = next;
    atB = atNext;
  }
  return b;
}

}  // namespace quilmora::kernel
