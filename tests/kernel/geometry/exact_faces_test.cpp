// exact_faces_test.cpp: a face with exact edges is the same face wherever its surface's seam and
// poles happen to lie. Trimming never makes these, but transmit files hold them.
#include <gtest/gtest.h>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/split_face.h"
#include "kernel/modelling/trim_curves.h"
#include "kernel/topology/build.h"
#include "kernel/topology/extent.h"
#include "kernel/topology/measure.h"
#include "nurbs/interpolate.h"
#include "sheet_face.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

void AddRing(Store& store, const Face* face, const Transform& frame, double radius, bool positive) {
  const Edge& edge = MakeEdge(store, {make_shared<Circle>(frame, radius), {0, kTwoPi}}, {}, {});
  AddFin(store, &AddLoop(store, face), &edge, positive);
}

// Cuts at the quarter turns of each closed parameter, and expects nothing to be lost.
void ExpectAreaBeforeAndAfterSplits(Store& store, const Face* whole, double area) {
  const Body* body = BodyOf(whole);
  EXPECT_NEAR(Measure(FacesOf(body), Accuracy::kFine).area, area, 1e-6 * area);
  for (const int axis : {kU, kV})
    for (const double value : {0.0, kPi, kPi / 2})
      for (const Face* face : FacesOf(body))
        if (face->surface->Param(axis).closed) SplitFace(store, face, axis, value);

  EXPECT_NEAR(Measure(FacesOf(body), Accuracy::kFine).area, area, 1e-6 * area);
  EXPECT_TRUE(CheckBody(body).empty());
  for (const Face* face : FacesOf(body)) {
    EXPECT_GT(Measure({&face, 1}, Accuracy::kFine).area, 0);
    for (const FinCurve& trim : TrimCurves(FaceDomain(face), 1e-6)) {
      const SpCurve drawn(face->surface, trim.uv);
      const Path path = PathOf(trim.fin);
      for (const double share : {0.01, 0.3, 0.5, 0.99}) {
        const Vec3 point = drawn.Point(drawn.Param().range.At(share));
        EXPECT_LT(Distance(path.curve->Point(InvertWithin(*path.curve, path.range, point)), point),
                  1e-6);
      }
    }
  }
}

TEST(ExactFaces, CapsOfASphereAtEveryTilt) {
  constexpr double kRadius = 0.05;
  const auto sphere = make_shared<Sphere>(Transform{}, kRadius);
  // At equal tilt and opening the rim runs through a pole, and at a right angle through both.
  for (const double opening : {0.5, kPi / 2, 2.5}) {
    for (const double tilt : {0.0, 0.3, opening - 1e-4, opening, opening + 1e-4, kPi / 2, 3.0}) {
      for (const double bearing : {0.0, 0.5, kPi / 2, 4.0}) {
        for (const bool sense : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << opening << " " << tilt << " " << bearing << " " << sense);
          Store store;
          const Vec3 axis = sphere->Normal({bearing, kPi / 2 - tilt});
          const Face* face = AddSheetFace(store, sphere, sense);
          AddRing(store, face, MakeFrame(axis * kRadius * std::cos(opening), axis, {1, 2, 3}),
                  kRadius * std::sin(opening), sense);
          const double top = kRadius * std::cos(std::max(std::abs(tilt) - opening, 0.0));
          EXPECT_NEAR(PartBox(BodyOf(face), true).high.z, top, 1e-8);
          ExpectAreaBeforeAndAfterSplits(store, face,
                                         kTwoPi * kRadius * kRadius * (1 - std::cos(opening)));
        }
      }
    }
  }
}

