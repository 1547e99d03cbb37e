// basis_function.cpp: values and extremes of a single basis function.
#include "nurbs/basis_function.h"

namespace quilmora::nurbs {

void BasisFunction(const KnotView& view, int i, double t, std::span<double> out, Side side) {
  Require(i >= 0 && i < view.PointCount(), ErrorCode::kIndex, "no such basis function");
  std::ranges::fill(out, 0.0);
  const int span = view.FindSpan(t, side), local = i - (span - view.degree);
  if (local < 0 || local > view.degree) return;
  std::array<BasisRow, kMaxDegree + 1> rows;
  const std::size_t count = std::min<std::size_t>(out.size(), view.degree + 1);
  view.BasisDerivatives(span, t, std::span(rows).first(count));
  for (std::size_t k = 0; k < count; ++k) out[k] = rows[k][local];
}

BasisExtremes FindBasisExtremes(const KnotView& view, int i) {
  // The function is flat at a smooth peak, so this gives its value to rounding.
  constexpr int kBisections = 30;
  Require(i >= 0 && i < view.PointCount(), ErrorCode::kIndex, "no such basis function");
  const auto knot = [&](int k) { return view.Domain().Clamp(view.knots[i + k]); };
  const auto at = [&](double t, Side side = Side::kAfter) {
    std::array<double, 2> valueAndSlope;
    BasisFunction(view, i, t, valueAndSlope, side);
    return valueAndSlope;
  };

  // A basis function rises to one peak and then falls.
  Interval bracket{knot(0), knot(view.degree + 1)};
  for (int step = 0; step < kBisections; ++step) {
    const double middle = bracket.Middle();
    (at(middle)[1] > 0 ? bracket.low : bracket.high) = middle;
  }
  BasisExtremes extremes{at(bracket.Middle())[0], bracket.Middle()};
  for (int k = 0; k <= view.degree; ++k) {
    const Interval span{knot(k), knot(k + 1)};
    Interval& values = extremes.spans[k] = Interval::Empty();
    if (span.Contains(extremes.peakParameter)) values.Add(extremes.peak);
    for (const auto& [t, side] : {std::pair{span.low, Side::kAfter}, {span.high, Side::kBefore}}) {
      const double value = at(t, side)[0];
      values.Add(value);
      if (value < extremes.peak) continue;
      extremes.peak = value;  // A corner, which bisection only approaches.
      extremes.peakParameter = t;
    }
  }
  return extremes;
}

}  // namespace quilmora::nurbs
