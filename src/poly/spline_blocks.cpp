// spline_blocks.cpp: both directions go through the Bezier form of each span.
#include "poly/spline_blocks.h"

#include <numeric>

#include "nurbs/edit.h"

namespace quilmora::poly {

using nurbs::ErrorCode;
using nurbs::Require;

namespace {

// Converts curves and surfaces to blocks of power-form polynomials and back, and expands a single
// curve span about its first knot. Going out, a shape is split into one Bezier piece per knot
// interval and each piece changes basis, surface patches through this helper. Coming back,
// ChainKnots checks the block and fixes one degree for each direction; every piece is then raised
// to it and written into a shared net of control points. A part of a surface is first cut at whole
// intervals, and trimmed to its start and end once it is a block.
Patch PowerForm(const nurbs::Surface& bezier) {
  // The control points run along v first, so they are loaded with the two directions swapped and
  // then transposed back.
  Patch net(bezier.CountV(), bezier.CountU());
  net.coefficients = nurbs::Euclidean(bezier.Points());
  return ChangeBothWays(net.Transposed(),
                        [](Polynomial<Vec3> row, int) { return C5BezierToPower(std::move(row)); });
}

// Constants become lines, so that every span has two ends.
nurbs::KnotVector ChainKnots(int order, int spanCount, std::vector<double> breaks,
                             BlockKnots kind) {
  Require(spanCount > 0, ErrorCode::kData, "the block is empty");
  Require(order <= kMaxBlockOrder, ErrorCode::kDegree, "the block's order is too high");
  if (kind == BlockKnots::kCounted) {
    breaks.resize(spanCount + 1);
    std::iota(breaks.begin(), breaks.end(), 0.0);
  }
  Require(std::ssize(breaks) == spanCount + 1, ErrorCode::kKnots, "the block has no breaks");
  // A constant, of order 1, gets degree 1. Each inner knot is repeated degree times, so
  // neighbouring pieces share one control point: 3 cubic spans need 3 * 3 + 1 = 10 points, which
  // the index arithmetic of both chain functions relies on.
  const int degree = std::max(1, order - 1);
  return nurbs::KnotVector::FromBreaks(degree, breaks, degree);
}

}  // namespace

Polynomial<nurbs::HPoint> C5BSplineSpanPowerForm(const nurbs::Curve& curve, double t) {
  const nurbs::KnotView view = curve.Knots().View();
  const int span = view.FindSpan(t), order = view.degree + 1;
  std::vector<nurbs::BasisRow> derivatives(order);
  // The expansion is about the span's first knot; t only picks the span.
  view.BasisDerivatives(span, view.knots[span], derivatives);
  Polynomial<nurbs::HPoint> taylor(order);
  double factorial = 1;
  // Coefficient k is the k-th derivative over k!. The loop header advances both: for k = 0, 1, 2,
  // 3 the factorial is 1, 1, 2, 6.
  for (int k = 0; k < order; factorial *= ++k) {
    for (int j = 0; j < order; ++j) {
      taylor[k] += derivatives[k][j] / factorial * curve.Points()[span - view.degree + j];
    }
  }
  return taylor;
}

CurveBlock C5BSplineCurveToPolyBlock(const nurbs::Curve& curve) {
  // Equal weights cancel out, so a curve that carries them is still accepted.
  Require(!curve.WithoutEqualWeights().IsRational(), ErrorCode::kWeight,
          "a rational curve has no polynomial form");
  CurveBlock block{{}, curve.Knots().Breaks()};
  for (const nurbs::Curve& segment : nurbs::BezierSegments(curve)) {
    block.spans.push_back({C5BezierToPower(nurbs::Euclidean(segment.Points()))});
  }
  return block;
}

PatchBlock C5BSplineSurfaceToPatchBlock(const nurbs::Surface& surface) {
  Require(!surface.WithoutEqualWeights().IsRational(), ErrorCode::kWeight,
          "a rational surface has no polynomial form");
  const nurbs::KnotVector &u = surface.KnotsU(), &v = surface.KnotsV();
  PatchBlock block{u.SpanCount(), v.SpanCount(), {}, u.Breaks(), v.Breaks()};
  for (const auto& row : nurbs::BezierPatches(surface)) {
    for (const nurbs::Surface& patch : row) block.patches.push_back(PowerForm(patch));
  }
  return block;
}

PatchBlock C5BSplineSurfaceRangeToPatchBlock(const nurbs::Surface& surface, const SpanRange& u,
                                             const SpanRange& v) {
  const auto wholeSpans = [](const nurbs::KnotVector& knots, const SpanRange& range) {
    // Start and end are left out here, which keeps both cuts on existing knots.
    const std::vector<double> breaks = SpanRange{range.first, range.last}.Cut(knots.Breaks());
    return Interval{breaks.front(), breaks.back()};
  };
  const PatchBlock block = C5BSplineSurfaceToPatchBlock(
      nurbs::Segment(surface, wholeSpans(surface.KnotsU(), u), wholeSpans(surface.KnotsV(), v)));
  // The block holds just the intervals cut out above, so counting restarts at 1, whatever u.first
  // and v.first were.
  return C5PolyBlockTrim(block, {1, block.countU, u.start, u.end},
                         {1, block.countV, v.start, v.end});
}

nurbs::Curve C5PolyBlockToBezierChain(const CurveBlock& block, BlockKnots knots) {
  nurbs::KnotVector chain = ChainKnots(HighestOrder(block), block.SpanCount(), block.breaks, knots);
  std::vector<Vec3> points(chain.PointCount());
  auto next = points.begin();
  for (const Span& span : block.spans) {
    // Stepping back one makes the next span overwrite the shared point. With degree 3 the first
    // span fills points 0 to 3, the second 3 to 6.
    next = std::ranges::copy(C5PowerToBezier(span.coefficients, chain.Degree() + 1), next).out - 1;
  }
  return {std::move(chain), points};
}

nurbs::Surface C5SurfaceBlockToBezier(const PatchBlock& block, BlockKnots knots) {
  int orderU = 0, orderV = 0;
  for (const Patch& patch : block.patches) {
    Require(patch.orderU > 0 && patch.orderV > 0, ErrorCode::kData, "a patch is empty");
    orderU = std::max(orderU, patch.orderU);
    orderV = std::max(orderV, patch.orderV);
  }
  nurbs::KnotVector u = ChainKnots(orderU, block.countU, block.breaksU, knots);
  nurbs::KnotVector v = ChainKnots(orderV, block.countV, block.breaksV, knots);
  const std::array degrees{u.Degree(), v.Degree()};
  const std::size_t rowLength = v.PointCount();

  std::vector<Vec3> points(u.PointCount() * rowLength);
  for (int i = 0; i < block.countU; ++i) {
    for (int j = 0; j < block.countV; ++j) {
      const Patch net = ChangeBothWays(block.At(i + 1, j + 1), [&](Polynomial<Vec3> p, int axis) {
        return C5PowerToBezier(std::move(p), degrees[axis] + 1);
      });
      for (int k = 0; k < net.orderU; ++k) {
        for (int l = 0; l < net.orderV; ++l) {
          // Patches overlap by one row and one column. With degrees 3 and 2, the patch at i = 1, j
          // = 2 starts at row 3, column 4.
          points[(i * degrees[0] + k) * rowLength + j * degrees[1] + l] = net.At(k, l);
        }
      }
    }
  }
  return {std::move(u), std::move(v), points};
}

}  // namespace quilmora::poly
