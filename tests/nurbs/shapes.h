// shapes.h: awkward sample shapes, and dense comparisons of shapes.
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// Supplies the curves, surfaces and comparisons that the spline tests share. One formula yields
// the control points, and the knot vectors decide how many are taken. Parameters spread evenly
// over a domain, both ends included, then serve to compare two shapes point by point.
inline std::vector<double> Samples(Interval range, int steps = 97) {
  std::vector<double> samples;
  for (int i = 0; i <= steps; ++i) samples.push_back(range.At(static_cast<double>(i) / steps));
  return samples;
}

// Uneven, with a double knot, over [-1, 3].
inline KnotVector UnevenKnots() { return {3, {-1, -1, -1, -1, 0, 0.4, 0.4, 1.5, 3, 3, 3, 3}}; }
// As periodic shapes are stored; the domain is [2, 6].
inline KnotVector UnclampedKnots() { return {2, {0, 1, 2, 3.5, 4, 6, 7, 9}}; }

// Weights stay within [0.6, 1.4], so they are positive and a rational shape has no poles.
inline HPoint SamplePoint(int i, int j, bool rational) {
  const Vec3 point{i + 0.3 * std::sin(2.0 * j + i), j + std::sin(1.3 * i), std::cos(i + 0.7 * j)};
  return HPoint::From(point, rational ? 1 + 0.4 * std::sin(1.7 * i + j) : 1);
}

inline Curve SampleCurve(bool rational = true, const KnotVector& knots = UnevenKnots(), int j = 0) {
  std::vector<HPoint> points;
  for (int i = 0; i < knots.PointCount(); ++i) points.push_back(SamplePoint(i, j, rational));
  return {knots, points, rational};
}

// Control points are stored with V running fastest, so the inner loop has to be the one over j.
inline Surface SampleSurface(bool rational = true, const KnotVector& u = UnevenKnots(),
                             const KnotVector& v = UnclampedKnots()) {
  std::vector<HPoint> points;
  for (int i = 0; i < u.PointCount(); ++i) {
    for (int j = 0; j < v.PointCount(); ++j) points.push_back(SamplePoint(i, j, rational));
  }
  return {u, v, points, rational};
}

// Unlike std::max, this keeps a NaN.
inline void Raise(double& worst, double value) {
  // Comparisons with NaN are false, so the negation lets a NaN in and the second condition stops
  // later values from replacing it. A test for being below a limit then fails.
  if (!(value <= worst) && !std::isnan(worst)) worst = value;
}

// The largest distance at equal parameters, over the domain of `part`.
inline double Deviation(const Curve& part, const Curve& whole) {
  double worst = 0;
  for (const double t : Samples(part.Domain(), 397)) {
    Raise(worst, Distance(part.Evaluate(t), whole.Evaluate(t)));
  }
  return worst;
}

// Samples 62 by 54 parameter pairs; `whole` has to cover the domain of `part`.
inline double Deviation(const Surface& part, const Surface& whole) {
  double worst = 0;
  for (const double u : Samples(part.DomainU(), 61)) {
    for (const double v : Samples(part.DomainV(), 53)) {
      Raise(worst, Distance(part.Evaluate(u, v), whole.Evaluate(u, v)));
    }
  }
  return worst;
}

// Gives the code of the Error thrown by the call, or nothing if it returns normally. Exceptions of
// other types pass through.
template <class Call>
std::optional<ErrorCode> Refusal(Call call) {
  try {
    call();
  } catch (const Error& error) {
    return error.code;
  }
  return std::nullopt;
}

}  // namespace quilmora::nurbs
