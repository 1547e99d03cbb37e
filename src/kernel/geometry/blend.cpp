// blend.cpp: evaluation of rolling-ball blends from their spines and supports.
#include "kernel/geometry/blend.h"

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// Of unit vectors.
constexpr double kContactTolerance = 1e-8;
// A section that spans less than this angle, or an arc shorter than this many metres, has shrunk
// to a point, where the supports become tangent. Spines that end there stop a little short of it,
// and the points of edges that end there are good to only about the arc.
constexpr double kPoleAngle = 1e-5, kPoleArc = 1e-7;
// Boundaries may stray a little beyond the contacts; next to a pole, noise would take them far.
constexpr Interval kReach{-0.25, 1.25};

}  // namespace

bool BlendSurface::IsPoint(double angle) const {
  return angle < kPoleAngle || radius * angle < kPoleArc;
}

bool BlendSupport::IsCliff() const {
  const BlendSurface* blend = surface->As<BlendSurface>();
  return blend && blend->radius == 0;
}

BlendSurface::BlendSurface(CurvePtr spine, std::array<BlendSupport, 2> supports)
    : spine(std::move(spine)),
      supports(std::move(supports)),
      radius(std::max(std::abs(this->supports[0].range), std::abs(this->supports[1].range))) {
  Require(std::isfinite(radius), PK_ERROR_bad_geometry, "a blend's radius is not finite");
  Parameter& u = params_[kU] = this->spine->Param();
  params_[kV].range = {0, 1};
  // A piece's contacts are each searched for from the one before, and the first from the piece
  // it halves, or from nowhere: what a piece holds does not depend on what was asked before it.
  for (const int side : {0, 1})
    contacts_[side] =
        LazyFit(this->spine->Breaks(u.range), kContactTolerance,
                [this, side](std::size_t, std::span<const double> us, std::optional<Vec2> last,
                             std::span<Vec3> values, std::span<Vec2> feet) {
                  for (std::size_t k = 0; k < us.size(); ++k) {
                    values[k] = TowardsContact(side, us[k], last);
                    feet[k] = *last;
                  }
                });
  if (radius == 0 || u.closed) return;
  const auto isPole = [&](double t) {
    std::optional<Vec2> first, second;
    return IsPoint(Angle(TowardsContact(0, t, first), TowardsContact(1, t, second)));
  };
  u.poleAtLow = isPole(u.range.low);
  u.poleAtHigh = isPole(u.range.high);
}

Vec3 BlendSurface::TowardsContact(int side, double u, std::optional<Vec2>& last) const {
  const BlendSupport& support = supports[side];
  const Vec3 centre = spine->Point(u);
  // No point of a support is nearer to the ball's centre than its range, so a foot found from the
  // last contact at just that distance is the nearest, and the search over the whole surface is
  // not needed.
  std::optional<Foot> foot;
  if (last && !support.IsCliff()) {
    const Foot near = support.surface->Project(centre, last);
    if (std::abs(Distance(near.point, centre) - std::abs(support.range)) < kResolution) foot = near;
  }
  if (!foot) foot = support.surface->Project(centre);
  last = foot->uv;
  return support.IsCliff() || support.range > 0 ? -foot->normal : foot->normal;
}

BlendSurface::Section BlendSurface::Section::Between(const Vec3& first, const Vec3& last) {
  const Vec3 x = Normalized(first);
  // Where the contacts all but coincide, at a pole, what is left of `last` is rounding, which one
  // pass does not make square to x; the second keeps the arc from swinging out.
  Vec3 across = last - x * Dot(last, x);
  across -= x * Dot(across, x);
  const Vec3 y = Normalized(across);
  return {x, y, std::atan2(Dot(last, y), Dot(last, x))};
}

BlendSurface::Section BlendSurface::SectionAt(double u) const {
  u = params_[kU].Inside(u);
  return Section::Between(contacts_[0].Evaluate(u).point, contacts_[1].Evaluate(u).point);
}

SurfacePoint BlendSurface::Evaluate(Vec2 uv) const {
  const double u = params_[kU].closed ? params_[kU].Inside(uv.x) : uv.x;
  const CurvePoint centre = spine->Evaluate(u);
  const CurvePoint first = contacts_[0].Evaluate(u), last = contacts_[1].Evaluate(u);
  const Section section = Section::Between(first.point, last.point);

  // A central difference along the contacts' own derivatives, which cannot straddle a break.
  const double rate = Length(first.derivative) + Length(last.derivative);
  const double h = rate > 0 ? 1e-6 / rate : 1;
  const auto moved = [&](double step) {
    return Section::Between(first.point + first.derivative * step,
                            last.point + last.derivative * step)
        .Direction(uv.y);
  };
  const double turned = uv.y * section.angle;
  return {centre.point + section.Direction(uv.y) * radius,
          centre.derivative + (moved(h) - moved(-h)) * (radius / (2 * h)),
          (section.y * std::cos(turned) - section.x * std::sin(turned)) * (radius * section.angle)};
}

Foot BlendSurface::Project(const Vec3& point, std::optional<Vec2> guess) const {
  const double u = guess ? spine->InvertNear(point, guess->x) : spine->Invert(point);
  const Vec3 centre = spine->Point(u);
  const Vec3 out = Normalized(point - centre);
  double v = guess ? guess->y : 0.5;
  if (radius > 0) {
    const Section section = SectionAt(u);
    if (!IsPoint(section.angle))
      v = kReach.Clamp(kFullTurn.Nearest(std::atan2(Dot(out, section.y), Dot(out, section.x)),
                                         section.angle / 2) /
                       section.angle);
  }
  return {{u, v}, centre + out * radius, out};
}

std::vector<double> BlendSurface::Breaks(int axis, Interval range) const {
  return axis == kU ? spine->Breaks(range) : EvenBreaks(range, 0.5);
}

BlendBound::BlendBound(std::shared_ptr<const BlendSurface> blend, int touched)
    : blend(std::move(blend)),
      touched(touched),
      centres_(this->blend->supports[touched].surface, this->blend->supports[touched].range) {
  params_ = {centres_.Param(kU), centres_.Param(kV)};
}

SurfacePoint BlendBound::Evaluate(Vec2) const {
  Fail(PK_ERROR_bad_geometry, "the bound of a blend has no parameters");
}

// The zero set of how far a ball that touches one support is from touching the other.
Foot BlendBound::Project(const Vec3& point, std::optional<Vec2> guess) const {
  const BlendSupport& other = blend->supports[1 - touched];
  const Vec2 uv = centres_.base->Project(point, guess).uv;
  const SurfacePoint contact = centres_.base->Evaluate(uv), centre = centres_.Evaluate(uv);
  const Foot foot = other.surface->Project(centre.point);
  const double misfit =
      Dot(centre.point - foot.point, foot.normal) - (other.IsCliff() ? blend->radius : other.range);

  // The gradient over the touched support, from the misfit's rates along u and v.
  const Vec3 normal = Cross(contact.du, contact.dv);
  const Vec3 gradient = (Cross(contact.dv, normal) * Dot(centre.du, foot.normal) +
                         Cross(normal, contact.du) * Dot(centre.dv, foot.normal)) /
                        SquaredLength(normal);
  if (!(SquaredLength(gradient) > 0)) return {uv, point, {}};
  return {uv, point - gradient * (misfit / SquaredLength(gradient)), Normalized(gradient)};
}

}  // namespace quilmora::kernel
