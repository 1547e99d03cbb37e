// decoders.h: one function for each kind of record. They throw FormatError or
// nurbs::Error on damaged data.
//
// Values that nothing reads are skipped, and a decoder stops after the last value that it needs.
#pragma once
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/surface_records.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {

// The record being decoded. Newer releases leave out what its linked records already hold.
struct RecordSource {
  const C5GeomContext& context;
  const C5GeomRecord& record;

  std::span<const int> Links() const { return context.LinksOf(record); }
  std::span<const int> Users() const { return context.UsersOf(record); }
  int Link(std::size_t i) const { return i < Links().size() ? Links()[i] : kNoValue; }
  int LinkType(std::size_t i) const { return context.GetType(Link(i)); }
};

// Empty for a type that has no values worth decoding.
std::any C5DecodeGeometryRecord(RecordCursor& in, const RecordSource& source);

PointRecord C5GeomDecodePoint(RecordCursor& in);
PointOnSurfaceRecord C5GeomDecodePointOnSurface(RecordCursor& in);
LineRecord C5GeomDecodeLine(RecordCursor& in);
EdgeParabolaRecord C5GeomDecodeEdgeParabola(RecordCursor& in);
EdgeHyperbolaRecord C5GeomDecodeEdgeHyperbola(RecordCursor& in);
OffsetRecord C5GeomDecodeOffset(RecordCursor& in);
FaceRecord C5GeomDecodeFace(RecordCursor& in);
// Empty where a newer release stores the spline in a form that only a helix reads.
std::any C5GeomDecodeReadableLawSpline(RecordCursor& in, const RecordSource& source);

BodyRecord C5GeomDecodeBody(RecordCursor& in);
WireRecord C5GeomDecodeWire(RecordCursor& in);
ShellRecord C5GeomDecodeShell(RecordCursor& in, const RecordSource& source);
LoopRecord C5GeomDecodeLoop(RecordCursor& in);
AxisSystemRecord C5GeomDecodeCoordSystem(RecordCursor& in);
CloudBodyRecord C5GeomDecodeCloudBody(RecordCursor& in);
C5Cloud401Value C5GeomDecodeCloud401(RecordCursor& in);
C5CloudMeshValue C5GeomDecodeCloudMesh(RecordCursor& in);
C5CloudPointsValue C5GeomDecodeCloudPoints(RecordCursor& in, const RecordSource& source);

PointOnCurveRecord C5GeomDecodePointOnCurve(RecordCursor& in);
PointOnCurveRecord C5GeomDecodePointOnCurves(RecordCursor& in, const RecordSource& source);
EllipseRecord C5GeomDecodeEllipse(RecordCursor& in, const RecordSource& source);
SpiralRecord C5GeomDecodeSpiral(RecordCursor& in, const RecordSource& source);
C5ProcCurveValue C5GeomDecodeProcCurve(RecordCursor& in);
EdgeLineRecord C5GeomDecodeEdgeLine(RecordCursor& in, const RecordSource& source);
EdgeEllipseRecord C5GeomDecodeEdgeArc(RecordCursor& in, const RecordSource& source);
EdgeEllipseRecord C5GeomDecodeEdgeEllipse(RecordCursor& in);
ReparamRecord C5GeomDecodeReparam(RecordCursor& in, const RecordSource& source);

C5EquCurveValue C5GeomDecodeEquCurve(RecordCursor& in);
EndValueLawRecord C5GeomDecodeEndValueLaw(RecordCursor& in, const RecordSource& source);
LawSplineRecord C5GeomDecodeLawSpline(RecordCursor& in);

V5PolyCurve C5GeomDecodePolyCurve(RecordCursor& in, const RecordSource& source);
BSplineCurveRecord C5GeomDecodeBSplineCurve(RecordCursor& in);
BSplineCurveRecord C5GeomDecodeEdgeBSplineCurve(RecordCursor& in);
FilletRecord C5GeomDecodeFilletCR(RecordCursor& in);
RuleRecord C5GeomDecodeRuleSurface(RecordCursor& in);
BSplineSurfaceRecord C5GeomDecodeBSplineSurface(RecordCursor& in);

PlaneRecord C5GeomDecodePlane(RecordCursor& in, const RecordSource& source);
CylinderRecord C5GeomDecodeCylinder(RecordCursor& in);
ConeRecord C5GeomDecodeCone(RecordCursor& in);
TorusRecord C5GeomDecodeSphere(RecordCursor& in);
TorusRecord C5GeomDecodeTorus(RecordCursor& in);
ExtrudeRecord C5GeomDecodeExtrude(RecordCursor& in);
RevolveRecord C5GeomDecodeRevolve(RecordCursor& in);
ProcOffsetRecord C5GeomDecodeProcOffset(RecordCursor& in);
LinTrfRecord C5GeomDecodeLinTrfSurface(RecordCursor& in);
C5NonLinTrfValue C5GeomDecodeNonLinTrfSurface(RecordCursor& in);

// Reads `count` breakpoints and checks that they are at least two and increase.
std::vector<double> ReadBreakpoints(RecordCursor& in, std::size_t count);

}  // namespace quilmora::v5
