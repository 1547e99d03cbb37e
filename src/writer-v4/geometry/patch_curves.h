// patch_curves.h: curves in the parameters of a surface or plane. "Patch units" run from 0 to the
// number of patches, so that patch (i, j) covers [i - 1, i] x [j - 1, j].
#pragma once
#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

// The place in patch units and its derivative, for t from 0 to the number of spans.
std::array<Vec2, 2> V4_EvalSegmentUV(const V4PatchCurve& curve, double t);
// Start and end, in patch units.
std::array<Vec2, 2> V4_PatchCurveEnds(const V4PatchCurve& curve);
std::array<Vec2, 2> V4_PatchCurveEndTangents(const V4PatchCurve& curve);

// The curve along which parameter `axis` has this value and the other runs over `range`.
V4PatchCurve V4_IsoPatchCurve(const V4PolySurface& surface, int axis, double value, Interval range);
// A curve that lies in the plane, in the plane's coordinates.
V4PatchCurve V4_PlaneCurveToPatchCurve(const PlaneFrame& plane, const V4PolyCurve& curve);

// x and y of `curve` are parameters in which the surface's patches end at these values. It is split
// where it crosses them, and each span is put into its patch with its ends inside.
V4PatchCurve V4_SplitAtValues(const V4PolyCurve& curve, std::span<const double> valuesU,
                              std::span<const double> valuesV);
// The same for a curve in patch units.
V4PatchCurve V4_SplitAtPatchBoundaries(const V4PolyCurve& curve, const V4PolySurface& surface);
// Moves the ends of each span into its patch. True if a start had to move.
bool V4_ClampPatchLocal(V4PatchCurve& curve);

// Whether the start and the end lie within `tolerance`: in space on the surface, or in the plane's
// coordinates when `surface` is null.
bool V4_PatchCurveIsClosed(const V4PolySurface* surface, const V4PatchCurve& curve,
                           double tolerance);

// The part of the curve that `used` names, as a curve of its own over whole spans.
V4PatchCurve V4_TrimPatchCurve(const V4PatchCurve& curve, const poly::SpanRange& used);
// With `segment` put first, or last.
V4PatchCurve V4_AddPatchCurveSegment(V4PatchCurve curve, bool first, poly::EdgeSpan segment);

// The patches through which a straight bridge from `from` to `to` in patch units runs: the same
// in both when they lie in one patch, else the two beside the boundary that it crosses at `corner`.
// Empty when a direction has neither a common patch nor a crossing.
struct BridgeCells {
  bool crosses = false;
  Vec2 corner;
  std::array<int, 2> cellsU, cellsV;  // Along the way from `from`.
};
std::optional<BridgeCells> V4_BridgeCells(const V4PolySurface& surface, Vec2 from, Vec2 to);

// Closes the gap from the end of `a` to the start of `b`, or of `a` itself when there is none,
// with straight pieces, through a patch corner where the ends lie in different patches. A curve
// flagged as reversed runs the other way, and so is its result. `surface` is null on a plane.
// Empty when the ends give no patches to bridge through.
struct Bridged {
  V4PatchCurve a;
  std::optional<V4PatchCurve> b;
};
std::optional<Bridged> V4_BridgePatchCurves(const V4PolySurface* surface, const V4PatchCurve& a,
                                            bool isAReversed, const V4PatchCurve* b,
                                            bool isBReversed);

// With C5PolyBlockTranspose for a surface, these turn a face over.
void V4_SwapPatchCurveUV(V4PatchCurve& curve);
inline void V4_SwapFrameAxes(PlaneFrame& plane) { std::swap(plane.x, plane.y); }

}  // namespace quilmora::v4
