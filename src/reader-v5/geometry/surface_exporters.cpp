// surface_exporters.cpp: the exact form of each kind of V5 surface that the kernel has, and the
// check of every one. V5's left-handed frames and signed radii go into the parameter map.
#include "reader-v5/geometry/surface_exporters.h"

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/spline_surfaces.h"
#include "model-v5/entities/swept_surfaces.h"
#include "nurbs/edit.h"
#include "nurbs/error.h"
#include "poly/spline_blocks.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

constexpr double kScale = kMetresPerMillimetre;

double SignOf(double value) { return value < 0 ? -1 : 1; }

// 1 if V5's angle turns about `axis` by the right-hand rule, else -1.
double TurnAbout(const Vec3& axis, const Transform& frame) {
  return SignOf(Dot(Cross(frame.x, frame.y), axis));
}

// The surface's u follows the profile's parameter.
KernelSurface AlongProfile(PK_SURF_t tag, const KernelCurve& profile, Interval u, double vScale) {
  const double scale = profile.interval.Length() / u.Length();
  return {tag, {scale, vScale}, {profile.interval.low - scale * u.low, 0}};
}

// What a face needs of a spline's domain, with a margin. A knot within the margin ends it: that
// leaves no sliver of a span, and no crease that the face does not cross.
Interval Restricted(const nurbs::KnotVector& knots, Interval used) {
  const double margin = 0.01 * used.Length(), rounding = 1e-4 * margin;
  Interval range{used.low - margin, used.high + margin};
  for (const double knot : knots.Breaks()) {
    if (knot >= range.low - rounding && knot <= used.low + rounding) range.low = knot;
    if (knot <= range.high + rounding && knot >= used.high - rounding) range.high = knot;
  }
  return {knots.Domain().Clamp(range.low), knots.Domain().Clamp(range.high)};
}

// The tag is null if the kernel refuses. The box is the face's: it bounds a spline, and says which
// half of a cone is meant, or which part of a torus that cuts itself.
template <class Entity>
struct ExpPsSurface {
  static KernelSurface MakeSurface(const Entity& surface, const UvBox& box);

  static KernelSurface Export(const v5::CC5Surface& surface, const UvBox& box) {
    return MakeSurface(static_cast<const Entity&>(surface), box);
  }
};

using ExpPsPlane = ExpPsSurface<v5::CC5Plane>;
using ExpPsCylinder = ExpPsSurface<v5::CC5Cylinder>;
using ExpPsCone = ExpPsSurface<v5::CC5Cone>;
using ExpPsTorus = ExpPsSurface<v5::CC5ToricSurface>;  // Also for spheres.
using ExpPsExtrude = ExpPsSurface<v5::CC5Extrude>;
using ExpPsRevolve = ExpPsSurface<v5::CC5Revolve>;
using ExpPsBSplineSurface = ExpPsSurface<v5::CC5BSplineSurface>;
using ExpPsRuleSurface = ExpPsSurface<v5::CC5RuleSurface>;
using ExpPsProcOffsetSurface = ExpPsSurface<v5::CC5ProcOffsetSurface>;
using ExpPsLinTransfSurface = ExpPsSurface<v5::CC5LinTrfSurface>;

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

template <>
KernelSurface ExpPsExtrude::MakeSurface(const v5::CC5Extrude& extrusion, const UvBox& box) {
  const std::optional<KernelCurve> profile = MakeKernelCurve(extrusion.GetProfileCurve(), box.u);
  if (!profile) return {};
  const Vec3& direction = extrusion.GetData().direction;
  const PK_SWEPT_sf_t form{profile->tag, ToKernel(Normalized(direction))};
  return AlongProfile(Ask(PK_SWEPT_create, &form), *profile, box.u,
                      Length(direction) * kMetresPerMillimetre);
}

template <>
KernelSurface ExpPsRevolve::MakeSurface(const v5::CC5Revolve& revolution, const UvBox& box) {
  const v5::CC5Curve& curve = revolution.GetProfileCurve();
  std::optional<KernelCurve> profile = MakeKernelCurve(curve, box.u);
  // A whole ellipse may cross the axis, and its surface would then lie on itself.
  if (profile && Ask(PK_ENTITY_ask_class, profile->tag) == PK_CLASS_ellipse)
    profile = MakeKernelBSplineCurve(curve, box.u);
  if (!profile) return {};
  const PK_AXIS1_sf_t axis{ToKernel(revolution.GetData().frame.origin * kMetresPerMillimetre),
                           ToKernel(revolution.GetTurningAxis())};
  return AlongProfile(Ask(PK_CURVE_spin_2, profile->tag, axis), *profile, box.u, 1);
}

