// blocks_test.cpp: blocks equal the shapes they come from, also after every change.
#include "../nurbs/shapes.h"
#include "poly/analytic_blocks.h"
#include "poly/spline_blocks.h"

namespace quilmora::poly {
namespace {

using nurbs::ErrorCode;
using nurbs::Refusal;
using nurbs::Samples;

// The default limit of ExpectBlock, which samples a block and the shape it came from side by side.
// It suits shapes that a polynomial holds exactly; the approximated ones pass a limit of their
// own.
constexpr double kExact = 1e-10;
// The axes are the coordinate axes in another order and the origin is not zero, so a mixed-up axis
// or a forgotten shift gives an error far above the tolerances.
constexpr Transform kFrame{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 2, 3}};

// The block's own parameter at a position counted in spans.
double Own(const std::vector<double>& breaks, double t) {
  // Spans are numbered from 1, so span n lies between breaks n - 1 and n. With breaks {3, 5}, t =
  // 0.5 gives span 1, local 0.5 and the parameter 4. Where two spans meet, either one gives the
  // same break.
  const SpanPosition at = Locate(t, static_cast<int>(breaks.size()) - 1);
  return std::lerp(breaks[at.span - 1], breaks[at.span], at.local);
}

// The block is evaluated at t counted in spans, the shape at the parameter that the breaks give
// for t. A failed ASSERT leaves only this helper, at the first bad sample, and the calling test
// goes on.
template <class Shape>
void ExpectBlock(const CurveBlock& block, Shape shape, double tolerance = kExact) {
  for (const double t : Samples({0, 1.0 * block.SpanCount()})) {
    ASSERT_LT(Distance(C5PolyBlockCurveEval(block, t), shape(Own(block.breaks, t))), tolerance)
        << t;
  }
}

template <class Shape>
void ExpectBlock(const PatchBlock& block, Shape shape, double tolerance = kExact) {
  for (const double u : Samples({0, 1.0 * block.countU}, 17)) {
    for (const double v : Samples({0, 1.0 * block.countV}, 13)) {
      const Vec3 wanted = shape(Own(block.breaksU, u), Own(block.breaksV, v));
      ASSERT_LT(Distance(C5PolyBlockPatchEvalUV(block, {u, v}), wanted), tolerance)
          << u << " " << v;
    }
  }
}

TEST(Blocks, EqualTheirCurve) {
  const nurbs::Curve curve = nurbs::SampleCurve(false);
  const auto direct = [&](double t) { return curve.Evaluate(t); };
  const CurveBlock block = C5BSplineCurveToPolyBlock(curve);
  ExpectBlock(block, direct);
  // A trimmed block keeps the parameter of the whole in its breaks, so the same function serves
  // for every range.
  for (const Interval range : {Interval{-0.5, 1}, {0.5, 1}, {0, 1.5}}) {
    const CurveBlock trimmed = C5PolyBlockTrim(block, RangeBetween(block.breaks, range));
    EXPECT_NEAR(trimmed.breaks.front(), range.low, kExact);
    EXPECT_NEAR(trimmed.breaks.back(), range.high, kExact);
    ExpectBlock(trimmed, direct);
  }
  // The curve runs from -1 to 3. Reversing keeps that range and takes t to 2 - t, so the block has
  // at 0.5 the point that the curve has at 1.5.
  ExpectBlock(C5PolyBlockReverse(block), [&](double t) { return direct(2 - t); });
  ExpectBlock(C5PolyBlockTransform(kFrame, block),
              [&](double t) { return kFrame.Point(direct(t)); });
  // With kBreaks the chain has the curve's own parameter. Without it the knots count spans, and
  // the two could not be compared at equal parameters.
  EXPECT_LT(Deviation(C5PolyBlockToBezierChain(block, BlockKnots::kBreaks), curve), kExact);

  const nurbs::Curve rational = nurbs::SampleCurve();
  // The power form runs in the distance from the start of its span, here 0.4, and gives a
  // homogeneous point that must be divided by its weight before it is compared.
  const nurbs::HPoint point = C5PolyEval(C5BSplineSpanPowerForm(rational, 1), 1 - 0.4);
  EXPECT_LT(Distance(point.Euclidean(), rational.Evaluate(1)), kExact);
  // A block's coefficients are plain points without weights, so a rational curve is refused and
  // not approximated.
  EXPECT_EQ(Refusal([&] { C5BSplineCurveToPolyBlock(rational); }), ErrorCode::kWeight);
  EXPECT_EQ(Refusal([&] { (void)C5PolyBlockTrim(block, {2, 5}); }), ErrorCode::kIndex);
}

TEST(Blocks, EqualTheirSurface) {
  const nurbs::Surface surface = nurbs::SampleSurface(false);
  const auto direct = [&](double u, double v) { return surface.Evaluate(u, v); };
  const PatchBlock block = C5BSplineSurfaceToPatchBlock(surface);
  ExpectBlock(block, direct);
  // The first range starts and ends inside different spans with a whole one between them; the
  // second cuts both ends of a single span.
  const SpanRange us{2, 4, 0.25, 0.5}, vs{2, 2, 0.1, 0.9};
  ExpectBlock(C5PolyBlockTrim(block, us, vs), direct);
  ExpectBlock(C5BSplineSurfaceRangeToPatchBlock(surface, us, vs), direct);
  // The whole range must give back an equal block to the last bit, so trimming may not recompute
  // coefficients that it does not change.
  EXPECT_EQ(C5PolyBlockTrim(block, {1, 4}, {1, 3}), block);
  ExpectBlock(C5PolyBlockTranspose(block), [&](double u, double v) { return direct(v, u); });
  EXPECT_LT(Deviation(C5SurfaceBlockToBezier(block, BlockKnots::kBreaks), surface), kExact);

  // The Bezier form is taken without kBreaks, so both sides differentiate by the span count. By
  // the breaks, a first derivative would be divided by the length of its span.
  const nurbs::SurfacePoint a = C5PolyBlockSurfaceEval(block, {2.3, 0.6});
  const nurbs::SurfacePoint b = C5SurfaceBlockToBezier(block).Derivatives(2.3, 0.6, 2);
  using Point = nurbs::SurfacePoint;
  for (const auto part :
       {&Point::point, &Point::du, &Point::dv, &Point::duu, &Point::duv, &Point::dvv}) {
    EXPECT_LT(Distance(a.*part, b.*part), kExact);
  }
}

TEST(Blocks, ShortSpansAreRaisedAndLongOnesRefused) {
  // The first span is linear and the second cubic. A chain has one degree, so the first must be
  // raised without moving a point. The breaks 0, 1, 2 make the own parameter equal to the span
  // count.
  CurveBlock block{{{{{0, 0, 0}, {1, 0, 0}}}, {{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
                   {0, 1, 2}};
  const nurbs::Curve chain = C5PolyBlockToBezierChain(block);
  ExpectBlock(block, [&](double t) { return chain.Evaluate(t); });
  // Seventeen coefficients make degree 16. The number of coefficients decides, even though the
  // span was a straight line before.
  block.spans[0].coefficients.resize(17);
  EXPECT_EQ(Refusal([&] { C5PolyBlockToBezierChain(block); }), ErrorCode::kDegree);
  EXPECT_EQ(Refusal([] { C5PolyBlockToBezierChain({}); }), ErrorCode::kData);
}

TEST(Blocks, AnEdgeIsSplitOntoItsPatches) {
  const std::vector<double> knotsU{0, 1, 4, 5}, knotsV{-1, 0.5, 3};
  // u = 0.5 + 4t passes the knots 1 and 4 at t = 0.125 and 0.875; v = 4t - 4t² passes 0.5 at about
  // 0.146 and 0.854. These four cuts make five spans.
  const Polynomial<Vec3> arch{{0.5, 0, 0}, {4, 4, 0}, {0, -4, 0}};
  // The split has to come first, since a span can be put into the coordinates of a patch only if
  // it stays within that one patch.
  const EdgeBlock edge = C5PolyBlockToPatchLocal(
      C5PolyBlockSplitAtKnots({{{arch}}}, knotsU, knotsV), 3, 2, BoundaryRule::kLowerPatch);
  std::vector<std::pair<int, int>> patches;
  for (const EdgeSpan& span : edge.spans) {
    patches.emplace_back(span.patchU, span.patchV);
    for (const double t : Samples(kUnit, 4)) {
      const Vec2 local = C5PolyEval(span.coefficients, t);
      EXPECT_TRUE(kUnit.Contains(local.x, kExact) && kUnit.Contains(local.y, kExact));
      // Patches are numbered from 1 like spans. The local point is taken back to the knots, and v
      // is compared with the arch at the t that u = 0.5 + 4t gives, so the limits of the span need
      // not be known.
      const double u = std::lerp(knotsU[span.patchU - 1], knotsU[span.patchU], local.x);
      const double v = std::lerp(knotsV[span.patchV - 1], knotsV[span.patchV], local.y);
      EXPECT_NEAR(v, C5PolyEval(arch, (u - 0.5) / 4).y, kExact);
    }
  }
  EXPECT_EQ(patches, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {2, 1}, {3, 1}}));

  // The line runs along u = 1, the border of patches 1 and 2, so the rule alone decides. Seen
  // along growing v, the smaller u lies on the left.
  const CurveBlock upTheBoundary = C5GeomLineToBlock({1, 0, 0}, {0, 1, 0}, kUnit);
  for (const auto& [rule, patch] : {std::pair{BoundaryRule::kLowerPatch, 1},
                                    {BoundaryRule::kLeft, 1},
                                    {BoundaryRule::kRight, 2}}) {
    EXPECT_EQ(C5PolyBlockToPatchLocal(upTheBoundary, 2, 1, rule).spans[0].patchU, patch);
  }
}

TEST(Blocks, ConicsStayWithinTheirTolerance) {
  ExpectBlock(
      C5GeomConicToBlock(kFrame, 80, 30, kPi / 2, {5, -1}, 1e-4),
      [](double t) {
        // The angle kPi / 2 turns the ellipse in its plane: (80 cos t, 30 sin t) becomes (-30 sin
        // t, 80 cos t). The range is given downwards, from 5 to -1.
        return kFrame.Point({-30 * std::sin(t), 80 * std::cos(t), 0});
      },
      1e-4);
  ExpectBlock(
      C5GeomHyperbolaToPolyBlock(kFrame, 3, 2, 0, {-2, 3}, 1e-4),
      [](double t) {
        return kFrame.Point({3 * std::cosh(t), 2 * std::sinh(t), 0});
      },
      1.01e-4);
  // A parabola is quadratic in its parameter, so the block is exact: no tolerance is passed and
  // the default limit holds.
  ExpectBlock(C5GeomParabolaToPolyBlock(kFrame, 4, 0, {-1, 2}), [](double s) {
    return kFrame.Point({4 * s * s, 4 * s, 0});
  });
  // Near 1e30 neighbouring doubles are about 1e14 apart, so no halving of the span reaches an
  // error of 1e-4. The search must end with a refusal.
  for (const double radius : {1e30, kInfinity}) {
    EXPECT_EQ(Refusal([&] {
                C5GeomArcToBlock({}, radius, {0, 6}, 1e-4);
              }),
              ErrorCode::kNoConvergence);
  }
  // The hyperbolic functions overflow a double a little above 710, so the end of this range has no
  // finite point.
  EXPECT_EQ(Refusal([] {
              C5GeomHyperbolaToPolyBlock({}, 1, 1, 0, {0, 900}, 1e-4);
            }),
            ErrorCode::kNoConvergence);
}

TEST(Blocks, AHyperbolaThatNoSpanMeetsTakesTheSpanBeforeItStalled) {
  // Tolerance 0: from an error within 1e-6 of the last, six halvings stall and the seventh takes
  // back the sixth. The first span is 0.25 / 32 long, and the rest of the range follows in 43.
  const CurveBlock block = C5GeomHyperbolaToPolyBlock({}, 1, 1, 0, {0, 0.25}, 0);
  // Halving is exact in binary, so the breaks can be compared for equality.
  EXPECT_EQ(block.breaks[1], 0.25 / 32);
  EXPECT_EQ(block.SpanCount(), 44);
  EXPECT_EQ(block.breaks.back(), 0.25);
  ExpectBlock(
      block,
      [](double t) {
        return Vec3{std::cosh(t), std::sinh(t), 0};
      },
      1e-15);
}

TEST(Blocks, ATolerancePast1e40AsksForNoSpans) {
  // The result is an empty block and not an error, so a caller has to look at the span count.
  EXPECT_EQ(C5GeomArcToBlock({}, 2, {0, 6}, 1e41).SpanCount(), 0);
  EXPECT_EQ(C5GeomConicToBlock({}, 3, 2, 0, {0, 6}, 1e41).SpanCount(), 0);
  EXPECT_EQ(C5GeomHyperbolaToPolyBlock({}, 3, 2, 0, {0, 1}, 1e41).SpanCount(), 0);
}

TEST(Blocks, SweptSurfaces) {
  const auto around = [](double angle, double radius, double height) {
    return kFrame.Point({radius * std::cos(angle), radius * std::sin(angle), height});
  };
  // The radius grows by 3 over a height of 4, which makes the slanted side 5 long. v is the length
  // along that side, so each unit adds 0.6 to the radius and 0.8 to the height.
  const ConeGenerator cone{kFrame.origin, kFrame.Point({0, 0, 4}), 2, 5, kFrame.x, {0, kTwoPi}};
  ExpectBlock(
      C5GeomCylinderToBlock(cone, 1e-5),
      [&](double u, double v) { return around(u, 2 + 0.6 * v, 0.8 * v); }, 5e-5);
  const TorusGenerator torus{kFrame.origin, 2, 9, kFrame.z, kFrame.x, {{1, -3}, {-1, 4}}};
  ExpectBlock(
      C5GeomTorusToBlock(torus, 1e-5),
      [&](double u, double v) { return around(u, 9 + 2 * std::cos(v), 2 * std::sin(v)); }, 1.11e-3);

  const nurbs::Curve profile = nurbs::SampleCurve(false);
  PatchBlock wall = C5PolyBlockExtrude({0, 1, 2}, {3, 5}, C5BSplineCurveToPolyBlock(profile));
  // The call rescales the breaks of the wall in place. The profile's -1 to 3 becomes 0 to 4, hence
  // u - 1, and the distances 3 to 5 become 6 to 10, hence v / 2.
  ASSERT_TRUE(C5GeomRecordToBSpline(wall, {{0, 4}, {6, 10}}));
  ExpectBlock(wall, [&](double u, double v) {
    return profile.Evaluate(u - 1) + v / 2 * Vec3{0, 1, 2};
  });
  // The second radius is 0, so two of the four corners of the patch fall together at the tip and
  // count once.
  const ConeGenerator tip{{}, {0, 0, 1}, 1, 0, {1, 0, 0}, {0, 1}};
  EXPECT_EQ(C5PolyBlockCorners(C5GeomCylinderToBlock(tip, 1e-3)).size(), 3u);
}

}  // namespace
}  // namespace quilmora::poly
