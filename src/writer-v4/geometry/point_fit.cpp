// point_fit.cpp: tries the fits in order of quality.
#include "writer-v4/geometry/point_fit.h"

#include "nurbs/fit.h"
#include "writer-v4/geometry/sampling.h"

namespace quilmora::v4 {
namespace {

using poly::C5PolyDerivs;
using poly::C5PolyEval;

// Both limits are relative, so the same rules serve rows of points of any size. FitCurve turns the
// first into a distance.
struct FitRules {
  double tolerance;    // As a share of the points' largest extent.
  double lengthError;  // As a share of their polygon's length.
  bool triesPlanarFit;
};

std::optional<V4PolyCurve> FitCurve(std::span<const Vec3> points, const FitRules& rules) {
  const std::optional<V4PolyCurve> polygon = V4_PolylineToCurve(points);
  // Two points allow nothing better than their polygon, which is already one straight span.
  if (!polygon || points.size() == 2) return polygon;

  const Box3 box = nurbs::BoxOf(points);
  const Vec3 extent = box.high - box.low;
  const double tolerance = rules.tolerance * std::max({extent.x, extent.y, extent.z});
  if (const std::optional<V4LineData> line = V4_FitLine(points, tolerance))
    return V4_LineToCurve(*line);

  // Length is the check on the smooth fits, because a curve can pass close to each point and still
  // swing or loop between them. With a lengthError of 0.05, a polygon of length 200 accepts curves
  // from 190 to 210.
  const double length = V4_CurveChordLength(*polygon);
  const auto keepsLength = [&](const V4PolyCurve& curve) {
    return std::abs(V4_CurveChordLength(curve) - length) <= rules.lengthError * length;
  };
  constexpr double kFinestPlanarFit = 1e-5;
  // This limit is a distance, not a share. With the 2D tolerance of 1e-4 of the extent, the planar
  // fit is tried for points that extend over more than 0.1. An empty result has length 0 and so
  // fails keepsLength.
  if (rules.triesPlanarFit && tolerance > kFinestPlanarFit) {
    const V4PolyCurve curve = V4_FitPlanarPoints(points, tolerance * tolerance);
    if (keepsLength(curve)) return curve;
  }
  // Halves the window after each failure: 20 points are tried with 20, 10 and 5, and the loop
  // stops at 2.
  for (int window = static_cast<int>(points.size()); window > 2; window /= 2) {
    try {
      const V4PolyCurve curve =
          V4_NurbsToCurve(nurbs::FitCubics(points, tolerance, {.spanLimit = window}));
      if (keepsLength(curve)) return curve;
    } catch (const nurbs::Error&) {
      // A narrower window may still succeed, and the polygon always does.
    }
  }
  return V4_MergeSegments(*polygon);
}

// `first` carried on to the end of `second`, if that is the way `second` goes.
std::optional<poly::Span> Continued(const poly::Span& first, const poly::Span& second) {
  constexpr double kMergeDistance = 1e-4, kMergeAngle = 1e-3;
  constexpr int kNewtonSteps = 8;
  // Spans of different order are kept apart, even where one would continue the other.
  if (first.coefficients.size() != second.coefficients.size()) return std::nullopt;
  double t = 1;
  // Finds by Newton steps the parameter on `first`, run on past its end, that lies nearest to each
  // sample of `second`. The search for one sample starts from the result of the last. If `first`
  // runs straight from 0 to 1 and `second` from 1 to 3, t becomes 1.5, 2, 2.5 and 3, and `first`
  // is then stretched over 0 to 3.
  for (const double along : {0.25, 0.5, 0.75, 1.0}) {
    const auto [target, direction] = C5PolyDerivs<1>(second.coefficients, along);
    for (int step = 0; step < kNewtonSteps; ++step) {
      const auto [point, ahead] = C5PolyDerivs<1>(first.coefficients, t);
      t += Dot(target - point, ahead) / SquaredLength(ahead);
    }
    const auto [point, ahead] = C5PolyDerivs<1>(first.coefficients, t);
    // Written as a negation so that a NaN, as from a vanishing derivative, also refuses the merge.
    // A t of 1 or less means that `second` turns back over `first`.
    if (!(t > 1 && Distance(point, target) < kMergeDistance &&
          Angle(ahead, direction) < kMergeAngle))
      return std::nullopt;
  }
  return poly::Span{poly::C5PolyReparam(first.coefficients, {0, t})};
}

// The digitized-curve fit. Both tangents of a run point into it.
class CubicFitter {
 public:
  explicit CubicFitter(double squaredError) : squaredError_(squaredError) {}

