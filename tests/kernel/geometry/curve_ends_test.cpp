// curve_ends_test.cpp: ends found ahead are given only for the curve and range they were found
// for, and to the bit as evaluating them gives.
#include <gtest/gtest.h>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/tolerances.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

Path Arc(double radius, Interval range) {
  return {make_shared<Circle>(MakeFrame({0.1, 0.2, 0.3}, {0, 0, 1}, {1, 0, 0}), radius), range};
}

// Each path's own points, however many the table has taken, whichever way the path runs.
TEST(CurveEnds, GivesTheEvaluatedPointsOfEachPathAsTheTableGrows) {
  std::vector<Path> paths;
  CurveEnds ends;
  for (int i = 0; i < 300; ++i) {
    paths.push_back(Arc(0.01 * (i + 1), {0.1, 0.2 + 0.01 * i}));
    // Some are added in lists, some one at a time, and room is made only for a few.
    if (i == 100) ends.Reserve(50);
    if (i % 3 != 2) continue;
    std::vector<CurveEnds::Ends> list;
    for (std::size_t j = paths.size() - 3; j < paths.size(); ++j)
      list.push_back(*CurveEnds::Of(paths[j]));
    ends.Add(std::move(list));
  }
  for (const Path& given : paths) {
    for (const Path& path : {given, given.Reversed()}) {
      const Vec3 *start = ends.Find(path, false), *end = ends.Find(path, true);
      ASSERT_TRUE(start && end);
      EXPECT_EQ(*start, path.Start());
      EXPECT_EQ(*end, path.End());
    }
  }
}

TEST(CurveEnds, KnowsNothingOfAnotherRangeOrCurve) {
  const Path first = Arc(0.05, {0, 1});
  Path longer = first;
  longer.range.high = 2;
  CurveEnds ends;
  EXPECT_EQ(ends.Find(first, true), nullptr);
  ends.Add({*CurveEnds::Of(first), *CurveEnds::Of(longer)});
  EXPECT_EQ(ends.Find(longer, true), nullptr);
  ASSERT_NE(ends.Find(first, true), nullptr);
  EXPECT_EQ(*ends.Find(first, true), first.End());
  EXPECT_EQ(ends.Find(Arc(0.05, {0, 1}), true), nullptr);
}

}  // namespace
}  // namespace quilmora::kernel
