// fitting.cpp: interpolation, fitting and approximation.
#include "nurbs/api/matrix_view.h"
#include "nurbs/approximate.h"
#include "nurbs/fit.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// A knot vector of highest index -1 is left when the data do not suffice.
NurbsStatus WriteKnots(const char* name, const double* parameters, int m, short p,
                       EndConditions ends, NurbsPolygon* knots) {
  // Set outside the guarded part, so it still stands if the averaging throws. N_fitkni and
  // N_fitknd return nothing, and their callers can detect a failure by this value alone.
  knots->n = -1;
  return Guarded(name, [&] { Write(AveragedKnots(UpTo(parameters, m), p, ends).Values(), knots); });
}

// A null derivative is not prescribed.
std::vector<HPoint> DerivativeRow(const void* derivative, short pointKind) {
  // Highest index 0 reads one record and -1 reads none, so a missing derivative becomes an empty
  // row.
  return ReadPoints(derivative, derivative != nullptr ? 0 : -1, pointKind).points;
}

// Solves for the control points with a matrix factored beforehand. The lu must come from the same
// knots, parameters and prescribed ends, as N_fitrma builds it; each derivative adds a row, so
// five points with both ends need seven.
NurbsStatus SolveWithEnds(const char* name, const void* data, int m, short pointKind, short p,
                          const NurbsPolygon* knots, const void* start, const void* end,
                          const NurbsMatrix* lu, NurbsControlPoint* out) {
  return Guarded(name, [&] {
    MarkedPoints sides = ReadPoints(data, m, pointKind);
    Require(m >= 1, ErrorCode::kData, "too few points");
    // Only the points are replaced, so the flat and rational marks read from the data still govern
    // how the solution is written.
    sides.points = CollocationSides(ToKnots(knots, p), sides.points,
                                    DerivativeRow(start, pointKind), DerivativeRow(end, pointKind));
    Substitute(lu, sides.points);
    sides.Write(out);
  });
}

// Here n is the highest index of the control points: n = 4 and p = 3 call for nine knots, highest
// index 8. A degree above n is refused.
void CheckSizes(const NurbsPolygon* knots, int n, short p) {
  Require(n >= p && knots->n == n + p + 1, ErrorCode::kData, "knots do not match the points");
}

// The routines that build their own matrix count a band error as unusable data.
template <class Interpolation>
auto WithinBand(Interpolation interpolate) {
  try {
    return interpolate();
  } catch (Error& error) {
    // The error is caught by reference and rethrown as the same object, so the changed code
    // reaches the enclosing Guarded. Other codes pass through unchanged.
    if (error.code == ErrorCode::kOutsideBand) error.code = ErrorCode::kData;
    throw;
  }
}

NurbsStatus InterpolateCurve(const char* name, const void* data, int m, short pointKind,
                             const double* parameters, const NurbsPolygon* knots, short p,
                             const void* start, const void* end, NurbsCurve* result,
                             NurbsWorkspace* ws) {
  return Guarded(name, [&] {
    // Each prescribed derivative adds one equation and so one control point: m = 4 with both ends
    // gives n = 6.
    CheckSizes(knots, m + (start != nullptr) + (end != nullptr), p);
    // Errors in reading the data carry the name M_FORBAC when the degree is above 1 and no start
    // derivative is given, otherwise the caller's name.
    const MarkedPoints given =
        ReadPoints(data, m, pointKind, p > 1 && start == nullptr ? "M_FORBAC" : name);
    Lines lines = WithinBand([&] {
      return InterpolateLines(ToKnots(knots, p), UpTo(parameters, m), given.points, given.rational,
                              DerivativeRow(start, pointKind), DerivativeRow(end, pointKind));
    });
    Store(std::move(lines).ToCurve(), given.flat, result, name, ws);
  });
}

void WriteGridParameters(const void* const* grid, int nu, int nv, short pointKind,
                         short parameterKind, Direction along, double* out) {
  const Spacing spacing = ToSpacing(parameterKind);
  // The grid is flattened row by row, so nv + 1 is the length of a row whichever direction is
  // asked for.
  std::ranges::copy(
      GridParameters(ReadGrid(grid, nu, nv, pointKind).points, nv + 1, along, spacing), out);
}

