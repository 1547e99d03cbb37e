// bspline.cpp: the NURBS library's splines as kernel geometry.
#include "kernel/geometry/bspline.h"

#include "kernel/geometry/shared_evaluation.h"

namespace quilmora::kernel {
namespace {

// Patches that come from other systems collapse a side only to about this many metres.
constexpr double kPoleTolerance = 1e-7;

// An open spline is continued beyond its ends, as boundaries may overshoot them a little.
double Wrapped(const Parameter& param, double t) { return param.closed ? param.Inside(t) : t; }

std::vector<double> SplineBreaks(const nurbs::KnotVector& knots, const Parameter& param,
                                 Interval range) {
  // A spline with few spans may turn a long way in each.
  constexpr int kLeastPieces = 8, kMostPerSpan = 4;
  // Counts a repeated inner knot as a span of its own, so this is never less than the number of
  // real spans.
  const int spans = knots.PointCount() - knots.Degree();
  const int leastPerSpan = knots.Degree() > 3 ? 2 : 1;
  // Few spans get more cuts each. A cubic of 4 points has 1 span, and 8 / 1 + 1 = 9 is held to 4;
  // one of 7 points has 4 spans and gets 3 cuts in each; from 9 spans on it gets 1.
  const int perSpan =
      knots.Degree() == 1 ? 1 : std::clamp(kLeastPieces / spans + 1, leastPerSpan, kMostPerSpan);
  // Passing perSpan here too reserves the room that lets Subdivided cut the list in place.
  return Subdivided(BreaksWithin(knots.Values(), param, range, perSpan), perSpan);
}

bool EndsMeet(const Curve& curve) {
  const Interval range = curve.Param().range;
  const Vec3 start = curve.Point(range.low);
  // The middle must lie apart from the start, or a curve shrunk to a point would count as closed.
  return Distance(start, curve.Point(range.high)) < kResolution &&
         Distance(start, curve.Point(range.Middle())) > kResolution;
}

Vec2 Flat(const Vec3& point) { return {point.x, point.y}; }

}  // namespace

BCurve::BCurve(nurbs::Curve spline, bool periodic, int dimension)
    : spline(std::move(spline)), dimension(dimension) {
  // The range comes first, as EndsMeet reads it; while closed is still false, Point takes both
  // ends unwrapped.
  param_.range = this->spline.Domain();
  param_.closed = EndsMeet(*this);
  param_.periodic = periodic && param_.closed;
}

CurvePoint BCurve::Evaluate(double t) const {
  const auto [point, derivative] = spline.Derivatives<1>(Wrapped(param_, t));
  return {point, derivative};
}

Vec3 BCurve::Point(double t) const { return spline.Evaluate(Wrapped(param_, t)); }

std::vector<double> BCurve::Breaks(Interval range) const {
  return SplineBreaks(spline.Knots(), param_, range);
}

BSurface::BSurface(nurbs::Surface spline, bool periodicU, bool periodicV)
    : spline(std::move(spline)) {
  for (const int axis : {kU, kV}) {
    const Interval range = Knots(axis).Domain();
    // Poles and seams are judged only at these samples, three steps to each knot span of the other
    // parameter.
    const std::vector<double> across = Subdivided(Knots(1 - axis).Breaks(), 3);
    // Asks the spline directly, since Point would wrap by params_, which is still being filled.
    const auto at = [&](double t, double other) {
      return axis == kU ? this->spline.Evaluate(t, other) : this->spline.Evaluate(other, t);
    };
    const auto isPole = [&](double t) {
      const Vec3 first = at(t, across.back());
      return std::ranges::all_of(
          across, [&](double other) { return Distance(at(t, other), first) < kPoleTolerance; });
    };
    const auto sidesMeet = [&](double other) {
      return Distance(at(range.low, other), at(range.high, other)) < kResolution;
    };

    Parameter& param = params_[axis];
    param = {.range = range, .poleAtLow = isPole(range.low), .poleAtHigh = isPole(range.high)};
    // Two sides shrunk to the same point would also pass sidesMeet, so a pole at the low end rules
    // out a seam.
    param.closed = !param.poleAtLow && std::ranges::all_of(across, sidesMeet);
    param.periodic = param.closed && (axis == kU ? periodicU : periodicV);
  }
}

SurfacePoint BSurface::Evaluate(Vec2 uv) const {
  const nurbs::SurfacePoint at =
      spline.Derivatives(Wrapped(params_[kU], uv.x), Wrapped(params_[kV], uv.y), 1);
  return {at.point, at.du, at.dv};
}

Vec3 BSurface::Point(Vec2 uv) const {
  return spline.Evaluate(Wrapped(params_[kU], uv.x), Wrapped(params_[kV], uv.y));
}

std::vector<double> BSurface::Breaks(int axis, Interval range) const {
  return SplineBreaks(Knots(axis), params_[axis], range);
}

bool BSurface::IsStraight(int axis) const {
  // Two points leave room only for degree 1 and a single span; weights could still make the speed
  // along it uneven.
  return Knots(axis).PointCount() == 2 && !spline.IsRational();
}

SpCurve::SpCurve(SurfacePtr surface, nurbs::Curve spline)
    : SpCurve(std::move(surface), std::make_shared<BCurve>(std::move(spline), false, 2)) {}

SpCurve::SpCurve(SurfacePtr surface, std::shared_ptr<const BCurve> uv)
    : surface(std::move(surface)), uv(std::move(uv)) {
  param_.range = this->uv->Param().range;
  param_.closed = EndsMeet(*this);
  // A curve that goes once round a surface is closed in space while its (u, v) ends differ, and so
  // is never periodic.
  param_.periodic = param_.closed && this->uv->Param().periodic;
}

// With range 0 to 1 and (u, v) running from (0, 0) to (2 pi, 0), t = 2.25 becomes 0.25 and the
// result is (4 pi, 0). Where (u, v) closes as well, the shift is about zero.
Vec2 SpCurve::Unwind(double& t) const {
  if (!param_.closed || param_.range.Contains(t)) return {};
  const double inside = param_.Inside(t);
  const double turns = std::round((t - inside) / param_.Period());
  t = inside;
  return Flat(uv->spline.EndPoint() - uv->spline.StartPoint()) * turns;
}

Vec2 SpCurve::UvAt(double t) const {
  // Must come before the spline is asked, because it changes t.
  const Vec2 shift = Unwind(t);
  return Flat(uv->Point(t)) + shift;
}

SpCurve::UvPoint SpCurve::EvaluateUv(double t) const {
  const Vec2 shift = Unwind(t);
  const CurvePoint at = uv->Evaluate(t);
  // The shift is constant within a period, so the derivative needs none.
  return {Flat(at.point) + shift, Flat(at.derivative)};
}

CurvePoint SpCurve::Evaluate(double t) const {
  const UvPoint flat = EvaluateUv(t);
  const SurfacePoint at = surface->Evaluate(flat.uv);
  return {at.point, at.du * flat.derivative.x + at.dv * flat.derivative.y};
}

template <class Work>
void SpCurve::Locked(Work&& work) const {
  // The lock does not nest: work that called Locked on the same curve would spin for ever.
  while (lock_.test_and_set(std::memory_order_acquire)) {
  }
  work();
  lock_.clear(std::memory_order_release);
}

std::vector<double> SpCurve::Breaks(Interval range) const {
  std::vector<double> breaks;
  Locked([&] {
    if (range == breaksRange_) breaks = breaks_;
  });
  // An empty list means a miss, since a found answer holds at least the two ends of its range.
  if (!breaks.empty()) return breaks;
  breaks = FindBreaks(range);
  // Range and answer change under one lock, so a reader never pairs one with the other's
  // predecessor. Threads that miss together each do the search, and the last to finish is kept.
  Locked([&] {
    breaksRange_ = range;
    breaks_ = breaks;
  });
  return breaks;
}

Curve::SeedList SpCurve::SeedsWithin(Interval range) const {
  // Where evaluating fills caches, what it answers may depend on when it is asked.
  if (!EvaluatesWithoutWriting(*this)) return Curve::SeedsWithin(range);
  SeedList seeds;
  Locked([&] {
    if (range == seedsRange_) seeds = seedsWithin_;
  });
  if (seeds) return seeds;
  // Runs outside the lock because it calls Breaks, which takes the same one.
  seeds = Curve::SeedsWithin(range);
  Locked([&] {
    seedsRange_ = range;
    seedsWithin_ = seeds;
  });
  return seeds;
}

std::vector<double> SpCurve::FindBreaks(Interval range) const {
  // A straight line in (u, v) may cross many pieces of the surface.
  const std::vector<double> own = SplineBreaks(uv->spline.Knots(), param_, range);
  std::vector<double> breaks;
  breaks.reserve(own.size());
  breaks.push_back(own.front());
  // UvAt carries on past the seam, so a gap beyond the range of a closed curve sweeps its true
  // stretch of (u, v) without a jump.
  Vec2 from = UvAt(own.front());
  for (std::size_t i = 1; i < own.size(); ++i) {
    const Vec2 to = UvAt(own[i]);
    // The larger count of the two parameters wins, not their sum.
    std::size_t pieces = 1;
    for (const int axis : {kU, kV}) {
      const Interval swept{std::min(from[axis], to[axis]), std::max(from[axis], to[axis])};
      // Short pieces and those along the other parameter need no cutting.
      if (!surface->IsStraight(axis) &&
          swept.Length() > 0.01 * std::min(surface->Param(axis).range.Length(), kTwoPi))
        pieces = std::max(pieces, surface->Breaks(axis, swept).size() - 1);
    }
    // Cuts are even in t, not placed where the surface's breaks are crossed: a gap from 0 to 1
    // over 4 pieces in u and 3 in v adds 0.25, 0.5, 0.75 and 1. The gap's start is already in the
    // list.
    for (std::size_t k = 1; k <= pieces; ++k)
      breaks.push_back(Interval{own[i - 1], own[i]}.At(static_cast<double>(k) / pieces));
    from = to;
  }
  return breaks;
}

}  // namespace quilmora::kernel
