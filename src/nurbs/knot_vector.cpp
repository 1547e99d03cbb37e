// knot_vector.cpp: span search, the Cox-de Boor recurrence and whole-vector maps.
#include "nurbs/knot_vector.h"

#include <algorithm>
#include <numeric>

namespace quilmora::nurbs {
namespace {

// Takes basis values of degree q - 1 to degree q. The ratio is exactly 0 or 1 on a knot, so
// points that a curve passes through come out bit for bit.
[[gnu::always_inline]] inline void RaiseValues(const double* knots, int span, int q, double t,
                                               BasisRow& row) {
  double carried = 0;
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
  for (int j = 0; j < q; ++j) {
    const double term = q * row[j] / (knots[span + 1 + j] - knots[span - q + 1 + j]);
    row[j] = carried - term;
    carried = term;
  }
  row[q] = carried;
}

void CheckDegree(int degree) {
  Require(degree >= 0 && degree <= kMaxDegree, ErrorCode::kDegree, "degree is out of range");
}

}  // namespace

int KnotView::FindSpan(double t, Side side) const {
  // Every parameter, on either side of a knot, is in the only span of a Bezier segment.
  if (PointCount() == degree + 1) return degree;
  const double* first = knots.data() + degree;
  const double* last = knots.data() + PointCount();
  const double inside = t > *first ? std::min(t, *last) : *first;  // Also catches NaN.
  const bool after = side == Side::kAfter ? inside < *last : inside == *first;
  const double* next =
      after ? std::upper_bound(first, last, inside) : std::lower_bound(first, last, inside);
  return static_cast<int>(next - knots.data()) - 1;
}

namespace {

// kDegree is the degree where it is known when compiling, which unrolls the recurrences of the
// low degrees that most curves have, and -1 where it is `degree`.
template <int kDegree>
void BasisOf(const double* knots, int degree, int span, double t, BasisRow& values) {
  const int p = kDegree >= 0 ? kDegree : degree;
  values[0] = 1;
  for (int q = 1; q <= p; ++q) RaiseValues(knots, span, q, t, values);
}

template <int kDegree>
void BasisDerivativesOf(const double* knots, int degree, int span, double t,
                        std::span<BasisRow> rows) {
  const int p = kDegree >= 0 ? kDegree : degree;
  const int rowCount = static_cast<int>(rows.size());
  if (rowCount == 0) return;
  for (int k = p + 1; k < rowCount; ++k) std::fill_n(rows[k].begin(), p + 1, 0.0);
  rows[0][0] = 1;
  for (int q = 1; q <= p; ++q) {
    // Order k branches off the values of degree p - k and is differenced k times from there.
    const int branch = p - q + 1;
    if (branch < rowCount) {
      for (int j = 0; j < q; ++j) rows[branch][j] = rows[0][j];
    }
    for (int k = branch; k < std::min(rowCount, p + 1); ++k) {
      RaiseDerivatives(knots, span, q, rows[k]);
    }
    RaiseValues(knots, span, q, t, rows[0]);
  }
}

}  // namespace

void KnotView::Basis(int span, double t, BasisRow& values) const {
  switch (degree) {
    case 1:
      return BasisOf<1>(knots.data(), degree, span, t, values);
    case 2:
      return BasisOf<2>(knots.data(), degree, span, t, values);
    case 3:
      return BasisOf<3>(knots.data(), degree, span, t, values);
    default:
      return BasisOf<-1>(knots.data(), degree, span, t, values);
  }
}

void KnotView::BasisDerivatives(int span, double t, std::span<BasisRow> rows) const {
  switch (degree) {
    case 1:
      return BasisDerivativesOf<1>(knots.data(), degree, span, t, rows);
    case 2:
      return BasisDerivativesOf<2>(knots.data(), degree, span, t, rows);
    case 3:
      return BasisDerivativesOf<3>(knots.data(), degree, span, t, rows);
    default:
      return BasisDerivativesOf<-1>(knots.data(), degree, span, t, rows);
  }
}

void KnotView::Blossom(int span, std::span<const double> arguments, BasisRow& weights) const {
  weights[0] = 1;
  for (int q = 1; q <= degree; ++q) RaiseValues(knots.data(), span, q, arguments[q - 1], weights);
}

void CheckKnots(const KnotView& view) {
  CheckDegree(view.degree);
  Require(view.PointCount() > view.degree, ErrorCode::kKnots, "too few knots for the degree");
  Require(std::ranges::all_of(view.knots, [](double knot) { return std::isfinite(knot); }),
          ErrorCode::kKnots, "a knot is not finite");
  Require(std::ranges::is_sorted(view.knots), ErrorCode::kKnots, "knots decrease");
  Require(view.Domain().low < view.Domain().high, ErrorCode::kKnots, "knots enclose no interval");
}

std::vector<KnotRun> KnotRuns(std::span<const double> knots) {
  std::vector<KnotRun> runs;
  for (const double knot : knots) {
    if (runs.empty() || runs.back().value != knot) runs.push_back({knot, 0});
    ++runs.back().multiplicity;
  }
  return runs;
}

KnotVector::KnotVector(int degree, std::vector<double> knots)
    : degree_(degree), knots_(std::move(knots)) {
  CheckKnots(View());
}

KnotVector KnotVector::FromRuns(int degree, std::span<const KnotRun> runs) {
  // Looser than degree + 1, which some writers exceed; it only keeps a bad count from allocating.
  constexpr int kMaxMultiplicity = 2 * (kMaxDegree + 1);
  CheckDegree(degree);
  std::vector<double> knots;
  for (const KnotRun& run : runs) {
    Require(run.multiplicity >= 0 && run.multiplicity <= kMaxMultiplicity, ErrorCode::kKnots,
            "knot multiplicity is out of range");
    knots.insert(knots.end(), run.multiplicity, run.value);
  }
  return {degree, std::move(knots)};
}

KnotVector KnotVector::FromRuns(int degree, std::span<const double> values,
                                std::span<const int> multiplicities) {
  Require(values.size() == multiplicities.size(), ErrorCode::kKnots,
          "knots and multiplicities differ in number");
  std::vector<KnotRun> runs;
  for (std::size_t i = 0; i < values.size(); ++i) runs.push_back({values[i], multiplicities[i]});
  return FromRuns(degree, runs);
}

KnotVector KnotVector::FromBreaks(int degree, std::span<const double> breaks, int multiplicity) {
  CheckDegree(degree);
  Require(breaks.size() >= 2, ErrorCode::kKnots, "knots enclose no interval");
  std::vector<KnotRun> runs;
  for (const double value : breaks) runs.push_back({value, multiplicity});
  runs.front().multiplicity = runs.back().multiplicity = degree + 1;
  return FromRuns(degree, runs);
}

KnotVector KnotVector::Bezier(int degree, Interval domain) {
  return FromBreaks(degree, std::array{domain.low, domain.high}, 1);
}

KnotVector KnotVector::Uniform(int degree, int pointCount, Interval domain) {
  CheckDegree(degree);
  Require(pointCount > degree, ErrorCode::kData, "too few points for the degree");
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
  return std::clamp(std::accumulate(first, first + degree_, 0.0) / degree_, first[0],
                    first[degree_ - 1]);
}

KnotVector KnotVector::MappedTo(Interval domain) const {
  const auto [low, high] = Domain();
  if (low == domain.low && high == domain.high) return *this;
  std::vector<double> mapped = knots_;
  for (double& knot : mapped)
    knot = std::lerp(domain.low, domain.high, (knot - low) / (high - low));
  return {degree_, std::move(mapped)};
}

KnotVector KnotVector::Reversed() const {
  std::vector<double> negated(knots_.rbegin(), knots_.rend());
  for (double& knot : negated) knot = -knot;
  return KnotVector(degree_, std::move(negated)).MappedTo(Domain());
}

KnotVector KnotVector::With(std::span<const double> extra) const {
  const auto [low, high] = Domain();
  std::vector<double> merged = knots_;
  for (const double knot : extra) {
    Require(knot > low && knot < high, ErrorCode::kParameter, "knot is not inside the domain");
    merged.push_back(knot);
  }
  std::ranges::sort(merged);
  return {degree_, std::move(merged)};
}

double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  double value = 1;
  for (int i = 1; i <= std::min(k, n - k); ++i) value = value * (n - i + 1) / i;
  return value;
}

}  // namespace quilmora::nurbs
