// approximate.cpp: sample, interpolate, sample more closely where the result strays between the
// samples, and spend what is left of the tolerance on removing knots.
#include "nurbs/approximate.h"

#include <numeric>
#include <utility>

#include "nurbs/edit.h"
#include "nurbs/knot_removal.h"
#include "nurbs/project.h"
#include "nurbs/spline_measures.h"

namespace quilmora::nurbs {
namespace {

// At a crease each round only halves the error.
constexpr int kMaxRounds = 24;
constexpr std::size_t kMaxSamples = 2'000'000;
// The share of the tolerance that interpolation may use per direction, as measured midway between
// samples. The true maximum is taken to be up to kMidwayFactor times what is measured there.
constexpr double kInterpolationShare = 1.0 / 8;
constexpr double kMidwayFactor = 2;
constexpr const char* kOutOfReach = "the tolerance cannot be met";

// How many samples a Bezier piece needs, from a measure of its bending over unit parameters.
class SampleDensity {
 public:
  SampleDensity(double tolerance, bool linear, int degree) : degree_(degree) {
    Require(tolerance > 0 && CanDivide(1, tolerance), ErrorCode::kSingular,
            "the tolerance is not usable");
    factor_ = std::pow(1 / tolerance, linear ? 0.5 : 0.34);
  }
  double Count(double bending) const {
    return std::ceil(std::max<double>(degree_, std::sqrt(bending)) * factor_);
  }

 private:
  int degree_;
  double factor_;
};

// The counts are generous and the result is checked anyway, so large totals are scaled down.
std::vector<double> SampleParameters(const KnotVector& knots, std::span<const double> counts) {
  constexpr double kStartingTotal = 256, kLeastPerSpan = 4;
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  Require(std::isfinite(total), ErrorCode::kData, "the shape is not finite");
  const std::vector<double> breaks = knots.Breaks();
  std::vector<double> ts{breaks.front()};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double scaled = std::ceil(counts[i] * kStartingTotal / total);
    const double count = std::min(counts[i], std::max(scaled, kLeastPerSpan));
    for (int k = 1; k <= count; ++k) ts.push_back(std::lerp(breaks[i], breaks[i + 1], k / count));
  }
  ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
  return ts;
}

std::vector<double> Midpoints(std::span<const double> ts) {
  std::vector<double> middles;
  for (std::size_t i = 1; i < ts.size(); ++i) middles.push_back(std::midpoint(ts[i - 1], ts[i]));
  return middles;
}

// Halves the intervals whose error is above the limit; false if there are none.
bool HalveWhereWorse(std::vector<double>& ts, std::span<const double> errors, double limit) {
  const std::size_t before = ts.size();
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (errors[i] <= limit) continue;
    ts.push_back(std::midpoint(ts[i], ts[i + 1]));
    Require(ts.back() > ts[i] && ts.back() < ts[i + 1], ErrorCode::kNoConvergence, kOutOfReach);
  }
  std::ranges::sort(ts);
  return ts.size() > before;
}

// The result's parameters for samples taken at `ts`. Where the source stands still, chords cannot
// tell the samples apart, and its own parameters have to serve.
std::vector<double> Respaced(const std::vector<double>& ts, std::span<const HPoint> grid,
                             int countV, Direction along, std::optional<Spacing> spacing) {
  if (!spacing) return ts;
  std::vector<double> respaced = GridParameters(grid, countV, along, *spacing);
  const auto tooClose = [](double a, double b) { return b - a < kParameterTolerance; };
  if (std::ranges::adjacent_find(respaced, tooClose) != respaced.end()) return ts;
  for (double& t : respaced) t = std::lerp(ts.front(), ts.back(), t);
  return respaced;
}

// The parameters of a grid in u and in v.
using Grid = std::array<std::vector<double>, 2>;

Grid StartingGrid(const Surface& surface, double tolerance, const SampleDensity& density) {
  constexpr double kSuspectCount = 1000;
  const auto patches = BezierPatches(surface);
  std::vector<double> countsU(patches.size()), countsV(patches[0].size());
  for (std::size_t i = 0; i < countsU.size(); ++i) {
    for (std::size_t j = 0; j < countsV.size(); ++j) {
      const Surface& patch = patches[i][j];
      const SecondDerivatives bend = LargestSecondDerivatives(patch.MappedTo({0, 1}, {0, 1}));
      double count = density.Count((bend.uu + bend.vv) / 8 + bend.uv / 4);
      if (count >= kSuspectCount) {
        const double area = std::ranges::max(PolygonLengths(patch, Direction::kU)) *
                            std::ranges::max(PolygonLengths(patch, Direction::kV));
        count = std::clamp(std::ceil(std::sqrt(area / tolerance)), 1.0, count);
      }
      countsU[i] = std::max(countsU[i], count);
      countsV[j] = std::max(countsV[j], count);
    }
  }
  return {SampleParameters(surface.KnotsU(), countsU), SampleParameters(surface.KnotsV(), countsV)};
}

