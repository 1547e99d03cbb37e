// kernel_surfaces.cpp: the swept, spline and derived surfaces, the check of each, and the fit.
#include "reader-v5/geometry/kernel_surfaces.h"

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/spline_surfaces.h"
#include "model-v5/entities/swept_surfaces.h"
#include "nurbs/edit.h"
#include "nurbs/error.h"
#include "nurbs/sample_fit.h"
#include "poly/spline_blocks.h"
#include "reader-v5/geometry/analytic_surfaces.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/partitions.h"
#include "reader-v5/kernel/splines.h"
#include "reader-v5/kernel/tolerances.h"

namespace quilmora::reader {
namespace {

using namespace v5::record_type;

KernelSurface MakeExactSurface(const v5::CC5Surface& surface, const UvBox& box);

// Whether the kernel's surface is V5's, point for point. It stands between every shortcut taken
// here and a wrong model: a frame out of square, say, or a transform that does not keep shapes.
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

// The surface's u follows the profile's parameter.
KernelSurface AlongProfile(PK_SURF_t tag, const KernelCurve& profile, Interval u, double vScale) {
  const double scale = profile.interval.Length() / u.Length();
  return {tag, {scale, vScale}, {profile.interval.low - scale * u.low, 0}};
}

KernelSurface MakeExtrusion(const v5::CC5Extrude& extrusion, const UvBox& box) {
  const std::optional<KernelCurve> profile = MakeKernelCurve(extrusion.GetProfileCurve(), box.u);
  if (!profile) return {};
  const Vec3& direction = extrusion.GetData().direction;
  const PK_SWEPT_sf_t form{profile->tag, ToKernel(Normalized(direction))};
  return AlongProfile(Ask(PK_SWEPT_create, &form), *profile, box.u,
                      Length(direction) * kMetresPerMillimetre);
}

KernelSurface MakeRevolution(const v5::CC5Revolve& revolution, const UvBox& box) {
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

KernelSurface MakeSplineSurface(const nurbs::Surface& whole, const UvBox& box) {
  return {NurbsSurfaceToBSurf(
      nurbs::Segment(whole, Restricted(whole.KnotsU(), box.u), Restricted(whole.KnotsV(), box.v)))};
}

// A ruled surface is polynomial, so its block is exact.
KernelSurface MakeRuledSurface(const v5::CC5Surface& surface, const UvBox& box) {
  const poly::PatchBlock* block = surface.ToPolyBlock(box);
  if (!block) return {};
  return {NurbsSurfaceToBSurf(poly::C5SurfaceBlockToBezier(*block, poly::BlockKnots::kBreaks))};
}

KernelSurface MakeOffset(const v5::CC5ProcOffsetSurface& offset, const UvBox& box) {
  KernelSurface made = MakeExactSurface(offset.GetSpecSurface(), box);
  const double distance = offset.GetOffsetDistance() * kMetresPerMillimetre;
  if (!made.tag || std::abs(distance) < Ask<double>(PK_SESSION_ask_precision)) return made;
  const bool isOpposite = made.IsReversed() != offset.IsUReversed();
  const PK_OFFSET_sf_t form{made.tag, isOpposite ? -distance : distance};
  made.tag = Ask(PK_OFFSET_create, &form);
  return made;
}

KernelSurface MakeTransformed(const v5::CC5LinTrfSurface& transformed, const UvBox& box) {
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

template <class Surface>
const Surface& As(const v5::CC5Surface& surface) {
  return static_cast<const Surface&>(surface);
}

// The tag is null for a kind that the kernel lacks.
KernelSurface MakeExactSurface(const v5::CC5Surface& given, const UvBox& box) try {
  const v5::CC5Surface& surface = given.GetBasisSurface();
  switch (surface.GetTypeCode()) {
    case kPlane:
      return MakeKernelPlane(As<v5::CC5Plane>(surface).GetData());
    case kCylinder:
      return MakeKernelCylinder(As<v5::CC5Cylinder>(surface).GetData());
    case kCone:
      return MakeKernelCone(As<v5::CC5Cone>(surface).GetData(), box.v.Middle());
    case kSphere:
    case kTorus:
      return MakeKernelTorusOrSphere(As<v5::CC5ToricSurface>(surface).GetData(), box.v.Middle());
    case kExtrude:
      return MakeExtrusion(As<v5::CC5Extrude>(surface), box);
    case kRevolve:
      return MakeRevolution(As<v5::CC5Revolve>(surface), box);
    case kBSplineSurface:
      return MakeSplineSurface(As<v5::CC5BSplineSurface>(surface).GetData().surface, box);
    case kRuleSurface:
      return MakeRuledSurface(surface, box);
    case kProcOffsetSurface:
      return MakeOffset(As<v5::CC5ProcOffsetSurface>(surface), box);
    case kLinTrfSurface:
      return MakeTransformed(As<v5::CC5LinTrfSurface>(surface), box);
    default:
      return {};
  }
} catch (const nurbs::Error&) {
  return {};
}

}  // namespace

std::optional<KernelSurface> MakeSurface(const v5::CC5Surface& surface, const UvBox& box) {
  const KernelSurface exact = MakeExactSurface(surface, box);
  return Matches(exact, surface, box) ? exact : MakeSurfaceByConversion(surface, box);
}

std::optional<KernelSurface> MakeSurfaceByConversion(const v5::CC5Surface& surface,
                                                     const UvBox& box) try {
  constexpr double kTolerance = kFitTolerance / kMetresPerMillimetre;
  const auto pointAt = [&](Vec2 uv) { return surface.GetPoint(uv).value_or(Vec3{kInfinity}); };
  const auto [spline, error] = nurbs::FitSurfaceToSamples(
      pointAt, FitSeeds(box.u, surface.GetAxis(0).breaks),
      FitSeeds(box.v, surface.GetAxis(1).breaks), kFitDegree, kTolerance);
  const PK_SURF_t tag = error <= kTolerance * kFitExcess ? NurbsSurfaceToBSurf(spline) : 0;
  if (!tag) return std::nullopt;
  return KernelSurface{.tag = tag, .isFitted = true};
} catch (const nurbs::Error&) {
  return std::nullopt;
}

}  // namespace quilmora::reader
