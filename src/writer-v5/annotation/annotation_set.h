// annotation_set.h: a part's 3D annotations, their views and captures, kept until the part is
// saved, then written as tolerancing objects of the part and drafting objects of their own.
#pragma once
#include <map>
#include <span>
#include <variant>

#include "writer-v5/annotation/annotation_records.h"
#include "writer-v5/annotation/drafting.h"
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/part/layers.h"

namespace quilmora::writer {

// A face or an edge of a shape, by its number, and the reference that names it.
struct AnnotatedFace {
  FeatureId shape = 0;
  int face = 0;  // Or the edge's number, from 1 in the order the shape's edges were made.
  FeatureId reference = 0;
  bool onEdge = false;
};

// The named views' planes, from 1, that captures may take.
using NamedViewPlanes = std::span<const ViewAxes>;

class PartAnnotations {
 public:
  // The annotation's number, from 1, or a status; a refused one changes nothing.
  int Add(const Annotation3D& annotation);
  // The capture's number, from 1, or a status. The layer that it stands on joins `layers`.
  int AddCapture(const CaptureRecord& capture, NamedViewPlanes namedViews,
                 const DocumentRelease& release, LayerTable& layers);
  // Lists annotations in a capture; numbers that name no annotation are passed over.
  int ListInCapture(int capture, std::span<const int> annotations);
  // Lists the bodies, by their features, whose showing a capture manages.
  int ListBodiesInCapture(int capture, std::span<const FeatureId> bodies);
  // Whether an annotation may stand on face `face`, from 1, of the shape that feature `shape`
  // holds, as the shape's naming numbers its faces: a status.
  int CanAddFace(int annotation, FeatureId shape, int face, bool onEdge = false) const;
  // Puts it there, once the face's reference is made.
  void AddFace(int annotation, const AnnotatedFace& face) { faces_[annotation].push_back(face); }

  bool IsEmpty() const { return items_.empty(); }
  int CaptureCount() const { return captureCount_; }

  struct Written {
    FeatureList drafting;
    std::vector<FeatureId> rootFeatures;  // Of the part, for its feature list.
    std::vector<std::string> fonts;       // That the texts name, for the drafting standard.
    // The key of the last of the catalogue links that the annotations add.
    int catalogLinkBase = 0;
    int objectCounter = 0;  // The drafting objects' counter once all are made.
  };
  // The identities of the containers that the objects go into or name.
  struct Containers {
    Guid drafting, part, cameras;
  };
  // Appends the tolerancing objects to the part's features.
  Written Write(FeatureList& part, const DocumentRelease& release, const Containers& ids,
                DocumentLinks& links) const;

 private:
  struct Capture {
    CaptureRecord record;
    std::optional<ViewAxes> view;
    std::vector<int> annotations;
    std::vector<FeatureId> bodies;
  };

  std::vector<std::variant<Annotation3D, Capture>> items_;
  std::vector<std::size_t> captures_;                // Their places among the items.
  std::map<int, std::vector<AnnotatedFace>> faces_;  // By annotation.
  int annotationCount_ = 0;
  int captureCount_ = 0;
};

}  // namespace quilmora::writer
