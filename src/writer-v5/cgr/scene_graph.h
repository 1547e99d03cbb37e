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
// Rep-collection mode: the document's scene under a root with the default planes.
SceneGraph WriteRepScene(const CgrDocument& document);

// The pieces that the two modes share.
void DefaultPlanes(CgrBytes& out, CgrRelease release);
void ReleaseTrailer(CgrBytes& out, CgrRelease release);

// Writes bodies one after another; a rep of rep-collection mode leaves out the node around the
// body from release index 4, and the closing byte.
class BodyWriter {
 public:
  BodyWriter(const CgrDocument& document, CgrBytes& out, Bytes& surfacicReps)
      : document_(document), release_{document.release}, out_(out), surfacicReps_(surfacicReps) {}

  void Write(const BodyVisualData& body, bool asRep = false);

 private:
  void Vertices(CgrBytes& data, const BodyVisualData& body) const;
  void Face(CgrBytes& data, const FaceVisualData& face, bool asRep) const;
  void Edges(CgrBytes& data, const BodyVisualData& body) const;
  void Summary(const BodyVisualData& body);

  const CgrDocument& document_;
  CgrRelease release_;
  CgrBytes& out_;
  Bytes& surfacicReps_;
  int width_ = 1;
  std::int32_t surfacicOffset_ = 0;
};

// Around every body's sphere.
BoundingSphere DocumentSphere(const CgrDocument& document);

}  // namespace quilmora::writer::cgr