// The worst error midway along each interval of one axis. It is measured at equal parameters
// unless `project` is set.
std::vector<double> MidwayErrors(const Surface& source, Grid samples, const Surface& result,
                                 Grid nodes, int axis, bool project, double limit) {
  samples[axis] = Midpoints(samples[axis]);
  nodes[axis] = Midpoints(nodes[axis]);
  const std::vector<Vec3> wanted = source.EvaluateGrid(samples[0], samples[1]);
  const std::vector<Vec3> found = result.EvaluateGrid(nodes[0], nodes[1]);
  std::vector<double> errors(nodes[axis].size());
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    const std::size_t i = k / nodes[1].size(), j = k % nodes[1].size();
    double error = Distance(wanted[k], found[k]);
    if (project && error > limit / 2) {
      error =
          ProjectFrom(result, wanted[k], {nodes[0][i], nodes[1][j]}, {limit / 8, 1e-2}).distance;
    }
    double& worst = errors[axis == 0 ? i : j];
    worst = std::max(worst, error);
  }
  return errors;
}

// Two rows of equal weights: interpolating both is exact in between.
bool IsRuled(const Surface& surface, Direction across) {
  const Lines lines(surface, across);
  return lines.knots.Degree() == 1 && lines.RowCount() == 2 &&
         std::ranges::equal(lines.Row(0), lines.Row(1), {}, &HPoint::w, &HPoint::w);
}

}  // namespace

Curve Approximate(const Curve& curve, double tolerance, int degree, std::optional<Spacing> spacing,
                  bool keepEndTangents) {
  const SampleDensity density(tolerance, degree == 1, degree);
  std::vector<double> counts;
  for (const Curve& segment : BezierSegments(curve)) {
    counts.push_back(density.Count(LargestSecondDerivative(segment.MappedTo({0, 1})) / 8));
  }
  std::vector<double> ts = SampleParameters(curve.Knots(), counts);

  const Interval domain = curve.Domain();
  const auto endDerivative = [&](double t) -> std::optional<Vec3> {
    if (!keepEndTangents) return std::nullopt;
    const Vec3 derivative = curve.Derivatives<1>(t)[1];
    return spacing ? ArcLength(curve) / domain.Length() * Normalized(derivative) : derivative;
  };
  const auto start = endDerivative(domain.low), end = endDerivative(domain.high);

  const double limit = kInterpolationShare * tolerance;
  for (int round = 0; round < kMaxRounds && ts.size() <= kMaxSamples; ++round) {
    std::vector<Vec3> points;
    for (const double t : ts) points.push_back(curve.Evaluate(t));
    const std::vector<double> nodes = Respaced(ts, Homogeneous(points), 1, Direction::kU, spacing);
    const Curve result = Interpolate(points, nodes, degree, start, end);
    std::vector<double> errors;
    for (std::size_t i = 1; i < ts.size(); ++i) {
      const Vec3 wanted = curve.Evaluate(std::midpoint(ts[i - 1], ts[i]));
      const double near = std::midpoint(nodes[i - 1], nodes[i]);
      errors.push_back(spacing ? ProjectFrom(result, wanted, near, {limit / 8, 1e-2}).distance
                               : Distance(result.Evaluate(near), wanted));
    }
    if (HalveWhereWorse(ts, errors, limit)) continue;

    RemovalRule rule;
    if (keepEndTangents && degree <= 2) {  // From degree 3 on, removal leaves the end legs alone.
      rule.keep = {result.Knots()[degree + 1], result.Knots()[result.PointCount() - 1]};
    }
    return RemoveKnots(result, tolerance - kMidwayFactor * std::ranges::max(errors), rule);
  }
  throw Error(ErrorCode::kNoConvergence, kOutOfReach);
}

Surface Approximate(const Surface& surface, double tolerance, int degreeU, int degreeV,
                    std::optional<Spacing> spacing) {
  constexpr std::array kDirections{Direction::kU, Direction::kV};
  const std::array wanted{degreeU, degreeV};
  const std::array ruled{IsRuled(surface, Direction::kU), IsRuled(surface, Direction::kV)};
  const bool linear = (degreeU == 1 && !ruled[0]) || (degreeV == 1 && !ruled[1]);
  Grid samples = StartingGrid(surface, tolerance, {tolerance, linear, std::max(degreeU, degreeV)});
  std::array degrees = wanted;
  for (const int axis : {0, 1}) {
    if (!ruled[axis]) continue;
    samples[axis] = {samples[axis].front(), samples[axis].back()};
    degrees[axis] = 1;
  }

  const double limit = kInterpolationShare * tolerance;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (samples[0].size() * samples[1].size() > kMaxSamples) break;
    const std::vector<HPoint> points = Homogeneous(surface.EvaluateGrid(samples[0], samples[1]));
    const int countV = static_cast<int>(samples[1].size());
    const Grid nodes{Respaced(samples[0], points, countV, Direction::kU, spacing),
                     Respaced(samples[1], points, countV, Direction::kV, spacing)};
    Surface result =
        Interpolate(points, false, nodes[0], nodes[1], AveragedKnots(nodes[0], degrees[0]),
                    AveragedKnots(nodes[1], degrees[1]));
    Grid finer = samples;
    double used = 0;
    for (const int axis : {0, 1}) {
      if (ruled[axis]) continue;
      const std::vector<double> errors =
          MidwayErrors(surface, samples, result, nodes, axis, spacing.has_value(), limit);
      HalveWhereWorse(finer[axis], errors, limit);
      used += kMidwayFactor * std::ranges::max(errors);
    }
    if (std::exchange(samples, finer) != finer) continue;

    result = RemoveKnots(result, tolerance - used);
    for (const int axis : {0, 1}) {
      result = ElevateDegree(result, kDirections[axis], wanted[axis] - degrees[axis]);
    }
    return result;
  }
  throw Error(ErrorCode::kNoConvergence, kOutOfReach);
}

}  // namespace quilmora::nurbs
