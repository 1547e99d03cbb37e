// analytic.h: lines, conics, quadrics and tori. Frames are orthonormal and right-handed, with z the
// axis or normal; e(u) below is x cos u + y sin u. Constructors reject impossible sizes.
#pragma once
#include "common/transform.h"
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// The frame with this axis whose x is nearest to `reference`.
Transform MakeFrame(const Vec3& origin, const Vec3& axis, const Vec3& reference);
// The coordinates of a point in an orthonormal frame.
inline Vec3 InFrame(const Transform& frame, const Vec3& point) {
  const Vec3 d = point - frame.origin;
  return {Dot(d, frame.x), Dot(d, frame.y), Dot(d, frame.z)};
}

// origin + t direction
struct Line final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_line;
  // The direction is normalised.
  Line(const Vec3& origin, const Vec3& direction);

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override { return {origin + direction * t, direction}; }
  double Invert(const Vec3& point) const override { return Dot(point - origin, direction); }
  double InvertNear(const Vec3& point, double) const override { return Invert(point); }
  std::vector<double> Breaks(Interval range) const override { return {range.low, range.high}; }

  const Vec3 origin, direction;
};

// origin + radius e(t)
struct Circle final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_circle;
  Circle(const Transform& frame, double radius);

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override;
  double Invert(const Vec3& point) const override;
  double InvertNear(const Vec3& point, double guess) const override;
  std::vector<double> Breaks(Interval range) const override;

  const Transform frame;
  const double radius;
};

// origin + major x cos t + minor y sin t
struct Ellipse final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_ellipse;
  Ellipse(const Transform& frame, double major, double minor);

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override;
  double Invert(const Vec3& point) const override;
  std::vector<double> Breaks(Interval range) const override;

  const Transform frame;
  const double major, minor;
};

// origin + u x + v y
struct Plane final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_plane;
  explicit Plane(const Transform& frame);

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec3 Normal(Vec2) const override { return frame.z; }
  Vec2 Invert(const Vec3& point) const override;
  Vec2 InvertNear(const Vec3& point, Vec2) const override { return Invert(point); }
  std::vector<double> Breaks(int, Interval range) const override { return {range.low, range.high}; }
  bool IsStraight(int) const override { return true; }

  const Transform frame;
};

// A line or circle, given by v, turned by the angle u about the frame's axis.
struct Revolved : Surface {
  SurfacePoint Evaluate(Vec2 uv) const final;
  Vec3 Point(Vec2 uv) const final;
  Vec3 Normal(Vec2 uv) const final;
  Vec2 Invert(const Vec3& point) const final;
  Vec2 InvertNear(const Vec3& point, Vec2 guess) const final;
  std::vector<double> Breaks(int axis, Interval range) const final;

  const Transform frame;

 protected:
  // In a half plane through the axis: x is the distance from the axis, y the height.
  struct ProfilePoint {
    Vec2 point, derivative;
  };

  explicit Revolved(const Transform& frame);
  virtual ProfilePoint Profile(double v) const = 0;
  virtual double InvertProfile(Vec2 point) const = 0;
};

// origin + radius e(u) + v z
struct Cylinder final : Revolved {
  static constexpr PK_CLASS_t kClass = PK_CLASS_cyl;
  Cylinder(const Transform& frame, double radius);

  PK_CLASS_t Class() const override { return kClass; }
  bool IsStraight(int axis) const override { return axis == kV; }

  const double radius;

 private:
  ProfilePoint Profile(double v) const override { return {{radius, v}, {0, 1}}; }
  double InvertProfile(Vec2 point) const override { return point.y; }
};

// origin + (radius + v slope) e(u) + v z; it starts at its apex and widens along z.
struct Cone final : Revolved {
  static constexpr PK_CLASS_t kClass = PK_CLASS_cone;
  Cone(const Transform& frame, double radius, double halfAngle);

  PK_CLASS_t Class() const override { return kClass; }
  bool IsStraight(int axis) const override { return axis == kV; }

  const double radius, halfAngle;
  const double slope;  // The tangent of the half angle.

 private:
  ProfilePoint Profile(double v) const override { return {{radius + v * slope, v}, {slope, 1}}; }
  double InvertProfile(Vec2 point) const override;
};

// origin + radius (e(u) cos v + z sin v)
struct Sphere final : Revolved {
  static constexpr PK_CLASS_t kClass = PK_CLASS_sphere;
  Sphere(const Transform& frame, double radius);

  PK_CLASS_t Class() const override { return kClass; }

  const double radius;

 private:
  ProfilePoint Profile(double v) const override;
  double InvertProfile(Vec2 point) const override { return std::atan2(point.y, point.x); }
};

// origin + (major + minor cos v) e(u) + minor z sin v. With major <= minor, v stops at the axis.
struct Torus final : Revolved {
  static constexpr PK_CLASS_t kClass = PK_CLASS_torus;
  Torus(const Transform& frame, double major, double minor);

  PK_CLASS_t Class() const override { return kClass; }

  const double major, minor;

 private:
  ProfilePoint Profile(double v) const override;
  double InvertProfile(Vec2 point) const override { return std::atan2(point.y, point.x - major); }
};

}  // namespace quilmora::kernel
