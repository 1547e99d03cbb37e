// spline_records.cpp: making, breaking down and copying the records of curves and surfaces.
#include <utility>

#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Copies an array into a new block of the workspace. Here `n` is the highest index, so n + 1
// elements are copied; a failed allocation leaves through Need before anything is read.
template <class T>
T* Duplicate(T* (*allocate)(int, NurbsWorkspace*), const T* array, int n, NurbsWorkspace* ws) {
  T* copy = Need(allocate(n, ws));
  std::ranges::copy(UpTo(array, n), copy);
  return copy;
}

// Copies (nu + 1) by (nv + 1) points. It goes row by row, so neither net has to lie in one block,
// but `to` must already have rows of at least that size.
void CopyNet(const NurbsNet& from, NurbsControlPoint** to) {
  for (int i = 0; i <= from.nu; ++i) std::ranges::copy(UpTo(from.rows[i], from.nv), to[i]);
}

// The allocator decides whether the polygon holds control points or plain values. Both allocations
// come before the assignment, so a failure leaves `curve` as it was; a polygon already allocated
// then stays in the workspace until that is emptied.
NurbsStatus GetStorage(NurbsPolygon* (*allocate)(int, NurbsWorkspace*), NurbsCurve* curve, int n,
                       short p, int m, NurbsWorkspace* ws) {
  return Guarded(nullptr, [&] { *curve = {Need(allocate(n, ws)), p, Need(S_getknt(m, ws))}; });
}

// Reuses the storage a curve already has. E_cursto is asked before U_defcur changes any index, so
// a refusal leaves the curve as it was.
NurbsStatus Redefine(NurbsCurve* curve, int n, short p, int m, const char* name) {
  if (E_cursto(curve, n, m, name) != 0) return 1;
  U_defcur(curve, n, p, m);
  return 0;
}

}  // namespace

void U_polbre(const NurbsPolygon* polygon, int* n, NurbsControlPoint** points) {
  *n = polygon->n;
  *points = polygon->points;
}

// Knot vectors use the same record type as control polygons, with `values` in place of `points`.
// The count handed out is the highest index, not the number of knots.
void U_kntbre(const NurbsPolygon* knots, int* m, double** values) {
  *m = knots->n;
  *values = knots->values;
}

void U_curpol(const NurbsCurve* curve, int* n, NurbsControlPoint** points) {
  U_polbre(curve->polygon, n, points);
}

void U_curknt(const NurbsCurve* curve, int* m, double** knots) { U_kntbre(curve->knots, m, knots); }

// Both results are highest indices. A cubic with four control points and eight knots gives n = 3
// and m = 7.
void U_curind(const NurbsCurve* curve, int* n, int* m) {
  *n = curve->polygon->n;
  *m = curve->knots->n;
}
NURBS_ALIAS(U_cfnind, U_curind);

void U_curdeg(const NurbsCurve* curve, short* p) { *p = curve->degree; }
NURBS_ALIAS(U_cfndeg, U_curdeg);

void U_curknp(const NurbsCurve* curve, NurbsPolygon** knots) { *knots = curve->knots; }
NURBS_ALIAS(U_cfnknp, U_curknp);

// Hands out the curve's own records, not copies, so a change made through them changes the curve.
void U_curppk(const NurbsCurve* curve, NurbsPolygon** polygon, short* p, NurbsPolygon** knots) {
  *polygon = curve->polygon;
  *p = curve->degree;
  *knots = curve->knots;
}
NURBS_ALIAS(U_cfncpk, U_curppk);

void U_curpwu(const NurbsCurve* curve, NurbsControlPoint** points, double** knots) {
  *points = curve->polygon->points;
  *knots = curve->knots->values;
}

// A function keeps its coefficients in the `values` of its polygon, where a curve has `points`.
void U_cfnfuu(const NurbsCurve* function, double** values, double** knots) {
  *values = function->polygon->values;
  *knots = function->knots->values;
}

// `record` receives the knot record and `knots` the array inside it, so both lead to the same
// numbers.
void U_curpku(const NurbsCurve* curve, NurbsControlPoint** points, NurbsPolygon** record,
              double** knots) {
  U_curpwu(curve, points, knots);
  *record = curve->knots;
}

