// shape_records.h: the records of points, curves and surfaces. The data has been checked.
#pragma once
#include "writer-v5/geometry/record_writer.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

// The parameter range of planes, and of cylinders along their axis.
inline constexpr Interval kSurfaceRange{-1e6, 1e6};

GeometryRecord EncodePoint(const StreamProfile& profile, const Vec3& point);
GeometryRecord EncodeLine(const StreamProfile& profile, const Vec3& origin, const Vec3& direction,
                          Interval range);
GeometryRecord EncodeCircle(const StreamProfile& profile, const CircleData& circle);
GeometryRecord EncodeEllipse(const StreamProfile& profile, const EllipseData& ellipse);
GeometryRecord EncodeBSplineCurve(const StreamProfile& profile, const BSplineCurveData& curve);

GeometryRecord EncodePlane(const StreamProfile& profile, const PlaneFrame& plane,
                           Interval range = kSurfaceRange);
GeometryRecord EncodeCylinder(const StreamProfile& profile, const CylinderData& cylinder);
GeometryRecord EncodeCone(const StreamProfile& profile, const ConeData& cone);
GeometryRecord EncodeSphere(const StreamProfile& profile, const SphereData& sphere);
GeometryRecord EncodeTorus(const StreamProfile& profile, const TorusData& torus);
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
