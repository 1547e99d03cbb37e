// bezier.cpp: single Bezier pieces, and the matrices between their bases.
#include "nurbs/api/matrix_view.h"
#include "nurbs/conics.h"
#include "nurbs/product.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Sets up a matrix for degrees r (rows) and c (columns) and fills it from entry(i, j). The
// condition r >= c also turns away a negative elevation, where r = p + t falls below c = p.
template <class Entry>
NurbsStatus MakeMatrix(const char* name, int r, int c, int kind, NurbsMatrix* matrix,
                       NurbsWorkspace* ws, Entry entry) {
  return Guarded(name, [&] {
    Require(c >= 0 && r >= c, ErrorCode::kOption, "the degree is negative");
    Check(M_rmachk(matrix, r, c, kind, std::max(1, c), name, ws));
    MatrixView(matrix).Fill(entry);
  });
}

// Raising a piece from degree p to p + t is multiplying it by the constant 1 written in degree t,
// so the entries are the shares of a product.
NurbsStatus ElevationMatrix(const char* name, short p, short t, NurbsMatrix* matrix,
                            NurbsWorkspace* ws) {
  return MakeMatrix(name, p + t, p, NURBS_FULL, matrix, ws,
                    [&](int i, int j) { return ProductShare(p, t, i, j); });
}

// Point i of the product of pieces of degrees p and q; term(j) gives a[j] b[i - j].
template <class Term>
NurbsControlPoint ProductPoint(const NurbsMatrix* matrix, int p, int q, int i, Term term) {
  NurbsControlPoint sum{};
  // The bounds keep both subscripts in range, j within 0 to p and i - j within 0 to q. For p = 2,
  // q = 1 and i = 2, j runs from 1 to 2.
  for (int j = std::max(0, i - q); j <= std::min(p, i); ++j) {
    // When M_isrman holds, the coefficients are computed on the spot and the rows are not touched;
    // otherwise they are read from the caller's matrix.
    A_updcpt(M_isrman(matrix) ? ProductShare(p, q, i, j) : matrix->rows[i][j], term(j), &sum);
  }
  return sum;
}

// The piece over the neighbouring interval, or for mode 1 its image in that end point.
Lines BeyondEnd(Lines piece, End end, short mode) {
  // The piece is worked on over 0 to 1, so that the end points and intervals below are plain
  // numbers whatever its own knots are; the saved knots go back on at the end.
  const KnotVector knots = piece.knots;
  piece.knots = KnotVector::Bezier(knots.Degree());
  if (mode == 1) {
    // Taken before the loop, which overwrites the points it is computed from. It holds one point
    // for each column, and k % width picks the column: an end at 3 sends a point at 1 to 5. The
    // rows keep their order, so the point at the joint stays in its row.
    const std::vector<HPoint> centre = Section(piece, end == End::kStart ? 0 : 1);
    for (std::size_t k = 0; k < piece.points.size(); ++k)
      piece.points[k] = 2 * centre[k % piece.width] - piece.points[k];
  } else {
    // Clipping to an interval outside 0 to 1 continues the same polynomials past the end.
    piece = Clipped(piece, end == End::kStart ? Interval{-1, 0} : Interval{1, 2});
  }
  piece.knots = knots;
  return piece;
}

// Adds polygon plus chord, which is twice the estimate, and returns the error.
double AddLength(std::span<const NurbsControlPoint> points, double tolerance, int depth,
                 double& sum) {
  const int n = static_cast<int>(points.size()) - 1;
  double polygon, chord;
  G_discpl(points.data(), n, &polygon);
  G_discpp(points.front(), points.back(), &chord);
  // A Bezier curve is no shorter than its chord and no longer than its polygon, so for twice the
  // length this difference bounds the error.
  const double error = std::abs(polygon - chord);
  // Written with a negation so that a NaN error ends the recursion.
  if (depth == 0 || !(error > tolerance)) {
    sum += polygon + chord;
    return error;
  }
  std::vector<NurbsControlPoint> left(n + 1), right(n + 1);
  Check(B_csplit(points.data(), n, 0.5, left.data(), right.data()));
  // The right half gets what the left one did not use: of a tolerance of 10 the left is offered 5,
  // and if it needs 2 the right may use 8. The left call therefore has to come first.
  const double first = AddLength(left, tolerance / 2, depth - 1, sum);
  return first + AddLength(right, tolerance - first, depth - 1, sum);
}

}  // namespace

