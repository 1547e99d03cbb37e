// quintic_fits.h: fits quintic spans and patches to curves and surfaces that are not polynomial.
// Each function gives nothing when a point cannot be evaluated, or the work has no end in sight.
#pragma once
#include <functional>
#include <optional>

#include "model-v5/entities/surface.h"

namespace quilmora::v5 {

using PointFunction = std::function<std::optional<Vec3>(double)>;

// The same function, but failing after so many calls. No search settles on damaged geometry.
template <class Function>
auto WithBudget(int calls, Function function) {
  return [calls, function](auto at) mutable { return --calls >= 0 ? function(at) : std::nullopt; };
}

// Halves each span until it is within the tolerance, or halving no longer helps.
std::optional<poly::CurveBlock> FitCurveBlock(const PointFunction& curve, Interval range,
                                              double tolerance, int sampleLevel);

// The same for a curve in (u, v), whose tolerance says little about lengths in space: up to span
// `strictSpans` it is fitted far more closely, unless the spans are already short in `space`.
std::optional<poly::CurveBlock> FitUVBlock(const PointFunction& uv, const PointFunction& space,
                                           Interval range, int strictSpans, int sampleLevel);

// How many even quintic spans a curve needs over `range`, checked at 1, 3 or 7 places of each by
// `sampleLevel`. Too many relax the tolerance tenfold, twice; so does a scan that no longer gains.
// Nothing when a point cannot be evaluated.
std::optional<int> CountSpans(const PointFunction& curve, Interval range, double tolerance,
                              int sampleLevel);

// One patch for each cell of the breaks, without any check.
std::optional<poly::PatchBlock> FitPolyBlock(const CC5Surface& surface, std::vector<double> breaksU,
                                             std::vector<double> breaksV);
// Where the patches go when no even grid is close enough: the surface's own spans over the box,
// unless it lies within the first, where `count` even ones.
std::vector<double> FallbackBreaks(const CC5Surface& surface, const UvBox& box, int axis,
                                   int count);
// An even grid, refined until the middle of each patch is within the tolerance.
std::optional<poly::PatchBlock> FitSurfaceBlock(const CC5Surface& surface, const UvBox& box,
                                                double tolerance, int sampleLevel);

// How closely the circles of turned surfaces are followed, in millimetres.
inline constexpr double kArcTolerance = 0.001;
// Turns a profile, given in the frame's coordinates, about its z axis: u is the angle and v runs
// along the profile. May throw nurbs::Error.
poly::PatchBlock RevolveProfile(const Transform& frame, Interval angles,
                                const poly::CurveBlock& profile);

std::vector<double> EvenBreaks(Interval range, int spans);
// The spans that an increasing range covers, leaving out slivers at its ends.
poly::SpanRange SpansOf(const Breakpoints& breaks, Interval range);

}  // namespace quilmora::v5
