// curve.cpp: what can be done with any curve through its evaluator.
#include "kernel/geometry/curve.h"

#include <utility>

#include "kernel/geometry/quadrature.h"

namespace quilmora::kernel {
namespace {

constexpr int kMaxSteps = 40;
constexpr int kMaxHalvings = 8;
// Metres. Rounding alone moves points of a large model by about this much.
constexpr double kConverged = 1e-13;

// Newton's method on the component of the miss along the tangent, with its slope taken from the
// last step, since curves offer no second derivative. `keep` holds the parameter in bounds.
template <class Keep>
std::pair<double, double> Descend(const Curve& curve, const Vec3& target, double t, Keep&& keep) {
  t = keep(t);
  CurvePoint at = curve.Evaluate(t);
  double distance = Distance(at.point, target);
  double stiffness = 1;  // The true slope over that of a straight curve.
  for (int i = 0; i < kMaxSteps; ++i) {
    const double speed2 = SquaredLength(at.derivative);
    if (!(speed2 > 0)) break;
    const double pull = Dot(target - at.point, at.derivative);
    double next = keep(t + pull / (speed2 * stiffness));
    if (!(std::abs(next - t) * std::sqrt(speed2) > kConverged)) break;

    CurvePoint trial = curve.Evaluate(next);
    for (int halvings = 0; Distance(trial.point, target) > distance + kConverged; ++halvings) {
      if (halvings == kMaxHalvings) return {t, distance};
      next = (t + next) / 2;
      trial = curve.Evaluate(next);
    }
    const double slope = (pull - Dot(target - trial.point, trial.derivative)) / (next - t);
    const double ratio = slope / SquaredLength(trial.derivative);
    // Near a centre of curvature the slope all but vanishes, and the steps may only grow by
    // degrees.
    stiffness = std::isfinite(ratio) ? std::clamp(ratio, stiffness / 4, 1e3) : 1;
    t = next;
    at = trial;
    distance = Distance(at.point, target);
  }
  return {t, distance};
}

std::vector<Seed<double>> SeedsOver(const Curve& curve, Interval range) {
  return SeedsAlong(Subdivided(curve.Breaks(range), 2), [&](double t) { return curve.Point(t); });
}

auto KeepInside(const Parameter& param) {
  return [&param](double t) { return param.closed ? t : param.range.Clamp(t); };
}

}  // namespace

double Parameter::Inside(double t) const {
  if (range.Contains(t) || !closed) return range.Clamp(t);
  return range.Clamp(t - Period() * std::floor((t - range.low) / Period()));
}

double Curve::Invert(const Vec3& point) const {
  const auto& seeds = seeds_.Get([&] { return SeedsOver(*this, param_.range); });
  return param_.Inside(BestFromSeeds(
      seeds, point, [&](double t) { return Descend(*this, point, t, KeepInside(param_)); }));
}

double Curve::InvertNear(const Vec3& point, double guess) const {
  return param_.Nearest(Descend(*this, point, guess, KeepInside(param_)).first, guess);
}

Curve::SeedList Curve::SeedsWithin(Interval range) const {
  return std::make_shared<const std::vector<Seed<double>>>(SeedsOver(*this, range));
}

double InvertWithin(const Curve& curve, Interval range, const Vec3& point) {
  return BestFromSeeds(*curve.SeedsWithin(range), point, [&](double start) {
    return Descend(curve, point, start, [&](double t) { return range.Clamp(t); });
  });
}

double CurveLength(const Curve& curve, Interval range) {
  constexpr int kDepth = 4;
  // The coarse estimate is far worse than the fine one that is kept.
  constexpr double kAgreement = 1e-6;
  const auto speed = [&](double t) { return Length(curve.Evaluate(t).derivative); };
  const auto agree = [](double a, double b) { return std::abs(a - b) <= kAgreement * a; };
  const std::vector<double> breaks = curve.Breaks(range);
  double length = 0;
  for (std::size_t i = 1; i < breaks.size(); ++i)
    length += IntegrateAdaptively(breaks[i - 1], breaks[i], kDepth, speed, agree);
  return length;
}

std::vector<double> Subdivided(const std::vector<double>& breaks, int pieces) {
  std::vector<double> result;
  result.reserve(breaks.size() * pieces);
  for (std::size_t i = 1; i < breaks.size(); ++i)
    for (int k = 0; k < pieces; ++k)
      result.push_back(Interval{breaks[i - 1], breaks[i]}.At(static_cast<double>(k) / pieces));
  result.push_back(breaks.back());
  return result;
}

std::vector<double> Subdivided(std::vector<double>&& breaks, int pieces) {
  const std::size_t count = breaks.size();
  if (count < 2) return std::move(breaks);
  // Even one piece is worked out, as a negative zero does not survive it.
  if (pieces == 1) {
    for (std::size_t i = 1; i < count; ++i)
      breaks[i - 1] = Interval{breaks[i - 1], breaks[i]}.At(0);
    return std::move(breaks);
  }
  const std::size_t cut = (count - 1) * pieces + 1;
  if (breaks.capacity() < cut) return Subdivided(std::as_const(breaks), pieces);
  // From the end, so that no break is overwritten before its gap is cut.
  breaks.resize(cut);
  breaks.back() = breaks[count - 1];
  for (std::size_t i = count - 1; i > 0; --i) {
    const Interval gap{breaks[i - 1], breaks[i]};
    for (int k = pieces - 1; k >= 0; --k)
      breaks[(i - 1) * pieces + k] = gap.At(static_cast<double>(k) / pieces);
  }
  return std::move(breaks);
}

std::vector<double> BreaksWithin(const std::vector<double>& values, const Parameter& param,
                                 Interval range, int pieces) {
  // No sound range spans more periods.
  constexpr int kMostPeriods = 4;
  const double tooNear = 1e-9 * range.Length();
  std::vector<double> breaks;
  breaks.reserve((values.size() + 1) * pieces + 1);
  breaks.push_back(range.low);
  double shift = param.closed ? range.low - param.Inside(range.low) : 0;
  for (int turn = 0; turn < (param.closed ? kMostPeriods : 1); ++turn, shift += param.Period()) {
    const double from = std::max(range.low - shift, param.range.low);
    for (auto value = std::ranges::lower_bound(values, from); value != values.end(); ++value) {
      if (*value > param.range.high || *value + shift >= range.high - tooNear) break;
      if (*value + shift > breaks.back() + tooNear) breaks.push_back(*value + shift);
    }
  }
  breaks.push_back(range.high);
  return breaks;
}

std::vector<double> EvenBreaks(Interval range, double step) {
  // No sound range needs more; an unsound one must not exhaust memory.
  constexpr double kMostPieces = 1024;
  constexpr double kRounding = 1e-9;
  const double pieces = std::ceil(range.Length() / step - kRounding);
  return Subdivided({range.low, range.high},
                    pieces > 1 ? static_cast<int>(std::min(pieces, kMostPieces)) : 1);
}

}  // namespace quilmora::kernel
