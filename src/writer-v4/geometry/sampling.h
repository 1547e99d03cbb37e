// sampling.h: the display counts, boxes, lengths and joints that V4 keeps beside its polynomials.
#pragma once
#include <functional>

#include "writer-v4/geometry/shapes.h"

namespace quilmora::v4 {

// How finely curves are drawn.
struct Fineness {
  double sag;   // The furthest that a chord may lie from its arc.
  double step;  // The longest chord.
};

struct SpanMeasures {
  int displayPoints = 0;
  double length = 0;
  Box3 box;
};

// Between the end of one piece and the start of the next.
struct Joint {
  double gap = 0;
  double angle = 0;
};

struct CurveEnds {
  std::array<Vec3, 2> points, tangents;
};

// From the line through a and b; from a where they are too close to define one.
double V4_PointLineDistance(const Vec3& a, const Vec3& b, const Vec3& point);
// The fewest equal steps over [0, 1], `steps` at least, whose chords keep to the sag.
int V4_RefineStepCount(const std::function<Vec3(double)>& pointAt, int steps, double sag);

SpanMeasures V4_SampleSpan(const poly::Polynomial<Vec3>& span, Fineness fineness);
std::vector<SpanMeasures> V4_SampleCurve(const V4PolyCurve& curve, Fineness fineness);

CurveEnds V4_SpanEnds(const poly::Span& span);
CurveEnds V4_CurveEnds(const V4PolyCurve& curve);
// One for each piece; the last leads back to the first.
std::vector<Joint> V4_CurveJoins(std::span<const CurveEnds> pieces);

// The point and its derivative within the span, for x from 0 to 1 over the whole curve.
std::array<Vec3, 2> V4_EvalCurve(const V4PolyCurve& curve, double x);
// The length of a polygon through the curve, finer for spans of higher order.
double V4_CurveChordLength(const V4PolyCurve& curve);
// The polygon that draws the curve.
std::vector<Vec3> V4_CurvePoints(const V4PolyCurve& curve, Fineness fineness);

// A patch's relation to its neighbour across u = 1 or v = 1. Angles run from 0 to pi / 2.
struct PatchJoint {
  double gap = 0, normalAngle = 0, tangentAngle = 0;
};

struct PatchMeasures {
  std::array<int, 2> displayPoints{};   // Along u and v.
  Box3 box;                             // Of the four sides.
  std::array<double, 4> sideLengths{};  // At u = 0, u = 1, v = 0 and v = 1.
  std::array<PatchJoint, 2> joints;     // The last patch's neighbour is the first.
};

// In the order of the patches.
std::vector<PatchMeasures> V4_MeasureSurface(const V4PolySurface& surface, Fineness fineness);

}  // namespace quilmora::v4
