// curves_test.cpp: members of a composite curve joined into one B-curve.
#include "kernel_fixture.h"
#include "reader-v5/exporters/wireframe_exporters.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/kernel_splines.h"

namespace quilmora::reader {
namespace {

// Checks how wire curves and splines reach the kernel: joining members into one B-curve, giving an
// arc's angles in degrees, and making closed shapes periodic. The fixture builds bounded lines and
// measures the joined result by its length, which doesn't depend on the direction the chain runs
// in.
class CompositeCurves : public KernelTest {
 protected:
  // The direction is a unit vector, so the parameter is the distance from `from` and the interval
  // ends at the line's length. The two points must differ, or there is no direction.
  static KernelCurve Line(const Vec3& from, const Vec3& to) {
    const PK_LINE_sf_t form{{ToKernel(from), ToKernel(Normalized(to - from))}};
    return {Ask(PK_LINE_create, &form), {0, Distance(from, to)}};
  }
  static double LengthOf(PK_CURVE_t curve) {
    return Ask<double>(PK_CURVE_find_length, curve,
                       Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, curve));
  }
};

TEST_F(CompositeCurves, MembersThatRunEitherWayAreTurnedIntoOneChain) {
  constexpr Vec3 kA{0, 0, 0}, kB{0.01, 0, 0}, kC{0.02, 0, 0}, kD{0.02, 0.01, 0};
  struct Case {
    const char* name;
    std::vector<KernelCurve> members;
  };
  // All four rows cover the same path from kA to kD, with three legs of 0.01 and a corner at kC.
  // The first member has no predecessor, so its direction can only be settled by the one after it.
  const Case cases[] = {
      {"in order", {Line(kA, kB), Line(kB, kC), Line(kC, kD)}},
      {"the second turned", {Line(kA, kB), Line(kC, kB), Line(kC, kD)}},
      {"the first turned", {Line(kB, kA), Line(kB, kC), Line(kD, kC)}},
      {"the first two turned", {Line(kB, kA), Line(kC, kB), Line(kC, kD)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const PK_CURVE_t joined = CombineIntoOneBCurve(test.members);
    ASSERT_NE(joined, PK_ENTITY_null);
    EXPECT_NEAR(LengthOf(joined), 0.03, 1e-9);
  }
}

TEST_F(CompositeCurves, MembersApartAreNotJoined) {
  // Both lie on one straight line, with a gap of 0.0001 between them that must not be bridged.
  const std::vector members{Line({0, 0, 0}, {0.01, 0, 0}), Line({0.0101, 0, 0}, {0.02, 0, 0})};
  EXPECT_EQ(CombineIntoOneBCurve(members), PK_ENTITY_null);
}

TEST(ConicWireValues, AnglesStartWithinATurn) {
  // Equal radii make the ellipse an arc. Its start of -90 degrees becomes 270, and the end moves
  // by the same turn from 90 to 450, which keeps the sweep at 180.
  const v5::CanonicalConic arc{v5::CanonicalConic::Kind::kEllipse, {}, 2, 2, {-kPi / 2, kPi / 2}};
  const auto [kind, values] = ConicWireValues(arc);
  EXPECT_EQ(kind, ZQM_WIRE_ARC);
  // Stops here on a shorter list, since `size() - 2` would wrap round.
  ASSERT_GE(values.size(), 2u);
  EXPECT_NEAR(values[values.size() - 2], 270, 1e-12);
  EXPECT_NEAR(values.back(), 450, 1e-12);
}

using KernelSplines = KernelTest;

// A curve or a surface whose ends meet is periodic in the kernel; one whose ends are apart is not.
TEST_F(KernelSplines, WhatClosesIsMadePeriodic) {
  const nurbs::KnotVector cubic = nurbs::KnotVector::Bezier(3);
  const struct {
    const char* name;
    Vec3 last;
    bool isPeriodic;
  } cases[] = {{"closed", {0, 0, 0}, true}, {"open", {0, 0, 5}, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Vec3 points[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, row.last};
    PK_BCURVE_sf_t curve{};
    ASSERT_EQ(PK_BCURVE_ask(NurbsCurveToBCurve(nurbs::Curve(cubic, points)), &curve),
              PK_ERROR_no_errors);
    EXPECT_EQ(curve.t.is_periodic, row.isPeriodic);
    // The kernel allocated these arrays and the caller has to free them.
    for (void* array :
         {static_cast<void*>(curve.t.knots), static_cast<void*>(curve.t.multiplicities),
          static_cast<void*>(curve.vertices)})
      PK_MEMORY_free(array);

    // A tube around the curve's polygon, the same in u at both ends when the curve closes.
    std::vector<Vec3> net;
    // The side varies fastest: side j of point i is at 2i + j, eight poles in all.
    for (const Vec3& centre : points)
      for (const Vec3& side : {Vec3{0, 0, 1}, Vec3{1, 1, 0}}) net.push_back(centre + side);
    const nurbs::Surface tube(cubic, nurbs::KnotVector::Bezier(1), net);
    PK_PARAM_sf_t params[2]{};
    ASSERT_EQ(PK_SURF_ask_params(NurbsSurfaceToBSurf(tube), params), PK_ERROR_no_errors);
    EXPECT_EQ(params[0].periodic == PK_PARAM_periodic_yes, row.isPeriodic);
    // Across the tube the two sides stay apart, so v is open in both rows.
    EXPECT_EQ(params[1].periodic, PK_PARAM_periodic_no);
  }
}

}  // namespace
}  // namespace quilmora::reader
