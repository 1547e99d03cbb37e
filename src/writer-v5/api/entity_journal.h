// entity_journal.h: what each call of an entity handle writes into the journal.
#pragma once
#include "writer-v5/geometry/shapes.h"
#include "writer-v5/support/xml_journal.h"

namespace quilmora::writer {

// The element of a caller's name, "Default" for none.
XmlText JournalName(EntityName name);
// A frame as origin and axes, the axes scaled by `axisLength`.
XmlText JournalFrame(std::string_view originTag, const Transform& frame, double axisLength = 1);

JournalRecord WriteXmlPoint3D(const Vec3& point, EntityName name);
JournalRecord WriteXmlLine3D(const Vec3& start, const Vec3& end, EntityName name);
JournalRecord WriteXmlAxisSystem(const Transform& frame, EntityName name);
JournalRecord WriteXmlCircle3D(const CircleData& circle, EntityName name);
JournalRecord WriteXmlEllipse3D(const EllipseData& ellipse, EntityName name);
JournalRecord WriteXmlCompositeCurve(int members, EntityName name);
JournalRecord WriteXmlBSpline3D(const BSplineCurveData& curve, EntityName name);
// A cloud of points has no triangles.
JournalRecord WriteXmlCloud(std::string_view className, std::size_t points,
                            std::optional<std::size_t> triangles, EntityName name);

JournalRecord WriteXmlPlanarSurface(const PlaneFrame& plane, bool isDatum, EntityName name);
JournalRecord WriteXmlBSplineSurface(const BSplineSurfaceData& surface);

JournalRecord WriteXmlEdgeLine(int surface, const EdgeLineData& line);
JournalRecord WriteXmlEdgeArc(int surface, const EdgeArcData& arc);
JournalRecord WriteXmlEdgeSpline(int surface, const EdgeSplineData& spline);
JournalRecord WriteXmlEdgeNURBS(int surface, const EdgeNurbsData& curve);
JournalRecord WriteXmlEdgeCurve(std::span<const PCurveRange> sides, double gap, double tolerance);
JournalRecord WriteXmlPOEC(int edgeCurve);

JournalRecord WriteXmlLoop(std::span<const OrientedId> pcurves, bool isOuter);
JournalRecord WriteXmlFace(std::span<const int> loops, bool orientation);
JournalRecord WriteXmlShell(std::span<const OrientedId> faces, bool isSolid);
JournalRecord WriteXmlVolume(std::span<const int> shells);
JournalRecord WriteXmlLump(int volume);
JournalRecord WriteXmlSheetBody(std::span<const int> shells, const QNRBox& box, EntityName name);
JournalRecord WriteXmlSolidBody(std::span<const int> lumps, const QNRBox& box, EntityName name);

// The limits on one side of an edge curve; zeros if it has no such side.
inline Interval LimitsOf(std::span<const PCurveRange> sides, std::size_t side) {
  return side < sides.size() ? sides[side].limits : Interval{};
}

}  // namespace quilmora::writer
