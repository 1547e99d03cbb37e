// solids_test.cpp: sheets that are trimmed, sewn and tidied give valid solids of the known volume.
#include <algorithm>
#include <array>
#include <functional>

#include "kernel/queries.h"
#include "support/raised_corners.h"
#include "workshop.h"

namespace quilmora::test {
namespace {

constexpr double kR = 0.02, kH = 0.05;

PK_BODY_t Disc(double z, double radius, int arcs) {
  return Sheet(Plane({{0, 0, z}}), {Ring({}, radius, arcs)});
}

Tags Halves(const std::function<PK_SURF_t()>& surface, double low, double high) {
  return {Sheet(surface(), {Rectangle({0, low}, {kPi, high})}),
          Sheet(surface(), {Rectangle({-kPi, low}, {0, high})})};
}

Tags With(Tags sheets, const Tags& more) {
  sheets.insert(sheets.end(), more.begin(), more.end());
  return sheets;
}

Tags DrilledBlock() {
  Tags sheets = BoxSheets({-kH, -kH, 0}, {kH, kH, kH});
  for (const int i : {0, 1}) {
    sheets[i] = Sheet(Plane({{0, 0, i * kH}}), {Rectangle({-kH, -kH}, {kH, kH}), Ring({}, kR, 2)});
  }
  // The two halves of the wall are parameterised from opposite ends.
  sheets.push_back(Sheet(Cylinder({}, kR), {Rectangle({0, 0}, {kPi, kH})}));
  sheets.push_back(Sheet(Cylinder({{0, 0, kH}, {0, 0, -1}}, kR), {Rectangle({0, 0}, {kPi, kH})}));
  return sheets;
}

// A box whose top is z = kH + 16 kR u (1 - u) v (1 - v).
Tags Cushion() {
  Tags sheets = BoxSheets({}, {kH, kH, kH});
  const double k = 16 * kR;
  const PK_SURF_t top = PolynomialPatch(2, 2,
                                        {{0, 0, kH},
                                         {kH, 0, 0},
                                         {},  //
                                         {0, kH, 0},
                                         {0, 0, k},
                                         {0, 0, -k},  //
                                         {},
                                         {0, 0, -k},
                                         {0, 0, k}});
  sheets[0] = Sheet(top, {Rectangle({0, 0}, {1, 1})});
  return sheets;
}

// The cylinder is cut by the plane z = kH + y, so that one edge is an ellipse.
Tags SlantedCylinder() {
  const double s = std::sqrt(0.5);
  const Frame slant{{0, 0, kH}, {0, -s, s}, {0, s, s}};
  const PK_ELLIPSE_sf_t form{
      {ToC(slant.origin), ToC(slant.axis), ToC(slant.reference)}, kR / s, kR};
  PK_CURVE_t ellipse = 0;
  EXPECT_OK(PK_ELLIPSE_create(&form, &ellipse));
  const auto trimmed = [](PK_SURF_t surface, const Tags& curves) {
    const PK_INTERVAL_t intervals[] = {{0, kTwoPi}, {0, kTwoPi}};
    const int loopIds[] = {7, 3};
    const PK_SURF_trim_data_t data{static_cast<int>(curves.size()), curves.data(), intervals,
                                   loopIds};
    PK_BODY_t body = 0;
    PK_SURF_trim_state_t state = 0;
    EXPECT_OK(PK_SURF_make_sheet_trimmed(surface, &data, 1e-7, &body, &state));
    return body;
  };
  return {trimmed(Cylinder({}, kR), {ellipse, Circle({}, kR)}), trimmed(Plane(slant), {ellipse}),
          Disc(0, kR, 3)};
}

PK_SURF_t Spun(PK_CURVE_t profile) {
  PK_SURF_t spun = 0;
  EXPECT_OK(PK_CURVE_spin_2(profile, {{0, 0, 0}, {0, 0, 1}}, &spun));
  return spun;
}

// A cone and its base, both from lines that run on through the axis.
Tags SpunCone() {
  Tags sheets;
  for (const double from : {0.0, kPi}) {
    sheets.push_back(Sheet(Spun(Line({0, 0, kH}, {kR, 0, -kH})),
                           {Rectangle({0, from}, {std::hypot(kR, kH), from + kPi})}));
  }
  sheets.push_back(Sheet(Spun(Line({}, {1, 0, 0})), {Rectangle({0, 0}, {kR, kTwoPi})}));
  return sheets;
}

struct Census {
  std::size_t faces, edges, vertices, tolerantEdges;
  auto operator<=>(const Census&) const = default;
  friend void PrintTo(const Census& c, std::ostream* out) {
    *out << c.faces << " faces, " << c.edges << " edges (" << c.tolerantEdges << " tolerant), "
         << c.vertices << " vertices";
  }
};

Census CensusOf(PK_BODY_t body) {
  const Tags edges = Ask(PK_BODY_ask_edges, body);
  return {Ask(PK_BODY_ask_faces, body).size(), edges.size(), Ask(PK_BODY_ask_vertices, body).size(),
          static_cast<std::size_t>(std::ranges::count_if(edges, ToleranceOf))};
}

using Solids = Workshop;

Vec3 FromC(const PK_VECTOR_t& v) { return {v.x, v.y, v.z}; }

struct KnownSolid {
  const char* name;
  Tags sheets;
  double volume;
  Census tidied;
};

// The wall of a cylinder of radius kR and height kH as a rational spline, with its circles along
// u or along v; its parameters run over 0 to 1. A taper widens it by that much per height.
PK_SURF_t RationalWall(bool circlesAlongU, double taper = 0) {
  const double s = std::sqrt(0.5);
  const double corners[9][3] = {{1, 0, 1},   {1, 1, s},  {0, 1, 1},  {-1, 1, s}, {-1, 0, 1},
                                {-1, -1, s}, {0, -1, 1}, {1, -1, s}, {1, 0, 1}};
  std::vector<double> vertices;
  const auto add = [&](int i, int j) {
    const auto& [x, y, w] = corners[i];
    const double radius = kR + taper * kH * j;
    vertices.insert(vertices.end(), {w * radius * x, w * radius * y, w * kH * j, w});
  };
  for (int a = 0; a < (circlesAlongU ? 9 : 2); ++a)
    for (int b = 0; b < (circlesAlongU ? 2 : 9); ++b) circlesAlongU ? add(a, b) : add(b, a);
  double circleKnots[] = {0, 0.25, 0.5, 0.75, 1}, lineKnots[] = {0, 1};
  int circleRuns[] = {3, 2, 2, 2, 3}, lineRuns[] = {2, 2};
  const PK_KNOTS_sf_t circle{2, 9, 5, circleKnots, circleRuns, false, false};
  const PK_KNOTS_sf_t line{1, 2, 2, lineKnots, lineRuns, false, false};
  const PK_BSURF_sf_t form{circlesAlongU ? circle : line, circlesAlongU ? line : circle, 4, true,
                           vertices.data()};
  PK_SURF_t wall = 0;
  EXPECT_OK(PK_BSURF_create(&form, &wall));
  return wall;
}

std::vector<KnownSolid> KnownSolids() {
  const auto cone = [] { return Cone({}, 0, std::atan(kR / kH)); };
  const auto sphere = [] { return Sphere({}, kR); };
  const auto torus = [] { return Torus({}, kH, kR); };
  const auto seamed = [](PK_SURF_t surface, double low, double high) {
    return Sheet(surface, {Rectangle({0, low}, {kTwoPi, high})});
  };
  const double disc = kPi * kR * kR, ball = 4 * disc * kR / 3, ring = kTwoPi * kH * disc;
  return {
      {"drilled block", DrilledBlock(), (4 * kH * kH - disc) * kH, {7, 14, 8, 0}},
      {"seamed cylinder",
       {seamed(Cylinder({}, kR), 0, kH), Disc(0, kR, 1), Disc(kH, kR, 2)},
       disc * kH,
       {3, 2, 0, 0}},
      {"slanted cylinder", SlantedCylinder(), disc * kH, {3, 2, 1, 1}},
      {"seamed cone", {seamed(cone(), 0, kH), Disc(kH, kR, 1)}, disc * kH / 3, {2, 1, 1, 0}},
      {"cone in halves", With(Halves(cone, 0, kH), {Disc(kH, kR, 2)}), disc * kH / 3, {2, 1, 1, 0}},
      {"spun cone", SpunCone(), disc * kH / 3, {2, 1, 1, 0}},
      {"seamed sphere", {seamed(sphere(), -kPi / 2, kPi / 2)}, ball, {1, 0, 0, 0}},
      {"sphere in halves", Halves(sphere, -kPi / 2, kPi / 2), ball, {1, 0, 0, 0}},
      {"larger cap",
       {seamed(sphere(), -kPi / 2, kPi / 6), Disc(kR / 2, kR * std::sqrt(0.75), 1)},
       ball * 27 / 32,
       {2, 1, 0, 0}},
      {"seamed torus", {seamed(torus(), -kPi, kPi)}, ring, {1, 0, 0, 0}},
      {"torus in quarters",
       With(Halves(torus, 0, kPi), Halves(torus, kPi, kTwoPi)),
       ring,
       {1, 0, 0, 0}},
      {"lower half of a torus",
       {seamed(torus(), kPi, kTwoPi),
        Sheet(Plane({}), {Ring({}, kH + kR, 2), Ring({}, kH - kR, 2)})},
       ring / 2,
       {2, 2, 0, 0}},
      {"B-spline face", Cushion(), kH * kH * (kH + 4 * kR / 9), {6, 12, 8, 0}},
      // The volume is integrated along the wall's lines, then along its circles.
      {"rational wall, circles along u",
       {Sheet(RationalWall(true), {Rectangle({0, 0}, {1, 1})}), Disc(0, kR, 1), Disc(kH, kR, 2)},
       disc * kH,
       {3, 2, 0, 0}},
      {"rational wall, circles along v",
       {Sheet(RationalWall(false), {Rectangle({0, 0}, {1, 1})}), Disc(0, kR, 1), Disc(kH, kR, 2)},
       disc * kH,
       {3, 2, 0, 0}},
  };
}

TEST_F(Solids, HaveTheKnownVolumeBeforeAndAfterTidying) {
  for (const auto& row : KnownSolids()) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t body = SewSolid(row.sheets);
    ExpectValid(body);
    EXPECT_NEAR(AmountOf(body), row.volume, 1e-6 * row.volume);
    Tidy(body);
    ExpectValid(body);
    EXPECT_NEAR(AmountOf(body), row.volume, 1e-6 * row.volume);
    EXPECT_EQ(CensusOf(body), row.tidied);
  }
}

// The class of the surface of a sheet of one face, once the sheet is tidied.
PK_CLASS_t TidiedClass(PK_BODY_t sheet) {
  Tidy(sheet);
  const Tags faces = Ask(PK_BODY_ask_faces, sheet);
  EXPECT_EQ(faces.size(), 1u);
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = false;
  if (faces.empty() || PK_FACE_ask_oriented_surf(faces.front(), &surface, &sense))
    return PK_CLASS_null;
  return ClassOf(surface);
}

// A cone whose apex lies a million kilometres away cannot be told from its cylinder on the face,
// and sums taken from its apex would lose all the digits of the face's.
TEST_F(Solids, AWallTooSlightlyTaperedToTellIsTidiedToACylinder) {
  const struct {
    double taper;
    PK_CLASS_t tidied;
  } cases[] = {{0, PK_CLASS_cyl}, {2.6e-10, PK_CLASS_cyl}, {1e-3, PK_CLASS_cone}};
  for (const auto& [taper, tidied] : cases) {
    SCOPED_TRACE(taper);
    const PK_BODY_t wall = Sheet(RationalWall(true, taper), {Rectangle({0, 0}, {1, 1})});
    EXPECT_EQ(TidiedClass(wall), tidied);
    const double area = kPi * (2 * kR + taper * kH) * std::hypot(kH, taper * kH);
    EXPECT_NEAR(AreaOf(Ask(PK_BODY_ask_faces, wall)), area, 1e-9 * area);
  }
}

// A square sheet `side` metres wide whose knots run to `span`, as V5 counts them in millimetres.
PK_BODY_t CornersRaised(double side, double rise, double span, double pull = 0) {
  RaisedCorners net(side, rise, span, pull);
  std::vector<double> vertices;
  for (const Vec3& pole : net.poles) vertices.insert(vertices.end(), {pole.x, pole.y, pole.z});
  const PK_KNOTS_sf_t axis{net.kDegree,
                           net.kPoles,
                           static_cast<int>(net.knots.size()),
                           net.knots.data(),
                           net.runs.data(),
                           false,
                           false};
  const PK_BSURF_sf_t form{axis, axis, 3, false, vertices.data()};
  PK_SURF_t surface = PK_ENTITY_null;
  EXPECT_OK(PK_BSURF_create(&form, &surface));
  return Sheet(surface, {Rectangle({0, 0}, {span, span})});
}

// Only a face that is flat all over is tidied to a plane, whatever its size and however long its
// knots run: a corner that rises 1.35 mm is kept, and the edges of one whose parameters run
// unevenly stay where they were.
TEST_F(Solids, ASplineIsTidiedToAPlaneOnlyWhereItIsFlatAllOver) {
  const struct {
    double side, rise, span, pull;
    PK_CLASS_t tidied;
  } cases[] = {
      {2, 1.35e-3, 1, 0, PK_CLASS_bsurf},      {2, 1.35e-3, 2000, 0, PK_CLASS_bsurf},
      {20, 1.35e-3, 20000, 0, PK_CLASS_bsurf}, {400, 1.35e-3, 400000, 0, PK_CLASS_bsurf},
      {20, 0, 20000, 0, PK_CLASS_plane},       {400, 0, 400000, 0, PK_CLASS_plane},
      {20, 0, 20000, 0.7, PK_CLASS_plane},
  };
  for (const auto& [side, rise, span, pull, tidied] : cases) {
    SCOPED_TRACE(testing::Message()
                 << side << " m, knots to " << span << ", rise " << rise << ", pull " << pull);
    const PK_BODY_t sheet = CornersRaised(side, rise, span, pull);
    EXPECT_EQ(TidiedClass(sheet), tidied);
    ExpectValid(sheet);
    PK_BOX_t box{};
    ASSERT_OK(PK_TOPOL_find_box(sheet, &box));
    EXPECT_NEAR(box.low.x, pull, 1e-7);
    EXPECT_NEAR(box.high.x, side - pull, 1e-7);
    EXPECT_NEAR(box.high.z, rise, 1e-9);
  }
}

TEST_F(Solids, RationalWallsHaveTheAreaOfTheirCylinder) {
  for (const bool circlesAlongU : {true, false}) {
    SCOPED_TRACE(circlesAlongU ? "circles along u" : "circles along v");
    const PK_BODY_t wall = Sheet(RationalWall(circlesAlongU), {Rectangle({0, 0}, {1, 1})});
    EXPECT_NEAR(AreaOf(Ask(PK_BODY_ask_faces, wall)), kTwoPi * kR * kH, 1e-9 * kR * kH);
  }
}

// A tube whose wall is too thin for the rough volume to be trusted: its side must still come out
// right, however its sheets face.
TEST_F(Solids, ThinWallsFaceOutwardsEitherWayTheirSheetsFace) {
  constexpr double kWall = 1e-4, kInner = kR - kWall;
  const auto seamed = [](double radius) {
    return Sheet(Cylinder({}, radius), {Rectangle({0, 0}, {kTwoPi, kH})});
  };
  const auto annulus = [](double z) {
    return Sheet(Plane({{0, 0, z}}), {Ring({}, kR, 2), Ring({}, kInner, 2)});
  };
  const double volume = kPi * (kR * kR - kInner * kInner) * kH;
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "as made");
    Tags sheets{seamed(kR), seamed(kInner), annulus(0), annulus(kH)};
    for (const PK_BODY_t sheet : sheets) {
      if (turned) {
        ASSERT_OK(PK_BODY_reverse_orientation(sheet));
      }
    }
    const PK_BODY_t body = SewSolid(sheets);
    ASSERT_EQ(TypeOf(body), PK_BODY_type_solid);
    ExpectValid(body);
    EXPECT_NEAR(AmountOf(body), volume, 1e-6 * volume);
  }
}

