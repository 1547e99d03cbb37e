// shapes.h: the geometry that callers hand to the write API. Lengths are millimetres and angles
// radians, unless a name says otherwise. Spans are read during the call and never kept.
#pragma once
#include <span>
#include <variant>

#include "common/transform.h"

namespace quilmora::writer {

constexpr Interval Scaled(Interval range, double factor) {
  return {range.low * factor, range.high * factor};
}

// A plane: (u, v) is the point origin + u * uVector + v * vVector.
struct PlaneFrame {
  Vec3 origin, uVector, vVector;
};

// A parameter as V5 stores it: a knot span, counted from 1, and the distance from its start.
struct SpanParameter {
  int span = 1;
  double offset = 0;
};

// `knots` holds at least two distinct values. A parameter outside them is moved to their ends.
SpanParameter FindKnotSpan(std::span<const double> knots, double t);

// The distinct knots of one direction of a spline, with one multiplicity each.
struct KnotVector {
  int degree = 0;
  std::span<const double> knots;
  std::span<const int> multiplicities;

  // The number of poles that these knots need.
  long long PoleCount() const;
  Interval Range() const { return {knots.front(), knots.back()}; }
  SpanParameter End() const { return FindKnotSpan(knots, knots.back()); }
};

struct CircleData {
  Vec3 centre;
  PlaneFrame plane;  // Only its vectors count.
  double radius = 0;
  Interval degrees{0, 360};

  // A circle's parameter is its arc length.
  Interval Range() const {
    return {degrees.low * kPi / 180 * radius, degrees.high * kPi / 180 * radius};
  }
};

struct EllipseData {
  Vec3 centre;
  PlaneFrame plane;  // Only its vectors count: the first goes along the first semi-axis.
  double xRadius = 0, yRadius = 0;
  Interval degrees{0, 360};

  // An ellipse's parameter is its angle times the root of the sum of the squared semi-axes.
  double Scale() const { return std::hypot(xRadius, yRadius); }
  Interval Range() const {
    return {degrees.low * kPi / 180 * Scale(), degrees.high * kPi / 180 * Scale()};
  }
};

// Weights, where given, make a spline rational; its poles are not multiplied by them.
struct BSplineCurveData {
  KnotVector knots;
  std::span<const Vec3> poles;
  std::span<const double> weights{};
};

struct LineMember {
  Vec3 start, end;
};
// One curve of a composite. A spline member must be clamped, so that it starts and ends at its
// first and last poles.
using CurveMember = std::variant<LineMember, CircleData, EllipseData, BSplineCurveData>;

struct BSplineSurfaceData {
  KnotVector u, v;
  std::span<const Vec3> poles;  // The v index runs fastest.
  std::span<const double> weights{};
};

// The curves below lie in the (u, v) plane of a surface.

struct EdgeLineData {
  Vec2 origin, direction;
  Interval limits;
  double scale = 1;  // Stored only up to V5R17.
};

struct EdgeArcData {
  Vec2 centre;
  double radius = 0;
  Interval angles;
  double scale = 1;
  int patchU = 1, patchV = 1;  // The patch of the surface that holds the centre.

  // Its parameter is its arc length.
  Interval Range() const { return Scaled(angles, radius); }
};

// A spline through points, with the first derivative at each.
struct EdgeSplineData {
  KnotVector knots;
  std::span<const double> pointU, pointV, tangentU, tangentV;
};

struct EdgeNurbsData {
  KnotVector knots;
  std::span<const Vec2> poles;
  Interval limits;
  std::span<const double> weights{};
};

// One side of an edge: the p-curves of an edge curve all run in the edge's direction.
struct PCurveRange {
  int pcurve = 0;
  Interval limits;
};

// A p-curve in a loop, or a face in a shell.
struct OrientedId {
  int id = 0;
  bool forward = true;
};

struct LoopElement {
  int pcurve = 0;
  int edge = 0;
  bool firstSense = true, secondSense = true;  // Both hold where the loop runs along the p-curve.
};

enum class VertexType { kStart, kEnd };

}  // namespace quilmora::writer
