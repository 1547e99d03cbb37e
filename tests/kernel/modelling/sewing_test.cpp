// sewing_test.cpp: sewing and knitting where the sheets are at fault.
#include "workshop.h"

namespace quilmora::test {
namespace {

// The box is a cube 0.1 on a side, so its volume is 0.1 cubed, or 1e-3, and each full face has an
// area of 0.01.
constexpr Vec3 kCorner{0.1, 0.1, 0.1};
constexpr double kVolume = 1e-3;

// A box whose top is replaced by these polygons, `lift` above its place.
Tags BoxWithTop(const std::vector<std::vector<Vec2>>& polygons, double lift = 0) {
  Tags sheets = BoxSheets({}, kCorner);
  sheets.erase(sheets.begin());
  for (const std::vector<Vec2>& polygon : polygons)
    sheets.push_back(Sheet(Plane({{0, 0, kCorner.z + lift}}), {Polygon(polygon)}));
  return sheets;
}

std::vector<Vec2> Strip(double from, double to) {
  return {{from, 0}, {to, 0}, {to, 0.1}, {from, 0.1}};
}

using Sewing = Workshop;

TEST_F(Sewing, AMissingFaceOrAWideGapLeavesASheet) {
  // Five faces of 0.01 each leave an area of 0.05 and a rim of four laminar edges, which is why
  // the body cannot be made a solid.
  const Sewn open = Sew(BoxWithTop({}), 1e-3);
  ASSERT_EQ(open.sewn.size(), 1u);
  EXPECT_EQ(TypeOf(open.sewn[0]), PK_BODY_type_sheet);
  EXPECT_EQ(open.problems, std::vector<int>{PK_BODY_problem_open});
  EXPECT_EQ(Ask(PK_BODY_find_laminar_edges, open.sewn[0]).size(), 4u);
  EXPECT_EQ(PK_BODY_set_type(open.sewn[0], PK_BODY_type_solid), PK_ERROR_bad_topology);
  Tidy(open.sewn[0]);
  ExpectValid(open.sewn[0]);
  EXPECT_NEAR(AmountOf(open.sewn[0]), 0.05, 1e-12);

  // The lid lies 2e-6 above the rim, twice the gap allowed, so it comes back unsewn, while the
  // other five become one body under the tag of the first sheet.
  const Tags sheets = BoxWithTop({Strip(0, 0.1)}, 2e-6);
  const Sewn apart = Sew(sheets, 1e-6);
  EXPECT_EQ(apart.sewn, Tags{sheets.front()});
  EXPECT_EQ(apart.unsewn, Tags{sheets.back()});
}

// Each row counts the faces as sewn: five sides plus the polygons of the top, so three strips give
// 8. Tidying must then merge the coplanar pieces back to the 6 faces of a plain box.
TEST_F(Sewing, ClosesWhatDoesNotMatchEdgeForEdge) {
  const struct {
    const char* name;
    Tags sheets;
    std::size_t faces;
  } cases[] = {
      {"vertices along a neighbour's edge",
       BoxWithTop({Strip(0, 0.02), Strip(0.02, 0.07), Strip(0.07, 0.1)}), 8},
      {"a tiny edge that the neighbour lacks",
       BoxWithTop({{{0, 0}, {0.1 - 3e-7, 0}, {0.1, 3e-7}, {0.1, 0.1}, {0, 0.1}}}), 6},
      {"a sliver narrower than the gap",
       BoxWithTop({Strip(0, 0.05), Strip(0.05 + 3e-7, 0.1), Strip(0.05, 0.05 + 3e-7)}), 8},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t body = SewSolid(row.sheets);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), row.faces);
    ExpectValid(body);
    Tidy(body);
    ExpectValid(body);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), 6u);
    EXPECT_NEAR(AmountOf(body), kVolume, 1e-5 * kVolume);
  }
}

