// extend_test.cpp: extensions keep the old shape, reach as far as asked and join smoothly.
#include "nurbs/extend.h"

#include "nurbs/conics.h"
#include "nurbs/degenerate.h"
#include "nurbs/edit.h"
#include "nurbs/spline_measures.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks extensions of curves and surfaces against the shape they started from. The old part is
// compared at equal parameters, so an extension has to keep the parameterisation as well as the
// shape, and derivatives from both sides of the joint show how smooth it is. Curves are extended
// by a length, surfaces up to a target parameter. The last test cuts out strips along which a
// surface stands still.
constexpr std::array kKinds{Extension::kStraight, Extension::kContinued, Extension::kMirrored,
                            Extension::kMirroredBend};

TEST(Extend, CurvesGainTheLength) {
  for (const Curve& curve : {SampleCurve(), SampleCurve(false, UnclampedKnots())}) {
    for (const Extension kind : std::span(kKinds).first(3)) {
      for (const End end : {End::kStart, End::kEnd}) {
        // More than twice the curve's own length, so one reflection of it cannot suffice.
        const double length = kind == Extension::kMirrored ? 2.5 * ArcLength(curve) : 0.2;
        const Curve longer = Extend(curve, end, length, kind);
        EXPECT_LT(Deviation(curve, longer), 1e-10);
        EXPECT_NEAR(ArcLength(longer), ArcLength(curve) + length, 1e-5);
        const double joint = curve.Domain().At(end == End::kEnd);
        // Only the directions have to agree here; the speed may jump at the joint.
        EXPECT_LT(
            Angle(longer.Derivatives<1>(joint)[1], longer.Derivatives<1>(joint, Side::kBefore)[1]),
            1e-9);
      }
    }
  }
}

TEST(Extend, AnArcStaysOnItsCircle) {
  const Curve arc = CircularArc({}, {1, 0, 0}, {0, 1, 0}, 2, {0, kPi / 2});
  for (const Extension kind : {Extension::kContinued, Extension::kMirrored}) {
    const Curve longer = Extend(arc, End::kEnd, 3.5, kind);
    EXPECT_TRUE(HasUsableWeights(longer.Points()));
    // At radius 2, a length of 3.5 adds 3.5 / 2 = 1.75 radians to the sweep.
    EXPECT_NEAR(AsArc(longer, 1e-9).value().sweep, kPi / 2 + 1.75, 1e-6);
  }
  EXPECT_EQ(Refusal([&] { Extend(arc, End::kEnd, 100); }), ErrorCode::kWeight);
}

TEST(Extend, SurfacesJoinSmoothly) {
  for (const bool rational : {false, true}) {
    const Surface surface = SampleSurface(rational);
    for (const Extension kind : kKinds) {
      for (const auto& [end, joint, target] :
           {std::tuple{End::kStart, -1.0, -1.1}, {End::kEnd, 3, 3.2}}) {
        SCOPED_TRACE(testing::Message()
                     << rational << " " << static_cast<int>(kind) << " " << joint);
        const Surface longer = Extend(surface, Direction::kU, end, target, kind);
        EXPECT_EQ(longer.DomainU().At(end == End::kEnd), target);
        EXPECT_LT(Deviation(surface, longer), 1e-7);
        // 3.3 is no knot in V, so the two sides differ only across the joint in U.
        const SurfacePoint a = longer.Derivatives(joint, 3.3, 2, {Side::kBefore});
        const SurfacePoint b = longer.Derivatives(joint, 3.3, 2, {Side::kAfter});
        // Straight rational lines are smooth each for itself, not in between.
        if (kind != Extension::kStraight || !rational) {
          EXPECT_LT(Distance(a.du, b.du), 1e-9);
        }
        if (kind == Extension::kContinued || kind == Extension::kMirroredBend) {
          // The second derivatives may differ along the tangent, which leaves the curvature
          // unchanged.
          EXPECT_LT(Length(Cross(a.duu - b.duu, a.du)), 1e-7);
        }
      }
    }
  }
  // V grows by 9 from the domain [2, 6], which is 4 wide, so a single reflection is not enough.
  const Surface far =
      Extend(SampleSurface(false), Direction::kV, End::kEnd, 15, Extension::kMirrored);
  EXPECT_EQ(far.DomainV(), (Interval{2, 15}));
  EXPECT_LT(Deviation(SampleSurface(false), far), 1e-7);
}

TEST(Degenerate, StripsAreFoundAndCutOut) {
  // Stands still on [0, 1] and on [2, 4].
  const std::vector<Vec3> points{{}, {}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const Curve profile(KnotVector::Uniform(1, 6, {0, 5}), points);
  const Surface surface =
      ExtrudedSurface(ElevateDegree(profile, 1), {0, 0, 1}, {0, 1}).Transposed();
  EXPECT_EQ(DegenerateStrips(surface, Direction::kV, 1e-6),
            (std::vector<Interval>{{0, 1}, {2, 4}}));
  EXPECT_EQ(RemoveDegenerateStrips(surface, Direction::kU, 1e-6).count, 0);

  const auto [cut, count] = RemoveDegenerateStrips(surface, Direction::kV, 1e-6);
  EXPECT_EQ(count, 2);
  // The spans [1, 2] and [4, 5] remain and fill the old domain: the inner strip closes at its
  // middle, 3, and the outer one at 0.
  const Curve wanted({1, {0, 0, 3, 5, 5}}, std::vector<Vec3>{{}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(cut.DomainV(), wanted.Domain());
  EXPECT_LT(Deviation(IsoCurve(cut, Direction::kV, 0), wanted), 1e-12);
}

}  // namespace
}  // namespace quilmora::nurbs