// The mesh of a tidied solid, whose faces have no seams, closes round its volume and covers its
// area, with its normals pointing out.
TEST_F(Solids, MeshToTheirAreaAndVolume) {
  for (const auto& row : KnownSolids()) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t body = SewSolid(row.sheets);
    Tidy(body);
    PK_BODY_facets_t facets{};
    ASSERT_OK(PK_BODY_make_facets(body, 1e-4, 0.2, &facets));
    EXPECT_EQ(facets.n_failed, 0);
    EXPECT_EQ(facets.n_faces, static_cast<int>(row.tidied.faces));
    double area = 0, volume = 0, outward = 0;
    for (int i = 0; i < facets.n_triangles; ++i) {
      const int* corner = facets.triangles + 3 * i;
      const Vec3 a = FromC(facets.positions[corner[0]]), b = FromC(facets.positions[corner[1]]),
                 c = FromC(facets.positions[corner[2]]);
      const Vec3 normal = Cross(b - a, c - a);
      area += Length(normal) / 2;
      volume += Dot(a, Cross(b, c)) / 6;
      for (int k = 0; k < 3; ++k) outward += Dot(normal, FromC(facets.normals[corner[k]]));
    }
    EXPECT_NEAR(volume, row.volume, 0.01 * row.volume);
    const double exact = AreaOf(Ask(PK_BODY_ask_faces, body));
    EXPECT_NEAR(area, exact, 0.005 * exact);
    EXPECT_GT(outward, 0);
    for (auto* array : std::initializer_list<void*>{
             facets.faces, facets.face_positions, facets.face_triangles, facets.positions,
             facets.normals, facets.triangles, facets.edges, facets.edge_points, facets.points,
             facets.failed})
      PK_MEMORY_free(array);
  }
}

