// faces_test.cpp: faces that wrap round seams and poles are measured, boxed, moved and split.
#include <chrono>
#include <functional>

#include <quilmora/kernel/output.h>

#include "export_steps.h"

namespace quilmora::test {
namespace {

using Faces = Workshop;

constexpr double kHalfPi = kPi / 2;

struct Case {
  const char* name;
  std::function<PK_BODY_t()> make;
  double area;
  Box3 box;
  UvBox uvBox;
};

PK_BODY_t Patch(PK_SURF_t surface, Vec2 low, Vec2 high, std::vector<Tags> holes = {}) {
  holes.insert(holes.begin(), Rectangle(low, high));
  return Sheet(surface, holes);
}

// The area that a polygon in (u, v) bounds on the unit sphere, where dA = cos v du dv.
double AreaOnBall(const std::vector<Vec2>& corners) {
  double area = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec2 from = corners[i], to = corners[(i + 1) % corners.size()];
    area += from.y == to.y
                ? -std::sin(from.y) * (to.x - from.x)
                : (to.x - from.x) / (to.y - from.y) * (std::cos(to.y) - std::cos(from.y));
  }
  return area;
}

// A band round the south pole whose lower loop comes to the pole twice: at a corner, and by two
// stubs, 2.5e-6 from it at their other ends, on which (u, v) swings back beyond the corner's side.
std::vector<Vec2> BandTouchingThePole() {
  const double pole = -kPi / 2, near = pole + 2.5e-6;
  return {{0, -1},     {0.8, -1},   {1, pole}, {1.6, pole},  {1.8, -1},      {2.6, -1}, {2.8, near},
          {2.7, pole}, {3.5, near}, {3.7, -1}, {kTwoPi, -1}, {kTwoPi, -0.7}, {0, -0.7}};
}

std::vector<Case> Cases() {
  const auto ball = [] { return Sphere({}, 1); };
  const auto ring = [] { return Torus({}, 2, 1); };
  const Interval turn{0, kTwoPi}, tube{-kPi, kPi}, poles{-kHalfPi, kHalfPi};
  return {
      {"band with a hole on the seam",
       [] {
         return Patch(Cylinder({}, 1), {-3, 0}, {kTwoPi - 3, 2}, {Ring({0, 1}, 0.5, 2)});
       },
       2 * kTwoPi - kPi / 4,
       {{-1, -1, 0}, {1, 1, 2}},
       {turn, {0, 2}}},
      {"band with a hole that touches the seam",
       [] {
         return Patch(Cylinder({}, 1), {-3, 0}, {kTwoPi - 3, 2}, {Ring({0.5, 1}, 0.5, 3)});
       },
       2 * kTwoPi - kPi / 4,
       {{-1, -1, 0}, {1, 1, 2}},
       {turn, {0, 2}}},
      {"patch across the seam",
       [] {
         return Patch(Cylinder({}, 1), {-1, 0}, {1, 1});
       },
       2,
       {{std::cos(1), -std::sin(1), 0}, {1, std::sin(1), 1}},
       {{kTwoPi - 1, kTwoPi + 1}, {0, 1}}},
      {"thread of two turns",
       [] {
         return Sheet(Cylinder({}, 1), {Polygon({{1, 0}, {14, 2}, {14, 2.5}, {1, 0.5}})});
       },
       6.5,
       {{-1, -1, 0}, {1, 1, 2.5}},
       {{1, 14}, {0, 2.5}}},
      {"cone to its apex",
       [] {
         return Patch(Cone({}, 1, kPi / 4), {0, -1}, {kTwoPi, 0});
       },
       kPi * std::sqrt(2),
       {{-1, -1, -1}, {1, 1, 0}},
       {turn, {-1, 0}}},
      {"sphere",
       [=] {
         return Patch(ball(), {0, -kHalfPi}, {kTwoPi, kHalfPi});
       },
       4 * kPi,
       {{-1, -1, -1}, {1, 1, 1}},
       {turn, poles}},
      {"sphere with a hole",
       [=] {
         return Patch(ball(), {0, -kHalfPi}, {kTwoPi, kHalfPi}, {Rectangle({2, 0.2}, {4, 1})});
       },
       4 * kPi - 2 * (std::sin(1) - std::sin(0.2)),
       {{-1, -1, -1}, {1, 1, 1}},
       {turn, poles}},
      {"sphere pierced across, on its seam",
       [=] {
         return Patch(ball(), {0, -kHalfPi}, {kTwoPi, kHalfPi},
                      {Ring({0, 0}, 0.5, 3), Ring({kPi, 0}, 0.5, 3)});
       },
       4 * kPi - 2 * kTwoPi * 0.5 * std::cyl_bessel_j(1, 0.5),
       {{-std::pow(std::cos(0.5 / std::sqrt(2)), 2), -1, -1},
        {std::pow(std::cos(0.5 / std::sqrt(2)), 2), 1, 1}},
       {turn, poles}},
      {"lune whose sides run through the poles and just beyond",
       [=] {
         return Sheet(ball(), {Rectangle({1, -kHalfPi - 1e-6}, {2.5, kHalfPi + 1e-6})}, 1e-5);
       },
       3,
       {{std::cos(2.5), 0, -1}, {std::cos(1), 1, 1}},
       {{1, 2.5}, poles}},
      {"band whose lower loop comes to the pole twice",
       [=] { return Sheet(ball(), {Polygon(BandTouchingThePole())}, 2e-6); },
       AreaOnBall(BandTouchingThePole()),
       {{-std::cos(0.7), -std::cos(0.7), -1}, {std::cos(0.7), std::cos(0.7), -std::sin(0.7)}},
       {turn, {-kHalfPi, -0.7}}},
      {"dome",
       [=] {
         return Patch(ball(), {0, 0}, {kTwoPi, kHalfPi});
       },
       kTwoPi,
       {{-1, -1, 0}, {1, 1, 1}},
       {turn, {0, kHalfPi}}},
      {"three quarters of a sphere",
       [=] {
         return Patch(ball(), {kPi, -kHalfPi}, {5 * kHalfPi, kHalfPi});
       },
       3 * kPi,
       {{-1, -1, -1}, {1, 1, 1}},
       {{kPi, 5 * kHalfPi}, poles}},
      {"torus",
       [=] {
         return Patch(ring(), {0, -kPi}, {kTwoPi, kPi});
       },
       2 * kTwoPi * kTwoPi,
       {{-3, -3, -1}, {3, 3, 1}},
       {turn, tube}},
      {"inside of a torus",
       [=] {
         return Patch(ring(), {0, kHalfPi}, {kTwoPi, 3 * kHalfPi});
       },
       kTwoPi * (kTwoPi - 2),
       {{-2, -2, -1}, {2, 2, 1}},
       {turn, {kHalfPi, 3 * kHalfPi}}},
      {"bend of a pipe",
       [=] {
         return Patch(ring(), {kHalfPi, -kPi}, {kTwoPi, kPi});
       },
       1.5 * kTwoPi * kTwoPi,
       {{-3, -3, -1}, {3, 3, 1}},
       {{kHalfPi, kTwoPi}, tube}},
      {"dome on an offset",
       [=] {
         const PK_OFFSET_sf_t form{ball(), 1};
         return Patch(Get(PK_OFFSET_create, &form), {0, 0}, {kTwoPi, kHalfPi});
       },
       4 * kTwoPi,
       {{-2, -2, 0}, {2, 2, 2}},
       {turn, {0, kHalfPi}}},
      {"spun bowl",
       [] {
         const PK_CURVE_t profile = Polynomial({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
         return Patch(Get(PK_CURVE_spin_2, profile, PK_AXIS1_sf_t{{}, {0, 0, 1}}), {0, 0},
                      {1, kTwoPi});
       },
       kPi / 6 * (5 * std::sqrt(5) - 1),
       {{-1, -1, 0}, {1, 1, 1}},
       {{0, 1}, turn}},
  };
}

// As trimmed, with tolerant edges, and as tidied, with exact ones.
void ForEachBody(const std::function<void(const Case&, PK_BODY_t)>& test) {
  for (const Case& row : Cases()) {
    for (const bool tidy : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (tidy ? ", tidied" : ""));
      const PK_BODY_t body = row.make();
      if (tidy) Tidy(body);
      test(row, body);
    }
  }
}

TEST_F(Faces, HaveTheirAreasAndBoxes) {
  ForEachBody([](const Case& row, PK_BODY_t body) {
    EXPECT_NEAR(AmountOf(body), row.area, 1e-6 * row.area);
    ExpectSameBox(BoxOf(body), row.box, 1e-6);
    const auto [u, v] = Get<PK_UVBOX_t>(PK_FACE_find_uvbox, Ask(PK_BODY_ask_faces, body).at(0));
    ExpectSameBox({{u.low, v.low, 0}, {u.high, v.high, 0}},
                  {{row.uvBox.u.low, row.uvBox.v.low, 0}, {row.uvBox.u.high, row.uvBox.v.high, 0}},
                  1e-3);
  });
}

TEST_F(Faces, SurviveAMirror) {
  ForEachBody([](const Case& row, PK_BODY_t body) {
    ASSERT_OK(PK_BODY_transform(body, Motion({{0, 2, 0}, {2, 0, 0}, {0, 0, 2}})));
    EXPECT_NEAR(AmountOf(body), 4 * row.area, 4e-6 * row.area);
    EXPECT_NEAR(BoxOf(body).low.y, 2 * row.box.low.x, 1e-6);
    ExpectValid(body);
  });
}

TEST_F(Faces, SplitForExportIntoColouredPiecesOfTheSameArea) {
  ForEachBody([](const Case& row, PK_BODY_t body) {
    SetColour(Ask(PK_BODY_ask_faces, body).at(0), {0, 1, 0});
    SplitForExport(body);
    EXPECT_NEAR(AmountOf(body), row.area, 1e-6 * row.area);
    for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, body))
      EXPECT_EQ(ColourOf(face), (std::vector{0.0, 1.0, 0.0}));
    ExpectExportable(body);
    ExpectValid(body);
  });
}

