// lazy_fit.cpp: Chebyshev interpolation on a tree of intervals that grows where it is asked.
#include "kernel/geometry/lazy_fit.h"

#include <utility>

namespace quilmora::kernel {

LazyFit::LazyFit(std::vector<double> breaks, double tolerance, Function function, bool pure)
    : breaks_(std::move(breaks)),
      tolerance_(tolerance),
      function_(std::move(function)),
      pure_(pure),
      pieces_(std::make_unique<Pieces>()) {
  pieces_->spans = std::vector<std::atomic<const Piece*>>(breaks_.size() - 1);
}

// The function is evaluated under the lock: a thread that asks for a piece being fitted waits for
// it instead of fitting it again.
const LazyFit::Piece* LazyFit::Grow(std::atomic<const Piece*>& slot, std::size_t span,
                                    Interval range, int depth, const Piece* parent,
                                    bool upper) const {
  constexpr int kMaxDepth = 8;
  const std::scoped_lock lock(pieces_->lock);
  if (const Piece* made = slot.load(std::memory_order_acquire)) return made;

  Piece& piece = pieces_->made.emplace_back();
  auto& ts = piece.ts;
  auto& values = piece.values;
  // The nodes include both ends, so that neighbouring pieces meet.
  for (int node = 0; node <= kDegree; ++node)
    ts[node] = range.At((1 + std::cos(kPi * node / kDegree)) / 2);
  // The upper half starts at its parent's first node, the lower at its middle one.
  std::optional<Vec2> start;
  if (parent) start = parent->hints[upper ? 0 : kDegree / 2];
  // A half's ends are its parent's end and middle; where they are the very same parameters, a pure
  // function's values there are known, and the inner nodes are asked for alone.
  const int first = upper ? 0 : kDegree / 2, last = upper ? kDegree / 2 : kDegree;
  if (pure_ && parent && ts[0] == parent->ts[first] && ts[kDegree] == parent->ts[last]) {
    values[0] = parent->values[first];
    values[kDegree] = parent->values[last];
    piece.hints[0] = parent->hints[first];
    piece.hints[kDegree] = parent->hints[last];
    const auto inner = std::span(ts).subspan(1, kDegree - 1);
    function_(span, inner, start, std::span(values).subspan(1, kDegree - 1),
              std::span(piece.hints).subspan(1, kDegree - 1));
    pieces_->evaluations += inner.size();
  } else {
    function_(span, ts, start, values, piece.hints);
    pieces_->evaluations += ts.size();
  }

  for (int node = 0; node <= kDegree; ++node) {
    const double angle = kPi * node / kDegree;
    const double weight = (node % kDegree == 0 ? 1.0 : 2.0) / kDegree;
    const Vec3 value = piece.values[node] * weight;
    for (int k = 0; k <= kDegree; ++k)
      piece.coefficients[k] += value * (std::cos(k * angle) * (k % kDegree == 0 ? 0.5 : 1));
  }
  piece.error = Length(piece.coefficients[kDegree]) + Length(piece.coefficients[kDegree - 1]);
  // A small error that halving has not lessened is the function's own noise.
  const double parentError = parent ? parent->error : kInfinity;
  const bool isNoise = piece.error > parentError / 2 && piece.error < 1e4 * tolerance_;
  piece.halved = piece.error > tolerance_ && !isNoise && depth < kMaxDepth;
  slot.store(&piece, std::memory_order_release);
  return &piece;
}

std::size_t LazyFit::Evaluations() const {
  if (!pieces_) return 0;
  const std::scoped_lock lock(pieces_->lock);
  return pieces_->evaluations;
}

CurvePoint LazyFit::Evaluate(double t) const {
  const double inside = Interval{breaks_.front(), breaks_.back()}.Clamp(t);
  const std::size_t span =
      std::upper_bound(breaks_.begin() + 1, breaks_.end() - 1, inside) - breaks_.begin() - 1;
  Interval range{breaks_[span], breaks_[span + 1]};
  std::atomic<const Piece*>* slot = &pieces_->spans[span];
  const Piece *piece = nullptr, *parent = nullptr;
  bool upper = false;
  for (int depth = 0;; ++depth) {
    piece = slot->load(std::memory_order_acquire);
    if (!piece) piece = Grow(*slot, span, range, depth, parent, upper);
    if (!piece->halved) break;
    upper = inside >= range.Middle();
    (upper ? range.low : range.high) = range.Middle();
    parent = piece;
    slot = &piece->halves[upper];
  }

  // The recurrence of the polynomials, and its derivative.
  const double x = 2 * (inside - range.Middle()) / range.Length();
  const auto& coefficients = piece->coefficients;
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
