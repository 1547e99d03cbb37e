// bspline.h: B-curves, B-surfaces, and curves drawn in the parameters of a surface.
#pragma once
#include <atomic>

#include "kernel/geometry/surface.h"
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::kernel {

// Whether a spline is closed is found from its shape; `periodic` counts only if it is.
struct BCurve final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_bcurve;
  // A curve of dimension 2 has z = 0.
  explicit BCurve(nurbs::Curve spline, bool periodic = false, int dimension = 3);

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override;
  Vec3 Point(double t) const override;
  std::vector<double> Breaks(Interval range) const override;

  const nurbs::Curve spline;
  const int dimension;
};

struct BSurface final : Surface {
  static constexpr PK_CLASS_t kClass = PK_CLASS_bsurf;
  explicit BSurface(nurbs::Surface spline, bool periodicU = false, bool periodicV = false);

  PK_CLASS_t Class() const override { return kClass; }
  SurfacePoint Evaluate(Vec2 uv) const override;
  Vec3 Point(Vec2 uv) const override;
  std::vector<double> Breaks(int axis, Interval range) const override;
  bool IsStraight(int axis) const override;

  const nurbs::KnotVector& Knots(int axis) const {
    return axis == kU ? spline.KnotsU() : spline.KnotsV();
  }

  const nurbs::Surface spline;
};

// surface(uv(t)). It is closed if it is so in space, whether or not it is in (u, v).
struct SpCurve final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_spcurve;
  // The x and y of the spline are u and v.
  SpCurve(SurfacePtr surface, nurbs::Curve spline);
  SpCurve(SurfacePtr surface, std::shared_ptr<const BCurve> uv);

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override;
  Vec3 Point(double t) const override { return surface->Point(UvAt(t)); }
  std::vector<double> Breaks(Interval range) const override;
  SeedList SeedsWithin(Interval range) const override;

  struct UvPoint {
    Vec2 uv, derivative;
  };
  // Beyond the range of a closed curve these carry on into the surface's next period.
  Vec2 UvAt(double t) const;
  UvPoint EvaluateUv(double t) const;

  const SurfacePtr surface;
  const std::shared_ptr<const BCurve> uv;

 private:
  // Brings `t` into the range, and returns how far that moves (u, v) back.
  Vec2 Unwind(double& t) const;
  std::vector<double> FindBreaks(Interval range) const;

  // Runs `work` while no other thread touches the answers kept below.
  template <class Work>
  void Locked(Work&& work) const;

  // A fin's breaks are asked for by tracing its loop, measuring its edge and making it exact, the
  // last two on several threads, so the last answer is kept. The lock is held only to copy it.
  mutable std::atomic_flag lock_;
  mutable Interval breaksRange_ = Interval::Empty();
  mutable std::vector<double> breaks_;
  // Measuring an edge may search the whole fin for many of its samples.
  mutable Interval seedsRange_ = Interval::Empty();
  mutable SeedList seedsWithin_;
};

}  // namespace quilmora::kernel
