// scene_graph.h: the tree of nodes that shows a document's bodies, written depth first.
#pragma once
#include "writer-v5/cgr/cgr_bytes.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::writer::cgr {

struct SceneGraph {
  Bytes nodes;
  // The summary of each body's faces and edges, from release index 4 on.
  Bytes surfacicReps;
};

// Body-list mode: the root, the three default planes, an empty collection and the bodies.
SceneGraph WriteBodyListScene(const CgrDocument& document);

// Around every body's sphere.
BoundingSphere DocumentSphere(const CgrDocument& document);

}  // namespace quilmora::writer::cgr