template <>
KernelSurface ExpPsBSplineSurface::MakeSurface(const v5::CC5BSplineSurface& surface,
                                               const UvBox& box) {
  const nurbs::Surface& whole = surface.GetData().surface;
  // Where the surface closes on itself it is periodic, and a face may run across its seam: that
  // direction is left whole.
  const auto used = [&](nurbs::Direction direction, Interval range) {
    const nurbs::KnotVector& knots = whole.Knots(direction);
    return nurbs::IsClosed(whole, direction) ? knots.Domain() : Restricted(knots, range);
  };
  return {NurbsSurfaceToBSurf(
      nurbs::Segment(whole, used(nurbs::Direction::kU, box.u), used(nurbs::Direction::kV, box.v)))};
}

// A ruled surface is polynomial, so its block is exact.
template <>
KernelSurface ExpPsRuleSurface::MakeSurface(const v5::CC5RuleSurface& surface, const UvBox& box) {
  const poly::PatchBlock* block = surface.ToPolyBlock(box);
  if (!block) return {};
  return {NurbsSurfaceToBSurf(poly::C5SurfaceBlockToBezier(*block, poly::BlockKnots::kBreaks))};
}

template <>
KernelSurface ExpPsProcOffsetSurface::MakeSurface(const v5::CC5ProcOffsetSurface& offset,
                                                  const UvBox& box) {
  KernelSurface made = MakeExactSurface(offset.GetSpecSurface(), box);
  const double distance = offset.GetOffsetDistance() * kMetresPerMillimetre;
  if (!made.tag || std::abs(distance) < Ask<double>(PK_SESSION_ask_precision)) return made;
  const bool isOpposite = made.IsReversed() != offset.IsUReversed();
  const PK_OFFSET_sf_t form{made.tag, isOpposite ? -distance : distance};
  made.tag = Ask(PK_OFFSET_create, &form);
  return made;
}

template <>
KernelSurface ExpPsLinTransfSurface::MakeSurface(const v5::CC5LinTrfSurface& transformed,
                                                 const UvBox& box) {
  KernelSurface made = MakeExactSurface(transformed.GetSpecSurface(), box);
  Transform transform = transformed.GetTransform();
  transform.origin *= kMetresPerMillimetre;
  const PK_TRANSF_sf_t form = ToKernel(transform);
  // One that shears has no exact form: the surface is fitted.
  const PK_TRANSF_t moved = Ask(PK_TRANSF_create, &form);
  if (moved == PK_ENTITY_null) return {};
  made.tag = Ask(PK_GEOM_transform_2, made.tag, moved);
  // A reflection negates one parameter of an analytic surface; which one depends on its kind.
  for (const int axis : {0, 1}) {
    KernelSurface mirrored = made;
    mirrored.scale[axis] *= -1;
    mirrored.offset[axis] *= -1;
    if (Matches(mirrored, transformed, box)) return mirrored;
  }
  return made;
}

}  // namespace

KernelSurface MakeExactSurface(const v5::CC5Surface& given, const UvBox& box) try {
  using namespace v5::record_type;
  const v5::CC5Surface& surface = given.GetBasisSurface();
  switch (surface.GetTypeCode()) {
    case kPlane:
      return ExpPsPlane::Export(surface, box);
    case kCylinder:
      return ExpPsCylinder::Export(surface, box);
    case kCone:
      return ExpPsCone::Export(surface, box);
    case kSphere:
    case kTorus:
      return ExpPsTorus::Export(surface, box);
    case kExtrude:
      return ExpPsExtrude::Export(surface, box);
    case kRevolve:
      return ExpPsRevolve::Export(surface, box);
    case kBSplineSurface:
      return ExpPsBSplineSurface::Export(surface, box);
    case kRuleSurface:
      return ExpPsRuleSurface::Export(surface, box);
    case kProcOffsetSurface:
      return ExpPsProcOffsetSurface::Export(surface, box);
    case kLinTrfSurface:
      return ExpPsLinTransfSurface::Export(surface, box);
    default:
      return {};
  }
} catch (const nurbs::Error&) {
  return {};
}

bool Matches(const KernelSurface& made, const v5::CC5Surface& surface, const UvBox& box) {
  constexpr Vec2 kProbes[] = {{0.1, 0.2}, {0.85, 0.4}, {0.45, 0.9}};
  return made.tag && std::ranges::all_of(kProbes, [&](Vec2 fraction) {
           const Vec2 uv{box.u.At(fraction.x), box.v.At(fraction.y)}, mapped = made.Map(uv);
           const std::optional<Vec3> wanted = surface.GetPoint(uv);
           PK_VECTOR_t found;
           return wanted && !PK_SURF_eval(made.tag, {mapped.x, mapped.y}, &found) &&
                  Distance(FromKernel(found), *wanted * kMetresPerMillimetre) <= kV5Resolution;
         });
}

}  // namespace quilmora::reader