TEST_F(Sewing, EdgesAcrossAGapStayTolerantByItsWidth) {
  constexpr double kGap = 3e-5;
  // Enough strips for the edges to be measured on several threads; those between strips, which
  // meet exactly, must keep their own measure.
  for (const int strips : {1, 24}) {
    SCOPED_TRACE(strips);
    std::vector<std::vector<Vec2>> top;
    // One strip's end and the next one's start come from the same expression, so they are equal to
    // the last bit and the edge between them has no gap.
    for (int i = 0; i < strips; ++i) top.push_back(Strip(0.1 * i / strips, 0.1 * (i + 1) / strips));
    const PK_BODY_t body = SewSolid(BoxWithTop(top, kGap), 1e-4);
    int wide = 0;
    for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, body)) {
      const double tolerance = ToleranceOf(edge);
      // Nothing may fall between: an edge is either as good as exact or spans the gap, with less
      // than twice its width.
      EXPECT_TRUE(tolerance <= 1e-7 || (tolerance >= kGap && tolerance < 2 * kGap)) << tolerance;
      wide += tolerance > 1e-7;
    }
    // Each strip meets the box along two short sides, and the row of strips has two ends: 4 wide
    // edges for one strip, 50 for 24.
    EXPECT_EQ(wide, 2 * strips + 2);
    ExpectValid(body);
    Tidy(body);
    ExpectValid(body);
  }
}

// The long sides lie 1e-4 apart, well within the gap of 1e-3, so a search by distance alone would
// match them with each other. The sheet must come back as it was, with all four edges laminar.
TEST_F(Sewing, AStripNarrowerThanTheGapIsNotFoldedOntoItself) {
  constexpr double kWidth = 1e-4, kLength = 5e-3;
  const PK_BODY_t strip =
      Sheet(Plane({}), {Polygon({{0, 0}, {kLength, 0}, {kLength, kWidth}, {0, kWidth}})});
  const Sewn sewn = Sew({strip}, 1e-3);
  ASSERT_EQ(sewn.sewn, Tags{strip});
  EXPECT_EQ(Ask(PK_BODY_find_laminar_edges, strip).size(), 4u);
  Tidy(strip);
  ExpectValid(strip);
  EXPECT_NEAR(AmountOf(strip), kWidth * kLength, 1e-12);
}

// The two boxes touch only along the upright edge at x = y = 0.1, where four faces meet. Pairing
// faces of different boxes there would spoil both volumes; the right pairing gives two bodies of
// `kVolume`, each reported as non-manifold.
TEST_F(Sewing, FourFacesAtAnEdgeArePairedAcrossTheMaterial) {
  Tags sheets;
  for (const Tags& box : {BoxSheets({}, kCorner), BoxSheets({0.1, 0.1, 0}, {0.2, 0.2, 0.1})}) {
    // Turning three sheets of each box leaves their normals at odds, so the sheets' own sides
    // cannot be relied on to show where the material is.
    for (const int inward : {1, 3, 5}) ASSERT_OK(PK_BODY_reverse_orientation(box[inward]));
    // Mixed, so that order does not give the answer away.
    for (std::size_t i = 0; i < box.size(); ++i)
      sheets.insert(i == 3 ? sheets.begin() : sheets.end(), box[i]);
  }
  const Sewn result = Sew(sheets);
  ASSERT_EQ(result.sewn.size(), 2u);
  EXPECT_EQ(result.problems, std::vector<int>(2, PK_BODY_problem_non_manifold));
  for (const PK_BODY_t body : result.sewn) {
    ExpectValid(body);
    EXPECT_NEAR(AmountOf(body), kVolume, 1e-12);
  }
}

TEST_F(Sewing, KnittingJoinsEdgesHoweverFarApart) {
  const Tags sheets = BoxWithTop({Strip(0, 0.1)}, 1e-3);
  // The lid is too far off to be sewn, so the first body is the open box and the lid keeps its own
  // four laminar edges.
  const PK_BODY_t box = Sew(sheets).sewn.at(0);
  const auto middleOf = [](PK_EDGE_t edge) {
    PK_CURVE_use_t use{};
    EXPECT_OK(PK_EDGE_ask_geometry(edge, &use));
    return PointOn(use.curve, (use.interval.low + use.interval.high) / 2);
  };
  const Tags rim = Ask(PK_BODY_find_laminar_edges, box);
  const Tags lid = Ask(PK_BODY_find_laminar_edges, sheets.back());
  Tags matches;
  // Edges are matched by their middles: the right one on the lid is 1e-3 away, the next nearest
  // about 0.07.
  for (const PK_EDGE_t edge : rim) {
    matches.push_back(std::ranges::min(
        lid, {}, [&](PK_EDGE_t other) { return Distance(middleOf(edge), middleOf(other)); }));
  }
  // The two arrays run in step, `rim[i]` being joined to `matches[i]`, and must outlive the call
  // below.
  const PK_BODY_knit_pattern_t pattern{4, rim.data(), matches.data()};
  ASSERT_OK(PK_BODY_apply_knit_pattern(&pattern, PK_BODY_sewing_solid));
  EXPECT_EQ(TypeOf(box), PK_BODY_type_solid);
  EXPECT_GE(ToleranceOf(rim[0]), 1e-3);
  ExpectValid(box);
  // Starts as true, so that the check passes only if the call itself reports the lid gone: its
  // face now belongs to the box.
  bool lidLives = true;
  ASSERT_OK(PK_ENTITY_is(sheets.back(), &lidLives));
  EXPECT_FALSE(lidLives);
}

