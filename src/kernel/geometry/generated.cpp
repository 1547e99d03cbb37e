// generated.cpp: swept, spun and offset surfaces.
#include "kernel/geometry/generated.h"

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// Profiles that come from other systems reach the axis only to about this many metres.
constexpr double kPoleTolerance = 1e-7;

bool IsLine(const Curve& curve) { return curve.Class() == PK_CLASS_line; }

// Descends from the best seeds; `start` completes a seed to the surface's parameters.
template <class Start>
Vec2 InvertFromProfile(const Surface& surface, const std::vector<Seed<double>>& seeds,
                       const Vec3& point, const Vec3& flattened, Start&& start) {
  // Seeds hold only u and are matched in the flattened space, so `flattened` must be made by the
  // same mapping as the seeds were. Each candidate is then refined on the real surface and
  // returned with its true distance to the point.
  const Vec2 uv = BestFromSeeds(seeds, flattened, [&](double u) {
    const Vec2 found = surface.InvertNear(point, {u, start(u)});
    return std::pair(found, Distance(surface.Point(found), point));
  });
  return {surface.Param(kU).Inside(uv.x), surface.Param(kV).Inside(uv.y)};
}

}  // namespace

SweptSurface::SweptSurface(CurvePtr section, const Vec3& direction)
    : section(std::move(section)), direction(Normalized(direction)) {
  // A normalised vector has squared length 1, so 0.5 tells it from a zero vector; a NaN fails the
  // comparison too. The member is tested, not the argument of the same name, which is not
  // normalised.
  Require(SquaredLength(this->direction) > 0.5, PK_ERROR_bad_geometry, "a sweep has no direction");
  params_[kU] = this->section->Param();
}

SurfacePoint SweptSurface::Evaluate(Vec2 uv) const {
  const CurvePoint at = section->Evaluate(uv.x);
  return {at.point + direction * uv.y, at.derivative, direction};
}

Vec2 SweptSurface::Invert(const Vec3& point) const {
  // Crossing with the unit direction removes the component along it and keeps distances square to
  // it. With direction (0, 0, 1), the point (3, 4, 7) becomes (4, -3, 0), whatever its height, so
  // a point and the section can be compared without knowing v.
  const auto& seeds = seeds_.Get([&] {
    return SeedsAlong(Subdivided(section->Breaks(params_[kU].range), 2),
                      [&](double u) { return Cross(section->Point(u), direction); });
  });
  // Once u is guessed, v is the height of the point above the section along the direction.
  return InvertFromProfile(*this, seeds, point, Cross(point, direction),
                           [&](double u) { return Dot(point - section->Point(u), direction); });
}

std::vector<double> SweptSurface::Breaks(int axis, Interval range) const {
  return axis == kU ? section->Breaks(range) : std::vector{range.low, range.high};
}

bool SweptSurface::IsStraight(int axis) const { return axis == kV || IsLine(*section); }

SpunSurface::SpunSurface(CurvePtr profile, const Vec3& base, const Vec3& axis,
                         std::optional<Interval> limits)
    : profile(std::move(profile)), base(base), axis(Normalized(axis)) {
  Require(IsFinite(base) && SquaredLength(this->axis) > 0.5, PK_ERROR_bad_geometry,
          "a spin has no axis");
  Parameter& u = params_[kU] = this->profile->Param();
  if (limits) {
    Require(limits->low < limits->high, PK_ERROR_bad_geometry, "a spin's limits are unsound");
    // Assigning a fresh Parameter also drops the profile's closed and periodic flags, which a cut
    // profile no longer deserves. Limits equal to the full range leave them as they are.
    if (*limits != u.range) u = {.range = *limits};
  }
  // Flatten reads `base` and `axis`, so both must be set by now. The range must be final as well,
  // since limits move the ends that are tested.
  u.poleAtLow = Flatten(this->profile->Point(u.range.low)).x < kPoleTolerance;
  u.poleAtHigh = Flatten(this->profile->Point(u.range.high)).x < kPoleTolerance;
  // A closed profile starts and ends at one point, so testing the low end is enough. When that
  // point is on the axis, both ends are poles and u must not wrap across them.
  if (u.poleAtLow) u.closed = u.periodic = false;
  params_[kV] = kFullTurn;
}

