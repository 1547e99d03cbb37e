// edit.h: changes of representation that keep the shape, and shapes put together from others.
// Results are new values; bad arguments throw nurbs::Error.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// t lies strictly inside the domain, and its multiplicity may not pass the degree.
Curve InsertKnot(const Curve& curve, double t, int times = 1);
Surface InsertKnot(const Surface& surface, Direction direction, double t, int times = 1);

// Inserts all of `knots`, which lie strictly inside the domain.
Curve Refine(const Curve& curve, std::span<const double> knots);
Surface Refine(const Surface& surface, Direction direction, std::span<const double> knots);

// The part over a range within the domain, with clamped knots and the same parameters.
Curve Segment(const Curve& curve, Interval range);
Surface Segment(const Surface& surface, Interval u, Interval v);

Curve Clamped(const Curve& curve);
Surface Clamped(const Surface& surface);

// Runs backwards over the same domain.
Curve Reversed(const Curve& curve);
Surface Reversed(const Surface& surface, Direction direction);

// Raises the degree by `amount`; a raised direction is clamped.
Curve ElevateDegree(const Curve& curve, int amount);
Surface ElevateDegree(const Surface& surface, Direction direction, int amount);

// Lowers knot multiplicities above the degree, averaging the points on both sides of the jump.
Curve CloseJumps(const Curve& curve);
Surface CloseJumps(const Surface& surface);

// One piece per non-empty span, each over its own interval; patches are indexed [u][v].
std::vector<Curve> BezierSegments(const Curve& curve);
std::vector<std::vector<Surface>> BezierPatches(const Surface& surface);

// The curve that runs in direction `along` where the other parameter is `at`.
Curve IsoCurve(const Surface& surface, Direction along, double at);

// The two boundary curves across `direction` coincide, control point by control point.
bool IsClosed(const Surface& surface, Direction direction, double tolerance = kPointTolerance);

// Gives all curves one degree and one clamped knot vector. Domains that differ become [0, 1].
std::vector<Curve> MakeCompatible(std::span<const Curve> curves);

// One curve with a knot of full multiplicity at each joint, where the two end points become their
// midpoint. It starts at the first piece's parameter; each piece keeps its parameter length.
Curve Join(std::span<const Curve> pieces);

// The same shape with other end weights, by a rational change of parameter within the domain.
Curve WithEndWeights(const Curve& curve, double start, double end);

// The curves run in direction `along`; the other parameter goes from 0 at `from` to 1 at `to`.
Surface RuledSurface(const Curve& from, const Curve& to, Direction along = Direction::kU);

}  // namespace quilmora::nurbs