void U_curbre(const NurbsCurve* curve, int* n, NurbsControlPoint** points, short* p, int* m,
              double** knots) {
  U_curind(curve, n, m);
  U_curpwu(curve, points, knots);
  *p = curve->degree;
}

void U_cfnbre(const NurbsCurve* function, int* n, double** values, short* p, int* m,
              double** knots) {
  U_curind(function, n, m);
  U_cfnfuu(function, values, knots);
  *p = function->degree;
}

// Reads the two outermost entries of the whole knot vector, whatever the degree. Knots 0, 0, 1, 1
// give 0 and 1.
void U_curpar(const NurbsCurve* curve, double* first, double* last) {
  *first = Values(curve->knots).front();
  *last = Values(curve->knots).back();
}

void U_surnet(const NurbsSurface* surface, int* nu, int* nv, NurbsControlPoint*** rows) {
  *nu = surface->net->nu;
  *nv = surface->net->nv;
  *rows = surface->net->rows;
}

void U_surknt(const NurbsSurface* surface, int* mu, int* mv, double** u, double** v) {
  U_kntbre(surface->knotsU, mu, u);
  U_kntbre(surface->knotsV, mv, v);
}

void U_surind(const NurbsSurface* surface, int* nu, int* nv, int* mu, int* mv) {
  *nu = surface->net->nu;
  *nv = surface->net->nv;
  *mu = surface->knotsU->n;
  *mv = surface->knotsV->n;
}

void U_surdeg(const NurbsSurface* surface, short* pu, short* pv) {
  *pu = surface->degreeU;
  *pv = surface->degreeV;
}

void U_surknp(const NurbsSurface* surface, NurbsPolygon** u, NurbsPolygon** v) {
  *u = surface->knotsU;
  *v = surface->knotsV;
}

// The net and knot records remain those of the surface; only the two degrees are copied out.
void U_surnpk(const NurbsSurface* surface, NurbsNet** net, short* pu, short* pv, NurbsPolygon** u,
              NurbsPolygon** v) {
  *net = surface->net;
  U_surdeg(surface, pu, pv);
  U_surknp(surface, u, v);
}

void U_surpwu(const NurbsSurface* surface, NurbsControlPoint*** rows, double** u, double** v) {
  *rows = surface->net->rows;
  *u = surface->knotsU->values;
  *v = surface->knotsV->values;
}

void U_surpku(const NurbsSurface* surface, NurbsControlPoint*** rows, NurbsPolygon** recordU,
              NurbsPolygon** recordV, double** u, double** v) {
  U_surpwu(surface, rows, u, v);
  U_surknp(surface, recordU, recordV);
}

void U_surbre(const NurbsSurface* surface, int* nu, int* nv, NurbsControlPoint*** rows, short* pu,
              short* pv, int* mu, int* mv, double** u, double** v) {
  U_surnet(surface, nu, nv, rows);
  U_surdeg(surface, pu, pv);
  U_surknt(surface, mu, mv, u, v);
}

void U_surpar(const NurbsSurface* surface, double* uFirst, double* uLast, double* vFirst,
              double* vLast) {
  *uFirst = Values(surface->knotsU).front();
  *uLast = Values(surface->knotsU).back();
  *vFirst = Values(surface->knotsV).front();
  *vLast = Values(surface->knotsV).back();
}

// Overwrites the record without freeing what it pointed to. Storage still held by it then stays in
// its workspace until that is emptied.
void U_inicur(NurbsCurve* curve) { *curve = {nullptr, -1, nullptr}; }
NURBS_ALIAS(U_inicfn, U_inicur);

void U_inisur(NurbsSurface* surface) { *surface = {nullptr, -1, -1, nullptr, nullptr}; }

void U_inigcp(NurbsClosestPointCache* cache) { *cache = {-1, -1}; }

// Stores the pointer and copies no points, so the array must live as long as the record. `n` is
// the highest index of that array.
void U_makpl1(NurbsPolygon* polygon, NurbsControlPoint* points, int n) {
  *polygon = {.n = n, .points = points};
}

void U_makknt(NurbsPolygon* list, double* values, int n) { *list = {.n = n, .values = values}; }
NURBS_ALIAS(U_makcvl, U_makknt);

