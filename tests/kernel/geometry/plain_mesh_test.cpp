// plain_mesh_test.cpp: bodies of planes and quadrics along conics, meshed by our own code.
#include "kernel/geometry/plain_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/topology/build.h"
#include "kernel/topology/face_domain.h"
#include "kernel/topology/measure.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

// Of the face's triangles.
double AreaOf(const FaceFacets& face) {
  double area = 0;
  for (const auto& [a, b, c] : face.triangles) {
    const Vec3 &pa = face.positions[a], &pb = face.positions[b], &pc = face.positions[c];
    area += Length(Cross(pb - pa, pc - pa)) / 2;
  }
  return area;
}

constexpr double kHeight = 0.02;

struct Solid {
  Body* body;
  const Shell *inside, *outside;
};

// A sheet, for a face that bounds no volume alone, meshes without the closure that a solid's
// mesh is held to.
Solid MakeSolid(Store& store, PK_BODY_type_t type = PK_BODY_type_solid) {
  Body& body = MakeBody(store, type);
  const Shell& outside = AddShell(store, body.regions.front());
  const Shell& inside = AddShell(store, &AddRegion(store, &body, true));
  return {&body, &inside, &outside};
}

const Face& AddFace(Store& store, const Solid& solid, SurfacePtr surface, bool sense) {
  const Face& face = MakeFace(store, std::move(surface), sense);
  AttachFace(store, &face, solid.inside, solid.outside);
  return face;
}

// A ring of the given radius round the z axis at height z, starting at `start` radians; free-form,
// it is drawn in the parameters of a cylinder, as a curve that no step along it fits.
const Edge& Ring(Store& store, double radius, double z, double start = 0, bool freeForm = false) {
  if (freeForm)
    return MakeEdge(store,
                    {make_shared<SpCurve>(
                         make_shared<Cylinder>(Transform{}, radius),
                         nurbs::Curve::Line({start, z, 0}, {start + kTwoPi, z, 0}, {0, kTwoPi})),
                     {0, kTwoPi}},
                    nullptr, nullptr);
  return MakeEdge(
      store, {make_shared<Circle>(Transform{.origin = {0, 0, z}}, radius), {start, start + kTwoPi}},
      nullptr, nullptr);
}

// The wall between two rings, facing away from the axis or towards it; `turn` sets where its
// parameters start.
void AddWall(Store& store, const Solid& solid, double radius, const Edge& low, const Edge& high,
             bool outward, double turn) {
  const Transform frame{.x = {std::cos(turn), std::sin(turn), 0},
                        .y = {-std::sin(turn), std::cos(turn), 0}};
  const Face& wall = AddFace(store, solid, make_shared<Cylinder>(frame, radius), outward);
  AddFin(store, &AddLoop(store, &wall), &low, outward);
  AddFin(store, &AddLoop(store, &wall), &high, !outward);
}

// A flat end at height z, facing up or down, bounded by rings that run anticlockwise about z.
void AddEnd(Store& store, const Solid& solid, double z, bool up, const Edge& outer,
            const Edge* hole) {
  const Face& end = AddFace(store, solid, make_shared<Plane>(Transform{.origin = {0, 0, z}}), up);
  AddFin(store, &AddLoop(store, &end), &outer, up);
  if (hole) AddFin(store, &AddLoop(store, &end), hole, !up);
}

// A solid cylinder, or a tube with this inner radius.
const Body& Pin(Store& store, double radius, double bore, double turn, bool freeForm = false) {
  const Solid solid = MakeSolid(store);
  const Edge &low = Ring(store, radius, 0, turn, freeForm),
             &high = Ring(store, radius, kHeight, 0, freeForm);
  AddWall(store, solid, radius, low, high, true, turn);
  const Edge *innerLow = nullptr, *innerHigh = nullptr;
  if (bore > 0) {
    innerLow = &Ring(store, bore, 0);
    innerHigh = &Ring(store, bore, kHeight, -turn);
    AddWall(store, solid, bore, *innerLow, *innerHigh, false, -turn);
  }
  AddEnd(store, solid, 0, false, low, innerLow);
  AddEnd(store, solid, kHeight, true, high, innerHigh);
  return *solid.body;
}

