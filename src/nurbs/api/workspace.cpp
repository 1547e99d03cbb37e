// workspace.cpp: the workspace, with the routines that allocate in it and free from it.
#include <cstdlib>
#include <memory>

#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Indices into the `lists` of a workspace, which keeps a separate chain of blocks for each kind. A
// block can be freed only through the list it was allocated in, so allocating and freeing routines
// must name the same one.
enum List {
  kShorts = 0,
  kInts = 2,
  kIntRows = 3,
  kReals = 5,
  kRealRows = 6,
  kRealPlanes = 7,
  kPoints = 9,
  kPointRows = 10,
  kControlPoints = 12,
  kControlPointRows = 13,
  kCurves = 15,
  kCurveArrays = 16,
  kSurfaces = 19,
  kSurfaceArrays = 20,
  kSurfaceRows = 21,
  kPolygons = 22,
  kNets = 23,
  kKnots = 24,
  kKnotArrays = 25,
  kRealVectors = 26,
};

// The product of the element counts, for arrays given by their highest indices.
std::size_t Count(std::initializer_list<int> highest) {
  std::size_t count = 1;
  for (const int index : highest) {
    // Index -1 is allowed and stands for no elements. Adding 1LL keeps the largest int from
    // overflowing, and the built-in multiplication refuses a product that does not fit. Indices 3
    // and 4 give 4 * 5 = 20.
    Require(index >= -1 && !__builtin_mul_overflow(count, index + 1LL, &count), ErrorCode::kMemory,
            "impossible size");
  }
  return count;
}

// Allocates a zeroed block and puts it at the head of its list. At least one element is requested,
// because calloc may return null for zero bytes and that would look like a failure.
template <class T>
T* NewBlock(NurbsWorkspace* ws, List list, std::size_t count) {
  auto node = std::make_unique<NurbsAllocNode>();
  *node = {std::calloc(std::max<std::size_t>(count, 1), sizeof(T)), ws->lists[list]};
  // The node is still held by the unique_ptr here, so throwing releases it and leaves the list
  // unchanged.
  if (node->block == nullptr) throw std::bad_alloc();
  ws->lists[list] = node.release();
  return static_cast<T*>(ws->lists[list]->block);
}

// Searches the list from its newest block and frees the match. A null pointer, or a block from
// another list or workspace, matches nothing and is ignored.
void Free(NurbsWorkspace* ws, List list, const void* block) {
  // `link` points to the pointer that leads to the node, so the head and later nodes are unlinked
  // in the same way.
  for (NurbsAllocNode** link = &ws->lists[list]; *link != nullptr; link = &(*link)->next) {
    if ((*link)->block != block) continue;
    // Takes over the node, which is deleted on return, after it has been unlinked and its block
    // freed.
    const std::unique_ptr<NurbsAllocNode> node(*link);
    *link = node->next;
    std::free(node->block);
    return;
  }
}

// Pointers to the rows of `block`. Row 0 is always set, since freeing finds the block by it.
template <class T>
T** NewRows(NurbsWorkspace* ws, List list, T* block, std::size_t rowCount, std::size_t rowLength) {
  // NewBlock provides at least one element, so row 0 can be set even when the count is 0.
  T** rows = NewBlock<T*>(ws, list, rowCount);
  rows[0] = block;
  // The rows divide one block evenly: with a row length of 5, row 2 starts at element 10.
  for (std::size_t i = 1; i < rowCount; ++i) rows[i] = rows[i - 1] + rowLength;
  return rows;
}

// `n` is the highest index, so the default of 0 makes a single record.
template <class T>
T* Array(const char* name, NurbsWorkspace* ws, List list, int n = 0) {
  return Allocated(name, [&] { return NewBlock<T>(ws, list, Count({n})); });
}

// Makes two blocks, the elements and the pointers to their rows. If the second fails, the first
// remains in its list until the workspace is emptied.
template <class T>
T** Table(const char* name, NurbsWorkspace* ws, List list, List rowList, int r, int c) {
  return Allocated(name, [&] {
    return NewRows(ws, rowList, NewBlock<T>(ws, list, Count({r, c})), Count({r}), Count({c}));
  });
}

