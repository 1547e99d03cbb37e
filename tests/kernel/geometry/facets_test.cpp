// facets_test.cpp: display meshes of faces that Open CASCADE's mesher refuses or misreads, and the
// mesh of our own that stands in for them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/facets.h"
#include "kernel/geometry/plain_mesh.h"
#include "kernel/geometry/uv_mesh.h"
#include "kernel/modelling/split_face.h"
#include "kernel/topology/build.h"
#include "kernel/topology/measure.h"
#include "kernel/topology/walk.h"
#include "sheet_face.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

// The mesher's entry point, from the library that the build made, loaded as the kernel loads it.
template <class Function>
Function* MesherEntry(const char* name) {
  static void* const library = dlopen(QUILMORA_MESHER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  const auto entry = reinterpret_cast<Function*>(dlsym(library, name));
  if (entry == nullptr) throw std::runtime_error(std::string("the mesher has no ") + name);
  return entry;
}

BodyFacets Mesh(const Body& body, double chord, double angle) {
  BodyFacets facets;
  MesherEntry<FacetBodyFunction>(kFacetBodyEntry)(body, chord, angle, {}, facets);
  return facets;
}

// A loop of straight edges through the corners, in their order.
void AddPolygon(Store& store, const Face* face, const std::vector<Vec3>& corners,
                const std::vector<double>& tolerances) {
  const Loop& loop = AddLoop(store, face);
  std::vector<const Vertex*> vertices;
  for (std::size_t i = 0; i < corners.size(); ++i)
    vertices.push_back(&MakeVertex(store, corners[i], tolerances[i]));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec3 from = corners[i], to = corners[(i + 1) % corners.size()];
    const double length = Distance(from, to);
    const Edge& edge = MakeEdge(store, {make_shared<Line>(from, (to - from) / length), {0, length}},
                                vertices[i], vertices[(i + 1) % corners.size()]);
    AddFin(store, &loop, &edge, true);
  }
}

// A straight edge between two vertices.
const Edge& LineEdge(Store& store, const Vertex* from, const Vertex* to) {
  const double length = Distance(from->position, to->position);
  return MakeEdge(
      store,
      {make_shared<Line>(from->position, (to->position - from->position) / length), {0, length}},
      from, to);
}

struct Measured {
  double area = 0;
  bool outward = true;  // Each triangle turns anticlockwise round the normals at its corners.
};

Measured MeasureFacets(const FaceFacets& facets) {
  Measured measured;
  for (const auto& [a, b, c] : facets.triangles) {
    const Vec3 normal =
        Cross(facets.positions[b] - facets.positions[a], facets.positions[c] - facets.positions[a]);
    measured.area += Length(normal) / 2;
    for (const int corner : {a, b, c})
      measured.outward = measured.outward && Dot(normal, facets.normals[corner]) >= 0;
  }
  return measured;
}

double ExactArea(const Face* face) { return Measure(std::span(&face, 1), Accuracy::kFine).area; }

// Slivers and steps far below the mesh's step, as transmit files hold them: each flat face, with
// or against its plane, is meshed whole, to its area.
// A refinement's test of the turn between two normals answers as the angle does, however near
// the bound the turn lies, and of whatever lengths the normals are.
TEST(Facets, AnAngleBoundAnswersAsTheAngleDoes) {
  const Vec3 a = Normalized(Vec3{0.3, -0.5, 0.8}), across = Normalized(Cross(a, {1, 0, 0}));
  const Vec3 side = Cross(across, a);
  const std::vector<double> bounds{0.0, 0.2, 0.35, 1.0, kPi / 2, 3.0, kPi, -0.5};
  // Turns at the bounds, a few steps of rounding to either side, and further off.
  std::vector<double> turns{1e-300, kPi / 2, kPi, 3.5, -0.1};
  for (const double bound : bounds)
    for (const double off : {0.0, 1e-15, -1e-15, 1e-12, -1e-12, 1e-9, -1e-9, 1e-6, -1e-6}) {
      double turn = bound + off;
      for (int step = 0; step < 8; ++step) turns.push_back(turn = std::nextafter(turn, 4.0));
    }
  for (const double bound : bounds) {
    const AngleBound test(bound);
    for (const double turn : turns)
      for (const double length : {1.0, 1e-3, 7.0}) {
        const Vec3 b = (a * std::cos(turn) + side * std::sin(turn)) * length;
        EXPECT_EQ(test.IsPassedBy(a, b), Angle(a, b) > bound) << bound << " " << turn;
      }
    const Vec3 nowhere{std::nan(""), 0, 0};
    EXPECT_EQ(test.IsPassedBy(a, nowhere), Angle(a, nowhere) > bound) << bound;
  }
}

TEST(Facets, FlatFacesWithStepsFarBelowTheStepAreMeshedToTheirArea) {
  constexpr double kMicron = 1e-6;
  struct Case {
    const char* name;
    std::vector<Vec3> corners;
    std::vector<double> tolerances;  // Of the vertices.
  };
  const std::vector<Case> cases = {
      // A band round three sides of a square, its vertices as tolerant as its width.
      {"a folded band",
       {{4e-3, 1.3e-3, 0},
        {5e-3, 1.3e-3, 0},
        {5e-3, 0.8e-3, 0},
        {5e-3 + kMicron, 0.8e-3, 0},
        {5e-3 + kMicron, 1.3e-3 + kMicron, 0},
        {4e-3 - kMicron, 1.3e-3 + kMicron, 0},
        {4e-3 - kMicron, 0.8e-3, 0},
        {4e-3, 0.8e-3, 0}},
       {0, 0, 0, 5e-7, 1.1e-7, 1.1e-7, 5e-7, 5e-7}},
      {"a tolerant needle", {{0, 0, 0}, {2e-4, 0, 0}, {2e-4, 2 * kMicron, 0}}, {1e-5, 1e-5, 1e-5}},
  };
  for (const auto& [name, corners, tolerances] : cases)
    for (const bool sense : {true, false}) {
      SCOPED_TRACE(testing::Message() << name << (sense ? "" : ", against its plane"));
      Store store;
      const Face* face = AddSheetFace(store, make_shared<Plane>(Transform{}), sense);
      std::vector<Vec3> loop = corners;
      std::vector<double> loopTolerances = tolerances;
      if (!sense) std::ranges::reverse(loop), std::ranges::reverse(loopTolerances);
      AddPolygon(store, face, loop, loopTolerances);
      const BodyFacets facets = Mesh(*BodyOf(face), 2e-4, 0.2);
      EXPECT_TRUE(facets.failed.empty());
      ASSERT_EQ(facets.faces.size(), 1u);
      const Measured measured = MeasureFacets(facets.faces.front());
      EXPECT_NEAR(measured.area, ExactArea(face), 1e-9 * ExactArea(face));
      EXPECT_TRUE(measured.outward);
    }
}

// A plate with a grid of square holes meshes to its area, whether its holes lie well apart, so that
// the shape fixer is spared its search for crossing edges, or so close that their boxes meet.
TEST(Facets, PlateWithManyHolesIsMeshedToItsArea) {
  constexpr double kSide = 1e-3;
  for (const double gap : {1e-3, 2e-5}) {
    SCOPED_TRACE(testing::Message() << "holes " << gap << " apart");
    constexpr int kRows = 8;
    const double pitch = kSide + gap, width = kRows * pitch + gap;
    Store store;
    const Face* face = AddSheetFace(store, make_shared<Plane>(Transform{}), true);
    const std::vector<double> tolerances(4, 1e-7);
    AddPolygon(store, face, {{0, 0, 0}, {width, 0, 0}, {width, width, 0}, {0, width, 0}},
               tolerances);
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kRows; ++j) {
        const double x = gap + i * pitch, y = gap + j * pitch;
        AddPolygon(store, face,
                   {{x, y, 0}, {x, y + kSide, 0}, {x + kSide, y + kSide, 0}, {x + kSide, y, 0}},
                   tolerances);
      }
    const BodyFacets facets = Mesh(*BodyOf(face), 2e-4, 0.2);
    EXPECT_TRUE(facets.failed.empty());
    ASSERT_EQ(facets.faces.size(), 1u);
    const double exact = width * width - kRows * kRows * kSide * kSide;
    EXPECT_NEAR(ExactArea(face), exact, 1e-9 * exact);
    const Measured measured = MeasureFacets(facets.faces.front());
    EXPECT_NEAR(measured.area, exact, 1e-9 * exact);
    EXPECT_TRUE(measured.outward);
  }
}