// Each side of a triangle, by its corners' positions, that no other triangle shares.
std::size_t OpenSides(const BodyFacets& facets) {
  std::map<std::pair<std::array<double, 3>, std::array<double, 3>>, int> sides;
  for (const FaceFacets& face : facets.faces)
    for (const auto& triangle : face.triangles)
      for (int k = 0; k < 3; ++k) {
        const Vec3 &p = face.positions[triangle[k]], &q = face.positions[triangle[(k + 1) % 3]];
        std::array a{p.x, p.y, p.z}, b{q.x, q.y, q.z};
        if (b < a) std::swap(a, b);
        ++sides[{a, b}];
      }
  return static_cast<std::size_t>(
      std::ranges::count_if(sides, [](const auto& side) { return side.second != 2; }));
}

// Pins and tubes, with their walls' parameters starting at several places round them and their
// outer rings conics or free-form, mesh to their area and volume, closed and facing out, with a
// line along each edge through the points that its faces meet at.
TEST(PlainMesh, CylindersAndTubesMeshClosedToTheirAreaAndVolume) {
  constexpr double kRadius = 0.005;
  for (const bool freeForm : {false, true})
    for (const double bore : {0.0, 0.002})
      for (const double turn : {0.0, 1.0, -2.5}) {
        SCOPED_TRACE(testing::Message()
                     << "bore " << bore << ", turn " << turn << ", free-form " << freeForm);
        Store store;
        const Body& body = Pin(store, kRadius, bore, turn, freeForm);
        ASSERT_TRUE(MeshesPlainly(body));
        for (const double chord : {2e-4, 5e-5}) {
          const std::optional<BodyFacets> facets = MeshPlainly(body, chord, 0.2);
          ASSERT_TRUE(facets) << "chord " << chord;
          EXPECT_EQ(facets->faces.size(), bore > 0 ? 4U : 3U);
          EXPECT_TRUE(facets->failed.empty());
          EXPECT_EQ(OpenSides(*facets), 0U);
          double area = 0, volume = 0;
          bool outward = true;
          for (const FaceFacets& face : facets->faces)
            for (const auto& [a, b, c] : face.triangles) {
              const Vec3 &pa = face.positions[a], &pb = face.positions[b], &pc = face.positions[c];
              const Vec3 normal = Cross(pb - pa, pc - pa);
              area += Length(normal) / 2;
              volume += Dot(pa, Cross(pb, pc)) / 6;
              for (const int corner : {a, b, c})
                outward = outward && Dot(normal, face.normals[corner]) > 0;
            }
          const double ring = kRadius * kRadius - bore * bore;
          const double exactArea = kTwoPi * (ring + (kRadius + bore) * kHeight);
          EXPECT_NEAR(area, exactArea, 0.005 * exactArea);
          EXPECT_NEAR(volume, kPi * ring * kHeight, 0.01 * kPi * ring * kHeight);
          EXPECT_TRUE(outward);
          ASSERT_EQ(facets->edges.size(), bore > 0 ? 4U : 2U);
          for (const EdgeFacets& edge : facets->edges) {
            ASSERT_GE(edge.points.size(), 4U);
            // A closed ring, whose points its wall and end share.
            EXPECT_EQ(edge.points.front(), edge.points.back());
            EXPECT_EQ(std::ranges::count_if(facets->faces,
                                            [&](const FaceFacets& face) {
                                              return std::ranges::find(face.positions,
                                                                       edge.points[1]) !=
                                                     face.positions.end();
                                            }),
                      2);
          }
        }
      }
}

