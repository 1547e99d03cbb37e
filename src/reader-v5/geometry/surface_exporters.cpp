// surface_exporters.cpp: swept, spline and derived surfaces, and the check of every exact one.
#include "reader-v5/geometry/surface_exporters.h"

#include "nurbs/edit.h"
#include "nurbs/error.h"
#include "poly/spline_blocks.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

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

}  // namespace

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
  return {NurbsSurfaceToBSurf(
      nurbs::Segment(whole, Restricted(whole.KnotsU(), box.u), Restricted(whole.KnotsV(), box.v)))};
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
  made.tag = Ask(PK_GEOM_transform_2, made.tag, Ask(PK_TRANSF_create, &form));
  // A reflection negates one parameter of an analytic surface; which one depends on its kind.
  for (const int axis : {0, 1}) {
    KernelSurface mirrored = made;
    mirrored.scale[axis] *= -1;
    mirrored.offset[axis] *= -1;
    if (Matches(mirrored, transformed, box)) return mirrored;
  }
  return made;
}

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
