// entity_types.h: the type codes of entities. Curves and surfaces use their record types.
#pragma once
#include "model-v5/records/record_kinds.h"

namespace quilmora::v5::entity_type {

// Gives each kind of entity an integer code, with tests that sort a code into groups, points,
// segments or faces. Point codes are the record types themselves, while a segment or face adds
// 1000 to the type of its curve or surface, and the tests take it off again.
inline constexpr int kPointGroup = 1;
inline constexpr int kCurveGroup = 2;
inline constexpr int kSurfaceGroup = 3;
inline constexpr int kSolidGroup = 4;
inline constexpr int kCompoundGroup = 5;
inline constexpr int kFilter = 8;
inline constexpr int kAxis = 9;
inline constexpr int kPoint = record_type::kPoint;
inline constexpr int kPointOnCurve = record_type::kPointOnCurve;
inline constexpr int kPointOnSurface = record_type::kPointOnSurface;
inline constexpr int kCloudBody = record_type::kCloudBody;
inline constexpr int kCloudMesh = record_type::kCloudMesh;
inline constexpr int kCloudPointSet = record_type::kCloudPoints;
inline constexpr int kCloud = 1180;
inline constexpr int kCompositeCurve = 1181;
inline constexpr int kLoop = 1190;
inline constexpr int kSkin = 1300;
inline constexpr int kBody = 1310;
inline constexpr int kSolid = 1320;
inline constexpr int kNodeObject = 4001;
inline constexpr int kPart = 5000;

// A segment's code is its curve's plus this; a face's is its surface's plus this.
inline constexpr int kBoundedOffset = 1000;

constexpr int SegmentOf(int curveType) { return curveType + kBoundedOffset; }
constexpr int FaceOf(int surfaceType) { return surfaceType + kBoundedOffset; }
// Relies on the group codes being consecutive: 1 to 5 pass, while kFilter (8) and kAxis (9) do
// not.
constexpr bool IsGroup(int code) { return code >= kPointGroup && code <= kCompoundGroup; }
constexpr bool IsPoint(int code) { return code >= kPoint && code <= kPointOnSurface; }
constexpr bool IsSegment(int code) {
  // The first comparison keeps zero and negative types out of the lookup: 1000 itself is already
  // refused.
  return code > kBoundedOffset && IsCurveType(code - kBoundedOffset);
}
constexpr bool IsFace(int code) {
  return code > kBoundedOffset && SurfaceTypeOf(code - kBoundedOffset) != kNoValue;
}

}  // namespace quilmora::v5::entity_type
