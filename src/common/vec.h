// vec.h: points, vectors, intervals and boxes. Units are the caller's.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quilmora {

// Small value types for plane and space geometry, with free functions that work on them component
// by component in double. Intervals and boxes gather points through Add, starting from an inverted
// infinite range so that the first point needs no case of its own. Such an empty range has no
// meaningful middle or centre, so callers test IsEmpty before asking for one. Division by a scalar
// is unchecked; Normalized is the place where a zero length is caught.
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A point or vector in a plane; in a surface's parameters, x is u and y is v.
struct Vec2 {
  double x = 0, y = 0;

  // Any axis other than 0 means y; the index is not checked.
  constexpr double operator[](int axis) const { return axis == 0 ? x : y; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : y; }
  constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(double s, Vec2 a) { return a * s; }
constexpr Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
constexpr Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }
constexpr Vec2& operator-=(Vec2& a, Vec2 b) { return a = a - b; }
constexpr Vec2& operator*=(Vec2& a, double s) { return a = a * s; }
constexpr double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// The z component of the product in space: positive when b lies counterclockwise from a, as (1, 0)
// and (0, 1) give 1, and zero when they are parallel.
constexpr double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
constexpr double SquaredLength(Vec2 a) { return Dot(a, a); }
// `t` is not clamped, so values outside 0 to 1 extrapolate. At 1 rounding can miss b: from 1e16 to
// 1 the difference rounds to -1e16 and the result is 0. Interval::At is exact at both ends.
constexpr Vec2 Lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }
inline double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline double Distance(Vec2 a, Vec2 b) { return Length(a - b); }
inline bool IsFinite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

struct Vec3 {
  double x = 0, y = 0, z = 0;

  // Any axis other than 0 and 1 means z.
  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(double s, const Vec3& a) { return a * s; }
constexpr Vec3 operator/(const Vec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }
constexpr Vec3& operator*=(Vec3& a, double s) { return a = a * s; }
constexpr Vec3& operator/=(Vec3& a, double s) { return a = a / s; }
constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed, so x cross y is z; swapping the arguments flips the sign.
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr double SquaredLength(const Vec3& a) { return Dot(a, a); }
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline double Distance(const Vec3& a, const Vec3& b) { return Length(a - b); }
inline bool IsFinite(const Vec3& a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// The unit vector along `a`; the zero vector stays zero.
inline Vec2 Normalized(Vec2 a) {
  const double length = Length(a);
  // A NaN length fails this test too and gives the zero vector.
  return length > 0 ? a / length : Vec2{};
}
inline Vec3 Normalized(const Vec3& a) {
  const double length = Length(a);
  return length > 0 ? a / length : Vec3{};
}

// Some unit vector at right angles to `a`.
inline Vec3 AnyPerpendicular(const Vec3& a) {
  // The first form is taken only when a.x is not zero, and the second is zero only when y and z
  // are, which then forces x to be zero as well. So only a zero `a` has no direction to normalize.
  // For (0, 0, 1) the result is (0, -1, 0).
  return Normalized(std::abs(a.x) > std::abs(a.z) ? Vec3{-a.y, a.x, 0} : Vec3{0, -a.z, a.y});
}

// From 0 to pi, and accurate near both ends, which acos is not.
inline double Angle(const Vec3& a, const Vec3& b) {
  // The two arguments are the sine and cosine scaled by the same product of lengths, so a and b
  // need not be unit vectors.
  return std::atan2(Length(Cross(a, b)), Dot(a, b));
}

// A closed range. A default one is the single point 0, not empty, so gathering values must start
// from Empty() or 0 will be among them.
struct Interval {
  double low = 0, high = 0;

  static constexpr Interval Empty() { return {kInfinity, -kInfinity}; }

  // Written as a negation so that a NaN end counts as empty. A single point, low equal to high, is
  // not empty.
  constexpr bool IsEmpty() const { return !(low <= high); }
  // Minus infinity for Empty(), whose Middle is NaN.
  constexpr double Length() const { return high - low; }
  constexpr double Middle() const { return 0.5 * (low + high); }
  // Exactly `low` at 0 and `high` at 1.
  constexpr double At(double fraction) const { return (1 - fraction) * low + fraction * high; }
  // The ends must be in order. A NaN `t` fails both tests and comes back unchanged.
  constexpr double Clamp(double t) const { return t < low ? low : t > high ? high : t; }
  constexpr bool Contains(double t, double slack = 0) const {
    return low - slack <= t && t <= high + slack;
  }
  constexpr void Add(double t) {
    // The argument order matters: with the old bound first, min and max keep it when `t` is NaN.
    low = std::min(low, t);
    high = std::max(high, t);
  }
  constexpr bool operator==(const Interval&) const = default;
};

// The same two ends with the smaller first.
constexpr Interval Ordered(Interval ends) {
  return ends.low <= ends.high ? ends : Interval{ends.high, ends.low};
}

// A rectangle of a surface's parameters.
struct UvBox {
  Interval u, v;

  // Start from this when gathering points: a default UvBox is the point (0, 0), unlike a default
  // Box3.
  static constexpr UvBox Empty() { return {Interval::Empty(), Interval::Empty()}; }

  constexpr const Interval& operator[](int axis) const { return axis == 0 ? u : v; }
  constexpr Interval& operator[](int axis) { return axis == 0 ? u : v; }
  constexpr void Add(Vec2 point) {
    u.Add(point.x);
    v.Add(point.y);
  }
  constexpr bool operator==(const UvBox&) const = default;
};

// An axis-aligned box, empty until something is added.
struct Box3 {
  Vec3 low{kInfinity, kInfinity, kInfinity};
  Vec3 high{-kInfinity, -kInfinity, -kInfinity};

  // One axis is enough, since Add fills the three together. A box built by hand must keep its axes
  // consistent for this to hold.
  constexpr bool IsEmpty() const { return !(low.x <= high.x); }
  constexpr Vec3 Centre() const { return (low + high) * 0.5; }
  // Without the test an empty box would measure infinity.
  double Diagonal() const { return IsEmpty() ? 0 : Distance(low, high); }
  constexpr void Add(const Vec3& point) {
    low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
    high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
  }
  constexpr void Add(const Box3& other) {
    // An empty box has its low at plus infinity and its high at minus infinity; adding those as
    // points would stretch this box over all space.
    if (other.IsEmpty()) return;
    Add(other.low);
    Add(other.high);
  }
  // Boxes are apart as soon as one axis separates them. Touching faces count as overlap even with
  // no slack.
  constexpr bool Overlaps(const Box3& other, double slack = 0) const {
    for (int axis = 0; axis < 3; ++axis)
      if (low[axis] > other.high[axis] + slack || other.low[axis] > high[axis] + slack)
        return false;
    return true;
  }
  constexpr bool Contains(const Vec3& point, double slack = 0) const {
    // The point is taken as a box of no size, so points on the faces are inside.
    return Overlaps({point, point}, slack);
  }
};

}  // namespace quilmora