Vec3 SpunSurface::Flatten(const Vec3& point) const {
  // With the base at the origin and the axis along z, (3, 4, 7) gives (5, 7, 0).
  return {Length(Radial(point - base)), Dot(point - base, axis), 0};
}

SurfacePoint SpunSurface::Evaluate(Vec2 uv) const {
  const double c = std::cos(uv.y), s = std::sin(uv.y);
  // The part along the axis stays and only the radial part turns. Points must be passed relative
  // to `base`; derivatives are passed as they are.
  const auto turned = [&](const Vec3& vector) {
    const Vec3 out = Radial(vector);
    return vector - out + out * c + Cross(axis, out) * s;
  };
  const CurvePoint at = profile->Evaluate(uv.x);
  const Vec3 arm = turned(at.point - base);
  // The derivative by v is the axis crossed with the turned arm, so it vanishes where the profile
  // meets the axis.
  return {base + arm, turned(at.derivative), Cross(axis, arm)};
}

Vec2 SpunSurface::Invert(const Vec3& point) const {
  const auto& seeds = seeds_.Get([&] {
    // Without the ends, because a seed on the axis has no angle.
    const std::vector<double> us = Subdivided(profile->Breaks(params_[kU].range), 3);
    return SeedsAlong({us.begin() + 1, us.end() - 1},
                      [&](double u) { return Flatten(profile->Point(u)); });
  });
  const Vec3 out = Radial(point - base);
  return InvertFromProfile(*this, seeds, point, Flatten(point), [&](double u) {
    const Vec3 arm = Radial(profile->Point(u) - base);
    // The signed angle from the profile's arm to the point's, right-handed about the axis. For the
    // axis along z, an arm (1, 0, 0) and a point's (0, 2, 0) give atan2(2, 0), a quarter turn. The
    // arms' lengths scale both arguments alike and need no normalising.
    return std::atan2(Dot(Cross(arm, out), axis), Dot(arm, out));
  });
}

std::vector<double> SpunSurface::Breaks(int along, Interval range) const {
  return along == kU ? profile->Breaks(range) : EvenBreaks(range, kBreakAngle);
}

bool SpunSurface::IsStraight(int along) const { return along == kU && IsLine(*profile); }

OffsetSurface::OffsetSurface(SurfacePtr base, double distance)
    : base(std::move(base)), distance(distance) {
  Require(std::isfinite(distance), PK_ERROR_bad_geometry, "an offset is not finite");
  for (const int axis : {kU, kV}) {
    Parameter& param = params_[axis] = this->base->Param(axis);
    // A pole stays one only where the base has a single normal: a cone's apex opens into a circle.
    const auto staysPole = [&](double end) {
      // Compares two offset points at the same end, a quarter and three quarters along the other
      // parameter. Over a full turn they are opposite each other: a cone of half angle 45 degrees
      // offset by 0.01 puts them about 0.014 apart, so its apex is no longer a pole.
      Vec2 a, b;
      a[axis] = b[axis] = end;
      a[1 - axis] = this->base->Param(1 - axis).range.At(0.25);
      b[1 - axis] = this->base->Param(1 - axis).range.At(0.75);
      return Distance(Point(a), Point(b)) < 10 * kPoleTolerance;
    };
    param.poleAtLow = param.poleAtLow && staysPole(param.range.low);
    param.poleAtHigh = param.poleAtHigh && staysPole(param.range.high);
  }
}

// The base's normal from its derivatives at hand, which saves evaluating them again. Only for the
// bases whose normal is just that; at a pole or a cusp the base steps off it.
Vec3 OffsetSurface::BaseNormal(Vec2 uv, const SurfacePoint& at) const {
  const PK_CLASS_t kind = base->Class();
  if (kind != PK_CLASS_bsurf && kind != PK_CLASS_swept && kind != PK_CLASS_spun)
    return base->Normal(uv);
  const Vec3 normal = Cross(at.du, at.dv);
  // The test is relative, so it does not depend on the model's scale. Perpendicular derivatives of
  // length 1 pass easily, 1 against 2e-9, while lengths 1 and 1e-10 fail and leave the normal to
  // the base.
  if (Length(normal) > 1e-9 * (SquaredLength(at.du) + SquaredLength(at.dv)))
    return Normalized(normal);
  return base->Normal(uv);
}

