// record_kinds.h: the table of the geometry stream's record types, with all that the stream and
// the decoders need to know of each, made from the rows of record_types.h.
#pragma once
#include <algorithm>
#include <string_view>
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

#define QUILMORA_V5_RECORD_ROW(name, number, code, links, family, decode, readAs) \
  {name, code, links, family, decode, readAs},
inline constexpr RecordKind kRows[] = {QUILMORA_V5_RECORD_TYPES(QUILMORA_V5_RECORD_ROW)};
#undef QUILMORA_V5_RECORD_ROW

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

// What a record of this type is, with its article, in words for a user of the part.
constexpr std::string_view RecordTypeWord(int type) {
  using namespace record_type;
  switch (type) {
    case kAxisSystem:
      return "an axis system";
    case kBody:
      return "a body";
    case kWire:
      return "a wire";
    case kVertex:
      return "a vertex";
    case kEdge:
      return "an edge";
    case kFace:
      return "a face";
    case kVolume:
    case kLump:
      return "a volume";
    case kShell:
      return "a shell";
    case kLoop:
      return "a boundary of a face";
    default:
      break;
  }
  const RecordKind* kind = FindRecordKind(type);
  if (kind == nullptr) return "an entity of an unknown kind";
  switch (kind->family) {
    case RecordFamily::kPoints:
      return "a point";
    case RecordFamily::kCurves:
      return "a curve";
    case RecordFamily::kEdgeCurves:
      return "a curve of an edge";
    case RecordFamily::kReparams:
      return "the parameters of an edge";
    case RecordFamily::kSurfaces:
      return "a surface";
    case RecordFamily::kLaws:
      return "a law of a surface";
    case RecordFamily::kClouds:
      return "a cloud of points";
    case RecordFamily::kTopology:
      break;
  }
  return "a piece of a body's topology";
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