// A sheet drilled with round holes that no other face meets: its circles are cut within the chord
// and the angle, and the face is filled along them, a little over its area by what the chords cut
// off the holes.
TEST(Facets, RoundHolesThatNoOtherFaceMeetsAreCutWithinTheChord) {
  constexpr double kPitch = 1e-2, kRadius = 2e-3, kChord = 2e-5, kAngle = 0.2;
  constexpr int kRows = 3;
  const double width = (kRows + 1) * kPitch;
  Store store;
  const Face* face = AddSheetFace(store, make_shared<Plane>(Transform{}), true);
  AddPolygon(store, face, {{0, 0, 0}, {width, 0, 0}, {width, width, 0}, {0, width, 0}},
             std::vector<double>(4, 1e-7));
  std::map<const Edge*, Vec3> centres;
  for (int i = 0; i < kRows * kRows; ++i) {
    const Vec3 centre{kPitch * (1 + i % kRows), kPitch * (1 + i / kRows), 0};
    const Vertex& vertex = MakeVertex(store, centre + Vec3{kRadius, 0, 0});
    const Edge& edge =
        MakeEdge(store, {make_shared<Circle>(Transform{.origin = centre}, kRadius), {0, kTwoPi}},
                 &vertex, &vertex);
    AddFin(store, &AddLoop(store, face), &edge, false);  // Clockwise, round a hole.
    centres.emplace(&edge, centre);
  }
  const BodyFacets facets = Mesh(*BodyOf(face), kChord, kAngle);
  EXPECT_TRUE(facets.failed.empty());
  ASSERT_EQ(facets.faces.size(), 1u);
  const Measured measured = MeasureFacets(facets.faces.front());
  EXPECT_TRUE(measured.outward);
  const double exact = ExactArea(face), cutOff = centres.size() * kTwoPi * kRadius * kChord;
  EXPECT_GT(measured.area, exact);
  EXPECT_LT(measured.area, exact + cutOff);
  EXPECT_EQ(facets.edges.size(), 4 + centres.size());
  for (const EdgeFacets& edge : facets.edges) {
    const auto centre = centres.find(edge.edge);
    if (centre == centres.end()) continue;
    ASSERT_GE(edge.points.size(), 4u);
    EXPECT_EQ(edge.points.front(), edge.points.back());
    for (std::size_t i = 0; i + 1 < edge.points.size(); ++i) {
      const Vec3 from = edge.points[i] - centre->second, to = edge.points[i + 1] - centre->second;
      EXPECT_NEAR(Length(from), kRadius, 1e-12);
      EXPECT_LE(kRadius - Length((from + to) / 2), kChord);
      EXPECT_LE(Angle(from, to), kAngle + 1e-12);
    }
  }
}

// A cylinder's wall, a quarter of it or the whole of it, with or against its surface. The quarter's
// traces close in its parameters and it goes to the mesher as made; the whole tube's wrap round the
// axis and want a seam, which the shape fixer adds, copying the rims. Both mesh to their area, with
// a line along every edge.
TEST(Facets, CylinderWallsMeshToTheirAreaWhetherOrNotTheyWantASeam) {
  constexpr double kRadius = 0.01, kHeight = 0.02, kChord = 1e-5, kAngle = 0.2;
  for (const double turn : {kPi / 2, kTwoPi})
    for (const bool sense : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "a turn of " << turn << (sense ? ", with" : ", against") << " its surface");
      Store store;
      const Face* face = AddSheetFace(store, make_shared<Cylinder>(Transform{}, kRadius), sense);
      const auto arc = [&](double z) {
        return make_shared<Circle>(Transform{.origin = {0, 0, z}}, kRadius);
      };
      const Vec3 a{kRadius, 0, 0}, d{kRadius, 0, kHeight};
      const Vec3 b{kRadius * std::cos(turn), kRadius * std::sin(turn), 0},
          c = b + Vec3{0, 0, kHeight};
      // The face lies to the left of its fins seen against its normal.
      std::vector<std::vector<std::pair<const Edge*, bool>>> loops;
      if (turn < kTwoPi) {
        const Vertex *va = &MakeVertex(store, a), *vb = &MakeVertex(store, b),
                     *vc = &MakeVertex(store, c), *vd = &MakeVertex(store, d);
        const auto line = [&](const Vec3& from) { return make_shared<Line>(from, Vec3{0, 0, 1}); };
        loops.push_back({{&MakeEdge(store, {arc(0), {0, turn}}, va, vb), true},
                         {&MakeEdge(store, {line(b), {0, kHeight}}, vb, vc), true},
                         {&MakeEdge(store, {arc(kHeight), {0, turn}}, vd, vc), false},
                         {&MakeEdge(store, {line(a), {0, kHeight}}, va, vd), false}});
      } else {
        const Vertex *va = &MakeVertex(store, a), *vd = &MakeVertex(store, d);
        loops.push_back({{&MakeEdge(store, {arc(0), {0, turn}}, va, va), true}});
        loops.push_back({{&MakeEdge(store, {arc(kHeight), {0, turn}}, vd, vd), false}});
      }
      for (const auto& fins : loops) {
        const Loop& loop = AddLoop(store, face);
        if (sense) {
          for (const auto& [edge, positive] : fins) AddFin(store, &loop, edge, positive);
        } else {
          for (auto fin = fins.rbegin(); fin != fins.rend(); ++fin)
            AddFin(store, &loop, fin->first, !fin->second);
        }
      }
      const BodyFacets facets = Mesh(*BodyOf(face), kChord, kAngle);
      EXPECT_TRUE(facets.failed.empty());
      ASSERT_EQ(facets.faces.size(), 1u);
      const Measured measured = MeasureFacets(facets.faces.front());
      EXPECT_TRUE(measured.outward);
      // The chords cut off at most a twenty-fourth of the angle's square.
      const double exact = turn * kRadius * kHeight;
      EXPECT_LE(measured.area, exact * (1 + 1e-9));
      EXPECT_GE(measured.area, exact * (1 - kAngle * kAngle / 24));
      EXPECT_EQ(facets.edges.size(), turn < kTwoPi ? 4u : 2u);
      for (const EdgeFacets& edge : facets.edges) {
        ASSERT_GE(edge.points.size(), 2u);
        for (const Vec3& point : edge.points)
          EXPECT_NEAR(std::hypot(point.x, point.y), kRadius, 1e-9);
      }
    }
}

