// shape_records.h: the records of points, curves and planes and splines; the other surfaces'
// are with their kinds in api/surface_handles.cpp. The data has been checked.
#pragma once
#include "writer-v5/geometry/record_writer.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

// The parameter range of planes, and of cylinders along their axis.
inline constexpr Interval kSurfaceRange{-1e6, 1e6};

// Flag bytes can leave values out. This one leaves out none.
inline constexpr int kAllValuesFollow = 0;

// The start of the period that has `range` in its middle.
constexpr double WindowStart(Interval range, double radius) {
  return (range.low + range.high - kTwoPi * radius) / 2;
}

constexpr Interval TurnAround(Interval range) {
  return {range.Middle() - kPi, range.Middle() + kPi};
}

GeometryRecord EncodePoint(const StreamProfile& profile, const Vec3& point);
GeometryRecord EncodeLine(const StreamProfile& profile, const Vec3& origin, const Vec3& direction,
                          Interval range);
GeometryRecord EncodeCircle(const StreamProfile& profile, const CircleData& circle);
GeometryRecord EncodeEllipse(const StreamProfile& profile, const EllipseData& ellipse);
GeometryRecord EncodeBSplineCurve(const StreamProfile& profile, const BSplineCurveData& curve);

GeometryRecord EncodePlane(const StreamProfile& profile, const PlaneFrame& plane,
                           Interval range = kSurfaceRange);
GeometryRecord EncodeBSplineSurface(const StreamProfile& profile,
                                    const BSplineSurfaceData& surface);

GeometryRecord EncodeEdgeLine(const StreamProfile& profile, int surface, const EdgeLineData& line);
GeometryRecord EncodeEdgeArc(const StreamProfile& profile, int surface, bool isOnPlane,
                             const EdgeArcData& arc);
GeometryRecord EncodeEdgeSpline(const StreamProfile& profile, int surface,
                                const EdgeSplineData& spline);
GeometryRecord EncodeEdgeNurbs(const StreamProfile& profile, int surface,
                               const EdgeNurbsData& curve);

}  // namespace quilmora::writer