void FreeFacets(PK_BODY_facets_t& facets) {
  for (auto* array :
       std::initializer_list<void*>{facets.faces, facets.face_positions, facets.face_triangles,
                                    facets.positions, facets.normals, facets.triangles,
                                    facets.edges, facets.edge_points, facets.points, facets.failed})
    PK_MEMORY_free(array);
}

// Measured beside the meshing, a solid has the mesh and the measures of the two calls made in
// turn, and is measured even where the mesh is refused.
TEST_F(Solids, MeasureAsTheyMesh) {
  for (const auto& row : KnownSolids()) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t body = SewSolid(row.sheets);
    Tidy(body);
    double volume = 0, area = 0;
    ASSERT_OK(PK_TOPOL_eval_mass_props(1, &body, 1, &volume, &area));
    PK_BODY_facets_t alone{}, beside{};
    ASSERT_OK(PK_BODY_make_facets(body, 1e-4, 0.2, &alone));
    PK_ERROR_code_t error = PK_ERROR_bad_value;
    double measuredVolume = 0, measuredArea = 0;
    ASSERT_OK(PK_BODY_make_facets_measured(body, 1e-4, 0.2, 1, &beside, &error, &measuredVolume,
                                           &measuredArea));
    EXPECT_EQ(error, PK_ERROR_no_errors);
    EXPECT_EQ(measuredVolume, volume);
    EXPECT_EQ(measuredArea, area);
    ASSERT_EQ(beside.n_positions, alone.n_positions);
    ASSERT_EQ(beside.n_triangles, alone.n_triangles);
    EXPECT_TRUE(
        std::equal(beside.triangles, beside.triangles + 3 * beside.n_triangles, alone.triangles));
    FreeFacets(alone);
    FreeFacets(beside);

    error = PK_ERROR_bad_value;
    measuredVolume = 0;
    EXPECT_EQ(
        PK_BODY_make_facets_measured(body, -1, 0.2, 1, &beside, &error, &measuredVolume, nullptr),
        PK_ERROR_bad_value);
    EXPECT_EQ(error, PK_ERROR_no_errors);
    EXPECT_EQ(measuredVolume, volume);
  }
}

