// cgr_traits.h: everything that differs between the releases of the scene graph and of the file
// around it.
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

// Where each release keeps its scene graph, and how it tells the colours of a part's faces.
struct CgrLayout {
  bool isFlat;                 // A header and the scene graph, with no container around them.
  bool isReadableFlat;         // Older flat layouts are not read, but for release 7's own.
  bool isRelease7;             // Bodies under one root, after a short header.
  bool hasHeaderVariants;      // The version word says where the scene graph starts.
  bool hasIdVariants;          // The version word also says whether reps carry ids.
  bool hasStreamsAtRoot;       // "Describe" and "SceneGraph" are streams of the root.
  bool hasSceneInFirstData;    // Without the tree, the first "MainDataStream" is the scene graph.
  bool hasFaceColoursInScene;  // Else a part's face colours are found by scanning for its ids.
  bool hasLongXmlLength;       // The tolerancing XML states 4 bytes more than it holds.
};

constexpr CgrLayout CgrLayoutFor(int release) {
  return {.isFlat = release < 12,
          .isReadableFlat = release >= 9,
          .isRelease7 = release == 7,
          .hasHeaderVariants = release == 9,
          .hasIdVariants = release == 10,
          .hasStreamsAtRoot = release == 12,
          .hasSceneInFirstData = release == 13,
          .hasFaceColoursInScene = release >= 14,
          .hasLongXmlLength = release == 15};
}

// The tolerancing annotations that a part's .cgr carries, by release.
struct CgrTolerancingTraits {
  bool hasTolerancing;    // Annotations are read from this release on, and to the last known.
  bool isFirstLayout;     // The first release's own layout of sets and views.
  bool isCompressed;      // The scene is a zlib stream.
  bool hasBagTail;        // Three bytes after each bag of nodes.
  bool hasTextCounts;     // A text states how many lines and characters it holds.
  bool hasPolyLineByte;   // May have a byte after the points of each polyline.
  bool hasPolygonExtras;  // Polygons carry more values.
};

constexpr CgrTolerancingTraits CgrTolerancingFor(int release) {
  return {.hasTolerancing = release >= 14 && release <= 19,
          .isFirstLayout = release == 14,
          .isCompressed = release >= 17,
          .hasBagTail = release >= 15,
          .hasTextCounts = release >= 17,
          .hasPolyLineByte = release >= 18,
          .hasPolygonExtras = release >= 19};
}

// The compressed XML's version, such as 51803, names a release in its middle digits; above V5R22
// a second text may follow the first and replace it.
constexpr bool MayHaveSecondTolerancingText(int xmlVersion) {
  constexpr int kLastSingleTextRelease = 22;
  return xmlVersion / 100 % 100 > kLastSingleTextRelease;
}

}  // namespace quilmora::v5
