// edge.cpp: lifts a curve in (u, v) into space, and into the patches of its surface.
#include "model-v5/entities/edge.h"

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/quintic_fits.h"

namespace quilmora::v5 {
namespace {

const CC5Plane* AsPlane(const CC5Surface& surface) {
  // Looks at the basis surface, so a plane beneath a derived surface is found too. The cast relies
  // on the type code alone.
  const CC5Surface& basis = surface.GetBasisSurface();
  return basis.GetTypeCode() == record_type::kPlane ? static_cast<const CC5Plane*>(&basis)
                                                    : nullptr;
}

bool C5GeomBlockSpanIsDegenerate(const poly::PatchBlock* surface, const poly::EdgeSpan& span) {
  constexpr double kNothing = 1e-10, kShortLength = 0.001, kShortInPatch = 1e-4;
  double squared = 0;
  // The sum starts at 1 because the constant coefficient is just the position; what remains tells
  // how far the span moves.
  for (std::size_t i = 1; i < span.coefficients.size(); ++i)
    squared += SquaredLength(span.coefficients[i]);
  const double size = std::sqrt(squared);
  if (surface == nullptr) return size < kShortLength;
  // Sizes in a patch are fractions of it, so the doubtful ones between the two bounds are measured
  // in space. A size of 5e-5 is about 0.0005 mm on a patch 10 mm wide, which is dropped, but 0.005
  // mm on one of 100 mm, which is kept.
  if (size < kNothing || size >= kShortInPatch) return size < kNothing;
  const auto at = [&](double t) {
    // Patch numbers count from 1, while the evaluation wants the corner counted from 0.
    const Vec2 corner{span.patchU - 1.0, span.patchV - 1.0};
    return poly::C5PolyBlockPatchEvalUV(*surface, corner + poly::C5PolyEval(span.coefficients, t));
  };
  return Distance(at(0), at(1)) < kShortLength;
}

// How far a local parameter lies beyond its patch, if only slightly.
double Overshoot(double value) {
  // A value of 1.03 gives 0.03 and -0.02 gives -0.02, but 1.5 gives 0: a span that far outside is
  // left where it is.
  constexpr double kSlight = 0.1;
  const double beyond = value - poly::kUnit.Clamp(value);
  return std::abs(beyond) < kSlight ? beyond : 0;
}

}  // namespace

// Drops the degenerate spans and pulls slight overshoots back to the patch edge. When it returns
// false, `block` has been emptied, so a caller that still needs the spans must pass a copy.
bool C5GeomBlockCheckSpans(const poly::PatchBlock* surface, poly::EdgeBlock& block) {
  poly::EdgeBlock kept;
  for (std::size_t i = 0; i < block.spans.size(); ++i) {
    poly::Polynomial<Vec2>& p = block.spans[i].coefficients;
    if (C5GeomBlockSpanIsDegenerate(surface, block.spans[i])) continue;
    for (int axis = 0; surface != nullptr && axis < 2; ++axis) {
      // Changing the first coefficient shifts the whole span, so the end is evaluated after it. A
      // span from -0.02 to 1.01 first becomes 0 to 1.03; then the last coefficient takes off 0.03,
      // which leaves the start at 0.
      p.front()[axis] -= Overshoot(p.front()[axis]);
      p.back()[axis] -= Overshoot(poly::C5PolyEval(p, 1)[axis]);
    }
    kept.spans.push_back(std::move(block.spans[i]));
    if (block.breaks.empty()) continue;
    // Keeps one more break than spans. Of breaks 0, 1, 2, 3, losing the middle span leaves 0, 1,
    // 3, so the next span takes over its range; losing the first leaves 1, 2, 3.
    if (kept.breaks.empty()) kept.breaks.push_back(block.breaks[i]);
    kept.breaks.push_back(block.breaks[i + 1]);
  }
  block = std::move(kept);
  return !block.spans.empty();
}

const Transform* CC5Edge::GetSupportPlane() const {
  const CC5Plane* plane = AsPlane(GetSupportSurface());
  return plane != nullptr ? &plane->GetData().frame : nullptr;
}

std::optional<Transform> CC5Edge::GetCanonicalPlane() const {
  const CC5Plane* plane = AsPlane(GetSupportSurface());
  // Stricter than GetSupportPlane, which also accepts a plane with scaled parameters.
  if (plane == nullptr || plane->HasScaledParameters()) return {};
  return plane->GetData().frame;
}

std::optional<UvPoint> CC5Edge::EvaluateUV(double t, int order) const {
  // The curve is evaluated in the surface's stored parameters, and Unmap brings the point and its
  // derivatives to the natural ones that the surface's Evaluate takes.
  const UvPoint at = GetSupportSurface().Unmap(EvaluateStored(t, order));
  return IsFinite(at.point) ? std::optional(at) : std::nullopt;
}

std::optional<CurvePoint> CC5Edge::Evaluate(double t, int order) const {
  const std::optional<UvPoint> uv = EvaluateUV(t, order);
  const auto at = uv ? GetSupportSurface().Evaluate(uv->point, order) : std::nullopt;
  if (!at) return {};
  if (order == 0) return CurvePoint{at->point};
  const auto [u1, v1] = uv->d1;
  // The chain rule through the surface. For u = t and v = 2t the first derivative is du + 2 dv and
  // the second duu + 4 duv + 4 dvv; the d2 terms add the curve's own bending in (u, v).
  return CurvePoint{at->point, at->du * u1 + at->dv * v1,
                    at->duu * (u1 * u1) + at->duv * (2 * u1 * v1) + at->dvv * (v1 * v1) +
                        at->du * uv->d2.x + at->dv * uv->d2.y};
}

std::optional<UvBox> CC5Edge::GetUVBox(Interval range) const {
  UvBox box = GetStoredBox(range);
  for (const int axis : {0, 1}) {
    box[axis] = GetSupportSurface().UnmapRange(axis, box[axis]);
    // One unbounded axis makes the whole box unusable.
    if (!std::isfinite(box[axis].Length())) return {};
  }
  return box;
}

std::optional<poly::CurveBlock> CC5Edge::MakeExactUVBlock(Interval range) const {
  const std::optional<CC5Surface::Mapping> mapping = GetSupportSurface().GetParameterMapping();
  // The stored polynomial stays exact only if the surface's mapping is a scale and an offset on
  // each axis; without such a mapping the caller has to fit.
  std::optional<poly::CurveBlock> block = mapping ? MakeStoredBlock(range) : std::nullopt;
  if (!block) return {};
  const auto [scale, offset] = *mapping;
  return poly::C5PolyBlockTransform(
      {.x = {scale.x, 0, 0}, .y = {0, scale.y, 0}, .origin = {offset.x, offset.y, 0}},
      std::move(*block));
}

std::optional<poly::CurveBlock> CC5Edge::MakeBlock(Interval range) const {
  const Transform* plane = GetSupportPlane();
  std::optional<poly::CurveBlock> flat = plane != nullptr ? MakeExactUVBlock(range) : std::nullopt;
  // A plane's frame maps (u, v) to space linearly, so an exact flat block stays exact. Otherwise
  // the base class takes the canonical form or fits in space.
  return flat ? poly::C5PolyBlockTransform(*plane, std::move(*flat)) : CC5Curve::MakeBlock(range);
}

std::optional<poly::CurveBlock> CC5Edge::FitUVPolyBlock(Interval range) const {
  if (const Transform* plane = GetSupportPlane()) {
    // On a plane the block made in space is brought back through the inverse frame, which a zero
    // determinant rules out.
    std::optional<poly::CurveBlock> block = MakeBlock(range);
    if (!block || plane->Determinant() == 0) return {};
    return poly::C5PolyBlockTransform(plane->Inverse(), std::move(*block));
  }
  const auto uv = [this](double t) {
    const std::optional<UvPoint> at = EvaluateUV(t);
    return at ? std::optional(Vec3{at->point.x, at->point.y, 0}) : std::nullopt;
  };
  // Integer division: 10 spans give 3 and 2 give 0, while a curve in one piece passes -1.
  const int strictSpans = GetBreakpoints() != nullptr ? GetSpanCount() / 3 : -1;
  return FitUVBlock(
      uv, [this](double t) { return GetPoint(t); }, range, strictSpans,
      GetPart().GetSettings().uvCurveSampleLevel);
}

std::optional<poly::EdgeBlock> CC5Edge::ToPatchSpace(poly::CurveBlock block, bool withSense) const {
  const poly::PatchBlock* patches = nullptr;
  poly::EdgeBlock local;
  if (GetSupportPlane() != nullptr) {
    local = poly::PlanarEdgeBlock(block);
  } else {
    // The face's own patches are preferred to those of the surface, and the knots and counts used
    // below must come from the same block.
    patches = support_.face ? support_.face->ToPolyBlock() : GetSupportSurface().ToPolyBlock();
    if (patches == nullptr) return {};
    if (GetSupportSurface().IsUReversed()) {
      // Mirrors u within the breaks: over 0 to 10, u = 3 becomes 7. This has to come before the
      // split at the knots.
      const double sum = patches->breaksU.front() + patches->breaksU.back();
      block = poly::C5PolyBlockTransform({.x = {-1, 0, 0}, .origin = {sum, 0, 0}}, block);
    }
    auto rule = poly::BoundaryRule::kLowerPatch;
    if (withSense && support_.face != nullptr) {
      // A curve along a patch boundary could go to either neighbour, so the direction in the loop
      // picks the side. The cast relies on an edge with a support face being owned by a loop
      // segment.
      auto& segment = static_cast<CC5CurveSegment&>(*GetOwnerGroup());
      const bool isReversed = segment.IsReversed(CC5CurveSegment::Sense::kCurveInLoop);
      rule = isReversed ? poly::BoundaryRule::kRight : poly::BoundaryRule::kLeft;
    }
    // Splitting at the knots comes first, so that each span lies in one patch before it is made
    // local to it.
    local = poly::C5PolyBlockToPatchLocal(
        poly::C5PolyBlockSplitAtKnots(block, patches->breaksU, patches->breaksV), patches->countU,
        patches->countV, rule);
  }
  // A curve that is short throughout is all there is, and so is kept.
  poly::EdgeBlock checked = local;
  // The check works on a copy, as it would empty `local` when it finds every span degenerate.
  return C5GeomBlockCheckSpans(patches, checked) ? checked : local;
}

std::optional<poly::EdgeBlock> CC5Edge::ToUVPolyBlock(std::optional<Interval> wanted,
                                                      bool withSense) const {
  const Interval range = wanted.value_or(GetRange());
  // Written so that NaN fails too. Unlike ToPolyBlock, an empty range gives no block here.
  if (!(range.Length() > 0 && std::isfinite(range.Length()))) return {};
  try {
    std::optional<poly::CurveBlock> block = MakeExactUVBlock(range);
    if (!block) block = FitUVPolyBlock(range);
    return block ? ToPatchSpace(std::move(*block), withSense) : std::nullopt;
  } catch (const nurbs::Error&) {
    return {};
  }
}

}  // namespace quilmora::v5
