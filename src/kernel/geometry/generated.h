// generated.h: surfaces that are made by moving a curve or another surface.
#pragma once
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// section(u) + v direction
struct SweptSurface final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_swept;
  // The direction is normalised.
  SweptSurface(CurvePtr section, const Vec3& direction);

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec3 Point(Vec2 uv) const override { return section->Point(uv.x) + direction * uv.y; }
  Vec2 Invert(const Vec3& point) const override;
  std::vector<double> Breaks(int axis, Interval range) const override;
  bool IsStraight(int axis) const override;

  const CurvePtr section;
  const Vec3 direction;

 private:
  MadeOnce<std::vector<Seed<double>>> seeds_;  // Of the section, seen along the direction.
};

// profile(u) turned by v, right-handed, about the axis through `base`.
struct SpunSurface final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_spun;
  // `limits` cuts the profile short, at most to where it meets the axis. The axis is normalised.
  SpunSurface(CurvePtr profile, const Vec3& base, const Vec3& axis,
              std::optional<Interval> limits = {});

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec2 Invert(const Vec3& point) const override;
  std::vector<double> Breaks(int axis, Interval range) const override;
  bool IsStraight(int axis) const override;

  const CurvePtr profile;
  const Vec3 base, axis;

 private:
  // The part of a vector that is square to the axis.
  Vec3 Radial(const Vec3& vector) const { return vector - axis * Dot(vector, axis); }
  // A point turned into one half plane, as (distance from the axis, height, 0).
  Vec3 Flatten(const Vec3& point) const;

  MadeOnce<std::vector<Seed<double>>> seeds_;  // Of the profile, flattened.
};

// base(u, v) + distance times its normal.
struct OffsetSurface final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_offset;
  OffsetSurface(SurfacePtr base, double distance);

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec3 Point(Vec2 uv) const override;
  Vec3 Normal(Vec2 uv) const override { return base->Normal(uv); }
  Vec2 Invert(const Vec3& point) const override;
  Vec2 InvertNear(const Vec3& point, Vec2 guess) const override;
  Foot Project(const Vec3& point, std::optional<Vec2> guess = {}) const override;
  std::vector<double> Breaks(int axis, Interval range) const override;
  // Offsetting moves the base's boundary sideways where the base curves, so faces that other
  // systems make on an offset may run a little past it: beyond an open end of the base's range,
  // and no further than the offset's distance from that end, the base is continued.
  Vec2 InvertOnFace(const Vec3& point, Vec2 guess) const override;
  // As Project, with the base continued so.
  Foot ProjectPast(const Vec3& point, std::optional<Vec2> guess = {}) const;

  const SurfacePtr base;
  const double distance;

 private:
  Vec3 BaseNormal(Vec2 uv, const SurfacePoint& at) const;
  bool AtOpenEnd(Vec2 uv) const;
  // `uv`, found within the range, or where the base is continued if the point lies nearer there.
  Vec2 Continued(const Vec3& point, Vec2 uv) const;
};

}  // namespace quilmora::kernel
