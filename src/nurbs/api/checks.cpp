// checks.cpp: the error state and the argument checks.
#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

constexpr const char* kNoRoutine = " ";

// One state serves all routines. A later error overwrites an earlier one, and a success does not
// reset it; `E_clrerr` does.
struct {
  int code = 0;
  const char* routine = kNoRoutine;
} errorState;

NurbsStatus Passes(bool holds, ErrorCode code, const char* name) {
  return holds ? 0 : Fail(code, name);
}

template <class Record>
NurbsStatus CheckWeights(const Record* record, bool rational, const char* name) {
  // All weights are looked at even for a record that is not rational, but the outcome then counts
  // for nothing, because such points hold the marker in place of a weight.
  bool usable = true;
  ForEachPoint(record, [&](const NurbsControlPoint& point) { usable &= IsUsableWeight(point.w); });
  return Passes(!rational || usable, ErrorCode::kWeight, name);
}

}  // namespace

void E_seterr(int code, const char* name) { errorState = {code, name}; }

void E_clrerr() { errorState = {}; }

void E_geterr(int* code, const char** name) {
  *code = errorState.code;
  *name = errorState.routine;
}

// Both end knots count as inside. A NaN fails, since it compares false with everything.
NurbsStatus E_parval(const NurbsPolygon* knots, double t, const char* name) {
  return Passes(t >= knots->values[0] && t <= knots->values[knots->n], ErrorCode::kParameter, name);
}

// Unlike `E_parval`, this refuses the end knots themselves.
NurbsStatus E_endpar(const NurbsPolygon* knots, double t, const char* name) {
  return Passes(t > knots->values[0] && t < knots->values[knots->n], ErrorCode::kParameter, name);
}

NurbsStatus E_kntdef(const NurbsPolygon* knots, short p, const char* name) {
  return Guarded(name, [&] {
    const KnotVector checked = ToKnots(knots, p);
    Require(checked.IsClamped() && checked.IsContinuous(), ErrorCode::kKnots,
            "knots are not clamped");
  });
}

NurbsStatus E_curwei(const NurbsCurve* curve, const char* name) {
  return CheckWeights(curve, U_iscurr(curve), name);
}

NurbsStatus E_surwei(const NurbsSurface* surface, const char* name) {
  return CheckWeights(surface, U_issurr(surface), name);
}

// The sizes asked for are highest indices, and the record's current `n` values serve as its
// capacity, so a larger record passes.
NurbsStatus E_cursto(const NurbsCurve* curve, int n, int m, const char* name) {
  return Passes(curve->polygon->n >= n && curve->knots->n >= m, ErrorCode::kStorage, name);
}
NURBS_ALIAS(E_cfnsto, E_cursto);

NurbsStatus E_sursto(const NurbsSurface* surface, int nu, int nv, int mu, int mv,
                     const char* name) {
  return Passes(surface->net->nu >= nu && surface->net->nv >= nv && surface->knotsU->n >= mu &&
                    surface->knotsV->n >= mv,
                ErrorCode::kStorage, name);
}

NurbsStatus E_rmasto(const NurbsMatrix* matrix, int r, int c, const char* name) {
  return Passes(matrix->r >= r && matrix->c >= c, ErrorCode::kStorage, name);
}

// Gives 1 when the result cannot be represented, and also for an unknown operation.
short M_chkfop(double a, double b, short operation) {
  switch (operation) {
    case 1:
      return !std::isfinite(a + b);
    case 2:
      return !std::isfinite(a - b);
    // A zero factor passes, because its zero product is exact. Otherwise the product must be a
    // normal number: 1e200 times itself overflows and 1e-200 times itself underflows, and both are
    // reported.
    case 3:
      return a != 0 && b != 0 && !std::isnormal(a * b);
    case 4:
      return !CanDivide(a, b);
    default:
      return 1;
  }
}