// A quarter of a cylinder's wall and its cap, which meet along a tolerant arc whose fins each
// follow a curve of their own face, at parameters that run against each other and differ in pace.
constexpr double kRimRadius = 0.02, kRimHeight = 0.03, kRimTolerance = 1e-5;
struct RimBody {
  const Body* body;
  const Face *wall, *cap;
};
RimBody MakeRimBody(Store& store) {
  const double quarter = kPi / 2;
  const Body& body = MakeBody(store, PK_BODY_type_sheet);
  const Shell& shell = AddShell(store, body.regions.front());
  const auto cylinder = make_shared<Cylinder>(Transform{}, kRimRadius);
  const auto plane = make_shared<Plane>(Transform{.origin = {0, 0, kRimHeight}});
  const Face& wall = MakeFace(store, cylinder, true);
  const Face& cap = MakeFace(store, plane, true);
  AttachFace(store, &wall, &shell, &shell);
  AttachFace(store, &cap, &shell, &shell);

  const Vec3 low0{kRimRadius, 0, 0}, low1{0, kRimRadius, 0}, high0{kRimRadius, 0, kRimHeight},
      high1{0, kRimRadius, kRimHeight}, centre{0, 0, kRimHeight};
  const Vertex *a = &MakeVertex(store, low0), *b = &MakeVertex(store, low1);
  const Vertex *c = &MakeVertex(store, high0, kRimTolerance),
               *d = &MakeVertex(store, high1, kRimTolerance);
  const Vertex* o = &MakeVertex(store, centre);
  const Edge& bottom =
      MakeEdge(store, {make_shared<Circle>(Transform{}, kRimRadius), {0, quarter}}, a, b);
  const Edge& rim = MakeEdge(store, {}, c, d, kRimTolerance);
  const Edge &rising0 = LineEdge(store, a, c), &rising1 = LineEdge(store, b, d),
             &ray0 = LineEdge(store, o, c), &ray1 = LineEdge(store, d, o);

  // On the wall the rim runs back along v = height, evenly in angle; on the cap it runs forward
  // along a rational arc, whose pace in angle varies.
  const Path onWall{make_shared<SpCurve>(
                        cylinder, nurbs::Curve::Line({quarter, kRimHeight, 0}, {0, kRimHeight, 0})),
                    {0, 1}};
  const double w = std::sqrt(0.5);
  const std::vector<Vec3> arc{{kRimRadius, 0, 0}, {kRimRadius, kRimRadius, 0}, {0, kRimRadius, 0}};
  const std::vector<double> weights{1, w, 1};
  const Path onCap{
      make_shared<SpCurve>(plane, nurbs::Curve(nurbs::KnotVector::Bezier(2), arc, weights)),
      {0, 1}};
  const Loop& wallLoop = AddLoop(store, &wall);
  AddFin(store, &wallLoop, &bottom, true);
  AddFin(store, &wallLoop, &rising1, true);
  AddFin(store, &wallLoop, &rim, false, onWall);
  AddFin(store, &wallLoop, &rising0, false);
  const Loop& capLoop = AddLoop(store, &cap);
  AddFin(store, &capLoop, &ray0, true);
  AddFin(store, &capLoop, &rim, true, onCap);
  AddFin(store, &capLoop, &ray1, true);
  return {&body, &wall, &cap};
}

// Meshed whole, each face keeps its area and the two meet along the arc at the same points.
TEST(Facets, FacesOnATolerantEdgeMeetAlongItAtTheSamePoints) {
  Store store;
  const RimBody rim = MakeRimBody(store);
  const Body& body = *rim.body;
  // Open CASCADE's mesher, and our own, which lays the arc's points along one fin and finds them on
  // the other face.
  for (const bool plainly : {false, true}) {
    SCOPED_TRACE(plainly ? "our own" : "Open CASCADE's");
    if (plainly) {
      ASSERT_TRUE(MeshesPlainly(body));
    }
    std::optional<BodyFacets> made =
        plainly ? MeshPlainly(body, 2e-5, 0.2) : std::optional(Mesh(body, 2e-5, 0.2));
    ASSERT_TRUE(made);
    const BodyFacets& facets = *made;
    EXPECT_TRUE(facets.failed.empty());
    ASSERT_EQ(facets.faces.size(), 2u);
    std::vector<Vec3> onRim[2];
    for (const FaceFacets& face : facets.faces) {
      SCOPED_TRACE(face.face == rim.wall ? "wall" : "cap");
      const Measured measured = MeasureFacets(face);
      EXPECT_NEAR(measured.area, ExactArea(face.face), 2e-3 * ExactArea(face.face));
      EXPECT_TRUE(measured.outward);
      for (const Vec3& point : face.positions)
        if (std::abs(point.z - kRimHeight) < 1e-9 &&
            std::abs(std::hypot(point.x, point.y) - kRimRadius) < 2 * kRimTolerance)
          onRim[face.face == rim.wall ? 0 : 1].push_back(point);
    }
    ASSERT_GT(onRim[0].size(), 8u);
    EXPECT_EQ(onRim[0].size(), onRim[1].size());
    for (const Vec3& point : onRim[1]) {
      double nearest = 1;
      for (const Vec3& other : onRim[0]) nearest = std::min(nearest, Distance(point, other));
      EXPECT_LT(nearest, 1e-12);
    }
  }
}

std::vector<Vec3> PositionsOf(const BodyFacets& facets) {
  std::vector<Vec3> positions;
  for (const FaceFacets& face : facets.faces)
    positions.insert(positions.end(), face.positions.begin(), face.positions.end());
  return positions;
}

// The mesher keeps the shape of the body it meshed last, for a mesh again at another chord. That
// mesh is the one that a shape made afresh gives, finer or coarser than the last, and once the body
// changes its shape is made afresh.
TEST(Facets, ABodyMeshedAgainIsMeshedAsItIsNow) {
  constexpr double kRadius = 0.05, kOpening = 1.0, kFine = 1e-4, kCoarse = 1e-3;
  Store store;
  const Face* cap = AddSheetFace(store, make_shared<Sphere>(Transform{}, kRadius), true);
  const Edge& rim =
      MakeEdge(store,
               {make_shared<Circle>(Transform{.origin = {0, 0, kRadius * std::cos(kOpening)}},
                                    kRadius * std::sin(kOpening)),
                {0, kTwoPi}},
               {}, {});
  AddFin(store, &AddLoop(store, cap), &rim, true);
  const Body& body = *BodyOf(cap);
  // Another body between two meshes of this one makes its shape afresh.
  Store elsewhere;
  const Face* other = AddSheetFace(elsewhere, make_shared<Plane>(Transform{}), true);
  AddPolygon(elsewhere, other, {{0, 0, 0}, {1e-2, 0, 0}, {0, 1e-2, 0}}, {0, 0, 0});
  const auto afresh = [&](double chord) {
    Mesh(*BodyOf(other), kCoarse, 0.2);
    return Mesh(body, chord, 0.2);
  };

  for (const auto& [first, then] : {std::pair{kCoarse, kFine}, std::pair{kFine, kCoarse}}) {
    SCOPED_TRACE(testing::Message() << first << " then " << then);
    Mesh(body, first, 0.2);
    const std::vector<Vec3> again = PositionsOf(Mesh(body, then, 0.2));
    EXPECT_EQ(again, PositionsOf(afresh(then)));
  }

  // The first cut across the cap opens it along a new edge, which a kept shape would not have.
  Mesh(body, kCoarse, 0.2);
  SplitFace(store, cap, kU, 0);
  const BodyFacets cut = Mesh(body, kCoarse, 0.2);
  EXPECT_TRUE(cut.failed.empty());
  EXPECT_EQ(cut.edges.size(), EdgesOf(&body).size());
  EXPECT_EQ(PositionsOf(cut), PositionsOf(afresh(kCoarse)));
}

