// lines.cpp: exact changes of representation. Each new control point is a value of the polar
// form (blossom) of the old spline, whose weights are found once and serve every line.
#include "nurbs/lines.h"

#include <algorithm>

namespace quilmora::nurbs {
namespace {

// Expects clamped knots. A point of degree p + 1 is the mean of the polar form of degree p over
// its p + 1 knots, leaving out one at a time.
Lines ElevateByOne(const Lines& lines) {
  const KnotView old = lines.knots.View();
  const int p = old.degree;
  std::vector<KnotRun> runs = lines.knots.Runs();
  // Raising the degree and each multiplicity by one keeps the smoothness at a knot: a simple knot
  // in degree 2 becomes a double one in degree 3, and both allow one continuous derivative.
  for (KnotRun& run : runs) ++run.multiplicity;
  Lines result(KnotVector::FromRuns(p + 1, runs), lines.width, lines.rational);

  for (int i = 0; i < result.RowCount(); ++i) {
    const int span = old.FindSpan(result.knots[i]);
    BasisRow mean{}, arguments, weights;
    for (int omitted = 0; omitted <= p; ++omitted) {
      // The added comparison skips knot i + 1 + omitted. With p = 2 and omitted = 1 the arguments
      // are knots i + 1 and i + 3.
      for (int k = 0; k < p; ++k) arguments[k] = result.knots[i + 1 + k + (k >= omitted)];
      old.Blossom(span, arguments, weights);
      // Averaging weights instead of points lets the rows be summed once for all lines.
      for (int j = 0; j <= p; ++j) mean[j] += weights[j];
    }
    for (int j = 0; j <= p; ++j) mean[j] /= p + 1;
    lines.Accumulate(span, mean, result.Row(i));
  }
  return result;
}

}  // namespace

// The size of points is computed from knots and width, so these must stay declared before it.
Lines::Lines(KnotVector knotVector, int lineCount, bool isRational)
    : knots(std::move(knotVector)),
      width(lineCount),
      rational(isRational),
      points(Offset(RowCount())) {}

Lines::Lines(const Curve& curve)
    : knots(curve.Knots()), width(1), rational(curve.IsRational()), points(curve.Points()) {}

// Along v the net is transposed first, so that a row again holds the points sharing one index in
// the chosen direction; ToSurface undoes this.
Lines::Lines(const Surface& surface, Direction along)
    : knots(surface.Knots(along)),
      width(surface.Knots(Other(along)).PointCount()),
      rational(surface.IsRational()),
      points(along == Direction::kU ? surface.Points() : surface.Transposed().Points()) {}

Curve Lines::ToCurve() && { return {std::move(knots), std::move(points), rational}; }

Surface Lines::ToSurface(Direction along, const KnotVector& across) && {
  Surface surface(std::move(knots), across, std::move(points), rational);
  if (along == Direction::kU) return surface;
  return surface.Transposed();
}

// Adds to what sum already holds, so callers start from zero points.
void Lines::Accumulate(int span, const BasisRow& weights, std::span<HPoint> sum) const {
  for (int j = 0; j <= knots.Degree(); ++j) {
    if (weights[j] == 0) continue;
    const std::span<const HPoint> row = Row(span - knots.Degree() + j);
    for (int k = 0; k < width; ++k) sum[k] += weights[j] * row[k];
  }
}

Lines OverKnots(const Lines& lines, KnotVector knots) {
  const KnotView old = lines.knots.View();
  Lines result(std::move(knots), lines.width, lines.rational);
  const std::span<const double> values = result.knots.Values();
  BasisRow weights;
  for (int i = 0; i < result.RowCount(); ++i) {
    const int span = old.FindSpan(values[i]);
    // Row i is the polar form at the new knots i + 1 to i + p, though the tail passed may be
    // longer. For degree 2, row 0 takes values[1] and values[2].
    old.Blossom(span, values.subspan(i + 1), weights);
    lines.Accumulate(span, weights, result.Row(i));
  }
  return result;
}

Lines Clipped(const Lines& lines, Interval range) {
  Require(range.low < range.high, ErrorCode::kData, "the interval is empty");
  const int order = lines.knots.Degree() + 1;
  const auto [low, high] = lines.knots.Domain();
  std::vector<KnotRun> runs = lines.knots.Runs();
  // This must come before the new ends are inserted, since the same test would remove them.
  // Clipping the domain 0 to 1, with a knot at 0.5, to the range 0.25 to 2 keeps only 0.5 and
  // continues the last span to 2.
  std::erase_if(runs, [from = std::max(low, range.low), to = std::min(high, range.high)](
                          const KnotRun& run) { return run.value <= from || run.value >= to; });
  runs.insert(runs.begin(), {range.low, order});
  runs.push_back({range.high, order});
  return OverKnots(lines, KnotVector::FromRuns(order - 1, runs));
}

// The side matters where the lines jump at t: it chooses the span whose polynomial is evaluated.
std::vector<HPoint> Section(const Lines& lines, double t, Side side) {
  const int span = lines.knots.FindSpan(t, side);
  BasisRow basis;
  lines.knots.View().Basis(span, t, basis);
  std::vector<HPoint> section(lines.width);
  lines.Accumulate(span, basis, section);
  return section;
}

Lines Reversed(const Lines& lines) {
  Lines result(lines.knots.Reversed(), lines.width, lines.rational);
  for (int i = 0; i < lines.RowCount(); ++i) {
    std::ranges::copy(lines.Row(i), result.Row(lines.RowCount() - 1 - i).begin());
  }
  return result;
}

Lines ElevateDegree(const Lines& lines, int amount) {
  Require(amount >= 0 && amount <= kMaxDegree - lines.knots.Degree(), ErrorCode::kDegree,
          "degree is out of range");
  if (amount == 0) return lines;
  // ElevateByOne needs clamped knots and gives clamped ones back, so the steps can follow each
  // other.
  Lines result = Clipped(lines, lines.knots.Domain());
  for (int step = 0; step < amount; ++step) result = ElevateByOne(result);
  return result;
}

Lines CloseJumps(const Lines& lines) {
  const int p = lines.knots.Degree();
  Require(p > 0, ErrorCode::kDegree, "degree 0 cannot be continuous");
  const auto [low, high] = lines.knots.Domain();
  // merged[i] tells that row i joins the row before it.
  std::vector<bool> merged(lines.knots.Size());
  std::vector<KnotRun> runs = lines.knots.Runs();
  int first = 0;
  for (KnotRun& run : runs) {
    const int surplus = run.value > low && run.value < high ? std::max(0, run.multiplicity - p) : 0;
    // With degree 2 and knots 0 0 0 1 1 1 2 2 2, the run at 1 starts at index 3 with a surplus of
    // 1, so row 3 joins row 2. Six rows become five, and the mean of rows 2 and 3 is the new row
    // 2.
    std::fill_n(merged.begin() + first, surplus, true);
    first += run.multiplicity;
    run.multiplicity -= surplus;
  }

  Lines result(KnotVector::FromRuns(p, runs), lines.width, lines.rational);
  for (int row = 0, from = 0; row < result.RowCount(); ++row) {
    int count = 1;
    while (merged[from + count]) ++count;
    for (const int end = from + count; from < end; ++from) {
      for (int k = 0; k < lines.width; ++k) result.Row(row)[k] += lines.Row(from)[k] / count;
    }
  }
  return result;
}

}  // namespace quilmora::nurbs