  // Needs at least two points. The fitted spans gather in curve_, which is moved out at the end,
  // so a fitter serves for one call.
  V4PolyCurve Fit(std::span<const Vec3> points) {
    // A stack, since uneven spacing can split off one point at a time.
    std::vector<Run> pending{{points, Normalized(points[1] - points[0]),
                              Normalized(points[points.size() - 2] - points.back())}};
    while (!pending.empty()) {
      const Run run = pending.back();
      pending.pop_back();
      const std::optional<std::size_t> split = V4_FitCubicRange(run);
      if (!split) continue;
      // The chord between the split point's neighbours gives the tangent there. `back` points into
      // the left run and -back into the right one, so cubics on both sides meet without a kink.
      const Vec3 back = Normalized(run.points[*split - 1] - run.points[*split + 1]);
      // The right part goes on the stack first, so that the left one is fitted next and the spans
      // are stored in order along the curve. Both parts keep the split point.
      pending.push_back({run.points.subspan(*split), -back, run.last});
      pending.push_back({run.points.first(*split + 1), run.first, back});
    }
    return std::move(curve_);
  }

 private:
  struct Run {
    std::span<const Vec3> points;
    Vec3 first, last;
  };
  struct Worst {
    double error = 0;
    std::size_t index = 1;
  };

  // Stores one span for the run, or says at which point to split it.
  std::optional<std::size_t> V4_FitCubicRange(const Run& run) {
    const std::span<const Vec3> p = run.points;
    std::vector<double> u = V4_ChordLengths(p);
    if (p.size() == 3) {
      // The parabola through all three points, with the middle one at u[1]. It is fixed by them
      // alone and takes no account of the run's tangents.
      const Vec3 bend = p[0] / u[1] - p[1] / (u[1] * (1 - u[1])) + p[2] / (1 - u[1]);
      return Store({p[0], p[2] - p[0] - bend, bend});
    }
    constexpr int kRefinements = 4;
    for (int pass = 0;; ++pass) {
      const poly::Polynomial<Vec3> cubic = V4_GenerateBezier(run, u);
      const Worst worst = V4_MaxFitError(p, u, cubic);
      if (worst.error < squaredError_) return Store(cubic);
      if (pass == kRefinements || (pass == 0 && !(worst.error < squaredError_ * squaredError_)))
        return worst.index;
      // One Newton step for each point towards the parameter where the cubic is nearest to it. The
      // first and last stay at 0 and 1, because the cubic passes through those points and their
      // offset is zero.
      for (std::size_t i = 0; i < p.size(); ++i) {
        const auto [point, ahead, bend] = C5PolyDerivs<2>(cubic, u[i]);
        u[i] -= Dot(point - p[i], ahead) / (SquaredLength(ahead) + Dot(point - p[i], bend));
      }
    }
  }

  static std::vector<double> V4_ChordLengths(std::span<const Vec3> points) {
    std::vector<double> u{0};
    for (std::size_t i = 1; i < points.size(); ++i)
      u.push_back(u.back() + Distance(points[i - 1], points[i]));
    const double total = u.back();
    for (double& value : u) value /= total;
    return u;
  }

  // Both ends and both tangent directions are given, so just the distances of the two inner
  // control points along the tangents are unknown. The sums form the 2 x 2 normal equations for
  // these, and `rest` is what remains of a point once the fixed ends have taken their share.
  static poly::Polynomial<Vec3> V4_GenerateBezier(const Run& run, std::span<const double> u) {
    const Vec3 start = run.points.front(), end = run.points.back();
    double aa = 0, ab = 0, bb = 0, ar = 0, br = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
      const double t = u[i], s = 1 - t, b1 = 3 * t * s * s, b2 = 3 * t * t * s;
      const Vec3 a = b1 * run.first, b = b2 * run.last;
      const Vec3 rest = run.points[i] - (s * s * s + b1) * start - (b2 + t * t * t) * end;
      aa += Dot(a, a);
      ab += Dot(a, b);
      bb += Dot(b, b);
      ar += Dot(a, rest);
      br += Dot(b, rest);
    }
    const double determinant = aa * bb - ab * ab;
    double left = (ar * bb - br * ab) / determinant, right = (aa * br - ab * ar) / determinant;
    // A negative distance would turn the curve against its tangent, and a determinant of 0 gives
    // no solution. A run of two points always comes here, as both weights vanish at 0 and 1. The
    // inner control points then lie a third of the chord away from the ends.
    if (determinant == 0 || !(left >= 0 && right >= 0)) left = right = Distance(start, end) / 3;
    return poly::C5BezierToPower<Vec3>(
        {start, start + left * run.first, end + right * run.last, end});
  }

