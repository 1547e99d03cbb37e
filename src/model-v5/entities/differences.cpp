// differences.cpp: shrinks the step until rounding outweighs the error of the formula.
#include "model-v5/entities/differences.h"

namespace quilmora::v5 {
namespace {

struct Steps {
  double first, shrink, smallest;

  // The first step is at most a tenth of the room, so that one side always has enough.
  Steps Within(double room) const { return {std::min(first, 0.1 * room), shrink, smallest}; }
};

constexpr Steps kFirstSteps{0.01, 0.1, 1e-8};
constexpr Steps kSecondSteps{0.1, 0.316227766, 1e-5};

// The mean of the two successive estimates that agree best.
template <class Estimate>
std::optional<Vec3> Refine(const Steps& steps, Estimate estimate) {
  constexpr double kSettled = 1e-4;
  std::optional<Vec3> best, previous;
  double bestChange = 1;
  for (double h = steps.first; h > steps.smallest; h *= steps.shrink) {
    const Vec3 next = estimate(h);
    if (!IsFinite(next)) return {};
    if (!previous) {
      best = previous = next;
      continue;
    }
    const double change = Distance(next, *previous);
    if (change <= bestChange) {
      bestChange = change;
      best = (next + *previous) / 2;
    }
    if (change < kSettled && change >= 2 * bestChange) break;
    previous = next;
  }
  return best;
}

// A point that cannot be evaluated spoils every estimate that uses it.
Vec3 OrNaN(const std::optional<Vec3>& point) { return point.value_or(Vec3{NAN, NAN, NAN}); }

// 0 when there is room on both sides of t; otherwise the direction in which there is.
double FindSide(double t, double reach, Interval limits) {
  return t + reach > limits.high ? -1 : t - reach < limits.low ? 1 : 0;
}

}  // namespace

std::optional<CurvePoint> Differentiate(const PointFunction& curve, double t, int order,
                                        Interval limits) {
  const std::optional<Vec3> point = curve(t);
  if (!point) return {};
  if (order == 0) return CurvePoint{*point};
  const auto rise = [&](double h) { return OrNaN(curve(t + h)) - *point; };

  Steps steps = kFirstSteps.Within(limits.Length());
  double side = FindSide(t, steps.first, limits);
  const std::optional<Vec3> first = Refine(steps, [&](double h) {
    return side == 0 ? (rise(h) - rise(-h)) / (2 * h) : rise(side * h) / (side * h);
  });
  if (!first) return {};
  if (order == 1) return CurvePoint{*point, *first};

  steps = kSecondSteps.Within(limits.Length());
  side = FindSide(t, 2 * steps.first, limits);
  const std::optional<Vec3> second = Refine(steps, [&](double h) {
    return side == 0 ? (rise(2 * h) + rise(-2 * h)) / (4 * h * h)
                     : (rise(2 * side * h) - 2 * rise(side * h)) / (h * h);
  });
  if (!second) return {};
  return CurvePoint{*point, *first, *second};
}

std::optional<Vec3> MixedDifference(const CC5Surface& surface, Vec2 uv, const UvBox& limits) {
  const Steps steps = kSecondSteps.Within(std::min(limits.u.Length(), limits.v.Length()));
  const Vec2 side{FindSide(uv.x, steps.first, limits.u), FindSide(uv.y, steps.first, limits.v)};
  return Refine(steps, [&](double h) {
    const auto at = [&](Vec2 corner) { return OrNaN(surface.GetPoint(uv + (side + corner) * h)); };
    return (at({1, 1}) - at({1, -1}) - at({-1, 1}) + at({-1, -1})) / (4 * h * h);
  });
}

}  // namespace quilmora::v5
