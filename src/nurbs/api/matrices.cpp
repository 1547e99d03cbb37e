// matrices.cpp: matrix records, linear systems and polynomials in power form.
#include "nurbs/api/matrix_view.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// The record keeps highest indices, so r == c means square. Triangular kinds are refused because
// the two factors together fill both sides of the diagonal.
void CheckSquare(const NurbsMatrix* matrix, bool mayBeBanded, const char* name) {
  Require(matrix->r == matrix->c, ErrorCode::kIndex, "the matrix is not square", name);
  Require(matrix->kind == NURBS_FULL || (mayBeBanded && matrix->kind == NURBS_BANDED),
          ErrorCode::kData, "wrong kind of matrix", name);
}

// A result may be one of the operands, so it is formed apart first.
template <class Entry>
Matrix Tabulate(int rows, int columns, Entry entry) {
  Matrix table(rows, columns);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) table(i, j) = entry(i, j);
  }
  return table;
}

}  // namespace

// The sides are replaced by the solution. There must be exactly r + 1 of them, and this is checked
// before SolveLu runs.
void quilmora::nurbs::api::Substitute(const NurbsMatrix* lu, std::span<HPoint> sides) {
  CheckSquare(lu, true, "M_FORBAC");
  const MatrixView view(lu);
  Require(std::ssize(sides) == view.Rows(), ErrorCode::kIndex, "the sides do not fit", "M_FORBAC");
  SolveLu(view, view.Reach(), sides);
}

// The result counts as null for M_isrman, which makes M_rmachk allocate storage instead of testing
// for room.
void M_inirma(NurbsMatrix* matrix) { *matrix = {-1, -1, nullptr, NURBS_FULL, 0}; }

void M_makrma(NurbsMatrix* matrix, int r, int c, double** rows, int kind, int width) {
  *matrix = {r, c, rows, kind, width};
}

// Changes the description and keeps the rows, so the new shape must fit the storage already there;
// M_rmachk is the variant that tests this.
void M_rmadef(NurbsMatrix* matrix, int r, int c, int kind, int width) {
  *matrix = {r, c, matrix->rows, kind, width};
}

void M_rmaind(const NurbsMatrix* matrix, int* r, int* c) {
  *r = matrix->r;
  *c = matrix->c;
}

void M_rmarmp(const NurbsMatrix* matrix, double*** rows) { *rows = matrix->rows; }

void M_rmabre(const NurbsMatrix* matrix, int* r, int* c, double*** rows, int* kind, int* width) {
  M_rmaind(matrix, r, c);
  *rows = matrix->rows;
  *kind = matrix->kind;
  *width = matrix->width;
}

// A width of 0 is enough to make a record null, even for a full matrix whose width has no other
// use. Callers must therefore store a positive width for every kind.
short M_isrman(const NurbsMatrix* matrix) {
  return matrix->r < 0 || matrix->c < 0 || matrix->rows == nullptr || matrix->width <= 0;
}

NurbsStatus M_getrma(NurbsMatrix* matrix, int r, int c, int kind, int width, NurbsWorkspace* ws) {
  // A band stores width entries per row, so the highest index is width - 1: 4 for a width of 5.
  // The lower bound of 1 gives even a band of width 1 two places per row.
  double** rows = S_getr2d(r, kind == NURBS_BANDED ? std::max(1, width - 1) : c, ws);
  if (rows == nullptr) return 1;
  *matrix = {r, c, rows, kind, width};
  return 0;
}

// Reuses the storage of a matrix that is not null and allocates only for a null one. A band of
// width 3 can become a full matrix with c = 2, which needs three entries per row, but c = 3 needs
// four and gives a storage error. Room is judged by the present description, so a record made
// narrower counts with its narrower size from then on.
NurbsStatus M_rmachk(NurbsMatrix* matrix, int r, int c, int kind, int width, const char* name,
                     NurbsWorkspace* ws) {
  if (M_isrman(matrix)) return M_getrma(matrix, r, c, kind, width, ws);
  // A band's rows are as long as its width, whatever the number of columns.
  const int room = matrix->kind == NURBS_BANDED ? matrix->width : matrix->c + 1;
  if (room < (kind == NURBS_BANDED ? width : c + 1)) return Fail(ErrorCode::kStorage, name);
  if (E_rmasto(matrix, r, c, name) != 0) return 1;
  M_rmadef(matrix, r, c, kind, width);
  return 0;
}

void M_inswap(int* a, int* b) { std::swap(*a, *b); }

void M_reswap(double* a, double* b) { std::swap(*a, *b); }

// The factors replace the matrix, which is then ready for M_forbac. Row exchanges are not
// reported, so a matrix that needs them belongs in M_ludpiv.
NurbsStatus M_ludcmp(NurbsMatrix* matrix) {
  return Guarded("M_LUDCMP", [&] {
    CheckSquare(matrix, true, nullptr);
    const MatrixView view(matrix);
    DecomposeLu(view, view.Reach());
  });
}

NurbsStatus M_forbac(const NurbsMatrix* lu, const void* sides, short pointKind,
                     NurbsControlPoint* solution, NurbsWorkspace*) {
  return Guarded("M_FORBAC", [&] {
    CheckSquare(lu, true, nullptr);
    MarkedPoints points = ReadPoints(sides, lu->r, pointKind);
    Substitute(lu, points.points);
    points.Write(solution);
  });
}

NurbsStatus M_ludpiv(NurbsMatrix* matrix, int* exchanges) {
  return Guarded("M_LUDPIV", [&] {
    // Bands are refused here, since exchanging rows would carry entries outside the band.
    CheckSquare(matrix, false, nullptr);
    const MatrixView view(matrix);
    std::ranges::copy(DecomposePivoted(view), exchanges);
  });
}

