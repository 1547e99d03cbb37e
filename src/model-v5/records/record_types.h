// record_types.h: the names of the record types in a part's geometry stream; what each is lies
// in record_kinds.h.
#pragma once

namespace quilmora::v5 {

// Stands for a missing record index, link or record type.
inline constexpr int kNoValue = static_cast<int>(0x80000001);

namespace record_type {

inline constexpr int kPoint = 10;
inline constexpr int kPointOnCurve = 11;
inline constexpr int kPointOnSurface = 12;
inline constexpr int kMacroPoint = 13;  // Links the points that meet in a vertex.
inline constexpr int kPointOnCurves = 14;

inline constexpr int kLine = 100;
inline constexpr int kArc = 101;
inline constexpr int kEllipse = 102;
inline constexpr int kSpiral = 105;
inline constexpr int kHelix = 106;  // Stored as a spiral; told apart by its links.
inline constexpr int kProcCurve = 110;
inline constexpr int kPolynomialCurve = 120;
inline constexpr int kBSplineCurve = 130;

// Curves in the (u, v) plane of the surface that they link.
inline constexpr int kEdgeLine = 150;
inline constexpr int kEdgeArc = 151;
inline constexpr int kEdgeEllipse = 152;
inline constexpr int kEdgeParabola = 153;
inline constexpr int kEdgeHyperbola = 154;
inline constexpr int kEdgeEquCurve = 155;
inline constexpr int kEdgePolynomialCurve = 160;
inline constexpr int kEdgeBSplineCurve = 170;

// Reparametrisations: they give the curves of one edge a common parameter.
inline constexpr int kFirstReparam = 191;
inline constexpr int kReparam = 192;
inline constexpr int kLastReparam = 193;

inline constexpr int kPlane = 200;
inline constexpr int kCylinder = 201;
inline constexpr int kCone = 202;
inline constexpr int kSphere = 203;
inline constexpr int kTorus = 204;
inline constexpr int kExtrude = 210;
inline constexpr int kRevolve = 211;
inline constexpr int kSweep = 212;
inline constexpr int kOffsetSurface = 214;
inline constexpr int kProcOffsetSurface = 215;
inline constexpr int kFilletCR = 216;
inline constexpr int kBSplineSurface = 231;
inline constexpr int kSpecSurfaceVariant = 239;
inline constexpr int kFillet = 241;
inline constexpr int kDraftSurface = 242;
inline constexpr int kRuleSurface = 243;
inline constexpr int kChamferSurface = 244;
inline constexpr int kNonLinTrfSurface = 245;
inline constexpr int kLinTrfSurface = 246;
inline constexpr int kSweepVariant = 247;
inline constexpr int kSpecSurface = 251;

inline constexpr int kLinearLaw = 300;
inline constexpr int kSpiralLaw = 301;
inline constexpr int kOtherLaw = 303;
inline constexpr int kLawSpline = 304;

inline constexpr int kCloudBody = 400;
inline constexpr int kCloud401 = 401;
inline constexpr int kCloud402 = 402;
inline constexpr int kCloudMesh = 404;
inline constexpr int kCloudPoints = 420;
inline constexpr int kCloudDoublePoints = 421;

inline constexpr int kBody = 500;  // The result of one feature; read as a group.
inline constexpr int kWire = 502;
inline constexpr int kVertex = 510;
inline constexpr int kEdge = 511;
inline constexpr int kFace = 512;
inline constexpr int kVolume = 513;
inline constexpr int kShell = 520;
inline constexpr int kLoop = 521;
inline constexpr int kVertexDomain = 524;
inline constexpr int kLump = 525;

inline constexpr int kAxisSystem = 703;  // Made from the attribute area.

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