void U_maknt1(NurbsNet* net, NurbsControlPoint** rows, int nu, int nv) { *net = {nu, nv, rows}; }

void U_makcu1(NurbsCurve* curve, NurbsPolygon* polygon, short p, NurbsPolygon* knots) {
  *curve = {polygon, p, knots};
}
NURBS_ALIAS(U_makcf1, U_makcu1);

void U_maksu1(NurbsSurface* surface, NurbsNet* net, short pu, short pv, NurbsPolygon* u,
              NurbsPolygon* v) {
  *surface = {net, pu, pv, u, v};
}

// Allocates only the two inner records and attaches the caller's arrays to them. The arrays are
// not copied and must outlive the curve.
NurbsStatus U_makcu2(NurbsCurve* curve, NurbsControlPoint* points, int n, short p, double* knots,
                     int m, NurbsWorkspace* ws) {
  return Guarded(nullptr, [&] {
    *curve = {Need(S_getpos(ws)), p, Need(S_getkns(ws))};
    U_makpl1(curve->polygon, points, n);
    U_makknt(curve->knots, knots, m);
  });
}

// Makes a curve whose degree equals its highest point index and whose knot record holds just the
// two ends of the range. Four points give n = 3, degree 3 and m = 1, so the usual relation m = n +
// p + 1 does not hold for this record.
NurbsStatus U_makcpl(NurbsCurve* curve, NurbsControlPoint* points, int n, double t0, double t1,
                     NurbsWorkspace* ws) {
  double* knots = S_getr1d(1, ws);
  if (knots == nullptr) return 1;
  knots[0] = t0;
  knots[1] = t1;
  return U_makcu2(curve, points, n, n, knots, 1, ws);
}

// Swaps in other arrays but neither frees the old ones nor adjusts the indices. The new arrays
// must therefore hold at least n + 1 points and m + 1 knots.
void U_curspu(NurbsCurve* curve, NurbsControlPoint* points, double* knots) {
  curve->polygon->points = points;
  curve->knots->values = knots;
}

// As with U_curspu, the indices stay, so the new arrays must fit the present net and knot vectors.
void U_surspu(NurbsSurface* surface, NurbsControlPoint** rows, double* u, double* v) {
  surface->net->rows = rows;
  surface->knotsU->values = u;
  surface->knotsV->values = v;
}

void U_defknt(NurbsPolygon* knots, int m) { knots->n = m; }

// Changes the numbers only and never the arrays, so there must be room for n + 1 points and m + 1
// knots. Redefine asks E_cursto about that first.
void U_defcur(NurbsCurve* curve, int n, short p, int m) {
  curve->polygon->n = n;
  curve->degree = p;
  curve->knots->n = m;
}
NURBS_ALIAS(U_defcfn, U_defcur);

// The existing pointers are passed back into the rebuilt records, so only indices and degrees
// change. The arrays must already be large enough.
void U_defsur(NurbsSurface* surface, int nu, int nv, short pu, short pv, int mu, int mv) {
  *surface->net = {nu, nv, surface->net->rows};
  *surface = {surface->net, pu, pv, surface->knotsU, surface->knotsV};
  surface->knotsU->n = mu;
  surface->knotsV->n = mv;
}

NurbsStatus U_getcur(NurbsCurve* curve, int n, short p, int m, NurbsWorkspace* ws) {
  return GetStorage(S_getpol, curve, n, p, m, ws);
}

// Takes its polygon from S_getcvs, which files the storage in other lists than S_getpol does. It
// must therefore be released with U_kilcfn, not U_kilcur.
NurbsStatus U_getcfn(NurbsCurve* function, int n, short p, int m, NurbsWorkspace* ws) {
  return GetStorage(S_getcvs, function, n, p, m, ws);
}

// The net and both knot vectors are obtained before `surface` is assigned, so a failure leaves the
// record unchanged.
NurbsStatus U_getsur(NurbsSurface* surface, int nu, int nv, short pu, short pv, int mu, int mv,
                     NurbsWorkspace* ws) {
  return Guarded(nullptr, [&] {
    *surface = {Need(S_getnet(nu, nv, ws)), pu, pv, Need(S_getknt(mu, ws)), Need(S_getknt(mv, ws))};
  });
}