// A quarter of a torus as a B-surface: along u round the z axis, along v from its outer equator
// to its top.
SurfacePtr QuarterTorus(double bend, double radius) {
  const double w = std::sqrt(0.5);
  const std::vector<Vec3> arc{{bend + radius, 0, 0}, {bend + radius, 0, radius}, {bend, 0, radius}};
  std::vector<Vec3> poles;
  std::vector<double> weights;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double x = arc[j].x;
      poles.push_back(i == 0   ? Vec3{x, 0, arc[j].z}
                      : i == 1 ? Vec3{x, x, arc[j].z}
                               : Vec3{0, x, arc[j].z});
      weights.push_back((i == 1 ? w : 1) * (j == 1 ? w : 1));
    }
  return make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector::Bezier(2), nurbs::KnotVector::Bezier(2), poles, weights));
}

// A long fillet of small radius round a wide bend, as a B-surface, beside the plane it leaves. The
// mesher's triangles there are about as wide as its angle lets them be across the fillet, so it
// asks for some ten thousand nodes, more than one thread should take alone: it is meshed in pieces
// along its length. Joined, its mesh has each node once and opens only along the face's boundary;
// it meets the plane at the same points; and each edge's polyline runs whole from start to end.
TEST(Facets, AFilletTooDearForOneThreadMeetsItsNeighbourAsIfMeshedWhole) {
  constexpr double kBend = 0.05, kRadius = 4e-4, kWidth = 5e-3, kChord = 2e-4;
  Store store;
  const Body& body = MakeBody(store, PK_BODY_type_sheet);
  const Shell& shell = AddShell(store, body.regions.front());
  const SurfacePtr fillet = QuarterTorus(kBend, kRadius);
  const auto plane = make_shared<Plane>(Transform{.origin = {0, 0, kRadius}});
  const Face& round = MakeFace(store, fillet, true);
  const Face& flat = MakeFace(store, plane, true);
  AttachFace(store, &round, &shell, &shell);
  AttachFace(store, &flat, &shell, &shell);

  const auto vertex = [&](double x, double y, double z) { return &MakeVertex(store, {x, y, z}); };
  const Vertex *a = vertex(kBend + kRadius, 0, 0), *b = vertex(0, kBend + kRadius, 0);
  const Vertex *c = vertex(0, kBend, kRadius), *d = vertex(kBend, 0, kRadius);
  const Vertex *e = vertex(0, kBend - kWidth, kRadius), *f = vertex(kBend - kWidth, 0, kRadius);
  const auto arcEdge = [&](const Transform& frame, double radius, const Vertex* from,
                           const Vertex* to) -> const Edge& {
    return MakeEdge(store, {make_shared<Circle>(frame, radius), {0, kPi / 2}}, from, to);
  };
  const Transform top{.origin = {0, 0, kRadius}};
  const Edge& low = arcEdge(Transform{}, kBend + kRadius, a, b);
  const Edge& shared = arcEdge(top, kBend, d, c);
  const Edge& side0 = arcEdge(
      {.x = {1, 0, 0}, .y = {0, 0, 1}, .z = {0, -1, 0}, .origin = {kBend, 0, 0}}, kRadius, a, d);
  const Edge& side1 = arcEdge(
      {.x = {0, 1, 0}, .y = {0, 0, 1}, .z = {1, 0, 0}, .origin = {0, kBend, 0}}, kRadius, b, c);
  const Edge& inner = arcEdge(top, kBend - kWidth, f, e);
  const Edge &in = LineEdge(store, c, e), &out = LineEdge(store, f, d);
  const Loop& roundLoop = AddLoop(store, &round);
  AddFin(store, &roundLoop, &low, true);
  AddFin(store, &roundLoop, &side1, true);
  AddFin(store, &roundLoop, &shared, false);
  AddFin(store, &roundLoop, &side0, false);
  const Loop& flatLoop = AddLoop(store, &flat);
  AddFin(store, &flatLoop, &shared, true);
  AddFin(store, &flatLoop, &in, true);
  AddFin(store, &flatLoop, &inner, false);
  AddFin(store, &flatLoop, &out, true);

  const BodyFacets facets = Mesh(body, kChord, 0.2);
  EXPECT_TRUE(facets.failed.empty());
  ASSERT_EQ(facets.faces.size(), 2u);
  const auto onShared = [&](const Vec3& p) {
    return std::abs(p.z - kRadius) < 1e-12 && std::abs(std::hypot(p.x, p.y) - kBend) < 1e-12;
  };
  std::vector<Vec3> alongShared[2];
  for (const FaceFacets& face : facets.faces) {
    const bool isRound = face.face == &round;
    SCOPED_TRACE(isRound ? "fillet" : "plane");
    // The fillet's skinny triangles across its bend show more area than it has, cut or not; the
    // plane's area is its own, but for the chords along its arcs.
    const Measured measured = MeasureFacets(face);
    if (!isRound) {
      EXPECT_NEAR(measured.area, ExactArea(face.face), 2e-3 * ExactArea(face.face));
    }
    EXPECT_TRUE(measured.outward);
    std::ranges::copy_if(face.positions, std::back_inserter(alongShared[isRound ? 0 : 1]),
                         onShared);
    if (!isRound) continue;
    EXPECT_GT(face.positions.size(), 5000u);
    std::vector<Vec3> sorted = face.positions;
    std::ranges::sort(sorted, {}, [](const Vec3& p) { return std::tuple(p.x, p.y, p.z); });
    EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end()) << "a node twice";
    // An edge of one triangle only lies on the boundary.
    const auto onBoundary = [&](const Vec3& p) {
      return std::abs(p.x) < 1e-12 || std::abs(p.y) < 1e-12 || onShared(p) ||
             (std::abs(p.z) < 1e-12 && std::abs(std::hypot(p.x, p.y) - kBend - kRadius) < 1e-12);
    };
    std::map<std::pair<int, int>, int> uses;
    for (const auto& triangle : face.triangles)
      for (int k = 0; k < 3; ++k) ++uses[std::minmax(triangle[k], triangle[(k + 1) % 3])];
    int open = 0;
    for (const auto& [ends, count] : uses) {
      EXPECT_LE(count, 2);
      if (count == 1 &&
          !(onBoundary(face.positions[ends.first]) && onBoundary(face.positions[ends.second])))
        ++open;
    }
    EXPECT_EQ(open, 0) << "edges open inside the face";
  }
  ASSERT_GT(alongShared[0].size(), 8u);
  for (std::vector<Vec3>& points : alongShared)
    std::ranges::sort(points, {}, [](const Vec3& p) { return p.y; });
  EXPECT_EQ(alongShared[0], alongShared[1]);

  ASSERT_EQ(facets.edges.size(), EdgesOf(&body).size());
  for (const EdgeFacets& polyline : facets.edges) {
    ASSERT_GE(polyline.points.size(), 2u);
    EXPECT_LT(Distance(polyline.points.front(), polyline.edge->start->position), 1e-9);
    EXPECT_LT(Distance(polyline.points.back(), polyline.edge->end->position), 1e-9);
    EXPECT_EQ(std::ranges::adjacent_find(polyline.points), polyline.points.end());
    if (polyline.edge == &shared) {
      EXPECT_EQ(polyline.points, alongShared[0]);
    }
  }
}

