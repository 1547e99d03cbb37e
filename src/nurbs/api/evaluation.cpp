// evaluation.cpp: points and derivatives straight from the records.
#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// The homogeneous derivatives of orders 0 to out.size() - 1. Allocates nothing.
void Differentiate(const char* name, const NurbsCurve* curve, double x, short spanRule,
                   std::span<HPoint> out) {
  // This check comes first because the lines below read the curve's knots and polygon. The caller
  // must pass out filled with zeros: the sums are added to it, and orders above the degree are not
  // written.
  Require(!U_iscurn(curve), ErrorCode::kData, "the curve is undefined");
  Check(E_parval(curve->knots, x, name));
  const KnotView view = ToView(curve->knots, curve->degree);
  // The polygon stores its highest index, so n = 3 needs knots for four points. A mismatch would
  // let the point index below run past the array.
  Require(view.PointCount() == curve->polygon->n + 1, ErrorCode::kKnots,
          "knots do not match the control points");
  // When just the point is wanted at an end of the domain, the side is fixed and spanRule is not
  // read. Once derivatives are wanted, the caller's rule decides there too.
  const bool atEnd = out.size() == 1 && (x == view.Domain().low || x == view.Domain().high);
  const int p = view.degree, span = view.FindSpan(x, atEnd ? Side::kAfter : ToSide(spanRule));
  std::array<BasisRow, kMaxDegree + 1> basis;
  // Derivatives above the degree vanish, so they are left at zero: degree 2 with orders 0 to 4
  // computes three rows.
  const std::size_t count = std::min<std::size_t>(out.size(), p + 1);
  view.BasisDerivatives(span, x, std::span(basis).first(count));
  for (std::size_t k = 0; k < count; ++k) {
    // In one span p + 1 basis functions can differ from zero. With p = 3 and span = 5 they belong
    // to points 2 to 5.
    for (int j = 0; j <= p; ++j)
      out[k] += basis[k][j] * ToHPoint(curve->polygon->points[span - p + j]);
    // A curve without weights has the constant weight 1, whose derivatives are 0. Setting this
    // here lets the later division by the weight serve both kinds of curve.
    if (!U_iscurr(curve)) out[k].w = k == 0 ? 1 : 0;
  }
}

NurbsStatus EuclideanDerivatives(const char* name, const NurbsCurve* curve, double x,
                                 short spanRule, int k, NurbsPoint* out) {
  return Guarded(name, [&] {
    // The order must be checked before the arrays below are used, since they have room for
    // kMaxDerivative + 1 entries.
    Require(k >= 0 && k <= kMaxDerivative, ErrorCode::kDerivativeOrder,
            "derivative order is too high");
    std::array<HPoint, kMaxDerivative + 1> homogeneous;
    std::array<Vec3, kMaxDerivative + 1> derivatives;
    Differentiate(name, curve, x, spanRule, UpTo(homogeneous.data(), k));
    // The quotient rule for one order needs the lower ones, so orders 0 to k are computed
    // together.
    DivideByWeight(homogeneous, UpTo(derivatives.data(), k));
    std::ranges::transform(UpTo(derivatives.data(), k), out,
                           [](const Vec3& d) { return ToRecord(d); });
  });
}

NurbsStatus HomogeneousDerivatives(const char* name, const NurbsCurve* curve, double x,
                                   short spanRule, int k, NurbsControlPoint* out) {
  return Guarded(name, [&] {
    // The vector grows with k, so kMaxDerivative is no limit here, and its elements start
    // value-initialized as Differentiate needs.
    std::vector<HPoint> derivatives(UpTo(out, k).size());
    Differentiate(name, curve, x, spanRule, derivatives);
    MarkedPoints{derivatives, U_iscurr(curve) == 1, IsFlat(curve)}.Write(out);
  });
}