TEST_F(Sewing, RollingBackRestoresTheSheetsAndATidiedSheetSewsAgain) {
  const Tags sheets = BoxWithTop({Strip(0, 0.04), Strip(0.04, 0.1)});
  PK_PARTITION_t partition = 0;
  PK_PMARK_t mark = 0;
  ASSERT_OK(PK_SESSION_ask_curr_partition(&partition));
  // The mark must come after the sheets are made and before they are sewn, or going back to it
  // would not bring them back under the same tags.
  ASSERT_OK(PK_PARTITION_make_pmark(partition, &mark));
  Tidy(SewSolid(sheets));
  ASSERT_OK(PK_PMARK_goto(mark));
  for (const PK_BODY_t sheet : sheets) {
    EXPECT_EQ(Ask(PK_BODY_find_laminar_edges, sheet).size(), 4u);
    Tidy(sheet);
  }
  const PK_BODY_t body = SewSolid(sheets);
  ExpectValid(body);
  EXPECT_NEAR(AmountOf(body), kVolume, 1e-12);

  ASSERT_OK(PK_BODY_set_type(body, PK_BODY_type_sheet));
  // The body was not tidied, so it has seven faces. An area of 0.05 is left only because the first
  // is a whole side of 0.01 and not one of the strips of 0.004 and 0.006.
  ASSERT_OK(PK_FACE_delete_from_sheet_body(Ask(PK_BODY_ask_faces, body).front()));
  ExpectValid(body);
  EXPECT_NEAR(AmountOf(body), 0.05, 1e-12);
}

TEST_F(Sewing, APlateWithThousandsOfHoles) {
  constexpr int kRows = 70;
  constexpr double kPitch = 0.01, kSide = kRows * kPitch, kRadius = 0.003, kThickness = 0.002;
  Tags sheets = BoxSheets({}, {kSide, kSide, kThickness});
  std::vector<Tags> loops{Rectangle({}, {kSide, kSide})};
  // Each wall is two half cylinders, given as angle by height, to match the two arcs of each ring
  // in the plates.
  const Tags halves[] = {Rectangle({0, 0}, {kPi, kThickness}),
                         Rectangle({kPi, 0}, {kTwoPi, kThickness})};
  for (int i = 0; i < kRows * kRows; ++i) {
    // The integer quotient and remainder give the column and row: i = 71 puts the centre at
    // (0.015, 0.015). With a radius of 0.003 and a pitch of 0.01, neighbouring holes stay 0.004
    // apart.
    const Vec2 centre = Vec2{i / kRows + 0.5, i % kRows + 0.5} * kPitch;
    loops.push_back(Ring(centre, kRadius, 2));
    for (const Tags& half : halves)
      sheets.push_back(Sheet(Cylinder({{centre.x, centre.y, 0}}, kRadius), {half}));
  }
  // Both large faces are replaced together, so it does not matter which of the two comes first in
  // the box.
  for (const int i : {0, 1}) sheets[i] = Sheet(Plane({{0, 0, i * kThickness}}), loops);
  const PK_BODY_t body = SewSolid(sheets);
  Tidy(body);
  // Tidying merges the two halves of each wall, so 4900 holes add 4900 faces to the box's six, not
  // 9800.
  EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), 6u + kRows * kRows);
  EXPECT_NEAR(AmountOf(body),
              (kSide * kSide - kRows * kRows * kPi * kRadius * kRadius) * kThickness, 1e-10);
}

}  // namespace
}  // namespace quilmora::test
