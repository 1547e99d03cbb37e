// basis_recurrence.h: the Cox-de Boor recurrence, unrolled for the low degrees most splines have.
#pragma once
#include <algorithm>
#include <span>
#include <type_traits>

#include "nurbs/knot_vector.h"

namespace quilmora::nurbs::recurrence {

// Takes basis values of degree q - 1 to degree q. The ratio is exactly 0 or 1 on a knot, so
// points that a curve passes through come out bit for bit.
[[gnu::always_inline]] inline void RaiseValues(const double* knots, int span, int q, double t,
                                               BasisRow& row) {
  double carried = 0;
#pragma GCC unroll 8
  for (int j = 0; j < q; ++j) {
    const double low = knots[span - q + 1 + j];
    const double ratio = (t - low) / (knots[span + 1 + j] - low);
    const double value = row[j];
    row[j] = carried + (1 - ratio) * value;
    carried = ratio * value;
  }
  row[q] = carried;
}

// Takes derivatives of degree q - 1 to the next higher derivatives of degree q.
[[gnu::always_inline]] inline void RaiseDerivatives(const double* knots, int span, int q,
                                                    BasisRow& row) {
  double carried = 0;
#pragma GCC unroll 8
  for (int j = 0; j < q; ++j) {
    const double term = q * row[j] / (knots[span + 1 + j] - knots[span - q + 1 + j]);
    row[j] = carried - term;
    carried = term;
  }
  row[q] = carried;
}

// kDegree is the degree where it is known when compiling, and -1 where it is `degree`: the same
// arithmetic in the same order either way, so the results are the same to the bit. The loops are
// unrolled, which for a known degree leaves little but the arithmetic.
template <int kDegree>
[[gnu::always_inline]] inline int DegreeOf(int degree) {
  return kDegree >= 0 ? kDegree : degree;
}

template <int kDegree>
[[gnu::always_inline]] inline void Basis(const KnotView& view, int span, double t,
                                         BasisRow& values) {
  const int p = DegreeOf<kDegree>(view.degree);
  values[0] = 1;
#pragma GCC unroll 8
  for (int q = 1; q <= p; ++q) RaiseValues(view.knots.data(), span, q, t, values);
}

template <int kDegree>
[[gnu::always_inline]] inline void BasisDerivatives(const KnotView& view, int span, double t,
                                                    std::span<BasisRow> rows) {
  const int p = DegreeOf<kDegree>(view.degree);
  const int rowCount = static_cast<int>(rows.size());
  if (rowCount == 0) return;
  for (int k = p + 1; k < rowCount; ++k) std::fill_n(rows[k].begin(), p + 1, 0.0);
  rows[0][0] = 1;
#pragma GCC unroll 8
  for (int q = 1; q <= p; ++q) {
    // Order k branches off the values of degree p - k and is differenced k times from there.
    const int branch = p - q + 1;
    if (branch < rowCount) {
      for (int j = 0; j < q; ++j) rows[branch][j] = rows[0][j];
    }
    for (int k = branch; k < std::min(rowCount, p + 1); ++k) {
      RaiseDerivatives(view.knots.data(), span, q, rows[k]);
    }
    RaiseValues(view.knots.data(), span, q, t, rows[0]);
  }
}

// Calls work(std::integral_constant<int, kDegree>) with the degree fixed where it is low, and
// for quintics, which most V5 curves and surfaces are.
template <class Work>
[[gnu::always_inline]] inline decltype(auto) WithDegree(int degree, Work&& work) {
  switch (degree) {
    case 1:
      return work(std::integral_constant<int, 1>{});
    case 2:
      return work(std::integral_constant<int, 2>{});
    case 3:
      return work(std::integral_constant<int, 3>{});
    case 5:
      return work(std::integral_constant<int, 5>{});
    default:
      return work(std::integral_constant<int, -1>{});
  }
}

}  // namespace quilmora::nurbs::recurrence