// The area and volume from the loops' samples lie within their errors of the rough ones, on caps
// whose rims run anywhere, through the poles too. A circle's trace has few samples, so the errors
// are not small here; the sides of such shells are then taken from the rough volume.
TEST(ExactFaces, SampledMeasuresLieWithinTheirErrorsOfTheRoughOnes) {
  constexpr double kRadius = 0.05, kOpening = 1.2;
  const auto sphere = make_shared<Sphere>(Transform{}, kRadius);
  for (const double tilt : {0.0, 0.7, kOpening, kPi / 2, 2.5}) {
    for (const bool sense : {true, false}) {
      SCOPED_TRACE(testing::Message() << tilt << " " << sense);
      Store store;
      const Vec3 axis = sphere->Normal({0.4, kPi / 2 - tilt});
      const Face* face = AddSheetFace(store, sphere, sense);
      AddRing(store, face, MakeFrame(axis * kRadius * std::cos(kOpening), axis, {1, 2, 3}),
              kRadius * std::sin(kOpening), sense);
      const Measures rough = Measure({&face, 1}, Accuracy::kRough);
      const Measures sampled = Measure({&face, 1}, Accuracy::kSampled);
      EXPECT_LE(std::abs(sampled.area - rough.area), sampled.areaError);
      EXPECT_LE(std::abs(sampled.volume - rough.volume), sampled.volumeError);
      EXPECT_LT(sampled.areaError, rough.area);
    }
  }
}

// Pieces that run end to end round a loop; backwards, the loop is run the other way.
void AddLoopOf(Store& store, const Face* face, std::vector<Path> pieces, bool forwards) {
  if (!forwards) {
    std::ranges::reverse(pieces);
    for (Path& piece : pieces) piece = piece.Reversed();
  }
  const Loop& loop = AddLoop(store, face);
  if (pieces.size() == 1 && Distance(pieces[0].Start(), pieces[0].End()) < 1e-12) {
    AddFin(store, &loop, &MakeEdge(store, pieces[0], nullptr, nullptr), true);
    return;
  }
  std::vector<const Vertex*> corners;
  for (const Path& piece : pieces) corners.push_back(&MakeVertex(store, piece.Start()));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Edge& edge = MakeEdge(store, pieces[i], corners[i], corners[(i + 1) % corners.size()]);
    AddFin(store, &loop, &edge, true);
  }
}

Path Segment(const Vec3& from, const Vec3& to) {
  return {make_shared<Line>(from, Normalized(to - from)), {0, Distance(from, to)}};
}

Path Arc(const Transform& frame, double radius, double from, double to) {
  return {make_shared<Circle>(frame, radius), {std::min(from, to), std::max(from, to)}, from < to};
}

Transform Moved(Transform frame, const Vec3& by) {
  frame.origin = frame.Point(by);
  return frame;
}

Transform Flipped(Transform frame) {
  frame.y = -frame.y;
  frame.z = -frame.z;
  return frame;
}

// Round an axis: from u0 to u1 at height v0, up to v1 and back, where each height's circle is
// given by `circle`; the last circle's frame is turned over, so that its parameter runs against u.
std::vector<Path> AroundAxis(const Revolved& surface, double u0, double u1, double v0, double v1,
                             const std::function<double(double)>& radius) {
  const Transform low = Moved(surface.frame, {0, 0, v0}), high = Moved(surface.frame, {0, 0, v1});
  return {Arc(low, radius(v0), u0, u1), Segment(surface.Point({u1, v0}), surface.Point({u1, v1})),
          Arc(Flipped(high), radius(v1), -u1, -u0),
          Segment(surface.Point({u0, v1}), surface.Point({u0, v0}))};
}

