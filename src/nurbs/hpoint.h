// hpoint.h: a control point in homogeneous coordinates.
#pragma once
#include <cmath>

#include "common/vec.h"

namespace quilmora::nurbs {

// (wx, wy, wz, w). Points of a non-rational shape have w = 1.
struct HPoint {
  double x = 0, y = 0, z = 0, w = 0;

  static HPoint From(const Vec3& p, double weight = 1) {
    return {p.x * weight, p.y * weight, p.z * weight, weight};
  }
  Vec3 Weighted() const { return {x, y, z}; }
  Vec3 Euclidean() const { return {x / w, y / w, z / w}; }

  HPoint& operator+=(const HPoint& b) { return *this = *this + b; }
  HPoint& operator-=(const HPoint& b) { return *this = *this - b; }
  friend HPoint operator+(const HPoint& a, const HPoint& b) {
    return FromPairs(a.Low() + b.Low(), a.High() + b.High());
  }
  friend HPoint operator-(const HPoint& a, const HPoint& b) {
    return FromPairs(a.Low() - b.Low(), a.High() - b.High());
  }
  friend HPoint operator*(double s, const HPoint& a) {
    const Pair scale = {s, s};
    return FromPairs(scale * a.Low(), scale * a.High());
  }
  friend HPoint operator/(const HPoint& a, double s) {
    const Pair scale = {s, s};
    return FromPairs(a.Low() / scale, a.High() / scale);
  }
  friend bool operator==(const HPoint&, const HPoint&) = default;

 private:
  // Two coordinates at a time, each with the same operation as alone, so the results are the
  // same to the bit; the sums of basis times points then take half the instructions.
  using Pair = double __attribute__((vector_size(16)));
  Pair Low() const { return Pair{x, y}; }
  Pair High() const { return Pair{z, w}; }
  static HPoint FromPairs(Pair low, Pair high) { return {low[0], low[1], high[0], high[1]}; }
};

// Exactly a at t = 0 and exactly b at t = 1.
inline HPoint Blend(const HPoint& a, const HPoint& b, double t) { return (1 - t) * a + t * b; }

// Over all four coordinates.
inline double Magnitude(const HPoint& a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
}

}  // namespace quilmora::nurbs
