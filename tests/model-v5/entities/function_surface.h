// function_surface.h: a surface given by a function of (u, v), which records where it is asked.
#pragma once
#include <functional>

#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/surface.h"

namespace quilmora::v5::fixture {

// Presents a plain function as a surface, so that a test knows the exact answer and can see in
// asked which points were evaluated, in order. Evaluate fills in the point alone, whatever order
// is requested, and an empty result from the function means that the point cannot be evaluated.
class FunctionSurface final : public CC5Surface {
 public:
  using Function = std::function<std::optional<Vec3>(Vec2)>;

  FunctionSurface(CC5Part& part, const UvBox& limits, Function function)
      : CC5Surface(part, 0, nullptr), limits_(limits), function_(std::move(function)) {
    axes_[0].limits = limits.u;
    axes_[1].limits = limits.v;
  }

  int GetTypeCode() const override { return record_type::kPlane; }
  UvBox GetLimits() const override { return limits_; }
  std::optional<SurfacePoint> Evaluate(Vec2 uv, int /*order*/) const override {
    asked.push_back(uv);
    const std::optional<Vec3> point = function_(uv);
    return point ? std::optional(SurfacePoint{*point}) : std::nullopt;
  }
  void SetBreaks(int axis, const Breakpoints* breaks) { axes_[axis].breaks = breaks; }

  // Mutable because Evaluate is const; it grows until the test clears it.
  mutable std::vector<Vec2> asked;

 private:
  UvBox limits_;
  Function function_;
};

}  // namespace quilmora::v5::fixture
