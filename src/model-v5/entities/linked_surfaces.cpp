// linked_surfaces.cpp: forwarded, offset and transformed surfaces.
#include "model-v5/entities/linked_surfaces.h"

#include "model-v5/entities/kinds.h"
#include "model-v5/entities/swept_surfaces.h"
#include "model-v5/records/jets.h"

namespace quilmora::v5 {
namespace {

// Cross products shorter than this count as having no direction, both for the surface normal and
// for the fan at a pole.
constexpr double kShortestNormal = 1e-11;

// A B-spline's parameters are seldom lengths, so its derivatives may be much smaller.
bool IsDegenerate(const CC5Surface& surface, const Vec3& d) {
  // The sum of the absolute components is compared, not the length. A derivative of (5e-5, 0, 0)
  // is degenerate on most surfaces, but not on a B-spline, where the limit is 3e-6.
  const double tolerance = surface.GetTypeCode() == record_type::kBSplineSurface ? 3e-6 : 1e-4;
  return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) < tolerance;
}

// Needs a point evaluated to order 1 or higher. The cross product is tested as well because two
// long derivatives that run parallel give no normal either.
bool HasNormal(const CC5Surface& surface, const SurfacePoint& at) {
  return !IsDegenerate(surface, at.du) && !IsDegenerate(surface, at.dv) &&
         Length(Cross(at.du, at.dv)) >= kShortestNormal;
}

// Moves one parameter towards the middle of its range.
Vec2 Inwards(Vec2 uv, int axis, double step, const UvBox& limits) {
  // With limits 0 to 10 and a step of 0.5, 0 becomes 0.5 and 10 becomes 9.5. The result is not
  // clamped, so a step must not exceed half the range if it is to stay inside.
  uv[axis] += uv[axis] <= limits[axis].Middle() ? step : -step;
  return uv;
}

// The normal a little way off along one axis; empty when there is none nearby either.
std::optional<Vec3> FindNearbyNormal(const CC5Surface& surface, Vec2 uv, int axis,
                                     const UvBox& limits) {
  // Tries steps of 1e-11, 1e-10 and so on up to about 0.01, smallest first, so that the normal
  // found is the closest one. The steps are in parameter units and do not scale with the range.
  for (double step = 1e-11; step < 0.02; step *= 10) {
    const std::optional<SurfacePoint> at = surface.Evaluate(Inwards(uv, axis, step, limits), 1);
    if (at && HasNormal(surface, *at)) return Normalized(Cross(at->du, at->dv));
  }
  return {};
}

}  // namespace

CC5DummySurface::CC5DummySurface(CC5Part& part, int record, CC5Entity* owner,
                                 std::unique_ptr<CC5Surface> linked)
    : CC5Surface(part, record, owner), linked_(std::move(linked)) {
  // Reads through linked_, so the linked surface must not be null; OnSurface makes no entity
  // without one.
  axes_ = {linked_->GetAxis(0), linked_->GetAxis(1)};
}

UvBox CC5DummySurface::UnmapBounds(const SpanBox& bounds) const {
  // A swept surface has no spans of its own; these bounds count its profile's.
  const auto* swept = dynamic_cast<const CC5SweptSurface*>(&linked_->GetBasisSurface());
  // The u bounds go through the profile curve when the basis surface is swept, and through this
  // surface's own spans otherwise. The v bounds use this surface's spans in both cases.
  const auto u = [&](SpanParameter at) {
    return swept != nullptr ? swept->GetProfileCurve().SpanToGlobal(at) : SpanToGlobal(0, at);
  };
  return {UnmapRange(0, {u(bounds.uMin), u(bounds.uMax)}),
          UnmapRange(1, {SpanToGlobal(1, bounds.vMin), SpanToGlobal(1, bounds.vMax)})};
}

int CC5ForwardingSurface::Export() {
  CC5ExportEntity* exporter = GetExportEntity();
  if (exporter == nullptr) return kNotExported;
  int result = exporter->Export();
  // The linked surface is walked only if the first pass succeeded, but Complete follows either
  // way, so each exporter that was obtained is also completed.
  if (result == kExported) result = GetSpecSurface().Export();
  exporter->Complete();
  return result;
}

UvBox CC5ProcOffsetSurface::GetLimits() const {
  return {UnmapRange(0, GetData().stored.u), UnmapRange(1, GetData().stored.v)};
}

std::optional<Vec3> CC5ProcOffsetSurface::FindNormalAtPole(Vec2 uv, const SurfacePoint& at) const {
  constexpr double kFanShare = 0.05;
  const CC5Surface& base = GetSpecSurface();
  const UvBox limits = GetLimits();
  // The axis along which the surface shrinks to a point: 1 if dv vanishes, else 0, which also
  // covers derivatives that are merely parallel. A step along the other axis leaves the pole, so
  // that one is tried first.
  const int collapsed = IsDegenerate(base, at.dv) ? 1 : 0;
  std::optional<Vec3> nearby = FindNearbyNormal(base, uv, 1 - collapsed, limits);
  if (!nearby) nearby = FindNearbyNormal(base, uv, collapsed, limits);
  // Where neither derivative vanishes there is no pole to fan out from, and the nearby normal is
  // the answer.
  if (!nearby || !IsDegenerate(base, collapsed == 0 ? at.du : at.dv)) return nearby;

  // The curves that leave a pole fan out in its tangent plane.
  const double step = kFanShare * limits[collapsed].Length();
  // Moves 5% along the collapsed axis, such as 0.314 for a range of 0 to 6.28, which stays at the
  // pole but turns the direction of the other derivative.
  const std::optional<SurfacePoint> other = base.Evaluate(Inwards(uv, collapsed, step, limits), 1);
  if (!other) return {};
  const Vec3 fan = collapsed == 0 ? Cross(at.dv, other->dv) : Cross(at.du, other->du);
  if (Length(fan) < kShortestNormal) return nearby;
  // The order of the two directions depends on which way Inwards stepped, so the cross product may
  // point to either side; the nearby normal decides the sign.
  return Normalized(Dot(fan, *nearby) < 0 ? -fan : fan);
}

