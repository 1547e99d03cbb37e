// curve_block.cpp: trimming, reversing and placing curve blocks, and laying them on patches.
#include "poly/curve_block.h"

#include "poly/polynomial_roots.h"

namespace quilmora::poly {

using nurbs::ErrorCode;
using nurbs::Require;

namespace {

// Equal neighbours pass as sorted, so a caller that divides by a knot interval must check its
// length itself.
void CheckKnotLines(std::span<const double> knots) {
  Require(knots.size() >= 2 && std::ranges::is_sorted(knots), ErrorCode::kKnots,
          "knot lines are missing or out of order");
}

// Adds the local parameters at which a coordinate crosses an interior knot.
void AddCrossings(Polynomial<double> coordinate, std::span<const double> knots,
                  std::vector<double>& cuts) {
  if (coordinate.empty()) return;
  // The range picks the knots worth solving for. A coordinate 0.5 + 3t over the knots 0, 1, 2, 3,
  // 4 spans 0.5 to 3.5, so 1, 2 and 3 are tried, with cuts at 1/6, 1/2 and 5/6.
  const Interval reach = C5PolyRange(coordinate, kUnit);
  const double constant = coordinate[0];
  const auto last = knots.end() - 1;
  for (auto knot = std::upper_bound(knots.begin() + 1, last, reach.low);
       knot < last && *knot < reach.high; ++knot) {
    // Shifting the constant turns each crossing into a root. It starts from the saved constant, so
    // the shifts do not add up.
    coordinate[0] = constant - *knot;
    // Crossings next to an end are left out, as they would cut off a sliver.
    for (const double t : RealRootsIn(coordinate, {kLocalTolerance, 1 - kLocalTolerance})) {
      cuts.push_back(t);
    }
  }
}

// `push` tells to which side a value on a boundary goes.
int PatchIndex(double value, int count, double push) {
  constexpr double kNudge = 1e-12;
  if (!(value > kLocalTolerance)) return 1;
  if (value >= count) return count;
  // Patches count from 1, so 2.4 lies in patch 3. A value of exactly 2 lies between patches 2 and
  // 3: the nudge picks 3 for a positive push and 2 otherwise.
  return std::min(count, static_cast<int>(value + 1 + (push > kLocalTolerance ? kNudge : -kNudge)));
}

}  // namespace

void SpanRange::Check(int count) const {
  Require(first >= 1 && first <= last && last <= count, ErrorCode::kIndex,
          "the range lies outside the block");
  // The sum is not finite if either number is infinite or not a number, so one test covers both.
  Require(std::isfinite(start + end), ErrorCode::kParameter, "the range is not finite");
}

std::vector<double> SpanRange::Cut(const std::vector<double>& breaks) const {
  if (breaks.empty()) return {};
  Check(static_cast<int>(breaks.size()) - 1);
  // A block has one more break than spans, so the spans first to last need the breaks from first -
  // 1 to last.
  std::vector<double> kept(breaks.begin() + first - 1, breaks.begin() + last + 1);
  // Both ends are interpolated in the original breaks, which stays right when first and last are
  // the same span. Breaks 0, 10, 20, 40 with spans 2 to 3, start 0.5 and end 0.25 give 15, 20, 25.
  kept.front() = std::lerp(breaks[first - 1], breaks[first], start);
  kept.back() = std::lerp(breaks[last - 1], breaks[last], end);
  return kept;
}

SpanPosition Locate(double t, int count) {
  Require(count > 0, ErrorCode::kData, "the block is empty");
  // The negated comparison also sends a value that is not a number to the start of the block.
  if (!(t > -1)) return {1, 0};
  if (t >= count) return {count, 1};
  const int whole = static_cast<int>(t);
  // A boundary between spans belongs to the end of the earlier one: 2.0 gives span 2 at 1, while
  // 2.25 gives span 3 at 0.25.
  if (whole > 0 && t - whole < kLocalTolerance) return {whole, 1};
  return {whole + 1, t - whole};
}

SpanRange RangeBetween(std::span<const double> breaks, Interval parameters) {
  CheckKnotLines(breaks);
  Require(parameters.low < parameters.high, ErrorCode::kData, "the interval is empty");
  const auto begin = breaks.begin(), inner = begin + 1, last = breaks.end() - 1;
  // The two searches differ so that a limit on a break adds no empty span: a low limit there opens
  // the span after it, a high limit closes the span before it. Breaks 0, 10, 20, 40 with limits 10
  // and 25 give spans 2 to 3, from 0 to 0.25.
  const auto from = std::upper_bound(inner, last, parameters.low);
  const auto to = std::lower_bound(inner, last, parameters.high);
  return {static_cast<int>(from - begin), static_cast<int>(to - begin),
          (parameters.low - from[-1]) / (from[0] - from[-1]),
          (parameters.high - to[-1]) / (to[0] - to[-1])};
}

template <class SpanType>
Block<SpanType> C5PolyBlockTrim(const Block<SpanType>& block, const SpanRange& range) {
  range.Check(block.SpanCount());
  Block<SpanType> kept{{}, range.Cut(block.breaks)};
  for (int i = range.first; i <= range.last; ++i) {
    // The span is copied whole before its coefficients are replaced, so that what else it holds,
    // such as an edge span's patch numbers, is kept.
    SpanType& span = kept.spans.emplace_back(block.spans[i - 1]);
    span.coefficients = C5PolyReparam(std::move(span.coefficients), range.Local(i));
  }
  return kept;
}

template <class SpanType>
Block<SpanType> C5PolyBlockReverse(Block<SpanType> block) {
  std::ranges::reverse(block.spans);
  for (SpanType& span : block.spans) {
    // Running the parameter from 1 to 0 turns the span itself round; reversing the order of the
    // spans alone would leave them disjoint.
    span.coefficients = C5PolyReparam(std::move(span.coefficients), {1, 0});
  }
  if (block.breaks.empty()) return block;
  // The ends stay and the inner breaks are mirrored between them, so the breaks still ascend: 0,
  // 1, 5 becomes 0, 4, 5.
  const double sum = block.breaks.front() + block.breaks.back();
  const std::span inner(block.breaks.begin() + 1,
                        std::max<std::size_t>(block.breaks.size(), 2) - 2);
  std::ranges::reverse(inner);
  for (double& value : inner) value = sum - value;
  return block;
}

// The order is the number of coefficients, one more than the degree; a block without spans has
// order 0.
template <class SpanType>
int HighestOrder(const Block<SpanType>& block) {
  std::size_t order = 0;
  for (const SpanType& span : block.spans) order = std::max(order, span.coefficients.size());
  return static_cast<int>(order);
}

// The templates are defined in this source file, so other files can link against them just for the
// span types named here.
template CurveBlock C5PolyBlockTrim(const CurveBlock&, const SpanRange&);
template EdgeBlock C5PolyBlockTrim(const EdgeBlock&, const SpanRange&);
template CurveBlock C5PolyBlockReverse(CurveBlock);
template EdgeBlock C5PolyBlockReverse(EdgeBlock);
template int HighestOrder(const CurveBlock&);
template int HighestOrder(const EdgeBlock&);

Vec3 C5PolyBlockCurveEval(const CurveBlock& block, double t) {
  const SpanPosition at = Locate(t, block.SpanCount());
  return C5PolyEval(block.spans[at.span - 1].coefficients, at.local);
}

std::array<Vec3, 2> C5PolyBlockEndPoints(const CurveBlock& block) {
  // The block's parameter advances by 1 for each span, so its end is the number of spans. An empty
  // block is an error, raised by Locate.
  return {C5PolyBlockCurveEval(block, 0), C5PolyBlockCurveEval(block, block.SpanCount())};
}

CurveBlock C5PolyBlockTransform(const Transform& map, CurveBlock block) {
  for (Span& span : block.spans) {
    // The linear part acts on each coefficient, but the origin is added to the constant alone: on
    // a higher one it would move the curve by an amount that grows with the parameter.
    for (Vec3& coefficient : span.coefficients) coefficient = map.Vector(coefficient);
    if (!span.coefficients.empty()) span.coefficients[0] += map.origin;
  }
  return block;
}

CurveBlock C5EdgeBlockToGlobalUV(const EdgeBlock& block) {
  CurveBlock lifted{{}, block.breaks};
  for (const EdgeSpan& span : block.spans) {
    Polynomial<Vec3>& p = lifted.spans.emplace_back().coefficients;
    for (const Vec2& coefficient : span.coefficients)
      p.push_back({coefficient.x, coefficient.y, 0});
    // Patch numbers start at 1, so local (0.25, 0.5) in patch (3, 2) becomes (2.25, 1.5).
    if (!p.empty()) p[0] += Vec3{span.patchU - 1.0, span.patchV - 1.0, 0};
  }
  return lifted;
}

// Drops z and does not set patch numbers; C5PolyBlockToPatchLocal fills them in afterwards.
EdgeBlock PlanarEdgeBlock(const CurveBlock& block) {
  EdgeBlock flat{{}, block.breaks};
  for (const Span& span : block.spans) {
    Polynomial<Vec2>& p = flat.spans.emplace_back().coefficients;
    for (const Vec3& coefficient : span.coefficients) p.push_back({coefficient.x, coefficient.y});
  }
  return flat;
}

CurveBlock C5PolyBlockSplitAtKnots(const CurveBlock& block, std::span<const double> knotsU,
                                   std::span<const double> knotsV) {
  CheckKnotLines(knotsU);
  CheckKnotLines(knotsV);
  CurveBlock pieces;
  for (const Span& span : block.spans) {
    // The end of the span counts as a cut, so the last piece is made even where nothing is
    // crossed.
    std::vector<double> cuts{1};
    AddCrossings(Component(span.coefficients, 0), knotsU, cuts);
    AddCrossings(Component(span.coefficients, 1), knotsV, cuts);
    std::ranges::sort(cuts);
    double from = 0;
    for (const double to : cuts) {
      // Cuts that nearly coincide, as where a curve passes through a knot corner, count as one.
      // The final cut is exempt, or the rest of the span would be lost.
      if (to - from <= kLocalTolerance && to < 1) continue;
      // Each piece is taken from the original span, in whose parameter the cuts are given. The
      // pieces carry no breaks.
      pieces.spans.push_back({C5PolyReparam(span.coefficients, {from, to})});
      from = to;
    }
  }
  return C5PolyBlockToKnotSpans(std::move(pieces), knotsU, knotsV);
}

CurveBlock C5PolyBlockToKnotSpans(CurveBlock block, std::span<const double> knotsU,
                                  std::span<const double> knotsV) {
  constexpr double kShortestInterval = 1e-17;
  for (const int axis : {0, 1}) {
    const std::span<const double> knots = axis == 0 ? knotsU : knotsV;
    CheckKnotLines(knots);
    for (Span& span : block.spans) {
      if (span.coefficients.empty()) continue;
      // The middle decides the knot interval for the whole span, so a span should lie within one
      // interval; splitting at the knots first ensures that. A middle outside the knots goes to
      // the nearest interval.
      const double middle = C5PolyEval(span.coefficients, 0.5)[axis];
      const int i = C5FindInterval(knots, std::clamp(middle, knots.front(), knots.back()));
      const double length = knots[i + 1] - knots[i];
      Require(length >= kShortestInterval, ErrorCode::kKnots, "a knot interval is empty");
      // Subtracts the knot, scales, and then adds the index, in that order, since the index must
      // not be scaled. With knots 0, 10, 30 the value 20 becomes (20 - 10) / 20 + 1 = 1.5.
      span.coefficients[0][axis] -= knots[i];
      for (Vec3& coefficient : span.coefficients) coefficient[axis] /= length;
      span.coefficients[0][axis] += i;
    }
  }
  return block;
}

EdgeBlock C5PolyBlockToPatchLocal(const CurveBlock& block, int countU, int countV,
                                  BoundaryRule rule) {
  EdgeBlock local = PlanarEdgeBlock(block);
  for (EdgeSpan& span : local.spans) {
    if (span.coefficients.empty()) continue;
    // Taken at the middle, since a span may well start at rest.
    const auto [middle, ahead] = C5PolyDerivs<1>(span.coefficients, 0.5);
    // Points to the right of the direction of travel. A span going up along u = 2 has the push (1,
    // 0), which selects patch 3 for the right side; the left side selects patch 2.
    Vec2 push{ahead.y, -ahead.x};
    if (rule != BoundaryRule::kRight) push = rule == BoundaryRule::kLeft ? -push : Vec2{};
    span.patchU = PatchIndex(middle.x, countU, push.x);
    span.patchV = PatchIndex(middle.y, countV, push.y);
    // Moves the span into the chosen patch's own coordinates: u = 2 becomes 0 in patch 3 and 1 in
    // patch 2. C5EdgeBlockToGlobalUV undoes this.
    span.coefficients[0] -= Vec2{span.patchU - 1.0, span.patchV - 1.0};
  }
  return local;
}

}  // namespace quilmora::poly
