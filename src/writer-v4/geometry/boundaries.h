// boundaries.h: boundary curves seen in space. Do they close into a loop? Are two of them one edge?
#pragma once
#include <variant>

#include "writer-v4/error.h"
#include "writer-v4/geometry/patch_curves.h"

namespace quilmora::v4 {

// A view of a boundary curve on its plane or surface.
struct Boundary {
  const V4PatchCurve* curve;
  std::variant<const PlaneFrame*, const V4PolySurface*> support;
};

// The point and its derivative, for t from 0 to the number of spans.
std::array<Vec3, 2> V4_EvalBoundaryCurve(const Boundary& boundary, double t);
std::array<Vec3, 2> V4_BoundaryCurveEnds(const Boundary& boundary);

enum class Closure {
  kClosed,
  kSmallGaps,  // Up to ten tolerances wide; or closed only by leaving out curves of no length.
  kWideGaps,
};

struct ChainLink {
  int curve;  // Its place in the given list.
  bool reversed = false;
};

struct LoopChain {
  Closure closure = Closure::kClosed;
  std::vector<ChainLink> links;
  double largestGap = 0;
};

// Takes the curves in the given order if that closes, and otherwise chains them by nearest ends.
// Throws for a lone curve that is far from closed, and for curves that all have no length.
LoopChain V4_OrientLoop(std::span<const Boundary> curves, double tolerance);

enum class Match { kSame, kOpposite, kOneEndApart, kBothEndsApart, kMiddlesApart };

// Compares the ends, and then the curves along their length.
Match V4_MatchEdgeCurves(const Boundary& a, const Boundary& b, double tolerance);

}  // namespace quilmora::v4
