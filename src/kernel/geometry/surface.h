// surface.h: a surface as an immutable value. Surfaces have no sense: faces do.
#pragma once
#include <array>
#include <functional>
#include <mutex>

#include "kernel/geometry/curve.h"

namespace quilmora::kernel {

// Indices of a surface's parameters, and of the coordinates of a Vec2 that holds them.
inline constexpr int kU = 0, kV = 1;

struct SurfacePoint {
  Vec3 point;
  Vec3 du, dv;

  // The step in (u, v) that best makes this step in space.
  Vec2 Solve(const Vec3& step) const;
};

// The nearest point of a surface to some other point.
struct Foot {
  Vec2 uv;
  Vec3 point;
  Vec3 normal;
};

class Surface;

// The covering splines last fitted over boxes of a surface. A writer's scan of a face and the
// face's display mesh both ask for the same one, and fitting a blend's is costly. Several are kept,
// since the faces cut from one surface may be fitted together on several threads. A copy of a
// surface starts with none.
class CoveringMemo {
 public:
  using Fit = std::function<std::shared_ptr<const Surface>()>;
  CoveringMemo() = default;
  CoveringMemo(const CoveringMemo& /*other*/) {}
  CoveringMemo& operator=(const CoveringMemo& /*other*/) { return *this; }

  // The one kept if it was fitted over this box to this tolerance, otherwise `fit`'s, then kept.
  std::shared_ptr<const Surface> Get(const UvBox& box, double tolerance, const Fit& fit) const;

 private:
  // More faces than this on one surface are rare; a miss only fits again.
  static constexpr std::size_t kKept = 8;

  struct Kept {
    UvBox box;
    double tolerance = 0;
    std::shared_ptr<const Surface> spline;
  };

  mutable std::mutex lock_;
  mutable std::vector<Kept> kept_;  // The latest last.
};

class Surface : public Geometry {
 public:
  const Surface* AsSurface() const final { return this; }
  const Parameter& Param(int axis) const { return params_[axis]; }
  UvBox Range() const { return {params_[kU].range, params_[kV].range}; }
  // `uv` moved by whole periods to lie nearest to `target`.
  Vec2 Nearest(Vec2 uv, Vec2 target) const {
    return {params_[kU].Nearest(uv.x, target.x), params_[kV].Nearest(uv.y, target.y)};
  }

  virtual SurfacePoint Evaluate(Vec2 uv) const = 0;
  // Evaluate's point to the bit, where it can be had for less: samples taken either way must agree.
  virtual Vec3 Point(Vec2 uv) const { return Evaluate(uv).point; }
  // The unit vector along du x dv, also at a pole.
  virtual Vec3 Normal(Vec2 uv) const;

  // The parameters, within the range, of the nearest point.
  virtual Vec2 Invert(const Vec3& point) const;
  // The same for the nearest point that is found from `guess`, given in the periods nearest to the
  // guess. At a pole the free parameter keeps its guess. Much quicker on free-form surfaces.
  virtual Vec2 InvertNear(const Vec3& point, Vec2 guess) const;
  virtual Foot Project(const Vec3& point, std::optional<Vec2> guess = {}) const;
  // As InvertNear, but the open parameters may go past their ends by `reach` times their range,
  // where the surface is continued.
  Vec2 InvertPast(const Vec3& point, Vec2 guess, double reach) const;
  // As InvertNear, for a point of a face's boundary: on a surface whose faces may run past its
  // range, the point is found where the surface is continued if it lies there.
  virtual Vec2 InvertOnFace(const Vec3& point, Vec2 guess) const {
    return InvertNear(point, guess);
  }

  // Increasing values of one parameter from one end of `range` to the other, between which the
  // surface is smooth and turns little.
  virtual std::vector<double> Breaks(int axis, Interval range) const = 0;
  // True if the curves along this parameter are straight, and evenly parameterised.
  virtual bool IsStraight(int /*axis*/) const { return false; }

  const CoveringMemo& Covering() const { return covering_; }

 protected:
  std::array<Parameter, 2> params_;

 private:
  MadeOnce<std::vector<Seed<Vec2>>> seeds_;  // Starting points for Invert.
  CoveringMemo covering_;
};

using SurfacePtr = std::shared_ptr<const Surface>;

// True of a sphere or torus, and of anything shaped like one.
bool HasNoBoundary(const Surface& surface);

}  // namespace quilmora::kernel
