// polynomial.cpp: arithmetic and extremes of real polynomials.
#include "poly/polynomial.h"

#include "poly/polynomial_roots.h"

namespace quilmora::poly {
namespace {

// `slope` vanishes where the function is stationary.
template <class Function>
Interval ValuesOver(Function function, const Polynomial<double>& slope, Interval range) {
  // Extremes lie at the ends or where the slope vanishes. The roots are strictly inside the range,
  // so the ends are added separately.
  Interval values = Interval::Empty();
  values.Add(function(range.low));
  values.Add(function(range.high));
  for (const double x : RealRootsIn(slope, range)) values.Add(function(x));
  return values;
}

}  // namespace

Polynomial<double> C5PolyMultiply(const Polynomial<double>& a, const Polynomial<double>& b) {
  // An empty polynomial counts as zero. Without this test, two empty ones would make the unsigned
  // size below wrap around.
  if (a.empty() || b.empty()) return {};
  Polynomial<double> product(a.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) product[i + j] += a[i] * b[j];
  }
  return product;
}

Polynomial<double> C5PolySubtract(Polynomial<double> a, const Polynomial<double>& b) {
  // Pads `a` with zeros. Leading terms that cancel stay as zeros.
  a.resize(std::max(a.size(), b.size()));
  for (std::size_t i = 0; i < b.size(); ++i) a[i] -= b[i];
  return a;
}

// RealRootsIn calls this in turn to split its range into monotone pieces; the recursion ends
// because each derivative has one coefficient fewer.
std::vector<double> C5PolyStationaryPoints(const Polynomial<double>& p, Interval range) {
  return RealRootsIn(C5PolyDerivative(p), range);
}

Interval C5PolyRange(const Polynomial<double>& p, Interval range) {
  // For x^2 - x over [0, 1] both ends give 0 and the stationary point 0.5 gives -0.25, hence
  // [-0.25, 0].
  return ValuesOver([&](double x) { return C5PolyEval(p, x); }, C5PolyDerivative(p), range);
}

Interval C5PolyRationalRange(const Polynomial<double>& numerator,
                             const Polynomial<double>& denominator, Interval range) {
  // The slope passed is only the numerator of the quotient rule, as the squared denominator moves
  // no zeros. The denominator must not vanish within `range`.
  return ValuesOver([&](double x) { return C5PolyEval(numerator, x) / C5PolyEval(denominator, x); },
                    C5PolySubtract(C5PolyMultiply(C5PolyDerivative(numerator), denominator),
                                   C5PolyMultiply(numerator, C5PolyDerivative(denominator))),
                    range);
}

int C5FindInterval(std::span<const double> sorted, double value, double tolerance) {
  // Fewer than two entries make `high` negative, and the result is -1.
  for (int low = 0, high = static_cast<int>(sorted.size()) - 2; low <= high;) {
    const int middle = (low + high) / 2;
    if (value < sorted[middle] - tolerance) {
      high = middle - 1;
    } else if (value > sorted[middle + 1] + tolerance) {
      low = middle + 1;
    } else {
      // A value on a shared entry goes to whichever neighbour is probed first: 1 gives 0 in {0, 1,
      // 2} but 1 in {0, 1, 2, 3}.
      return middle;
    }
  }
  return -1;
}

}  // namespace quilmora::poly
