// patch_curves.cpp: evaluating, making, splitting and bridging parameter curves.
#include "writer-v4/geometry/patch_curves.h"

#include <numeric>

#include "writer-v4/error.h"

namespace quilmora::v4 {
namespace {

std::vector<double> WholeNumbersTo(int last) {
  std::vector<double> values(last + 1);
  std::iota(values.begin(), values.end(), 0.0);
  return values;
}

V4PolyCurve Straight(Vec2 from, Vec2 to) {
  return {{poly::Span{{{from.x, from.y, 0}, {to.x - from.x, to.y - from.y, 0}}}}};
}

}  // namespace

std::array<Vec2, 2> V4_EvalSegmentUV(const V4PatchCurve& curve, double t) {
  constexpr double kSlack = 1e-8;
  Require(t >= 0 && t <= curve.SpanCount() + kSlack && !curve.spans.empty(),
          Code::kOutsideBoundaryCurve);
  const int index = std::min(static_cast<int>(t), curve.SpanCount() - 1);
  const poly::EdgeSpan& span = curve.spans[index];
  const auto [local, ahead] = poly::C5PolyDerivs<1>(span.coefficients, t - index);
  return {local + Vec2{span.patchU - 1.0, span.patchV - 1.0}, ahead};
}

std::array<Vec2, 2> V4_PatchCurveEnds(const V4PatchCurve& curve) {
  return {V4_EvalSegmentUV(curve, 0)[0], V4_EvalSegmentUV(curve, curve.SpanCount())[0]};
}

std::array<Vec2, 2> V4_PatchCurveEndTangents(const V4PatchCurve& curve) {
  return {Normalized(V4_EvalSegmentUV(curve, 0)[1]),
          Normalized(V4_EvalSegmentUV(curve, curve.SpanCount())[1])};
}

V4PatchCurve V4_IsoPatchCurve(const V4PolySurface& surface, int axis, double value,
                              Interval range) {
  const UvBox whole{{0, 1.0 * surface.countU}, {0, 1.0 * surface.countV}};
  Require(whole[axis].Contains(value), Code::kIsoValueOutside);
  Require(whole[1 - axis].Contains(range.low) && whole[1 - axis].Contains(range.high),
          Code::kIsoRangeOutside);
  Vec2 from{range.low, range.low}, to{range.high, range.high};
  from[axis] = to[axis] = value;
  return V4_SplitAtPatchBoundaries(Straight(from, to), surface);
}

V4PatchCurve V4_PlaneCurveToPatchCurve(const PlaneFrame& plane, const V4PolyCurve& curve) {
  return poly::PlanarEdgeBlock(C5PolyBlockTransform(V4_FrameToTransform(plane).Inverse(), curve));
}

V4PatchCurve V4_SplitAtValues(const V4PolyCurve& curve, std::span<const double> valuesU,
                              std::span<const double> valuesV) {
  V4PatchCurve local = C5PolyBlockToPatchLocal(
      C5PolyBlockSplitAtKnots(curve, valuesU, valuesV), static_cast<int>(valuesU.size()) - 1,
      static_cast<int>(valuesV.size()) - 1, poly::BoundaryRule::kLowerPatch);
  V4_ClampPatchLocal(local);
  return local;
}

V4PatchCurve V4_SplitAtPatchBoundaries(const V4PolyCurve& curve, const V4PolySurface& surface) {
  return V4_SplitAtValues(curve, WholeNumbersTo(surface.countU), WholeNumbersTo(surface.countV));
}

bool V4_ClampPatchLocal(V4PatchCurve& curve) {
  const auto correction = [](double value) {
    return poly::kUnit.Contains(value, kNegligible) ? 0 : poly::kUnit.Clamp(value) - value;
  };
  bool movedStart = false;
  for (poly::EdgeSpan& span : curve.spans) {
    for (const int axis : {0, 1}) {
      const double end = poly::C5PolyEval(span.coefficients, 1)[axis];
      const double atStart = correction(span.coefficients.front()[axis]);
      span.coefficients.front()[axis] += atStart;
      // An end that was in place stays there.
      span.coefficients.back()[axis] += correction(end) - atStart;
      movedStart = movedStart || atStart != 0;
    }
  }
  return movedStart;
}

void V4_BridgePatchCurves(const V4PolySurface* surface, V4PatchCurve& before, V4PatchCurve& after) {
  const Vec2 from = V4_PatchCurveEnds(before)[1], to = V4_PatchCurveEnds(after)[0];
  const V4PolyCurve straight = Straight(from, to);
  const V4PatchCurve bridge =
      surface ? V4_SplitAtPatchBoundaries(straight, *surface) : poly::PlanarEdgeBlock(straight);

  // A single span goes to the curve that it continues more smoothly; several are shared out.
  const auto agreement = [&](Vec2 tangent) { return std::max(0.0, Dot(tangent, to - from)); };
  const bool suitsAfter = agreement(V4_PatchCurveEndTangents(after)[0]) >
                          agreement(V4_PatchCurveEndTangents(before)[1]);
  const auto cut = bridge.spans.begin() + (bridge.SpanCount() == 1 && suitsAfter ? 0 : 1);
  before.spans.insert(before.spans.end(), bridge.spans.begin(), cut);
  after.spans.insert(after.spans.begin(), cut, bridge.spans.end());
  before.breaks.clear();
  after.breaks.clear();
}

void V4_SwapPatchCurveUV(V4PatchCurve& curve) {
  for (poly::EdgeSpan& span : curve.spans) {
    std::swap(span.patchU, span.patchV);
    for (Vec2& coefficient : span.coefficients) std::swap(coefficient.x, coefficient.y);
  }
}

}  // namespace quilmora::v4
