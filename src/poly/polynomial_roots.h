// polynomial_roots.h: roots of polynomials in ascending powers. Nothing here keeps state between
// calls.
#pragma once
#include <complex>
#include <span>
#include <vector>

#include "common/vec.h"

namespace quilmora::poly {

using C5Complex = std::complex<double>;

// The places strictly inside `range` where a real polynomial changes sign or is stationary at
// exactly zero, in increasing order. It loses none to a tiny leading coefficient, so use it
// wherever only real roots matter.
std::vector<double> RealRootsIn(std::span<const double> p, Interval range);

// All roots, in closed form up to degree four, where real ones have an imaginary part of exactly
// 0. A negligible leading coefficient lowers the degree, and with it the number of roots.
std::vector<C5Complex> C5PolyRoots(std::span<const double> p);
// The same with stricter thresholds; the last root is repeated for each degree lost.
std::vector<C5Complex> C5PolyRootsFull(std::span<const double> p);

enum class RootStatus { kOk, kNoCoefficients, kAllZero, kConstant };

struct ComplexRoots {
  RootStatus status = RootStatus::kOk;
  std::vector<C5Complex> roots;  // Those at zero come last.
  double error = 0;              // The largest relative correction left when polishing ended.
};

// All roots by Muller's method, each polished on the whole polynomial before it is divided out.
ComplexRoots C5ComplexPolyRoots(std::span<const C5Complex> p);

// One root, or the best point found, of a polynomial of degree 1 or more.
C5Complex C5MullerRoot(std::span<const C5Complex> p);

}  // namespace quilmora::poly