// The mesher may be loaded ahead, twice over, and the session stopped while it loads; bodies then
// mesh as ever. Outside a session there is nothing to load it for.
TEST_F(Solids, MeshOnceTheMesherIsLoadedAhead) {
  ASSERT_OK(PK_SESSION_load_mesher());
  ASSERT_OK(PK_SESSION_load_mesher());
  ASSERT_OK(PK_SESSION_stop());
  EXPECT_EQ(PK_SESSION_load_mesher(), PK_ERROR_not_started);
  SetUp();
  ASSERT_OK(PK_SESSION_load_mesher());
  const PK_BODY_t body = SewSolid(KnownSolids().front().sheets);
  Tidy(body);
  PK_BODY_facets_t facets{};
  ASSERT_OK(PK_BODY_make_facets(body, 1e-4, 0.2, &facets));
  EXPECT_EQ(facets.n_failed, 0);
  EXPECT_GT(facets.n_triangles, 0);
  for (auto* array :
       std::initializer_list<void*>{facets.faces, facets.face_positions, facets.face_triangles,
                                    facets.positions, facets.normals, facets.triangles,
                                    facets.edges, facets.edge_points, facets.points, facets.failed})
    PK_MEMORY_free(array);
}

// Bodies made ready ahead, all at once, mesh at each chord as their twins that were not; those
// never meshed are dropped as the session stops.
TEST_F(Solids, MeshAsBeforeOnceMadeReadyAhead) {
  const std::vector<KnownSolid> solids = KnownSolids();
  std::vector<PK_BODY_t> ready, twins;
  // Sewing takes the sheets, so each set is made anew.
  for (auto* bodies : {&ready, &twins})
    for (const auto& row : bodies == &ready ? solids : KnownSolids()) {
      bodies->push_back(SewSolid(row.sheets));
      Tidy(bodies->back());
    }
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, ready.front()).front();
  EXPECT_EQ(PK_BODY_prepare_facets(1, &face), PK_ERROR_wrong_entity);
  EXPECT_EQ(PK_BODY_prepare_facets(1, nullptr), PK_ERROR_null_arg);
  ASSERT_OK(PK_BODY_prepare_facets(static_cast<int>(ready.size()), ready.data()));
  constexpr std::array kChords{1e-4, 3e-5};
  const auto same = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  for (std::size_t i = 0; i < solids.size(); ++i) {
    SCOPED_TRACE(solids[i].name);
    // Both chords of one body first: the second mesh keeps the shape that the first took.
    std::array<PK_BODY_facets_t, kChords.size()> made{}, twin{};
    for (std::size_t c = 0; c < kChords.size(); ++c)
      ASSERT_OK(PK_BODY_make_facets(ready[i], kChords[c], 0.2, &made[c]));
    for (std::size_t c = 0; c < kChords.size(); ++c)
      ASSERT_OK(PK_BODY_make_facets(twins[i], kChords[c], 0.2, &twin[c]));
    for (std::size_t c = 0; c < kChords.size(); ++c) {
      EXPECT_EQ(made[c].n_failed, 0);
      ASSERT_EQ(made[c].n_positions, twin[c].n_positions);
      ASSERT_EQ(made[c].n_triangles, twin[c].n_triangles);
      EXPECT_TRUE(std::equal(made[c].triangles, made[c].triangles + 3 * made[c].n_triangles,
                             twin[c].triangles));
      EXPECT_TRUE(std::equal(made[c].positions, made[c].positions + made[c].n_positions,
                             twin[c].positions, same));
      FreeFacets(made[c]);
      FreeFacets(twin[c]);
    }
  }
  ASSERT_OK(PK_BODY_prepare_facets(static_cast<int>(twins.size()), twins.data()));
  ASSERT_OK(PK_SESSION_stop());
  SetUp();
}

