// blend.h: rolling-ball blends, and the surfaces that bound them on their supports.
#pragma once
#include "kernel/geometry/generated.h"
#include "kernel/geometry/lazy_fit.h"

namespace quilmora::kernel {

// A surface on which the ball rolls. A blend of no radius stands for its spine: the ball then
// rolls along that curve, a cliff edge.
struct BlendSupport {
  SurfacePtr surface;
  double range = 0;  // The ball's centre lies this far along the surface's normal.

  bool IsCliff() const;
};

// spine(u) + radius D, where D turns evenly from the contact with support 0 at v = 0 to that with
// support 1 at v = 1. The normal is D.
struct BlendSurface final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_blendsf;
  BlendSurface(CurvePtr spine, std::array<BlendSupport, 2> supports);
  BlendSurface(const BlendSurface&) = delete;

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec3 Normal(Vec2 uv) const override { return SectionAt(uv.x).Direction(uv.y); }
  Vec2 Invert(const Vec3& point) const override { return Project(point).uv; }
  Vec2 InvertNear(const Vec3& point, Vec2 guess) const override { return Project(point, guess).uv; }
  Foot Project(const Vec3& point, std::optional<Vec2> guess = {}) const override;
  std::vector<double> Breaks(int axis, Interval range) const override;

  const CurvePtr spine;
  const std::array<BlendSupport, 2> supports;
  const double radius;

 private:
  // The arc at one value of u: it starts along x and turns towards y.
  struct Section {
    Vec3 x, y;
    double angle;

    static Section Between(const Vec3& first, const Vec3& last);
    Vec3 Direction(double v) const { return x * std::cos(v * angle) + y * std::sin(v * angle); }
  };

  // Whether a section that spans this angle has shrunk to a point.
  bool IsPoint(double angle) const;
  // `last` is where the support was touched at a neighbouring u, if known; it becomes this one.
  Vec3 TowardsContact(int side, double u, std::optional<Vec2>& last) const;
  Section SectionAt(double u) const;

  std::array<LazyFit, 2> contacts_;
};

// Crosses one support of a blend squarely, along the curve of contact. It serves only as one side
// of an intersection curve: it can be projected onto, but not evaluated.
struct BlendBound final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_blendbound;
  BlendBound(std::shared_ptr<const BlendSurface> blend, int touched);

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  // The foot's parameters are those of the touched support.
  Foot Project(const Vec3& point, std::optional<Vec2> guess = {}) const override;
  std::vector<double> Breaks(int, Interval range) const override { return {range.low, range.high}; }

  const std::shared_ptr<const BlendSurface> blend;
  const int touched;  // The index of that support.

 private:
  OffsetSurface centres_;  // Of all balls that touch it.
};

}  // namespace quilmora::kernel
