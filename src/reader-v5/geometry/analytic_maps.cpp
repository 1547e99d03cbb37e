// analytic_maps.cpp: absorbs V5's left-handed frames and signed radii into the parameter map.
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/geometry/surface_exporters.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

constexpr double kScale = kMetresPerMillimetre;

double SignOf(double value) { return value < 0 ? -1 : 1; }

// 1 if V5's angle turns about `axis` by the right-hand rule, else -1.
double TurnAbout(const Vec3& axis, const Transform& frame) {
  return SignOf(Dot(Cross(frame.x, frame.y), axis));
}

}  // namespace

template <>
KernelSurface ExpPsPlane::MakeSurface(const v5::CC5Plane& plane, const UvBox&) {
  const Transform& frame = plane.GetData().frame;
  const PK_PLANE_sf_t form{KernelFrame(frame.origin, Cross(frame.x, frame.y), frame.x)};
  return {Ask(PK_PLANE_create, &form), Vec2{Length(frame.x), Length(frame.y)} * kScale};
}

template <>
KernelSurface ExpPsCylinder::MakeSurface(const v5::CC5Cylinder& surface, const UvBox&) {
  const v5::CylinderRecord& cylinder = surface.GetData();
  const Transform& frame = cylinder.frame;
  const PK_CYL_sf_t form{KernelFrame(frame.origin, frame.z, frame.x), cylinder.radius * kScale};
  return {Ask(PK_CYL_create, &form), {1, kScale}};
}

template <>
KernelSurface ExpPsCone::MakeSurface(const v5::CC5Cone& surface, const UvBox& box) {
  const v5::ConeRecord& cone = surface.GetData();
  const double v = box.v.Middle();
  const Transform& frame = cone.frame;
  const double rise = std::cos(cone.halfAngle);
  // Beyond the apex the radius is negative, which is a positive one half a turn further on.
  const double side = SignOf(cone.radius + v * std::sin(cone.halfAngle));
  const double growth = side * std::sin(cone.halfAngle);
  // The kernel's cone widens along its axis, from a radius that is not negative.
  const Vec3 axis = frame.z * SignOf(growth * rise);
  const double start = side * cone.radius >= 0 ? 0 : v;
  const PK_CONE_sf_t form{
      KernelFrame(frame.origin + frame.z * (start * rise), axis, frame.x * side),
      (side * cone.radius + start * growth) * kScale, std::atan2(std::abs(growth), std::abs(rise))};
  const double heightPerV = SignOf(growth) * std::abs(rise) * kScale;
  return {
      Ask(PK_CONE_create, &form), {TurnAbout(axis, frame), heightPerV}, {0, -start * heightPerV}};
}

template <>
KernelSurface ExpPsTorus::MakeSurface(const v5::CC5ToricSurface& surface, const UvBox& box) {
  const v5::TorusRecord& torus = surface.GetData();
  const double v = box.v.Middle();
  const Transform& frame = torus.frame;
  // Across the axis lies the inner part: the kernel's lemon, seen from the other side.
  const double side = SignOf(torus.majorRadius + torus.minorRadius * std::cos(v));
  const PK_AXIS2_sf_t basis = KernelFrame(frame.origin, frame.z, frame.x * side);
  const PK_SPHERE_sf_t sphere{basis, torus.minorRadius * kScale};
  const PK_TORUS_sf_t ring{basis, side * torus.majorRadius * kScale, sphere.radius};
  KernelSurface made{
      torus.majorRadius == 0 ? Ask(PK_SPHERE_create, &sphere) : Ask(PK_TORUS_create, &ring),
      {TurnAbout(frame.z, frame), side},
      {0, side < 0 ? kPi : 0}};
  // Only a true ring is periodic in v.
  made.offset.y -= kTwoPi * std::round(made.Map({0, v}).y / kTwoPi);
  return made;
}

}  // namespace quilmora::reader
