// errors_test.cpp: bad calls give status 1, their code and the name of the routine that refused.
#include <functional>

#include "records.h"

namespace quilmora::nurbs::api {
namespace {

// Drives the C routines with arguments they must refuse, one table row per call. For each row the
// loop clears the error state, makes the call, expects status 1, then fetches the recorded code
// and name and compares both. The name is that of the routine that noticed the fault, which is
// often one called further down: N_igs126 is refused as itself or as N_IGSVKB. All rows share the
// fixture's curve, surface and workspace and the same two outputs, and the outputs are checked
// after every call.
TEST_F(Exports, RefuseBadCalls) {
  constexpr NurbsPoint kZero{}, kX{1, 0, 0}, kY{0, 1, 0};
  NurbsPoint p[8]{};
  NurbsControlPoint cp[8]{};
  // The three N_igs126 rows differ in little: one passes 0 as the second argument, one passes ones
  // in place of unit, so that the range runs from 1 to 1, and one passes heavy, whose second
  // weight is 100.001.
  double d[32]{}, ones[]{1, 1}, heavy[]{1, 100.001}, unit[]{0, 1}, line[]{0, 0, 1, 1};
  int i[8]{};
  NurbsPolygon* knots = curve->knots;
  NurbsCurve* const out = &newCurve;
  NurbsSurface* const outS = &newSurface;
  // Also handed to N_toocsg as its output in a row of code 9, where a curve that already has
  // contents is refused.
  NurbsCurve* small = Make(Curve::Line({}, {1, 0, 0}));
  NurbsCurve* point = Make(Curve::AtPoint({}, 2, 3));
  NurbsCurve* two[]{curve, curve};
  // wide is not square, which M_ludcmp refuses with code 7. swap can be inverted, but its zero in
  // the top left corner stops an elimination that exchanges no rows, hence code 11.
  NurbsMatrix wide = MatrixOf({{1, 2, 3}, {4, 5, 6}}), swap = MatrixOf({{0, 1}, {1, 0}});
  NurbsMatrix zeroRow = MatrixOf({{1, 2}, {0, 0}}), fresh{};
  NurbsPolyline polyline;

  // The calls are stored as functions that capture by reference, so none runs while the table is
  // built and each sees the shared arrays as earlier rows left them.
  const struct {
    int code;
    std::string name;
    std::function<NurbsStatus()> call;
  } cases[] = {
      {3, "N_TOOCDE", [&] { return N_toocde(curve, 26, out, ws, ws); }},
      {3, "N_TOOSDE", [&] { return N_toosde(surface, -1, NURBS_U, outS, ws, ws); }},
      {3, "N_IGS126", [&] { return N_igs126(1, 0, line, ones, p, unit, out, ws); }},
      {3, "N_CURFRE", [&] { return N_curfre(small, 0.5, 1, p, p, p, p); }},
      {3, "N_KNTALB", [&] { return N_kntalb(knots, 29, 0.5, 1, d, i); }},
      {4, "mine",
       [&] {
         // Zero occurs three times and one four times, so the two ends do not match. The name
         // passed in is the one reported.
         return E_kntdef(List({0, 0, 0, 1, 1, 1, 1}), 3, "mine");
       }},
      {4, "mine",
       [&] {
         // Here the ends match, but 0.5 occurs twice inside, as often as the end values.
         return E_kntdef(List({0, 0, 0.5, 0.5, 1, 1}), 1, "mine");
       }},
      {4, "N_IGSVKB", [&] { return N_igs126(1, 1, line, ones, p, ones, out, ws); }},
      {4, "N_KNTREF", [&] { return N_kntref(knots, 3, List({-1}), List({})); }},
      {5, "N_IGS126", [&] { return N_igs126(1, 1, line, heavy, p, unit, out, ws); }},
      {5, "N_SURXSR", [&] { return N_surxsr(surface, 900, NURBS_U, NURBS_END, 4, outS, ws, ws); }},
      {6, "N_CUREVN", [&] { return N_curevn(curve, 3.1, 1, p); }},
      {6, "N_CURDER", [&] { return N_curder(curve, NAN, 1, 1, p); }},
      {6, "N_TOOCKI", [&] { return N_toocki(curve, 0.4, 2, out, ws, ws); }},
      {6, "N_TOOSKI", [&] { return N_tooski(surface, 3, 1, NURBS_U, outS, ws, ws); }},
      {6, "N_TOOCRM", [&] { return N_toocrm(curve, -1, 1, 1, i, out, ws); }},
      {6, "N_KNTFSP", [&] { return N_toossg(surface, 0, 4, 2, 6, outS, ws, ws); }},
      {6, "B_CSPLIT", [&] { return B_csplit(cp, 2, 1.5, cp, cp); }},
      {7, "M_LUDCMP", [&] { return M_ludcmp(&wide); }},
      {7, "M_LSSLSY", [&] { return M_lsslsy(&swap, d, d); }},
      {7, "N_KNTBAS", [&] { return N_kntbas(knots, 8, 3, 0.5, 1, d); }},
      {7, "U_MAPCPL", [&] { return U_mapcpl(curve, 0, 8, &polyline, ws); }},
      {9, "N_TOOCSG", [&] { return N_toocsg(curve, 0, 1, small, ws, ws); }},
      {9, "B_POWMAT", [&] { return B_powmat(2, &swap, ws); }},
      {11, "M_LUDCMP", [&] { return M_ludcmp(&swap); }},
      {11, "M_LUDPIV", [&] { return M_ludpiv(&zeroRow, i); }},
      {11, "N_APPGSA", [&] { return N_appgsa(surface, 0, 3, 3, 2, outS, ws); }},
      {11, "N_CURCRV", [&] { return N_curcrv(small, 0.5, 1, d, p, p, 1, p, p); }},
      {11, "N_CURESP", [&] { return N_curesp(point, 0, 1, 4, 0.1, p, d); }},
      {12, "M_POLNEW",
       [&] {
         // The coefficients 1, 0, 1 give x² + 1 read from either end, which has no real root to
         // converge on.
         return M_polnew(std::array{1.0, 0.0, 1.0}.data(), 2, 0.3, -9, 9, 1e-9, d);
       }},
      {12, "N_GPRPIN",
       [&] {
         // A distance from this point is NaN, and NaN compares below no tolerance.
         return N_gprpin(curve, {NAN, 0, 0}, 0, 1e-7, 1e-7, d, p);
       }},
      {13, "N_KNTFSP", [&] { return N_curevn(curve, 0.5, 3, p); }},
      {13, "N_CONCIR", [&] { return N_concir(kZero, kX, kY, 1, 0, 90, 3, out, ws); }},
      {13, "N_CURXCD", [&] { return N_curxcd(curve, 1, 1, NURBS_END, 5, out, ws, ws); }},
      {13, "N_ASCADF", [&] { return N_ascadf(surface, NURBS_U, 5, 1, outS, ws); }},
      {13, "N_FITSPA", [&] { return N_appgsa(surface, 0.1, 3, 3, 5, outS, ws); }},
      {13, "N_CMSRLS", [&] { return N_cmsrls(curve, small, 3, outS, ws, ws); }},
      {13, "B_MAKCON",
       [&] {
         return N_conarc(kX, kY, kY, kX, {9, 0, 0}, out, ws);
       }},
      {14, "N_CONCI2", [&] { return N_concir(kZero, kX, kY, 1, 0, INFINITY, 2, out, ws); }},
      {14, "N_TOOCSG", [&] { return N_toocsg(curve, 1, 1, out, ws, ws); }},
      {14, "N_TOOCRF", [&] { return N_toocrf(curve, List({}), out, ws, ws); }},
      {14, "N_CURPOI", [&] { return N_curpoi(kZero, 2, 3, out, ws); }},
      {14, "N_CURXCD", [&] { return N_curxcd(point, 1, 1, NURBS_END, 3, out, ws, ws); }},
      {14, "N_SURXSR", [&] { return N_surxsr(surface, 1, NURBS_U, NURBS_END, 4, outS, ws, ws); }},
      {14, "N_FITCIU", [&] { return N_fitciu(p, 2, NURBS_POINTS, d, knots, 3, out, ws); }},
      {14, "N_FITLCA", [&] { return N_fitlca(p, 3, p, 2, 2, d, 1, 0, 0, cp, i); }},
      {14, "N_ASCSBC",
       [&] {
         return N_ascsbc(two, 1, nullptr, 0, nullptr, nullptr, nullptr, 3, 0, 1, unit, nullptr,
                         outS, ws, ws);
       }},
      {14, "N_ASCKIM",
       [&] {
         return N_asckim(knots, List({0, 0, 0, 0, 1, 1, 1, 1}), 3, List({}), i, List({}), i);
       }},
      {14, "B_SEXTSD", [&] { return B_sextsd(surface, NURBS_U, NURBS_END, 0, nullptr, outS, ws); }},
      {14, "B_IREMAT", [&] { return B_iremat(2, 0, 1, 1, 1, &fresh, ws); }},
      {15, "S_GETC2D", [&] { return U_getsur(outS, -7, 3, 1, 1, 5, 5, ws); }},
      {16, "N_FITRMA",
       [&] {
         // The values 0, 0.1 and 0.2 lie below the knot 0.8 and the last is 1, so nothing falls
         // strictly between 0.8 and 1 to settle the coefficients there.
         return N_fitrma(List({0, 0, 0.8, 0.9, 1, 1}), 1, std::array{0.0, 0.1, 0.2, 1.0}.data(), 3,
                         0, &fresh, ws);
       }},
      {17, "G_VECNOR", [&] { return G_vecnor(kZero, p, d); }},
      {17, "G_VECNOR",
       [&] {
         // The path ends where it began, at (1, 0, 0), so the vector between its ends is zero,
         // like the one the row above passes to G_vecnor directly.
         const NurbsPoint loop[] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
         const double ts[] = {0, 0.5, 1};
         NurbsControlPoint control[4];
         int made;
         return N_fitlca(loop, 2, loop, 0, 2, ts, 1e-3, 1e-4, 1e-6, control, &made);
       }},
      {17, "G_VECNIP", [&] { return N_conci5(kZero, kZero, kY, 1, 0, 90, out, ws); }},
      {17, "N_CURXCD", [&] { return N_curxcd(point, 1, 1, NURBS_END, 2, out, ws, ws); }},
      {20, "N_CURDER", [&] { return N_curder(curve, 0.5, 1, 6, p); }},
      {20, "N_KNTASD", [&] { return N_surder(surface, 0, 3, 1, 1, 0, 6, 0, nullptr); }},
  };
  for (const auto& row : cases) {
    // The checks do not stop the test, so every row runs and the trace tells which one a failure
    // belongs to.
    SCOPED_TRACE(std::to_string(row.code) + " " + row.name);
    // Has to come before the call, or an error kept from the previous row could pass for this
    // one's.
    E_clrerr();
    EXPECT_EQ(row.call(), 1);
    int code;
    const char* name;
    E_geterr(&code, &name);
    EXPECT_EQ(code, row.code);
    // row.name is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(name, row.name);
    // Later rows reuse both outputs, so a refused call must leave nothing in them.
    EXPECT_TRUE(U_iscurn(out) && U_issurn(outS));
  }
}

}  // namespace
}  // namespace quilmora::nurbs::api
