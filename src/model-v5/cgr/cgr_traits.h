// cgr_traits.h: everything that differs between the releases of the scene graph, from 9 on.
#pragma once

namespace quilmora::v5 {

struct CgrTraits {
  // In the layout that keeps everything inside the rep.
  bool hasLevelsOfDetail;  // Also a fourth list of edges, and a trailer.
  bool hasNibbleNormals;   // Also byte-sized spare values, and stray bytes before a face.
  bool hasDiscardedNodes;  // A discarded collection still has children.
  bool hasPlainMaterialByte;
  // In the layout that keeps ids in "SurfacicReps".
  bool hasCompactNumbers;  // Also grouped faces in custom reps.
  bool hasEdgeLists;       // After the faces of "SurfacicReps".
  bool hasCompactDetailLengths;
  bool hasCompactLengths;  // Of strips and fans.
  bool hasByteAfterBounds;

  // Variants of releases 9 and 10, told apart by the header.
  bool hasIds = true;
  bool headersShareAByte = false;
  bool endsAfterFirstEdges = false;
};

// `version` is that of the "Describe" stream, such as 51900; 0 if there is none.
constexpr CgrTraits CgrTraitsFor(int release, int version) {
  return {.hasLevelsOfDetail = release >= 10,
          .hasNibbleNormals = release >= 12,
          .hasDiscardedNodes = release == 11,
          .hasPlainMaterialByte = release == 10 || release == 12 || release >= 14,
          .hasCompactNumbers = release >= 14,
          .hasEdgeLists = release >= 17,
          .hasCompactDetailLengths = release >= 19,
          .hasCompactLengths = version / 100 % 100 >= 19,
          .hasByteAfterBounds = version / 10 % 10 != 2};
}

}  // namespace quilmora::v5
