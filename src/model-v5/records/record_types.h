// record_types.h: every record type of a part's geometry stream, one row each. The row gives its
// name and number here, and record_kinds.h makes the stream's table from the same rows.
#pragma once

namespace quilmora::v5 {

// Stands for a missing record index, link or record type.
inline constexpr int kNoValue = static_cast<int>(0x80000001);

// ROW(name, number, short code, links, family, decoder, read as): the short code is the type's
// byte in short record headers (kNoCode for none); links is how many every record of the type
// has, or kStored; the decoder is null when nothing reads the values; a variant that is read as
// another type names it, else kNoValue.
// clang-format off
#define QUILMORA_V5_RECORD_TYPES(ROW) \
  ROW(kPoint, 10, 2, 0, kPoints, Decode<C5GeomDecodePoint>, kNoValue) \
  ROW(kPointOnCurve, 11, 3, 1, kPoints, Decode<C5GeomDecodePointOnCurve>, kNoValue) \
  ROW(kPointOnSurface, 12, 4, 1, kPoints, Decode<C5GeomDecodePointOnSurface>, kNoValue) \
  /* Links the points that meet in a vertex. */ \
  ROW(kMacroPoint, 13, 5, kStored, kPoints, nullptr, kNoValue) \
  ROW(kPointOnCurves, 14, 6, kStored, kPoints, Decode<C5GeomDecodePointOnCurves>, kNoValue) \
  \
  ROW(kLine, 100, 14, 0, kCurves, Decode<C5GeomDecodeLine>, kNoValue) \
  ROW(kArc, 101, 15, 0, kCurves, Decode<C5GeomDecodeEllipse>, kNoValue) \
  ROW(kEllipse, 102, 16, 0, kCurves, Decode<C5GeomDecodeEllipse>, kNoValue) \
  ROW(kSpiral, 105, 19, kStored, kCurves, Decode<C5GeomDecodeSpiral>, kNoValue) \
  /* Stored as a spiral; told apart by its links. */ \
  ROW(kHelix, 106, kNoCode, kStored, kCurves, Decode<C5GeomDecodeSpiral>, kNoValue) \
  ROW(kProcCurve, 110, 20, 1, kCurves, Decode<C5GeomDecodeProcCurve>, kNoValue) \
  ROW(kPolynomialCurve, 120, 21, 0, kCurves, Decode<C5GeomDecodePolyCurve>, kNoValue) \
  ROW(kBSplineCurve, 130, 22, 0, kCurves, Decode<C5GeomDecodeBSplineCurve>, kNoValue) \
  \
  /* Curves in the (u, v) plane of the surface that they link. */ \
  ROW(kEdgeLine, 150, 24, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeLine>, kNoValue) \
  ROW(kEdgeArc, 151, 25, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeArc>, kNoValue) \
  ROW(kEdgeEllipse, 152, 26, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeEllipse>, kNoValue) \
  ROW(kEdgeParabola, 153, 27, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeParabola>, kNoValue) \
  ROW(kEdgeHyperbola, 154, 28, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeHyperbola>, kNoValue) \
  ROW(kEdgeEquCurve, 155, 29, 1, kEdgeCurves, Decode<C5GeomDecodeEquCurve>, kNoValue) \
  ROW(kEdgePolynomialCurve, 160, 32, 1, kEdgeCurves, Decode<C5GeomDecodePolyCurve>, kNoValue) \
  ROW(kEdgeBSplineCurve, 170, 33, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeBSplineCurve>, kNoValue) \
  \
  /* Reparametrisations: they give the curves of one edge a common parameter. */ \
  ROW(kFirstReparam, 191, 35, kStored, kReparams, Decode<C5GeomDecodeReparam>, kNoValue) \
  ROW(kReparam, 192, 36, kStored, kReparams, Decode<C5GeomDecodeReparam>, kNoValue) \
  ROW(kLastReparam, 193, 37, kStored, kReparams, Decode<C5GeomDecodeReparam>, kNoValue) \
  \
  /* Surfaces without a decoder take their whole shape from their first link. */ \
  ROW(kPlane, 200, 39, 0, kSurfaces, Decode<C5GeomDecodePlane>, kNoValue) \
  ROW(kCylinder, 201, 40, 0, kSurfaces, Decode<C5GeomDecodeCylinder>, kNoValue) \
  ROW(kCone, 202, 41, 0, kSurfaces, Decode<C5GeomDecodeCone>, kNoValue) \
  ROW(kSphere, 203, 42, 0, kSurfaces, Decode<C5GeomDecodeSphere>, kNoValue) \
  ROW(kTorus, 204, 43, 0, kSurfaces, Decode<C5GeomDecodeTorus>, kNoValue) \
  ROW(kExtrude, 210, 44, 1, kSurfaces, Decode<C5GeomDecodeExtrude>, kNoValue) \
  ROW(kRevolve, 211, 45, 1, kSurfaces, Decode<C5GeomDecodeRevolve>, kNoValue) \
  ROW(kSweep, 212, 46, 1, kSurfaces, nullptr, kNoValue) \
  ROW(kOffsetSurface, 214, 48, 2, kSurfaces, Decode<C5GeomDecodeOffset>, kNoValue) \
  ROW(kProcOffsetSurface, 215, 49, 1, kSurfaces, Decode<C5GeomDecodeProcOffset>, kNoValue) \
  ROW(kFilletCR, 216, 50, 0, kSurfaces, Decode<C5GeomDecodeFilletCR>, kNoValue) \
  ROW(kBSplineSurface, 231, 52, 0, kSurfaces, Decode<C5GeomDecodeBSplineSurface>, kNoValue) \
  ROW(kSpecSurfaceVariant, 239, 53, 2, kSurfaces, nullptr, kSpecSurface) \
  ROW(kFillet, 241, 55, kStored, kSurfaces, nullptr, kNoValue) \
  ROW(kDraftSurface, 242, 56, kStored, kSurfaces, Decode<C5GeomDecodeDraftSurface>, kNoValue) \
  ROW(kRuleSurface, 243, 57, 0, kSurfaces, Decode<C5GeomDecodeRuleSurface>, kNoValue) \
  ROW(kChamferSurface, 244, 59, kStored, kSurfaces, Decode<C5GeomDecodeChamferSurface>, kNoValue) \
  ROW(kNonLinTrfSurface, 245, 60, kStored, kSurfaces, Decode<C5GeomDecodeNonLinTrfSurface>, kNoValue) \
  ROW(kLinTrfSurface, 246, 61, 1, kSurfaces, Decode<C5GeomDecodeLinTrfSurface>, kNoValue) \
  ROW(kSweepVariant, 247, 62, kStored, kSurfaces, nullptr, kSweep) \
  ROW(kSpecSurface, 251, 64, kStored, kSurfaces, Decode<C5GeomDecodeSpecSurface>, kNoValue) \
  \
  ROW(kLinearLaw, 300, 68, 0, kLaws, Decode<C5GeomDecodeEndValueLaw>, kNoValue) \
  ROW(kSpiralLaw, 301, 69, 0, kLaws, Decode<C5GeomDecodeEndValueLaw>, kNoValue) \
  ROW(kOtherLaw, 303, 71, 0, kLaws, nullptr, kNoValue) \
  ROW(kLawSpline, 304, 72, 0, kLaws, Decode<C5GeomDecodeReadableLawSpline>, kNoValue) \
  \
  ROW(kCloudBody, 400, 73, kStored, kClouds, Decode<C5GeomDecodeCloudBody>, kNoValue) \
  ROW(kCloud401, 401, 74, 1, kClouds, Decode<C5GeomDecodeCloud401>, kNoValue) \
  ROW(kCloud402, 402, 75, 1, kClouds, nullptr, kNoValue) \
  ROW(kCloudMesh, 404, 77, 1, kClouds, Decode<C5GeomDecodeCloudMesh>, kNoValue) \
  ROW(kCloud405, 405, 78, kStored, kClouds, nullptr, kNoValue) \
  ROW(kCloudPoints, 420, 83, 0, kClouds, Decode<C5GeomDecodeCloudPoints>, kNoValue) \
  ROW(kCloudDoublePoints, 421, kNoCode, kStored, kClouds, Decode<C5GeomDecodeCloudPoints>, kNoValue) \
  \
  /* The result of one feature; read as a group. */ \
  ROW(kBody, 500, 91, kStored, kTopology, Decode<C5GeomDecodeBody>, kNoValue) \
  ROW(kWire, 502, 92, kStored, kTopology, Decode<C5GeomDecodeWire>, kNoValue) \
  ROW(kVertex, 510, 93, 1, kTopology, nullptr, kNoValue) \
  ROW(kEdge, 511, 94, 5, kTopology, nullptr, kNoValue) \
  ROW(kFace, 512, 95, kStored, kTopology, Decode<C5GeomDecodeFace>, kNoValue) \
  ROW(kVolume, 513, 96, kStored, kTopology, nullptr, kNoValue) \
  ROW(kShell, 520, 97, kStored, kTopology, Decode<C5GeomDecodeShell>, kNoValue) \
  ROW(kLoop, 521, 98, kStored, kTopology, Decode<C5GeomDecodeLoop>, kNoValue) \
  ROW(kTopology523, 523, 99, kStored, kTopology, nullptr, kNoValue) \
  ROW(kVertexDomain, 524, 100, 1, kTopology, nullptr, kNoValue) \
  ROW(kLump, 525, 101, kStored, kTopology, nullptr, kNoValue) \
  \
  /* Made from the attribute area. */ \
  ROW(kAxisSystem, 703, kNoCode, kStored, kTopology, Decode<C5GeomDecodeCoordSystem>, kNoValue)
// clang-format on

namespace record_type {

#define QUILMORA_V5_RECORD_NAME(name, number, ...) inline constexpr int name = number;
QUILMORA_V5_RECORD_TYPES(QUILMORA_V5_RECORD_NAME)
#undef QUILMORA_V5_RECORD_NAME

}  // namespace record_type

// The links of an edge record.
namespace edge_link {
inline constexpr int kCurve = 0;
inline constexpr int kStartVertex = 1;
inline constexpr int kEndVertex = 2;
inline constexpr int kStartPoint = 3;
inline constexpr int kEndPoint = 4;
}  // namespace edge_link

}  // namespace quilmora::v5
