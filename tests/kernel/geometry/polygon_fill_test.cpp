// polygon_fill_test.cpp: polygons with holes filled with triangles that cover them once.
#include "kernel/geometry/polygon_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace quilmora::kernel {
namespace {

using Ring = std::vector<Vec2>;

Ring Circle(Vec2 centre, double radius, int points, bool anticlockwise) {
  Ring ring;
  for (int i = 0; i < points; ++i) {
    const double angle = (anticlockwise ? 1 : -1) * kTwoPi * i / points;
    ring.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return ring;
}

double Area(const Ring& ring) {
  double area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i)
    area += Cross(ring[i], ring[(i + 1) % ring.size()]) / 2;
  return std::abs(area);
}

// A comb whose teeth point down and whose gaps hold holes: every corner kind of the sweep, on
// levels that the corners share.
std::vector<Ring> Comb(int teeth) {
  Ring outer{{0, 0}, {0, 3}, {2.0 * teeth, 3}};
  for (int i = teeth; i > 0; --i) {
    const double x = 2.0 * i;
    outer.insert(outer.end(), {{x, 0}, {x - 1, 0}, {x - 1, 1}, {x - 1.5, 1}});
  }
  // Clockwise: the fill takes either way.
  std::vector<Ring> rings{outer};
  for (int i = 0; i < teeth; ++i) rings.push_back(Circle({2.0 * i + 1, 2}, 0.4, 9, i % 2 == 0));
  return rings;
}

// Rows of round holes in a square, whose lower left corner is `corner`.
std::vector<Ring> Plate(int rows, int points, Vec2 corner = {0, 0}) {
  const double side = rows + 1.0;
  std::vector<Ring> rings{
      {corner, corner + Vec2{side, 0}, corner + Vec2{side, side}, corner + Vec2{0, side}}};
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < rows; ++j)
      rings.push_back(Circle(corner + Vec2{i + 1.0, j + 1.0}, 0.3, points, false));
  return rings;
}

// Each triangle anticlockwise, the area that of the rings, and every side within the region used
// by two triangles turning opposite ways, a ring's by one.
void ExpectCovered(const std::vector<Ring>& rings) {
  const auto triangles = FillRings(rings);
  ASSERT_TRUE(triangles);
  std::vector<Vec2> points;
  for (const Ring& ring : rings) points.insert(points.end(), ring.begin(), ring.end());
  double area = 0;
  std::map<std::pair<int, int>, int> sides;
  for (const auto& [a, b, c] : *triangles) {
    const double doubled = Cross(points[b] - points[a], points[c] - points[a]);
    EXPECT_GT(doubled, 0);
    area += doubled / 2;
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, c), std::pair(c, a)})
      ++sides[{from, to}];
  }
  double expected = Area(rings.front());
  for (std::size_t r = 1; r < rings.size(); ++r) expected -= Area(rings[r]);
  EXPECT_NEAR(area, expected, 1e-9 * expected);
  int ringSides = 0;
  for (const auto& [side, uses] : sides) {
    EXPECT_EQ(uses, 1);
    if (!sides.contains({side.second, side.first})) ++ringSides;
  }
  EXPECT_EQ(ringSides, static_cast<int>(points.size()));
}

TEST(PolygonFill, PolygonsWithHolesAreCoveredOnce) {
  const std::vector<std::pair<std::string, std::vector<Ring>>> cases = {
      {"a triangle", {{{0, 0}, {1, 0}, {0, 1}}}},
      {"a square with a square hole, both clockwise",
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}},
      {"a comb with holes in its gaps", Comb(12)},
      {"a plate of 400 round holes", Plate(20, 24)},
      // Points on both sides of both zeros, in the sweep's order for many points.
      {"a plate of 400 round holes about the origin", Plate(20, 24, {-10.5, -10.5})},
  };
  for (const auto& [name, rings] : cases) {
    SCOPED_TRACE(name);
    ExpectCovered(rings);
  }
}

// No point of a triangle's neighbour lies within its circle, but where a ring's side parts them.
TEST(PolygonFill, TrianglesAreDelaunayWithinTheRings) {
  const std::vector<Ring> rings = Plate(6, 16);
  const auto triangles = FillRings(rings);
  ASSERT_TRUE(triangles);
  std::vector<Vec2> points;
  for (const Ring& ring : rings) points.insert(points.end(), ring.begin(), ring.end());
  std::map<std::pair<int, int>, int> corner;  // Of the triangle left of each side, facing it.
  for (const auto& [a, b, c] : *triangles) {
    corner[{a, b}] = c;
    corner[{b, c}] = a;
    corner[{c, a}] = b;
  }
  for (const auto& [side, facing] : corner) {
    const auto other = corner.find({side.second, side.first});
    if (other == corner.end()) continue;
    const Vec2 a = points[side.first], b = points[side.second], c = points[facing],
               d = points[other->second];
    // The circle through a, b and c, and d's distance from its centre.
    const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
    const double scale = 2 * (ax * by - ay * bx);
    const Vec2 centre{c.x + (by * (ax * ax + ay * ay) - ay * (bx * bx + by * by)) / scale,
                      c.y + (ax * (bx * bx + by * by) - bx * (ax * ax + ay * ay)) / scale};
    EXPECT_GE(Distance(centre, d), Distance(centre, c) * (1 - 1e-9));
  }
}

TEST(PolygonFill, RingsThatCrossOrLieOutsideAreRefused) {
  const std::vector<std::pair<std::string, std::vector<Ring>>> cases = {
      {"a bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
      {"a hole across the outer ring",
       {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, Circle({3, 1.5}, 1, 12, true)}},
      {"a hole outside", {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, Circle({6, 1.5}, 1, 12, true)}},
      {"two points", {{{0, 0}, {1, 0}}}},
  };
  for (const auto& [name, rings] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FillRings(rings));
  }
}

}  // namespace
}  // namespace quilmora::kernel
