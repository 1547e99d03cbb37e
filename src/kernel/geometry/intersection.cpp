// intersection.cpp: the parameter of an intersection curve, and Newton's method for its points.
#include "kernel/geometry/intersection.h"

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

constexpr double kFitTolerance = 1e-10;

// The foot of a point that should lie on the surface, from a guess that may be too far off.
Foot FootOnSurface(const Surface& surface, const Vec3& point, std::optional<Vec2> guess) {
  const Foot near = surface.Project(point, guess);
  if (!guess || Distance(near.point, point) < 10 * kResolution) return near;
  Foot anywhere = surface.Project(point);
  anywhere.uv = surface.Nearest(anywhere.uv, *guess);
  return Distance(anywhere.point, point) < Distance(near.point, point) / 2 ? anywhere : near;
}

}  // namespace

IntersectionCurve::IntersectionCurve(SurfacePtr first, SurfacePtr second, Chart chart)
    : surfaces{std::move(first), std::move(second)}, chart(std::move(chart)) {
  Require(this->chart.points.size() >= 2 && this->chart.baseScale > 0, PK_ERROR_bad_geometry,
          "an intersection has no usable chart");
  PlaceNodes();
  Parameterise();
  param_ = {{params_.front(), params_.back()}, this->chart.closed, this->chart.closed};
  // Each point is solved for from the chord alone.
  fit_ = LazyFit(
      params_, kFitTolerance,
      [this](std::size_t chord, std::span<const double> ts, std::optional<Vec2>,
             std::span<Vec3> values, std::span<Vec2>) {
        for (std::size_t k = 0; k < ts.size(); ++k) values[k] = Solve(chord, ts[k]);
      },
      true);
}

void IntersectionCurve::PlaceNodes() {
  double agreement = 0;
  for (const Vec3& point : chart.points) {
    std::array<Foot, 2> feet;
    for (const int side : {0, 1}) {
      const auto guess = nodes_.empty() ? std::nullopt : std::optional(nodes_.back().uv[side]);
      feet[side] = FootOnSurface(*surfaces[side], point, guess);
    }
    const Vec3 tangent = Cross(feet[0].normal, feet[1].normal);
    if (!nodes_.empty()) agreement += Dot(tangent, point - nodes_.back().point);
    nodes_.push_back({point, Normalized(tangent), {feet[0].uv, feet[1].uv}});
  }
  followsNormals_ = agreement >= 0;
}

// Each chord's scale follows from the one before, so that the speed does not jump between them.
void IntersectionCurve::Parameterise() {
  params_ = {chart.baseParameter};
  double scale = chart.baseScale;
  for (std::size_t i = 1; i < nodes_.size(); ++i) {
    const Vec3 chord = nodes_[i].point - nodes_[i - 1].point;
    params_.push_back(params_.back() + scale * Length(chord));
    if (i + 1 == nodes_.size()) break;
    const Vec3 next = Normalized(nodes_[i + 1].point - nodes_[i].point);
    const double ratio = Dot(nodes_[i].tangent, Normalized(chord)) / Dot(nodes_[i].tangent, next);
    if (ratio > 0 && std::isfinite(ratio)) scale *= ratio;
  }

  if (const auto& start = chart.startTerminator; start && *start != nodes_.front().point) {
    params_.insert(params_.begin(), params_.front() - Distance(*start, nodes_.front().point));
    nodes_.insert(nodes_.begin(), {*start, {}, nodes_.front().uv});
  }
  if (const auto& end = chart.endTerminator; end && *end != nodes_.back().point) {
    params_.push_back(params_.back() + Distance(*end, nodes_.back().point));
    nodes_.push_back({*end, {}, nodes_.back().uv});
  }
  const auto stalls = [](double a, double b) { return !(a < b && std::isfinite(b - a)); };
  Require(std::ranges::adjacent_find(params_, stalls) == params_.end(), PK_ERROR_bad_geometry,
          "an intersection's chart does not advance");
}