std::optional<SurfacePoint> CC5ProcOffsetSurface::Evaluate(Vec2 uv, int order) const {
  // The normal's derivatives take those of the base of one order higher, and it gives only two.
  if (order > 1) return ComputeDerivatives(uv, order, Evaluate(uv, 1));
  // Even a bare point needs the first derivatives of the base, since the offset runs along their
  // cross product.
  const std::optional<SurfacePoint> at = GetSpecSurface().Evaluate(uv, order + 1);
  if (!at) return {};
  const double distance = GetOffsetDistance();
  if (!HasNormal(GetSpecSurface(), *at)) {
    // The formulas below would normalize a vanishing cross product here, so derivatives are worked
    // out separately. Only the plain point uses the pole's normal, and it is empty if none is
    // found.
    if (order > 0) return ComputeDerivatives(uv, order);
    const std::optional<Vec3> normal = FindNormalAtPole(uv, *at);
    return normal ? std::optional(SurfacePoint{at->point + *normal * distance}) : std::nullopt;
  }
  if (order == 0) return SurfacePoint{at->point + Normalized(Cross(at->du, at->dv)) * distance};
  // Pairs du and dv with their changes along one parameter, so that the product and the
  // normalizing carry the offset vector's derivative in d1.
  const auto offsetAlong = [&](const Vec3& changeOfDu, const Vec3& changeOfDv) {
    return Normalized(Cross(CurvePoint{at->du, changeOfDu}, CurvePoint{at->dv, changeOfDv})) *
           distance;
  };
  // Both hold the same offset vector in point and differ only in d1, the change along u or along
  // v.
  const CurvePoint u = offsetAlong(at->duu, at->duv), v = offsetAlong(at->duv, at->dvv);
  return SurfacePoint{at->point + u.point, at->du + u.d1, at->dv + v.d1};
}

std::optional<SurfacePoint> CC5LinTrfSurface::Evaluate(Vec2 uv, int order) const {
  const std::optional<SurfacePoint> at = GetSpecSurface().Evaluate(uv, order);
  return at ? std::optional(Transformed(GetTransform(), *at)) : std::nullopt;
}

std::optional<poly::PatchBlock> CC5LinTrfSurface::MakeBlock(const UvBox& box) const {
  // The box passes unchanged because both surfaces share their parameters; only the finished block
  // is transformed.
  std::optional<poly::PatchBlock> block = MakeBlockOf(GetSpecSurface(), box);
  if (!block) return {};
  return poly::C5PolyBlockTransform(GetTransform(), std::move(*block));
}

std::optional<SurfacePoint> CC5NonLinTrfSurface::Evaluate(Vec2 uv, int order) const {
  const std::optional<SurfacePoint> at = GetSpecSurface().Evaluate(uv, order);
  return at ? std::optional(C5GeomNonLinTrfEvaluate(GetData(), *at)) : std::nullopt;
}

namespace kinds {
namespace {

using namespace record_type;

// clang-format off
constexpr SurfaceKind kLinkedSurfaceKinds[] = {
    {kSweep, OnSurface<CC5Sweep>, FaceIn<FaceOn<kSweep>>},
    {kOffsetSurface, OnSurface<CC5OffsetSurface>, FaceIn<CC5OffsetFace>},
    {kProcOffsetSurface, OnSurface<CC5ProcOffsetSurface>, FaceIn<FaceOn<kProcOffsetSurface>>},
    {kFillet, OnSurface<CC5Fillet>, FaceIn<FaceOn<kFillet>>},
    {kDraftSurface, OnSurface<CC5DraftSurface>, FaceIn<FaceOn<kDraftSurface>>},
    {kChamferSurface, OnSurface<CC5ChamferSurface>, FaceIn<FaceOn<kChamferSurface>>},
    {kNonLinTrfSurface, OnSurface<CC5NonLinTrfSurface>, FaceIn<FaceOn<kNonLinTrfSurface>>},
    {kLinTrfSurface, OnSurface<CC5LinTrfSurface>, FaceIn<FaceOn<kLinTrfSurface>>},
    {kSpecSurface, OnSurface<CC5SpecSurface>, FaceIn<FaceOn<kSpecSurface>>},
};
// clang-format on

}  // namespace

// The rows are constants with static storage, so the span stays valid for the whole run.
std::span<const SurfaceKind> LinkedSurfaceKinds() { return kLinkedSurfaceKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
