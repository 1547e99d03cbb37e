// kinds_test.cpp: every kind of curve and surface against a point worked out by hand, against
// differences of its own points, and against its polynomial block.
#include <gtest/gtest.h>

#include <set>

#include "../records/stream_builder.h"
#include "model-v5/entities/edge.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/space_curves.h"
#include "poly/analytic_blocks.h"

namespace quilmora::v5 {
namespace {

using namespace record_type;
using fixture::Record;
using fixture::StreamBuilder;
using std::cos, std::sin;

// Writes hand-made records into one stream, reads them into a part, and checks the entities
// created from them. Each table row pairs a record with a parameter and the point expected there.
// The builder's ids are one higher than the record numbers that the create functions take, hence
// the id - 1 throughout. The curves are added first because the surfaces link to the plane,
// cylinder, line and parabola among them. Most tests use the stream as the fixture's constructor
// read it; one adds records and has to read it again.
struct Kind {
  const char* name;
  int id;
  Vec2 at;  // A curve uses x.
  Vec3 point;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance, const char* what) {
  EXPECT_LE(Distance(actual, expected), tolerance)
      << what << ": " << actual.x << ", " << actual.y << ", " << actual.z;
}

class Kinds : public testing::Test {
 protected:
  Kinds() {
    AddCurves();
    AddSurfaces();
    EXPECT_EQ(part_.GetContext().Read(stream_.Build()), GeometryStatus::kOk);
  }

  Record& Add(int type, const std::vector<int>& links = {}) { return stream_.Add(type, links); }

  // A linear law of the helix, in one piece.
  int AddLaw(double start, double slope) {
    Record& law = Add(kLawSpline).Ints({0, 0}).Shorts({5}).Count(1).Doubles({0, 4});
    // The coefficients go up in power: AddLaw(2, 1) is 2 + t, which gives the helix a radius of 4
    // at t = 2.
    return law.Shorts({1}).Count(1).Doubles({start, slope, 0, 0});
  }
  int AddSpiralLaw(double from, double to) {
    return Add(kSpiralLaw).Ints({0}).Doubles({0, 1}).Ints({0}).Doubles({from, to, 0});
  }

  // Its spine runs along z; the second contact is `far` from it and the first 2. The section opens
  // by `widening` more for each unit along the spine.
  int AddFillet(double opening, double widening, double far) {
    Record& fillet = Add(kFilletCR).Ints({0}).Knots(5, {0, 4});
    const auto angle = [&](double u) { return opening + widening * u; };
    // The rate at which the second contact moves round the spine: the derivative of far *
    // cos(angle(u)) is -far * widening * sin(angle(u)). It must agree with the positions written
    // for the same knots. Without widening it is 0 and the contact runs straight along z.
    const double speed = far * widening;
    for (const double u : {0, 4})
      fillet.Doubles({2, 0, u, far * cos(angle(u)), far * sin(angle(u)), u, 0, 0, u, angle(u)});
    for (const double u : {0, 4})
      fillet.Doubles(
          {0, 0, 1, -speed * sin(angle(u)), speed * cos(angle(u)), 1, 0, 0, 1, widening});
    return fillet.Doubles(std::vector<double>(22)).Doubles({0, 2, 2});
  }