// An empty result stands for NURBS_INHERITED, so Approximate receives no spacing of the caller's.
// The name is the one that errors about an unknown kind are reported under.
std::optional<Spacing> SpacingOrInherited(short parameterKind, const char* name) {
  if (parameterKind == NURBS_INHERITED) return std::nullopt;
  return ToSpacing(parameterKind, name);
}

}  // namespace

NurbsStatus N_fitcpa(const void* points, int n, short pointKind, short parameterKind,
                     double* parameters) {
  return Guarded("N_FITCPA", [&] {
    const Spacing spacing = ToSpacing(parameterKind);
    // Uniform spacing depends on the number of points alone, so blank points stand in and neither
    // points nor pointKind is read.
    const std::vector<HPoint> given = spacing == Spacing::kUniform
                                          ? std::vector<HPoint>(UpTo(parameters, n).size())
                                          : ReadPoints(points, n, pointKind).points;
    // A curve is treated as a grid of n + 1 rows with one column, measured along u.
    std::ranges::copy(GridParameters(given, 1, Direction::kU, spacing), parameters);
  });
}

NurbsStatus N_fitspr(const void* const* grid, int nu, int nv, short pointKind, short parameterKind,
                     short direction, double* parameters) {
  return Guarded("N_FITSPR", [&] {
    WriteGridParameters(grid, nu, nv, pointKind, parameterKind, ToDirection(direction), parameters);
  });
}

NurbsStatus N_fitspa(const void* const* grid, int nu, int nv, short pointKind, short parameterKind,
                     double* us, double* vs) {
  return Guarded("N_FITSPA", [&] {
    // The two directions are done one after the other, so if the second fails, us has already been
    // written.
    WriteGridParameters(grid, nu, nv, pointKind, parameterKind, Direction::kU, us);
    WriteGridParameters(grid, nu, nv, pointKind, parameterKind, Direction::kV, vs);
  });
}

void N_fitkni(const double* parameters, int m, short p, NurbsPolygon* knots) {
  WriteKnots("N_FITKNI", parameters, m, p, {}, knots);
}

NurbsStatus N_fitknt(const double* parameters, int m, short p, short end, NurbsPolygon* knots) {
  // A wrong end is refused before WriteKnots runs, so the knots stay untouched here and their
  // highest index is not set to -1.
  if (end != NURBS_START && end != NURBS_END) return Fail(ErrorCode::kData, "N_FITKNT");
  return WriteKnots("N_FITKNT", parameters, m, p, {end == NURBS_START, end == NURBS_END}, knots);
}

void N_fitknd(const double* parameters, int m, short p, NurbsPolygon* knots) {
  WriteKnots("N_FITKND", parameters, m, p, {true, true}, knots);
}

// Factors the collocation matrix once, so that N_fitctm and N_fitcdm can solve for several sets of
// data with it. The ends given here must match the derivatives passed to them later.
NurbsStatus N_fitrma(const NurbsPolygon* knots, short p, const double* parameters, int m,
                     short ends, NurbsMatrix* matrix, NurbsWorkspace* ws) {
  return Guarded("N_FITRMA", [&] {
    // The ends form a bit mask, tested bit by bit below, so values outside 0 to NURBS_BOTH_ENDS
    // are refused.
    Require(ends >= 0 && ends <= NURBS_BOTH_ENDS, ErrorCode::kData, "unknown ends");
    const BandMatrix lu = CollocationLu(ToKnots(knots, p), UpTo(parameters, m),
                                        {(ends & NURBS_START) != 0, (ends & NURBS_END) != 0});
    // In a small system no row reaches as far as the degree.
    const int last = lu.Rows() - 1;
    // Looks at the two diagonals p away from the main one and narrows the band if both are zero.
    // For p = 3 and last = 4 these are (0, 3), (1, 4), (3, 0) and (4, 1); the width is then 5
    // instead of 7. If last is below p, the loop does not run and narrow stays true.
    bool narrow = last < 2 * p;
    for (int i = 0; narrow && i + p <= last; ++i) narrow = lu(i, i + p) == 0 && lu(i + p, i) == 0;
    // The matrix has to be allocated with the final width before Fill copies the factors into it.
    Check(M_getrma(matrix, last, last, NURBS_BANDED, 2 * (p - narrow) + 1, ws));
    MatrixView(matrix).Fill(lu);
  });
}

