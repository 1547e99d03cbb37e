// scene_graph.h: the tree of nodes that shows a document's bodies, written depth first.
#pragma once
#include "writer-v5/cgr/cgr_bytes.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/graphic_attributes.h"

namespace quilmora::writer::cgr {

struct SceneGraph {
  Bytes nodes;
  // The summary of each body's faces and edges, from release index 4 on.
  Bytes surfacicReps;
  // What follows `nodes`, in pieces of a few MB, where the nodes of a list's bodies are large.
  std::vector<Bytes> moreNodes;
};

// Body-list mode: the root, the three default planes, an empty collection and the bodies. The
// root and the bodies' collection state `sphere` where it is given, else one around the bodies.
SceneGraph WriteBodyListScene(const CgrDocument& document,
                              const std::optional<BoundingSphere>& sphere = std::nullopt);
// The same, letting each body go once it is written.
SceneGraph WriteBodyListScene(CgrDocument&& document,
                              const std::optional<BoundingSphere>& sphere = std::nullopt);
// The same with the bodies of `bodies`.
SceneGraph WriteBodyListScene(const CgrDocument& document, const BodySource& bodies,
                              const std::optional<BoundingSphere>& sphere = std::nullopt);
// Rep-collection mode: the document's scene under a root with the default planes; a root without
// a sphere of its own takes `sphere`.
SceneGraph WriteRepScene(const CgrDocument& document,
                         const std::optional<BoundingSphere>& sphere = std::nullopt);

// The pieces that the two modes share.
// `nextBringsItsMark` where the node after them writes its own first byte.
void DefaultPlanes(CgrBytes& out, CgrRelease release, bool nextBringsItsMark = false);
void ReleaseTrailer(CgrBytes& out, CgrRelease release);

// Writes bodies one after another; a rep of rep-collection mode leaves out the node around the
// body from release index 4, and the closing byte.
class BodyWriter {
 public:
  // `instanceIds`, in rep-collection mode, gives the ids of materials; otherwise the writer keeps
  // a counter of its own.
  BodyWriter(const CgrDocument& document, CgrBytes& out, Bytes& surfacicReps,
             std::int32_t* instanceIds = nullptr)
      : document_(document),
        release_{document.release},
        out_(out),
        surfacicReps_(surfacicReps),
        ids_{instanceIds ? *instanceIds : ownIds_, instanceIds != nullptr} {}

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
  std::int32_t ownIds_ = 0;
  AttributeIds ids_;
};

// Around every body's sphere.
BoundingSphere DocumentSphere(const CgrDocument& document);
BoundingSphere SphereAround(std::span<const BoundingSphere> spheres);

}  // namespace quilmora::writer::cgr