  void AddCurves() {
    plane_ = Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9});
    // Radius 2: the stored u is twice the angle.
    cylinder_ = Add(kCylinder).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 4 * kPi, 0, 5, 1, 1});
    line_ = Add(kLine).Doubles({3, 0, 0, 0, 0, 1, 2, 0, 4});
    const int arc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 6, 1});
    const int edgeArc = Add(kEdgeArc, {plane_}).Doubles({1, 1}).Ints({1, 1}).Doubles({2, 0, 6, 1});
    parabola_ = Add(kEdgeParabola, {plane_}).Doubles({0, 0, 1, 0, 0, 1, 2, -3, 3});
    const std::vector<double> helix{0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0};
    const int radius = AddLaw(2, 1), height = AddLaw(0, 3), angle = AddLaw(0, 0.5);
    // At t = 2, halfway along [0, 4], radii from 1 to 3 give 2 and angles from 0 to 4 give 2,
    // which is the point expected of the spiral.
    const int radii = AddSpiralLaw(1, 3), angles = AddSpiralLaw(0, 4);
    const auto spiral = [&](const std::vector<int>& laws) {
      return Add(kSpiral, laws).Ints({0}).Doubles(helix).Ints({1}).Doubles({0, 4}).id;
    };
    // u = 1 + 2 cos(3 t - 1) + 3 atan(2 cos t) and v = (t / 2)^2 / (1 + t).
    Record& equation = Add(kEdgeEquCurve, {plane_}).Doubles({0, 2, 0, 2});
    equation.Shorts({4}).Count(2).Doubles({2, 3, 1});
    equation.Shorts({2}).Doubles({1, 1, 3, 0}).Shorts({7}).Doubles({1, 2, 1, 0, 0});
    equation.Shorts({3, 11, 1}).Count(2).Doubles({0, 0, 1, 0});
    equation.Shorts({1}).Count(1).Doubles({0, 0.5, 0}).Shorts({1}).Count(1).Doubles({1, 1, 0});

    // The expected points follow from the records by hand. On the tapered helix t is a length
    // along radius 2, so t = pi is an angle of pi / 2, a quarter turn: a quarter of the pitch 10
    // is 2.5, a quarter of the growth 4 takes the radius to 3, and the left hand makes y negative.
    // The transformed line starts from (3, 0, 2) at t = 1, is turned to (0, 3, 2) and then raised
    // by 9.
    curves_ = {
        {"line", line_, {1.5}, {3, 0, 3}},
        {"arc", arc, {1}, {2 * cos(1), 2 * sin(1), 0}},
        {"ellipse",
         Add(kEllipse).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 3, 0, 10, 1}),
         {1},
         {4 * cos(1), 3 * sin(1), 0}},
        {"spiral", spiral({radii, radii, angles}), {2}, {2 * cos(2), 2 * sin(2), 0}},
        {"helix with laws", spiral({radius, height, angle}), {2}, {4 * cos(1), 4 * sin(1), 6}},
        {"tapered left-handed helix",
         Add(kSpiral).Ints({0}).Doubles({0, 0, -7, 0, 0, 1, 2, 0, 0, 10, 0, 9, 4}).Ints({-1}),
         {kPi},
         {0, -3, 2.5}},
        {"offset by a vector",
         Add(kProcCurve, {arc}).Doubles({0, 3}).Ints({1}).Doubles({0.5, 0, 0, 1}),
         {1},
         {2.5 * cos(1), 2.5 * sin(1), 0}},
        {"offset in its plane",
         Add(kProcCurve, {edgeArc}).Doubles({0, 3}).Ints({1}).Doubles({1, 0, 0, 0}),
         {1},
         {1 + 3 * cos(1), 1 + 3 * sin(1), 1}},
        {"transformed",
         Add(kProcCurve, {line_})
             .Doubles({0, 3})
             .Ints({3})
             .Doubles({0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 9}),
         {1},
         {0, 3, 11}},
        {"cubic chain (t, t^2, t^3)",
         Add(kPolynomialCurve)
             .Knots(3, {0, 1, 2})
             .Shorts({3})
             .Doubles({0, 1, 2, 0, 1, 4, 0, 1, 8, 1, 1, 1, 0, 2, 4, 0, 3, 12})
             .Shorts({0})
             .Doubles({0, 2}),
         {1.5},
         {1.5, 2.25, 3.375}},
        {"rational quarter circle",
         Add(kBSplineCurve)
             .Knots(2, {0, 1})
             .Shorts({1})
             .Doubles({1, 0, 0, 1, 1, 0, 0, 1, 0, 1, std::sqrt(0.5), 1}),
         {0.5},
         {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"line on a cylinder",
         Add(kEdgeLine, {cylinder_}).Doubles({0, 0, 2, 1, 0, 4}),
         {1},
         {2 * cos(1), 2 * sin(1), 1}},
        {"edge arc", edgeArc, {1}, {1 + 2 * cos(1), 1 + 2 * sin(1), 1}},
        {"turned edge ellipse",
         Add(kEdgeEllipse, {plane_})
             .Doubles({0, 0})
             .Ints({1, 1})
             .Doubles({4, 3, kPi / 2, 0, 25, 1}),
         {1},
         {-3 * sin(1), 4 * cos(1), 1}},
        {"parabola", parabola_, {1}, {0.25, 1, 1}},
        {"hyperbola",
         Add(kEdgeHyperbola, {plane_}).Doubles({0, 0, 0.6, 0.8, -0.8, 0.6, 5, 5, -9, 9}),
         {1},
         {3 * std::cosh(1) - 4 * std::sinh(1), 4 * std::cosh(1) + 3 * std::sinh(1), 1}},
        {"equation", equation, {1}, {1 + 2 * cos(2) + 3 * std::atan(2 * cos(1)), 0.125, 1}},
        {"edge quintic (t, t^5)",
         Add(kEdgePolynomialCurve, {plane_})
             .Knots(5, {0, 1})
             .Shorts({2, 0})
             .Doubles({0, 1, 0, 1, 1, 1, 0, 5})
             .Shorts({1})
             .Doubles({0, 0, 0, 20, 0, 1}),
         {0.5},
         {0.5, 1 / 32.0, 1}},
        {"edge B-spline on a cylinder",
         Add(kEdgeBSplineCurve, {cylinder_})
             .Shorts({0})
             .Knots(2, {0, 1})
             .Doubles({0, 0, 2, 4, 4, 0}),
         {0.5},
         {2 * cos(1), 2 * sin(1), 2}},
    };
  }

  void AddSurfaces() {
    const std::vector<double> frame{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The second axis is negated, so the expected y of the cone and of the revolution changes
    // sign. The cone's radius at v = 2 is 1 + 2 cos(pi / 3) = 2 and its height 2 sin(pi / 3) =
    // sqrt(3).
    const std::vector<double> leftHanded{0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1};
    const int sphere = Add(kSphere).Doubles(frame).Doubles({3, 0, 3, -1, kPi / 2, 3});
    const int torus = Add(kTorus).Doubles(frame).Doubles({5, 2, 0, 3, 0, 0, 0, 2, 0, 0, 5, 2, 0});
    const Vec3 onCylinder{2 * cos(1), 2 * sin(1), 1};
    const auto offset = [&](int base, const std::vector<double>& values) {
      return Add(kProcOffsetSurface, {base}).Doubles(values).id;
    };
    // Its limits are the sphere's times the radius 3: u from [0, 3] becomes [0, 9] and v from [-1,
    // pi / 2] becomes [-3, 1.5 pi]. The upper v limit is thus a pole, which one of the tests below
    // needs.
    offsetSphere_ = offset(sphere, {1, 0, -3, 9, 1.5 * kPi});
    Record& rule = Add(kRuleSurface).Ints({0}).Knots(5, {0, 2});
    // One rail is (u, 0, 0) and the other (u, 4, u^2), given by their values and derivatives at u
    // = 0 and u = 2. At u = 1 the point halfway between (1, 0, 0) and (1, 4, 1) is (1, 2, 0.5).
    rule.Doubles({0, 0, 0, 0, 4, 0, 2, 0, 0, 2, 4, 4, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 4});
    rule.Doubles({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2}).Doubles({0, 0, 1, 3, 1, 3});
    Record& bend = Add(kNonLinTrfSurface, {plane_}).Doubles({1, 0, 4, 3}).Ints({1, 1, 1, 1});
    bend.Doubles({0}).Shorts({0}).Ints({1}).Doubles({0.5});
    bend.Shorts({0}).Doubles({1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    bend.Shorts({0}).Doubles({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5});

    // On the fillets v = 1 is the middle of the section. An opening of 2 at radius 2 gives the
    // angle 1 there; an opening of pi / 2 between the distances 2 and 4 gives 2 cos(pi / 4) and 4
    // sin(pi / 4); with no opening at all the middle is simply x = 3, between 2 and 4. The
    // widening one is tested at v = 2, on its second contact.
    surfaces_ = {
        {"plane", plane_, {2, 3}, {2, 3, 1}},
        {"cylinder", cylinder_, {1, 1}, onCylinder},
        {"left-handed cone",
         Add(kCone).Doubles(leftHanded).Doubles({kPi / 3, 1, 0, 3, 0, 4, 2, 1, 0, 0, 0}),
         {1, 2},
         {2 * cos(1), -2 * sin(1), std::sqrt(3)}},
        {"sphere", sphere, {kPi / 2, 1}, {0, 3 * cos(1), 3 * sin(1)}},
        {"torus", torus, {kPi / 2, 1}, {0, 5 + 2 * cos(1), 2 * sin(1)}},
        {"extruded parabola",
         Add(kExtrude, {parabola_}).Doubles({0, 0, 1, 0, 5, 1, 0, -3, 3}).Ints({1, 1}),
         {1, 2},
         {0.25, 1, 3}},
        {"reversed extrusion",
         Add(kExtrude, {Add(kReparam, {line_})})
             .Doubles({0, 1, 0, 0, 5, -1, 0, -4, 0})
             .Ints({1, 1}),
         {1, 2},
         {3, 2, 2}},
        {"left-handed revolution",
         Add(kRevolve, {line_})
             .Doubles(leftHanded)
             .Doubles({0, 9, 0, 4})
             .Ints({1, 1})
             .Doubles({3, 1, 1, 0}),
         {1, 1},
         {3 * cos(1), -3 * sin(1), 2}},
        {"offset torus",
         offset(torus, {1, 0, 0, 15, 4}),
         {kPi / 2, 1},
         {0, 5 + 3 * cos(1), 3 * sin(1)}},
        {"circular fillet", AddFillet(2, 0, 2), {1, 1}, onCylinder},
        {"half-turn fillet", AddFillet(kPi, 0, 2), {1, 1}, {0, 2, 1}},
        {"elliptic fillet", AddFillet(kPi / 2, 0, 4), {1, 1}, {std::sqrt(2), std::sqrt(8), 1}},
        {"widening fillet", AddFillet(1, 0.1, 3), {0, 2}, {3 * cos(1), 3 * sin(1), 0}},
        {"flat fillet", AddFillet(0, 0, 4), {1, 1}, {3, 0, 1}},
        {"ruled", rule, {1, 2}, {1, 2, 0.5}},
        {"rational quarter cylinder",
         Add(kBSplineSurface)
             .Knots(2, {0, 1})
             .Knots(1, {0, 2})
             .Shorts({1})
             .Doubles({1, 0, 0, 1, 0, 2, 1, 1, 0, 1, 1, 2, 0, 1, 0, 0, 1, 2})
             .Doubles({1, 1, std::sqrt(0.5), std::sqrt(0.5), 1, 1}),
         {0.5, 1},
         {std::sqrt(0.5), std::sqrt(0.5), 1}},
        {"mirrored",
         Add(kLinTrfSurface, {cylinder_})
             .Doubles({0, 0, 6, 5})
             .Ints({1, 1, 1, 1})
             .Doubles({-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 7}),
         {1, 1},
         {-2 * cos(1), 2 * sin(1), 8}},
        {"bent", bend, {3, 2}, {3 * cos(1), 3 * sin(1), 9}},
        {"offset feature", Add(kOffsetSurface, {cylinder_, plane_}), {1, 1}, onCylinder},
    };
    // Each of these kinds has to give the very points of the surface it links to, so the
    // cylinder's point serves for all.
    for (const int type : {kSweep, kFillet, kDraftSurface, kChamferSurface, kSpecSurface})
      surfaces_.push_back({"forwarded", Add(type, {cylinder_}), {1, 1}, onCylinder});
  }

  StreamBuilder stream_;
  CC5Part part_;
  std::vector<Kind> curves_, surfaces_;
  int plane_ = 0, cylinder_ = 0, line_ = 0, parabola_ = 0, offsetSphere_ = 0;
};

// A second difference divides rounding by the square of the step: an error of 1e-15 in a point
// grows to about 1e-7, but only to about 1e-11 in a first difference. Hence the looser tolerance
// for second derivatives.
constexpr double kStep = 1e-4;
constexpr double kSlopeTolerance = 1e-5, kBendTolerance = 1e-4;
// A turned surface may be 0.001 off along each of its two circles.
constexpr double kBlockTolerance = 0.002;

void CheckEdge(const CC5Edge& edge) {
  const Interval range = edge.GetRange();
  UvBox sampled = UvBox::Empty();
  // Samples can only miss an extreme, by very little: on an arc of radius 2 over [0, 6] they are
  // 0.003 apart, so the nearest one is at most about 2e-6 short of it, within the 1e-5 allowed
  // below.
  for (int i = 0; i <= 2000; ++i) sampled.Add(edge.EvaluateUV(range.At(i / 2000.0))->point);
  const UvBox box = edge.GetUVBox(range).value();
  for (const int axis : {0, 1}) {
    EXPECT_NEAR(box[axis].low, sampled[axis].low, 1e-5);
    EXPECT_NEAR(box[axis].high, sampled[axis].high, 1e-5);
  }

  const CC5Surface& surface = edge.GetSupportSurface();
  const poly::EdgeBlock block = edge.ToUVPolyBlock().value();
  for (const poly::EdgeSpan& span : block.spans) {
    // On a plane the block's coefficients give the plane's own (u, v). On other surfaces they give
    // the place inside one patch of the surface's block, so the point has to come from that patch
    // and not from GetPoint.
    const Vec2 uv = poly::C5PolyEval(span.coefficients, 0.3);
    const Vec3 point = edge.GetSupportPlane() != nullptr
                           ? *surface.GetPoint(uv)
                           : surface.ToPolyBlock()->At(span.patchU, span.patchV).Evaluate(uv);
    EXPECT_TRUE(edge.ProjectPointFull(point, kBlockTolerance));
    ExpectNear(*edge.GetPoint(*edge.ProjectPointFull(point, kBlockTolerance)), point,
               kBlockTolerance, "block in (u, v)");
  }
}

TEST_F(Kinds, OfCurve) {
  std::set<int> types;
  for (const Kind& kind : curves_) {
    SCOPED_TRACE(kind.name);
    const auto curve = C5CreateCurveEntity(part_, kind.id - 1, nullptr);
    ASSERT_NE(curve, nullptr) << part_.GetContext().GetDecodeError(kind.id - 1);
    types.insert(curve->GetTypeCode());
    const double t = kind.at.x;
    const CurvePoint at = curve->Evaluate(t, 2).value();
    const Vec3 ahead = *curve->GetPoint(t + kStep), behind = *curve->GetPoint(t - kStep);
    ExpectNear(at.point, kind.point, 1e-12, "point");
    ExpectNear(at.d1, (ahead - behind) / (2 * kStep), kSlopeTolerance, "first");
    ExpectNear(at.d2, (ahead + behind - 2 * at.point) / (kStep * kStep), kBendTolerance, "second");
    EXPECT_NEAR(curve->UnmapParameter(curve->MapParameter(t)), t, 1e-12);
    // -99 lies far from every parameter in the table, so a projection that finds nothing fails the
    // comparison instead of throwing.
    EXPECT_NEAR(curve->ProjectPointFull(at.point, 1e-6).value_or(-99), t, 1e-6);
    EXPECT_FALSE(curve->ProjectPointFull(at.point + Vec3{50, 60, 70}, 1e-6));

    const Interval part{curve->GetRange().At(0.1), curve->GetRange().At(0.8)};
    const poly::CurveBlock block = curve->ToPolyBlock(part).value();
    EXPECT_NEAR(block.breaks.front(), part.low, 1e-12);
    EXPECT_NEAR(block.breaks.back(), part.high, 1e-12);
    for (int i = 0; i < block.SpanCount(); ++i)
      ExpectNear(poly::C5PolyEval(block.spans[i].coefficients, 0.15),
                 *curve->GetPoint(Interval{block.breaks[i], block.breaks[i + 1]}.At(0.15)), 0.001,
                 "block");
    if (curve->IsOnSurface()) CheckEdge(static_cast<const CC5Edge&>(*curve));
  }
  // Some of the 19 rows share a type, as the three made by kProcCurve do. The count drops if a
  // kind is created as one that is already there.
  EXPECT_EQ(types.size(), 16u);
}

TEST_F(Kinds, OfSurface) {
  std::set<int> types;
  for (const Kind& kind : surfaces_) {
    SCOPED_TRACE(kind.name);
    const auto surface = C5CreateSurfaceEntity(part_, kind.id - 1, nullptr);
    ASSERT_NE(surface, nullptr) << part_.GetContext().GetDecodeError(kind.id - 1);
    types.insert(surface->GetTypeCode());
    ExpectNear(surface->GetPoint(kind.at).value(), kind.point, 1e-12, "point");

    const UvBox limits = surface->GetLimits();
    EXPECT_TRUE(limits.u.Contains(kind.at.x) && limits.v.Contains(kind.at.y));
    // Moves off the tabulated point, which may lie on a limit: the widening fillet is tabulated at
    // u = 0 and v = 2, where a difference would need points outside the surface.
    const Vec2 uv = kind.at + Vec2{0.1, -0.1};
    const auto p = [&](double i, double j) { return *surface->GetPoint(uv + Vec2{i, j} * kStep); };
    const double area = kStep * kStep;
    // Both orders are evaluated, since the first derivatives must be right whether or not second
    // ones are asked for.
    const SurfacePoint first = surface->Evaluate(uv, 1).value(), at = *surface->Evaluate(uv, 2);
    for (const SurfacePoint& each : {first, at}) {
      ExpectNear(each.du, (p(1, 0) - p(-1, 0)) / (2 * kStep), kSlopeTolerance, "du");
      ExpectNear(each.dv, (p(0, 1) - p(0, -1)) / (2 * kStep), kSlopeTolerance, "dv");
    }
    ExpectNear(at.duu, (p(1, 0) + p(-1, 0) - 2 * at.point) / area, kBendTolerance, "duu");
    ExpectNear(at.dvv, (p(0, 1) + p(0, -1) - 2 * at.point) / area, kBendTolerance, "dvv");
    ExpectNear(at.duv, (p(1, 1) - p(1, -1) - p(-1, 1) + p(-1, -1)) / (4 * area), kBendTolerance,
               "duv");
    for (const int axis : {0, 1})
      EXPECT_NEAR(surface->Unmap(axis, surface->Map(axis, uv[axis])), uv[axis], 1e-12);

    const UvBox box{{limits.u.At(0.1), limits.u.At(0.8)}, {limits.v.At(0.2), limits.v.At(0.9)}};
    const poly::PatchBlock* block = surface->ToPolyBlock(box);
    ASSERT_NE(block, nullptr);
    for (const Vec2 local : {Vec2{0, 0}, Vec2{0.3, 0.85}}) {
      // The block of a surface reversed in u runs against it, so its u is mirrored within the box:
      // in a box from 1 to 8, the block's 2 is the surface's 7.
      const double u = Interval{block->breaksU[0], block->breaksU[1]}.At(local.x);
      const double v = Interval{block->breaksV[0], block->breaksV[1]}.At(local.y);
      ExpectNear(block->At(1, 1).Evaluate(local),
                 *surface->GetPoint({surface->IsUReversed() ? box.u.low + box.u.high - u : u, v}),
                 kBlockTolerance, "block");
    }
    EXPECT_NEAR(block->breaksU.back(), box.u.high, 1e-9);
    EXPECT_NEAR(block->breaksV.front(), box.v.low, 1e-9);
  }
  // The two extrusions share a type and so do the five fillets, which leaves 19 types for 24 rows.
  EXPECT_EQ(types.size(), 19u);
}

TEST_F(Kinds, HelicesGiveTheirPitchTaperAndEnds) {
  // The pitch with laws is the height 12 gained over [0, 4] divided by the angle 2 turned and
  // multiplied by 2 pi, so 12 pi; its radius grows by 1 for each 3 of height. The other grows by 4
  // for each 10, and the length 9 at radius 2 ends at the angle 4.5.
  struct Case {
    const char* name;
    double pitch, taper, startAngle, endAngle;
    Vec3 start;
  };
  // Laws r = 2 + t, h = 3 t and angle t / 2 over [0, 4]; else pitch 10, growth 4, radius 2 over
  // the lengths [0, 9].
  const Case cases[] = {
      {"helix with laws", 12 * kPi, std::atan(1 / 3.0), 0, 2, {2, 0, 0}},
      {"tapered left-handed helix", 10, std::atan(0.4), 0, 4.5, {2, 0, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto kind = std::ranges::find(curves_, std::string_view(test.name), &Kind::name);
    ASSERT_NE(kind, curves_.end());
    const auto curve = C5CreateCurveEntity(part_, kind->id - 1, nullptr);
    const auto& helix = dynamic_cast<const CC5Helix&>(*curve);
    EXPECT_NEAR(helix.GetPitch(), test.pitch, 1e-12);
    EXPECT_NEAR(helix.GetTaperAngle(), test.taper, 1e-12);
    EXPECT_NEAR(helix.GetStartAngle(), test.startAngle, 1e-12);
    EXPECT_NEAR(helix.GetEndAngle(), test.endAngle, 1e-12);
    ExpectNear(helix.GetStartPoint().value(), test.start, 1e-12, "start");
  }
}

TEST_F(Kinds, AnOffsetFindsItsNormalAtAPole) {
  // At v = pi / 2 the derivative along u vanishes, so the two first derivatives span no normal.
  // The offset must still find one and reach 3 + 1 = 4 along z. Only the upper v side collapses to
  // a point, as the lower one is a circle at v = -1.
  const auto surface = C5CreateSurfaceEntity(part_, offsetSphere_ - 1, nullptr);
  ExpectNear(surface->GetPoint({1, kPi / 2}).value(), {0, 0, 4}, 1e-9, "pole");
  EXPECT_EQ(surface->GetDegenerateBoundaries({}, 1e-6), DegenerateSides{.vMax = true});
  EXPECT_EQ(surface->GetGeometricType(), kProcOffsetSurface);
}

TEST_F(Kinds, AnEdgeFollowsTheParameterMapOfAParabolicProfile) {
  const int extrusion =
      Add(kExtrude, {parabola_}).Doubles({0, 0, 1, 0, 5, 1, 0, -3, 3}).Ints({1, 1});
  const int line = Add(kEdgeLine, {extrusion}).Doubles({0, 0, 1, 1, 0, 3});
  // The fixture's constructor has already read the stream, so the two records added here reach the
  // part only through this second read.
  ASSERT_EQ(part_.GetContext().Read(stream_.Build()), GeometryStatus::kOk);
  const auto edge = C5CreateCurveEntity(part_, line - 1, nullptr);
  // The edge's derivative has to include the rate at which the surface maps u to its profile; the
  // difference of the points contains that rate by itself.
  ExpectNear(edge->Evaluate(2, 1)->d1,
             (*edge->GetPoint(2 + kStep) - *edge->GetPoint(2 - kStep)) / (2 * kStep),
             kSlopeTolerance, "first");
  CheckEdge(static_cast<const CC5Edge&>(*edge));
}

TEST(EdgeBlocks, LoseEmptySpansAndSlightOvershoots) {
  const poly::PatchBlock surface =
      poly::C5PolyBlockExtrude({0, 1, 0}, {0, 1}, poly::C5GeomLineToBlock({}, {1, 0, 0}, {0, 1}));
  // The surface is a single patch over the unit square. The first span is only 1e-5 long and must
  // go, together with the break 0. The second runs from (-0.0625, 0.5) to (0.4375, 1.0625): its
  // start is lifted to u = 0, which carries its end to u = 0.5, and its slope in v shrinks from
  // 0.5625 to 0.5 so that it ends at v = 1. These fractions are exact in binary, which lets the
  // result be compared for equality.
  poly::EdgeBlock block{{{{{0.5, 0.5}, {1e-5, 0}}}, {{{-0.0625, 0.5}, {0.5, 0.5625}}}}, {0, 1, 2}};
  ASSERT_TRUE(C5GeomBlockCheckSpans(&surface, block));
  EXPECT_EQ(block, (poly::EdgeBlock{{{{{0, 0.5}, {0.5, 0.5}}}}, {1, 2}}));
}

}  // namespace
}  // namespace quilmora::v5
