// exports_test.cpp: what the exported layer adds: storage, markers, codes and its own small sums.
#include "nurbs/api/matrix_view.h"
#include "nurbs/spline_measures.h"
#include "records.h"

// Calls the exported routines on records built by the Exports fixture, then turns the results back
// into the C++ classes and compares them with the same shape computed directly or with numbers
// worked out by hand. Routines that return a status must give 0, and some tests add several
// statuses so that one assertion covers them. Results are written through pointer arguments, with
// storage drawn from the workspace ws, which also owns the sample records. Array sizes are passed
// as highest indices, not as counts. The declaration below has C linkage, so that a caller outside
// C++ is measured too.
extern "C" double QuarterCircleLengthFromC(double radius);

namespace quilmora::nurbs::api {
namespace {

constexpr double kExact = 1e-10;

// Takes the four fields as they are, without dividing by the weight, so that a comparison sees the
// markers themselves.
std::array<double, 4> Stored(const NurbsControlPoint& p) { return {p.x, p.y, p.z, p.w}; }
double Gap(const NurbsPoint& a, const Vec3& b) { return Distance(ToVec(a), b); }
std::vector<double> Contents(const NurbsPolygon* list) {
  return {Values(list).begin(), Values(list).end()};
}

// A quarter of a circle of radius 2 is 2 * pi * 2 / 4 = pi long.
TEST(ExportsFromC, MeasureAQuarterCircle) { EXPECT_NEAR(QuarterCircleLengthFromC(2), kPi, 1e-12); }

TEST_F(Exports, WorkspacesOwnTheirBlocks) {
  const int before = BlockCount();
  LocalWorkspace other;
  // Highest indices 1 and 2 give a table of 2 by 3, whose last entry is [1][2].
  double** table = S_getr2d(1, 2, ws);
  table[1][2] = 7;
  // A workspace may release only its own blocks: this call must leave the table alive, since the
  // next lines still resize and read it.
  U_kilr2d(table, &other);
  // The table grows to highest indices 3 and 4 and may move, hence its address is passed; the 7
  // must be carried over.
  ASSERT_EQ(U_ralr2d(&table, 1, 2, 3, 4, ws), 0);
  EXPECT_EQ(table[1][2], 7);
  U_kilr2d(table, ws);
  // The table is already released here. The repeated call must find no such block and leave the
  // count as it was.
  U_kilr2d(table, ws);
  EXPECT_EQ(BlockCount(), before);

  // In place, new storage replaces the old.
  ASSERT_EQ(N_toocde(curve, 1, curve, ws, &other), 0);
  ASSERT_EQ(N_tooski(surface, 2, 2, NURBS_U, surface, ws, &other), 0);
  ASSERT_EQ(U_swapuv(surface, ws) + U_surcmp(surface, ws) + U_curcmp(curve, ws), 0);
  // The count shows that replaced arrays were given back: a block left behind by one of the
  // in-place calls would raise it.
  EXPECT_EQ(BlockCount(), before);
  EXPECT_LT(Deviation(ToShape(curve), sampleCurve), kExact);
  // U_swapuv ran once in place, so the record now matches the sample with its two directions
  // exchanged.
  EXPECT_LT(Deviation(ToShape(surface), sampleSurface.Transposed()), kExact);

  // A defined result keeps its storage.
  const NurbsControlPoint* room = curve->polygon->points;
  // The polygon came from ws, so handing over another workspace must not make it move.
  ASSERT_EQ(N_curpoi({1, 2, 3}, 3, 2, curve, &other), 0);
  EXPECT_EQ(curve->polygon->points, room);
  double*** cube = S_getr3d(1, 2, 3, ws);
  // The entries lie in one run: 2 * 3 * 4 makes 24 of them, and the last is 1 * 12 + 2 * 4 + 3 =
  // 23 after the first.
  EXPECT_EQ(&cube[1][2][3] - &cube[0][0][0], 23);
  // This empties ws, the fixture's curve and surface included, so nothing taken from ws may be
  // used after it.
  N_enurbs(ws);
  EXPECT_EQ(BlockCount(), 0);
}

TEST_F(Exports, MarkersTravel) {
  // The markers are plain doubles kept in z and w to say that a point is flat or has no weight.
  // Arithmetic has to pass them on unchanged, not scale or add them.
  constexpr double kZ = NURBS_NO_Z, kW = NURBS_NO_WEIGHT;
  NurbsControlPoint out{};
  // The comparison is exact, because a marker that was altered even slightly would no longer equal
  // its constant.
  const auto is = [&](std::array<double, 4> wanted) { return Stored(out) == wanted; };
  // Coordinates are stored multiplied by the weight, so 1, 2, 3 becomes 2, 4, 6. With no weight,
  // as in the next call, they stay as given.
  A_weight(1, 2, 3, 2, &out);
  EXPECT_TRUE(is({2, 4, 6, 2}));
  A_weight(1, 2, 3, kW, &out);
  EXPECT_TRUE(is({1, 2, 3, kW}));
  A_poicpt(1, 2, kZ, &out);
  EXPECT_TRUE(is({1, 2, kZ, kW}));
  out = {};
  // Twice the point gives 2, 2 and a weight of 6, while the z marker must come through undoubled
  // and replace the zero in out.
  A_updcpt(2, {1, 1, kZ, 3}, &out);
  EXPECT_TRUE(is({2, 2, kZ, 6}));
  // A missing z counts as 0 when the other point has one: 0 - 5 = -5. The two weight markers yield
  // the marker again, not their difference.
  A_difcpt({1, 1, kZ, kW}, {2, 2, 5, kW}, &out);
  EXPECT_TRUE(is({-1, -1, -5, kW}));
  // The stored x is already weighted, so a shift of 1 adds 1 * 2 to it and gives 4. The shift of 9
  // in z is dropped, since the point stays flat.
  A_trlcpt({2, 2, kZ, 2}, 1, 0, 9, &out);
  EXPECT_TRUE(is({4, 2, kZ, 2}));
  // The mirror plane passes through the origin with normal 3, 0, 0. The normal is not of unit
  // length, and x must still become exactly -1.
  G_reflcp({1, 2, kZ, kW}, {{}, {3, 0, 0}}, &out);
  EXPECT_TRUE(is({-1, 2, kZ, kW}));
  double dot;
  // A missing weight counts as 1: 1 * 1 + 2 * 1 = 3.
  A_dotcpt({1, 0, 0, 2}, {1, 0, 0, kW}, &dot);
  EXPECT_EQ(dot, 3);

  NurbsCurve* plain = Make(Curve::Line({}, {1, 2, 0}), true);
  ASSERT_EQ(N_curxcd(plain, 1, 2, NURBS_END, 2, plain, ws, ws), 0);
  // The line ended at y = 2 and has been extended in place, so its new last knot must give y = 4
  // with both markers intact.
  N_curevr(plain, Values(plain->knots).back(), NURBS_SPAN_AFTER, &out);
  EXPECT_TRUE(out.z == kZ && out.w == kW);
  EXPECT_NEAR(out.y, 4, kExact);
  // The call also changes its input: plain had neither z nor weights, and afterwards the record
  // itself must carry both, like the curve it is paired with.
  ASSERT_EQ(N_igs118(plain, curve, &newSurface, ws, ws), 0);
  EXPECT_TRUE(U_iscur3(plain) && U_iscurr(plain));
  EXPECT_EQ(newSurface.degreeV, 1);
}

TEST_F(Exports, EvaluateLikeTheLibrary) {
  NurbsPoint derivatives[4];
  ASSERT_EQ(N_curder(curve, 0.4, NURBS_SPAN_BEFORE, 3, derivatives), 0);
  EXPECT_LT(Gap(derivatives[3], sampleCurve.Derivatives<3>(0.4, Side::kBefore)[3]), kExact);

  NurbsPoint** table = S_getp2d(2, 2, ws);
  // The first index of the table is the order in u and the second the order in v, so [0][1] is dv
  // and [2][0] is duu.
  ASSERT_EQ(N_surder(surface, 2, 5, 1, 1, 1, 2, 2, table), 0);
  const SurfacePoint wanted = sampleSurface.Derivatives(2, 5, 2);
  EXPECT_LT(Gap(table[0][1], wanted.dv) + Gap(table[2][0], wanted.duu), kExact);
  // Orders 2 and 1 add up to 3, above the limit of 2 asked for, so the entry must be exactly zero.
  EXPECT_EQ(ToVec(table[2][1]), Vec3{});

  // Indexed as basis[order in u][order in v][i][j]: one table of three dimensions for each order
  // in u, 0 and 1.
  double*** basis[]{S_getr3d(1, 3, 2, ws), S_getr3d(1, 3, 2, ws)};
  int spanU, spanV;
  ASSERT_EQ(N_kntasd(surface, 2, 5, 1, 1, 0, 1, 1, basis, &spanU, &spanV), 0);
  Vec3 twist;
  // The functions that do not vanish on a span begin at the span's index less the degree, 3 in u
  // and 2 in v. Their mixed derivatives times the control points must add up to duv.
  for (int i = 0; i <= 3; ++i) {
    for (int j = 0; j <= 2; ++j)
      twist += basis[1][1][i][j] * sampleSurface.Point(spanU - 3 + i, spanV - 2 + j);
  }
  EXPECT_LT(Distance(twist, wanted.duv), kExact);

  // One function at a time must agree with the whole row, derivatives too.
  constexpr int kOrders = 2;
  double** rows = S_getr2d(kOrders, 3, ws);
  // The domain is [-1, 3], so both of its ends are tried along with two inner parameters.
  for (const double x : {-1.0, 0.1, 0.4, 3.0}) {
    double all[4], one, derivatives[kOrders + 1];
    ASSERT_EQ(N_kntalb(curve->knots, 3, x, 1, all, &spanU), 0);
    ASSERT_EQ(N_kntadb(curve->knots, 3, x, 1, kOrders, rows, &spanV), 0);
    ASSERT_EQ(spanV, spanU);
    for (int j = 0; j <= 3; ++j) {
      // The single function is named by its index in the whole vector, spanU - 3 + j, which is
      // entry j of the row.
      ASSERT_EQ(N_kntbas(curve->knots, spanU - 3 + j, 3, x, 1, &one), 0);
      // The value must agree to the last bit; the derivatives below may differ by rounding.
      EXPECT_EQ(one, all[j]);
      ASSERT_EQ(N_kntbad(curve->knots, spanU - 3 + j, 3, x, 1, kOrders, derivatives), 0);
      for (int order = 0; order <= kOrders; ++order)
        EXPECT_NEAR(derivatives[order], rows[order][j], kExact) << x << " " << j << " " << order;
    }
  }
  U_kilr2d(rows, ws);
}

TEST_F(Exports, MatricesAndBezierPieces) {
  NurbsMatrix power{}, inverse{}, product{};
  ASSERT_EQ(B_powmat(4, &power, ws) + B_ipomat(4, &inverse, ws), 0);
  ASSERT_EQ(M_rmamul(&power, &inverse, &product, ws) + M_rmatrp(&product, &product, ws, ws), 0);
  EXPECT_EQ(product.kind, NURBS_UPPER);
  // Walks the 5 by 5 identity in one loop: k / 5 is the row, k % 5 the column, and k % 6 == 0
  // holds on the diagonal, at k = 0, 6, 12, 18 and 24.
  for (int k = 0; k < 25; ++k)
    EXPECT_NEAR(MatrixView(&product).ValueOrZero(k / 5, k % 5), k % 6 == 0, kExact);

  // A least-squares line through (0, 1), (1000, 4) and (2000, 4). The means are 1000 and 3, the
  // slope is 3000 / 2e6 = 1.5e-3, and the height at zero is 3 - 1.5 = 1.5.
  const NurbsMatrix tall = MatrixOf({{0, 1}, {1e3, 1}, {2e3, 1}});
  double line[2], values[3];
  ASSERT_EQ(M_lsslsy(&tall, std::array{1.0, 4.0, 4.0}.data(), line), 0);
  EXPECT_NEAR(line[0], 1.5e-3, 1e-15);
  EXPECT_NEAR(line[1], 1.5, kExact);
  // The coefficients run from the constant upwards: 1 + 2t + 3t^2 at t = 2 is 17, its first
  // derivative 2 + 6t is 14 and its second is 6.
  M_polder(std::array{1.0, 2.0, 3.0}.data(), 2, 2, 2, values);
  EXPECT_EQ(std::to_array(values), (std::array{17.0, 14.0, 6.0}));

  const Curve piece = SampleCurve(true, KnotVector::Bezier(3));
  const NurbsControlPoint* points = Make(piece)->polygon->points;
  // Six places are needed by the result of degree 5; the cubic results use the first four.
  NurbsControlPoint left[6], right[6];
  // Rebuilds a curve from bare control points on the range it should cover, then measures it
  // against the undivided piece at the same parameters.
  const auto over = [&](const NurbsControlPoint* result, int degree, Interval range) {
    return Deviation(
        Curve(KnotVector::Bezier(degree, range), ToHPoints(UpTo(result, degree)), true), piece);
  };
  B_csplit(points, 3, 0.3, left, right);
  EXPECT_LT(over(left, 3, {0, 0.3}) + over(right, 3, {0.3, 1}), kExact);
  NurbsMatrix raise{};
  ASSERT_EQ(B_cdemat(3, 2, &raise, ws) + B_cdegel(points, 3, 2, &raise, 0, 5, left), 0);
  EXPECT_LT(over(left, 5, {0, 1}), kExact);
  B_cextsd(points, 3, NURBS_START, 0, nullptr, left);
  // Works on the result of the call above. After both, the points must still trace piece over its
  // full range.
  B_cextsd(left, 3, NURBS_END, 0, nullptr, right);
  EXPECT_LT(over(right, 3, {0, 1}), kExact);
  // A tolerance of zero cannot be met by halving an error, yet the call has to end with status 0
  // and a usable length.
  for (const double tolerance : {1e-6, 0.0}) {
    ASSERT_EQ(B_arclen(points, 3, tolerance, values), 0);
    EXPECT_NEAR(values[0], ArcLength(piece), 1e-6);
  }
}

TEST_F(Exports, InterpolateStepByStep) {
  // m is the highest point index: 2 gives the short case of three points, 7 fills the arrays of
  // eight.
  for (const int m : {2, 7}) {
    NurbsPoint points[8], slope{1, 2, 3}, found[2];
    double ts[8];
    for (int k = 0; k <= m; ++k) points[k] = ToRecord(sampleCurve.Point(k));
    // The m + 1 points and two end slopes need m + 3 control points, highest index m + 2. The
    // highest knot index is then m + 2 + 3 + 1 = m + 6.
    NurbsCurve* result = S_getcur(m + 2, 3, m + 6, ws);
    NurbsMatrix lu{};
    ASSERT_EQ(N_fitcpa(points, m, NURBS_POINTS, NURBS_CENTRIPETAL, ts), 0);
    N_fitknd(ts, m, 3, result->knots);
    ASSERT_EQ(N_fitrma(result->knots, 3, ts, m, NURBS_BOTH_ENDS, &lu, ws), 0);
    // A cubic's band is at most 2 * 3 + 1 = 7 entries wide, but for m = 2 there are only m + 3 = 5
    // unknowns.
    EXPECT_EQ(lu.width, m == 2 ? 5 : 7);
    ASSERT_EQ(N_fitcdm(points, m, NURBS_POINTS, 3, result->knots, &slope, &slope, &lu,
                       result->polygon->points),
              0);
    for (int k = 0; k <= m; ++k) {
      N_curder(result, ts[k], 1, 1, found);
      EXPECT_LT(Gap(found[0], ToVec(points[k])), kExact);
    }
    // After the loop, found still holds the values at ts[m], so this is the slope at the end of
    // the curve.
    EXPECT_LT(Gap(found[1], ToVec(slope)), kExact);
  }
}

// One interval: its legs are a third of the polygon's length over its parameters' gap.
TEST_F(Exports, FitOneIntervalByItsShareOfThePolygon) {
  const NurbsPoint points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const NurbsPoint tangents[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const double ts[] = {0, 0.2, 1};
  NurbsControlPoint control[4];
  int count = -1;
  ASSERT_EQ(N_fitlca(points, 2, tangents, 0, 1, ts, 1e-3, 1e-4, 1e-6, control, &count), 0);
  ASSERT_EQ(count, 3);
  // The polygon is 2 long and the interval takes 0.2 of the parameters, so a leg is 2 * 0.2 / 3 =
  // 0.4 / 3, laid off from x = 0 here and back from x = 1 below.
  EXPECT_NEAR(control[1].x, 0.4 / 3, 1e-12);
  EXPECT_NEAR(control[2].x, 1 - 0.4 / 3, 1e-12);
  EXPECT_EQ(control[3].x, 1);
}

// A quarter circle: its points' chord parameters are not the segment's own, so each is found on it
// by a search, which a distance factor of the box's size ends before it moves.
TEST_F(Exports, FitASegmentCheckingItsPointsAsFinelyAsAsked) {
  NurbsPoint points[4], tangents[4];
  const double ts[] = {0, 1 / 3.0, 2 / 3.0, 1};
  for (int i = 0; i < 4; ++i) {
    const double angle = i * kPi / 6;
    points[i] = {std::cos(angle), std::sin(angle), 0};
    tangents[i] = {-std::sin(angle), std::cos(angle), 0};
  }
  struct Case {
    double distanceFactor;
    int count;
  };
  // A count of 3 is the highest index of the four control points; 0 reports that no segment was
  // accepted. Starting from -1 shows that the call did write the count.
  for (const Case test : {Case{1e-4, 3}, Case{10, 0}}) {
    NurbsControlPoint control[4];
    int count = -1;
    ASSERT_EQ(
        N_fitlca(points, 3, tangents, 0, 3, ts, 2e-3, test.distanceFactor, 1e-6, control, &count),
        0);
    EXPECT_EQ(count, test.count) << test.distanceFactor;
  }
}

TEST_F(Exports, RebuildASurfaceByEveryRoad) {
  const Surface plain = SampleSurface(false, UnevenKnots(), KnotVector::Uniform(2, 4));
  NurbsSurface* source = Make(plain);
  // A failing ASSERT leaves only this lambda, so the roads after it still run.
  const auto expectSame = [&](const char* road, NurbsStatus status, double tolerance = kExact) {
    ASSERT_EQ(status, 0) << road;
    EXPECT_LE(Deviation(ToShape(&newSurface), plain), tolerance) << road;
    // Back to an undefined surface: a defined result keeps its storage, and the next road may need
    // other sizes.
    U_inisur(&newSurface);
  };
  // There are as many Greville abscissae as control points, 8 in u and 4 in v. Interpolating there
  // on the source's own knots has one solution, the source itself.
  double us[8], vs[4];
  NurbsCurve** sections = S_getcu1(7, 1, ws);
  for (int i = 0; i < 8; ++i) {
    us[i] = plain.KnotsU().Greville(i);
    ASSERT_EQ(N_tooscx(source, us[i], NURBS_V, sections[i], ws), 0);
  }
  for (int j = 0; j < 4; ++j) vs[j] = plain.KnotsV().Greville(j);
  expectSame("skin", N_ascsbc(sections, 7, nullptr, 0, nullptr, nullptr, nullptr, 3, 0, 1, us,
                              source->knotsU, &newSurface, ws, ws));

  NurbsPoint** grid = S_getp2d(7, 3, ws);
  ASSERT_EQ(N_surevg(source, us, vs, 7, 3, 1, 1, grid), 0);
  // N_fitsiu takes its rows as untyped pointers, and NURBS_POINTS tells it what they point to.
  const std::vector<const void*> rows(grid, grid + 8);
  expectSame("interpolate", N_fitsiu(rows.data(), 7, 3, NURBS_POINTS, us, vs, source->knotsU,
                                     source->knotsV, 3, 2, &newSurface, ws));
  expectSame("approximate", N_appgsa(source, 1e-3, 3, 3, NURBS_INHERITED, &newSurface, ws), 1e-3);
  expectSame("raise", N_toosde(source, 1, NURBS_V, &newSurface, ws, ws));
  expectSame("continue", N_surxsr(source, -0.2, NURBS_V, NURBS_START, 4, &newSurface, ws, ws));
  expectSame("keep",
             N_toosrk(source, nullptr, 0, std::array{0.5}.data(), 0, 9, NURBS_V, &newSurface, ws));

  NurbsSurface*** patches;
  int lastU, lastV;
  ASSERT_EQ(N_toosdc(source, &patches, &lastU, &lastV, ws), 0);
  // Highest indices again: four patches in u by two in v. The last one must lie on the surface
  // over its own part of the domain.
  ASSERT_EQ(std::pair(lastU, lastV), std::pair(3, 1));
  expectSame("patch", U_surcop(patches[3][1], &newSurface, ws));
}

TEST_F(Exports, MultiplyByARefinedFunction) {
  // A function rather than a shape: a single number for each control point, here the constant 2 on
  // [0, 1].
  NurbsCurve two{S_getcvs(1, ws), 1, List({0, 0, 1, 1})};
  Write(std::array{2.0, 2.0}, two.polygon);
  ASSERT_EQ(N_toocfr(&two, List({0.5}), &two, ws, ws), 0);
  ASSERT_EQ(N_sympf4(&two, curve, &newCurve, ws), 0);
  // The function's own record is moved to the curve's domain: 0, 0.5, 1 becomes -1, 1, 3.
  EXPECT_EQ(Contents(two.knots), (std::vector<double>{-1, -1, 1, 3, 3}));
  EXPECT_EQ(newCurve.degree, 4);
  // The product doubles the weight along with the coordinates, so the factor cancels on division
  // and the shape below is unchanged.
  EXPECT_NEAR(newCurve.polygon->points[0].w, 2 * curve->polygon->points[0].w, kExact);
  EXPECT_LT(Deviation(ToShape(&newCurve), sampleCurve), kExact);

  ASSERT_EQ(N_toocrd(Make(SampleCurve(false)), 1e6, NURBS_END, 1, &newCurve, ws), 0);
  EXPECT_EQ(ToShape(&newCurve).Knots().Breaks(), (std::vector{-1.0, 1.5, 3.0}));
}

TEST_F(Exports, JoinPowerPiecesIntoOneSpan) {
  // Power coefficients of (t, t^2, 1), the constant term first.
  NurbsControlPoint parabola[3];
  A_poicpt(0, 0, 1, &parabola[0]);
  A_poicpt(1, 0, 0, &parabola[1]);
  A_poicpt(0, 1, 0, &parabola[2]);
  NurbsCurve** pieces = S_getcu1(2, 1, ws);
  // The three pieces share one polynomial in the common parameter and differ only in their ranges,
  // so the inner knots 1 and 2 are not needed once they are joined.
  for (int k = 0; k <= 2; ++k) U_makcpl(pieces[k], parabola, 2, k, k + 1, ws);
  ASSERT_EQ(N_gprcpn(pieces, 2, &newCurve, ws), 0);
  EXPECT_EQ(Contents(newCurve.knots), (std::vector<double>{0, 0, 0, 3, 3, 3}));
  EXPECT_LT(Distance(ToShape(&newCurve).Evaluate(2.5), {2.5, 6.25, 1}), kExact);
}

TEST_F(Exports, IgesDataIsCutAndTidied) {
  // A surplus start knot, a jump at 1, equal weights and no z.
  const double knots[]{0, 0, 0, 1, 1, 2, 2}, weights[]{2, 2, 2, 2, 2}, range[]{0, 1.5};
  const NurbsPoint points[]{{9, 9, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 0}};
  ASSERT_EQ(N_igs126(4, 1, knots, weights, points, range, &newCurve, ws), 0);
  EXPECT_FALSE(U_iscurr(&newCurve) || U_iscur3(&newCurve));
  // The first point goes with the surplus knot. The jump from (1, 0) to (1, 2) closes at (1, 1),
  // and the cut at 1.5 falls halfway from (1, 2) to (3, 2), at (2, 2).
  EXPECT_EQ(ToShape(&newCurve),
            Curve({1, {0, 0, 1, 1.5, 1.5}}, std::vector<Vec3>{{}, {1, 1, 0}, {2, 2, 0}}));
}

TEST_F(Exports, ListMissingKnots) {
  NurbsPolygon* vectors[]{List({0, 0, 0, 0.5, 0.5, 1, 1, 1}),
                          List({0, 0, 0, 0.2, 0.5 + 1e-9, 1, 1, 1})};
  NurbsPolygon** missing;
  ASSERT_EQ(N_kntmer(vectors, 1, &missing, ws), 0);
  EXPECT_EQ(Contents(missing[0]), std::vector{0.2});
  EXPECT_EQ(Contents(missing[1]), std::vector{0.5});
  // The almost equal knot is rewritten in the input vector, so that 0.5 and 0.5 + 1e-9 do not
  // count as two knots.
  EXPECT_EQ(vectors[1]->values[4], 0.5);
  NurbsPolygon *forA = List({}), *forB = List({});
  N_symkvm(vectors[0], List({0, 0, 3, 4, 4}), 2, 1, forA, forB);
  // On the second vector's range [0, 4] the first one's 0.5 lies at 2. It is listed once for the
  // other factor although it is double in its own vector.
  EXPECT_EQ(Contents(forA), std::vector{3.0});
  EXPECT_EQ(Contents(forB), std::vector{2.0});
}

TEST_F(Exports, TurnASideOfAPatchToAnyOther) {
  const Surface patch = SampleSurface(false, KnotVector::Bezier(3), KnotVector::Bezier(2));
  const auto derivativeAt = [&](const NurbsSurface* record, short side) {
    NurbsCurve derivative{};
    Check(N_symcbn(record, side, &derivative, ws));
    return ToShape(&derivative);
  };
  // The loops rely on the four side constants being consecutive integers, with the u sides before
  // the v sides.
  for (short side = NURBS_U_MIN; side <= NURBS_V_MAX; ++side) {
    for (short wanted = NURBS_U_MIN; wanted <= NURBS_V_MAX; ++wanted) {
      // Make(patch) builds a fresh record for each pair, so no call can see what an earlier one
      // did to its input.
      ASSERT_EQ(N_ascadf(Make(patch), side <= NURBS_U_MAX ? NURBS_U : NURBS_V, side, wanted,
                         &newSurface, ws),
                0);
      EXPECT_LT(Deviation(derivativeAt(&newSurface, wanted), derivativeAt(Make(patch), side)),
                kExact);
    }
  }
}

}  // namespace
}  // namespace quilmora::nurbs::api

namespace quilmora::nurbs::api {
namespace {

TEST_F(Exports, BoundTheSecondDerivativesOfCurvesAndSurfaces) {
  double bound = -1;
  ASSERT_EQ(N_curbsd(Make(Curve::Line({0, 0, 0}, {3, 4, 0})), &bound), 0);
  EXPECT_EQ(bound, 0);

  const double w = std::sqrt(0.5);
  const Vec3 arc[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Curve quarter(KnotVector::Uniform(2, 3), arc, std::array{1.0, w, 1.0});
  double whole = 0, half = 0;
  ASSERT_EQ(N_curbsd(Make(quarter), &whole), 0);
  // Halving the parameter range doubles the speed, so a second derivative grows by 1 / 0.5^2 = 4.
  ASSERT_EQ(N_curbsd(Make(quarter.MappedTo({0, 0.5})), &half), 0);
  EXPECT_GT(whole, 0);
  EXPECT_NEAR(half, 4 * whole, 1e-9 * whole);

  // S_uu and S_vv vanish on a bilinear patch; S_uv is P00 - P10 - P01 + P11.
  const Vec3 net[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  const Surface bilinear(KnotVector::Uniform(1, 2), KnotVector::Uniform(1, 2), net);
  double uu = -1, uv = -1, vv = -1;
  ASSERT_EQ(N_surbsd(Make(bilinear), &uu, &uv, &vv), 0);
  EXPECT_EQ(uu, 0);
  EXPECT_EQ(vv, 0);
  // With v running fastest in the net, the sum is (0, 0, 0) - (1, 0, 0) - (0, 1, 0) + (1, 1, 1) =
  // (0, 0, 1), of length 1.
  EXPECT_NEAR(uv, 1, kExact);
}

TEST_F(Exports, MeasureTheControlPolygonsOfANet) {
  // u edges of 3, v edges of 4.
  const Vec3 net[] = {{0, 0, 0}, {0, 4, 0}, {3, 0, 0}, {3, 4, 0}};
  const Surface plane(KnotVector::Uniform(1, 2), KnotVector::Uniform(1, 2), net);
  double product = 0, meanU = 0, meanV = 0;
  ASSERT_EQ(N_gprsme(Make(plane), &product, &meanU, &meanV), 0);
  EXPECT_NEAR(product, 12, kExact);
  EXPECT_NEAR(meanU, 3, kExact);
  EXPECT_NEAR(meanV, 4, kExact);

  // The longest polygons multiply; the means are of all of them.
  const Vec3 skew[] = {{0, 0, 0}, {0, 4, 0}, {0, 8, 0}, {3, 0, 0}, {6, 4, 0}, {3, 9, 0}};
  const Surface wide(KnotVector::Uniform(1, 2), KnotVector::Uniform(2, 3), skew);
  ASSERT_EQ(N_gprsme(Make(wide), &product, &meanU, &meanV), 0);
  // The second row measures 5 + sqrt(34), about 10.83, against 8 for the first. In u the middle
  // polygon is the longest, 6, so the product is about 65.
  const double longestV = Distance(skew[3], skew[4]) + Distance(skew[4], skew[5]);
  EXPECT_NEAR(product, longestV * Distance(skew[1], skew[4]), kExact);
  EXPECT_NEAR(meanU, (3 + Distance(skew[1], skew[4]) + Distance(skew[2], skew[5])) / 3, kExact);
  EXPECT_NEAR(meanV, (8 + longestV) / 2, kExact);
}

}  // namespace
}  // namespace quilmora::nurbs::api