// Makes a result curve ready for writing: an empty one gets new storage, any other keeps its
// arrays if they pass the check. The curve must have been initialised, since its state decides
// between the two.
NurbsStatus U_curchk(NurbsCurve* curve, int n, short p, int m, const char* name,
                     NurbsWorkspace* ws) {
  return U_iscurn(curve) ? U_getcur(curve, n, p, m, ws) : Redefine(curve, n, p, m, name);
}

NurbsStatus U_cfnchk(NurbsCurve* function, int n, short p, int m, const char* name,
                     NurbsWorkspace* ws) {
  return U_iscurn(function) ? U_getcfn(function, n, p, m, ws) : Redefine(function, n, p, m, name);
}

// An empty surface is allocated to size. Otherwise the storage check must come before U_defsur,
// because the new indices would claim elements the arrays may not have.
NurbsStatus U_surchk(NurbsSurface* surface, int nu, int nv, short pu, short pv, int mu, int mv,
                     const char* name, NurbsWorkspace* ws) {
  if (U_issurn(surface)) return U_getsur(surface, nu, nv, pu, pv, mu, mv, ws);
  if (E_sursto(surface, nu, nv, mu, mv, name) != 0) return 1;
  U_defsur(surface, nu, nv, pu, pv, mu, mv);
  return 0;
}

// Copies into storage of its own, so the two curves share no arrays afterwards. `to` must be
// initialised or already hold storage, as U_curchk requires.
NurbsStatus U_curcop(const NurbsCurve* from, NurbsCurve* to, NurbsWorkspace* ws) {
  // The sizes of `from` are set on `to` first, which gives the copies below room for every
  // element.
  if (U_curchk(to, from->polygon->n, from->degree, from->knots->n, "U_CURCOP", ws) != 0) return 1;
  std::ranges::copy(ControlPoints(from), to->polygon->points);
  Write(Values(from->knots), to->knots);
  return 0;
}

// Nothing is copied until the net and both knot vectors of `to` have been given the sizes of
// `from`.
NurbsStatus U_surcop(const NurbsSurface* from, NurbsSurface* to, NurbsWorkspace* ws) {
  if (U_surchk(to, from->net->nu, from->net->nv, from->degreeU, from->degreeV, from->knotsU->n,
               from->knotsV->n, "U_SURCOP", ws) != 0)
    return 1;
  CopyNet(*from->net, to->net->rows);
  Write(Values(from->knotsU), to->knotsU);
  Write(Values(from->knotsV), to->knotsV);
  return 0;
}

// Moves the curve into arrays of exactly the size its indices need. If storage for 100 points is
// in use only up to n = 3, four points remain.
NurbsStatus U_curcmp(NurbsCurve* curve, NurbsWorkspace* ws) {
  return Guarded(nullptr, [&] {
    // Both copies are made before either old array is freed, so a failed allocation leaves the
    // curve intact.
    NurbsControlPoint* points = Duplicate(S_getc1d, curve->polygon->points, curve->polygon->n, ws);
    double* knots = Duplicate(S_getr1d, curve->knots->values, curve->knots->n, ws);
    // The exchange puts the new array in place and yields the old one for freeing. An old array
    // that is not in this workspace is left alone, because the search in Free does not find it.
    U_kilc1d(std::exchange(curve->polygon->points, points), ws);
    U_kilr1d(std::exchange(curve->knots->values, knots), ws);
  });
}

// Works in steps that each leave a usable surface: first the net, then each knot vector. A failure
// part of the way keeps the arrays already replaced and the old ones for the rest.
NurbsStatus U_surcmp(NurbsSurface* surface, NurbsWorkspace* ws) {
  return Guarded(nullptr, [&] {
    NurbsControlPoint** rows = Need(S_getc2d(surface->net->nu, surface->net->nv, ws));
    CopyNet(*surface->net, rows);
    U_kilc2d(std::exchange(surface->net->rows, rows), ws);
    for (NurbsPolygon* knots : {surface->knotsU, surface->knotsV}) {
      // Duplicate runs before the exchange, so if it fails the record still points to its old
      // array.
      U_kilr1d(std::exchange(knots->values, Duplicate(S_getr1d, knots->values, knots->n, ws)), ws);
    }
  });
}
