// geometry_release.h: everything that differs between releases of the geometry stream.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quilmora::v5 {

// The level of a stream is the index of the text that its version tag holds. Up to V5R19 it is the
// release number plus 2; so it goes on to V5R26.
inline constexpr auto kGeometryTags = std::to_array<std::string_view>({
    "Unknown",
    "V2R0",
    "V2R1",
    "V2R2",
    "V2R3",
    "V2R4",
    "CXR4",
    "CXR5",
    "CXR6",
    "CXR7",  //
    "V5R8",
    "V5R9",
    "V5R10",
    "V5R11",
    "V5R12",
    "V5R13",
    "V5R14",
    "V5R15",
    "V5R16",  //
    "V5R17",
    "V5R18",
    "V5R19",
    "www.3ds.com/2009Fall",
    "2011Spring@3ds.com",  //
    "2011Fall@3ds.com",
    "2012Spring@xgm",
    "2013Fall@ifwe",
    "2014Fall@3DExperience",  //
    "2015Fall@Prototype",
});

inline constexpr int kFirstReadableLevel = 8;
constexpr bool IsReadableGeometryLevel(int level) { return level >= kFirstReadableLevel; }
// At V5R10's level a part's display mesh may be all zero, so that its colours come from the tree.
constexpr bool MayHaveBlankMesh(int level) { return level == 12; }
// A part's graphic properties are read from V5R10's streams on.
constexpr bool HasReadableGraphicProperties(int level) { return level >= 12; }

// 0 for a tag of no known release.
constexpr int C5GeomLevelFromTag(std::string_view tag) {
  for (int level = static_cast<int>(kGeometryTags.size()) - 1; level > 0; --level)
    if (tag.find(kGeometryTags[level]) != std::string_view::npos) return level;
  return 0;
}

// Values of the sub-version word that change the layout.
namespace sub_version {
inline constexpr std::uint16_t kPackedValuesBit = 0x0002;
inline constexpr std::uint16_t kImpliedEdgeCurveBit = 0x0200;
inline constexpr std::uint16_t kLittleEndianLinks = 30133;
inline constexpr std::uint16_t kCompressed23 = 30197;
inline constexpr std::uint16_t kCompressed23Alternate = 30709;
inline constexpr std::uint16_t kCompressed24 = 62726;
inline constexpr std::uint16_t kCompressed25 = 62728;
}  // namespace sub_version

// How the stream's header, record headers, links and attribute area are laid out.
struct StreamTraits {
  bool hasSubVersion = false;  // The tag is repeated and followed by a sub-version word.
  int headerPadding = 0;       // Unread bytes before the record count.
  bool alwaysLittleEndian = false;
  bool hasShowList = false;
  bool padsShowList = false;  // One byte precedes it.
  bool hasExtraHeaderBlock = false;
  bool shortRecordHeaders = false;
  bool relativeIds = false;  // Ids and links are differences; fixed link counts are not stored.
  bool littleEndianIds = false;
  bool impliedEdgeCurve = false;  // An edge takes its curve from its start point.
  bool infoHasFourValues = false;
  bool infoHasOptionalTime = false;
  bool scansForAttributes = false;
  bool packedAttributeValues = false;
  bool hasAttributeIndex = false;  // Instances have no headers; their lengths follow them.
  bool hasFourthSeeList = false;
};

// How the values inside a record are laid out.
struct RecordTraits {
  bool packedIntegers = false;
  bool taggedCounts = false;
  bool hasFlagBytes = false;   // Flags replace counts, signs and common values.
  bool omitsDefaults = false;  // Flags also leave out what the linked records hold.
  bool edgeLineHasKind = false;
  bool edgeLineKindIsByte = false;
  bool compressedNets = false;
  bool netFlagIsByte = false;   // The rational flag that follows unpacked multiplicities.
  bool netFlagFollows = false;  // The rational flag comes after the net, in a flag block.
  bool hasNetFlagBlock = false;
  bool codedWeightRows = false;
};

constexpr StreamTraits StreamTraitsFor(int level, std::uint16_t subVersion) {
  using namespace sub_version;
  const int checksumSize = level >= 28 ? 18 : level == 27 ? 8 : 0;
  return {
      .hasSubVersion = level >= 22,
      .headerPadding = level >= 25                                 ? 7 + checksumSize
                       : level == 20 || level == 21 || level == 24 ? 2
                                                                   : 0,
      .alwaysLittleEndian = level >= 24,
      .hasShowList = level >= 14,
      .padsShowList = level >= 25,
      .hasExtraHeaderBlock = level == 25 && subVersion == kCompressed25,
      .shortRecordHeaders = level >= 22,
      .relativeIds = level >= 23,
      .littleEndianIds = level == 23 && subVersion == kLittleEndianLinks,
      .impliedEdgeCurve = level == 23 && (subVersion & kImpliedEdgeCurveBit) != 0,
      .infoHasFourValues = level >= 19 && level <= 22,
      .infoHasOptionalTime = level == 22 || level >= 24,
      .scansForAttributes = level >= 14,
      .packedAttributeValues = level == 22 || level >= 24,
      .hasAttributeIndex = level >= 25,
      .hasFourthSeeList = level == 12,
  };
}

constexpr RecordTraits RecordTraitsFor(int level, std::uint16_t subVersion) {
  using namespace sub_version;
  const bool packedBit = (subVersion & kPackedValuesBit) != 0;
  if (level == 22 && !packedBit) level = 21;
  const bool flagFollows = subVersion == kCompressed24 || subVersion == kCompressed25;
  return {
      .packedIntegers = level == 22 || level >= 24,
      .taggedCounts = level >= 13,
      .hasFlagBytes = level >= 23,
      .omitsDefaults = level >= 25,
      .edgeLineHasKind = level >= 22 || subVersion != 0,
      .edgeLineKindIsByte = level >= 22 && packedBit,
      .compressedNets =
          flagFollows || subVersion == kCompressed23 || subVersion == kCompressed23Alternate,
      .netFlagIsByte = level == 23 && subVersion == kCompressed23,
      .netFlagFollows = flagFollows,
      .hasNetFlagBlock = (level == 24 && subVersion == kCompressed24) ||
                         (level == 25 && subVersion == kCompressed25),
      .codedWeightRows = level >= 28,
  };
}

}  // namespace quilmora::v5
