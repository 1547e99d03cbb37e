// swept_surfaces.cpp: evaluates extrusions and revolutions through their profiles.
#include "model-v5/entities/swept_surfaces.h"

#include <utility>

#include "common/scope_exit.h"
#include "model-v5/entities/kinds.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/quintic_fits.h"
#include "poly/analytic_blocks.h"

namespace quilmora::v5 {

// Evaluates surfaces swept by a profile curve, which each surface owns. The base constructor folds
// the record's use of the profile and the profile's own parameter map into the u axis, so that a
// natural u can go straight to the profile's Evaluate. The extrusion then adds a multiple of its
// direction and the revolution turns the point about its axis. Blocks are made the same way, from
// the profile's own block, and a profile that yields nothing leaves the surface empty too.
CC5SweptSurface::CC5SweptSurface(CC5Part& part, int record, CC5Entity* owner,
                                 std::unique_ptr<CC5Curve> profile, const ProfileUse& use)
    : CC5Surface(part, record, owner), profile_(std::move(profile)) {
  SurfaceAxis& u = axes_[0];
  // This is scale * (stored - offset): with scale 2 and offset 3, stored 5 gives 4 on the profile.
  u = {.scale = use.scale, .offset = -use.offset * use.scale};
  u.limits = profile_->GetParameterLimits();
  if (profile_->HasScaledParameters()) {
    u.profile = profile_.get();
  } else {
    // The profile's map is taken as linear here, so its values at 0 and 1 determine it and it can
    // be merged into the axis. For an arc of 10 units per radian, scale 2 and offset -6 become 0.2
    // and -0.6, and stored 5 gives 0.4 radians.
    const double origin = profile_->UnmapParameter(0);
    u.scale *= profile_->UnmapParameter(1) - origin;
    u.offset = profile_->UnmapParameter(u.offset);
  }
  // Needs the finished u axis, so it comes last. The range is increasing even when the scale is
  // negative.
  range_ = UnmapRange(0, {profile_->SpanToGlobal(use.start), profile_->SpanToGlobal(use.end)});
}

std::optional<SurfacePoint> CC5Extrude::Evaluate(Vec2 uv, int order) const {
  const std::optional<CurvePoint> at = GetProfileCurve().Evaluate(uv.x, order);
  if (!at) return {};
  // The surface is linear in v, so the mixed and second v derivatives are not given.
  return SurfacePoint{at->point + GetData().direction * uv.y, at->d1, GetData().direction, at->d2};
}

std::optional<poly::PatchBlock> CC5Extrude::MakeBlock(const UvBox& box) const {
  // Every edge on the surface inherits the profile's error, so that is checked more closely.
  int& level = GetPart().GetSettings().curveSampleLevel;
  // The level lies in the part's shared settings, so the old value is put back however the
  // function is left. A level of 0 is raised to 1, while 3 stays 3.
  const ScopeExit restore(
      [&level, old = std::exchange(level, std::max(level, 1))] { level = old; });
  const std::optional<poly::CurveBlock> profile = GetProfileCurve().ToPolyBlock(box.u);
  if (!profile) return {};
  return poly::C5PolyBlockExtrude(GetData().direction, box.v, *profile);
}

// In a left-handed frame, turning from x towards y is a right-handed turn about -z, so the axis is
// flipped when the determinant is negative.
CC5Revolve::CC5Revolve(const RevolveRecord& data, CC5Part& part, int record, CC5Entity* owner,
                       std::unique_ptr<CC5Curve> profile)
    : WithData(data, part, record, owner, std::move(profile), data.profile),
      turningAxis_(Normalized(data.frame.Determinant() < 0 ? -data.frame.z : data.frame.z)) {
  // Turns a stored length along the circle into an angle: with radius 5 and angleScale 1, stored
  // 10 is 2 radians.
  axes_[1].scale = data.angleScale / data.radius;
}

std::optional<SurfacePoint> CC5Revolve::Evaluate(Vec2 uv, int order) const {
  const std::optional<CurvePoint> at = GetProfileCurve().Evaluate(uv.x, order);
  if (!at) return {};
  const Vec3 &axis = turningAxis_, &origin = GetData().frame.origin;
  const double cosine = std::cos(uv.y), sine = std::sin(uv.y);
  // Rodrigues' rotation formula, which needs a unit axis. It turns vectors about the origin, so
  // points are first taken relative to the frame's origin.
  const auto turn = [&](const Vec3& v) {
    return v * cosine + Cross(axis, v) * sine + axis * (Dot(axis, v) * (1 - cosine));
  };
  const Vec3 arm = turn(at->point - origin);
  if (order == 0) return SurfacePoint{origin + arm};
  // Differentiating a rotation by its angle gives the cross product of the axis with the turned
  // vector. The mixed and second v derivatives below follow by the same rule.
  const Vec3 du = turn(at->d1), dv = Cross(axis, arm);
  return SurfacePoint{origin + arm, du, dv, turn(at->d2), Cross(axis, du), Cross(axis, dv)};
}

UvBox CC5Revolve::GetLimits() const {
  return {GetProfileRange(), UnmapRange(1, GetData().storedV)};
}

bool CC5Revolve::IsClosed(int axis) const {
  if (axis == 0) return CC5SweptSurface::IsClosed(axis);
  // The v range must span one full turn to within 1e-6 radians.
  return std::abs(GetLimits().v.Length() - kTwoPi) < 1e-6;
}

std::optional<poly::PatchBlock> CC5Revolve::MakeBlock(const UvBox& box) const {
  const Transform& frame = GetData().frame;
  const std::optional<poly::CurveBlock> profile = GetProfileCurve().ToPolyBlock(box.u);
  // A frame of zero determinant has no inverse, which the next step needs.
  if (!profile || frame.Determinant() == 0) return {};
  // The profile is brought into the frame's coordinates before it is revolved, and the
  // transposition makes u run along the profile.
  return poly::C5PolyBlockTranspose(
      RevolveProfile(frame, box.v, poly::C5PolyBlockTransform(frame.Inverse(), *profile)));
}

namespace kinds {
namespace {

using namespace record_type;

// clang-format off
constexpr SurfaceKind kSweptSurfaceKinds[] = {
    {kExtrude, OnCurve<CC5Surface, CC5Extrude>, FaceIn<FaceOn<kExtrude>>},
    {kRevolve, OnCurve<CC5Surface, CC5Revolve>, FaceIn<FaceOn<kRevolve>>},
};
// clang-format on

}  // namespace

// These kinds go through OnCurve because their constructors take a profile curve besides the
// record.
std::span<const SurfaceKind> SweptSurfaceKinds() { return kSweptSurfaceKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