// The one patch of a surface that holds a parameter pair, and the derivatives wanted there.
class PatchQuery {
 public:
  // Checks the surface, then the parameters, then the knot counts, and looks for the spans last
  // because they rely on all of these. The query keeps a pointer to the surface, which must
  // outlive it.
  PatchQuery(const char* name, const NurbsSurface* surface, Vec2 uv, short ruleU, short ruleV)
      : surface_(surface), uv_(uv) {
    Require(!U_issurn(surface), ErrorCode::kData, "the surface is undefined");
    Check(E_parval(surface->knotsU, uv.x, name));
    Check(E_parval(surface->knotsV, uv.y, name));
    u_ = ToView(surface->knotsU, surface->degreeU);
    v_ = ToView(surface->knotsV, surface->degreeV);
    Require(u_.PointCount() == surface->net->nu + 1 && v_.PointCount() == surface->net->nv + 1,
            ErrorCode::kKnots, "knots do not match the control points");
    spanU = u_.FindSpan(uv.x, ToSide(ruleU));
    spanV = v_.FindSpan(uv.y, ToSide(ruleV));
  }

  // Returns (degreeU + 1) * (degreeV + 1) points, row by row with v running fastest; BasisTable
  // depends on this order. Degrees 2 and 3 with spans 4 and 3 take rows 2 to 4 and columns 0 to 3,
  // twelve points.
  std::vector<HPoint> Points() const {
    MarkedPoints patch;
    for (int i = spanU - u_.degree; i <= spanU; ++i)
      patch.Read(surface_->net->rows[i] + spanV - v_.degree, v_.degree, NURBS_CONTROL_POINTS);
    return patch.points;
  }

  // Calls write(k, l, derivative) for the patch with these points.
  template <class Write>
  void Differentiate(std::vector<HPoint> points, bool rational, short triangle, int du, int dv,
                     Write write) const {
    std::array<Vec3, (kMaxDerivative + 1) * (kMaxDerivative + 1)> table;
    // A surface of this one patch is evaluated, so the work does not grow with the size of the
    // net.
    Surface(LocalKnots(u_, spanU), LocalKnots(v_, spanV), std::move(points), rational)
        .Derivatives(uv_.x, uv_.y, du, dv, table);
    for (int k = 0; k <= du; ++k) {
      // The triangle is honoured only if du equals dv, and then keeps orders with k + l <= du: for
      // du = dv = 2, six of the nine. The other entries of the caller's table are not written.
      for (int l = 0; l <= (triangle == 1 && du == dv ? du - k : dv); ++l)
        write(k, l, table[k * (dv + 1) + l]);
    }
  }

  int spanU = 0, spanV = 0;

 private:
  // A patch of p + 1 points needs 2 * (p + 1) knots. For p = 2 and span = 4 these are knots 2 to
  // 7.
  static KnotVector LocalKnots(const KnotView& view, int span) {
    const auto first = view.knots.begin() + span - view.degree;
    return {view.degree, {first, first + 2 * (view.degree + 1)}};
  }

  const NurbsSurface* surface_;
  Vec2 uv_;
  KnotView u_, v_;
};

// A basis function is the x of the patch that has 1 at its point and 0 at all others.
NurbsStatus BasisTable(const char* name, bool rational, const NurbsSurface* surface, Vec2 uv,
                       short ruleU, short ruleV, short triangle, int du, int dv, double**** table,
                       int* spanU, int* spanV) {
  return Guarded(name, [&] {
    const PatchQuery query(name, surface, uv, ruleU, ruleV);
    std::vector<HPoint> points = query.Points();
    // The points' places are dropped and the weights kept; without weights each point counts as 1.
    for (HPoint& point : points) point = {0, 0, 0, rational ? point.w : 1};
    const int columns = surface->degreeV + 1;
    for (int index = 0; index < std::ssize(points); ++index) {
      // The coordinates are homogeneous, so a Euclidean 1 is entered as the weight: with weight 2,
      // x is 2 and 2 / 2 = 1. Differentiate takes the points by value, so the list can be reused
      // for the next function.
      points[index].x = points[index].w;
      query.Differentiate(points, rational, triangle, du, dv, [&](int k, int l, const Vec3& d) {
        // Splits the row-by-row index into its u and v functions: with four columns, index 6 is
        // row 1, column 2.
        table[k][l][index / columns][index % columns] = d.x;
      });
      // Cleared again so that the next pass has a single point with x different from zero.
      points[index].x = 0;
    }
    *spanU = query.spanU;
    *spanV = query.spanV;
  });
}