template <class T>
void FreeTable(NurbsWorkspace* ws, List list, List rowList, T** rows) {
  // The rows may be read only if they turn out to be alive.
  for (const NurbsAllocNode* node = ws->lists[rowList]; node != nullptr; node = node->next) {
    if (node->block != rows) continue;
    // The elements go first, because their address is read from row 0 and is lost once the rows
    // are freed.
    Free(ws, list, rows[0]);
    Free(ws, rowList, rows);
    return;
  }
}

// A record that `fill` completes; null, with the reason recorded, if either step fails.
template <class T, class Fill>
T* Filled(T* record, Fill fill) {
  // On failure the record itself is not freed; it stays in the workspace although the caller gets
  // null.
  return record != nullptr && Guarded(nullptr, [&] { fill(record); }) == 0 ? record : nullptr;
}

// An array or a row whose elements come from `make`.
template <class T, class Make>
T** FilledWith(T** array, int n, Make make) {
  return Filled(array, [&](T**) {
    // Covers indices 0 to n and stops at the first element that cannot be made.
    for (T*& element : UpTo(array, n)) element = Need(make());
  });
}

}  // namespace

// Must run before the first allocation. It forgets blocks without freeing them, so a workspace in
// use has to go through N_enurbs first.
void N_inurbs(NurbsWorkspace* ws) { *ws = {}; }

// Frees every block of every list, which makes all pointers obtained from this workspace invalid.
// The lists end up empty, so it can be filled again.
void N_enurbs(NurbsWorkspace* ws) {
  for (int list = 0; list < std::ssize(ws->lists); ++list) {
    while (ws->lists[list] != nullptr) Free(ws, static_cast<List>(list), ws->lists[list]->block);
  }
}

short* S_getf1d(int n, NurbsWorkspace* ws) { return Array<short>("S_GETF1D", ws, kShorts, n); }

int* S_geti1d(int n, NurbsWorkspace* ws) { return Array<int>("S_GETI1D", ws, kInts, n); }

double* S_getr1d(int n, NurbsWorkspace* ws) { return Array<double>("S_GETR1D", ws, kReals, n); }

NurbsPoint* S_getp1d(int n, NurbsWorkspace* ws) {
  return Array<NurbsPoint>("S_GETP1D", ws, kPoints, n);
}

NurbsControlPoint* S_getc1d(int n, NurbsWorkspace* ws) {
  return Array<NurbsControlPoint>("S_GETC1D", ws, kControlPoints, n);
}

int** S_geti2d(int r, int c, NurbsWorkspace* ws) {
  return Table<int>("S_GETI2D", ws, kInts, kIntRows, r, c);
}

double** S_getr2d(int r, int c, NurbsWorkspace* ws) {
  return Table<double>("S_GETR2D", ws, kReals, kRealRows, r, c);
}

NurbsPoint** S_getp2d(int r, int c, NurbsWorkspace* ws) {
  return Table<NurbsPoint>("S_GETP2D", ws, kPoints, kPointRows, r, c);
}

NurbsControlPoint** S_getc2d(int r, int c, NurbsWorkspace* ws) {
  return Table<NurbsControlPoint>("S_GETC2D", ws, kControlPoints, kControlPointRows, r, c);
}

// Builds three levels, each pointing into the next. Highest indices 1, 2 and 3 give 24 numbers, 6
// row pointers and 2 plane pointers, addressed as [plane][row][column].
double*** S_getr3d(int a, int b, int c, NurbsWorkspace* ws) {
  return Allocated("S_GETR3D", [&] {
    double* block = NewBlock<double>(ws, kReals, Count({a, b, c}));
    double** rows = NewRows(ws, kRealRows, block, Count({a, b}), Count({c}));
    return NewRows(ws, kRealPlanes, rows, Count({a}), Count({b}));
  });
}

NurbsCurve* S_getcus(NurbsWorkspace* ws) { return Array<NurbsCurve>("S_GETCUS", ws, kCurves); }

NurbsCurve** S_getcua(int n, NurbsWorkspace* ws) {
  return Array<NurbsCurve*>("S_GETCUA", ws, kCurveArrays, n);
}

