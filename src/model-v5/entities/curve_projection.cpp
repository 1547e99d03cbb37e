// curve_projection.cpp: finds the parameter of a point that lies on a curve.
#include "model-v5/entities/curve.h"

#include <bit>
#include <unordered_map>

#include "model-v5/entities/quintic_fits.h"

namespace quilmora::v5 {
namespace {

struct Foot {
  double parameter = 0;
  double distance = kInfinity;

  void Keep(const Foot& other) {
    if (other.distance < distance) *this = other;
  }
};

// Steps along the tangent towards the point, staying within `range`, and gives the best place met.
Foot RefineProjection(const CC5Curve& curve, const Vec3& point, double t, Interval range) {
  constexpr int kMaxSteps = 100;
  constexpr double kSmallestStep = 1e-12;
  Foot best;
  for (int step = 0; step < kMaxSteps; ++step) {
    const std::optional<CurvePoint> at = curve.Evaluate(t, 1);
    if (!at) break;
    best.Keep({t, Distance(at->point, point)});
    const double next = range.Clamp(t + Dot(point - at->point, at->d1) / SquaredLength(at->d1));
    if (!(std::abs(next - t) > kSmallestStep * (1 + std::abs(t)))) break;
    t = next;
  }
  return best;
}

// The best place on the chords that pass within `reach` of the point; the first that is within the
// tolerance ends the search.
Foot SearchChords(const CC5Curve& curve, const Vec3& point, std::span<const CurveSample> samples,
                  double reach, double tolerance) {
  Foot best;
  for (std::size_t i = 1; i < samples.size() && best.distance > tolerance; ++i) {
    const CurveSample &from = samples[i - 1], &to = samples[i];
    const Vec3 chord = to.point - from.point;
    const double squared = SquaredLength(chord);
    const double fraction =
        squared > 0 ? poly::kUnit.Clamp(Dot(point - from.point, chord) / squared) : 0;
    if (Distance(from.point + chord * fraction, point) > reach) continue;
    const Interval span{from.parameter, to.parameter};
    best.Keep(RefineProjection(curve, point, span.At(fraction), Ordered(span)));
  }
  return best;
}

}  // namespace

std::optional<double> CC5Curve::ProjectNewton(const Vec3& point, double guess,
                                              double tolerance) const {
  const Interval limits = GetParameterLimits().value_or(Interval{-kInfinity, kInfinity});
  const Foot foot = RefineProjection(*this, point, guess, limits);
  return foot.distance < tolerance ? std::optional(foot.parameter) : std::nullopt;
}

std::optional<double> CC5Curve::ProjectPoint(const Vec3& point, Interval range,
                                             double tolerance) const {
  constexpr double kNearMiss = 0.1, kMaxChord = 1e6;
  constexpr double kSags[] = {0.1, 0.01, 1e-3, 1e-4};
  constexpr std::size_t kEnoughSamples = 50;
  constexpr int kMaxEvaluations = 20000;
  // The finer samplings ask again for many of the points that the coarser ones found, so each is
  // evaluated once; each sampling still counts its calls against a budget of its own.
  std::unordered_map<std::uint64_t, std::optional<Vec3>> known;
  const auto pointAt = [&](double t) {
    const auto [place, isNew] = known.try_emplace(std::bit_cast<std::uint64_t>(t));
    if (isNew) place->second = GetPoint(t);
    return place->second;
  };
  Foot best;
  for (const double sag : kSags) {
    const std::vector<CurveSample> samples =
        Sample(range, kMaxChord, sag, WithBudget(kMaxEvaluations, pointAt));
    if (samples.empty()) return {};
    best.Keep(SearchChords(*this, point, samples, 10 * sag, tolerance));
    if (best.distance <= tolerance || samples.size() >= kEnoughSamples) break;
  }
  // The point may lie just beyond the chord that was found, or on a line's extension.
  const bool isFound = best.distance <= tolerance || best.distance < kNearMiss;
  if (!isFound) return IsStraight() ? ProjectNewton(point, range.low, tolerance) : std::nullopt;
  return ProjectNewton(point, best.parameter, tolerance).value_or(best.parameter);
}

std::optional<double> CC5Curve::ProjectPointFull(const Vec3& point, double tolerance) const {
  return IsStraight() ? ProjectNewton(point, 0, tolerance)
                      : ProjectPoint(point, GetRange(), tolerance);
}

bool CC5Curve::IsStraight() const {
  const std::optional<CanonicalCurve> canonical = GetCanonicalData();
  return canonical && std::holds_alternative<CanonicalLine>(*canonical);
}

}  // namespace quilmora::v5