// A fillet's narrow band round a thin tube, between two of its circles, meshes to its area in
// rows along the tube: clipped across it, its slivers tilted across the tight bend and split
// into tens of thousands without reaching it.
TEST(PlainMesh, ThinTubeMeshesInRowsToItsArea) {
  constexpr double kMajor = 0.0233, kMinor = 0.00025, kLow = -kPi / 4, kHigh = kPi / 2;
  Store store;
  const Solid solid = MakeSolid(store, PK_BODY_type_sheet);
  const Face& band =
      AddFace(store, solid, make_shared<Torus>(Transform{}, kMajor, kMinor), /*sense=*/true);
  const auto ring = [&](double v) -> const Edge& {
    return Ring(store, kMajor + kMinor * std::cos(v), kMinor * std::sin(v));
  };
  AddFin(store, &AddLoop(store, &band), &ring(kLow), true);
  AddFin(store, &AddLoop(store, &band), &ring(kHigh), false);
  ASSERT_TRUE(MeshesPlainly(*solid.body));
  const std::optional<BodyFacets> facets = MeshPlainly(*solid.body, 2e-4, 0.2);
  ASSERT_TRUE(facets);
  ASSERT_EQ(facets->faces.size(), 1U);
  const FaceFacets& face = facets->faces.front();
  const double area = AreaOf(face);
  const double exact =
      kTwoPi * kMinor * (kMajor * (kHigh - kLow) + kMinor * (std::sin(kHigh) - std::sin(kLow)));
  EXPECT_NEAR(area, exact, 0.005 * exact);
  EXPECT_LT(face.triangles.size(), 5000U);
}

// Domains found before, of some faces and not others, mesh each face as its own would.
TEST(PlainMesh, TakesTheDomainsFoundBeforeAsItsOwn) {
  Store store;
  const Body& body = Pin(store, 0.005, 0.002, 1.0);
  const std::optional<BodyFacets> own = MeshPlainly(body, 5e-5, 0.2);
  ASSERT_TRUE(own);
  std::map<const Face*, std::shared_ptr<const FaceDomain>> found;
  bool every = false;
  for (const Face* face : FacesOf(&body))
    if (every = !every; every) found[face] = make_shared<const FaceDomain>(face);
  ASSERT_GE(found.size(), 2U);
  std::size_t asked = 0;
  const std::optional<BodyFacets> given =
      MeshPlainly(body, 5e-5, 0.2, [&](const Face* face) -> std::shared_ptr<const FaceDomain> {
        ++asked;
        const auto at = found.find(face);
        return at == found.end() ? nullptr : at->second;
      });
  ASSERT_TRUE(given);
  EXPECT_EQ(asked, own->faces.size());
  ASSERT_EQ(given->faces.size(), own->faces.size());
  for (std::size_t i = 0; i < own->faces.size(); ++i) {
    EXPECT_EQ(given->faces[i].face, own->faces[i].face);
    EXPECT_EQ(given->faces[i].positions, own->faces[i].positions);
    EXPECT_EQ(given->faces[i].normals, own->faces[i].normals);
    EXPECT_EQ(given->faces[i].triangles, own->faces[i].triangles);
  }
}

// Tolerant edges without a curve on each of their faces, and a solid along free-form edges whose
// mesh would not close, are left to the other mesher.
TEST(PlainMesh, LeavesTolerantEdgesAndOpenSolidsToTheOtherMesher) {
  {
    Store store;
    const Body& body = Pin(store, 0.005, 0, 0);
    const_cast<Edge*>(EdgesOf(&body).front())->tolerance = 1e-5;
    EXPECT_FALSE(MeshesPlainly(body));
  }
  Store store;
  const Solid solid = MakeSolid(store);
  const Edge &low = Ring(store, 0.005, 0, 0, true), &high = Ring(store, 0.005, kHeight, 0, true);
  AddWall(store, solid, 0.005, low, high, true, 0);
  AddEnd(store, solid, 0, false, low, nullptr);
  ASSERT_TRUE(MeshesPlainly(*solid.body));
  EXPECT_FALSE(MeshPlainly(*solid.body, 2e-4, 0.2));
  solid.body->type = PK_BODY_type_sheet;
  EXPECT_TRUE(MeshPlainly(*solid.body, 2e-4, 0.2));
}

// A cone's apex as a lone vertex loop: splitting the face at its seam, as an export does, takes it
// over, so the body is still counted ours and Open CASCADE is not loaded for it; unsplit, the mesh
// is left to the other mesher.
TEST(PlainMesh, CountsAConesApexLoopAsOurs) {
  constexpr double kRadius = 0.004, kHalfAngle = 0.5;
  Store store;
  const Solid solid = MakeSolid(store, PK_BODY_type_sheet);
  const Face& side =
      AddFace(store, solid, make_shared<Cone>(Transform{}, kRadius, kHalfAngle), /*sense=*/true);
  AddFin(store, &AddLoop(store, &side), &Ring(store, kRadius, 0), false);
  AddLoop(store, &side).vertex = &MakeVertex(store, {0, 0, -kRadius / std::tan(kHalfAngle)});
  EXPECT_TRUE(MeshesPlainly(*solid.body));
  EXPECT_FALSE(MeshPlainly(*solid.body, 2e-4, 0.2));
}

