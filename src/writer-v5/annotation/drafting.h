// drafting.h: the drafting objects that show a part's 3D annotations, in a container of their own.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "writer-v5/annotation/annotation_records.h"
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/feature.h"

namespace quilmora::writer {

// A view's axes as its sketch support keeps them: x, y, then the origin.
using ViewAxes = std::array<double, 9>;

// How a release lays out the blocks of a dimension's drafting objects.
struct DimensionForm {
  bool generic = false;  // Streams with blocks keep generic lists.
  int releaseNumber = 0;
};

// What the tolerancing objects refer to: each view, and the object that shows each annotation.
class DraftingObjects {
 public:
  DraftingObjects();

  // Returns the view's number in this container.
  FeatureId AddView(const ViewAxes& axes);
  // Each returns the number of the object that shows the annotation inside `view`.
  FeatureId AddText(FeatureId view, const AnnotationPlacement& place, std::string rtf,
                    int frame = 0);
  // A capture's text: it keeps no position of its own.
  FeatureId AddCaptureText(FeatureId view, const AnnotationPlacement& place, std::string rtf,
                           int frame);
  FeatureId AddDatum(FeatureId view, const Annotation3D& datum);
  FeatureId AddTarget(FeatureId view, const Annotation3D& target, std::string rtf);
  FeatureId AddTolerance(FeatureId view, const Annotation3D& tolerance);
  FeatureId AddRoughness(FeatureId view, const Annotation3D& roughness);
  FeatureId AddDimension(FeatureId view, const Annotation3D& dimension, const DimensionForm& form);

  // The standard closes the list; its font table is the drafting standard's container's.
  FeatureList Complete(DocumentLinks& links) const;
  // The next object's number as the drafting standard's container counts them: from 3, one more
  // for each object made for the views and annotations.
  int ObjectCounter() const { return objectCounter_; }

 private:
  FeatureId Shown(FeatureId view, const AnnotationPlacement& place, bool dimension = false);
  FeatureId AddText(FeatureId view, const AnnotationPlacement& place, std::string rtf, int frame,
                    bool positioned);
  // Only the first leader keeps a position, and only when `positioned`.
  void AddLeaders(FeatureId shown, const AnnotationPlacement& place, bool positioned = true);
  FeatureId AddPosition(FeatureId owner, Vec2 at, bool leader);
  // The annotation's own position, at its place in the view.
  void Position(FeatureId shown, const AnnotationPlacement& place);
  FeatureId AddStyle(const AnnotationStyle& style);
  FeatureId AddSubText(FeatureId owner, std::string text);
  FeatureId Make(Feature feature);

  FeatureList features_;
  int objectCounter_ = 3;
  std::vector<FeatureId> dressUps_;  // By view, as AddView numbered them.
  std::vector<FeatureId> views_;
};

}  // namespace quilmora::writer
