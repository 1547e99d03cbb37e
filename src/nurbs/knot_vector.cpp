// knot_vector.cpp: span search, the Cox-de Boor recurrence and whole-vector maps.
#include "nurbs/knot_vector.h"

#include "nurbs/basis_recurrence.h"

#include <algorithm>
#include <numeric>

namespace quilmora::nurbs {
namespace {

// The factories below run this before they compute run lengths from the degree. The upper limit
// also keeps every row of basis values within a BasisRow, which has kMaxDegree + 1 entries.
void CheckDegree(int degree) {
  Require(degree >= 0 && degree <= kMaxDegree, ErrorCode::kDegree, "degree is out of range");
}

// The first knot for which `before` is false, as std::partition_point finds it, but with a
// conditional move in place of each branch, which a search through the knots mispredicts.
template <class Before>
const double* FirstNotBefore(const double* first, const double* last, Before before) {
  std::size_t count = last - first;
  if (count == 0) return first;
  while (count > 1) {
    const std::size_t half = count / 2;
    // The answer always lies in [first, first + count]. Subtracting half, rounded down, keeps that
    // true whichever way the test goes: a count of 5 shrinks to 3, 2 and 1, and the last knot is
    // tested after the loop.
    first = before(first[half]) ? first + half : first;
    count -= half;
  }
  return first + (before(*first) ? 1 : 0);
}

}  // namespace

int KnotView::FindSpan(double t, Side side) const {
  // Every parameter, on either side of a knot, is in the only span of a Bezier segment.
  if (PointCount() == degree + 1) return degree;
  const double* first = knots.data() + degree;
  const double* last = knots.data() + PointCount();
  const double inside = t > *first ? std::min(t, *last) : *first;  // Also catches NaN.
  // The side gives way at the domain's ends, where only one neighbouring span is inside. With
  // degree 2 and knots 0 0 0 1 2 2 2, t = 1 gives span 3 after the knot and 2 before it, while t =
  // 2 gives 3 for either side.
  const bool after = side == Side::kAfter ? inside < *last : inside == *first;
  const double* next =
      after ? FirstNotBefore(first, last, [inside](double knot) { return knot <= inside; })
            : FirstNotBefore(first, last, [inside](double knot) { return knot < inside; });
  return static_cast<int>(next - knots.data()) - 1;
}

void KnotView::Basis(int span, double t, BasisRow& values) const {
  // Turns the run-time degree into a compile-time constant, so that the recurrence is instantiated
  // separately for each degree.
  recurrence::WithDegree(degree, [&](auto fixed) {
    recurrence::Basis<decltype(fixed)::value>(*this, span, t, values);
  });
}

void KnotView::BasisDerivatives(int span, double t, std::span<BasisRow> rows) const {
  recurrence::WithDegree(degree, [&](auto fixed) {
    recurrence::BasisDerivatives<decltype(fixed)::value>(*this, span, t, rows);
  });
}

void KnotView::Blossom(int span, std::span<const double> arguments, BasisRow& weights) const {
  weights[0] = 1;
  // Step q raises the degree from q - 1 to q and uses up one argument. With all arguments equal to
  // t, the weights are the basis functions at t.
  for (int q = 1; q <= degree; ++q)
    recurrence::RaiseValues(knots.data(), span, q, arguments[q - 1], weights);
}

void CheckKnots(const KnotView& view) {
  CheckDegree(view.degree);
  // Must come before the calls to Domain(), which index the knots by degree and point count. The
  // finiteness test precedes the sorting test because comparisons with NaN are false and could let
  // it pass as sorted.
  Require(view.PointCount() > view.degree, ErrorCode::kKnots, "too few knots for the degree");
  Require(std::ranges::all_of(view.knots, [](double knot) { return std::isfinite(knot); }),
          ErrorCode::kKnots, "a knot is not finite");
  Require(std::ranges::is_sorted(view.knots), ErrorCode::kKnots, "knots decrease");
  Require(view.Domain().low < view.Domain().high, ErrorCode::kKnots, "knots enclose no interval");
}

std::vector<KnotRun> KnotRuns(std::span<const double> knots) {
  std::vector<KnotRun> runs;
  for (const double knot : knots) {
    // Compares exactly and only with the previous run, so equal knots must be adjacent, as they
    // are in a sorted list.
    if (runs.empty() || runs.back().value != knot) runs.push_back({knot, 0});
    ++runs.back().multiplicity;
  }
  return runs;
}

KnotVector::KnotVector(int degree, std::vector<double> knots)
    : degree_(degree), knots_(std::move(knots)) {
  // The factories and the maps below all build their result through this constructor, so none of
  // them can return knots that break these rules. It reads the member, since the argument has been
  // moved from.
  CheckKnots(View());
}

KnotVector KnotVector::FromRuns(int degree, std::span<const KnotRun> runs) {
  // Looser than degree + 1, which some writers exceed; it only keeps a bad count from allocating.
  constexpr int kMaxMultiplicity = 2 * (kMaxDegree + 1);
  CheckDegree(degree);
  std::size_t count = 0;
  for (const KnotRun& run : runs) {
    // A multiplicity of zero is accepted and simply leaves the value out. The order of the values
    // is not looked at here; the constructor rejects a decreasing list.
    Require(run.multiplicity >= 0 && run.multiplicity <= kMaxMultiplicity, ErrorCode::kKnots,
            "knot multiplicity is out of range");
    count += run.multiplicity;
  }
  std::vector<double> knots;
  knots.reserve(count);
  for (const KnotRun& run : runs) knots.insert(knots.end(), run.multiplicity, run.value);
  return {degree, std::move(knots)};
}

KnotVector KnotVector::FromRuns(int degree, std::span<const double> values,
                                std::span<const int> multiplicities) {
  Require(values.size() == multiplicities.size(), ErrorCode::kKnots,
          "knots and multiplicities differ in number");
  std::vector<KnotRun> runs;
  runs.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) runs.push_back({values[i], multiplicities[i]});
  return FromRuns(degree, runs);
}