TEST_F(Faces, OneCutOnlyOpensABandAndASecondThereChangesNothing) {
  const PK_BODY_t body = Patch(Cylinder({}, 1), {0, 0}, {kTwoPi, 2});
  Tidy(body);
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, body).at(0);
  EXPECT_EQ(Get(PK_FACE_find_outer_loop, face), PK_ENTITY_null);
  for (const double u : {0.0, kTwoPi}) {
    int count = -1;
    ASSERT_OK(PK_FACE_split_at_param(face, u, PK_PARAM_direction_u, &count, nullptr));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Ask(PK_BODY_ask_edges, body).size(), 3u);
  }
  EXPECT_NE(Get(PK_FACE_find_outer_loop, face), PK_ENTITY_null);

  const PK_EDGE_t edge = Ask(PK_BODY_ask_edges, body).at(0);
  PK_VERTEX_t vertex = 0;
  PK_EDGE_t added = 0;
  ASSERT_OK(PK_EDGE_split_at_param(
      edge, Get<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).interval.low, &vertex, &added));
  EXPECT_EQ(added, PK_ENTITY_null);
  EXPECT_EQ(std::ranges::count(Ask(PK_BODY_ask_vertices, body), vertex), 1);
}

// What is found of faces ahead holds only while they stand: a split changes the face it cuts, and
// its neighbours, whose edges it cuts too.
TEST_F(Faces, FoundAheadAnswerAsTheyAreAfterASplit) {
  const PK_BODY_t band = Patch(Cylinder({}, 1), {0, 0}, {kTwoPi, 2});
  Tidy(band);
  const PK_FACE_t whole = Ask(PK_BODY_ask_faces, band).at(0);
  ASSERT_OK(PK_FACE_prepare_domains(1, &whole));
  EXPECT_EQ(Get(PK_FACE_find_outer_loop, whole), PK_ENTITY_null);
  int count = -1;
  ASSERT_OK(PK_FACE_split_at_param(whole, 0, PK_PARAM_direction_u, &count, nullptr));
  EXPECT_NE(Get(PK_FACE_find_outer_loop, whole), PK_ENTITY_null);

  const PK_BODY_t box = SewSolid(BoxSheets({0, 0, 0}, {2, 2, 2}));
  const Tags faces = Ask(PK_BODY_ask_faces, box);
  ASSERT_OK(PK_FACE_prepare_output(static_cast<int>(faces.size()), faces.data(), 1e-6));
  EXPECT_NEAR(AreaOf({faces[0]}), 4, 1e-9);
  const auto [u, v] = Get<PK_UVBOX_t>(PK_FACE_find_uvbox, faces.at(0));
  ASSERT_OK(PK_FACE_split_at_param(faces[0], (u.low + u.high) / 2, PK_PARAM_direction_u, &count,
                                   nullptr));
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(AreaOf({faces[0]}), 2, 1e-9);
  EXPECT_NEAR(AmountOf(box), 8, 1e-9);
  int cut = 0;
  for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, box)) {
    PK_SURF_t surface = PK_ENTITY_null;
    bool sense = false;
    PK_FACE_trim_curve_t* curves = nullptr;
    ASSERT_OK(PK_FACE_output_surf_trimmed(face, PK_FACE_surf_form_own, 1e-6, &surface, &sense,
                                          &count, &curves));
    const std::size_t edges = Ask(PK_FACE_ask_edges, face).size();
    EXPECT_EQ(Take(count, curves).size(), edges) << "face " << face;
    if (edges == 5) ++cut;
  }
  EXPECT_EQ(cut, 2);  // The two neighbours across which the cut runs.
}