Vec3 IntersectionCurve::Solve(std::size_t chord, double t) const {
  const Node &from = nodes_[chord], &to = nodes_[chord + 1];
  const double share = (t - params_[chord]) / (params_[chord + 1] - params_[chord]);
  const Vec3 along = to.point - from.point;
  // How far the curve would leave the chord if it kept the tangent at one end.
  const auto drift = [&](const Vec3& tangent) {
    const double advance = Dot(tangent, along);
    return std::abs(advance) > Length(along) / 2
               ? tangent * (SquaredLength(along) / advance) - along
               : Vec3{};
  };

  // The estimate is a cubic, or a parabola where a terminator leaves one tangent unknown.
  const bool startsSingular = from.tangent == Vec3{}, endsSingular = to.tangent == Vec3{};
  const Vec3 leave = startsSingular ? -drift(to.tangent) : drift(from.tangent);
  const Vec3 arrive = endsSingular ? -drift(from.tangent) : drift(to.tangent);
  const Vec3 estimate =
      from.point + along * share + (leave * (1 - share) - arrive * share) * (share * (1 - share));
  if (share <= 0 || share >= 1) return estimate;

  // Where the surfaces barely cross, or a surface folds back near itself, the iteration can wander
  // off to another branch. On the right one, each surface's parameters stay near their chord.
  const std::array guess{Lerp(from.uv[0], to.uv[0], share), Lerp(from.uv[1], to.uv[1], share)};
  const auto staysNear = [&](const Solution& found) {
    for (const int side : {0, 1}) {
      const double reach = Distance(from.uv[side], to.uv[side]) * std::max(share, 1 - share);
      if (!(Distance(found.uv[side], guess[side]) <= reach + 1e-9)) return false;
    }
    return true;
  };
  const double room =
      Length(along) * std::min(startsSingular ? share : 1, endsSingular ? 1 - share : 1);
  if (const auto found = Converge(estimate, guess, along);
      found && Distance(found->point, estimate) < room / 2 && staysNear(*found)) {
    return found->point;
  }

  // Follow the branch from the start of the chord instead, a step at a time.
  constexpr int kSteps = 16;
  Solution at{from.point, from.uv};
  for (int k = 1; k <= kSteps; ++k) {
    const double step = share / kSteps;
    const auto found = Converge(at.point + along * step, at.uv, along);
    if (!found || !(Distance(found->point, at.point) < 2 * step * Length(along))) return estimate;
    at = *found;
  }
  return at.point;
}

// Newton's method in the plane square to the chord through `point`, from the surfaces' parameters.
std::optional<IntersectionCurve::Solution> IntersectionCurve::Converge(Vec3 point,
                                                                       std::array<Vec2, 2> uv,
                                                                       const Vec3& along) const {
  constexpr int kMaxSteps = 12;
  // Newton's method doubles the digits, so the step after one this short would be nothing.
  constexpr double kConverged = 1e-10;
  const Vec3 across = Normalized(along);
  for (int i = 0; i < kMaxSteps; ++i) {
    const Foot a = surfaces[0]->Project(point, uv[0]), b = surfaces[1]->Project(point, uv[1]);
    const double volume = Dot(Cross(a.normal, b.normal), across);
    if (std::abs(volume) < 1e-9) break;
    const Vec3 move = (Cross(b.normal, across) * Dot(point - a.point, a.normal) +
                       Cross(across, a.normal) * Dot(point - b.point, b.normal)) /
                      volume;
    point -= move;
    uv = {a.uv, b.uv};
    if (Length(move) < kConverged) break;
  }
  return Solution{point, uv};
}

Chart IntersectionCurve::ReversedChart() const {
  Chart reversed = chart;
  std::ranges::reverse(reversed.points);
  std::swap(reversed.startTerminator, reversed.endTerminator);
  const std::size_t last = nodes_.size() - (nodes_.back().point == chart.points.back() ? 1 : 2);
  reversed.baseParameter = param_.range.low + param_.range.high - params_[last];
  reversed.baseScale =
      (params_[last] - params_[last - 1]) / Distance(nodes_[last].point, nodes_[last - 1].point);
  return reversed;
}

CurvePoint IntersectionCurve::Evaluate(double t) const {
  return fit_.Evaluate(param_.closed ? param_.Inside(t) : t);
}

std::vector<double> IntersectionCurve::Breaks(Interval range) const {
  return BreaksWithin(params_, param_, range);
}

}  // namespace quilmora::kernel
