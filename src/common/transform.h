// transform.h: a frame in space, which is also the affine map out of that frame.
#pragma once
#include "common/vec.h"

namespace quilmora {

// The axes are the images of the unit vectors: the columns of the matrix.
struct Transform {
  Vec3 x{1, 0, 0};
  Vec3 y{0, 1, 0};
  Vec3 z{0, 0, 1};
  Vec3 origin;

  constexpr Vec3 Vector(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr Vec3 Point(const Vec3& p) const { return origin + Vector(p); }
  constexpr double Determinant() const { return Dot(x, Cross(y, z)); }

  // Not finite if the axes lie in one plane.
  constexpr Transform Inverse() const {
    const double scale = 1 / Determinant();
    const Vec3 a = Cross(y, z) * scale, b = Cross(z, x) * scale, c = Cross(x, y) * scale;
    Transform inverse{{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}, {}};
    inverse.origin = -inverse.Vector(origin);
    return inverse;
  }

  constexpr bool operator==(const Transform&) const = default;
};

// Applies `inner` first: a parent's placement times its child's.
constexpr Transform operator*(const Transform& outer, const Transform& inner) {
  return {outer.Vector(inner.x), outer.Vector(inner.y), outer.Vector(inner.z),
          outer.Point(inner.origin)};
}

inline bool IsFinite(const Transform& t) {
  return IsFinite(t.x) && IsFinite(t.y) && IsFinite(t.z) && IsFinite(t.origin);
}

}  // namespace quilmora