// A flat plate with more holes than bridging them into one polygon does cheaply, on a plane and on
// a B-surface, is filled as it is: to its area, through each hole's points.
TEST(PlainMesh, PlateWithManyHolesMeshesToItsArea) {
  constexpr double kOuter = 0.3, kHole = 0.004;
  constexpr int kHoles = 40;
  std::vector<Vec3> corners;
  for (const double x : {-kOuter, kOuter})
    for (const double y : {-kOuter, kOuter}) corners.push_back({x, y, 0});
  const SurfacePtr surfaces[] = {
      make_shared<Plane>(Transform{}),
      make_shared<BSurface>(
          nurbs::Surface(nurbs::KnotVector::Bezier(1), nurbs::KnotVector::Bezier(1), corners))};
  for (const SurfacePtr& surface : surfaces) {
    SCOPED_TRACE(surface->Class());
    Store store;
    const Solid solid = MakeSolid(store, PK_BODY_type_sheet);
    const Face& plate = AddFace(store, solid, surface, surface->Normal({0, 0}).z > 0);
    const auto circle = [&](Vec3 centre, double radius) -> const Edge& {
      return MakeEdge(store,
                      {make_shared<Circle>(Transform{.origin = centre}, radius), {0, kTwoPi}},
                      nullptr, nullptr);
    };
    AddFin(store, &AddLoop(store, &plate), &circle({}, kOuter * 0.9), true);
    for (int hole = 0; hole < kHoles; ++hole)
      AddFin(store, &AddLoop(store, &plate),
             &circle({0.012 * (hole - kHoles / 2), 0.05 * (hole % 3), 0}, kHole), false);
    ASSERT_TRUE(MeshesPlainly(*solid.body));
    const std::optional<BodyFacets> facets = MeshPlainly(*solid.body, 2e-4, 0.3);
    ASSERT_TRUE(facets);
    ASSERT_EQ(facets->faces.size(), 1U);
    const FaceFacets& face = facets->faces.front();
    const double area = AreaOf(face);
    const double exact = kPi * (kOuter * kOuter * 0.81 - kHoles * kHole * kHole);
    EXPECT_NEAR(area, exact, 0.005 * exact);
    ASSERT_EQ(facets->edges.size(), kHoles + 1U);
    for (const EdgeFacets& edge : facets->edges)
      for (const Vec3& point : edge.points)
        EXPECT_NE(std::ranges::find(face.positions, point), face.positions.end());
  }
}

// Points that stand for the edges' and faces' meshes, no more.
BodyFacets PointsOnly(std::vector<std::vector<Vec3>> edges, std::vector<std::vector<Vec3>> faces) {
  BodyFacets facets;
  for (std::vector<Vec3>& points : edges) facets.edges.push_back({nullptr, std::move(points)});
  for (std::vector<Vec3>& points : faces)
    facets.faces.push_back({nullptr, std::move(points), {}, {}});
  return facets;
}