// Two squares of a sheet share an edge whose line stops short of its end vertex, so that the shape
// fixer puts edges of its own in place of that edge, in both faces, and of the others at that
// vertex. Every edge still has its line in the mesh, from its start to its end.
TEST(Facets, EdgesThatTheFixerReplacesInAllTheirFacesHaveTheirLines) {
  constexpr double kSide = 0.01, kGap = 5e-6;
  Store store;
  const Body& body = MakeBody(store, PK_BODY_type_sheet);
  const Shell& shell = AddShell(store, body.regions.front());
  const auto plane = make_shared<Plane>(Transform{});
  const Face& left = MakeFace(store, plane, true);
  const Face& right = MakeFace(store, plane, true);
  AttachFace(store, &left, &shell, &shell);
  AttachFace(store, &right, &shell, &shell);
  std::vector<const Vertex*> low, high;  // Along y = 0 and y = side, from x = 0.
  for (int i = 0; i < 3; ++i) {
    low.push_back(&MakeVertex(store, {i * kSide, 0, 0}));
    high.push_back(&MakeVertex(store, {i * kSide, kSide, 0}));
  }
  const Edge& shared =
      MakeEdge(store, {make_shared<Line>(Vec3{kSide, 0, 0}, Vec3{0, 1, 0}), {0, kSide - kGap}},
               low[1], high[1]);
  const Loop& leftLoop = AddLoop(store, &left);
  AddFin(store, &leftLoop, &LineEdge(store, low[0], low[1]), true);
  AddFin(store, &leftLoop, &shared, true);
  AddFin(store, &leftLoop, &LineEdge(store, high[1], high[0]), true);
  AddFin(store, &leftLoop, &LineEdge(store, high[0], low[0]), true);
  const Loop& rightLoop = AddLoop(store, &right);
  AddFin(store, &rightLoop, &LineEdge(store, low[1], low[2]), true);
  AddFin(store, &rightLoop, &LineEdge(store, low[2], high[2]), true);
  AddFin(store, &rightLoop, &LineEdge(store, high[2], high[1]), true);
  AddFin(store, &rightLoop, &shared, false);

  const BodyFacets facets = Mesh(body, 2e-4, 0.2);
  EXPECT_TRUE(facets.failed.empty());
  EXPECT_EQ(facets.faces.size(), 2u);
  ASSERT_EQ(facets.edges.size(), EdgesOf(&body).size());
  for (const EdgeFacets& polyline : facets.edges) {
    ASSERT_GE(polyline.points.size(), 2u);
    EXPECT_LT(Distance(polyline.points.front(), polyline.edge->start->position), 2 * kGap);
    EXPECT_LT(Distance(polyline.points.back(), polyline.edge->end->position), 2 * kGap);
  }
}

// A round far narrower than the chord, as along a blade's edge: in its body's mesh, triangles that
// span it show far more area than it has, so it is meshed again alone, at finer steps. Its normals
// then turn by little more than the angle between a triangle's corners; a mesh of our own would
// cross it in one step.
// A sheet of a quarter of a torus, a B-surface bounded by its four arcs.
const Face* QuarterTorusSheet(Store& store, double bend, double radius) {
  const Face* round = AddSheetFace(store, QuarterTorus(bend, radius), true);
  const auto vertex = [&](double x, double y, double z) { return &MakeVertex(store, {x, y, z}); };
  const Vertex *a = vertex(bend + radius, 0, 0), *b = vertex(0, bend + radius, 0);
  const Vertex *c = vertex(0, bend, radius), *d = vertex(bend, 0, radius);
  const auto arcEdge = [&](const Transform& frame, double arc, const Vertex* from,
                           const Vertex* to) -> const Edge& {
    return MakeEdge(store, {make_shared<Circle>(frame, arc), {0, kPi / 2}}, from, to);
  };
  const Loop& loop = AddLoop(store, round);
  AddFin(store, &loop, &arcEdge(Transform{}, bend + radius, a, b), true);
  AddFin(store, &loop,
         &arcEdge({.x = {0, 1, 0}, .y = {0, 0, 1}, .z = {1, 0, 0}, .origin = {0, bend, 0}}, radius,
                  b, c),
         true);
  AddFin(store, &loop, &arcEdge(Transform{.origin = {0, 0, radius}}, bend, d, c), false);
  AddFin(store, &loop,
         &arcEdge({.x = {1, 0, 0}, .y = {0, 0, 1}, .z = {0, -1, 0}, .origin = {bend, 0, 0}}, radius,
                  a, d),
         false);
  return round;
}

// The largest turn of the normals along a triangle's side.
double LargestTurn(const FaceFacets& mesh) {
  double turn = 0;
  for (const auto& [p, q, r] : mesh.triangles)
    for (const auto& [from, to] : {std::pair{p, q}, std::pair{q, r}, std::pair{r, p}})
      turn = std::max(turn,
                      std::acos(std::clamp(Dot(mesh.normals[from], mesh.normals[to]), -1.0, 1.0)));
  return turn;
}

TEST(Facets, ARoundFarNarrowerThanTheChordIsMeshedAloneAlongItsBend) {
  constexpr double kBend = 0.05, kRadius = 1e-4, kChord = 3.6e-4, kAngle = 0.2;
  Store store;
  const Face* round = QuarterTorusSheet(store, kBend, kRadius);
  const BodyFacets facets = Mesh(*BodyOf(round), kChord, kAngle);
  EXPECT_TRUE(facets.failed.empty());
  ASSERT_EQ(facets.faces.size(), 1u);
  const FaceFacets& mesh = facets.faces.front();
  EXPECT_NEAR(MeasureFacets(mesh).area, ExactArea(round), 0.1 * ExactArea(round));
  EXPECT_LT(LargestTurn(mesh), 2 * kAngle);
  EXPECT_EQ(facets.edges.size(), 4u);
}

// A round a few millimetres across turns by more than the angle between triangles, as the chord
// still bounds them, where the angle alone would cut it into thousands; one many chords across
// keeps the angle.
TEST(Facets, TheAngleInsideARoundFollowsItsSize) {
  constexpr double kChord = 2e-4, kAngle = 0.2;
  const struct {
    double bend, radius;
    bool coarser;
  } cases[] = {{5e-3, 1e-3, true}, {0.5, 0.1, false}};
  for (const auto& [bend, radius, coarser] : cases) {
    SCOPED_TRACE(bend);
    Store store;
    const Face* round = QuarterTorusSheet(store, bend, radius);
    const BodyFacets facets = Mesh(*BodyOf(round), kChord, kAngle);
    ASSERT_EQ(facets.faces.size(), 1u);
    const FaceFacets& mesh = facets.faces.front();
    EXPECT_NEAR(MeasureFacets(mesh).area, ExactArea(round), 5e-3 * ExactArea(round));
    if (coarser) {
      EXPECT_GT(LargestTurn(mesh), 1.25 * kAngle);
    } else {
      EXPECT_LT(LargestTurn(mesh), 1.25 * kAngle);
    }
  }
}

constexpr double kInner = 4e-3, kOuter = 5e-3, kPitch = 1e-3;

// A thread's flank: a strip between two helices of radii kInner and kOuter, as a B-surface of
// eight poles a turn, bounded by the helices and two lines. `damage` may move the surface's poles,
// the inner row's first, while the helices stay.
const Face* HelicalStrip(Store& store, int turns,
                         const std::function<void(std::vector<Vec3>&)>& damage = {}) {
  constexpr int kPolesPerTurn = 8;
  const int count = turns * kPolesPerTurn + 1;
  std::vector<Vec3> poles;
  std::vector<Vec3> rows[2];
  for (const double radius : {kInner, kOuter})
    for (int j = 0; j < count; ++j) {
      const double angle = 2 * kPi * j / kPolesPerTurn;
      poles.push_back(
          {radius * std::cos(angle), radius * std::sin(angle), kPitch * j / kPolesPerTurn});
      rows[radius == kInner ? 0 : 1].push_back(poles.back());
    }
  if (damage) damage(poles);
  const nurbs::KnotVector along = nurbs::KnotVector::Uniform(2, count);
  const Face* strip = AddSheetFace(
      store, make_shared<BSurface>(nurbs::Surface(nurbs::KnotVector::Bezier(1), along, poles)),
      true);
  const Vertex* ends[2][2];
  for (int row = 0; row < 2; ++row) {
    ends[row][0] = &MakeVertex(store, rows[row].front());
    ends[row][1] = &MakeVertex(store, rows[row].back());
  }
  const auto helix = [&](int row) -> const Edge& {
    return MakeEdge(store, {make_shared<BCurve>(nurbs::Curve(along, rows[row])), {0, 1}},
                    ends[row][0], ends[row][1]);
  };
  const Loop& loop = AddLoop(store, strip);
  AddFin(store, &loop, &helix(1), true);
  AddFin(store, &loop, &LineEdge(store, ends[1][1], ends[0][1]), true);
  AddFin(store, &loop, &helix(0), false);
  AddFin(store, &loop, &LineEdge(store, ends[0][0], ends[1][0]), true);
  return strip;
}

