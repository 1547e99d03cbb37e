// polynomial.h: polynomials in ascending powers, with numbers or vectors as coefficients.
#pragma once
#include <array>
#include <vector>

#include "nurbs/knot_vector.h"

namespace quilmora::poly {

template <class T>
using Polynomial = std::vector<T>;

// Parameters that run over [0, 1] and differ by less than this count as equal.
inline constexpr double kLocalTolerance = 1e-6;
inline constexpr Interval kUnit{0, 1};

inline bool IsNear(Interval a, Interval b) {
  return std::abs(a.low - b.low) < kLocalTolerance && std::abs(a.high - b.high) < kLocalTolerance;
}

// `p` is any container of coefficients.
template <class Coefficients>
auto C5PolyEval(const Coefficients& p, double x) {
  typename Coefficients::value_type value{};
  for (std::size_t i = p.size(); i-- > 0;) value = x * value + p[i];
  return value;
}

// auto [value, first, second] = C5PolyDerivs<2>(p, x);
template <int kOrder, class Coefficients>
auto C5PolyDerivs(const Coefficients& p, double x) {
  std::array<typename Coefficients::value_type, kOrder + 1> d{};
  for (std::size_t i = p.size(); i-- > 0;) {
    for (int k = kOrder; k > 0; --k) d[k] = x * d[k] + k * d[k - 1];
    d[0] = x * d[0] + p[i];
  }
  return d;
}

// The polynomial that does over `to` what `p` does over `from`. Either may run backwards.
template <class T>
Polynomial<T> C5PolyReparam(Polynomial<T> p, Interval from, Interval to = kUnit) {
  if (IsNear(from, to)) return p;
  const double scale = from.Length() / to.Length(), shift = from.low - scale * to.low;
  double power = 1;
  for (std::size_t i = 0; i < p.size(); ++i, power *= scale) {
    for (std::size_t j = p.size() - 1; j > i; --j) p[j - 1] += shift * p[j];
    p[i] = power * p[i];
  }
  return p;
}

template <class T>
Polynomial<T> C5PolyDerivative(const Polynomial<T>& p) {
  Polynomial<T> derivative;
  for (std::size_t i = 1; i < p.size(); ++i) derivative.push_back(static_cast<double>(i) * p[i]);
  return derivative;
}

// One coordinate of a polynomial with vector coefficients.
template <class Coefficients>
Polynomial<double> Component(const Coefficients& p, int axis) {
  Polynomial<double> component;
  for (const auto& coefficient : p) component.push_back(coefficient[axis]);
  return component;
}

// The `order` Bezier points over [0, 1]; `order` is at least the number of coefficients.
template <class T>
std::vector<T> C5PowerToBezier(Polynomial<T> p, int order) {
  p.resize(order);
  for (int i = 0; i < order; ++i) p[i] = p[i] / nurbs::Binomial(order - 1, i);
  for (int level = 1; level < order; ++level) {
    for (int i = order - 1; i >= level; --i) p[i] += p[i - 1];
  }
  return p;
}

template <class T>
Polynomial<T> C5BezierToPower(std::vector<T> points) {
  const int order = static_cast<int>(points.size());
  for (int level = 1; level < order; ++level) {
    for (int i = order - 1; i >= level; --i) points[i] -= points[i - 1];
  }
  for (int i = 0; i < order; ++i) points[i] = nurbs::Binomial(order - 1, i) * points[i];
  return points;
}

// Over [0, 1], from values p and derivatives d with respect to a parameter that advances by h.
template <class T>
Polynomial<T> C5HermiteCubic(double h, const T& p0, const T& p1, const T& d0, const T& d1) {
  const T rise = p1 - p0, first = h * d0, last = h * d1;
  return {p0, first, 3.0 * rise - 2.0 * first - last, first + last - 2.0 * rise};
}

// The same with second derivatives s.
template <class T>
Polynomial<T> C5HermiteQuintic(double h, const T& p0, const T& p1, const T& d0, const T& d1,
                               const T& s0, const T& s1) {
  const T c1 = h * d0, c2 = (h * h / 2) * s0;
  // What the cubic and higher terms must add to the value and the derivatives at the end.
  const T value = p1 - p0 - c1 - c2, slope = h * d1 - c1 - 2.0 * c2, bend = (h * h / 2) * s1 - c2;
  return {p0,
          c1,
          c2,
          10.0 * value - 4.0 * slope + bend,
          7.0 * slope - 15.0 * value - 2.0 * bend,
          6.0 * value - 3.0 * slope + bend};
}

// The quintic through samples taken at 0, 0.2, ... 1.
template <class T>
Polynomial<T> C5FitQuinticSamples(std::array<T, 6> samples) {
  constexpr double kStep = 0.2;
  for (int level = 1; level < 6; ++level) {  // Divided differences.
    for (int i = 5; i >= level; --i) samples[i] = (samples[i] - samples[i - 1]) / (level * kStep);
  }
  for (int node = 4; node > 0; --node) {  // Multiplies out the Newton form.
    for (int i = node; i < 5; ++i) samples[i] -= (node * kStep) * samples[i + 1];
  }
  return {samples.begin(), samples.end()};
}

Polynomial<double> C5PolyMultiply(const Polynomial<double>& a, const Polynomial<double>& b);
Polynomial<double> C5PolySubtract(Polynomial<double> a, const Polynomial<double>& b);

// Strictly inside `range`, in increasing order.
std::vector<double> C5PolyStationaryPoints(const Polynomial<double>& p, Interval range);
// The smallest and the largest value over `range`.
Interval C5PolyRange(const Polynomial<double>& p, Interval range);
Interval C5PolyRationalRange(const Polynomial<double>& numerator,
                             const Polynomial<double>& denominator, Interval range);

// The index i for which value lies between sorted[i] and sorted[i + 1], or -1.
int C5FindInterval(std::span<const double> sorted, double value, double tolerance = 0);

}  // namespace quilmora::poly
