// repair_test.cpp: face repair takes out what has no width, and leaves what has.
#include <algorithm>

#include "workshop.h"

namespace quilmora::test {
namespace {

using Repairs = Workshop;

TEST_F(Repairs, TakeOutShortEdgesSpikesAndSlits) {
  // Each the unit square's outline but for something on its top side, at x = 0.5.
  const struct {
    const char* name;
    std::vector<Vec2> outline;
    std::size_t edgesLeft;
    double areaLeft;
  } cases[] = {
      {"a short edge", {{0, 0}, {1, 0}, {1, 1}, {0.5 + 1e-8, 1}, {0.5, 1}, {0, 1}}, 5, 1},
      {"a spike", {{0, 0}, {1, 0}, {1, 1}, {0.5 + 1e-8, 1}, {0.5, 1.3}, {0.5, 1}, {0, 1}}, 5, 1},
      {"a slit", {{0, 0}, {1, 0}, {1, 1}, {0.5 + 1e-8, 1}, {0.5, 0.7}, {0.5, 1}, {0, 1}}, 5, 1},
      {"a spike at a corner", {{0, 0}, {1, 0}, {1, 1}, {1.3, 1.3}, {1, 1 + 1e-8}, {0, 1}}, 4, 1},
      {"a notch with width",
       {{0, 0}, {1, 0}, {1, 1}, {0.6, 1}, {0.5, 0.7}, {0.4, 1}, {0, 1}},
       7,
       0.97},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t sheet = Sheet(Plane({}), {Polygon(row.outline)}, 1e-5);
    ASSERT_NE(sheet, PK_ENTITY_null);
    const PK_FACE_t face = Ask(PK_BODY_ask_faces, sheet).front();
    ASSERT_OK(PK_FACE_repair(face));
    EXPECT_EQ(Ask(PK_BODY_ask_edges, sheet).size(), row.edgesLeft);
    // A single closed loop has as many vertices as edges, so one count serves for both.
    EXPECT_EQ(Ask(PK_BODY_ask_vertices, sheet).size(), row.edgesLeft);
    // Within what the edges' tolerances leave open.
    EXPECT_NEAR(AmountOf(sheet), row.areaLeft, 1e-8);
    ExpectValid(sheet);
  }
}

// The hole is 0.2 long but only 2e-8 high. Its whole loop has to go, with its three edges, while
// the outer loop keeps its four.
TEST_F(Repairs, TakeOutAHoleWithoutWidthButKeepTheLastLoop) {
  const PK_BODY_t sheet = Sheet(
      Plane({}),
      {Rectangle({0, 0}, {1, 1}), Polygon({{0.5, 0.5}, {0.7, 0.5 + 1e-8}, {0.5, 0.5 + 2e-8}})},
      1e-5);
  ASSERT_NE(sheet, PK_ENTITY_null);
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, sheet).front();
  ASSERT_OK(PK_FACE_repair(face));
  EXPECT_EQ(Ask(PK_FACE_ask_loops, face).size(), 1u);
  EXPECT_EQ(Ask(PK_BODY_ask_edges, sheet).size(), 4u);
  ExpectValid(sheet);
}

// Every edge here has a face on both sides, so a repair that altered one face would disturb its
// neighbour too; the counts and the volume must come out as they went in.
TEST_F(Repairs, LeaveTheFacesOfASolidAsTheyAre) {
  const PK_BODY_t body = SewSolid(BoxSheets({}, {1, 1, 1}));
  for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, body)) ASSERT_OK(PK_FACE_repair(face));
  EXPECT_EQ(Ask(PK_BODY_ask_edges, body).size(), 12u);
  EXPECT_NEAR(AmountOf(body), 1, 1e-9);
  ExpectValid(body);
}

// A unit cube whose top has a disc of its own, on the top's plane.
PK_BODY_t CubeWithDisc() {
  Tags sheets = BoxSheets({}, {1, 1, 1});
  const PK_SURF_t top = Plane({{0, 0, 1}});
  // Replacing the first sheet works only while BoxSheets puts the top first. The hole and the disc
  // are given the same ring, so that their edges meet and are sewn together.
  sheets.front() = Sheet(top, {Rectangle({0, 0}, {1, 1}), Ring({0.5, 0.5}, 0.2, 4)});
  sheets.push_back(Sheet(top, {Ring({0.5, 0.5}, 0.2, 4)}));
  const PK_BODY_t cube = SewSolid(sheets);
  EXPECT_OK(PK_BODY_share_geom(cube));
  return cube;
}

// The face all of whose edges are edges of the face with a hole.
PK_FACE_t Disc(PK_BODY_t body) {
  // The top is known by its two loops, the outline and the hole. A side of the cube shares just
  // one edge with it and the bottom none, so only the disc has all its edges there. The top itself
  // has to be passed over, since it would match too.
  const Tags faces = Ask(PK_BODY_ask_faces, body);
  const auto top = std::ranges::find_if(
      faces, [](PK_FACE_t face) { return Ask(PK_FACE_ask_loops, face).size() == 2; });
  if (top == faces.end()) return PK_ENTITY_null;
  const Tags around = Ask(PK_FACE_ask_edges, *top);
  for (const PK_FACE_t face : faces)
    if (face != *top && std::ranges::all_of(Ask(PK_FACE_ask_edges, face), [&](PK_EDGE_t edge) {
          return std::ranges::count(around, edge) > 0;
        }))
      return face;
  return PK_ENTITY_null;
}

TEST_F(Repairs, DeletingAFaceGrowsTheNeighbourThatSurroundsItOnItsSurface) {
  const PK_BODY_t cube = CubeWithDisc();
  ASSERT_EQ(Ask(PK_BODY_ask_faces, cube).size(), 7u);
  const PK_FACE_t disc = Disc(cube);
  ASSERT_NE(disc, PK_ENTITY_null);
  // Checks that the sewing joined the ring: the disc's edges are counted once, not once for the
  // disc and again for the hole.
  ASSERT_EQ(Ask(PK_BODY_ask_edges, cube).size(), 12u + Ask(PK_FACE_ask_edges, disc).size());
  ASSERT_OK(PK_FACE_delete(disc, PK_FACE_heal_grow));
  // With the disc gone its ring must go as well, leaving the 6 faces, 12 edges and 8 vertices of a
  // plain cube, still closed and of the same volume.
  EXPECT_EQ(Ask(PK_BODY_ask_faces, cube).size(), 6u);
  EXPECT_EQ(Ask(PK_BODY_ask_edges, cube).size(), 12u);
  EXPECT_EQ(Ask(PK_BODY_ask_vertices, cube).size(), 8u);
  EXPECT_EQ(TypeOf(cube), PK_BODY_type_solid);
  EXPECT_NEAR(AmountOf(cube), 1, 1e-9);
  ExpectValid(cube);
}

// The planes next to a cube's side are square to it, so none can grow over the gap. The second
// call uses the same face again, which relies on the first having left it in place.
TEST_F(Repairs, DeletingAFaceWhoseNeighboursLieOnOtherSurfacesChangesNothing) {
  const PK_BODY_t cube = SewSolid(BoxSheets({}, {1, 1, 1}));
  const PK_FACE_t side = Ask(PK_BODY_ask_faces, cube).front();
  EXPECT_EQ(PK_FACE_delete(side, PK_FACE_heal_grow), PK_ERROR_not_implemented);
  EXPECT_EQ(PK_FACE_delete(side, 0), PK_ERROR_bad_value);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, cube).size(), 6u);
  ExpectValid(cube);
}

}  // namespace
}  // namespace quilmora::test
