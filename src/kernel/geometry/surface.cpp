// surface.cpp: what can be done with any surface through its evaluator.
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {
namespace {

constexpr int kMaxSteps = 40;
constexpr int kMaxHalvings = 8;
// Metres. Rounding alone moves points of a large model by about this much.
constexpr double kConverged = 1e-13;

// A symmetric 2 x 2 matrix.
struct Form {
  double uu, uv, vv;

  bool IsDefinite() const { return uu > 0 && uu * vv - uv * uv > 1e-14 * uu * vv; }
  Vec2 Solve(Vec2 side) const {
    if (IsDefinite())
      return Vec2{side.x * vv - side.y * uv, side.y * uu - side.x * uv} / (uu * vv - uv * uv);
    if (uu >= vv) return {uu > 0 ? side.x / uu : 0, 0};
    return {0, side.y / vv};
  }
};

Form Metric(const SurfacePoint& at) {
  return {Dot(at.du, at.du), Dot(at.du, at.dv), Dot(at.dv, at.dv)};
}

// The search for the point of a surface that is nearest to a target.
class Descent {
 public:
  // `reach`: how far, as a share of each open range, the search may go past its ends.
  Descent(const Surface& surface, const Vec3& target, Vec2 start, double reach = 0)
      : surface_(surface),
        target_(target),
        allowed_{Widened(kU, reach), Widened(kV, reach)},
        uv_(Keep(start)),
        at_(surface.Evaluate(uv_)) {}

  std::pair<Vec2, double> Run() {
    double lastMove = kInfinity;
    bool curved = false;
    for (int i = 0; i < kMaxSteps; ++i) {
      const Vec2 step = Step(curved ? Hessian() : Metric(at_));
      const double move = Length(at_.du * step.x + at_.dv * step.y);
      if (!(move > kConverged) || !Take(step)) break;
      // Far from a curved surface, steps that ignore the curvature shrink only slowly.
      curved = curved || (i > 0 && move > 0.05 * lastMove);
      lastMove = move;
    }
    return {uv_, Distance(at_.point, target_)};
  }

 private:
  Interval Widened(int axis, double reach) const {
    const Interval range = surface_.Param(axis).range;
    const double margin = reach * range.Length();
    return {range.low - margin, range.high + margin};
  }

  Vec2 Keep(Vec2 uv) const {
    for (const int axis : {kU, kV})
      if (!surface_.Param(axis).closed) uv[axis] = allowed_[axis].Clamp(uv[axis]);
    return uv;
  }

  Form Hessian() const {
    const Vec3 miss = target_ - at_.point;
    Form form = Metric(at_);
    for (const int axis : {kU, kV}) {
      const Interval range = surface_.Param(axis).range;
      const double h = 1e-6 * std::min(range.Length(), 1.0) * (uv_[axis] < range.Middle() ? 1 : -1);
      Vec2 beside = uv_;
      beside[axis] += h;
      const SurfacePoint there = surface_.Evaluate(beside);
      if (axis == kU) {
        form.uu -= Dot(miss, there.du - at_.du) / h;
        form.uv -= Dot(miss, there.dv - at_.dv) / h;
      } else {
        form.vv -= Dot(miss, there.dv - at_.dv) / h;
      }
    }
    return form.IsDefinite() ? form : Metric(at_);
  }

  // A parameter that meets its bound stops there, and the other slides along the boundary.
  Vec2 Step(const Form& form) const {
    const Vec3 miss = target_ - at_.point;
    const Vec2 pull{Dot(miss, at_.du), Dot(miss, at_.dv)};
    Vec2 step = form.Solve(pull);
    for (const int axis : {kU, kV}) {
      const Parameter& param = surface_.Param(axis);
      if (param.closed) {
        // Near a pole a short move in space is a long one round it.
        step[axis] = std::clamp(step[axis], -param.Period() / 4, param.Period() / 4);
      } else if (!allowed_[axis].Contains(uv_[axis] + step[axis])) {
        const double stiffness = axis == kU ? form.vv : form.uu;
        step[axis] = allowed_[axis].Clamp(uv_[axis] + step[axis]) - uv_[axis];
        step[1 - axis] = stiffness > 0 ? (pull[1 - axis] - form.uv * step[axis]) / stiffness : 0;
      }
    }
    return Keep(uv_ + step) - uv_;
  }

  bool Take(Vec2 step) {
    const double distance = Distance(at_.point, target_);
    for (int i = 0; i < kMaxHalvings; ++i, step *= 0.5) {
      const Vec2 next = Keep(uv_ + step);
      const SurfacePoint trial = surface_.Evaluate(next);
      if (Distance(trial.point, target_) > distance + kConverged) continue;
      uv_ = next;
      at_ = trial;
      return true;
    }
    return false;
  }

  const Surface& surface_;
  Vec3 target_;
  std::array<Interval, 2> allowed_;
  Vec2 uv_;
  SurfacePoint at_;
};

// One in the middle of each cell of a grid, because a seed on a pole or a seam would lead nowhere
// in particular.
std::vector<Seed<Vec2>> SeedsOver(const Surface& surface) {
  constexpr std::size_t kFew = 6, kMostCells = 20'000;
  std::array<std::vector<double>, 2> lines;
  for (const int axis : {kU, kV}) {
    lines[axis] = surface.Breaks(axis, surface.Param(axis).range);
    if (lines[axis].size() < kFew) lines[axis] = Subdivided(lines[axis], 3);
  }
  while (lines[kU].size() * lines[kV].size() > kMostCells) {
    std::vector<double>& longer = lines[lines[kU].size() > lines[kV].size() ? kU : kV];
    std::vector<double> thinned;
    for (std::size_t i = 0; i + 1 < longer.size(); i += 2) thinned.push_back(longer[i]);
    thinned.push_back(longer.back());
    longer = std::move(thinned);
  }

  std::vector<Seed<Vec2>> seeds;
  for (std::size_t i = 1; i < lines[kU].size(); ++i) {
    for (std::size_t j = 1; j < lines[kV].size(); ++j) {
      const Interval u{lines[kU][i - 1], lines[kU][i]}, v{lines[kV][j - 1], lines[kV][j]};
      const SurfacePoint at = surface.Evaluate({u.Middle(), v.Middle()});
      const double radius = (Length(at.du) * u.Length() + Length(at.dv) * v.Length()) / 2;
      seeds.push_back({{u.Middle(), v.Middle()}, at.point, radius});
    }
  }
  return seeds;
}

}  // namespace

Vec2 SurfacePoint::Solve(const Vec3& step) const {
  return Metric(*this).Solve({Dot(step, du), Dot(step, dv)});
}

bool HasNoBoundary(const Surface& surface) {
  const auto shuts = [&](int axis) {
    const Parameter& param = surface.Param(axis);
    return surface.Param(1 - axis).closed &&
           (param.closed || (param.poleAtLow && param.poleAtHigh));
  };
  return shuts(kU) || shuts(kV);
}

Vec3 Surface::Normal(Vec2 uv) const {
  // Fractions of the way to the middle of the range, to step off a pole or a cusp.
  for (const double retreat : {0.0, 1e-7, 1e-5, 1e-3}) {
    const SurfacePoint at =
        Evaluate(Lerp(uv, {params_[kU].range.Middle(), params_[kV].range.Middle()}, retreat));
    const Vec3 normal = Cross(at.du, at.dv);
    if (Length(normal) > 1e-9 * (SquaredLength(at.du) + SquaredLength(at.dv)) || retreat == 1e-3)
      return Normalized(normal);
  }
  return {};
}

std::shared_ptr<const Surface> CoveringMemo::Get(const UvBox& box, double tolerance,
                                                 const Fit& fit) const {
  const auto same = [&](const Kept& kept) {
    return kept.box == box && kept.tolerance == tolerance;
  };
  {
    const std::scoped_lock lock(lock_);
    if (const auto found = std::ranges::find_if(kept_, same); found != kept_.end())
      return found->spline;
  }
  // Fitted outside the lock: the fit evaluates surfaces, which may ask for covering splines too.
  // Two threads may fit the same box; their splines are equal.
  std::shared_ptr<const Surface> spline = fit();
  const std::scoped_lock lock(lock_);
  if (std::ranges::find_if(kept_, same) == kept_.end()) {
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    kept_.push_back({box, tolerance, spline});
  }
  return spline;
}

Vec2 Surface::Invert(const Vec3& point) const {
  const auto& seeds = seeds_.Get([&] { return SeedsOver(*this); });
  const Vec2 uv =
      BestFromSeeds(seeds, point, [&](Vec2 start) { return Descent(*this, point, start).Run(); });
  return {params_[kU].Inside(uv.x), params_[kV].Inside(uv.y)};
}

Vec2 Surface::InvertNear(const Vec3& point, Vec2 guess) const {
  return Nearest(Descent(*this, point, guess).Run().first, guess);
}

Vec2 Surface::InvertPast(const Vec3& point, Vec2 guess, double reach) const {
  return Descent(*this, point, guess, reach).Run().first;
}

Foot Surface::Project(const Vec3& point, std::optional<Vec2> guess) const {
  const Vec2 uv = guess ? InvertNear(point, *guess) : Invert(point);
  return {uv, Point(uv), Normal(uv)};
}

}  // namespace quilmora::kernel
