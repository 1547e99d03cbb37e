// analytic_surfaces.cpp: all but the plane are a line or a circle turned about the frame's z axis.
#include "model-v5/entities/analytic_surfaces.h"

#include "model-v5/entities/kinds.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/quintic_fits.h"
#include "poly/analytic_blocks.h"

namespace quilmora::v5 {
namespace {

// The profile lies in the frame's x-z plane.
SurfacePoint Turn(const Transform& frame, double angle, const CurvePoint& profile, int order) {
  // The angle turns the frame's x axis into the radial direction, and the profile's x and z are
  // laid along that direction and the frame's z; its y is ignored. The result holds the point, the
  // first derivatives by angle and by profile parameter, then the second ones: angle twice, mixed,
  // profile twice. For a cylinder of radius 2 at angle 0 and height 5, the point is origin + 2x +
  // 5z, and the first derivatives are 2y and z.
  const double cosine = std::cos(angle), sine = std::sin(angle);
  const Vec3 radial = frame.x * cosine + frame.y * sine;
  const auto place = [&](const Vec3& p) { return radial * p.x + frame.z * p.z; };
  const Vec3 point = frame.origin + place(profile.point);
  // Any order other than 0 gets both the first and the second derivatives.
  if (order == 0) return {point};
  const Vec3 round = frame.y * cosine - frame.x * sine;
  return {point,
          round * profile.point.x,
          place(profile.d1),
          radial * -profile.point.x,
          round * profile.d1.x,
          place(profile.d2)};
}

// Only a length close to +2 pi passes; a range that runs backwards does not.
bool IsFullTurn(Interval angles) { return std::abs(angles.Length() - kTwoPi) < 1e-8; }

}  // namespace

CC5Plane::CC5Plane(const PlaneRecord& data, CC5Part& part, int record, CC5Entity* owner)
    : WithData(data, part, record, owner) {
  axes_ = {{{.scale = data.scale.x}, {.scale = data.scale.y}}};
}

// The order is ignored: the first derivatives are the frame's own axes, and no second derivatives
// are filled in.
std::optional<SurfacePoint> CC5Plane::Evaluate(Vec2 uv, int) const {
  const Transform& frame = GetData().frame;
  return SurfacePoint{frame.origin + frame.x * uv.x + frame.y * uv.y, frame.x, frame.y};
}

UvBox CC5Plane::GetLimits() const {
  // A plane has no bounds of its own, so a large finite square is given for callers that need a
  // box.
  constexpr Interval kExtent{-1e6, 1e6};
  return {kExtent, kExtent};
}

bool CC5Plane::HasScaledParameters() const { return Distance(GetData().scale, {1, 1}) > 1e-8; }

// A line along the frame's x covers the u range, and extruding it along y covers the v range,
// matching Evaluate.
std::optional<poly::PatchBlock> CC5Plane::MakeBlock(const UvBox& box) const {
  const Transform& frame = GetData().frame;
  return poly::C5PolyBlockExtrude(frame.y, box.v,
                                  poly::C5GeomLineToBlock(frame.origin, frame.x, box.u));
}

CC5Cylinder::CC5Cylinder(const CylinderRecord& data, CC5Part& part, int record, CC5Entity* owner)
    : WithData(data, part, record, owner) {
  // The angle's scale is divided by the radius, so the radius must not be 0. The height's scale is
  // taken as it is.
  axes_ = {{{.scale = data.scale.x / data.radius}, {.scale = data.scale.y}}};
}

// The profile is a vertical line at x = radius, so its derivative is the unit z and its second
// derivative is zero.
std::optional<SurfacePoint> CC5Cylinder::Evaluate(Vec2 uv, int order) const {
  return Turn(GetData().frame, uv.x, {{GetData().radius, 0, uv.y}, {0, 0, 1}}, order);
}

// The stored ranges are converted axis by axis, unlike the cone's limits, which are returned as
// the record holds them.
UvBox CC5Cylinder::GetLimits() const {
  return {UnmapRange(0, GetData().stored.u), UnmapRange(1, GetData().stored.v)};
}

bool CC5Cylinder::IsClosed(int axis) const { return axis == 0 && IsFullTurn(GetLimits().u); }

std::optional<poly::PatchBlock> CC5Cylinder::MakeBlock(const UvBox& box) const {
  return RevolveProfile(GetData().frame, box.u,
                        poly::C5GeomLineToBlock({GetData().radius, 0, 0}, {0, 0, 1}, box.v));
}

// With a half angle of 30 degrees the slant is (0.5, 0, 0.866), so 2 units of v widen the radius
// by 1 and raise the height by 1.732. The offset of v is divided by the same scale.y as its scale,
// so the two must change together.
CC5Cone::CC5Cone(const ConeRecord& data, CC5Part& part, int record, CC5Entity* owner)
    : WithData(data, part, record, owner),
      slant_{std::sin(data.halfAngle), 0, std::cos(data.halfAngle)} {
  axes_ = {{{.scale = 1 / data.scale.x},
            {.scale = 1 / data.scale.y, .offset = -data.vOffset / data.scale.y}}};
}

// The record's radius is the one at v = 0. With radius 3 and 30 degrees, v = -6 reaches the apex,
// where the derivative by angle vanishes.
std::optional<SurfacePoint> CC5Cone::Evaluate(Vec2 uv, int order) const {
  return Turn(GetData().frame, uv.x, {Vec3{GetData().radius, 0, 0} + slant_ * uv.y, slant_}, order);
}

UvBox CC5Cone::GetLimits() const { return GetData().limits; }

bool CC5Cone::IsClosed(int axis) const { return axis == 0 && IsFullTurn(GetLimits().u); }

std::optional<poly::PatchBlock> CC5Cone::MakeBlock(const UvBox& box) const {
  return RevolveProfile(GetData().frame, box.u,
                        poly::C5GeomLineToBlock({GetData().radius, 0, 0}, slant_, box.v));
}

CC5ToricSurface::CC5ToricSurface(const TorusRecord& data, CC5Part& part, int record,
                                 CC5Entity* owner)
    : WithData(data, part, record, owner) {
  axes_ = {{{.scale = 1 / data.scale.x}, {.scale = 1 / data.scale.y}}};
}

std::optional<SurfacePoint> CC5ToricSurface::Evaluate(Vec2 uv, int order) const {
  const TorusRecord& torus = GetData();
  // The tube vector runs from the tube's centre to the point. Turning it by a quarter gives the
  // first derivative, and negating it gives the second. With a major radius of 0 the same formula
  // describes a sphere.
  const Vec3 tube = Vec3{std::cos(uv.y), 0, std::sin(uv.y)} * torus.minorRadius;
  return Turn(torus.frame, uv.x,
              {Vec3{torus.majorRadius, 0, 0} + tube, {-tube.z, 0, tube.x}, -tube}, order);
}

UvBox CC5ToricSurface::GetLimits() const {
  // The owner's box is used only if the setting asks for it and the owner has one; otherwise the
  // record's limits stand.
  if (!GetPart().GetSettings().useStoredSurfaceBox) return GetData().limits;
  return GetOwnerParameterBox().value_or(GetData().limits);
}

// Either axis can close here, as both are angles. A v range from -pi/2 to pi/2 is only half a
// turn, so it is not closed.
bool CC5ToricSurface::IsClosed(int axis) const { return IsFullTurn(GetLimits()[axis]); }

std::optional<poly::PatchBlock> CC5ToricSurface::MakeBlock(const UvBox& box) const {
  const TorusRecord& torus = GetData();
  // The arc's plane has the profile's x and z as its axes and the tube's centre as its origin, so
  // the arc's angle runs the same way as v in Evaluate. The third axis is the cross product of the
  // first two.
  const Transform tubePlane{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {torus.majorRadius, 0, 0}};
  return RevolveProfile(torus.frame, box.u,
                        poly::C5GeomArcToBlock(tubePlane, torus.minorRadius, box.v, kArcTolerance));
}

namespace kinds {
namespace {

using namespace record_type;

// clang-format off
constexpr SurfaceKind kAnalyticSurfaceKinds[] = {
    {kPlane, Plain<CC5Surface, CC5Plane>, FaceIn<FaceOn<kPlane>>},
    {kCylinder, Plain<CC5Surface, CC5Cylinder>, FaceIn<FaceOn<kCylinder>>},
    {kCone, Plain<CC5Surface, CC5Cone>, FaceIn<FaceOn<kCone>>},
    {kSphere, Plain<CC5Surface, CC5Sphere>, FaceIn<FaceOn<kSphere>>},
    {kTorus, Plain<CC5Surface, CC5Torus>, FaceIn<FaceOn<kTorus>>},
};
// clang-format on

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const SurfaceKind> AnalyticSurfaceKinds() { return kAnalyticSurfaceKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