// The area by formula is the one measured, signed alike, on either side and either way round.
TEST(ExactFaces, AreasOfPlanesCylindersAndConesByFormulaAreThoseMeasured) {
  const Transform tilted = MakeFrame({0.1, -0.2, 0.3}, Normalized(Vec3{1, 2, 3}), {1, 0, 0});
  const auto plane = make_shared<Plane>(tilted);
  const auto cylinder = make_shared<Cylinder>(tilted, 0.5);
  const auto cone = make_shared<Cone>(tilted, 0.3, 0.4);
  const auto at = [&](double x, double y) { return tilted.Point({x, y, 0}); };
  const auto round = [&](double x, double y) { return Moved(tilted, {x, y, 0}); };
  // A slot: two sides and two half circles, with a hole whose circle is turned over.
  const std::vector<Path> slot{
      Segment(at(0, 0), at(2, 0)), Arc(round(2, 0.5), 0.5, -kPi / 2, kPi / 2),
      Segment(at(2, 1), at(0, 1)), Arc(round(0, 0.5), 0.5, kPi / 2, 3 * kPi / 2)};
  const std::vector<Path> hole{Arc(Flipped(round(1, 0.5)), 0.2, 0, kTwoPi)};
  const auto onCylinder = [](double) { return 0.5; };
  const auto onCone = [&](double v) { return cone->radius + v * cone->slope; };
  const struct {
    const char* name;
    SurfacePtr surface;
    std::vector<std::vector<Path>> loops;
    double area;
  } cases[] = {
      {"slot", plane, {slot}, 2 + kPi / 4},
      {"slot with a hole", plane, {slot, hole}, 2 + kPi / 4 - kPi * 0.04},
      {"cylinder across its seam",
       cylinder,
       {AroundAxis(*cylinder, -0.5, 1, 0.2, 0.7, onCylinder)},
       0.5 * 1.5 * 0.5},
      {"band of a cylinder",
       cylinder,
       {{Arc(Moved(tilted, {0, 0, 0.2}), 0.5, 0, kTwoPi)},
        {Arc(Flipped(Moved(tilted, {0, 0, 0.7})), 0.5, 0, kTwoPi)}},
       0.5 * kTwoPi * 0.5},
      {"cone across its seam",
       cone,
       {AroundAxis(*cone, -0.5, 1, 0.1, 0.5, onCone)},
       1.5 * (std::pow(onCone(0.5), 2) - std::pow(onCone(0.1), 2)) / (2 * std::sin(0.4))},
  };
  for (const auto& row : cases) {
    for (const bool sense : {true, false}) {
      for (const bool forwards : {true, false}) {
        SCOPED_TRACE(testing::Message() << row.name << " " << sense << " " << forwards);
        Store store;
        const Face* face = AddSheetFace(store, row.surface, sense);
        for (const std::vector<Path>& loop : row.loops) AddLoopOf(store, face, loop, forwards);
        const std::optional<ExactArea> exact = ExactAreaOf(face);
        ASSERT_TRUE(exact.has_value());
        const double expected = sense == forwards ? row.area : -row.area;
        EXPECT_NEAR(exact->area, expected, 1e-12);
        EXPECT_NEAR(Measure({&face, 1}, Accuracy::kFine).area, expected, 1e-7 * row.area);
        EXPECT_GT(exact->extentSquared, row.area);
      }
    }
  }
}

// Where the formula does not hold it gives nothing, and the sums decide.
TEST(ExactFaces, AreasByFormulaOnlyWhereTheyHold) {
  const auto cylinder = make_shared<Cylinder>(Transform{}, 0.5);
  const auto plane = make_shared<Plane>(Transform{});
  const auto sphere = make_shared<Sphere>(Transform{}, 0.5);
  const auto onCylinder = [](double) { return 0.5; };
  const struct {
    const char* name;
    SurfacePtr surface;
    std::vector<Path> loop;
  } cases[] = {
      {"an ellipse", plane, {Path{make_shared<Ellipse>(Transform{}, 0.5, 0.2), {0, kTwoPi}}}},
      {"a cap of a sphere", sphere, {Arc(Moved(Transform{}, {0, 0, 0.3}), 0.4, 0, kTwoPi)}},
      // One circle round a cylinder bounds it on neither side.
      {"one ring round a cylinder", cylinder, {Arc(Transform{}, 0.5, 0, kTwoPi)}},
      {"a circle off the axis",
       cylinder,
       {Arc(Moved(Transform{}, {1e-4, 0, 0}), 0.5, 0, 1),
        Segment(cylinder->Point({1, 0}), cylinder->Point({1, 0.3})),
        Arc(Flipped(Moved(Transform{}, {0, 0, 0.3})), 0.5, -1, 0),
        Segment(cylinder->Point({0, 0.3}), cylinder->Point({0, 0}))}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Store store;
    const Face* face = AddSheetFace(store, row.surface, true);
    AddLoopOf(store, face, row.loop, true);
    EXPECT_FALSE(ExactAreaOf(face).has_value());
  }
  Store store;
  const Face* face = AddSheetFace(store, cylinder, true);
  AddLoopOf(store, face, AroundAxis(*cylinder, 0, 1, 0, 0.3, onCylinder), true);
  EXPECT_TRUE(ExactAreaOf(face).has_value());
}

// A B-curve through points of the surface along a line in (u, v), each but the ends moved by
// `wobble` to and fro along the surface, as the points of real edges lie.
Path AcrossSurface(const Surface& surface, Vec2 from, Vec2 to, double wobble = 0) {
  std::vector<Vec3> points;
  constexpr int kPoints = 40;
  for (int i = 0; i <= kPoints; ++i) {
    const Vec2 uv = Lerp(from, to, i / double(kPoints));
    const SurfacePoint at = surface.Evaluate(uv);
    points.push_back(at.point);
    if (i == 0 || i == kPoints || wobble == 0) continue;
    const Vec3 along = at.du * (to - from).x + at.dv * (to - from).y;
    points.back() += Normalized(Cross(surface.Normal(uv), along)) * (i % 2 ? wobble : -wobble);
  }
  const auto curve =
      make_shared<BCurve>(nurbs::Interpolate(points, nurbs::PointParameters(points)));
  return {curve, curve->Param().range};
}

// The area over a box of the surface's parameters, summed over a fine grid.
double AreaOver(const Surface& surface, const UvBox& box) {
  double area = 0;
  constexpr int kSteps = 400;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      const SurfacePoint at =
          surface.Evaluate({box.u.At((i + 0.5) / kSteps), box.v.At((j + 0.5) / kSteps)});
      area += Length(Cross(at.du, at.dv)) * box.u.Length() * box.v.Length() / kSteps / kSteps;
    }
  return area;
}