TEST(PlainMesh, SharesEachCornerWithTheFirstKnownPointNearIt) {
  constexpr double kBorder = 1e-8;  // Between two cells along x.
  const Vec3 edge{0.01, 0.02, 0.03}, below{kBorder - 0.9e-9, 0, 0}, above{kBorder + 0.9e-9, 0, 0};
  struct Case {
    const char* what;
    std::vector<Vec3> points, shared;
  };
  const Case cases[] = {
      {"within a nanometre, the later point moves",
       {edge, edge + Vec3{0.5e-9, 0, 0}},
       {edge, edge}},
      {"further, neither", {edge, edge + Vec3{1.5e-9, 0, 0}}, {edge, edge + Vec3{1.5e-9, 0, 0}}},
      // The middle point moved, so the last, within a nanometre of it alone, stays.
      {"a moved point is not known",
       {edge, edge + Vec3{0.8e-9, 0, 0}, edge + Vec3{1.6e-9, 0, 0}},
       {edge, edge, edge + Vec3{1.6e-9, 0, 0}}},
      // Both are known, the one above first; the look-up meets the lower cell first.
      {"the lower cell before the earlier point",
       {above, below, {kBorder, 0, 0}},
       {above, below, below}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BodyFacets facets = PointsOnly({}, {c.points});
    ShareCorners(facets);
    EXPECT_EQ(facets.faces.front().positions, c.shared);
  }
  // The edges' points come first, whatever the faces' order.
  BodyFacets facets =
      PointsOnly({{edge}}, {{edge + Vec3{0, 0.5e-9, 0}}, {edge + Vec3{0, 0.9e-9, 0}}});
  ShareCorners(facets);
  EXPECT_EQ(facets.faces[0].positions.front(), edge);
  EXPECT_EQ(facets.faces[1].positions.front(), edge);
  // A point takes the known point's bits, even where they are equal: a zero its sign.
  BodyFacets zeros = PointsOnly({{Vec3{}}}, {{Vec3{-0.0, 0, 0}}});
  ShareCorners(zeros);
  EXPECT_FALSE(std::signbit(zeros.faces[0].positions[0].x));
  BodyFacets infinite = PointsOnly({}, {{edge, {std::numeric_limits<double>::infinity(), 0, 0}}});
  EXPECT_THROW(ShareCorners(infinite), std::domain_error);
}

// The sharing as a table of every cell does it, which is what the sorted points must match.
void ShareThroughTable(BodyFacets& facets) {
  constexpr double kCell = 1e-8, kSame = 1e-9;
  std::map<std::array<std::int64_t, 3>, std::vector<Vec3>> cells;
  const auto span = [](double coordinate) {
    const double at = coordinate / kCell, own = std::floor(at);
    const auto cell = static_cast<std::int64_t>(own);
    return std::array{cell, (at - own) * kCell < kSame ? cell - 1 : cell,
                      (own + 1 - at) * kCell < kSame ? cell + 1 : cell};
  };
  const auto share = [&](Vec3& point) {
    const auto x = span(point.x), y = span(point.y), z = span(point.z);
    for (std::int64_t i = x[1]; i <= x[2]; ++i)
      for (std::int64_t j = y[1]; j <= y[2]; ++j)
        for (std::int64_t k = z[1]; k <= z[2]; ++k)
          for (const Vec3& known : cells[{i, j, k}])
            if (Distance(known, point) <= kSame) {
              point = known;
              return;
            }
    cells[{x[0], y[0], z[0]}].push_back(point);
  };
  for (EdgeFacets& edge : facets.edges)
    for (Vec3& point : edge.points) share(point);
  for (FaceFacets& face : facets.faces)
    for (Vec3& point : face.positions) share(point);
}

TEST(PlainMesh, SharesCornersAsATableOfCellsWould) {
  // Round places a nanometre or two apart, on and about the cells' borders, as edges' points and
  // their faces' are, and the corner of a body far from the origin.
  std::mt19937 random(48);
  std::uniform_int_distribution<int> place(0, 3), step(-3, 3);
  for (const double origin : {0.0, -0.25, 1e3}) {
    SCOPED_TRACE(origin);
    std::vector<std::vector<Vec3>> edges(3), faces(5);
    for (int n = 0; n < 4000; ++n) {
      const auto at = [&] { return origin + place(random) * 1e-8 + step(random) * 0.6e-9; };
      (n % 4 == 0 ? edges[n % 3] : faces[n % 5]).push_back({at(), at(), at()});
    }
    BodyFacets sorted = PointsOnly(edges, faces), table = PointsOnly(edges, faces);
    ShareCorners(sorted);
    ShareThroughTable(table);
    std::size_t moved = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      EXPECT_EQ(sorted.faces[f].positions, table.faces[f].positions);
      for (std::size_t p = 0; p < faces[f].size(); ++p)
        moved += sorted.faces[f].positions[p] != faces[f][p];
    }
    for (std::size_t e = 0; e < edges.size(); ++e)
      EXPECT_EQ(sorted.edges[e].points, table.edges[e].points);
    EXPECT_GT(moved, 1000U);
  }
}

}  // namespace
}  // namespace quilmora::kernel
