// open_options.h: how much of a document is read when it is opened.
#pragma once

namespace quilmora::v5 {

enum class VisibilityFilter { kHidden = 0, kShown = 1, kAll = 2 };

struct C5OpenOptions {
  bool readAnnotations = false;
  bool readMaterials = false;
  bool readWelds = false;
  bool readSelectionSets = false;
  bool readMechanicalProduct = false;
  bool readVisu = false;         // The display mesh, which carries the faces' colours.
  bool mainCgrLayout = true;     // Otherwise the display mesh is described by a "Describe" stream.
  bool readMeshGeometry = true;  // Without it the display mesh gives colours, but has no triangles.
  bool readScenes = false;
  bool readGeometry = true;
  bool readSpec = false;  // The specification tree: names, visibility and layers.
  VisibilityFilter visibility = VisibilityFilter::kShown;
  bool foldToLatin1 = false;  // For the names of layers and filters.

  bool IsVisuOnly() const { return readVisu && !readGeometry && !readSpec && !readAnnotations; }
};

}  // namespace quilmora::v5
