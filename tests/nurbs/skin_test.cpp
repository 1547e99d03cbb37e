// skin_test.cpp: skins pass through their sections and rails and continue their neighbours.
#include "nurbs/skin.h"

#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks surfaces laid through section curves. Several tests take the sections from a known
// surface, skin them at the same parameters and compare the result with that surface, its edges or
// its normals. Sections run along V and are placed at parameters in U, unless the options turn the
// skin round. Two further tests cover the alignment of rational corners and the product of a
// scalar spline with a curve.
std::vector<Curve> SectionsOf(const Surface& surface, std::span<const double> us) {
  std::vector<Curve> sections;
  for (const double u : us) sections.push_back(IsoCurve(surface, Direction::kV, u));
  return sections;
}

// Expects the skin's curve at us[k] to be section k. Sections may have domains of their own, so
// each is mapped to that of the skin before points at equal parameters are compared.
void ExpectThrough(const Surface& skin, std::span<const Curve> sections,
                   std::span<const double> us) {
  for (std::size_t k = 0; k < us.size(); ++k) {
    const Curve found = IsoCurve(skin, Direction::kV, us[k]);
    EXPECT_LT(Deviation(found, sections[k].MappedTo(found.Domain())), 1e-10) << k;
  }
}

// Not of unit length; the caller only measures the angle between two of them.
Vec3 Normal(const Surface& surface, double u, double v) {
  const SurfacePoint at = surface.Derivatives(u, v, 1);
  return Cross(at.du, at.dv);
}

TEST(Skin, PassesThroughUnlikeSections) {
  // Unlike in degree, domain and weights: a cubic over [-1, 3], a rational quadratic over [2, 6]
  // and a line.
  const std::vector sections{SampleCurve(false), SampleCurve(true, UnclampedKnots(), 2),
                             Curve::Line({0, 5, 0}, {7, 5, 1})};
  const std::vector us{2.0, 3.0, 5.0};
  const Surface skin = Skin(sections, {.degree = 2, .parameters = us});
  ExpectThrough(skin, sections, us);
  EXPECT_EQ(Skin(sections, {.degree = 2, .parameters = us, .along = Direction::kU}),
            skin.Transposed());
  // Three sections fix at most a quadratic, so degree 3 is refused.
  EXPECT_EQ(Refusal([&] { Skin(sections, {.degree = 3}); }), ErrorCode::kData);
}

TEST(Skin, StaysWithinItsToleranceWithFewSpans) {
  const Curve tube = CircularArc({5, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, {0, 2});
  const Surface torus = RevolvedSurface(tube, {}, {0, 0, 1}, {0, 1.5}).Transposed();
  const std::vector<double> us = Samples({0, 1}, 200);
  const Surface skin = Skin(SectionsOf(torus, us), {.parameters = us, .tolerance = 1e-3});
  EXPECT_LE(Deviation(skin, torus), 1e-3);
  // The 201 sections leave 200 intervals between them, so the skin has to use its tolerance to
  // merge most of them.
  EXPECT_LT(skin.KnotsU().SpanCount(), 20);
}

// The middle of a surface is skinned anew, with its outer parts as neighbours.
TEST(Skin, FollowsRailsAndNeighbours) {
  const std::vector us{0.0, 0.3, 0.8, 1.0};
  for (const bool rational : {false, true}) {
    const Surface whole = Clamped(SampleSurface(rational));
    const Interval vs = whole.DomainV();
    const std::vector<Curve> sections = SectionsOf(whole, us);
    for (const int railCount : {0, 1, 2}) {
      for (const bool keep : {false, true}) {
        SCOPED_TRACE(testing::Message() << rational << " " << railCount << " " << keep);
        // The neighbours meet the skin at U = 0 and U = 1. The second one is transposed, so its
        // shared edge lies at the start of its V, which tests that an edge may be in either
        // direction.
        SkinOptions options{.parameters = us};
        options.neighbours = {
            SkinNeighbour{Segment(whole, {-1, 0}, vs), {Direction::kU, End::kEnd}, keep},
            SkinNeighbour{
                Segment(whole, {1, 3}, vs).Transposed(), {Direction::kV, End::kStart}, keep}};
        // Rails lie on the two V edges, first the low one, then the high one; without a rail the
        // entry keeps its default.
        for (int side = 0; side < railCount; ++side) {
          options.rails[side] = Segment(IsoCurve(whole, Direction::kU, vs.At(side)), {0, 1});
        }
        const Surface skin = Skin(sections, options);
        ExpectThrough(skin, sections, us);
        for (int side = 0; side < railCount; ++side) {
          EXPECT_LT(Deviation(IsoCurve(skin, Direction::kU, vs.At(side)), *options.rails[side]),
                    1e-10);
        }
        // The sections alone do not fix the tangent planes at the outer edges, so these show
        // whether the neighbours were followed.
        for (const double u : {0.0, 1.0}) {
          for (const double v : Samples(vs, 7)) {
            EXPECT_LT(Angle(Normal(skin, u, v), Normal(whole, u, v)), 1e-9);
          }
        }
      }
    }
  }
}

TEST(Skin, AlignsARationalCorner) {
  const HPoint rail = HPoint::From({3, 1, 0}, 2), corner = HPoint::From({2, 1, 0}, 1.5);
  const HPoint neighbour = HPoint::From({0, 1, 0}, 0.7);
  const CornerBlend blend = AlignCorner(rail, corner, neighbour);
  // The corner moves towards its neighbour by the ratio and then takes the weight from the blend,
  // not the one that blending would give.
  const HPoint moved =
      HPoint::From(Blend(corner, neighbour, blend.ratio).Euclidean(), blend.weight);
  const HPoint before = corner - moved, after = rail - corner;
  // Weights count as a fourth coordinate: the steps into and out of the corner must point the same
  // way in all four, though their lengths may differ.
  EXPECT_LT(Magnitude(before / Magnitude(before) - after / Magnitude(after)), 1e-12);
}

TEST(Product, EqualsTheProductOfValues) {
  const Curve curve = SampleCurve();
  const KnotVector knots(2, {-1, -1, -1, 0, 2, 3, 3, 3});
  const std::vector<double> values{1, -2, 0.5, 3, 1};
  std::vector<Vec3> asPoints;
  // Carries the scalar values in x, so that an ordinary curve can evaluate the factor.
  for (const double value : values) asPoints.push_back({value, 0, 0});
  const Curve product = Multiply({knots, values}, curve);
  // The degree is 2 + 3 = 5, and a knot repeats 5 minus the continuity of the rougher factor. At 0
  // the quadratic is only C1, which gives 4; at 1.5 the cubic alone has a knot and is C2, which
  // gives 3.
  EXPECT_EQ(product.Knots().Runs(),
            (std::vector<KnotRun>{{-1, 6}, {0, 4}, {0.4, 4}, {1.5, 3}, {2, 4}, {3, 6}}));
  for (const double t : Samples(curve.Domain())) {
    HPoint found, factor;
    product.Derivatives(t, std::span(&found, 1));
    curve.Derivatives(t, std::span(&factor, 1));
    // Compares homogeneous points, so the weight has to be multiplied as well.
    EXPECT_LT(Magnitude(found - Curve(knots, asPoints).Evaluate(t).x * factor), 1e-11);
  }
}

}  // namespace
}  // namespace quilmora::nurbs
