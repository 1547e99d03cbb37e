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

// Closes the gap from the end of `before` to the start of `after`, which may be the same curve,
// with straight spans. `surface` is null on a plane.
void V4_BridgePatchCurves(const V4PolySurface* surface, V4PatchCurve& before, V4PatchCurve& after);

// With C5PolyBlockTranspose for a surface, these turn a face over.
void V4_SwapPatchCurveUV(V4PatchCurve& curve);
inline void V4_SwapFrameAxes(PlaneFrame& plane) { std::swap(plane.x, plane.y); }

}  // namespace quilmora::v4
