// spec_release.h: everything that differs between levels of the feature-tree stream.
#pragma once
#include <array>

namespace quilmora::v5 {

// The release that first wrote each level of the stream. From level 36 on one level may stand for
// several releases, and the stream's build stamp names the one.
struct SpecLevelRow {
  int level;
  int release;
};

inline constexpr auto kSpecLevels = std::to_array<SpecLevelRow>({
    {5, 1},   {6, 2},   {7, 3},   {8, 4},   {9, 4},   {10, 5},  {11, 5},
    {12, 6},  {13, 6},  {14, 7},  {15, 7},  {16, 9},  {17, 10}, {18, 11},
    {19, 12}, {20, 13}, {21, 14}, {23, 15}, {24, 15}, {25, 16}, {28, 17},
    {29, 18}, {30, 18}, {31, 19}, {32, 20}, {35, 21}, {37, 25}, {38, 26},
});

namespace spec_level {
inline constexpr int kSeveralReleases = 36;
}  // namespace spec_level

// 0 for a level that no release is known to have written, or that several releases wrote.
constexpr int SpecReleaseOfLevel(int level) {
  for (const SpecLevelRow& row : kSpecLevels)
    if (row.level == level) return row.release;
  return 0;
}

// True when the build stamp rather than the level names the release.
constexpr bool SpecLevelNamesNoRelease(int level) {
  return level == spec_level::kSeveralReleases || level > kSpecLevels.back().level;
}

// An OSMN header holds two strings before its level, but one where the level is 23: the byte
// that follows the first string tells which.
constexpr bool HasSecondOsmnString(int nextByte) {
  constexpr int kLevel23Byte = 152;
  return nextByte != kLevel23Byte;
}

// Text styles of streams after level 12 store a width ratio.
constexpr bool HasTextWidthRatio(int level) {
  constexpr int kLastLevelWithoutRatio = 12;
  return level > kLastLevelWithoutRatio;
}

// A hole keeps a sketch of a version before 1800 as its own, not as a feature of the body.
constexpr bool IsInternalHoleSketch(int sketchVersion) {
  constexpr int kFirstSharedSketchVersion = 1800;
  return sketchVersion < kFirstSharedSketchVersion;
}

// What a stream of one level, written by one release (0 when its header does not say), holds.
struct SpecTraits {
  // The stream's own layout.
  bool readable = false;                 // Older streams are not read.
  bool hasLiteralTypeWord = false;       // A word follows a literal's type.
  bool hasHeaderValue = false;           // An older object header ends with a value.
  bool halvesTypeIndexes = false;        // Type indexes without their own mark count from the list.
  bool hasRawIndirect = false;           // An indirect reference is a raw 32-bit word.
  bool hasTypeTable = false;             //
  bool hasKnowledgeProxyLength = false;  // A proxy's reference number is the length that follows.
  bool hasOlderObjectLists = false;      // Object lists of their own layout, before item trailers.
  bool hasBuildStamp = false;            // The header names the release that wrote it.
  bool padsOlderHeaders = false;         // An older object header ends with a zero byte.
  bool hasEarlyTrailers = false;         // Some reference lists already have item trailers.
  bool hasListItemTrailers = false;      //
  bool hasFrames = false;                // Records carry their length, and strings have a section.
  bool hasGenericData = false;
  bool hasEmptyStrings = false;  // A zero length is a string of its own in the table.
  bool hasLinkCodes = false;
  bool hasHeaderBlob = false;
  bool hasClassNames = false;
  bool hasIndexedTypes = false;
  bool hasHeaderWord = false;
  bool hasTypeIdentifiers = false;  // A type blob holds the type's identifier, not its index.
  bool padsOldestSpecials = false;  // An attribute record without specials has one more value.

  // What the features of the tree mean.
  bool defaultsToShown = false;       // An object without visibility is shown.
  bool hasFeatureLayers = false;      // A feature has a layer of its own, not its body's.
  bool showsHoleSketches = false;     // A hole's sketch is shown by its own visibility.
  bool keepsInactiveResults = false;  // A deactivated feature passes on the solid it was given.
  bool hasLateTools = false;          // Tools may be listed after the solid they act on.
  bool listsHiddenSolids = false;     // The solid groups listed as shown may be hidden.
  bool releasesOperands = false;      // An inactive operation leaves its operands as bodies.
  bool opensUserFeatures = false;     // The outputs of a user feature are its geometry.
  bool hasLoftKinds = false;          // A loft says whether it is a surface or a solid.
  bool tracesBooleanResults = false;  // A Boolean's result names the Boolean itself.
  bool labelsParameterSets = false;   // A set of parameters goes by its label, not its name.
  bool namesParametersWithInstance = false;  // A parameter's name ends with its instance.
};

constexpr SpecTraits SpecTraitsFor(int level, int release) {
  return {
      .readable = level >= 12,
      .hasLiteralTypeWord = level > 12,
      .hasHeaderValue = level >= 14,
      .halvesTypeIndexes = level >= 15,
      .hasRawIndirect = level == 16,
      .hasTypeTable = level >= 19,
      .hasKnowledgeProxyLength = level == 19,
      .hasOlderObjectLists = level >= 17 && level < 26,
      .hasBuildStamp = level >= 24,
      .padsOlderHeaders = level == 25,
      // V5R17 was already writing some of the trailers that the next level always has.
      .hasEarlyTrailers = level == 25 && release == 17,
      .hasListItemTrailers = level >= 26,
      .hasFrames = level >= 27,
      .hasGenericData = level >= 28,
      .hasEmptyStrings = level >= 28,
      .hasLinkCodes = level >= 29,
      .hasHeaderBlob = level >= 30,
      .hasClassNames = level >= 31,
      .hasIndexedTypes = level >= 35,
      .hasHeaderWord = level >= 37,
      .hasTypeIdentifiers = release >= 23,
      .padsOldestSpecials = level == 12,
      .defaultsToShown = level != 28,
      .hasFeatureLayers = level >= 30,
      .showsHoleSketches = level >= 30,
      .keepsInactiveResults = level >= 21,
      .hasLateTools = level == 21,
      .listsHiddenSolids = level == 17,
      .releasesOperands = level == 19,
      .opensUserFeatures = level >= 28,
      .hasLoftKinds = level > 18,
      .tracesBooleanResults = level > 16,
      .labelsParameterSets = level >= 20,
      .namesParametersWithInstance = level > 20,
  };
}

}  // namespace quilmora::v5
