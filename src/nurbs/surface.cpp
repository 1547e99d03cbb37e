// surface.cpp: construction and evaluation of B-spline surfaces.
#include "nurbs/surface.h"

#include "nurbs/basis_recurrence.h"

namespace quilmora::nurbs {
namespace {

// The number of derivative orders in one direction, counting order zero.
constexpr int kOrders = kMaxDerivative + 1;

// The basis and its derivatives, through the recurrence of that degree where it is known when
// compiling.
template <int kDegree>
[[gnu::always_inline]] inline void BasisRows(const KnotView& view, int span, double t,
                                             std::span<BasisRow> rows) {
  // A degree of -1 means that it is known only at run time.
  if constexpr (kDegree >= 0) {
    recurrence::BasisDerivatives<kDegree>(view, span, t, rows);
  } else {
    view.BasisDerivatives(span, t, rows);
  }
}

// Derivatives of orders up to kSize - 1 in each direction, leaving out those of a total order
// above `total`. The size is a template argument so that the common cases clear little memory.
// kDegreeU and kDegreeV are the degrees where they are known when compiling, or -1: the same
// arithmetic in the same order either way.
template <int kSize, int kDegreeU, int kDegreeV>
void DifferentiateWith(const Surface& surface, double u, double v, int orderU, int orderV,
                       int total, Sides sides, std::span<Vec3> out) {
  const KnotView viewU = surface.KnotsU().View(), viewV = surface.KnotsV().View();
  const int degreeU = recurrence::DegreeOf<kDegreeU>(viewU.degree);
  const int degreeV = recurrence::DegreeOf<kDegreeV>(viewV.degree);
  const int spanU = viewU.FindSpan(u, sides.u), spanV = viewV.FindSpan(v, sides.v);
  // kSize must exceed both orders, as only the first order + 1 rows are filled and read.
  std::array<BasisRow, kSize> basisU, basisV;
  BasisRows<kDegreeU>(viewU, spanU, u, std::span(basisU).first(orderU + 1));
  BasisRows<kDegreeV>(viewV, spanV, v, std::span(basisV).first(orderV + 1));

  HPoint sums[kSize][kSize];
  for (int i = 0; i <= degreeU; ++i) {
    // Points that follow each other in v are adjacent in memory, so one pointer serves the whole
    // inner loop.
    const HPoint* row = &surface.At(spanU - degreeU + i, spanV - degreeV);
    for (int l = 0; l <= orderV; ++l) {
      // Sums along v once per row and order, then spreads the result over the u orders, instead of
      // running the double sum anew for each derivative.
      HPoint along;
#pragma GCC unroll 8
      for (int j = 0; j <= degreeV; ++j) along += basisV[l][j] * row[j];
      for (int k = 0; k <= orderU && k + l <= total; ++k) sums[k][l] += basisU[k][i] * along;
    }
  }

  const auto at = [&](int k, int l) -> Vec3& { return out[k * (orderV + 1) + l]; };
  for (int k = 0; k <= orderU; ++k) {
    for (int l = 0; l <= orderV && k + l <= total; ++l) {
      Vec3 value = sums[k][l].Weighted();
      if (surface.IsRational()) {
        for (int a = 0; a <= k; ++a) {
          // The quotient rule: the terms with derivatives of the weight are taken off before
          // dividing. For the first u derivative that is (A_u - w_u * S) / w. The term a = b = 0
          // is the unknown itself and is left out. The others need only lower orders, which the
          // loops have already stored.
          for (int b = a == 0 ? 1 : 0; b <= l; ++b) {
            value -= Binomial(k, a) * Binomial(l, b) * sums[a][b].w * at(k - a, l - b);
          }
        }
        value = value / sums[0][0].w;
      }
      at(k, l) = value;
    }
  }
}

// Bi-quintics, as V5 gives most surfaces, have their own code, and so do cubics across cubics
// or quadratics, whose sums the general code does not unroll.
template <int kSize>
void Differentiate(const Surface& surface, double u, double v, int orderU, int orderV, int total,
                   Sides sides, std::span<Vec3> out) {
  const int degreeU = surface.DegreeU(), degreeV = surface.DegreeV();
  if (degreeU == 5 && degreeV == 5) {
    DifferentiateWith<kSize, 5, 5>(surface, u, v, orderU, orderV, total, sides, out);
  } else if (degreeU == 3 && degreeV == 3) {
    DifferentiateWith<kSize, 3, 3>(surface, u, v, orderU, orderV, total, sides, out);
  } else if (degreeU == 3 && degreeV == 2) {
    DifferentiateWith<kSize, 3, 2>(surface, u, v, orderU, orderV, total, sides, out);
  } else if (degreeU == 2 && degreeV == 3) {
    DifferentiateWith<kSize, 2, 3>(surface, u, v, orderU, orderV, total, sides, out);
  } else {
    DifferentiateWith<kSize, -1, -1>(surface, u, v, orderU, orderV, total, sides, out);
  }
}

}  // namespace

Surface::Surface(KnotVector u, KnotVector v, std::span<const Vec3> points,
                 std::span<const double> weights)
    : Surface(std::move(u), std::move(v), Homogeneous(points, weights), !weights.empty()) {}

Surface::Surface(KnotVector u, KnotVector v, std::vector<HPoint> points, bool rational)
    : u_(std::move(u)), v_(std::move(v)), points_(std::move(points)), rational_(rational) {
  // The knot vectors are already in place here and determine how many points there must be. The
  // cast makes the product in std::size_t rather than int.
  SettlePoints(points_, static_cast<std::size_t>(CountU()) * CountV(), rational_);
}

Vec3 Surface::Evaluate(double u, double v, Sides sides) const {
  Vec3 point;
  Differentiate<1>(*this, u, v, 0, 0, 0, sides, {&point, 1});
  return point;
}

SurfacePoint Surface::Derivatives(double u, double v, int order, Sides sides) const {
  Require(order >= 0 && order <= 2, ErrorCode::kDerivativeOrder, "derivative order is too high");
  if (order == 0) return {Evaluate(u, v, sides), {}, {}, {}, {}, {}};
  if (order == 1) {
    std::array<Vec3, 4> d;
    // Entries are laid out as k * 2 + l, with k the order in u, so the u derivative is d[2] and
    // the v derivative d[1]. A total of 1 leaves the mixed entry d[3] uncomputed.
    Differentiate<2>(*this, u, v, 1, 1, 1, sides, d);
    return {d[0], d[2], d[1], {}, {}, {}};
  }
  std::array<Vec3, 9> d;
  // Now the layout is k * 3 + l: d[3] and d[1] are the first derivatives, d[6], d[4] and d[2]
  // those for uu, uv and vv.
  Differentiate<3>(*this, u, v, 2, 2, 2, sides, d);
  return {d[0], d[3], d[1], d[6], d[4], d[2]};
}

void Surface::Derivatives(double u, double v, int orderU, int orderV, std::span<Vec3> out,
                          Sides sides) const {
  Require(orderU >= 0 && orderU < kOrders && orderV >= 0 && orderV < kOrders,
          ErrorCode::kDerivativeOrder, "derivative order is too high");
  Require(std::ssize(out) >= (orderU + 1) * (orderV + 1), ErrorCode::kStorage,
          "no room for the derivatives");
  // With the sum of both orders as total, nothing is left out and the whole block of `out` is
  // written. For orders 2 and 1 that is six entries, the mixed first derivative at 1 * 2 + 1 = 3.
  Differentiate<kOrders>(*this, u, v, orderU, orderV, orderU + orderV, sides, out);
}

// The basis in v is worked out once for the grid, and each u reduces the surface to the control
// points of one curve, which is then evaluated at every v. Results run through v fastest: point
// (i, j) is at i * vs.size() + j.
std::vector<Vec3> Surface::EvaluateGrid(std::span<const double> us, std::span<const double> vs,
                                        Sides sides) const {
  std::vector<BasisRow> basisV(vs.size());
  std::vector<int> firstV(vs.size());
  for (std::size_t j = 0; j < vs.size(); ++j) {
    const int span = v_.FindSpan(vs[j], sides.v);
    v_.View().Basis(span, vs[j], basisV[j]);
    firstV[j] = span - DegreeV();
  }

  std::vector<Vec3> grid;
  grid.reserve(us.size() * vs.size());
  std::vector<HPoint> isoCurve;
  for (const double u : us) {
    const int span = u_.FindSpan(u, sides.u);
    BasisRow basisU;
    u_.View().Basis(span, u, basisU);
    // Resets the sums for this u while keeping the storage of the previous round.
    isoCurve.assign(CountV(), {});
    for (int i = 0; i <= DegreeU(); ++i) {
      for (int j = 0; j < CountV(); ++j) isoCurve[j] += basisU[i] * At(span - DegreeU() + i, j);
    }
    for (std::size_t j = 0; j < vs.size(); ++j) {
      HPoint sum;
      for (int l = 0; l <= DegreeV(); ++l) sum += basisV[j][l] * isoCurve[firstV[j] + l];
      // Without weights the sum is already the point, which spares a division.
      grid.push_back(rational_ ? sum.Euclidean() : sum.Weighted());
    }
  }
  return grid;
}

// Writes the points with the old u running fastest, since it becomes the new v, and swaps the knot
// vectors to match.
Surface Surface::Transposed() const {
  std::vector<HPoint> points;
  points.reserve(points_.size());
  for (int j = 0; j < CountV(); ++j) {
    for (int i = 0; i < CountU(); ++i) points.push_back(At(i, j));
  }
  return {v_, u_, std::move(points), rational_};
}

// Equal weights cancel in the quotient, so the surface keeps its shape without them. The points
// are divided by their weights first; merely clearing the flag would leave them scaled.
Surface Surface::WithoutEqualWeights(double tolerance) const {
  const Interval weights = WeightRange(points_);
  return weights.Length() <= tolerance ? Surface(u_, v_, Euclidean(points_)) : *this;
}

}  // namespace quilmora::nurbs