// Turns Bezier points into power coefficients over 0 to 1. For n = 2 the last row is 1, -2, 1.
NurbsStatus B_powmat(short n, NurbsMatrix* matrix, NurbsWorkspace* ws) {
  return MakeMatrix("B_POWMAT", n, n, NURBS_LOWER, matrix, ws, [&](int i, int j) {
    return ((i - j) % 2 == 0 ? 1 : -1) * Binomial(n, i) * Binomial(i, j);
  });
}

// The way back from power coefficients to Bezier points, the inverse of B_powmat. For n = 2 the
// middle row is 1, 1/2, 0.
NurbsStatus B_ipomat(short n, NurbsMatrix* matrix, NurbsWorkspace* ws) {
  return MakeMatrix("B_IPOMAT", n, n, NURBS_LOWER, matrix, ws,
                    [&](int i, int j) { return Binomial(i, j) / Binomial(n, j); });
}

NurbsStatus B_iremat(short n, double a, double b, double c, double d, NurbsMatrix* matrix,
                     NurbsWorkspace* ws) {
  // The negated test also refuses NaN and a reversed interval. A negative degree passes it, so
  // that MakeMatrix reports that error.
  if (n >= 0 && !(d - c >= kParameterTolerance)) return Fail(ErrorCode::kData, "B_IREMAT");
  // Substitutes t = scale * s + shift, which takes c to a and d to b. With a = 2, b = 4 and the
  // interval 0 to 1 both are 2, and t squared becomes 4 + 8s + 4s²; the 8 is the entry k = 1, j =
  // 2.
  const double scale = (b - a) / (d - c), shift = a - scale * c;
  return MakeMatrix("B_IREMAT", n, n, NURBS_UPPER, matrix, ws, [&](int k, int j) {
    return Binomial(j, k) * std::pow(scale, k) * std::pow(shift, j - k);
  });
}

NurbsStatus B_cdemat(short p, short t, NurbsMatrix* matrix, NurbsWorkspace* ws) {
  return ElevationMatrix("B_CDEMAT", p, t, matrix, ws);
}

NurbsStatus B_cprmat(short p, short t, NurbsMatrix* matrix, NurbsWorkspace* ws) {
  return ElevationMatrix("B_CPRMAT", p, t, matrix, ws);
}

NurbsStatus B_cpobez(const NurbsControlPoint* coefficients, short n, const NurbsMatrix* toBezier,
                     double a, double b, NurbsControlPoint* out, NurbsWorkspace*) {
  return Guarded("B_CPOBEZ", [&] {
    LocalWorkspace scratch;
    // `own` is a copy of the record, so a matrix computed here goes into the copy and the scratch
    // space and leaves the caller's record as it was.
    NurbsMatrix toUnit{}, own = *toBezier;
    Check(B_iremat(n, a, b, 0, 1, &toUnit, &scratch));
    if (M_isrman(&own)) Check(B_ipomat(n, &own, &scratch));
    // 3 + 4t over 0 to 2 becomes 3 + 8s here, and the Bezier points 3 and 11 in the next step.
    std::vector<NurbsControlPoint> unit(n + 1);
    M_rmacpt(&toUnit, coefficients, unit.data());
    M_rmacpt(&own, unit.data(), out);
  });
}

// Writes only the points `first` to `last`, which have to lie within 0 to p + t. `out` has to be
// apart from `points`, as a later point still reads earlier inputs.
NurbsStatus B_cdegel(const NurbsControlPoint* points, short p, short t, const NurbsMatrix* matrix,
                     int first, int last, NurbsControlPoint* out) {
  for (int i = first; i <= last; ++i)
    out[i] = ProductPoint(matrix, p, t, i, [&](int j) { return points[j]; });
  return 0;
}

// Does the same for a single row or column of a net: `line` is the subscript that stays fixed, and
// `direction` tells which one runs.
NurbsStatus B_sdegel(NurbsControlPoint* const* rows, short p, short t, const NurbsMatrix* matrix,
                     short direction, int first, int last, int line,
                     NurbsControlPoint* const* out) {
  return Guarded("B_SDEGEL", [&] {
    const bool inU = ToDirection(direction) == Direction::kU;
    const auto at = [&](NurbsControlPoint* const* net, int i) -> NurbsControlPoint& {
      return inU ? net[i][line] : net[line][i];
    };
    for (int i = first; i <= last; ++i)
      at(out, i) = ProductPoint(matrix, p, t, i, [&](int j) { return at(rows, j); });
  });
}