// A thread's flank: a strip between two helices of a hundred turns, as a B-surface. Its mesh has
// hardly a node inside, but the mesher walks the whole boundary for each node it places, so the
// strip is meshed in pieces along its length. Where two pieces meet, a triangle's side runs
// straight across from one helix to the other at the same height; meshed whole, the helices'
// nodes fall at heights of their own.
TEST(Facets, AStripWithALongHelicalBoundaryIsMeshedInPieces) {
  constexpr double kChord = 2e-4, kAngle = 0.2;
  constexpr int kTurns = 100;
  Store store;
  const Face* strip = HelicalStrip(store, kTurns);

  const BodyFacets facets = Mesh(*BodyOf(strip), kChord, kAngle);
  EXPECT_TRUE(facets.failed.empty());
  ASSERT_EQ(facets.faces.size(), 1u);
  EXPECT_EQ(facets.edges.size(), 4u);
  const FaceFacets& mesh = facets.faces.front();
  EXPECT_NEAR(MeasureFacets(mesh).area, ExactArea(strip), 0.01 * ExactArea(strip));
  const auto row = [&](int node) {
    return std::hypot(mesh.positions[node].x, mesh.positions[node].y) < (kInner + kOuter) / 2;
  };
  const double top = kPitch * kTurns;
  std::set<std::pair<int, int>> across;
  for (const auto& [p, q, r] : mesh.triangles)
    for (const auto& [from, to] : {std::pair{p, q}, std::pair{q, r}, std::pair{r, p}}) {
      const double z = mesh.positions[from].z;
      if (row(from) != row(to) && std::abs(z - mesh.positions[to].z) < 1e-12 && z > 1e-9 &&
          z < top - 1e-9)
        across.insert(std::minmax(from, to));
    }
  EXPECT_GE(across.size(), 2u) << "no cut across the strip";
}

// The same mesh, face by face and edge by edge, in the same order.
void ExpectAlike(const BodyFacets& made, const BodyFacets& again) {
  ASSERT_EQ(made.faces.size(), again.faces.size());
  for (std::size_t i = 0; i < made.faces.size(); ++i) {
    EXPECT_EQ(made.faces[i].face, again.faces[i].face);
    EXPECT_EQ(made.faces[i].positions, again.faces[i].positions);
    EXPECT_EQ(made.faces[i].triangles, again.faces[i].triangles);
  }
  ASSERT_EQ(made.edges.size(), again.edges.size());
  for (std::size_t i = 0; i < made.edges.size(); ++i) {
    EXPECT_EQ(made.edges[i].edge, again.edges[i].edge);
    EXPECT_EQ(made.edges[i].points, again.edges[i].points);
  }
}

// Open CASCADE's mesher runs in a child, which reads the shape as the process sent it; a host that
// lets its children be reaped unasked must get the same mesh, made in the process, and not the
// last resort's.
TEST(Facets, ABodyMeshesAlikeWhereTheHostReapsChildrenUnasked) {
  Store store;
  const RimBody rim = MakeRimBody(store);
  constexpr double kChord = 5e-7, kAngle = 0.005;
  const BodyFacets asked = Mesh(*rim.body, kChord, kAngle);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &before);
  const BodyFacets again = Mesh(*rim.body, kChord, kAngle);
  sigaction(SIGCHLD, &before, nullptr);
  EXPECT_TRUE(again.failed.empty());
  ASSERT_EQ(again.faces.size(), 2u);
  ExpectAlike(asked, again);
  for (const FaceFacets& face : again.faces)
    EXPECT_NEAR(MeasureFacets(face).area, ExactArea(face.face), 2e-3 * ExactArea(face.face));
}

// The processes that this one started and has not reaped.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) children.insert(child);
  }
  return children;
}

bool Ended(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the name, in brackets.
  const std::size_t name = line.rfind(')');
  return name == std::string::npos || line.substr(name + 2, 1) == "Z";
}

// The descriptors that a process holds open.
std::set<int> DescriptorsOf(pid_t process) {
  std::set<int> held;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd"))
    held.insert(std::stoi(entry.path().filename()));
  return held;
}

// The mesher's child is made at the first mesh that needs it and kept for the next; one that ends
// between meshes is replaced without the next mesh failing, and the session's end ends it. It is
// the program beside the mesher's library, not a fork of this process, and holds nothing of this
// process's open but the standard streams and its socket.
TEST(Facets, BodiesAreMeshedInOneChildThatIsKeptUntilItEnds) {
  const auto endChildren = MesherEntry<EndMeshingChildrenFunction>(kEndMeshingChildrenEntry);
  endChildren();
  ASSERT_EQ(Children(), std::set<pid_t>{});
  Store store;
  const RimBody rim = MakeRimBody(store);
  const BodyFacets first = Mesh(*rim.body, 2e-5, 0.2);
  const std::set<pid_t> child = Children();
  ASSERT_EQ(child.size(), 1u);
  const pid_t process = *child.begin();
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/exe").filename(),
            "quilmora-mesher");
  EXPECT_EQ(DescriptorsOf(process), (std::set<int>{0, 1, 2, 3}));
  Mesh(*rim.body, 1e-4, 0.2);
  EXPECT_EQ(Children(), child);

  kill(*child.begin(), SIGKILL);
  while (!Ended(*child.begin())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const BodyFacets again = Mesh(*rim.body, 2e-5, 0.2);
  EXPECT_TRUE(again.failed.empty());
  ExpectAlike(first, again);
  const std::set<pid_t> next = Children();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next, child);

  endChildren();
  EXPECT_EQ(Children(), std::set<pid_t>{});
}

// The body's mesh by children made with a fault for tests, which they read as they start.
BodyFacets MeshedWithFault(const Body& body, const char* fault, const char* value) {
  const auto endChildren = MesherEntry<EndMeshingChildrenFunction>(kEndMeshingChildrenEntry);
  endChildren();
  setenv(fault, value, 1);
  const BodyFacets facets = Mesh(body, 2e-5, 0.2);
  unsetenv(fault);
  endChildren();
  return facets;
}

// A loaded machine stretches each face's processor time: the round's finer step alone, past its
// face's allowance counted so, is still Open CASCADE's mesh, not our own one across the bend.
TEST(Facets, ARoundMeshedAloneAtAFinerStepIsNotGivenUpUnderLoad) {
  constexpr double kBend = 0.05, kRadius = 1e-4, kChord = 3.6e-4, kAngle = 0.2;
  Store store;
  const Face* round = QuarterTorusSheet(store, kBend, kRadius);
  const auto endChildren = MesherEntry<EndMeshingChildrenFunction>(kEndMeshingChildrenEntry);
  endChildren();
  setenv("QUILMORA_TEST_FAULT_FACE_TIME_TIMES", "4", 1);
  const BodyFacets facets = Mesh(*BodyOf(round), kChord, kAngle);
  unsetenv("QUILMORA_TEST_FAULT_FACE_TIME_TIMES");
  endChildren();
  EXPECT_TRUE(facets.failed.empty());
  ASSERT_EQ(facets.faces.size(), 1u);
  EXPECT_LT(LargestTurn(facets.faces.front()), 2 * kAngle);
}

