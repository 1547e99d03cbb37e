// cgr_release.h: what differs between the release indices of a .cgr document that we write, from
// index 0 (V5R10) on. From index 9 on every layout is that of V5R19.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilmora::writer {

inline constexpr int kLastCgrRelease = 16;

constexpr bool IsCgrReleaseIndex(int index) { return index >= 0 && index <= kLastCgrRelease; }

struct CgrRelease {
  int index;

  // Of the file around the scene graph.
  // A header and the scene graph, with no container around them.
  constexpr bool IsFlat() const { return index < 2; }
  // The first container: five streams, no "MainDataStream", and older identifiers.
  constexpr bool HasEarlyContainer() const { return index == 2; }
  // The scene graph's streams before those of "Header" and "Describe".
  constexpr bool HasSceneStreamsFirst() const { return index == 3; }
  constexpr bool HasLongHeaderData() const { return index >= 8; }
  // The version word of a flat file's header.
  constexpr std::uint32_t FlatVersion() const { return index == 0 ? 1101050 : 1101110; }
  // The closing block of an early container has a size of its own; 0 where it has none.
  constexpr std::size_t FixedClosingBlockSize() const {
    return index == 2 ? 3072 : index == 3 ? 4096 : 0;
  }
  // The stamp that stream headers carry, from index 2 on.
  constexpr std::uint32_t Stamp() const {
    constexpr std::uint32_t kStamps[] = {1101240, 1101340, 1101430, 1101510,
                                         1101610, 1101730, 1101860, 1101910};
    return kStamps[std::min(index, 9) - 2];
  }

  // Of the scene graph.
  // Ids of faces and edges in "SurfacicReps", and bodies whose rep does not hold everything.
  constexpr bool HasSurfacicReps() const { return index >= 4; }
  // A texture's word and a byte 03 behind it, where the earlier releases have a word alone.
  constexpr bool HasTextureByte() const { return index >= 4; }
  // Normals of nibbles, and one list fewer in a part's early body.
  constexpr bool HasNibbleNormals() const { return index >= 2; }
  constexpr bool HasCompactLengths() const { return index >= 9; }  // Of strips and fans.
  constexpr bool HasSphereMark() const { return index != 0; }
  // The root's node after the default planes, and the points' later layout.
  constexpr bool HasRootSetting() const { return index >= 1; }
  // The flat file's root starts with the doubled centre; the early container's with five bytes.
  constexpr bool HasDoubledCentre() const { return index <= 1; }
  constexpr bool HasRootPrefix() const { return index == 2; }
  // The default planes are custom reps, whose stated length takes in the next node's first byte.
  constexpr bool HasPlaneReps() const { return index >= 2; }
  // Which of the default planes' primitives: index 0, index 1, 2 and 3, or 4 on.
  constexpr int PlaneLayout() const { return index >= 4 ? 3 : index >= 2 ? 2 : index; }
  // The header that most collections share.
  constexpr std::string_view CollectionHeader() const {
    return index >= 4   ? "6200000404FDFF0000000100"
           : index == 0 ? "6200000000300404FDFF0000000100"
                        : "6200000000000404FDFF0000000100";
  }
  constexpr std::string_view PlaneHeader() const {
    return index >= 4   ? "6200000404FDFF0000000100"
           : index == 0 ? "6200000000000404FDFF0000000100"
                        : "6200000000000504FDFF0000000100";
  }
  // Of the root of a body list, after the flat file's or the early container's prefix.
  constexpr std::string_view RootHeader() const {
    return index <= 3 ? "6200000000000504FDFF0000000100" : "6200000504FDFF0000000100";
  }
  // The two words that close a collection's header.
  constexpr std::int32_t TrailerCount() const { return index == 0 ? 0 : index == 1 ? 23 : 15; }
  constexpr std::uint16_t TrailerLayer() const { return index == 0 ? 0xFFFF : 1023; }
  // Index 0 lays out a wire's points and polylines as the edges of a body without faces.
  constexpr bool HasEdgeLayoutWires() const { return index == 0; }
  constexpr std::int32_t PointsSize() const { return index == 1 ? 134 : 116; }

  // Of the tolerancing annotations.
  constexpr bool HasTolerancing() const { return index >= 4; }
  // The XML as hexadecimal digits, and a space in an empty label.
  constexpr bool HasHexTolerancingXml() const { return index == 4; }
  // The XML compressed and holding the drawings as text; fewer storages.
  constexpr bool HasCompressedTolerancing() const { return index >= 7; }
  // Three more zero bytes after a bag's matrix; once more at its end, but in compressed text.
  constexpr bool HasBagPadding() const { return index >= 5; }
  constexpr bool HasBagEndPadding() const { return index == 5 || index == 6; }
  constexpr bool HasPolygonExtras() const { return index >= 9; }
  // How many zero bytes follow a leader's marker.
  constexpr int LeaderMarkerPadding() const { return index >= 7 ? 2 : index >= 6 ? 1 : 0; }
  constexpr std::uint32_t TolerancingFormat() const {
    constexpr std::uint32_t kNumbers[] = {51401, 51500, 51600, 51704, 51800, 51900};
    return kNumbers[std::min(index, 9) - 4];
  }
  constexpr std::string_view TolerancingRootTag() const {
    constexpr std::array<std::string_view, 6> kTags = {
        R"(<TolerancingData Ver = "51401">)",
        R"(<TolerancingData version="51500">)",
        R"(<TolerancingData version="51600">)",
        R"(<Functional_Tolerancing_Annotation version="51704">)",
        R"(<Functional_Tolerancing_Annotation version="51803">)",
        R"(<Functional_Tolerancing_Annotation version="51900">)"};
    return kTags[std::min(index, 9) - 4];
  }
};

}  // namespace quilmora::writer