NurbsSurface* S_getsus(NurbsWorkspace* ws) {
  return Array<NurbsSurface>("S_GETSUS", ws, kSurfaces);
}

NurbsNet* S_getnes(NurbsWorkspace* ws) { return Array<NurbsNet>("S_GETNES", ws, kNets); }

NurbsPolygon* S_getpos(NurbsWorkspace* ws) {
  return Array<NurbsPolygon>("S_GETPOS", ws, kPolygons);
}

NurbsPolygon* S_getkns(NurbsWorkspace* ws) { return Array<NurbsPolygon>("S_GETKNS", ws, kKnots); }

NurbsPolygon** S_getkpa(int n, NurbsWorkspace* ws) {
  return Array<NurbsPolygon*>("S_GETKPA", ws, kKnotArrays, n);
}

// Polygons, knot vectors and value lists share one record type but have separate lists, so each
// needs its own freeing routine.
NurbsPolygon* S_getcvl(NurbsWorkspace* ws) {
  return Array<NurbsPolygon>("S_GETCVL", ws, kRealVectors);
}

// Allocates the record first and then its points. `n` serves both as the array's highest index and
// as the one stored in the record.
NurbsPolygon* S_getpol(int n, NurbsWorkspace* ws) {
  return Filled(S_getpos(ws),
                [&](NurbsPolygon* list) { U_makpl1(list, Need(S_getc1d(n, ws)), n); });
}

NurbsPolygon* S_getknt(int m, NurbsWorkspace* ws) {
  return Filled(S_getkns(ws),
                [&](NurbsPolygon* list) { U_makknt(list, Need(S_getr1d(m, ws)), m); });
}

NurbsPolygon* S_getcvs(int n, NurbsWorkspace* ws) {
  return Filled(S_getcvl(ws),
                [&](NurbsPolygon* list) { U_makcvl(list, Need(S_getr1d(n, ws)), n); });
}

NurbsNet* S_getnet(int nu, int nv, NurbsWorkspace* ws) {
  return Filled(S_getnes(ws), [&](NurbsNet* net) { *net = {nu, nv, Need(S_getc2d(nu, nv, ws))}; });
}

NurbsCurve* S_getcur(int n, short p, int m, NurbsWorkspace* ws) {
  // Check turns a failed status into the error that Filled catches, so the caller gets null rather
  // than a half-made curve.
  return Filled(S_getcus(ws), [&](NurbsCurve* curve) { Check(U_getcur(curve, n, p, m, ws)); });
}

NurbsSurface* S_getsur(int nu, int nv, short pu, short pv, int mu, int mv, NurbsWorkspace* ws) {
  return Filled(S_getsus(ws), [&](NurbsSurface* surface) {
    Check(U_getsur(surface, nu, nv, pu, pv, mu, mv, ws));
  });
}

NurbsCurve** S_getcu1(int n, short initialise, NurbsWorkspace* ws) {
  return FilledWith(Array<NurbsCurve*>("S_GETCU1", ws, kCurveArrays, n), n, [&] {
    NurbsCurve* curve = Need(S_getcus(ws));
    // Without this step the new record is merely zeroed and its degree is 0, not the -1 that
    // U_inicur sets.
    if (initialise == 1) U_inicur(curve);
    return curve;
  });
}

// `last` is the highest index of the array, while n, p and m describe each curve in it.
NurbsCurve** S_getcu2(int n, short p, int m, int last, NurbsWorkspace* ws) {
  return FilledWith(Array<NurbsCurve*>("S_GETCU2", ws, kCurveArrays, last), last,
                    [&] { return S_getcur(n, p, m, ws); });
}

NurbsPolygon** S_getkn2(int m, int last, NurbsWorkspace* ws) {
  return FilledWith(Array<NurbsPolygon*>("S_GETKN2", ws, kKnotArrays, last), last,
                    [&] { return S_getknt(m, ws); });
}

