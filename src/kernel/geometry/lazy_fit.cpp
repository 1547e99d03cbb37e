// lazy_fit.cpp: Chebyshev interpolation on a tree of intervals that grows where it is asked.
#include "kernel/geometry/lazy_fit.h"

#include <utility>

namespace quilmora::kernel {

LazyFit::LazyFit(std::vector<double> breaks, double tolerance, Function function)
    : breaks_(std::move(breaks)),
      tolerance_(tolerance),
      function_(std::move(function)),
      spans_(breaks_.size() - 1) {}

std::unique_ptr<LazyFit::Piece> LazyFit::Fit(std::size_t span, Interval range, int depth,
                                             double parentError) const {
  constexpr int kMaxDepth = 8;
  auto piece = std::make_unique<Piece>();
  // The nodes include both ends, so that neighbouring pieces meet.
  for (int node = 0; node <= kDegree; ++node) {
    const double angle = kPi * node / kDegree;
    const double weight = (node % kDegree == 0 ? 1.0 : 2.0) / kDegree;
    const Vec3 value = function_(span, range.At((1 + std::cos(angle)) / 2)) * weight;
    for (int k = 0; k <= kDegree; ++k)
      piece->coefficients[k] += value * (std::cos(k * angle) * (k % kDegree == 0 ? 0.5 : 1));
  }
  piece->error = Length(piece->coefficients[kDegree]) + Length(piece->coefficients[kDegree - 1]);
  // A small error that halving has not lessened is the function's own noise.
  const bool isNoise = piece->error > parentError / 2 && piece->error < 1e4 * tolerance_;
  piece->halved = piece->error > tolerance_ && !isNoise && depth < kMaxDepth;
  return piece;
}

CurvePoint LazyFit::Evaluate(double t) const {
  const double inside = Interval{breaks_.front(), breaks_.back()}.Clamp(t);
  const std::size_t span =
      std::upper_bound(breaks_.begin() + 1, breaks_.end() - 1, inside) - breaks_.begin() - 1;
  Interval range{breaks_[span], breaks_[span + 1]};
  std::unique_ptr<Piece>* piece = &spans_[span];
  double parentError = kInfinity;
  for (int depth = 0;; ++depth) {
    if (!*piece) *piece = Fit(span, range, depth, parentError);
    if (!(*piece)->halved) break;
    const bool upper = inside >= range.Middle();
    (upper ? range.low : range.high) = range.Middle();
    parentError = (*piece)->error;
    piece = &(*piece)->halves[upper];
  }

  // The recurrence of the polynomials, and its derivative.
  const double x = 2 * (inside - range.Middle()) / range.Length();
  const auto& coefficients = (*piece)->coefficients;
  Vec3 point = coefficients[0], slope;
  double before = 1, value = x, rateBefore = 0, rate = 1;
  for (int k = 1; k <= kDegree; ++k) {
    point += coefficients[k] * value;
    slope += coefficients[k] * rate;
    rateBefore = std::exchange(rate, 2 * value + 2 * x * rate - rateBefore);
    before = std::exchange(value, 2 * x * value - before);
  }
  slope *= 2 / range.Length();
  return {point + slope * (t - inside), slope};
}

}  // namespace quilmora::kernel
