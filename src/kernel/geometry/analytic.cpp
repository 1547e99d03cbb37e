// analytic.cpp: closed-form evaluation and inversion.
#include "kernel/geometry/analytic.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// Nearer to the axis than this, in metres, the angle about it is only rounding noise.
constexpr double kOnAxis = 1e-11;

// Gives every unsound shape in this code the same error code, with only the message differing.
void RequireShape(bool holds, const char* problem) {
  Require(holds, PK_ERROR_bad_geometry, problem);
}

// A NaN fails the first comparison and an infinity the second test, so callers need no checks of
// their own for either.
bool IsSize(double length) { return length > 0 && std::isfinite(length); }

// The second value is the derivative by t. Circles use this too, with a equal to b.
CurvePoint OnEllipse(const Transform& frame, double a, double b, double t) {
  const double c = std::cos(t), s = std::sin(t);
  return {frame.origin + frame.x * (a * c) + frame.y * (b * s),
          frame.y * (b * c) - frame.x * (a * s)};
}

// An angle's cosine and sine. Grids, and the checks that compare two surfaces point by point,
// ask for the same angles again and in turn, so each thread keeps the last two. Angles are
// matched by their bits, since -0 and 0 have sines of their own. The angle about a revolved
// surface's axis and the one along its profile are kept apart, since a point asks for both.
struct Turn {
  std::uint64_t bits;
  double cos, sin;
};
using RecentTurns = std::array<Turn, 2>;
// The starting entries are true ones, the bits of angle 0 with cosine 1 and sine 0, so no flag for
// an empty slot is needed.
[[gnu::tls_model("initial-exec")]] thread_local RecentTurns recentTurns{{{0, 1, 0}, {0, 1, 0}}};
[[gnu::tls_model("initial-exec")]] thread_local RecentTurns recentBends{{{0, 1, 0}, {0, 1, 0}}};

// A match with the older entry swaps it to the front; a miss pushes the newer one back and
// overwrites the front. Angles asked for as 0.1, 0.2, 0.1, 0.2 are thus computed just twice. The
// pair is returned by value, since the next call may replace the entry.
std::pair<double, double> CosSinKept(RecentTurns& recent, double angle) {
  const auto bits = std::bit_cast<std::uint64_t>(angle);
  auto& [last, before] = recent;
  if (bits == before.bits) std::swap(last, before);
  if (bits != last.bits) {
    before = last;
    last = {bits, std::cos(angle), std::sin(angle)};
  }
  return {last.cos, last.sin};
}

std::pair<double, double> CosSin(double angle) { return CosSinKept(recentTurns, angle); }
std::pair<double, double> CosSinAlong(double angle) { return CosSinKept(recentBends, angle); }

// From 0 to 2 pi.
double AngleOf(double x, double y) {
  // atan2 gives -pi to pi, so (0, -1) comes as -pi/2 and leaves as 3 pi/2. A tiny negative angle
  // rounds to 2 pi itself, so the upper end can occur.
  const double angle = std::atan2(y, x);
  return angle < 0 ? angle + kTwoPi : angle;
}

Parameter PoleToPole(double limit) {
  return {.range = {-limit, limit}, .poleAtLow = true, .poleAtHigh = true};
}

}  // namespace

Transform MakeFrame(const Vec3& origin, const Vec3& axis, const Vec3& reference) {
  const Vec3 z = Normalized(axis);
  // Crossing with z drops the part of the reference along the axis: axis (0, 0, 1) and reference
  // (1, 0, 1) give y = (0, 1, 0) and x = (1, 0, 0). A reference parallel to the axis leaves
  // nothing to normalise; the 0.5 below tells a unit vector from zero or NaN.
  const Vec3 y = Normalized(Cross(z, reference));
  RequireShape(IsFinite(origin) && SquaredLength(y) > 0.5, "the directions make no frame");
  return {Cross(y, z), y, z, origin};
}

Line::Line(const Vec3& origin, const Vec3& direction)
    : origin(origin), direction(Normalized(direction)) {
  // `this->` matters: the bare name is the parameter, not yet normalised, and a short but valid
  // direction such as (0.1, 0, 0) would fail the test.
  RequireShape(IsFinite(origin) && SquaredLength(this->direction) > 0.5, "a line has no direction");
}

Circle::Circle(const Transform& frame, double radius) : frame(frame), radius(radius) {
  RequireShape(IsSize(radius), "a circle's radius is not positive");
  param_ = kFullTurn;
}

CurvePoint Circle::Evaluate(double t) const { return OnEllipse(frame, radius, radius, t); }

double Circle::Invert(const Vec3& point) const {
  const Vec3 local = InFrame(frame, point);
  return AngleOf(local.x, local.y);
}

double Circle::InvertNear(const Vec3& point, double guess) const {
  return param_.Nearest(Invert(point), guess);
}

std::vector<double> Circle::Breaks(Interval range) const { return EvenBreaks(range, kBreakAngle); }

Ellipse::Ellipse(const Transform& frame, double major, double minor)
    : frame(frame), major(major), minor(minor) {
  RequireShape(IsSize(minor) && IsSize(major) && minor <= major, "an ellipse's radii are unsound");
  param_ = kFullTurn;
}

CurvePoint Ellipse::Evaluate(double t) const { return OnEllipse(frame, major, minor, t); }

double Ellipse::Invert(const Vec3& point) const {
  const Vec3 local = InFrame(frame, point);
  // Dividing by the radii undoes the ellipse's stretch, which gives the exact parameter for a
  // point on the curve. With radii 2 and 1, the point at pi/4 is (1.414, 0.707), whose plain angle
  // would be 0.46. Off the curve it is only the first guess for InvertNear.
  return param_.Inside(InvertNear(point, AngleOf(local.x / major, local.y / minor)));
}