NurbsStatus N_fitcim(const void* data, int m, short pointKind, short p, const NurbsMatrix* lu,
                     NurbsControlPoint* out) {
  // At degree 1 the control points are the data points themselves, so they are copied and lu is
  // not used. For other degrees m is not passed on.
  if (p != 1) return M_forbac(lu, data, pointKind, out, nullptr);
  return Guarded("N_FITCIM", [&] { ReadPoints(data, m, pointKind).Write(out); });
}

NurbsStatus N_fitctm(const void* data, int m, short pointKind, short p, const NurbsPolygon* knots,
                     const void* derivative, short end, const NurbsMatrix* lu,
                     NurbsControlPoint* out) {
  // The end decides which of the two derivatives is passed on; the other goes as null and is not
  // prescribed.
  if (end != NURBS_START && end != NURBS_END) return Fail(ErrorCode::kOption, "N_FITCTM");
  return SolveWithEnds("N_FITCTM", data, m, pointKind, p, knots,
                       end == NURBS_START ? derivative : nullptr,
                       end == NURBS_END ? derivative : nullptr, lu, out);
}

NurbsStatus N_fitcdm(const void* data, int m, short pointKind, short p, const NurbsPolygon* knots,
                     const void* start, const void* end, const NurbsMatrix* lu,
                     NurbsControlPoint* out) {
  return SolveWithEnds("N_FITCDM", data, m, pointKind, p, knots, start, end, lu, out);
}

// Solves one line of the grid per call, so fitting a surface takes a call for every row or column.
// The lu must belong to the direction the line runs in.
NurbsStatus N_fitcfs(const void* const* grid, int nu, int nv, short pointKind, int index,
                     short direction, const NurbsMatrix* lu, NurbsControlPoint* out) {
  return Guarded("N_FITCFS", [&] {
    const bool inU = ToDirection(direction) == Direction::kU;
    // A line along u is picked by its v index and the reverse, so the limit is the highest index
    // of the other direction.
    Require(index >= 0 && index <= (inU ? nv : nu), ErrorCode::kIndex, "no such line");
    // The rows are untyped, so the step from column to column has to come from the record's size.
    const std::size_t size =
        pointKind == NURBS_POINTS ? sizeof(NurbsPoint) : sizeof(NurbsControlPoint);
    MarkedPoints line;
    if (inU) {
      // A line along u takes one record from each row, and Read adds it to those already gathered.
      // A line along v lies in a single row and is read in one go.
      for (const void* row : UpTo(grid, nu))
        line.Read(static_cast<const char*>(row) + index * size, 0, pointKind);
    } else {
      line.Read(grid[index], nv, pointKind);
    }
    Substitute(lu, line.points);
    line.Write(out);
  });
}

NurbsStatus N_fitciu(const void* data, int m, short pointKind, const double* parameters,
                     const NurbsPolygon* knots, short p, NurbsCurve* result, NurbsWorkspace* ws) {
  return InterpolateCurve("N_FITCIU", data, m, pointKind, parameters, knots, p, nullptr, nullptr,
                          result, ws);
}

NurbsStatus N_fitcdu(const void* data, int m, short pointKind, const double* parameters,
                     const NurbsPolygon* knots, short p, const void* start, const void* end,
                     NurbsCurve* result, NurbsWorkspace* ws) {
  // Degree 1 is refused even if both derivatives are null.
  if (p < 2) return Fail(ErrorCode::kData, "N_FITCDU");
  return InterpolateCurve("N_FITCDU", data, m, pointKind, parameters, knots, p, start, end, result,
                          ws);
}

NurbsStatus N_fitsiu(const void* const* grid, int nu, int nv, short pointKind, const double* us,
                     const double* vs, const NurbsPolygon* knotsU, const NurbsPolygon* knotsV,
                     short pu, short pv, NurbsSurface* result, NurbsWorkspace* ws) {
  return Guarded("N_FITSIU", [&] {
    // This routine takes no end derivatives, so the control net has as many rows and columns as
    // the data.
    CheckSizes(knotsU, nu, pu);
    CheckSizes(knotsV, nv, pv);
    const MarkedPoints given = ReadGrid(grid, nu, nv, pointKind);
    const Surface surface = WithinBand([&] {
      return Interpolate(given.points, given.rational, UpTo(us, nu), UpTo(vs, nv),
                         ToKnots(knotsU, pu), ToKnots(knotsV, pv));
    });
    Store(surface, given.flat, result, "N_FITSIU", ws);
  });
}

