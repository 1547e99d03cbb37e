// points.cpp: arithmetic on control points, which carries their two markers along.
#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// One summand. The factor multiplies the point in homogeneous form, and the point keeps its record
// form so that both markers can still be read.
struct Term {
  double factor;
  NurbsControlPoint point;
};

// Whether a sum is two-dimensional when all its terms are, or as soon as one is.
enum class Flat { kIfAll, kIfAny };

// Adds the terms in homogeneous form and settles the two markers separately from the numbers. The
// result is rational only if every term is, while the rule decides how flatness spreads.
NurbsControlPoint Sum(Flat rule, std::initializer_list<Term> terms) {
  HPoint sum;
  bool rational = true, anyFlat = false, allFlat = true;
  for (const auto& [factor, point] : terms) {
    sum += factor * ToHPoint(point);
    // One term without a weight makes the whole result non-rational, even if the others carry
    // weights.
    rational &= IsRational(point);
    anyFlat |= IsFlat(point);
    allFlat &= IsFlat(point);
  }
  return ToRecord(sum, rational, rule == Flat::kIfAll ? allFlat : anyFlat);
}

}  // namespace

void A_initcp(double x, double y, double z, double w, NurbsControlPoint* out) {
  *out = {x, y, z, w};
}
NURBS_ALIAS(A_getcpt, A_initcp);

void A_poicpt(double x, double y, double z, NurbsControlPoint* out) {
  *out = {x, y, z, NURBS_NO_WEIGHT};
}

void A_weight(double x, double y, double z, double w, NurbsControlPoint* out) {
  // The marker must not enter the arithmetic as if it were a weight, so 1 takes its place and the
  // flag carries the fact on to ToRecord.
  const bool rational = w != NURBS_NO_WEIGHT;
  *out = ToRecord(HPoint::From(Vec3{x, y, z}, rational ? w : 1), rational, z == NURBS_NO_Z);
}

void A_euclid(NurbsControlPoint a, NurbsPoint* out) { *out = ToRecord(ToHPoint(a).Euclidean()); }

// Projects the point and drops its weight, but keeps it two-dimensional if it was.
void A_euccpt(NurbsControlPoint a, NurbsControlPoint* out) {
  *out = ToRecord(HPoint::From(ToHPoint(a).Euclidean()), false, IsFlat(a));
}

void A_exteco(NurbsControlPoint a, double* x, double* y, double* z) {
  A_extpoc(ToRecord(ToHPoint(a).Euclidean()), x, y, z);
}

// The point comes out projected, whereas w is the raw field and so may be NURBS_NO_WEIGHT.
void A_mapcpt(NurbsControlPoint a, NurbsPoint* out, double* w) {
  A_euclid(a, out);
  *w = a.w;
}

void A_cptpoi(NurbsControlPoint a, NurbsPoint* out) { *out = ToRecord(ToHPoint(a).Weighted()); }

// Hands out the stored fields as they are, markers included. A_exteco gives the projected
// coordinates instead.
void A_extcpc(NurbsControlPoint a, double* x, double* y, double* z, double* w) {
  A_extpoc({a.x, a.y, a.z}, x, y, z);
  *w = a.w;
}

void A_extwei(NurbsControlPoint a, double* w) { *w = a.w; }

void A_extzco(NurbsControlPoint a, double* z) { *z = a.z; }

void A_setcpz(double z, NurbsControlPoint* a) { a->z = z; }

// Replaces only the stored weight; x, y and z are not rescaled to match it.
void A_setcpw(double w, NurbsControlPoint* a) { a->w = w; }

void A_sumcpt(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint* out) {
  A_comcpt(1, a, 1, b, out);
}

void A_difcpt(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint* out) {
  A_comcpt(1, a, -1, b, out);
}

void A_scacpt(double s, NurbsControlPoint a, NurbsControlPoint* out) {
  *out = Sum(Flat::kIfAll, {{s, a}});
}

void A_comcpt(double s, NurbsControlPoint a, double t, NurbsControlPoint b,
              NurbsControlPoint* out) {
  *out = Sum(Flat::kIfAll, {{s, a}, {t, b}});
}

// `sum` is both input and output, so it must hold a valid point before the first call. A single
// flat operand makes the result flat, whereas A_comcpt needs both to be flat.
void A_updcpt(double s, NurbsControlPoint a, NurbsControlPoint* sum) {
  *sum = Sum(Flat::kIfAny, {{1, *sum}, {s, a}});
}

void A_circpt(NurbsControlPoint c, double s, NurbsControlPoint u, double t, NurbsControlPoint v,
              NurbsControlPoint* out) {
  *out = Sum(Flat::kIfAny, {{1, c}, {s, u}, {t, v}});
}

void A_bilcpt(double s0, NurbsControlPoint p0, double s1, NurbsControlPoint p1, double s2,
              NurbsControlPoint p2, double s3, NurbsControlPoint p3, NurbsControlPoint* out) {
  *out = Sum(Flat::kIfAny, {{s0, p0}, {s1, p1}, {s2, p2}, {s3, p3}});
}

// The product of the weights joins the sum as soon as one point has a weight. For two points
// without weights the result is the plain dot product of their coordinates.
void A_dotcpt(NurbsControlPoint a, NurbsControlPoint b, double* out) {
  const HPoint p = ToHPoint(a), q = ToHPoint(b);
  *out = Dot(p.Weighted(), q.Weighted()) + (IsRational(a) || IsRational(b) ? p.w * q.w : 0);
}

// `out` holds the squared length until the root is taken. For a rational point the weight counts
// towards that length, as in A_dotcpt.
void A_magcpt(NurbsControlPoint a, double* out) {
  A_dotcpt(a, a, out);
  *out = std::sqrt(*out);
}

// The offset is multiplied by the weight because homogeneous coordinates already contain it. With
// weight 2 and dx 3, x grows by 6, which moves the projected point by 3. The final 0 leaves the
// weight unchanged.
void A_trlcpt(NurbsControlPoint a, double dx, double dy, double dz, NurbsControlPoint* out) {
  const HPoint p = ToHPoint(a);
  *out = ToRecord(p + p.w * HPoint{dx, dy, dz, 0}, IsRational(a), IsFlat(a));
}

void A_scapoi(double s, NurbsPoint p, NurbsPoint* out) { G_vecsca(p, s, out); }

void A_updpoi(double s, NurbsPoint p, NurbsPoint* sum) { G_vecpfv(*sum, s, p, sum); }

void A_cirpoi(NurbsPoint c, double s, NurbsPoint u, double t, NurbsPoint v, NurbsPoint* out) {
  *out = ToRecord(ToVec(c) + s * ToVec(u) + t * ToVec(v));
}

void A_extpoc(NurbsPoint p, double* x, double* y, double* z) {
  *x = p.x;
  *y = p.y;
  *z = p.z;
}