// Needs the factors and the exchanges of the same M_ludpiv call. The r + 1 entries of side are
// replaced by the solution.
NurbsStatus M_rafbpv(const NurbsMatrix* lu, const int* exchanges, double* side) {
  return Guarded("M_RAFBPV", [&] {
    CheckSquare(lu, false, nullptr);
    SolvePivoted(MatrixView(lu), UpTo(exchanges, lu->r), UpTo(side, lu->r));
  });
}

NurbsStatus M_lsslsy(const NurbsMatrix* a, const double* b, double* x) {
  return Guarded("M_LSSLSY", [&] {
    // Demands more equations than unknowns, so a square system is refused too: r = 3 with c = 2
    // passes, r = 2 with c = 2 does not.
    Require(a->c < a->r, ErrorCode::kIndex, "too few equations");
    const MatrixView view(a);
    const Matrix full =
        Tabulate(view.Rows(), view.Columns(), [&](int i, int j) { return view.ValueOrZero(i, j); });
    std::ranges::copy(LeastSquares(full, UpTo(b, a->r)), x);
  });
}

NurbsStatus M_rmamul(const NurbsMatrix* a, const NurbsMatrix* b, NurbsMatrix* product,
                     NurbsWorkspace* ws) {
  return Guarded("M_RMAMUL", [&] {
    Require(a->c == b->r, ErrorCode::kIndex, "the shapes do not fit");
    Require(a->kind != NURBS_BANDED && b->kind != NURBS_BANDED, ErrorCode::kData,
            "wrong kind of matrix");
    const MatrixView left(a), right(b);
    // Runs over the stored part of each left row only, with zeros standing in for what the right
    // matrix does not store. The table must be complete before M_rmachk redefines product, which
    // may be a or b.
    const Matrix table = Tabulate(left.Rows(), right.Columns(), [&](int i, int j) {
      double sum = 0;
      for (int k = left.First(i); k <= left.Last(i); ++k)
        sum += left(i, k) * right.ValueOrZero(k, j);
      return sum;
    });
    // Two factors of one kind give that kind, as lower times lower stays lower; a mixture becomes
    // full. The width is at least 1 because a product with a single row has a->r = 0, and width 0
    // would make the record look null.
    Check(M_rmachk(product, a->r, b->c, a->kind == b->kind ? a->kind : NURBS_FULL,
                   std::max(1, a->r), "M_RMAMUL", ws));
    MatrixView(product).Fill(table);
  });
}

NurbsStatus M_rmatrp(const NurbsMatrix* a, NurbsMatrix* transpose, NurbsWorkspace*,
                     NurbsWorkspace* ws) {
  return Guarded("M_RMATRP", [&] {
    // The view holds its own copy of the record. When transpose is a, the record is pointed at new
    // rows below, yet this view goes on reading the old ones.
    const MatrixView from(a);
    const int kind = a->kind == NURBS_LOWER   ? NURBS_UPPER
                     : a->kind == NURBS_UPPER ? NURBS_LOWER
                                              : a->kind;
    Check(transpose == a ? M_getrma(transpose, a->c, a->r, kind, a->width, ws)
                         : M_rmachk(transpose, a->c, a->r, kind, a->width, "M_RMATRP", ws));
    MatrixView(transpose).Fill([&](int i, int j) { return from(j, i); });
  });
}

// Each out[i] is cleared and built up while later rows still read points, so the two arrays must
// not overlap.
NurbsStatus M_rmacpt(const NurbsMatrix* matrix, const NurbsControlPoint* points,
                     NurbsControlPoint* out) {
  const MatrixView view(matrix);
  for (int i = 0; i < view.Rows(); ++i) {
    out[i] = {};
    for (int j = view.First(i); j <= view.Last(i); ++j) A_updcpt(view(i, j), points[j], &out[i]);
  }
  return 0;
}

void M_polder(const double* coefficients, int n, double x, int k, double* out) {
  std::ranges::fill(UpTo(out, k), 0.0);
  for (int i = n; i >= 0; --i) {
    // Horner's scheme carried along for the derivatives. j runs downwards so that out[j - 1] still
    // holds its value from the step before. For 1 + 2x + 3x^2 at x = 2 with k = 1, out[0] goes 3,
    // 8, 17 and out[1] goes 0, 3, 14.
    for (int j = k; j >= 0; --j) out[j] = out[j] * x + (j > 0 ? j * out[j - 1] : coefficients[i]);
  }
}

NurbsStatus M_polnew(const double* coefficients, int n, double x, double low, double high,
                     double tolerance, double* root) {
  for (int step = 0; step < kIterationLimit; ++step) {
    double at[2];
    M_polder(coefficients, n, x, 1, at);
    *root = x;
    if (std::abs(at[0]) < tolerance) return 0;
    if (!CanDivide(at[0], at[1])) return Fail(ErrorCode::kSingular, "M_POLNEW");
    *root = Interval{low, high}.Clamp(x - at[0] / at[1]);
    // An unclamped Newton step times the slope gives back the size of the value, which was already
    // too large above. This test can therefore end the search only when Clamp has shortened the
    // step.
    if (std::abs((*root - x) * at[1]) < tolerance) return 0;
    x = *root;
  }
  return Fail(ErrorCode::kNoConvergence, "M_POLNEW");
}

// Fills the triangle j <= i only, so row i needs i + 1 places. The limit is applied while the
// number is still a double, because converting one too large for int is undefined: row 33 still
// fits, but 34 over 17 is 2333606220 and is stored as the largest int.
void M_pastri(int** rows, int n) {
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= i; ++j)
      rows[i][j] =
          static_cast<int>(std::min<double>(Binomial(i, j), std::numeric_limits<int>::max()));
  }
}
