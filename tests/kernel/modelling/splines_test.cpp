// splines_test.cpp: B-curves and B-surfaces from other data, and wires from curves.
#include "workshop.h"

namespace quilmora::test {
namespace {

// Compares by the distance between the points, not coordinate by coordinate, and prints the point
// found when they lie too far apart.
void ExpectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-12) {
  EXPECT_LE(Distance(a, b), tolerance) << a.x << " " << a.y << " " << a.z;
}

// Two straight pieces with a corner between them, over 0 to 1 and 1 to 4.
PK_ERROR_code_t MakeElbow(double gap, PK_CURVE_t* elbow) {
  // Each piece has a constant and a linear coefficient, and its own parameter runs from 0 to 1
  // whatever the breaks are. At 2 the elbow is a third of the way from 1 to 4, so it gives (1, 0,
  // 0) + (0, 3, 0) / 3 = (1, 1, 0). A gap moves the second piece's start along x, away from the
  // first one's end.
  const double coefficients[] = {0, 0, 0, 1, 0, 0, 1 + gap, 0, 0, 0, 3, 0}, breaks[] = {0, 1, 4};
  const PK_BCURVE_piecewise_sf_t form{1, 2, 3, PK_PIECEWISE_rep_polynomial, coefficients, breaks};
  return PK_BCURVE_create_piecewise(&form, elbow);
}

using Splines = Workshop;

TEST_F(Splines, PiecesKeepTheirParametersAndMustMeet) {
  PK_CURVE_t elbow = 0;
  EXPECT_EQ(MakeElbow(0.1, &elbow), PK_ERROR_curves_dont_meet);
  ASSERT_OK(MakeElbow(0, &elbow));
  ExpectNear(PointOn(elbow, 2.0), {1, 1, 0});
  // The range 0 to 4 becomes 10 to 18, so each unit counts double and the point that was at 2 is
  // now at 14.
  ASSERT_OK(PK_BCURVE_reparameterise(elbow, {10, 18}));
  ExpectNear(PointOn(elbow, 14.0), {1, 1, 0});

  // z = u^2 v, then the same folded over the line u = 1.
  std::vector<double> coefficients{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 1,
                                   1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, -2, 0, 0, 1};
  // Two patches in u, one in v, with the powers of u running fastest within a patch. Together they
  // cover u from 0 to 1, so u = 0.75 is the middle of the second one: x = 1 + 0.5, and z = 0.4 *
  // (1 - 0.5)^2 = 0.1.
  const PK_BSURF_piecewise_sf_t form{2, 1, 2, 1, PK_PIECEWISE_rep_polynomial, coefficients.data()};
  PK_SURF_t folded = 0;
  ASSERT_OK(PK_BSURF_create_piecewise(&form, &folded));
  ExpectNear(PointOn(folded, Vec2{0.75, 0.4}), {1.5, 0.4, 0.1});
  PK_BSURF_piecewise_sf_t answer{};
  ASSERT_OK(PK_BSURF_ask_piecewise(folded, &answer));
  for (std::size_t i = 0; i < coefficients.size(); ++i)
    EXPECT_NEAR(answer.coeffs[i], coefficients[i], 1e-12) << i;
  PK_MEMORY_free(answer.coeffs);
  int inU = 0, inV = 0;
  // Along the fold the slope of z in u jumps from 2v to -2v, which makes one break in u and none
  // in v.
  ASSERT_OK(PK_BSURF_find_g1_discontinuity(folded, &inU, &inV));
  EXPECT_EQ(std::pair(inU, inV), std::pair(1, 0));
}

TEST_F(Splines, AHermitePatchTakesItsCornersInGroups) {
  // x = u, y = v, z = u^2 v^3.
  double corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1,  //
                      1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 2,  //
                      0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 3,  //
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
  // The groups are points, u derivatives, v derivatives and mixed derivatives, each at (0, 0), (1,
  // 0), (0, 1) and (1, 1). At the last corner z = u^2 v^3 gives 1, 2, 3 and 6, so groups taken in
  // another order would bend the patch away from the expected point.
  const PK_BSURF_piecewise_sf_t form{3, 3, 1, 1, PK_PIECEWISE_rep_hermite, corners};
  PK_SURF_t patch = 0;
  ASSERT_OK(PK_BSURF_create_piecewise(&form, &patch));
  ExpectNear(PointOn(patch, Vec2{0.3, 0.5}), {0.3, 0.5, 0.09 * 0.125});
}

TEST_F(Splines, ConversionsKeepTheParameters) {
  const PK_CURVE_t circle = Circle({}, 0.5);
  PK_CURVE_t whole = 0, overSeam = 0, fitted = 0, continued = 0;
  ASSERT_OK(PK_CURVE_make_bcurve_2(circle, {0, kTwoPi}, 1e-6, &whole));
  // The range 5 to 8 runs past the end of the closed curve at 2 pi, so the result has to join the
  // end of `whole` to its start and still count on to 8.
  ASSERT_OK(PK_CURVE_make_bcurve_2(whole, {5, 8}, 1e-6, &overSeam));
  // Starts out as the opposite of what is expected, so the call has to write it.
  bool exact = true;
  ASSERT_OK(PK_CURVE_make_bcurve(circle, {5, 8}, true, true, 1e-6, &fitted, &exact));
  EXPECT_FALSE(exact);
  const PK_CURVE_t parabola = Polynomial({{}, {1, 0, 0}, {0, 1, 0}});
  // The parabola is made over 0 to 1. From 1 to 1.5 the same polynomial has to go on, up to (1.5,
  // 2.25, 0).
  ASSERT_OK(PK_CURVE_make_bcurve_2(parabola, {0.5, 1.5}, 1e-6, &continued));

  const PK_SURF_t torus = Torus({}, 1, 0.2);
  PK_SURF_t patch = 0, piece = 0;
  ASSERT_OK(PK_SURF_make_bsurf_2(torus, {{5, 8}, {-1, 2}}, 1e-6, &patch, nullptr));
  // A piece cut from a B-surface needs no new fit, so it is exact. Its distance from the torus
  // below is what the first conversion left.
  ASSERT_OK(PK_SURF_make_bsurf_2(patch, {{6, 7}, {0, 1}}, 1e-6, &piece, &exact));
  EXPECT_TRUE(exact);

  // A step of 1/64 has no rounding error in binary, so the loop reaches s = 1 and tests the ends
  // too.
  for (double s = 0; s <= 1; s += 1.0 / 64) {
    ExpectNear(PointOn(overSeam, 5 + 3 * s), PointOn(whole, std::fmod(5 + 3 * s, kTwoPi)));
    ExpectNear(PointOn(fitted, 5 + 3 * s), PointOn(circle, 5 + 3 * s), 1e-6);
    ExpectNear(PointOn(continued, 0.5 + s), {0.5 + s, (0.5 + s) * (0.5 + s), 0});
    ExpectNear(PointOn(piece, Vec2{6 + s, s * s}), PointOn(torus, Vec2{6 + s, s * s}), 1e-6);
  }
}

TEST_F(Splines, CurvesMeetAndCombine) {
  int count = 0;
  double* parameters = nullptr;
  const PK_CURVE_t line = Line({0.6, 0, 0}, {0, 1, 0});
  // The line meets the circle at y = 0.8 and y = -0.8. The first is at angle 0.927, or 7.21 a turn
  // later, both outside 1 to 7; the second is at 5.356, so one meeting is left.
  ASSERT_OK(
      PK_CURVE_intersect_curve(line, IntervalOf(line), Circle({}, 1), {1, 7}, &count, &parameters));
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(parameters[0], -0.8, 1e-8);
  PK_MEMORY_free(parameters);

  const Tags sides = Rectangle({}, {2, 1});
  PK_CURVE_t combined = 0;
  ASSERT_OK(PK_BCURVE_combine(3, sides.data(), &combined));
  ExpectNear(PointOn(combined, IntervalOf(combined).high), {0, 1, 0});
  // Side 0 ends at (2, 0) and side 2 starts at (2, 1), so without the side between them there is a
  // gap.
  const PK_CURVE_t opposite[] = {sides[0], sides[2]};
  EXPECT_EQ(PK_BCURVE_combine(2, opposite, &combined), PK_ERROR_curves_dont_meet);
}

TEST_F(Splines, WiresAreChainedAndCutAtCorners) {
  PK_CURVE_t elbow = 0;
  ASSERT_OK(MakeElbow(0, &elbow));
  // The curves come out of order: the arc ends where the elbow starts, but for a gap of 5e-7,
  // which is why 1e-7 fails and 1e-6 passes.
  const PK_CURVE_t curves[] = {elbow, Line({1, 3, 0}, {0, 0, 1}), Circle({{0, 1 + 5e-7, 0}}, 1)};
  // The line is given backwards, from z = 2 down to 0, where it meets the elbow's far end. The
  // elbow is cut into two edges at its corner, making four with the line and the arc, of length 1
  // + 3 + 2 + pi / 2.
  const PK_INTERVAL_t intervals[] = {{0, 4}, {2, 0}, {kPi, 1.5 * kPi}};
  PK_BODY_t wire = 0;
  EXPECT_EQ(PK_CURVE_make_wire_body_2(3, curves, intervals, 1e-7, &wire),
            PK_ERROR_curves_dont_meet);
  ASSERT_OK(PK_CURVE_make_wire_body_2(3, curves, intervals, 1e-6, &wire));
  ExpectValid(wire);
  EXPECT_EQ(Ask(PK_BODY_ask_edges, wire).size(), 4u);
  EXPECT_NEAR(AmountOf(wire), 6 + kPi / 2, 1e-9);

  // A whole circle becomes a closed edge that needs no vertex.
  ASSERT_OK(PK_CURVE_make_wire_body(curves[2], {0, kTwoPi}, &wire));
  ExpectValid(wire);
  EXPECT_TRUE(Ask(PK_BODY_ask_vertices, wire).empty());
}

TEST_F(Splines, ChecksFindWhatIsUnusable) {
  const auto stateOf = [](auto check, PK_ENTITY_t entity) {
    int count = 0;
    PK_check_fault_t* faults = nullptr;
    EXPECT_OK(check(entity, 1, &count, &faults));
    // The state is read before the array is freed, and 0 stands for no fault.
    const PK_check_state_t state = count > 0 ? faults[0].state : 0;
    PK_MEMORY_free(faults);
    return state;
  };
  EXPECT_EQ(stateOf(PK_GEOM_check, Polynomial({{}, {1, 0, 0}})), 0);
  EXPECT_EQ(stateOf(PK_GEOM_check, Polynomial({{1, 1, 1}, {}})), PK_check_state_degenerate);
  EXPECT_EQ(stateOf(PK_GEOM_check, Polynomial({{}, {600, 0, 0}})), PK_check_state_bad_geom);
  // A line a metre long over parameters that reach so far that a step along them is lost.
  for (const auto& [end, state] : {std::pair{1e5, 0}, {1e29, PK_check_state_bad_geom}}) {
    double knots[] = {0, end}, vertices[] = {0, 0, 0, 1, 0, 0};
    int multiplicities[] = {2, 2};
    const PK_BCURVE_sf_t form{{1, 2, 2, knots, multiplicities, false, false}, 3, false, vertices};
    PK_CURVE_t line = PK_ENTITY_null;
    ASSERT_OK(PK_BCURVE_create(&form, &line));
    EXPECT_EQ(stateOf(PK_GEOM_check, line), state) << end;
  }
  // This patch is (u + 2v, 0, 0): both directions run along x, so it collapses onto a line and has
  // no normal.
  EXPECT_EQ(stateOf(PK_GEOM_check, PolynomialPatch(1, 1, {{}, {1, 0, 0}, {2, 0, 0}, {}})),
            PK_check_state_degenerate);
  EXPECT_EQ(stateOf(PK_BODY_check, Sheet(Plane({}), {Rectangle({}, {600, 1})})),
            PK_check_state_bad_geom);
}

}  // namespace
}  // namespace quilmora::test