// A ball that rolls between a plane and a saddle that turns out of it, towards the line where they
// touch. Its blend stops a little short of there, where its arc has shrunk to a resolution or so,
// and a face that runs up to that end has its area still.
TEST(ExactFaces, ASliverOfABlendUpToWhereItsSupportsTouch) {
  constexpr double kRadius = 0.003, kStart = -0.005, kEnd = -1.4e-5, kSide = 0.01;
  std::vector<Vec3> corners;
  for (const double x : {-kSide, kSide})
    for (const double y : {-kSide, kSide}) corners.push_back({x, y, x * y});
  const auto saddle = make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector::Bezier(1), nurbs::KnotVector::Bezier(1), corners));
  const auto spine = make_shared<BCurve>(
      nurbs::Curve::Line({kStart, 0, kRadius}, {kEnd, 0, kRadius}, {kStart, kEnd}));
  const auto blend = make_shared<BlendSurface>(
      spine,
      std::array<BlendSupport, 2>{{{make_shared<Plane>(Transform{}), kRadius}, {saddle, kRadius}}});
  // The arc at that end is some 4e-8 m long.
  EXPECT_TRUE(blend->Param(kU).poleAtHigh);
  Store store;
  const Face* face = AddSheetFace(store, blend, true);
  const Loop& loop = AddLoop(store, face);
  const Vec3 corner = blend->Point({kEnd, 0.5});
  const Vertex& start = MakeVertex(store, blend->Point({kStart, 0}));
  const Vertex& end = MakeVertex(store, corner, 1e-7);
  const Vertex& top = MakeVertex(store, blend->Point({kStart, 1}));
  const Edge& bottom =
      MakeEdge(store, AcrossSurface(*blend, {kStart, 0}, {kEnd, 0}, 2e-8), &start, &end);
  const Edge& side = MakeEdge(store, AcrossSurface(*blend, {kEnd, 1}, {kStart, 1}), &end, &top);
  const Edge& back = MakeEdge(store, AcrossSurface(*blend, {kStart, 1}, {kStart, 0}), &top, &start);
  for (const Edge* edge : {&bottom, &side, &back}) AddFin(store, &loop, edge, true);

  // The face is all of the blend over its range; the wobble moves its area by about a part in ten
  // thousand.
  const double area = AreaOver(*blend, {{kStart, kEnd}, {0, 1}});
  EXPECT_NEAR(Measure({&face, 1}, Accuracy::kFine).area, area, 1e-3 * area);
}

