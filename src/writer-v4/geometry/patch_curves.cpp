// patch_curves.cpp: evaluating, making, splitting and bridging parameter curves.
#include "writer-v4/geometry/patch_curves.h"

#include <numeric>

#include "writer-v4/error.h"

namespace quilmora::v4 {
namespace {

// Both ends are included: 3 gives 0, 1, 2, 3, the boundaries of three patches.
std::vector<double> WholeNumbersTo(int last) {
  std::vector<double> values(last + 1);
  std::iota(values.begin(), values.end(), 0.0);
  return values;
}

V4PolyCurve Straight(Vec2 from, Vec2 to) {
  // A start and a difference, so the parameter runs from 0 at `from` to 1 at `to`.
  return {{poly::Span{{{from.x, from.y, 0}, {to.x - from.x, to.y - from.y, 0}}}}};
}

}  // namespace

std::array<Vec2, 2> V4_EvalSegmentUV(const V4PatchCurve& curve, double t) {
  constexpr double kSlack = 1e-8;
  // The slack admits a t that rounding has pushed just past the end. A curve without spans throws.
  Require(t >= 0 && t <= curve.SpanCount() + kSlack && !curve.spans.empty(),
          Code::kOutsideBoundaryCurve);
  // The end of the curve has no span of its own. On a curve of three spans, t = 3 is read as 1 on
  // the last span.
  const int index = std::min(static_cast<int>(t), curve.SpanCount() - 1);
  const poly::EdgeSpan& span = curve.spans[index];
  const auto [local, ahead] = poly::C5PolyDerivs<1>(span.coefficients, t - index);
  // Spans store coordinates within their patch, and patches count from 1: 0.25 in patch 3 is 2.25
  // on the surface. The offset is constant, so the derivative needs none.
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
  // Both coordinates start as the range, and then the fixed one is overwritten. Axis 0 with value
  // 2 and range 0 to 3 runs from (2, 0) to (2, 3).
  Vec2 from{range.low, range.low}, to{range.high, range.high};
  from[axis] = to[axis] = value;
  return V4_SplitAtPatchBoundaries(Straight(from, to), surface);
}

V4PatchCurve V4_PlaneCurveToPatchCurve(const PlaneFrame& plane, const V4PolyCurve& curve) {
  return poly::PlanarEdgeBlock(C5PolyBlockTransform(V4_FrameToTransform(plane).Inverse(), curve));
}

V4PatchCurve V4_SplitAtValues(const V4PolyCurve& curve, std::span<const double> valuesU,
                              std::span<const double> valuesV) {
  // The values are patch boundaries including both outer ones, so there is one patch fewer than
  // values in each direction.
  V4PatchCurve local = C5PolyBlockToPatchLocal(
      C5PolyBlockSplitAtKnots(curve, valuesU, valuesV), static_cast<int>(valuesU.size()) - 1,
      static_cast<int>(valuesV.size()) - 1, poly::BoundaryRule::kLowerPatch);
  // Splitting works with rounded roots, so the ends of a span can land slightly outside the patch.
  V4_ClampPatchLocal(local);
  return local;
}

V4PatchCurve V4_SplitAtPatchBoundaries(const V4PolyCurve& curve, const V4PolySurface& surface) {
  return V4_SplitAtValues(curve, WholeNumbersTo(surface.countU), WholeNumbersTo(surface.countV));
}

bool V4_ClampPatchLocal(V4PatchCurve& curve) {
  const auto correction = [](double value) {
    // Zero for a value within the slack, so a tiny overshoot is left as it is.
    return poly::kUnit.Contains(value, kNegligible) ? 0 : poly::kUnit.Clamp(value) - value;
  };
  bool movedStart = false;
  for (poly::EdgeSpan& span : curve.spans) {
    for (const int axis : {0, 1}) {
      // Read before the start is moved, because a change of the constant coefficient shifts the
      // whole span.
      const double end = poly::C5PolyEval(span.coefficients, 1)[axis];
      const double atStart = correction(span.coefficients.front()[axis]);
      span.coefficients.front()[axis] += atStart;
      // An end that was in place stays there.
      span.coefficients.back()[axis] += correction(end) - atStart;
      // Only a moved start is reported; a moved end is not.
      movedStart = movedStart || atStart != 0;
    }
  }
  return movedStart;
}

bool V4_PatchCurveIsClosed(const V4PolySurface* surface, const V4PatchCurve& curve,
                           double tolerance) {
  const auto [start, end] = V4_PatchCurveEnds(curve);
  if (surface == nullptr) return Distance(start, end) < tolerance;
  // Compared in space, so a curve once round a closed surface counts as closed although its
  // parameters differ.
  return Distance(C5PolyBlockSurfaceEval(*surface, start).point,
                  C5PolyBlockSurfaceEval(*surface, end).point) < tolerance;
}

V4PatchCurve V4_TrimPatchCurve(const V4PatchCurve& curve, const poly::SpanRange& used) {
  return poly::C5PolyBlockTrim(curve, used);
}

V4PatchCurve V4_AddPatchCurveSegment(V4PatchCurve curve, bool first, poly::EdgeSpan segment) {
  curve.spans.insert(first ? curve.spans.begin() : curve.spans.end(), std::move(segment));
  // The breaks belonged to the old list of spans and would not match the longer one.
  curve.breaks.clear();
  return curve;
}

std::optional<BridgeCells> V4_BridgeCells(const V4PolySurface& surface, Vec2 from, Vec2 to) {
  BridgeCells cells;
  const std::array<int, 2> counts{surface.countU, surface.countV};
  for (const int axis : {0, 1}) {
    const double a = from[axis], b = to[axis];
    std::array<int, 2>& found = axis == 0 ? cells.cellsU : cells.cellsV;
    // On an axis without a crossing the corner keeps the coordinate of `from`. From (0.8, 0.4) to
    // (1.3, 0.6) it is (1, 0.4), so the first piece runs straight in u.
    cells.corner[axis] = a;
    const auto holds = [](int cell, double value) {
      return cell - value >= 0 && cell - value <= 1;
    };
    bool isFound = false;
    for (int cell = 1; cell <= counts[axis] && !isFound; ++cell) {
      // One cell that holds both ends is preferred, and the lowest wins. Values 1 and 1.5 share
      // cell 2, so an end that only touches a boundary need not cross it.
      if (holds(cell, a) && holds(cell, b)) found = {cell, cell}, isFound = true;
    }
    // Cell i covers [i - 1, i]: the crossing is the first boundary past one end, short of the
    // other.
    const auto inside = [](int boundary, double value) {
      return boundary - value > 0 && boundary - value < 1;
    };
    for (int boundary = 1; boundary <= counts[axis] && !isFound; ++boundary) {
      const bool forwards = inside(boundary, a) && boundary - b < 0;
      if (!forwards && !(inside(boundary, b) && boundary - a < 0)) continue;
      // From 0.8 to 1.3 the cells are 1 and 2, in the other direction 2 and 1; the boundary is 1
      // both times.
      found = forwards ? std::array{boundary, boundary + 1} : std::array{boundary + 1, boundary};
      cells.corner[axis] = boundary;
      cells.crosses = isFound = true;
    }
    // Both axes must succeed; one without an answer means no bridge at all.
    if (!isFound) return {};
  }
  return cells;
}

std::optional<Bridged> V4_BridgePatchCurves(const V4PolySurface* surface, const V4PatchCurve& a,
                                            bool isAReversed, const V4PatchCurve* b,
                                            bool isBReversed) {
  const auto forwards = [](const V4PatchCurve& curve, bool isReversed) {
    return isReversed ? poly::C5PolyBlockReverse(curve) : curve;
  };
  // Both curves are first turned to run along the bridge, so that it always leads from the end of
  // the first to the start of the second.
  Bridged bridged{forwards(a, isAReversed)};
  if (b != nullptr) bridged.b = forwards(*b, isBReversed);
  // Without a second curve the bridge closes the first onto itself. `after` is then the same
  // object as bridged.a, so a later change to one shows in the other.
  V4PatchCurve& after = bridged.b ? *bridged.b : bridged.a;
  Vec2 from = V4_PatchCurveEnds(bridged.a)[1], to = V4_PatchCurveEnds(after)[0];
  // The tangents are taken before any segment is attached, since afterwards the ends would be
  // those of the bridge.
  const Vec2 leaving = V4_PatchCurveEndTangents(bridged.a)[1];
  const Vec2 arriving = V4_PatchCurveEndTangents(after)[0];

  // Each piece runs straight within one patch.
  struct Piece {
    Vec2 from, to;
    int patchU = 1, patchV = 1;
  };
  std::vector<Piece> pieces;
  if (surface != nullptr) {
    const UvBox whole{{0, 1.0 * surface->countU}, {0, 1.0 * surface->countV}};
    // V4_BridgeCells counts on this. An end beyond the last boundary would otherwise be given a
    // cell one past the last patch.
    for (Vec2* end : {&from, &to}) *end = {whole.u.Clamp(end->x), whole.v.Clamp(end->y)};
    const std::optional<BridgeCells> cells = V4_BridgeCells(*surface, from, to);
    if (!cells) return {};
    if (cells->crosses) {
      pieces = {{from, cells->corner, cells->cellsU[0], cells->cellsV[0]},
                {cells->corner, to, cells->cellsU[1], cells->cellsV[1]}};
    } else {
      pieces = {{from, to, cells->cellsU[0], cells->cellsV[0]}};
    }
  } else {
    pieces = {{from, to}};
  }
  const auto segment = [](const Piece& piece) {
    if (piece.patchU < 1 || piece.patchV < 1) return std::optional<poly::EdgeSpan>();
    // Back to coordinates within the patch: u = 2.25 in patch 3 becomes 0.25.
    const Vec2 start = piece.from - Vec2{piece.patchU - 1.0, piece.patchV - 1.0};
    return std::optional(
        poly::EdgeSpan{{start, piece.to - piece.from}, piece.patchU, piece.patchV});
  };
  std::vector<poly::EdgeSpan> segments;
  for (const Piece& piece : pieces) {
    std::optional<poly::EdgeSpan> made = segment(piece);
    if (!made) return {};
    segments.push_back(std::move(*made));
  }

  // A single piece goes to the curve that it turns from less; two are shared out.
  const Vec2 way = Normalized(to - from);
  const auto angle = [&](Vec2 tangent) {
    // The upper bound keeps rounding from pushing the cosine past 1, where acos has no value. The
    // lower one makes every turn beyond a right angle count as a right angle.
    return std::acos(std::clamp(Dot(tangent, way), 0.0, 1.0));
  };
  // On a tie the segment goes to the first curve.
  const bool toAfter = segments.size() == 1 && angle(arriving) < angle(leaving);
  if (!toAfter) bridged.a = V4_AddPatchCurveSegment(std::move(bridged.a), false, segments.front());
  // With two pieces, the first has been added to the end of one curve and the second goes before
  // the start of the other, so they meet at the corner.
  if (toAfter || segments.size() == 2)
    after = V4_AddPatchCurveSegment(std::move(after), true, segments.back());

  // The caller gets each curve back in the direction in which it was given, with the bridge now
  // part of it.
  if (isAReversed) bridged.a = poly::C5PolyBlockReverse(std::move(bridged.a));
  if (bridged.b && isBReversed) bridged.b = poly::C5PolyBlockReverse(std::move(*bridged.b));
  return bridged;
}

void V4_SwapPatchCurveUV(V4PatchCurve& curve) {
  for (poly::EdgeSpan& span : curve.spans) {
    // The patch numbers and the coefficients must be swapped together, as a place on the surface
    // is the sum of both.
    std::swap(span.patchU, span.patchV);
    for (Vec2& coefficient : span.coefficients) std::swap(coefficient.x, coefficient.y);
  }
}

}  // namespace quilmora::v4
