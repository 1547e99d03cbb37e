// project.cpp: Newton's method on the squared distance. A step is halved until it gets nearer,
// so corners and poor starting points cannot throw the search off.
#include "nurbs/project.h"

namespace quilmora::nurbs {
namespace {

// Sixty halvings leave about 1e-18 of the first step.
constexpr int kMaxHalvings = 60;

// Near the minimum the distance is flat to rounding while Newton steps still gain digits.
bool IsNoWorse(double distance, double best, const Vec3& point) {
  // The slack grows with the coordinates, whose rounding limits the distance: for a point 1000
  // from the origin it is about 9e-13.
  return distance <= best + 4 * std::numeric_limits<double>::epsilon() * (best + Length(point));
}

// Brings t into the domain; `isClosed` is asked only when it matters.
template <class IsClosed>
double IntoDomain(double t, Interval domain, IsClosed isClosed) {
  if (domain.Contains(t) || !isClosed()) return domain.Clamp(t);
  // In a closed domain from 0 to 2, 2.5 gives one turn and becomes 0.5, while -0.5 gives minus one
  // and becomes 1.5. The last clamp absorbs rounding.
  const double turns = std::floor((t - domain.low) / domain.Length());
  return domain.Clamp(t - turns * domain.Length());
}

// A zero offset or tangent also counts as square. The search then stops where a curve stands
// still, and its Plan returns before it could divide by the square of a zero tangent.
bool IsSquare(const Vec3& offset, const Vec3& tangent, double cosine) {
  return std::abs(Dot(offset, tangent)) <= cosine * Length(offset) * Length(tangent);
}

// The loop that curves and surfaces share. `Problem` supplies Evaluate, Advance (a parameter plus
// a step, within the domain) and Plan (the next step and its length in space).
template <class Parameter, class Problem>
Projection<Parameter> Descend(const Problem& problem, Parameter start) {
  const auto visit = [&](Parameter at) {
    const Vec3 point = problem.Evaluate(at);
    return Projection<Parameter>{at, point, Distance(point, problem.target)};
  };
  const double enough = problem.tolerance.distance;
  Projection<Parameter> best = visit(start);
  if (!std::isfinite(best.distance)) return best;
  for (int iteration = 0; iteration < kIterationLimit && !best.converged; ++iteration) {
    auto [step, length] = problem.Plan(best.parameter);
    if (best.distance <= enough || length == 0) {
      best.converged = true;
      break;
    }
    for (int halvings = 0; halvings < kMaxHalvings; ++halvings, step = step / 2, length /= 2) {
      const Projection<Parameter> next = visit(problem.Advance(best.parameter, step));
      const bool accepted = IsNoWorse(next.distance, best.distance, next.point);
      // Compared before best changes. An unchanged parameter means that the step was cut off at an
      // end of the domain or has become too small to count, so the search is over.
      const bool stuck = next.parameter == best.parameter;
      if (accepted) best = next;
      best.converged = stuck || length <= enough;
      if (accepted || best.converged) break;
    }
  }
  return best;
}

struct CurveProblem {
  Vec3 Evaluate(double t) const { return curve.Evaluate(t); }
  double Advance(double t, double step) const {
    return IntoDomain(t + step, curve.Domain(), [&] { return curve.IsClosed(); });
  }
  std::pair<double, double> Plan(double t) const {
    const auto [point, first, second] = curve.Derivatives<2>(t);
    const Vec3 offset = point - target;
    if (IsSquare(offset, first, tolerance.cosine)) return {0, 0};
    // This is the second derivative of half the squared distance. If the tangent part is 1 and the
    // curvature part -1.5, the sum of -0.5 would turn the step uphill, so 1 is the divisor
    // instead.
    const double newton = Dot(first, first) + Dot(second, offset);
    const double reach = curve.Domain().Length() / 2;
    // Where the distance is not convex, the tangent line still points downhill.
    const double step =
        std::clamp(-Dot(first, offset) / (newton > 0 ? newton : Dot(first, first)), -reach, reach);
    return {step, std::abs(step) * Length(first)};
  }

  const Curve& curve;
  Vec3 target;
  ProjectionTolerance tolerance;
};

struct SurfaceProblem {
  Vec3 Evaluate(Vec2 uv) const { return surface.Evaluate(uv.x, uv.y); }

  // Tests only the parameter line through uv, so a surface can count as closed along one line and
  // open along another.
  bool IsSeam(Vec2 uv, int axis) const {
    Vec2 low = uv, high = uv;
    low[axis] = domain[axis].low;
    high[axis] = domain[axis].high;
    return Distance(Evaluate(low), Evaluate(high)) <= kPointTolerance;
  }
  double Advance(Vec2 uv, Vec2 step, int axis) const {
    return IntoDomain(uv[axis] + step[axis], domain[axis], [&] { return IsSeam(uv, axis); });
  }
  Vec2 Advance(Vec2 uv, Vec2 step) const { return {Advance(uv, step, 0), Advance(uv, step, 1)}; }
  // True on an open edge when the step pushes outward, where clamping would leave this parameter
  // as it is.
  bool IsBlocked(Vec2 uv, Vec2 step, int axis) const {
    return !domain[axis].Contains(uv[axis] + step[axis]) && Advance(uv, step, axis) == uv[axis];
  }

