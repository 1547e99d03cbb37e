// record_types.h: the kinds of record in a part's geometry stream.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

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

constexpr bool IsReparamType(int type) {
  return type >= record_type::kFirstReparam && type <= record_type::kLastReparam;
}

constexpr bool IsEdgeCurveType(int type) {
  using namespace record_type;
  return (type >= kEdgeLine && type <= kEdgeEquCurve) || type == kEdgePolynomialCurve ||
         type == kEdgeBSplineCurve;
}

constexpr bool IsCurveType(int type) {
  using namespace record_type;
  return (type >= kLine && type <= kEllipse) || type == kSpiral || type == kHelix ||
         type == kProcCurve || type == kPolynomialCurve || type == kBSplineCurve ||
         IsEdgeCurveType(type);
}

// The surface type as which a record of this type is read; kNoValue when it is no surface.
constexpr int SurfaceTypeOf(int type) {
  using namespace record_type;
  if (type == kSweepVariant) return kSweep;
  if (type == kSpecSurfaceVariant) return kSpecSurface;
  const bool isSurface = (type >= kPlane && type <= kTorus) ||
                         (type >= kExtrude && type <= kSweep) ||
                         (type >= kOffsetSurface && type <= kFilletCR) || type == kBSplineSurface ||
                         (type >= kFillet && type <= kLinTrfSurface) || type == kSpecSurface;
  return isSurface ? type : kNoValue;
}

// Short record headers name the type by one byte.
struct ShortTypeCode {
  std::uint8_t code;
  int type;
};

inline constexpr auto kShortTypeCodes = std::to_array<ShortTypeCode>({
    {2, 10},    {3, 11},   {4, 12},   {5, 13},   {6, 14},   {14, 100}, {15, 101}, {16, 102},
    {19, 105},  {20, 110}, {21, 120}, {22, 130}, {24, 150}, {25, 151}, {26, 152}, {27, 153},
    {28, 154},  {29, 155}, {32, 160}, {33, 170}, {35, 191}, {36, 192}, {37, 193}, {39, 200},
    {40, 201},  {41, 202}, {42, 203}, {43, 204}, {44, 210}, {45, 211}, {46, 212}, {48, 214},
    {49, 215},  {50, 216}, {52, 231}, {53, 239}, {55, 241}, {56, 242}, {57, 243}, {59, 244},
    {60, 245},  {61, 246}, {62, 247}, {64, 251}, {68, 300}, {69, 301}, {71, 303}, {72, 304},
    {73, 400},  {74, 401}, {75, 402}, {77, 404}, {78, 405}, {83, 420}, {91, 500}, {92, 502},
    {93, 510},  {94, 511}, {95, 512}, {96, 513}, {97, 520}, {98, 521}, {99, 523}, {100, 524},
    {101, 525},
});

// The record type of a one-byte code; -1 for an unknown code.
constexpr int C5GeomMapTypeCode(std::uint8_t code) {
  for (const ShortTypeCode& row : kShortTypeCodes)
    if (row.code == code) return row.type;
  return -1;
}

// How many links a record of this type has; empty when the record stores the number.
constexpr std::optional<int> FixedLinkCount(int type) {
  using namespace record_type;
  if (IsEdgeCurveType(type)) return 1;
  switch (type) {
    // clang-format off
    case kPoint: case kLine: case kArc: case kEllipse: case kPolynomialCurve: case kBSplineCurve:
    case kPlane: case kCylinder: case kCone: case kSphere: case kTorus: case kFilletCR:
    case kBSplineSurface: case kRuleSurface: case kLinearLaw: case kSpiralLaw: case kOtherLaw:
    case kLawSpline: case kCloudPoints:
      return 0;
    case kPointOnCurve: case kPointOnSurface: case kProcCurve: case kExtrude: case kRevolve:
    case kSweep: case kProcOffsetSurface: case kLinTrfSurface: case kCloud401: case kCloud402:
    case kCloudMesh: case kVertex: case kVertexDomain:
      return 1;
    case kOffsetSurface: case kSpecSurfaceVariant:
      return 2;
    // clang-format on
    case kEdge:
      return 5;
    default:
      return std::nullopt;
  }
}

// The links of an edge record.
namespace edge_link {
inline constexpr int kCurve = 0;
inline constexpr int kStartVertex = 1;
inline constexpr int kEndVertex = 2;
inline constexpr int kStartPoint = 3;
inline constexpr int kEndPoint = 4;
}  // namespace edge_link

}  // namespace quilmora::v5