// A pin that stands a micrometre proud of its plate leaves a band that thin. Its exact edges are
// apart, so the cuts that open it must reach across it.
TEST_F(Faces, ABandThinnerThanTheShortestSplitIsStillOpened) {
  const double height = 1e-6;
  const PK_BODY_t body = Patch(Cylinder({}, 1e-3), {0, 0}, {kTwoPi, height});
  Tidy(body);
  SplitForExport(body);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), 2u);
  EXPECT_NEAR(AmountOf(body), kTwoPi * 1e-3 * height, 1e-6 * kTwoPi * 1e-3 * height);
  ExpectExportable(body);
  ExpectValid(body);
}

// A comb on a cylinder whose teeth each cross the seam twice: each stretch of the seam is tested
// against the whole boundary, so the work grows with the square of the teeth. A face that would
// take more than seconds is left whole, as a failed split, rather than cut for minutes.
TEST_F(Faces, ACutThatWouldCostTheSquareOfAHugeBoundaryIsRefusedAtOnce) {
  const auto comb = [](int teeth) {
    std::vector<Vec2> corners{{-0.5, 0}};
    for (int i = 0; i < teeth; ++i) {
      const double v = 2e-4 * i;
      corners.insert(corners.end(), {{0.3, v}, {0.3, v + 1e-4}, {-0.3, v + 1e-4}});
      if (i + 1 < teeth) corners.push_back({-0.3, v + 2e-4});
    }
    corners.push_back({-0.5, 2e-4 * teeth - 1e-4});
    return Sheet(Cylinder({}, 0.01), {Polygon(corners)});
  };
  const PK_BODY_t few = comb(100);
  SplitForExport(few);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, few).size(), 101u);
  ExpectExportable(few);
  ExpectValid(few);

  const PK_BODY_t many = comb(6000);
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, many).at(0);
  const auto start = std::chrono::steady_clock::now();
  int count = 0;
  EXPECT_EQ(PK_FACE_split_at_param(face, 0, PK_PARAM_direction_u, &count, nullptr),
            PK_ERROR_failed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Ask(PK_BODY_ask_faces, many).size(), 1u);
}