KnotVector KnotVector::FromBreaks(int degree, std::span<const double> breaks, int multiplicity) {
  CheckDegree(degree);
  Require(breaks.size() >= 2, ErrorCode::kKnots, "knots enclose no interval");
  std::vector<KnotRun> runs;
  for (const double value : breaks) runs.push_back({value, multiplicity});
  // Overrides `multiplicity` at both ends, which the check above guarantees are two separate runs.
  // Degree 3 with breaks 0, 1, 2 and multiplicity 1 gives 0 0 0 0 1 2 2 2 2, enough for 5 control
  // points.
  runs.front().multiplicity = runs.back().multiplicity = degree + 1;
  return FromRuns(degree, runs);
}

KnotVector KnotVector::Bezier(int degree, Interval domain) {
  return FromBreaks(degree, std::array{domain.low, domain.high}, 1);
}

KnotVector KnotVector::Uniform(int degree, int pointCount, Interval domain) {
  CheckDegree(degree);
  Require(pointCount > degree, ErrorCode::kData, "too few points for the degree");
  // At least 1 after the check above, so the division below is sound. Six points of degree 3 give
  // 3 spans, and 4 + 2 + 4 = 10 knots.
  const int spans = pointCount - degree;
  std::vector<double> breaks;
  for (int i = 0; i <= spans; ++i) {
    breaks.push_back(std::lerp(domain.low, domain.high, static_cast<double>(i) / spans));
  }
  return FromBreaks(degree, breaks, 1);
}

int KnotVector::Multiplicity(double t) const {
  return static_cast<int>(std::ranges::equal_range(knots_, t).size());
}

std::vector<double> KnotVector::Breaks() const {
  // Dropping `degree` knots at each end leaves exactly those from knots[degree] to
  // knots[PointCount()], also when the vector is not clamped.
  std::vector<double> breaks(knots_.begin() + degree_, knots_.end() - degree_);
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

bool KnotVector::IsClamped() const {
  const auto [low, high] = Domain();
  return knots_.front() == low && knots_.back() == high && Multiplicity(low) == degree_ + 1 &&
         Multiplicity(high) == degree_ + 1;
}

bool KnotVector::IsContinuous() const {
  const Interval domain = Domain();
  return std::ranges::none_of(Runs(), [&](const KnotRun& run) {
    return run.value > domain.low && run.value < domain.high && run.multiplicity > degree_;
  });
}

double KnotVector::Greville(int i) const {
  if (degree_ == 0) return std::midpoint(knots_[i], knots_[i + 1]);
  const auto first = knots_.begin() + i + 1;
  // The mean of the `degree` knots after knot i. Rounding could push it just outside them, hence
  // the clamp. With degree 2 and knots 0 0 0 1 2 2 2, point 1 gets (0 + 1) / 2 = 0.5.
  return std::clamp(std::accumulate(first, first + degree_, 0.0) / degree_, first[0],
                    first[degree_ - 1]);
}

KnotVector KnotVector::MappedTo(Interval domain) const {
  const auto [low, high] = Domain();
  // Returns the knots bit for bit, without the rounding of a needless round trip.
  if (low == domain.low && high == domain.high) return *this;
  std::vector<double> mapped = knots_;
  for (double& knot : mapped)
    knot = std::lerp(domain.low, domain.high, (knot - low) / (high - low));
  return {degree_, std::move(mapped)};
}

KnotVector KnotVector::Reversed() const {
  // Reversing the order and negating the values together keep the list ascending. For degree 1, 0
  // 0 1 3 3 becomes -3 -3 -1 0 0, which maps back to 0 0 2 3 3.
  std::vector<double> negated(knots_.rbegin(), knots_.rend());
  for (double& knot : negated) knot = -knot;
  return KnotVector(degree_, std::move(negated)).MappedTo(Domain());
}

KnotVector KnotVector::With(std::span<const double> extra) const {
  const auto [low, high] = Domain();
  std::vector<double> merged = knots_;
  for (const double knot : extra) {
    // NaN fails this test too. Knots strictly inside leave both domain ends in place; repeats of
    // existing knots are welcome and raise the multiplicity.
    Require(knot > low && knot < high, ErrorCode::kParameter, "knot is not inside the domain");
    merged.push_back(knot);
  }
  std::ranges::sort(merged);
  return {degree_, std::move(merged)};
}

double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  double value = 1;
  // After step i the value is Binomial(n, i), so multiplying before dividing keeps it whole: n =
  // 5, k = 3 takes two steps, 5 and then 10.
  for (int i = 1; i <= std::min(k, n - k); ++i) value = value * (n - i + 1) / i;
  return value;
}

}  // namespace quilmora::nurbs
