// stream_profile.h: how the geometry and naming streams of each target release are written.
#pragma once
#include <string_view>

#include "model-v5/records/geometry_release.h"

namespace quilmora::writer {

// What the reader's traits say of a release, and the choices that they leave to a writer.
struct StreamProfile {
  v5::StreamTraits stream;
  v5::RecordTraits values;

  std::string_view tag;
  std::uint16_t subVersion = 0;
  std::string_view signature;  // The bytes after the tag and the sub-version.
  int build = 0;               // Of the program that saves this release; 0 if it is not stored.
  bool endsWithEmptyLists = false;

  bool planeHasFlagByte = false;
  bool edgeLineHasScale = false;
  bool circleHasWindow = false;
  // A spline's rational flag in its two-byte form where the compact one would do.
  bool splineHasWideFlag = false;
  // What a member of a composite curve keeps of the two above.
  bool memberCircleHasWindow = false;
  bool memberSplineHasWideFlag = false;
  bool pointHasBuild = false;
  // Periodic geometry ends with the start of its period, and a spline with a closure mark.
  bool extendedRecords = false;

  std::uint8_t namingVersion = 0;
  bool marksNames = false;
  bool wideNodeCounts = false;
  bool nodesHaveTail = false;
  bool wideNodeMarks = false;
  int scopePadding = 0;
  int namingAttributes = 0;
  int namingPadding = 0;
};

// `release` is 0 for V5R10 and 16 for V5R26. Throws std::out_of_range for any other.
const StreamProfile& StreamProfileFor(int release);

// The profile that the curves of a composite curve are written with.
StreamProfile MemberProfile(const StreamProfile& profile);

}  // namespace quilmora::writer