std::vector<double> Ellipse::Breaks(Interval range) const {
  return EvenBreaks(range, kBreakAngle / 2);
}

Plane::Plane(const Transform& frame) : frame(frame) {}

SurfacePoint Plane::Evaluate(Vec2 uv) const {
  return {frame.origin + frame.x * uv.x + frame.y * uv.y, frame.x, frame.y};
}

Vec2 Plane::Invert(const Vec3& point) const {
  return {Dot(point - frame.origin, frame.x), Dot(point - frame.origin, frame.y)};
}

Revolved::Revolved(const Transform& frame) : frame(frame) { params_[kU] = kFullTurn; }

SurfacePoint Revolved::Evaluate(Vec2 uv) const {
  // OnEllipse's sums at unit radii about a zero origin.
  const auto [c, s] = CosSin(uv.x);
  const Vec3 out = Vec3{} + frame.x * c + frame.y * s, round = frame.y * c - frame.x * s;
  const auto [point, slope] = Profile(uv.y);
  return {frame.origin + out * point.x + frame.z * point.y, round * point.x,
          out * slope.x + frame.z * slope.y};
}

// The same sums as Evaluate's, without the derivatives: OnEllipse's point at unit radii about a
// zero origin, whose addition stays since it turns -0 into 0.
Vec3 Revolved::Point(Vec2 uv) const {
  const auto [c, s] = CosSin(uv.x);
  const Vec3 out = Vec3{} + frame.x * c + frame.y * s;
  const Vec2 point = Profile(uv.y).point;
  return frame.origin + out * point.x + frame.z * point.y;
}

// Turns the profile's slope by a right angle instead of crossing the surface derivatives, because
// the one along u vanishes on the axis. At a sphere's top the slope is (-1, 0), which still gives
// the normal +z.
Vec3 Revolved::Normal(Vec2 uv) const {
  const Vec2 slope = Normalized(Profile(uv.y).derivative);
  const auto [c, s] = CosSin(uv.x);
  return frame.Vector({c * slope.y, s * slope.y, -slope.x});
}

// Works in two steps: the angle about the axis gives u, and the distance from the axis with the
// height gives a point in the half plane, which the derived class inverts to v.
Vec2 Revolved::Invert(const Vec3& point) const {
  const Vec3 local = InFrame(frame, point);
  const double v = InvertProfile({Length(Vec2{local.x, local.y}), local.z});
  return {AngleOf(local.x, local.y), params_[kV].Inside(v)};
}

Vec2 Revolved::InvertNear(const Vec3& point, Vec2 guess) const {
  Vec2 uv = Nearest(Invert(point), guess);
  // The cross product's length is the distance from the axis, as z is a unit vector. On the axis
  // any u fits, so the guess is kept and a caller that follows a path sees no jump.
  if (SquaredLength(Cross(point - frame.origin, frame.z)) < kOnAxis * kOnAxis) uv.x = guess.x;
  return uv;
}

std::vector<double> Revolved::Breaks(int axis, Interval range) const {
  if (IsStraight(axis)) return {range.low, range.high};
  return EvenBreaks(range, kBreakAngle);
}

Cylinder::Cylinder(const Transform& frame, double radius) : Revolved(frame), radius(radius) {
  RequireShape(IsSize(radius), "a cylinder's radius is not positive");
}

Cone::Cone(const Transform& frame, double radius, double halfAngle)
    : Revolved(frame), radius(radius), halfAngle(halfAngle), slope(std::tan(halfAngle)) {
  RequireShape((radius == 0 || IsSize(radius)) && halfAngle > 0 && halfAngle < kPi / 2,
               "a cone's radius or half angle is unsound");
  // The range starts where the profile meets the axis: radius 2 and slope 0.5 give v = -4, and 2 -
  // 4 * 0.5 = 0. The half angle's limits keep the slope above zero for this division.
  params_[kV] = {.range = {-radius / slope, kUnbounded}, .poleAtLow = true};
}

// The foot of the perpendicular on the profile line, with v as a height and not a length along the
// line. For radius 1 and slope 1, the point (3, 0) gives v = 1, whose profile point is (2, 1).
double Cone::InvertProfile(Vec2 point) const {
  return (point.y + (point.x - radius) * slope) / (1 + slope * slope);
}

Sphere::Sphere(const Transform& frame, double radius) : Revolved(frame), radius(radius) {
  RequireShape(IsSize(radius), "a sphere's radius is not positive");
  params_[kV] = PoleToPole(kPi / 2);
}

Revolved::ProfilePoint Sphere::Profile(double v) const {
  const auto [cosine, sine] = CosSinAlong(v);
  const double c = radius * cosine, s = radius * sine;
  return {{c, s}, {-s, c}};
}

Torus::Torus(const Transform& frame, double major, double minor)
    : Revolved(frame), major(major), minor(minor) {
  RequireShape(IsSize(minor) && IsSize(major + minor) && major != 0, "a torus's radii are unsound");
  // Unless the tube clears the axis, v stops where major + minor cos v is 0: radii 1 and 2 give
  // acos(-0.5) = 2 pi/3. A negative major is accepted while the sum stays positive, which also
  // keeps the argument of acos within its domain.
  params_[kV] = major > minor ? Parameter{.range = {-kPi, kPi}, .closed = true, .periodic = true}
                              : PoleToPole(std::acos(-major / minor));
}

Revolved::ProfilePoint Torus::Profile(double v) const {
  const auto [cosine, sine] = CosSinAlong(v);
  const double c = minor * cosine, s = minor * sine;
  return {{major + c, s}, {-s, c}};
}

}  // namespace quilmora::kernel