// A child that ends as it meshes, as one killed by a user or the system, has its shape meshed again
// by a new one: the mesh is the one that nothing stopped, not a lesser one made without the child.
TEST(Facets, AChildThatEndsAsItMeshesHasItsShapeMeshedAgain) {
  Store store;
  const RimBody rim = MakeRimBody(store);
  const BodyFacets unstopped = Mesh(*rim.body, 2e-5, 0.2);
  ASSERT_TRUE(unstopped.failed.empty());
  const std::filesystem::path once =
      std::filesystem::temp_directory_path() / ("mesher-ends-once-" + std::to_string(getpid()));
  std::ofstream{once};
  const BodyFacets again =
      MeshedWithFault(*rim.body, "QUILMORA_TEST_FAULT_END_MESHER_ONCE", once.c_str());
  EXPECT_FALSE(std::filesystem::exists(once)) << "no child met the fault";
  std::filesystem::remove(once);
  EXPECT_TRUE(again.failed.empty());
  ExpectAlike(unstopped, again);
}

// The children's processor time, of those that have ended.
std::chrono::duration<double> ChildrenTime() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A face whose mesh goes round for ever, as a damaged one's does, is given up within its own time
// and the rest of the body meshed whole without it: it does not spend the body's time, nor its
// own again alone.
TEST(Facets, AFaceWhoseMeshGoesRoundIsGivenUpWithinItsOwnTime) {
  Store store;
  const RimBody rim = MakeRimBody(store);
  const BodyFacets unstopped = Mesh(*rim.body, 2e-5, 0.2);
  ASSERT_TRUE(unstopped.failed.empty());
  const std::chrono::duration<double> before = ChildrenTime();
  // Open CASCADE numbers a cylinder 1 among its kinds of surface.
  const BodyFacets stopped = MeshedWithFault(*rim.body, "QUILMORA_TEST_FAULT_FACE_GOES_ROUND", "1");
  // A second for the wall, and what the cap and the children's start take; the body's time and the
  // wall's alone would be seven.
  EXPECT_LT(ChildrenTime() - before, std::chrono::seconds(3));
  const auto meshOf = [](const BodyFacets& facets, const Face* face) {
    const auto found = std::ranges::find(facets.faces, face, &FaceFacets::face);
    return found == facets.faces.end() ? nullptr : &*found;
  };
  const FaceFacets *cap = meshOf(stopped, rim.cap), *whole = meshOf(unstopped, rim.cap);
  ASSERT_TRUE(cap && whole);
  EXPECT_EQ(cap->positions, whole->positions);
  EXPECT_EQ(cap->triangles, whole->triangles);
}

// The body's meshes at a chord and then at a finer one, as a display mesh makes them, by children
// made with the fault for tests `value`, and what the children spent on them.
struct TwoMeshes {
  std::array<BodyFacets, 2> meshes;
  std::chrono::duration<double> childrenTime;
};
TwoMeshes MeshedTwiceWithFault(const Body& body, const char* value) {
  const auto endChildren = MesherEntry<EndMeshingChildrenFunction>(kEndMeshingChildrenEntry);
  endChildren();
  const std::chrono::duration<double> before = ChildrenTime();
  setenv("QUILMORA_TEST_FAULT_FACE_ALONE", value, 1);
  TwoMeshes made;
  made.meshes = {Mesh(body, 2e-5, 0.2), Mesh(body, 5e-6, 0.2)};
  unsetenv("QUILMORA_TEST_FAULT_FACE_ALONE");
  endChildren();
  made.childrenTime = ChildrenTime() - before;
  return made;
}

// A face that fails with its body and whose mesh alone goes round is given up alone within its own
// time, once: neither its other steps nor the other way of making it spend that time again, nor
// does the body's finer mesh after. Nor is a face that fails alone at every step tried alone again
// at the finer chord, each step spending its time once more. Either takes our own mesh.
TEST(Facets, AFaceThatFailsAloneIsTriedAloneOnce) {
  // Open CASCADE numbers a cylinder 1 among its kinds of surface.
  const struct {
    const char* fault;
    double most;  // Seconds of the children's time.
  } cases[] = {
      // A second for the wall alone, and what its boundary and the children's starts take; each
      // step and way tried again spent the five of a call's budget.
      {"1", 3},
      // Six steps of 0.4 s each, once; at the finer chord again, twice that.
      {"1,0.4", 3.6},
  };
  for (const auto& [fault, most] : cases) {
    SCOPED_TRACE(fault);
    // A body of its own, which no shape kept from an earlier mesh stands for.
    Store store;
    const RimBody rim = MakeRimBody(store);
    const TwoMeshes made = MeshedTwiceWithFault(*rim.body, fault);
    EXPECT_LT(made.childrenTime.count(), most);
    for (const BodyFacets& facets : made.meshes) {
      EXPECT_TRUE(facets.failed.empty());
      EXPECT_NE(std::ranges::find(facets.faces, rim.wall, &FaceFacets::face), facets.faces.end());
    }
  }
}

// Threads that mesh bodies at once, more of them than children are made, each get their own mesh.
TEST(Facets, BodiesMeshedOnSeveralThreadsAtOnceAreMeshedAsAlone) {
  constexpr int kThreads = 6;
  std::vector<Store> stores(kThreads);
  std::vector<RimBody> rims;
  for (Store& store : stores) rims.push_back(MakeRimBody(store));
  const BodyFacets alone = Mesh(*rims.front().body, 2e-5, 0.2);
  std::vector<BodyFacets> meshes(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] { meshes[i] = Mesh(*rims[i].body, 2e-5, 0.2); });
  }
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(meshes[i].failed.empty());
    ASSERT_EQ(meshes[i].faces.size(), alone.faces.size());
    for (std::size_t f = 0; f < alone.faces.size(); ++f)
      EXPECT_EQ(meshes[i].faces[f].positions, alone.faces[f].positions);
  }
}

// The processor time that this process's children have spent, in seconds: those reaped, and
// those that live.
double ChildrensTime() {
  rusage reaped{};
  getrusage(RUSAGE_CHILDREN, &reaped);
  double time = reaped.ru_utime.tv_sec + reaped.ru_utime.tv_usec * 1e-6 + reaped.ru_stime.tv_sec +
                reaped.ru_stime.tv_usec * 1e-6;
  for (const pid_t child : Children()) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i) fields >> field;  // From the state to the major faults.
    double user = 0, system = 0;
    fields >> user >> system;
    time += (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return time;
}

// A thread's flank whose surface was damaged: one pole of the strip between two helices moved far
// out, while the helices that bound it stay. Alone, the mesher refines over the face for seconds
// at a time, and a damaged screw's did for a minute; what it is given follows from the shape's
// size, so that a small body's face costs a few seconds at most, and only once.
TEST(Facets, TheMesherIsGivenTimeThatFollowsFromTheShapesSize) {
  constexpr double kChord = 2e-4, kAngle = 0.2;
  constexpr int kTurns = 4;
  Store store;
  const Face* strip = HelicalStrip(store, kTurns, [](std::vector<Vec3>& poles) {
    // The outer row's middle pole, a metre out.
    poles[poles.size() / 2 + poles.size() / 4].x = -1;
  });

  const double before = ChildrensTime();
  const BodyFacets facets = Mesh(*BodyOf(strip), kChord, kAngle);
  // Given the budget of a whole body, it took 5 s; now about 3 s.
  EXPECT_LT(ChildrensTime() - before, 4.2);
  EXPECT_EQ(facets.faces.size() + facets.failed.size(), 1u);
  // Meshed again at a finer chord, as a display mesh that loses volume is, the face that ran out
  // alone is not tried alone again: that took 3 s more.
  const double again = ChildrensTime();
  const BodyFacets finer = Mesh(*BodyOf(strip), kChord / 2, kAngle);
  EXPECT_LT(ChildrensTime() - again, 2.0);
  EXPECT_EQ(finer.faces.size() + finer.failed.size(), 1u);
}