// A body's edges are made exact from forms found for all of them at its first edge. Turning the
// sheet over turns its fins, so the forms found before no longer hold and must not be used.
TEST_F(Solids, EdgesMadeExactAfterTheirSheetTurnsOverRunBetweenTheirVertices) {
  const PK_BODY_t sheet =
      Sheet(Plane({}), {Polygon({{0, 0}, {0.1, 0}, {0.1, 0.1}, {0.05, 0.15}, {0, 0.1}})});
  const Tags edges = Ask(PK_BODY_ask_edges, sheet);
  ASSERT_EQ(std::ranges::count_if(edges, ToleranceOf), 5);
  ASSERT_OK(PK_EDGE_reset_precision(edges[0]));
  ASSERT_OK(PK_BODY_reverse_orientation(sheet));
  for (const PK_EDGE_t edge : edges) ASSERT_OK(PK_EDGE_reset_precision(edge));
  EXPECT_EQ(std::ranges::count_if(edges, ToleranceOf), 0);
  ExpectValid(sheet);
}

// Two squares of one plane, to be sewn along a side that is straight on the first and bowed by
// `bow` on the second, where it may also run unevenly, so that the two sides' points at the same
// parameters lie apart.
Tags SquaresWithABowedSide(double bow, bool uneven = false) {
  const double pull = uneven ? 0.05 : 0;
  return {Sheet(Plane({}), {Rectangle({0, 0}, {0.1, 0.1})}),
          Sheet(Plane({}),
                {{Polynomial({{0.1, 0, 0}, {0.1, 0, 0}}), Polynomial({{0.2, 0, 0}, {0, 0.1, 0}}),
                  Polynomial({{0.2, 0.1, 0}, {-0.1, 0, 0}}),
                  Polynomial({{0.1, 0.1, 0}, {4 * bow, -0.1 - pull, 0}, {-4 * bow, pull, 0}})}})};
}

