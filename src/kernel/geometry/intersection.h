// intersection.h: the exact curve in which two surfaces meet.
#pragma once
#include "kernel/geometry/lazy_fit.h"
#include "kernel/geometry/surface.h"

namespace quilmora::kernel {

// Points along the curve, which select the branch and fix its parameter.
struct Chart {
  std::vector<Vec3> points;
  double baseParameter = 0;
  double baseScale = 1;  // Parameter per metre along the first chord.
  bool closed = false;   // The last point repeats the first.
  // Ends beyond the points, at which the surfaces become tangent.
  std::optional<Vec3> startTerminator, endTerminator;
  // How far the chords stray from the curve; kept only to be transmitted.
  std::optional<double> chordalError, angularError;
};

// A parameter picks a point of a chord; the curve's point is in the plane square to the chord
// there.
struct IntersectionCurve final : Curve {
  static constexpr PK_CLASS_t kClass = PK_CLASS_icurve;
  IntersectionCurve(SurfacePtr first, SurfacePtr second, Chart chart);
  IntersectionCurve(const IntersectionCurve&) = delete;

  PK_CLASS_t Class() const override { return kClass; }
  CurvePoint Evaluate(double t) const override;
  std::vector<double> Breaks(Interval range) const override;

  // True if the curve runs along the first surface's normal crossed with the second's.
  bool FollowsNormals() const { return followsNormals_; }
  // The chart of the same curve run backwards over the same range.
  Chart ReversedChart() const;

  const std::array<SurfacePtr, 2> surfaces;
  const Chart chart;

 private:
  struct Node {
    Vec3 point;
    Vec3 tangent;  // Along the cross product of the normals; zero at a terminator.
    std::array<Vec2, 2> uv;
  };

  struct Solution {
    Vec3 point;
    std::array<Vec2, 2> uv;
  };

  void PlaceNodes();
  void Parameterise();
  Vec3 Solve(std::size_t chord, double t) const;
  std::optional<Solution> Converge(Vec3 point, std::array<Vec2, 2> uv, const Vec3& along) const;

  std::vector<Node> nodes_;  // The chart's points and the terminators.
  std::vector<double> params_;
  bool followsNormals_ = true;
  LazyFit fit_;
};

}  // namespace quilmora::kernel
