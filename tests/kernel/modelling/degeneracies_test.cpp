// degeneracies_test.cpp: a side of a B-surface that all but shrank to a point is found and made a
// pole.
#include "workshop.h"

namespace quilmora::test {
namespace {

using Degeneracies = Workshop;

// (u, v (width + u (1 - width)), 0) over the unit square: its side at u = 0 is `width` long.
PK_SURF_t Fan(double width) {
  return PolynomialPatch(1, 1, {{}, {1, 0, 0}, {0, width, 0}, {0, 1 - width, 0}});
}

int DegeneraciesOf(PK_SURF_t surface) {
  int found = -1;
  EXPECT_OK(PK_SURF_find_degens(surface, &found));
  return found;
}

TEST_F(Degeneracies, OnlyASideThatNearlyClosesCounts) {
  const struct {
    double width;
    int found;
  } cases[] = {{2e-6, 1}, {1e-5, 1}, {0, 0}, {1e-3, 0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.width);
    EXPECT_EQ(DegeneraciesOf(Fan(row.width)), row.found);
  }
  EXPECT_EQ(DegeneraciesOf(Cylinder({}, 1)), 0);
  // Shrunk to a point as a whole, it has no side to keep and no normal to mend.
  EXPECT_EQ(DegeneraciesOf(PolynomialPatch(1, 1, {{}, {2e-6, 0, 0}, {0, 2e-6, 0}, {}})), 0);
}

TEST_F(Degeneracies, AreClosedIntoAPoleOnANewSurface) {
  const PK_SURF_t fan = Fan(2e-6);
  PK_SURF_t fixed = PK_ENTITY_null;
  ASSERT_OK(PK_SURF_fix_degens(fan, 1e-5, &fixed));
  ASSERT_NE(fixed, fan);
  EXPECT_EQ(DegeneraciesOf(fixed), 0);
  EXPECT_EQ(DegeneraciesOf(fan), 1);
  ExpectValid(Sheet(fixed, {Polygon({{0, 0}, {1, 0}, {1, 1}})}));
  for (const Vec2 uv : {Vec2{0, 0.5}, Vec2{0.5, 0.5}, Vec2{1, 1}})
    EXPECT_LT(Distance(PointOn(fixed, uv), PointOn(fan, uv)), 2e-6);

  // Beyond the reach asked for, and on a surface without any, it is given back as it is.
  const PK_SURF_t wide = Fan(1e-3);
  ASSERT_OK(PK_SURF_fix_degens(wide, 1e-5, &fixed));
  EXPECT_EQ(fixed, wide);
  ASSERT_OK(PK_SURF_fix_degens(fan, 1e-6, &fixed));
  EXPECT_EQ(fixed, fan);
}

}  // namespace
}  // namespace quilmora::test
