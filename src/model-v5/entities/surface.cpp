// surface.cpp: the parameter maps, numerical derivatives and blocks that all surfaces share.
#include "model-v5/entities/surface.h"

#include "model-v5/entities/curve.h"
#include "model-v5/entities/differences.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/records/jets.h"

namespace quilmora::v5 {
namespace {

// Supplies what surfaces inherit: conversion between stored and natural parameters, derivatives by
// differences, the search for collapsed sides, and a cached patch block. Subclasses fill axes_,
// which drives the maps, span lookups and difference limits, and implement Evaluate and GetLimits.
// ToPolyBlock normalises the box, calls the virtual MakeBlock, mirrors the result if u is reversed
// and keeps it for the last box asked for. It writes mutable members although it is const, so
// threads sharing a surface must synchronise their calls.
poly::PatchBlock MirrorU(const poly::PatchBlock& block) {
  poly::PatchBlock mirrored{block.countU, block.countV, {}, {}, block.breaksV};
  // Patches are stored with v running fastest, and At counts from 1. Taking the columns from last
  // to first reverses their order, and the reparametrisation from 1 to 0 also reverses u inside
  // each patch.
  for (int i = block.countU; i > 0; --i)
    for (int j = 1; j <= block.countV; ++j)
      mirrored.patches.push_back(poly::C5PolyReparam2D(block.At(i, j), {{1, 0}, poly::kUnit}));
  // The spacing is reversed while both ends stay in place: breaks 0, 1, 4 become 0, 3, 4.
  for (auto value = block.breaksU.rbegin(); value != block.breaksU.rend(); ++value)
    mirrored.breaksU.push_back(block.breaksU.front() + (block.breaksU.back() - *value));
  return mirrored;
}

// A profile's map from stored to natural parameters, with its derivatives. It is smooth, and gentle
// at the scale of this step.
LawValue UnmapWithSlopes(const CC5Curve& profile, double stored) {
  constexpr double kStep = 1e-3;
  const double at = profile.UnmapParameter(stored);
  const double ahead = profile.UnmapParameter(stored + kStep) - at;
  const double behind = at - profile.UnmapParameter(stored - kStep);
  // Central differences. For a map x * x at 3, ahead is 0.006001 and behind 0.005999, which give a
  // slope of 6 and a second derivative of 2.
  return {at, (ahead + behind) / (2 * kStep), (ahead - behind) / (kStep * kStep)};
}

}  // namespace

std::optional<Vec3> CC5Surface::GetPoint(Vec2 uv) const {
  const std::optional<SurfacePoint> at = Evaluate(uv);
  // A point with an infinite or NaN coordinate counts as a failure, so callers need to test only
  // for an empty result.
  return at && IsFinite(at->point) ? std::optional(at->point) : std::nullopt;
}

std::optional<SurfacePoint> CC5Surface::ComputeDerivatives(Vec2 uv, int order,
                                                           std::optional<SurfacePoint> own) const {
  if (!own) {
    const std::optional<Vec3> point = GetPoint(uv);
    if (!point) return {};
    own = SurfacePoint{*point};
  }
  const UvBox limits{axes_[0].limits.value_or(kUnlimited), axes_[1].limits.value_or(kUnlimited)};
  return RefineDerivatives(*this, uv, order, *own, limits);
}

std::optional<UvBox> CC5Surface::GetOwnerParameterBox() const {
  CC5Entity* owner = GetOwnerGroup();
  // The static_cast below is valid only because this test has established that the owner is a
  // face.
  if (owner == nullptr || !entity_type::IsFace(owner->GetTypeCode())) return {};
  return static_cast<CC5Face*>(owner)->GetParameterBox();
}

DegenerateSides CC5Surface::GetDegenerateBoundaries(std::optional<UvBox> wanted,
                                                    double tolerance) const {
  if (!wanted) wanted = GetOwnerParameterBox();
  const UvBox box = wanted ? *wanted : GetLimits();
  const auto collapses = [&](int along, double across) {
    const auto at = [&](double fraction) {
      const double t = box[along].At(fraction);
      return GetPoint(along == 0 ? Vec2{t, across} : Vec2{across, t});
    };
    // The middle point tells a collapsed side from a closed one: a full circle also starts and
    // ends at the same place.
    const std::optional<Vec3> start = at(0), middle = at(0.5), end = at(1);
    // On a very short side the three points would lie close together whatever the shape, so it is
    // not reported as collapsed. Neither is a side with a point that cannot be evaluated.
    return box[along].Length() > 0.1 * tolerance && start && middle && end &&
           Distance(*start, *middle) < tolerance && Distance(*start, *end) < tolerance;
  };
  // The order is that of the fields in DegenerateSides. The sides at fixed u run along v, hence
  // axis 1 comes first.
  return {collapses(1, box.u.low), collapses(1, box.u.high), collapses(0, box.v.low),
          collapses(0, box.v.high)};
}

double CC5Surface::Map(int axis, double natural) const {
  const SurfaceAxis& map = axes_[axis];
  // Undoes Unmap in reverse order, the profile's map first. With scale 2, offset 3 and no profile,
  // natural 11 gives stored 4. The scale must not be zero.
  return ((map.profile ? map.profile->MapParameter(natural) : natural) - map.offset) / map.scale;
}

double CC5Surface::Unmap(int axis, double stored) const {
  const SurfaceAxis& map = axes_[axis];
  const double value = map.scale * stored + map.offset;
  return map.profile != nullptr ? map.profile->UnmapParameter(value) : value;
}

UvPoint CC5Surface::Unmap(const UvPoint& stored) const {
  UvPoint natural;
  for (const int axis : {0, 1}) {
    const SurfaceAxis& map = axes_[axis];
    // The scale applies to the value and both derivatives, but the offset only shifts the value.
    // It must be added before the profile's map is taken, since that map is not linear and its
    // slopes depend on the place.
    LawValue at = LawValue{stored.point[axis], stored.d1[axis], stored.d2[axis]} * map.scale;
    at.value += map.offset;
    if (map.profile != nullptr) at = Compose(UnmapWithSlopes(*map.profile, at.value), at);
    natural.point[axis] = at.value;
    natural.d1[axis] = at.d1;
    natural.d2[axis] = at.d2;
  }
  return natural;
}

std::optional<CC5Surface::Mapping> CC5Surface::GetParameterMapping() const {
  const auto& [u, v] = axes_;
  if (u.profile != nullptr || v.profile != nullptr) return {};
  return Mapping{{u.scale, v.scale}, {u.offset, v.offset}};
}

int CC5Surface::GetSpanCount(int axis) const {
  return axes_[axis].breaks != nullptr ? axes_[axis].breaks->GetSpanCount() : 1;
}

double CC5Surface::SpanToGlobal(int axis, SpanParameter stored) const {
  return axes_[axis].breaks != nullptr ? axes_[axis].breaks->SpanToGlobal(stored) : stored.local;
}

const poly::PatchBlock* CC5Surface::ToPolyBlock(std::optional<UvBox> wanted) const {
  constexpr double kFlat = 1e-11, kLeastSize = 1e-6;
  UvBox box = wanted ? *wanted : GetLimits();
  for (const int axis : {0, 1}) {
    // Ordering comes before the comparison with the cached box, so a box given backwards finds the
    // same block.
    box[axis] = Ordered(box[axis]);
    if (!std::isfinite(box[axis].Length())) return nullptr;
    // MakeBlock needs a positive size, so a flat side from 5 to 5 is widened to end at 5.000001.
    if (box[axis].Length() < kFlat) box[axis].high += kLeastSize;
  }
  // Only the box is compared. After a change of the part's settings the old block is returned
  // until ReleaseApproximation is called or another box is asked for.
  if (blockBox_ != box) {
    // Recorded before the attempt, so that a box that failed is not tried again.
    blockBox_ = box;
    try {
      block_ = MakeBlock(box);
      if (block_ && IsUReversed()) block_ = MirrorU(*block_);
    } catch (const nurbs::Error&) {
      // When MakeBlock throws, the assignment has not happened and block_ still holds the block of
      // the previous box.
      block_.reset();
    }
  }
  return block_ ? &*block_ : nullptr;
}

std::optional<poly::PatchBlock> CC5Surface::MakeBlock(const UvBox& box) const {
  const ApproximationSettings& settings = GetPart().GetSettings();
  return FitSurfaceBlock(*this, box, settings.tolerance, settings.surfaceSampleLevel);
}

}  // namespace quilmora::v5