Vec3 OffsetSurface::Point(Vec2 uv) const {
  const SurfacePoint at = base->Evaluate(uv);
  return at.point + BaseNormal(uv, at) * distance;
}

SurfacePoint OffsetSurface::Evaluate(Vec2 uv) const {
  // The normal's derivatives come from central differences, good to about 1e-9 with this step.
  const auto turn = [&](int axis) {
    const Parameter& param = params_[axis];
    const double h = 1e-6 * std::min(param.range.Length(), 1.0);
    Vec2 before = uv, after = uv;
    // At an open end the step that would leave the range is dropped, making the difference
    // one-sided; hence the division by the actual gap and not by 2h. A closed parameter may step
    // across its seam.
    if (param.closed || uv[axis] - h >= param.range.low) before[axis] -= h;
    if (param.closed || uv[axis] + h <= param.range.high) after[axis] += h;
    return (base->Normal(after) - base->Normal(before)) / (after[axis] - before[axis]);
  };
  const SurfacePoint at = base->Evaluate(uv);
  return {at.point + BaseNormal(uv, at) * distance, at.du + turn(kU) * distance,
          at.dv + turn(kV) * distance};
}

// An offset point lies on the base's normal at its own parameters, so the base's answer serves
// unchanged.
Vec2 OffsetSurface::Invert(const Vec3& point) const { return base->Invert(point); }

Vec2 OffsetSurface::InvertNear(const Vec3& point, Vec2 guess) const {
  return base->InvertNear(point, guess);
}

Foot OffsetSurface::Project(const Vec3& point, std::optional<Vec2> guess) const {
  Foot foot = base->Project(point, guess);
  foot.point += foot.normal * distance;
  return foot;
}

Vec2 OffsetSurface::InvertOnFace(const Vec3& point, Vec2 guess) const {
  return Continued(point, InvertNear(point, guess));
}

Foot OffsetSurface::ProjectPast(const Vec3& point, std::optional<Vec2> guess) const {
  const Foot foot = Project(point, guess);
  const Vec2 uv = Continued(point, foot.uv);
  // A foot that was not moved is returned as projected; otherwise point and normal are evaluated
  // afresh at the continued parameters.
  return uv == foot.uv ? foot : Foot{uv, Point(uv), Normal(uv)};
}

Vec2 OffsetSurface::Continued(const Vec3& point, Vec2 uv) const {
  const Vec3 foot = Point(uv);
  // Continuing is tried only if the point is off the surface and the foot sits at an open end. The
  // negated comparison also returns `uv` when the distance is NaN.
  if (!(Distance(foot, point) > kResolution) || !AtOpenEnd(uv)) return uv;
  constexpr double kReach = 0.25;
  const Vec2 past = InvertPast(point, uv, kReach);
  const Vec3 there = Point(past);
  const bool nearer = Distance(there, point) < Distance(foot, point);
  // The second condition bounds the overrun: with an offset of -0.002, the continued point may lie
  // at most 0.002 from the foot at the end.
  return nearer && Distance(there, foot) <= std::abs(distance) ? past : uv;
}

bool OffsetSurface::AtOpenEnd(Vec2 uv) const {
  return std::ranges::any_of(std::array{kU, kV}, [&](int axis) {
    const Parameter& param = params_[axis];
    // The margin scales with the range, 2e-9 for a range of length 2, so that an end reached with
    // rounding still counts.
    const double near = 1e-9 * param.range.Length();
    return !param.closed &&
           (uv[axis] <= param.range.low + near || uv[axis] >= param.range.high - near);
  });
}

std::vector<double> OffsetSurface::Breaks(int axis, Interval range) const {
  return base->Breaks(axis, range);
}

}  // namespace quilmora::kernel