NurbsStatus N_fitcca(const NurbsPoint* points, int n, const NurbsPoint* tangents, short estimate,
                     short smooth, int spanLimit, double tolerance, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Build("N_FITCCA", result, ws, [&] {
    // When the tangents are to be estimated, highest index -1 makes an empty list and the tangents
    // are not read.
    const std::vector<Vec3> directions = ToVecs(UpTo(tangents, estimate == 1 ? -1 : n));
    return FitCubics(ToVecs(UpTo(points, n)), tolerance, {directions, smooth == 1, spanLimit});
  });
}

// Fits one cubic to the points first to last. On success count is 3, the highest index of the four
// control points.
NurbsStatus N_fitlca(const NurbsPoint* points, int n, const NurbsPoint* tangents, int first,
                     int last, const double* parameters, double tolerance, double distanceFactor,
                     double cosineTolerance, NurbsControlPoint* out, int* count) {
  *count = 0;
  return Guarded("N_FITLCA", [&] {
    // At least two points are needed, and last may equal n because n is itself an index.
    Require(first >= 0 && first < last && last <= n, ErrorCode::kData, "the run is empty");
    const Vec3 from = ToVec(points[first]), to = ToVec(points[last]);
    // Only chords of exactly zero length stop here. The error is raised under the name G_VECNOR.
    if (from == to) throw Error(ErrorCode::kZeroVector, "the chord has no length", "G_VECNOR");
    // Two neighbouring points have none between them to fit, so the cubic follows directly from
    // the ends and tangents. If they are closer than kPointTolerance, the general fit below
    // handles them.
    if (last == first + 1 && Distance(from, to) >= kPointTolerance) {
      // The legs are a third of the polygon's length over the parameters' gap.
      double polygon = 0;
      // The length is that of the whole polygon, not of the run, because the parameters are those
      // of all the points.
      for (int i = 0; i < n; ++i) polygon += Distance(ToVec(points[i]), ToVec(points[i + 1]));
      // Parameters 0.25 and 0.5 on a polygon of length 12 give 0.25 * 12 / 3 = 1.
      const double leg = (parameters[last] - parameters[first]) * polygon / 3;
      // The last leg is subtracted so that the curve arrives along its end tangent. The tangents
      // are used as given, so their lengths scale the legs.
      const Vec3 control[] = {from, from + ToVec(tangents[first]) * leg,
                              to - ToVec(tangents[last]) * leg, to};
      MarkedPoints{Homogeneous(control)}.Write(out);
      *count = 3;
      return;
    }
    // Once the pointer is shifted, last - first is the highest index: first = 2 and last = 5 give
    // four points.
    const std::vector<Vec3> run = ToVecs(UpTo(points + first, last - first));
    const std::vector<Vec3> directions = ToVecs(UpTo(tangents + first, last - first));
    const auto segment = FitCubicSegment({run, directions, UpTo(parameters + first, last - first)},
                                         tolerance, {distanceFactor, cosineTolerance});
    // No acceptable segment is not an error. The call ends normally with count at 0, so callers
    // must check count before they use out.
    if (!segment) return;
    MarkedPoints{Homogeneous(*segment)}.Write(out);
    *count = 3;
  });
}

NurbsStatus N_appgca(const NurbsCurve* curve, double tolerance, short p, short parameterKind,
                     short keepEndTangents, NurbsCurve* result, NurbsWorkspace* ws) {
  return Edit("N_APPGCA", curve, result, ws, ws, [&](const Curve& shape) {
    // An unknown parameter kind is reported under N_FITCPA rather than this routine's name. The
    // end tangents are kept for a flag of exactly 1.
    return Approximate(shape, tolerance, p, SpacingOrInherited(parameterKind, "N_FITCPA"),
                       keepEndTangents == 1);
  });
}

NurbsStatus N_appgsa(const NurbsSurface* surface, double tolerance, short pu, short pv,
                     short parameterKind, NurbsSurface* result, NurbsWorkspace* ws) {
  return Build("N_APPGSA", result, ws, [&] {
    // The approximation is finished before result is reset, so an error in Approximate leaves this
    // step undone.
    Surface approximation = Approximate(ToShape(surface), tolerance, pu, pv,
                                        SpacingOrInherited(parameterKind, "N_FITSPA"));
    U_inisur(result);
    return approximation;
  });
}