// The bow is more than an exact edge may stray but within the gap. Whichever fin the sewn edge
// lists first, the straight one must give it its line.
TEST_F(Solids, SewnEdgesTakeTheirLineFromWhicheverFinFollowsOne) {
  for (const bool bowedFirst : {false, true}) {
    Tags sheets = SquaresWithABowedSide(2e-8);
    if (bowedFirst) std::ranges::reverse(sheets);
    const Sewn sewn = Sew(sheets);
    ASSERT_EQ(sewn.sewn.size(), 1u);
    const Tags edges = Ask(PK_BODY_ask_edges, sewn.sewn[0]);
    ASSERT_EQ(edges.size(), 7u);
    for (const PK_EDGE_t edge : edges) ASSERT_OK(PK_EDGE_reset_precision(edge));
    EXPECT_EQ(std::ranges::count_if(edges, ToleranceOf), 0) << bowedFirst;
    ExpectValid(sewn.sewn[0]);
  }
}

// A sewn edge is as tolerant as its fins stray, with a margin, and never less than the least.
TEST_F(Solids, SewnEdgesAreAsTolerantAsTheirFinsStray) {
  struct Side {
    double bow;
    bool uneven;
  };
  constexpr std::array kSides{Side{1e-9, false}, Side{3e-8, false}, Side{2e-7, false},
                              Side{4e-6, false}, Side{0, true},     Side{3e-8, true},
                              Side{2e-7, true}};
  for (const auto& [bow, uneven] : kSides) {
    SCOPED_TRACE(testing::Message() << bow << (uneven ? " uneven" : ""));
    const Sewn sewn = Sew(SquaresWithABowedSide(bow, uneven), 1e-5);
    ASSERT_EQ(sewn.sewn.size(), 1u);
    const Tags edges = Ask(PK_BODY_ask_edges, sewn.sewn[0]);
    const auto sewnEdge = std::ranges::max(edges, {}, ToleranceOf);
    const double tolerance = ToleranceOf(sewnEdge);
    if (1.25 * bow < 1e-7) {
      EXPECT_EQ(tolerance, 1e-7);
    } else {
      EXPECT_GE(tolerance, 0.95 * 1.25 * bow);
      EXPECT_LE(tolerance, 1.01 * 1.25 * bow);
    }
    ExpectValid(sewn.sewn[0]);
  }
}

