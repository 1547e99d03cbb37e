// jets.h: arithmetic on values that carry their first and second derivative.
#pragma once
#include "model-v5/records/evaluation.h"

namespace quilmora::v5 {

// outer(inner(t)), where `outer` holds its derivatives at inner's value.
inline LawValue Compose(const LawValue& outer, const LawValue& inner) {
  // The second derivative needs both terms of the chain rule: with outer.d1 = 3, outer.d2 = 2,
  // inner.d1 = 4 and inner.d2 = 5 it is 2 * 16 + 3 * 5 = 47.
  return {outer.value, outer.d1 * inner.d1, outer.d2 * inner.d1 * inner.d1 + outer.d1 * inner.d2};
}
inline LawValue Sin(const LawValue& x) {
  // Kept because the second derivative of the sine is its own negative.
  const double sine = std::sin(x.value);
  return Compose({sine, std::cos(x.value), -sine}, x);
}
inline LawValue Cos(const LawValue& x) {
  const double cosine = std::cos(x.value);
  return Compose({cosine, -std::sin(x.value), -cosine}, x);
}
inline LawValue Reciprocal(const LawValue& x) {
  // The derivatives of 1/x are -1/x² and 2/x³, so x = 2 gives 0.5, -0.25 and 0.25. A zero value is
  // not caught here and gives results that are not finite.
  const double r = 1 / x.value;
  return Compose({r, -r * r, 2 * r * r * r}, x);
}

inline LawValue operator+(const LawValue& a, const LawValue& b) {
  return {a.value + b.value, a.d1 + b.d1, a.d2 + b.d2};
}
inline LawValue operator*(const LawValue& a, double s) { return {a.value * s, a.d1 * s, a.d2 * s}; }
inline LawValue operator*(const LawValue& a, const LawValue& b) {
  return {a.value * b.value, a.d1 * b.value + a.value * b.d1,
          a.d2 * b.value + 2 * a.d1 * b.d1 + a.value * b.d2};
}

inline CurvePoint operator+(const CurvePoint& a, const CurvePoint& b) {
  return {a.point + b.point, a.d1 + b.d1, a.d2 + b.d2};
}
inline CurvePoint operator-(const CurvePoint& a, const CurvePoint& b) {
  return {a.point - b.point, a.d1 - b.d1, a.d2 - b.d2};
}
inline CurvePoint operator*(const CurvePoint& a, double s) {
  return {a.point * s, a.d1 * s, a.d2 * s};
}
// The vector does not depend on t, so only the factor adds derivatives.
inline CurvePoint operator*(const Vec3& fixed, const LawValue& s) {
  return {fixed * s.value, fixed * s.d1, fixed * s.d2};
}
inline CurvePoint operator*(const CurvePoint& a, const LawValue& s) {
  return {a.point * s.value, a.d1 * s.value + a.point * s.d1,
          a.d2 * s.value + a.d1 * (2 * s.d1) + a.point * s.d2};
}
// The product rule again, but a must stay on the left in every term, since swapping the operands
// of a cross product flips its sign.
inline CurvePoint Cross(const CurvePoint& a, const CurvePoint& b) {
  return {Cross(a.point, b.point), Cross(a.d1, b.point) + Cross(a.point, b.d1),
          Cross(a.d2, b.point) + 2 * Cross(a.d1, b.d1) + Cross(a.point, b.d2)};
}

// The zero vector stays zero.
inline CurvePoint Normalized(const CurvePoint& a) {
  // The squared length as a function of t, so that the root below can be chained onto it.
  const LawValue squared{Dot(a.point, a.point), 2 * Dot(a.point, a.d1),
                         2 * (Dot(a.d1, a.d1) + Dot(a.point, a.d2))};
  // Written as a negation so that NaN also ends here.
  if (!(squared.value > 0)) return {};
  // For f to the power -1/2, the slope is -0.5 r / f and the second derivative -1.5 slope / f: f =
  // 4 gives 0.5, -0.0625 and 0.0234375.
  const double r = 1 / std::sqrt(squared.value), slope = -0.5 * r / squared.value;
  return a * Compose({r, slope, -1.5 * slope / squared.value}, squared);
}

}  // namespace quilmora::v5
