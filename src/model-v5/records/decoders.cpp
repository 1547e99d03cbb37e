// decoders.cpp: chooses the decoder of a record by its type.
#include "model-v5/records/decoders.h"

namespace quilmora::v5 {
namespace {

// Spirals also use law splines, in a form that newer releases store differently.
bool IsLawSplineReadable(const RecordCursor& in, const RecordSource& source) {
  return !in.Traits().hasFlagBytes || std::ranges::any_of(source.Users(), [&](int user) {
    return source.context.GetType(user) == record_type::kHelix;
  });
}

std::any DecodeCurve(RecordCursor& in, const RecordSource& source) {
  using namespace record_type;
  switch (source.record.type) {
    case kLine:
      return LineRecord{in.Vector(), in.Vector(), in.Double(), in.Range()};
    case kArc:
    case kEllipse:
      return C5GeomDecodeEllipse(in, source);
    case kSpiral:
    case kHelix:
      return C5GeomDecodeSpiral(in, source);
    case kProcCurve:
      return C5GeomDecodeProcCurve(in);
    case kPolynomialCurve:
    case kEdgePolynomialCurve:
      return C5GeomDecodePolyCurve(in, source);
    case kBSplineCurve:
      return C5GeomDecodeBSplineCurve(in);
    case kEdgeLine:
      return C5GeomDecodeEdgeLine(in, source);
    case kEdgeArc:
      return C5GeomDecodeEdgeArc(in, source);
    case kEdgeEllipse:
      return C5GeomDecodeEdgeEllipse(in);
    case kEdgeParabola:
      return EdgeParabolaRecord{in.Pair(), in.Pair(), in.Pair(), in.Divisor(), in.Range()};
    case kEdgeHyperbola:
      return EdgeHyperbolaRecord{in.Pair(),   in.Pair(),    in.Pair(),
                                 in.Double(), in.Divisor(), in.Range()};
    case kEdgeEquCurve:
      return C5GeomDecodeEquCurve(in);
    case kEdgeBSplineCurve:
      return C5GeomDecodeEdgeBSplineCurve(in);
    default:
      return {};
  }
}

std::any DecodeSurface(RecordCursor& in, const RecordSource& source) {
  using namespace record_type;
  switch (source.record.type) {
    case kPlane:
      return C5GeomDecodePlane(in, source);
    case kCylinder:
      return C5GeomDecodeCylinder(in);
    case kCone:
      return C5GeomDecodeCone(in);
    case kSphere:
      return C5GeomDecodeSphere(in);
    case kTorus:
      return C5GeomDecodeTorus(in);
    case kExtrude:
      return C5GeomDecodeExtrude(in);
    case kRevolve:
      return C5GeomDecodeRevolve(in);
    case kOffsetSurface:
      return OffsetRecord{in.Double()};
    case kProcOffsetSurface:
      return C5GeomDecodeProcOffset(in);
    case kFilletCR:
      return C5GeomDecodeFilletCR(in);
    case kBSplineSurface:
      return C5GeomDecodeBSplineSurface(in);
    case kRuleSurface:
      return C5GeomDecodeRuleSurface(in);
    case kNonLinTrfSurface:
      return C5GeomDecodeNonLinTrfSurface(in);
    case kLinTrfSurface:
      return C5GeomDecodeLinTrfSurface(in);
    default:
      return {};  // The others take their whole shape from their first link.
  }
}

}  // namespace

std::any C5DecodeGeometryRecord(RecordCursor& in, const RecordSource& source) {
  using namespace record_type;
  const int type = source.record.type;
  if (IsCurveType(type)) return DecodeCurve(in, source);
  if (IsReparamType(type)) return C5GeomDecodeReparam(in, source);
  switch (type) {
    case kPoint:
      return PointRecord{in.Vector()};
    case kPointOnCurve:
      return C5GeomDecodePointOnCurve(in);
    case kPointOnSurface:
      return PointOnSurfaceRecord{in.Pair()};
    case kPointOnCurves:
      return C5GeomDecodePointOnCurves(in, source);
    case kLinearLaw:
    case kSpiralLaw:
      return C5GeomDecodeEndValueLaw(in, source);
    case kLawSpline:
      return IsLawSplineReadable(in, source) ? C5GeomDecodeLawSpline(in) : std::any();
    case kCloudBody:
      return C5GeomDecodeCloudBody(in);
    case kCloud401:
      return C5GeomDecodeCloud401(in);
    case kCloudMesh:
      return C5GeomDecodeCloudMesh(in);
    case kCloudPoints:
    case kCloudDoublePoints:
      return C5GeomDecodeCloudPoints(in, source);
    case kBody:
      return C5GeomDecodeBody(in);
    case kWire:
      return C5GeomDecodeWire(in);
    case kFace:
      return FaceRecord{in.Short()};
    case kShell:
      return C5GeomDecodeShell(in, source);
    case kLoop:
      return C5GeomDecodeLoop(in);
    case kAxisSystem:
      return C5GeomDecodeCoordSystem(in);
    default:
      return DecodeSurface(in, source);
  }
}

}  // namespace quilmora::v5