NurbsStatus SurfaceDerivatives(const char* name, const NurbsSurface* surface, Vec2 uv, short ruleU,
                               short ruleV, short triangle, int du, int dv, NurbsPoint** table) {
  return Guarded(name, [&] {
    const PatchQuery query(name, surface, uv, ruleU, ruleV);
    query.Differentiate(query.Points(), U_issurr(surface), triangle, du, dv,
                        [&](int k, int l, const Vec3& d) { table[k][l] = ToRecord(d); });
  });
}

}  // namespace

NurbsStatus N_curevn(const NurbsCurve* curve, double x, short spanRule, NurbsPoint* point) {
  return EuclideanDerivatives("N_CUREVN", curve, x, spanRule, 0, point);
}

NurbsStatus N_curder(const NurbsCurve* curve, double x, short spanRule, int k,
                     NurbsPoint* derivatives) {
  return EuclideanDerivatives("N_CURDER", curve, x, spanRule, k, derivatives);
}

NurbsStatus N_curevr(const NurbsCurve* curve, double x, short spanRule, NurbsControlPoint* point) {
  return HomogeneousDerivatives("N_CUREVR", curve, x, spanRule, 0, point);
}

NurbsStatus N_currdr(const NurbsCurve* curve, double x, short spanRule, int k,
                     NurbsControlPoint* derivatives) {
  return HomogeneousDerivatives("N_CURRDR", curve, x, spanRule, k, derivatives);
}

NurbsStatus N_surevn(const NurbsSurface* surface, double u, double v, short ruleU, short ruleV,
                     NurbsPoint* point) {
  // With du = dv = 0 only table[0][0] is written, so the address of the pointer serves as a table
  // of one row. Errors carry the name N_KNTALB.
  return SurfaceDerivatives("N_KNTALB", surface, {u, v}, ruleU, ruleV, 0, 0, 0, &point);
}

NurbsStatus N_surder(const NurbsSurface* surface, double u, double v, short ruleU, short ruleV,
                     short triangle, int du, int dv, NurbsPoint** table) {
  // The name affects only error reports. An undefined surface is ruled out before its weights are
  // asked about, and goes under N_KNTABD.
  const char* name = !U_issurn(surface) && U_issurr(surface) ? "N_KNTASD" : "N_KNTABD";
  return SurfaceDerivatives(name, surface, {u, v}, ruleU, ruleV, triangle, du, dv, table);
}

NurbsStatus N_kntabd(const NurbsSurface* surface, double u, double v, short ruleU, short ruleV,
                     short triangle, int du, int dv, double**** table, int* spanU, int* spanV) {
  return BasisTable("N_KNTABD", false, surface, {u, v}, ruleU, ruleV, triangle, du, dv, table,
                    spanU, spanV);
}

NurbsStatus N_kntasd(const NurbsSurface* surface, double u, double v, short ruleU, short ruleV,
                     short triangle, int du, int dv, double**** table, int* spanU, int* spanV) {
  return BasisTable("N_KNTASD", true, surface, {u, v}, ruleU, ruleV, triangle, du, dv, table, spanU,
                    spanV);
}

NurbsStatus N_surevg(const NurbsSurface* surface, const double* us, const double* vs, int nu,
                     int nv, short ruleU, short ruleV, NurbsPoint** grid) {
  return Guarded("N_SUREVG", [&] {
    // Both counts are highest indices and must be checked before us[nu] and vs[nv] are read.
    Require(nu >= 0 && nv >= 0, ErrorCode::kIndex, "there are no parameters");
    const Surface shape = ToShape(surface);
    // Checking the first and last parameter covers those between them when the list is in order.
    for (const double u : {us[0], us[nu]}) Check(E_parval(surface->knotsU, u, "N_SUREVG"));
    for (const double v : {vs[0], vs[nv]}) Check(E_parval(surface->knotsV, v, "N_SUREVG"));
    const std::vector<Vec3> points =
        shape.EvaluateGrid(UpTo(us, nu), UpTo(vs, nv), {ToSide(ruleU), ToSide(ruleV)});
    // The points arrive with v running fastest: for nv = 2, k = 7 goes to grid[2][1].
    for (std::size_t k = 0; k < points.size(); ++k)
      grid[k / (nv + 1)][k % (nv + 1)] = ToRecord(points[k]);
  });
}