// The corners of the box lie outside the triangle, and the surface is highest at one of them.
TEST_F(Faces, HoldOnlyWhatIsInsideTheirLoops) {
  const PK_BODY_t body =
      Sheet(Sphere({}, 1), {Polygon({{0, 1}, {1, 0}, {1, 1}}), Ring({0.8, 0.8}, 0.1, 2)});
  EXPECT_NEAR(BoxOf(body).high.x, std::cos(0.5) * std::cos(0.5), 1e-6);

  const std::pair<PK_UV_t, PK_CLASS_t> cases[] = {
      {{0.9, 0.5}, PK_CLASS_face}, {{0.9 - kTwoPi, 0.5}, PK_CLASS_face},
      {{0.8, 0.8}, PK_CLASS_null}, {{0.4, 0.4}, PK_CLASS_null},
      {{0, 0}, PK_CLASS_null},     {{0.5, 0.5}, PK_CLASS_edge},
      {{1, 1}, PK_CLASS_vertex}};
  for (const auto& [uv, expected] : cases) {
    const PK_TOPOL_t found =
        Get(PK_FACE_contains_vectors, Ask(PK_BODY_ask_faces, body).at(0), 1, &uv);
    EXPECT_EQ(found ? ClassOf(found) : PK_CLASS_null, expected) << uv.u << ", " << uv.v;
  }
}

// Each arc is put on the surface as the import does, closely enough for tidying to find it exact.
PK_BODY_t SheetOfArcs(PK_SURF_t surface, const std::vector<std::pair<PK_CURVE_t, Interval>>& arcs,
                      double gap) {
  Tags curves;
  std::vector<PK_INTERVAL_t> intervals;
  for (const auto& [arc, range] : arcs) {
    int count = 0;
    PK_CURVE_t* pieces = nullptr;
    EXPECT_OK(
        PK_CURVE_make_spcurves_2(arc, {range.low, range.high}, surface, 1e-10, &count, &pieces));
    for (const PK_CURVE_t piece : Take(count, pieces)) {
      curves.push_back(piece);
      intervals.push_back(IntervalOf(piece));
    }
  }
  const std::vector<int> loops(curves.size(), 0);
  const PK_SURF_trim_data_t data{static_cast<int>(curves.size()), curves.data(), intervals.data(),
                                 loops.data()};
  PK_BODY_t body = PK_ENTITY_null;
  PK_SURF_trim_state_t state = 0;
  EXPECT_OK(PK_SURF_make_sheet_trimmed(surface, &data, gap, &body, &state));
  return body;
}