// Triangles thin across a bend show more area than the surface has, however fine they are; the
// mesh turns its diagonals so that it closes on the area as the step shrinks.
TEST(Facets, OwnMeshOfACurvedFaceWithAHoleKeepsItsArea) {
  for (const bool sense : {true, false}) {
    SCOPED_TRACE(sense ? "with its surface" : "against its surface");
    Store store;
    constexpr double kRadius = 0.01, kHeight = 0.02;
    const Face* face = AddSheetFace(store, make_shared<Cylinder>(Transform{}, kRadius), sense);
    // A quarter of the cylinder, bounded by its arcs and two lines along it.
    const Loop& outer = AddLoop(store, face);
    const Vec3 a{kRadius, 0, 0}, b{0, kRadius, 0}, c{0, kRadius, kHeight}, d{kRadius, 0, kHeight};
    const Vertex *va = &MakeVertex(store, a), *vb = &MakeVertex(store, b),
                 *vc = &MakeVertex(store, c), *vd = &MakeVertex(store, d);
    const auto arc = [&](double z) {
      return make_shared<Circle>(Transform{.origin = {0, 0, z}}, kRadius);
    };
    const auto line = [&](const Vec3& from) { return make_shared<Line>(from, Vec3{0, 0, 1}); };
    const Edge& low = MakeEdge(store, {arc(0), {0, kPi / 2}}, va, vb);
    const Edge& left = MakeEdge(store, {line(b), {0, kHeight}}, vb, vc);
    const Edge& high = MakeEdge(store, {arc(kHeight), {0, kPi / 2}}, vd, vc);
    const Edge& right = MakeEdge(store, {line(a), {0, kHeight}}, va, vd);
    // The face lies to the left of its fins seen against its normal.
    const std::vector<std::pair<const Edge*, bool>> fins = {
        {&low, true}, {&left, true}, {&high, false}, {&right, false}};
    if (sense) {
      for (const auto& [edge, positive] : fins) AddFin(store, &outer, edge, positive);
    } else {
      for (auto fin = fins.rbegin(); fin != fins.rend(); ++fin)
        AddFin(store, &outer, fin->first, !fin->second);
    }
    // A square hole of 2 mm in its middle.
    const double w = 1e-3 / kRadius;  // Half the hole's width, as an angle.
    const auto at = [&](double angle, double z) {
      return Vec3{kRadius * std::cos(kPi / 4 + angle), kRadius * std::sin(kPi / 4 + angle), z};
    };
    const Loop& hole = AddLoop(store, face);
    const Vertex* corners[4] = {&MakeVertex(store, at(-w, 9e-3)), &MakeVertex(store, at(w, 9e-3)),
                                &MakeVertex(store, at(w, 11e-3)),
                                &MakeVertex(store, at(-w, 11e-3))};
    const Edge& bottom =
        MakeEdge(store, {arc(9e-3), {kPi / 4 - w, kPi / 4 + w}}, corners[0], corners[1]);
    const Edge& east = MakeEdge(store, {line(at(w, 0)), {9e-3, 11e-3}}, corners[1], corners[2]);
    const Edge& top =
        MakeEdge(store, {arc(11e-3), {kPi / 4 - w, kPi / 4 + w}}, corners[3], corners[2]);
    const Edge& west = MakeEdge(store, {line(at(-w, 0)), {9e-3, 11e-3}}, corners[0], corners[3]);
    const std::vector<std::pair<const Edge*, bool>> holeFins = {
        {&west, true}, {&top, true}, {&east, false}, {&bottom, false}};
    if (sense) {
      for (const auto& [edge, positive] : holeFins) AddFin(store, &hole, edge, positive);
    } else {
      for (auto fin = holeFins.rbegin(); fin != holeFins.rend(); ++fin)
        AddFin(store, &hole, fin->first, !fin->second);
    }

    const double exact = ExactArea(face);
    ASSERT_NEAR(exact, kPi / 2 * kRadius * kHeight - 4e-6, 1e-9);
    for (const double chord : {2e-4, 2e-5}) {
      const std::optional<FaceFacets> facets = MeshInParameters(*face, chord);
      ASSERT_TRUE(facets);
      const Measured measured = MeasureFacets(*facets);
      EXPECT_NEAR(measured.area, exact, 0.005 * exact) << "chord " << chord;
      EXPECT_TRUE(measured.outward);
      for (const Vec3& position : facets->positions)
        EXPECT_NEAR(std::hypot(position.x, position.y), kRadius, 1e-12);
    }
  }
}

// Two triangles over eight radians of a unit cylinder span so far round it that they turn against
// it. Splitting them gives back the strip's area, 0.8.
TEST(Facets, TrianglesThatTurnAgainstTheirSurfaceAreSplitUntilNoneDoes) {
  UvMesh mesh{SurfaceMap{[](Vec2 uv) {
                           return Vec3{std::cos(uv.x), std::sin(uv.x), uv.y};
                         },
                         [](Vec2 uv) {
                           return Vec3{std::cos(uv.x), std::sin(uv.x), 0};
                         }}};
  for (const Vec2 uv : {Vec2{0, 0}, Vec2{8, 0}, Vec2{8, 0.1}, Vec2{0, 0.1}}) mesh.Add(uv);
  mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
  ASSERT_TRUE(mesh.Folds());
  Refine(0.001, mesh);
  EXPECT_FALSE(mesh.Folds());
  double area = 0;
  for (const auto& [a, b, c] : mesh.triangles)
    area += Length(Cross(mesh.points[b] - mesh.points[a], mesh.points[c] - mesh.points[a])) / 2;
  EXPECT_NEAR(area, 0.8, 0.004);
}

// A mesh of a paraboloid's patch with a sliver: M lies on the line from A to C, so the sliver
// A C M has no area and the sign of its turn is rounding. Splitting it only makes more slivers.
// A surface whose normal is against du x dv everywhere (as beside an edge where it collapses)
// folds every triangle however fine: splitting cannot mend it, so the mesh is kept as it came.
TEST(Facets, RefiningLeavesSliversAndFoldsThatSplittingCannotMend) {
  const auto paraboloid = [](Vec2 uv) { return Vec3{uv.x, uv.y, uv.x * uv.x + uv.y * uv.y}; };
  const struct {
    const char* name;
    SurfaceMap map;
  } cases[] = {
      {"sliver",
       {paraboloid,
        [](Vec2 uv) {
          return Vec3{-2 * uv.x, -2 * uv.y, 1};
        }}},
      {"normal against the turn",
       {paraboloid,
        [](Vec2 uv) {
          return Vec3{2 * uv.x, 2 * uv.y, -1};
        }}},
  };
  for (const auto& [name, map] : cases) {
    UvMesh mesh{map};
    const Vec2 a{0.1, 0.2}, c{0.7, 0.9};
    for (const Vec2 uv : {a, Vec2{0.8, 0.15}, c, Vec2{0.05, 0.85}, a + (c - a) * 0.1}) mesh.Add(uv);
    mesh.triangles = {{0, 1, 2}, {0, 2, 4}, {0, 4, 3}, {4, 2, 3}};
    Refine(1, mesh);
    EXPECT_EQ(mesh.triangles.size(), 4u) << name;
    EXPECT_EQ(mesh.uvs.size(), 5u) << name;
    EXPECT_EQ(mesh.points.size(), 5u) << name;
  }
}

}  // namespace
}  // namespace quilmora::kernel