TEST_F(Solids, TidyingKeepsFacesOfDifferentColoursApart) {
  const Tags halves = Halves([] { return Cylinder({}, kR); }, 0, kH);
  const PK_FACE_t red = Ask(PK_BODY_ask_faces, halves[1]).front();
  PK_ATTDEF_t colour = 0;
  PK_ATTRIB_t attribute = 0;
  const double rgb[] = {1, 0, 0};
  ASSERT_OK(PK_ATTDEF_find(PK_ATTDEF_colour, &colour));
  ASSERT_OK(PK_ATTRIB_create_empty(red, colour, &attribute));
  ASSERT_OK(PK_ATTRIB_set_doubles(attribute, 0, 3, rgb));

  const PK_BODY_t body = SewSolid(With(halves, {Disc(0, kR, 2), Disc(kH, kR, 2)}));
  Tidy(body);
  ExpectValid(body);
  EXPECT_EQ(CensusOf(body), (Census{4, 6, 4, 0}));
  int count = 0;
  ASSERT_OK(PK_ENTITY_ask_attribs(red, colour, &count, nullptr));
  EXPECT_EQ(count, 1);
}

TEST_F(Solids, TakeCavitiesOnlyWithinTheirMaterial) {
  const auto box = [](double low, double high) {
    return SewSolid(BoxSheets({low, low, low}, {high, high, high}));
  };
  const PK_BODY_t target = box(0, 1), cube = box(0.1, 0.4);
  const PK_BODY_t ball = SewSolid(Halves(
      [] {
        return Sphere({{0.7, 0.7, 0.7}}, 0.2);
      },
      -kPi / 2, kPi / 2));
  const PK_BODY_t tools[] = {cube, ball};
  ASSERT_OK(PK_BODY_boolean_2(target, 2, tools, PK_boolean_subtract));
  ExpectValid(target);
  const double volume = 1 - 0.027 - 4 * kPi * 0.008 / 3;
  EXPECT_NEAR(AmountOf(target), volume, 1e-7);
  EXPECT_EQ(Ask(PK_BODY_ask_regions, target).size(), 4u);

  // Outside, and in a cavity: they cut nothing.
  for (const PK_BODY_t tool : {box(2, 3), box(0.2, 0.3)}) {
    EXPECT_EQ(PK_BODY_boolean_2(target, 1, &tool, PK_boolean_subtract), PK_ERROR_failed);
    EXPECT_GT(AmountOf(tool), 0);
  }
  EXPECT_NEAR(AmountOf(target), volume, 1e-7);
  EXPECT_EQ(Ask(PK_BODY_ask_regions, target).size(), 4u);
}

