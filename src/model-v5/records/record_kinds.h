// record_kinds.h: one row for each type of record in the geometry stream, with all that the stream
// and the decoders need to know of it. A new type is a row here, and its decoder.
#pragma once
#include <algorithm>
#include <type_traits>

#include "model-v5/records/decoders.h"

namespace quilmora::v5 {

enum class RecordFamily {
  kPoints,
  kCurves,
  kEdgeCurves,
  kReparams,
  kSurfaces,
  kLaws,
  kClouds,
  kTopology
};

using RecordDecoder = std::any (*)(RecordCursor& in, const RecordSource& source);

struct RecordKind {
  static constexpr int kNoCode = -1;
  static constexpr int kStoredLinks = -1;

  int type;
  int shortCode;  // The type's byte in short record headers.
  int links;      // How many links every record of the type has, or kStoredLinks.
  RecordFamily family;
  RecordDecoder decode = nullptr;  // Null when nothing reads its values.
  int readAs = kNoValue;           // A variant that is read as another type; else its own.
};

namespace record_kind {

// Lets each decoder keep its own signature.
template <auto kDecode>
std::any Decode(RecordCursor& in, const RecordSource& source) {
  if constexpr (std::is_invocable_v<decltype(kDecode), RecordCursor&, const RecordSource&>)
    return kDecode(in, source);
  else
    return kDecode(in);
}

using enum RecordFamily;
using namespace record_type;
constexpr int kNoCode = RecordKind::kNoCode;
constexpr int kStored = RecordKind::kStoredLinks;

// clang-format off
inline constexpr RecordKind kRows[] = {
    {kPoint, 2, 0, kPoints, Decode<C5GeomDecodePoint>},
    {kPointOnCurve, 3, 1, kPoints, Decode<C5GeomDecodePointOnCurve>},
    {kPointOnSurface, 4, 1, kPoints, Decode<C5GeomDecodePointOnSurface>},
    {kMacroPoint, 5, kStored, kPoints},
    {kPointOnCurves, 6, kStored, kPoints, Decode<C5GeomDecodePointOnCurves>},

    {kLine, 14, 0, kCurves, Decode<C5GeomDecodeLine>},
    {kArc, 15, 0, kCurves, Decode<C5GeomDecodeEllipse>},
    {kEllipse, 16, 0, kCurves, Decode<C5GeomDecodeEllipse>},
    {kSpiral, 19, kStored, kCurves, Decode<C5GeomDecodeSpiral>},
    {kHelix, kNoCode, kStored, kCurves, Decode<C5GeomDecodeSpiral>},
    {kProcCurve, 20, 1, kCurves, Decode<C5GeomDecodeProcCurve>},
    {kPolynomialCurve, 21, 0, kCurves, Decode<C5GeomDecodePolyCurve>},
    {kBSplineCurve, 22, 0, kCurves, Decode<C5GeomDecodeBSplineCurve>},

    {kEdgeLine, 24, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeLine>},
    {kEdgeArc, 25, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeArc>},
    {kEdgeEllipse, 26, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeEllipse>},
    {kEdgeParabola, 27, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeParabola>},
    {kEdgeHyperbola, 28, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeHyperbola>},
    {kEdgeEquCurve, 29, 1, kEdgeCurves, Decode<C5GeomDecodeEquCurve>},
    {kEdgePolynomialCurve, 32, 1, kEdgeCurves, Decode<C5GeomDecodePolyCurve>},
    {kEdgeBSplineCurve, 33, 1, kEdgeCurves, Decode<C5GeomDecodeEdgeBSplineCurve>},

    {kFirstReparam, 35, kStored, kReparams, Decode<C5GeomDecodeReparam>},
    {kReparam, 36, kStored, kReparams, Decode<C5GeomDecodeReparam>},
    {kLastReparam, 37, kStored, kReparams, Decode<C5GeomDecodeReparam>},

    // Surfaces without a decoder take their whole shape from their first link.
    {kPlane, 39, 0, kSurfaces, Decode<C5GeomDecodePlane>},
    {kCylinder, 40, 0, kSurfaces, Decode<C5GeomDecodeCylinder>},
    {kCone, 41, 0, kSurfaces, Decode<C5GeomDecodeCone>},
    {kSphere, 42, 0, kSurfaces, Decode<C5GeomDecodeSphere>},
    {kTorus, 43, 0, kSurfaces, Decode<C5GeomDecodeTorus>},
    {kExtrude, 44, 1, kSurfaces, Decode<C5GeomDecodeExtrude>},
    {kRevolve, 45, 1, kSurfaces, Decode<C5GeomDecodeRevolve>},
    {kSweep, 46, 1, kSurfaces},
    {kOffsetSurface, 48, 2, kSurfaces, Decode<C5GeomDecodeOffset>},
    {kProcOffsetSurface, 49, 1, kSurfaces, Decode<C5GeomDecodeProcOffset>},
    {kFilletCR, 50, 0, kSurfaces, Decode<C5GeomDecodeFilletCR>},
    {kBSplineSurface, 52, 0, kSurfaces, Decode<C5GeomDecodeBSplineSurface>},
    {kSpecSurfaceVariant, 53, 2, kSurfaces, nullptr, kSpecSurface},
    {kFillet, 55, kStored, kSurfaces},
    {kDraftSurface, 56, kStored, kSurfaces},
    {kRuleSurface, 57, 0, kSurfaces, Decode<C5GeomDecodeRuleSurface>},
    {kChamferSurface, 59, kStored, kSurfaces},
    {kNonLinTrfSurface, 60, kStored, kSurfaces, Decode<C5GeomDecodeNonLinTrfSurface>},
    {kLinTrfSurface, 61, 1, kSurfaces, Decode<C5GeomDecodeLinTrfSurface>},
    {kSweepVariant, 62, kStored, kSurfaces, nullptr, kSweep},
    {kSpecSurface, 64, kStored, kSurfaces},

    {kLinearLaw, 68, 0, kLaws, Decode<C5GeomDecodeEndValueLaw>},
    {kSpiralLaw, 69, 0, kLaws, Decode<C5GeomDecodeEndValueLaw>},
    {kOtherLaw, 71, 0, kLaws},
    {kLawSpline, 72, 0, kLaws, Decode<C5GeomDecodeReadableLawSpline>},

    {kCloudBody, 73, kStored, kClouds, Decode<C5GeomDecodeCloudBody>},
    {kCloud401, 74, 1, kClouds, Decode<C5GeomDecodeCloud401>},
    {kCloud402, 75, 1, kClouds},
    {kCloudMesh, 77, 1, kClouds, Decode<C5GeomDecodeCloudMesh>},
    {405, 78, kStored, kClouds},
    {kCloudPoints, 83, 0, kClouds, Decode<C5GeomDecodeCloudPoints>},
    {kCloudDoublePoints, kNoCode, kStored, kClouds, Decode<C5GeomDecodeCloudPoints>},

    {kBody, 91, kStored, kTopology, Decode<C5GeomDecodeBody>},
    {kWire, 92, kStored, kTopology, Decode<C5GeomDecodeWire>},
    {kVertex, 93, 1, kTopology},
    {kEdge, 94, 5, kTopology},
    {kFace, 95, kStored, kTopology, Decode<C5GeomDecodeFace>},
    {kVolume, 96, kStored, kTopology},
    {kShell, 97, kStored, kTopology, Decode<C5GeomDecodeShell>},
    {kLoop, 98, kStored, kTopology, Decode<C5GeomDecodeLoop>},
    {523, 99, kStored, kTopology},
    {kVertexDomain, 100, 1, kTopology},
    {kLump, 101, kStored, kTopology},

    {kAxisSystem, kNoCode, kStored, kTopology, Decode<C5GeomDecodeCoordSystem>},
};
// clang-format on

// Types are small, so a row is found by indexing.
inline constexpr int kTypeLimit = 1024;
inline constexpr auto kRowOfType = [] {
  std::array<std::int8_t, kTypeLimit> rows{};
  rows.fill(-1);
  for (std::size_t row = 0; row < std::size(kRows); ++row)
    rows[kRows[row].type] = static_cast<std::int8_t>(row);
  return rows;
}();
static_assert(std::size(kRows) < 128);

}  // namespace record_kind

// Null for a type that no row names.
constexpr const RecordKind* FindRecordKind(int type) {
  if (type < 0 || type >= record_kind::kTypeLimit) return nullptr;
  const int row = record_kind::kRowOfType[type];
  return row < 0 ? nullptr : &record_kind::kRows[row];
}

constexpr bool IsOfFamily(int type, RecordFamily family) {
  const RecordKind* kind = FindRecordKind(type);
  return kind != nullptr && kind->family == family;
}

constexpr bool IsReparamType(int type) { return IsOfFamily(type, RecordFamily::kReparams); }
constexpr bool IsEdgeCurveType(int type) { return IsOfFamily(type, RecordFamily::kEdgeCurves); }
constexpr bool IsCurveType(int type) {
  return IsOfFamily(type, RecordFamily::kCurves) || IsEdgeCurveType(type);
}

// The surface type as which a record of this type is read; kNoValue when it is no surface.
constexpr int SurfaceTypeOf(int type) {
  const RecordKind* kind = FindRecordKind(type);
  if (kind == nullptr || kind->family != RecordFamily::kSurfaces) return kNoValue;
  return kind->readAs != kNoValue ? kind->readAs : type;
}

// How many links a record of this type has; empty when the record stores the number.
constexpr std::optional<int> FixedLinkCount(int type) {
  const RecordKind* kind = FindRecordKind(type);
  if (kind == nullptr || kind->links == RecordKind::kStoredLinks) return std::nullopt;
  return kind->links;
}

// The record type of a one-byte code of a short header; -1 for an unknown code.
constexpr int C5GeomMapTypeCode(std::uint8_t code) {
  const auto* row = std::ranges::find(record_kind::kRows, code, &RecordKind::shortCode);
  return row != std::end(record_kind::kRows) ? row->type : -1;
}

// The one-byte code of a record type; RecordKind::kNoCode when short headers cannot name it.
constexpr int ShortCodeOf(int type) {
  const RecordKind* kind = FindRecordKind(type);
  return kind != nullptr ? kind->shortCode : RecordKind::kNoCode;
}

}  // namespace quilmora::v5