NurbsStatus B_cfncu4(const double* values, short q, const NurbsControlPoint* points, short p,
                     const NurbsMatrix* matrix, int first, int last, NurbsControlPoint* out) {
  if (first < 0 || last < first || last > p + q) return Fail(ErrorCode::kData, "B_CFNCU4");
  for (int i = first; i <= last; ++i) {
    // The scalar function is the first factor, so the matrix has its q + 1 columns. Values 1, 3
    // and coordinates 2, 4 give a middle point of (1 * 4 + 3 * 2) / 2 = 5.
    out[i] = ProductPoint(matrix, q, p, i, [&](int j) {
      NurbsControlPoint term;
      A_scacpt(values[j], points[i - j], &term);
      return term;
    });
  }
  return 0;
}

NurbsStatus B_csplit(const NurbsControlPoint* points, short n, double x, NurbsControlPoint* left,
                     NurbsControlPoint* right) {
  if (!(x >= 0 && x <= 1)) return Fail(ErrorCode::kParameter, "B_CSPLIT");
  std::ranges::copy(UpTo(points, n), right);
  // De Casteljau's scheme, in place in `right`: its first point at each level is the next one of
  // `left`, and what remains is the right half. Points 0, 4, 4 split at 0.5 into 0, 2, 3 and 3, 4,
  // 4. `left` and `right` must not overlap.
  for (int level = 0; level <= n; ++level) {
    left[level] = right[0];
    for (int j = 0; j < n - level; ++j) A_comcpt(1 - x, right[j], x, right[j + 1], &right[j]);
  }
  return 0;
}

NurbsStatus B_cextsd(const NurbsControlPoint* points, short n, short end, short mode, int**,
                     NurbsControlPoint* out) {
  return Guarded("B_CEXTSD", [&] {
    MarkedPoints piece = ReadPoints(points, n, NURBS_CONTROL_POINTS);
    const Curve curve(KnotVector::Bezier(n), piece.points, true);
    piece.points = BeyondEnd(Lines(curve), ToEnd(end), mode).points;
    piece.Write(out);
  });
}

NurbsStatus B_sextsd(const NurbsSurface* surface, short direction, short end, short mode, int**,
                     NurbsSurface* result, NurbsWorkspace* ws) {
  return Edit("B_SEXTSD", surface, result, ws, ws, [&](const Surface& shape) {
    return Along(shape, ToDirection(direction), [&](const Lines& lines) {
      // BeyondEnd puts single-piece knots on the lines, which fits only if there are degree + 1
      // rows.
      Require(lines.RowCount() == lines.knots.Degree() + 1, ErrorCode::kData, "not a single piece");
      return BeyondEnd(lines, ToEnd(end), mode);
    });
  });
}

NurbsStatus B_arclen(const NurbsControlPoint* points, short n, double tolerance, double* length) {
  // AddLength works on twice the length, so the tolerance is doubled and the sum halved. `sum`
  // starts at 0 because B_reclen adds to it. On failure `length` stays unwritten.
  double allowed = 2 * tolerance, sum = 0;
  if (B_reclen(points, n, &allowed, &sum) != 0) return 1;
  *length = sum / 2;
  return 0;
}

NurbsStatus B_reclen(const NurbsControlPoint* points, short n, double* tolerance, double* sum) {
  return Guarded("B_RECLEN", [&] {
    // Limits the halving to 65536 pieces. If that is not enough, the error handed back in
    // `tolerance` is larger than the one asked for.
    constexpr int kMaxDepth = 16;
    Require(n >= 0, ErrorCode::kDegree, "the degree is negative");
    *tolerance = AddLength(UpTo(points, n), *tolerance, kMaxDepth, *sum);
  });
}

NurbsStatus B_makcon(NurbsPoint start, NurbsPoint startTangent, NurbsPoint end,
                     NurbsPoint endTangent, NurbsPoint through, NurbsPoint* middle,
                     double* weight) {
  return Guarded("B_MAKCON", [&] {
    const ConicSegment conic = FitConicSegment(
        {ToVec(start), ToVec(startTangent), ToVec(end), ToVec(endTangent), ToVec(through)});
    *middle = ToRecord(conic.middle);
    *weight = conic.weight;
  });
}

void B_splcon(const NurbsPoint* conic, double weight, NurbsPoint* left, double* leftWeight,
              NurbsPoint* right, double* rightWeight) {
  const auto write = [](const ConicSegment& half, NurbsPoint* points, double* halfWeight) {
    std::ranges::copy(std::array{ToRecord(half.start), ToRecord(half.middle), ToRecord(half.end)},
                      points);
    *halfWeight = half.weight;
  };
  // Both halves are computed from copies before anything is written, so an output may lie over
  // `conic`.
  const auto halves =
      ConicSegment{ToVec(conic[0]), ToVec(conic[1]), ToVec(conic[2]), weight}.Halves();
  write(halves[0], left, leftWeight);
  write(halves[1], right, rightWeight);
}