TEST_F(Solids, CombineAsLumpsButWithASheetAreGeneral) {
  const PK_BODY_t body = SewSolid(BoxSheets({}, {1, 1, 1}));
  const PK_REGION_t outside = Ask(PK_BODY_ask_regions, body).front();
  ASSERT_OK(PK_REGION_combine_bodies(outside, SewSolid(BoxSheets({2, 0, 0}, {4, 1, 1}))));
  EXPECT_EQ(PK_REGION_make_solid(outside), PK_ERROR_bad_value);
  EXPECT_EQ(TypeOf(body), PK_BODY_type_solid);
  ExpectValid(body);
  EXPECT_NEAR(AmountOf(body), 3, 1e-9);

  ASSERT_OK(PK_BODY_set_type(body, PK_BODY_type_sheet));
  ASSERT_OK(PK_BODY_reverse_orientation(body));
  ExpectValid(body);
  for (const int lump : {1, 2})
    ASSERT_OK(PK_REGION_make_solid(Ask(PK_BODY_ask_regions, body)[lump]));
  EXPECT_NEAR(AmountOf(body), 3, 1e-9);

  ASSERT_OK(PK_REGION_combine_bodies(outside, Disc(5, 1, 1)));
  EXPECT_EQ(TypeOf(body), PK_BODY_type_general);
}

}  // namespace
}  // namespace quilmora::test