  std::pair<Vec2, double> Plan(Vec2 uv) const {
    const SurfacePoint at = surface.Derivatives(uv.x, uv.y, 2);
    const Vec3 offset = at.point - target;
    if (IsSquare(offset, at.du, tolerance.cosine) && IsSquare(offset, at.dv, tolerance.cosine)) {
      return {{}, 0};
    }
    const Vec2 slope{Dot(offset, at.du), Dot(offset, at.dv)};
    const Vec2 metric{Dot(at.du, at.du), Dot(at.dv, at.dv)};
    Vec2 diagonal = metric + Vec2{Dot(offset, at.duu), Dot(offset, at.dvv)};
    double mixed = Dot(at.du, at.dv) + Dot(offset, at.duv);
    Vec2 alone;  // The steps along each parameter line by itself.
    for (const int axis : {0, 1}) {
      // At a pole one tangent may vanish; that parameter then has no separate step.
      if (metric[axis] == 0) continue;
      alone[axis] = -slope[axis] / (diagonal[axis] > 0 ? diagonal[axis] : metric[axis]);
    }
    if (!(diagonal.x > 0 && diagonal.x * diagonal.y > mixed * mixed)) {
      diagonal = metric;  // Not convex: use the tangent plane.
      mixed = Dot(at.du, at.dv);
    }
    const double determinant = diagonal.x * diagonal.y - mixed * mixed;
    Vec2 step = alone;
    // Nearly parallel tangents make the system close to singular, and the separate steps serve
    // instead.
    if (determinant > kDeterminantTolerance * diagonal.x * diagonal.y) {
      step = Vec2{mixed * slope.y - diagonal.y * slope.x, mixed * slope.x - diagonal.x * slope.y} /
             determinant;
    }
    // With diagonal (2, 2), mixed 1 and slope (3, 0) the joint step is (-2, 1). If v is blocked,
    // moving u by -2 overshoots the minimum that the quadratic model has along the edge, which the
    // separate step of -1.5 reaches. With both blocked the length becomes 0 and the search ends.
    if (IsBlocked(uv, step, 0) || IsBlocked(uv, step, 1)) {
      step = {IsBlocked(uv, alone, 0) ? 0 : alone.x, IsBlocked(uv, alone, 1) ? 0 : alone.y};
    }
    // One divisor for both keeps the direction. In a unit domain the step (2, 0.5) is divided by
    // 4, so neither parameter moves by more than half its domain.
    step = step / std::max({1.0, 2 * std::abs(step.x) / domain.u.Length(),
                            2 * std::abs(step.y) / domain.v.Length()});
    return {step, Length(step.x * at.du + step.y * at.dv)};
  }

  const Surface& surface;
  UvBox domain;
  Vec3 target;
  ProjectionTolerance tolerance;
};

double DistanceToBox(const Box3& box, const Vec3& point) {
  Vec3 nearest;
  for (const int axis : {0, 1, 2}) {
    nearest[axis] = Interval{box.low[axis], box.high[axis]}.Clamp(point[axis]);
  }
  return Distance(nearest, point);
}

// The non-empty spans with the least distance that their control points allow, nearest first.
std::vector<std::pair<double, int>> SpansByDistance(const Curve& curve, const Vec3& point) {
  // With positive weights a span lies within the hull of its p + 1 control points, so the distance
  // to their box cannot exceed the distance to the curve there.
  const std::vector<Vec3> points = Euclidean(curve.Points());
  const int p = curve.Degree();
  std::vector<std::pair<double, int>> spans;
  for (int span = p; span < curve.PointCount(); ++span) {
    if (curve.Knots()[span] == curve.Knots()[span + 1]) continue;
    spans.emplace_back(DistanceToBox(BoxOf(std::span(points).subspan(span - p, p + 1)), point),
                       span);
  }
  std::ranges::sort(spans);
  return spans;
}

}  // namespace

Projection<double> ProjectFrom(const Curve& curve, const Vec3& point, double start,
                               ProjectionTolerance tolerance) {
  return Descend(CurveProblem{curve, point, tolerance}, curve.Domain().Clamp(start));
}

Projection<Vec2> ProjectFrom(const Surface& surface, const Vec3& point, Vec2 start,
                             ProjectionTolerance tolerance) {
  const UvBox domain{surface.DomainU(), surface.DomainV()};
  return Descend(SurfaceProblem{surface, domain, point, tolerance},
                 Vec2{domain.u.Clamp(start.x), domain.v.Clamp(start.y)});
}

Projection<double> ClosestPoint(const Curve& curve, const Vec3& point,
                                ProjectionTolerance tolerance) {
  Require(IsFinite(point), ErrorCode::kData, "the point is not finite");
  const int steps = 4 * curve.Degree() + 2;
  // The infinite distance lets the first finite result replace this.
  Projection<double> best{curve.Domain().low, curve.StartPoint(), kInfinity};
  std::vector<double> distances(steps + 1);
  for (const auto& [bound, span] : SpansByDistance(curve, point)) {
    // The spans are sorted by bound, so none of the later ones can be nearer either.
    if (bound >= best.distance) break;
    // Between the ends, where the curve may stand still or turn a corner.
    const Interval range{curve.Knots()[span], curve.Knots()[span + 1]};
    const auto sample = [&](int k) { return range.At((k + 0.5) / (steps + 1)); };
    for (int k = 0; k <= steps; ++k) distances[k] = Distance(curve.Evaluate(sample(k)), point);
    for (int k = 0; k <= steps; ++k) {
      // Searches start at the local minima of the samples, and of equal neighbours the first is
      // taken: distances 3, 2, 2, 4 start one search, from the second sample. An end sample is
      // compared with its one neighbour, so minima near the ends of a span are tried too.
      if (k > 0 && distances[k - 1] <= distances[k]) continue;
      if (k < steps && distances[k + 1] < distances[k]) continue;
      const Projection<double> found = ProjectFrom(curve, point, sample(k), tolerance);
      if (found.distance < best.distance) best = found;
    }
  }
  return best;
}

}  // namespace quilmora::nurbs
