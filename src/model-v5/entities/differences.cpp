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

// The same, but nothing when neither side has room.
std::optional<double> FindSideWithin(double t, double reach, Interval limits) {
  const bool ahead = t + reach <= limits.high, behind = limits.low <= t - reach;
  if (ahead && behind) return 0;
  if (ahead) return 1;
  if (behind) return -1;
  return {};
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

SurfacePoint RefineDerivatives(const CC5Surface& surface, Vec2 uv, int order, SurfacePoint at,
                               const UvBox& limits) {
  const auto point = [&](Vec2 where) { return OrNaN(surface.GetPoint(where)); };
  // The first steps shrink on a short range, and differences that would leave it are not taken.
  const auto pure = [&](int axis, const Steps& steps, double narrow, int reach, auto formula) {
    const Interval range = limits[axis];
    const double first = range.Length() <= narrow ? 0.1 * range.Length() : steps.first;
    const std::optional<double> side = FindSideWithin(uv[axis], reach * first, range);
    if (!side) return std::optional<Vec3>();
    const auto rise = [&](double h) {
      Vec2 where = uv;
      where[axis] += h;
      return point(where) - at.point;
    };
    return Refine({first, steps.shrink, steps.smallest},
                  [&](double h) { return formula(rise, *side, h); });
  };
  const auto slope = [&](auto rise, double side, double h) {
    return side == 0 ? (rise(h) - rise(-h)) / (2 * h) : rise(side * h) / (side * h);
  };
  const auto bend = [&](auto rise, double side, double h) {
    return side == 0 ? (rise(2 * h) + rise(-2 * h)) / (4 * h * h)
                     : (rise(2 * side * h) - 2 * rise(side * h)) / (h * h);
  };
  const auto keep = [](Vec3& output, const std::optional<Vec3>& refined) {
    if (refined) output = *refined;
  };
  if (order < 1) return at;
  keep(at.du, pure(0, kFirstSteps, kFirstSteps.first, 1, slope));
  keep(at.dv, pure(1, kFirstSteps, kFirstSteps.first, 1, slope));
  if (order < 2) return at;
  keep(at.duu, pure(0, kSecondSteps, 2 * kSecondSteps.first, 2, bend));
  keep(at.dvv, pure(1, kSecondSteps, 2 * kSecondSteps.first, 2, bend));

  // The mixed one moves off a side near it, by the first step, as each step shrinks.
  double first = kSecondSteps.first;
  if (limits.u.Length() <= first) first = 0.1 * limits.u.Length();
  if (first >= limits.v.Length()) first = 0.1 * limits.v.Length();
  const auto offSide = [&](int axis) -> std::optional<double> {
    const Interval range = limits[axis];
    const double side = uv[axis] - first < range.low ? 1 : uv[axis] + first > range.high ? -1 : 0;
    const double centre = uv[axis] + side * first;
    if (!(range.low <= centre - first && centre + first <= range.high)) return {};
    return side;
  };
  const std::optional<double> sideU = offSide(0), sideV = offSide(1);
  if (!sideU || !sideV) return at;
  const Vec2 side{*sideU, *sideV};
  keep(at.duv, Refine({first, kSecondSteps.shrink, kSecondSteps.smallest}, [&](double h) {
         const auto at = [&](Vec2 corner) { return point(uv + (side + corner) * h); };
         return (at({1, 1}) - at({1, -1}) - at({-1, 1}) + at({-1, -1})) / (4 * h * h);
       }));
  return at;
}

}  // namespace quilmora::v5
