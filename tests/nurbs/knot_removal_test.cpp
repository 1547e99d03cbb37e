// knot_removal_test.cpp: removal undoes insertion and respects its tolerance.
#include "nurbs/knot_removal.h"

#include "nurbs/basis_function.h"
#include "nurbs/edit.h"
#include "nurbs/interpolate.h"
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks knot removal from both sides: knots that add nothing must go, and those that shape the
// spline must stay unless the tolerance allows their loss. Inserted knots are removed again and
// the original knot vector is expected back; dense interpolants must become lean without straying
// too far. The last test compares the extremes of basis functions with sampled ones.
TEST(KnotRemoval, UndoesInsertion) {
  for (const int raise : {0, 1}) {
    const Curve curve = ElevateDegree(SampleCurve(), raise);
    // Asks for more removals than are possible: 2 was no knot before, so it vanishes, while 0.4
    // has to stop at its original multiplicity.
    for (const Curve& back : {RemoveKnot(InsertKnot(curve, 2, 3), 2, 9, 1e-9),
                              RemoveKnot(InsertKnot(curve, 0.4), 0.4, 3, 1e-9),
                              RemoveKnots(Join(BezierSegments(curve)), 1e-9)}) {
      EXPECT_EQ(back.Knots(), curve.Knots());
      EXPECT_LT(Deviation(back, curve), 1e-10);
    }
  }
  const Surface surface = SampleSurface();
  const Surface inV = InsertKnot(surface, Direction::kV, 5, 2);
  for (const Surface& back : {RemoveKnot(inV, Direction::kV, 5, 2, 1e-9),
                              RemoveKnots(InsertKnot(inV, Direction::kU, 1), 1e-9)}) {
    EXPECT_EQ(back.KnotsU(), surface.KnotsU());
    EXPECT_EQ(back.KnotsV(), surface.KnotsV());
    EXPECT_LT(Deviation(back, surface), 1e-10);
  }
}

TEST(KnotRemoval, UsesItsToleranceWithoutPassingIt) {
  const Surface source = SampleSurface();
  const auto us = Samples(source.DomainU(), 40), vs = Samples(source.DomainV(), 40);
  for (const int degree : {1, 2, 3, 4}) {
    const Surface dense = Interpolate(source.EvaluateGrid(us, vs), us, vs, degree, degree);
    const Surface lean = RemoveKnots(dense, 0.05);
    EXPECT_LT(lean.Points().size(), dense.Points().size() / 2) << degree;
    // The limit holds for the finished surface, so the errors of the single removals must not add
    // up beyond it.
    EXPECT_LE(Deviation(lean, dense), 0.05) << degree;
  }
  const Curve rational = SampleCurve(true, KnotVector::Uniform(3, 12));
  for (const double tolerance : {0.1, 1.0, 10.0}) {
    EXPECT_LE(Deviation(RemoveKnots(rational, tolerance), rational), tolerance);
  }
}

TEST(KnotRemoval, KeepsWhatItIsToldTo) {
  const Surface surface = SampleSurface(false);
  // With so large a tolerance only the instructions hold knots back: 0 and 1.5 go, both copies of
  // 0.4 stay, and V is left alone.
  const Surface lean = RemoveKnots(surface, 1e6, {.keep = {0.4}}, {.enabled = false});
  EXPECT_EQ(lean.KnotsU().Runs(), (std::vector<KnotRun>{{-1, 4}, {0.4, 2}, {3, 4}}));
  EXPECT_EQ(lean.KnotsV(), surface.KnotsV());
}

TEST(BasisFunction, ExtremesEncloseEverySpanTightly) {
  const KnotVector knots(3, {0, 0, 0, 0, 1, 1, 1, 2, 2.1, 5, 5, 5, 5});
  for (int i = 0; i < knots.PointCount(); ++i) {
    const BasisExtremes extremes = FindBasisExtremes(knots.View(), i);
    for (int k = 0; k <= 3; ++k) {
      // Repeated knots leave spans of no length, where there is nothing to sample.
      if (knots[i + k] == knots[i + k + 1]) continue;
      Interval seen = Interval::Empty();
      for (const double t : Samples({knots[i + k], knots[i + k + 1]}, 500)) {
        double value;
        BasisFunction(knots.View(), i, t, {&value, 1});
        seen.Add(value);
      }
      EXPECT_NEAR(extremes.spans[k].low, seen.low, 1e-5) << i << " " << k;
      EXPECT_NEAR(extremes.spans[k].high, seen.high, 1e-5) << i << " " << k;
    }
  }
}

}  // namespace
}  // namespace quilmora::nurbs