// A face made on an offset by another system runs a little past the base's boundary, where the
// base is continued; its domain and area take in that strip too.
TEST(ExactFaces, AFaceOnAnOffsetPastItsBasesBoundary) {
  std::vector<Vec3> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) points.push_back({i * 1.0, j * 1.0, 0.3 * std::sin(i + 2 * j)});
  const auto base = make_shared<BSurface>(
      nurbs::Surface(nurbs::KnotVector::Uniform(2, 4), nurbs::KnotVector::Bezier(2), points));
  const auto offset = make_shared<OffsetSurface>(base, -0.4);
  const UvBox range = offset->Range();
  const UvBox box{{range.u.At(0.2), range.u.At(0.8)}, {range.v.At(-0.04), range.v.At(0.6)}};
  const std::array<Vec2, 4> corners{Vec2{box.u.low, box.v.low},
                                    {box.u.high, box.v.low},
                                    {box.u.high, box.v.high},
                                    {box.u.low, box.v.high}};
  Store store;
  const Face* face = AddSheetFace(store, offset, true);
  const Loop& loop = AddLoop(store, face);
  std::vector<const Vertex*> vertices;
  for (const Vec2 corner : corners) vertices.push_back(&MakeVertex(store, offset->Point(corner)));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const std::size_t next = (i + 1) % corners.size();
    const Path path = AcrossSurface(*offset, corners[i], corners[next]);
    AddFin(store, &loop, &MakeEdge(store, path, vertices[i], vertices[next]), true);
  }

  EXPECT_TRUE(CheckFace(face).empty());
  EXPECT_NEAR(FaceDomain(face).Box().v.low, box.v.low, 1e-5);
  const double area = AreaOver(*offset, box);
  EXPECT_NEAR(Measure({&face, 1}, Accuracy::kFine).area, area, 1e-5 * area);
}

// Its two rims each go round the torus both ways at once.
TEST(ExactFaces, HalfATorusBetweenSlantingCircles) {
  constexpr double kMajor = 0.05, kMinor = 0.02;
  const double slant = std::asin(kMinor / kMajor);
  for (const double bearing : {0.0, 1.0}) {
    for (const bool upper : {true, false}) {
      SCOPED_TRACE(testing::Message() << bearing << " " << upper);
      Store store;
      const Transform frame = MakeFrame({}, {0, 0, 1}, {std::cos(bearing), std::sin(bearing), 0});
      const Face* face = AddSheetFace(store, make_shared<Torus>(frame, kMajor, kMinor), true);
      // Half a turn about the axis takes each rim, and each half, to the other.
      for (const double side : {1.0, -1.0}) {
        const Vec3 normal{0, -side * std::sin(slant), std::cos(slant)};
        AddRing(store, face, MakeFrame({side * kMinor, 0, 0}, normal, {1, 1, 0}), kMajor,
                (side > 0) == upper);
      }
      ExpectAreaBeforeAndAfterSplits(store, face, kPi * kTwoPi * kMajor * kMinor);
    }
  }
}

// The writer's scan of a face and its display mesh ask for one covering spline, fitted once; once
// the face is cut, its pieces are covered over their own boxes.
TEST(ExactFaces, AreCoveredBySplinesOfTheirBoxesAsTheyAreNow) {
  constexpr double kRadius = 0.05, kOpening = 0.5;
  Store store;
  const Face* face = AddSheetFace(store, make_shared<Sphere>(Transform{}, kRadius), true);
  AddRing(store, face, MakeFrame({0, 0, kRadius * std::cos(kOpening)}, {0, 0, 1}, {1, 0, 0}),
          kRadius * std::sin(kOpening), true);
  const SurfacePtr first = CoveringSpline(FaceDomain(face), 1e-6);
  const SurfacePtr again = CoveringSpline(FaceDomain(face), 1e-6);
  EXPECT_NE(first, again) << "each caller gets a surface of its own";
  const Vec2 middle{1, 1.3};
  EXPECT_EQ(first->Point(middle), again->Point(middle));
  EXPECT_EQ(first->Param(kU).range, FaceDomain(face).Box().u);

  // The first cut only opens the face.
  for (const double at : {0.0, kPi})
    for (const Face* piece : FacesOf(BodyOf(face))) SplitFace(store, piece, kU, at);
  const std::vector<const Face*> pieces = FacesOf(BodyOf(face));
  ASSERT_EQ(pieces.size(), 2u);
  for (const Face* piece : pieces) {
    const UvBox box = FaceDomain(piece).Box();
    EXPECT_LT(box.u.Length(), kPi + 1e-9);
    EXPECT_EQ(CoveringSpline(FaceDomain(piece), 1e-6)->Param(kU).range, box.u);
  }
}

}  // namespace
}  // namespace quilmora::kernel
