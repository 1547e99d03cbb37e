// self_intersections_test.cpp: curves that cross themselves lose their loops, and offsets that fold
// are held back from their folds.
#include "workshop.h"

namespace quilmora::test {
namespace {

using SelfIntersections = Workshop;

// (t^2 - 1, t^3 - t) for t from -1.5 to 1.5, in centimetres, over 0 to 1: it crosses itself at
// t = -1 and 1, at 1/6 and 5/6 of its range.
std::vector<Vec3> LoopCoefficients() {
  const double k = 0.01;
  return {{1.25 * k, -1.875 * k, 0}, {-9 * k, 17.25 * k, 0}, {9 * k, -40.5 * k, 0}, {0, 27 * k, 0}};
}

TEST_F(SelfIntersections, OfCurvesAreCutOutInSpaceAndOnSurfaces) {
  const PK_CURVE_t inSpace = Polynomial(LoopCoefficients());
  PK_CURVE_t onSurface = PK_ENTITY_null;
  ASSERT_OK(PK_CURVE_embed_in_surf_2(inSpace, Cylinder({}, 0.1), &onSurface));
  for (const PK_CURVE_t curve : {inSpace, onSurface}) {
    SCOPED_TRACE(curve == inSpace ? "in space" : "on a cylinder");
    int found = 0;
    ASSERT_OK(PK_CURVE_find_self_int(curve, &found));
    EXPECT_EQ(found, 1);

    int count = 0;
    PK_CURVE_t* pieces = nullptr;
    ASSERT_OK(PK_CURVE_fix_self_int(curve, 1e-6, &count, &pieces));
    ASSERT_EQ(count, 2);
    const PK_INTERVAL_t first = IntervalOf(pieces[0]), second = IntervalOf(pieces[1]);
    EXPECT_NEAR(first.low, 0, 1e-9);
    EXPECT_NEAR(first.high, 1.0 / 6, 1e-6);
    EXPECT_NEAR(second.low, 5.0 / 6, 1e-6);
    EXPECT_NEAR(second.high, 1, 1e-9);
    EXPECT_LT(Distance(PointOn(pieces[0], first.high), PointOn(pieces[1], second.low)), 1e-7);
    for (int i = 0; i < count; ++i) {
      int left = -1;
      EXPECT_OK(PK_CURVE_find_self_int(pieces[i], &left));
      EXPECT_EQ(left, 0);
    }
    PK_MEMORY_free(pieces);
  }
}

TEST_F(SelfIntersections, OfACurveThatHasNoneLeaveItWhole) {
  const PK_CURVE_t arc = Polynomial({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  int found = -1, count = 0;
  PK_CURVE_t* pieces = nullptr;
  ASSERT_OK(PK_CURVE_find_self_int(arc, &found));
  EXPECT_EQ(found, 0);
  ASSERT_OK(PK_CURVE_fix_self_int(arc, 1e-6, &count, &pieces));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pieces[0], arc);
  PK_MEMORY_free(pieces);
}

// z = (u - 1/2)^2 over the unit square: its radius of curvature is 1/2 at u = 1/2, so an offset
// upwards by more than that folds there.
PK_SURF_t Trough() {
  return PolynomialPatch(2, 1, {{0, 0, 0.25}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}, {}, {}});
}

PK_SURF_t Offset(PK_SURF_t base, double distance) {
  const PK_OFFSET_sf_t form{base, distance};
  PK_SURF_t offset = PK_ENTITY_null;
  EXPECT_OK(PK_OFFSET_create(&form, &offset));
  return offset;
}

TEST_F(SelfIntersections, OfAFoldingOffsetAreFoundAndUnfolded) {
  const PK_SURF_t base = Trough();
  int found = -1;
  ASSERT_OK(PK_SURF_find_self_int(Offset(base, 0.3), &found));
  EXPECT_EQ(found, 0);
  ASSERT_OK(PK_SURF_find_self_int(Cylinder({}, 1), &found));
  EXPECT_EQ(found, 0);

  const PK_SURF_t folding = Offset(base, 0.8);
  ASSERT_OK(PK_SURF_find_self_int(folding, &found));
  EXPECT_EQ(found, 1);
  PK_SURF_t fixed = PK_ENTITY_null;
  ASSERT_OK(PK_SURF_fix_self_int(folding, 1e-4, &fixed));
  ASSERT_NE(fixed, folding);
  EXPECT_EQ(ClassOf(fixed), PK_CLASS_bsurf);
  ASSERT_OK(PK_SURF_find_self_int(fixed, &found));
  EXPECT_EQ(found, 0);
  // Away from the fold it is the offset, at the same parameters.
  for (const Vec2 uv : {Vec2{0.05, 0.5}, Vec2{0.95, 0.2}, Vec2{0.1, 1}})
    EXPECT_LT(Distance(PointOn(fixed, uv), PointOn(folding, uv)), 1e-4);
}

}  // namespace
}  // namespace quilmora::test
