// decoders.h: the decoders of topology, clouds and laws; a curve's or a surface's stands below its
// struct. They throw FormatError or nurbs::Error on damaged data.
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

EndValueLawRecord C5GeomDecodeEndValueLaw(RecordCursor& in, const RecordSource& source);
LawSplineRecord C5GeomDecodeLawSpline(RecordCursor& in);

// Reads `count` breakpoints and checks that they are at least two and increase.
std::vector<double> ReadBreakpoints(RecordCursor& in, std::size_t count);

}  // namespace quilmora::v5