  // An abrupt change of spacing counts as an error of that ratio, so that it forces a split.
  static Worst V4_MaxFitError(std::span<const Vec3> points, std::span<const double> u,
                              const poly::Polynomial<Vec3>& cubic) {
    constexpr Interval kEvenSpacing{0.33, 3};
    Worst worst;
    // The ends are left out because the cubic meets them. The index is therefore always an inner
    // one, and Fit can read the points on both sides of it.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      const double ratio = (u[i + 1] - u[i]) / (u[i] - u[i - 1]);
      if (!kEvenSpacing.Contains(ratio)) return {std::max(ratio, 1 / std::abs(ratio)), i};
      const double error = SquaredLength(C5PolyEval(cubic, u[i]) - points[i]);
      if (error >= worst.error) worst = {error, i};
    }
    return worst;
  }

  // Drops leading coefficients that are practically zero, so a straight run ends up with two
  // coefficients instead of four. The empty result tells Fit that there is nothing to split.
  std::nullopt_t Store(poly::Polynomial<Vec3> span) {
    constexpr double kVanishing = 1e-8;
    while (span.size() > 2 && Length(span.back()) < kVanishing) span.pop_back();
    curve_.spans.push_back({std::move(span)});
    return std::nullopt;
  }

  double squaredError_;
  V4PolyCurve curve_;
};

}  // namespace

std::optional<V4PolyCurve> V4_FitCurve3D(std::span<const Vec3> points) {
  return FitCurve(points, {.tolerance = 1e-3, .lengthError = 0.05, .triesPlanarFit = false});
}

std::optional<V4PolyCurve> V4_FitCurve2D(std::span<const Vec2> points) {
  std::vector<Vec3> lifted;
  // Lifted to z = 0, so that both kinds of points go through the same fits.
  for (const Vec2 point : points) lifted.push_back({point.x, point.y, 0});
  return FitCurve(lifted, {.tolerance = 1e-4, .lengthError = 0.005, .triesPlanarFit = true});
}

std::optional<V4LineData> V4_FitLine(std::span<const Vec3> points, double tolerance) {
  const Vec3 start = points.front(), direction = Normalized(points.back() - start);
  const Interval range{0, Distance(start, points.back())};
  // Also refuses a row whose ends meet, which has no direction to measure from.
  if (range.high <= tolerance) return std::nullopt;
  for (const Vec3& point : points) {
    const Vec3 off = Cross(point - start, direction);
    // The sum of the components is at least the true distance, so the test is a little stricter
    // than the tolerance: an offset of (0.6, 0.8, 0) counts as 1.4, not 1. The second test refuses
    // points that run out past either end.
    if (std::abs(off.x) + std::abs(off.y) + std::abs(off.z) > tolerance ||
        !range.Contains(Dot(point - start, direction), tolerance))
      return std::nullopt;
  }
  return V4LineData{range, direction, start};
}

V4PolyCurve V4_FitPlanarPoints(std::span<const Vec3> points, double squaredError) {
  // Drops points that crowd the last one kept, since chord-length parameters and tangents need
  // distinct neighbours. The last kept point is then replaced by the true last one, so that the
  // curve ends there.
  std::vector<Vec3> thinned;
  for (const Vec3& point : points)
    if (thinned.empty() || SquaredLength(point - thinned.back()) > squaredError)
      thinned.push_back(point);
  if (thinned.size() < 2) return {};
  thinned.back() = points.back();
  return CubicFitter(squaredError).Fit(thinned);
}

V4PolyCurve V4_MergeSegments(const V4PolyCurve& curve) {
  V4PolyCurve merged;
  for (const poly::Span& span : curve.spans) {
    // Tries each span against the merged one before it, which may already cover several, so a long
    // straight row of points can shrink to one span.
    const auto longer = merged.spans.empty() ? std::nullopt : Continued(merged.spans.back(), span);
    if (longer) merged.spans.pop_back();
    merged.spans.push_back(longer.value_or(span));
  }
  return merged;
}

}  // namespace quilmora::v4