std::pair<PK_CURVE_t, Interval> GreatArc(double radius, const Vec3& from, const Vec3& to) {
  const double angle = std::atan2(Length(Cross(from, to)), Dot(from, to));
  return {Circle({{}, Normalized(Cross(from, to)), from}, radius), {0, angle}};
}

// Of the spherical polygon with these corners on the unit sphere, anticlockwise.
double SphericalArea(const std::vector<Vec3>& corners) {
  double sum = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec3& at = corners[i];
    const Vec3& before = corners[(i + corners.size() - 1) % corners.size()];
    const Vec3& after = corners[(i + 1) % corners.size()];
    const auto towards = [&](const Vec3& p) { return Normalized(p - at * Dot(at, p)); };
    sum += std::acos(Dot(towards(before), towards(after)));
  }
  return sum - kPi * static_cast<double>(corners.size() - 2);
}

// The tip of a pin, cut by two planes that nearly meet at its pole: both arcs end at one tolerant
// vertex that is within its tolerance of the pole, but neither reaches the pole, so each still
// swings round it on the way.
TEST_F(Faces, ThatComeWithinToleranceOfAPoleKeepTheirArea) {
  struct Tip {
    double radius, apart;
  };
  for (const auto [radius, apart] : {Tip{1e-3, 5e-3}, Tip{1, 1e-3}}) {
    SCOPED_TRACE(testing::Message() << "radius " << radius << ", tips " << apart << " apart");
    const double top = std::sqrt(1 - apart * apart / 2), side = std::sin(0.3), out = std::cos(0.3);
    const Vec3 right{out, side, 0}, rightTip{apart / 2, apart / 2, top};
    const Vec3 leftTip{apart / 2, -apart / 2, top}, left{out, -side, 0};
    const PK_BODY_t body = SheetOfArcs(Sphere({}, radius),
                                       {GreatArc(radius, right, rightTip),
                                        GreatArc(radius, leftTip, left),
                                        {Circle({}, radius), {-0.3, 0.3}}},
                                       1.5 * apart * radius);
    ASSERT_NE(body, PK_ENTITY_null);
    // The gap at the tip runs round the pole rather than straight across, which is a sliver of
    // about the gap's square.
    const double area = SphericalArea({right, rightTip, leftTip, left}) * radius * radius;
    for (const bool tidy : {false, true}) {
      SCOPED_TRACE(tidy ? "exact edges" : "tolerant edges");
      if (tidy) Tidy(body);
      EXPECT_NEAR(AmountOf(body), area, apart * apart * area);
    }
    for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, body))
      EXPECT_EQ(ToleranceOf(edge), 0) << "the arcs were not made exact";
  }
}

// A plate's edges that reach their corners only within the corners' tolerance. A reader chains
// the trimming curves at a finer tolerance than that, and must find the loop closed.
TEST_F(Faces, GiveTrimmingCurvesThatMeetThoughTheirEdgesMissTheVertices) {
  const double size = 1e-4, miss = 5e-7;
  const auto side = [](Vec2 from, Vec2 to) {
    return Polynomial({{from.x, from.y, 0}, {to.x - from.x, to.y - from.y, 0}});
  };
  const PK_BODY_t body = Sheet(Plane({}),
                               {{side({0, 0}, {size, miss}), side({size, 0}, {size, size}),
                                 side({size, size}, {0, size - miss}), side({miss, size}, {0, 0})}},
                               10 * miss);
  ASSERT_NE(body, PK_ENTITY_null);
  for (const bool tidy : {false, true}) {
    SCOPED_TRACE(tidy ? "exact edges" : "tolerant edges");
    if (tidy) Tidy(body);
    const PK_FACE_t face = Ask(PK_BODY_ask_faces, body).at(0);
    PK_SURF_t surface = PK_ENTITY_null;
    bool sense = false;
    int count = 0;
    PK_FACE_trim_curve_t* curves = nullptr;
    ASSERT_OK(PK_FACE_output_surf_trimmed(face, PK_FACE_surf_form_own, 1e-6, &surface, &sense,
                                          &count, &curves));
    const std::vector<PK_FACE_trim_curve_t> trims = Take(count, curves);
    ASSERT_EQ(trims.size(), 4u);
    for (std::size_t i = 0; i < trims.size(); ++i) {
      const PK_FACE_trim_curve_t &trim = trims[i], &next = trims[(i + 1) % trims.size()];
      EXPECT_LT(Distance(PointOn(trim.spcurve, trim.interval.high),
                         PointOn(next.spcurve, next.interval.low)),
                1e-12)
          << "after curve " << i;
    }
  }
}

}  // namespace
}  // namespace quilmora::test