NurbsSurface*** S_getsu3(int nu, int nv, short pu, short pv, int mu, int mv, int r, int c,
                         NurbsWorkspace* ws) {
  return Filled(Table<NurbsSurface*>("S_GETSU3", ws, kSurfaceArrays, kSurfaceRows, r, c),
                [&](NurbsSurface*** rows) {
                  for (NurbsSurface** row : UpTo(rows, r)) {
                    // FilledWith returns null if any surface of the row fails, and Need then stops
                    // the remaining rows too.
                    Need(FilledWith(row, c, [&] { return S_getsur(nu, nv, pu, pv, mu, mv, ws); }));
                  }
                });
}

// Moves the table to a new size and keeps the part common to both. Going from highest indices 1, 1
// to 2, 3 copies 4 numbers and leaves the other 8 at zero. r0 and c0 must be the table's present
// highest indices.
NurbsStatus U_ralr2d(double*** table, int r0, int c0, int r1, int c1, NurbsWorkspace* ws) {
  double** resized = S_getr2d(r1, c1, ws);
  // The old table is still in place here, so a failed allocation costs the caller nothing.
  if (resized == nullptr) return 1;
  for (int i = 0; i <= std::min(r0, r1); ++i)
    std::ranges::copy(UpTo((*table)[i], std::min(c0, c1)), resized[i]);
  U_kilr2d(*table, ws);
  *table = resized;
  return 0;
}

void U_kilr1d(double* array, NurbsWorkspace* ws) { Free(ws, kReals, array); }

void U_kilp1d(NurbsPoint* array, NurbsWorkspace* ws) { Free(ws, kPoints, array); }

void U_kilc1d(NurbsControlPoint* array, NurbsWorkspace* ws) { Free(ws, kControlPoints, array); }

void U_kilr2d(double** rows, NurbsWorkspace* ws) { FreeTable(ws, kReals, kRealRows, rows); }

void U_kilp2d(NurbsPoint** rows, NurbsWorkspace* ws) { FreeTable(ws, kPoints, kPointRows, rows); }

void U_kilc2d(NurbsControlPoint** rows, NurbsWorkspace* ws) {
  FreeTable(ws, kControlPoints, kControlPointRows, rows);
}

// Frees the record alone, not the points it refers to; U_kilcur frees those first.
void U_kilpol(NurbsPolygon* polygon, NurbsWorkspace* ws) { Free(ws, kPolygons, polygon); }

void U_kilknt(NurbsPolygon* knots, NurbsWorkspace* ws) { Free(ws, kKnots, knots); }

void U_kilcvl(NurbsPolygon* values, NurbsWorkspace* ws) { Free(ws, kRealVectors, values); }

void U_kilnet(NurbsNet* net, NurbsWorkspace* ws) { Free(ws, kNets, net); }

// Frees the inside of a curve but not the curve record, whose pointers are not reset. Run U_inicur
// on it before using it as an empty result again.
void U_kilcur(const NurbsCurve* curve, NurbsWorkspace* ws) {
  if (U_iscurn(curve)) return;
  // The array has to go before its record, since its address is read from there. The knots follow
  // the same order.
  U_kilc1d(curve->polygon->points, ws);
  U_kilpol(curve->polygon, ws);
  U_kilr1d(curve->knots->values, ws);
  U_kilknt(curve->knots, ws);
}

// Mirrors U_kilcur for storage from U_getcfn: the coefficients are in the list of reals and their
// record is in that of value lists.
void U_kilcfn(const NurbsCurve* function, NurbsWorkspace* ws) {
  if (U_iscurn(function)) return;
  U_kilr1d(function->polygon->values, ws);
  U_kilcvl(function->polygon, ws);
  U_kilr1d(function->knots->values, ws);
  U_kilknt(function->knots, ws);
}

// Frees the net and both knot vectors, each array ahead of the record that holds its address. The
// surface record itself stays and keeps its old pointers.
void U_kilsur(const NurbsSurface* surface, NurbsWorkspace* ws) {
  if (U_issurn(surface)) return;
  U_kilc2d(surface->net->rows, ws);
  U_kilnet(surface->net, ws);
  for (NurbsPolygon* knots : {surface->knotsU, surface->knotsV}) {
    U_kilr1d(knots->values, ws);
    U_kilknt(knots, ws);
  }
}
