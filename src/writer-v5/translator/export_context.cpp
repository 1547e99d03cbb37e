// export_context.cpp: looks, names and splines, as the write API takes them.
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

// Gives written features their looks, and recasts names, knots and poles as the write API takes
// them, with knots and poles split into parallel arrays that the helper objects own.
void ExportContext::Complete(CQNRFeature& feature,
                             const translation::VisualAttributes& attributes) {
  if (attributes.colour) feature.SetColor(ToColor(*attributes.colour));
  feature.SetVisibility(attributes.shown ? kShown : kHidden);
  if (attributes.layer) feature.SetLayer(*attributes.layer);
  ++featureCount;
}

EntityName NameOf(const translation::VisualAttributes& attributes) {
  return attributes.name.empty() ? std::nullopt : EntityName(attributes.name);
}

KnotArrays::KnotArrays(const nurbs::KnotVector& knots) : degree_(knots.Degree()) {
  // Each run gives one entry in both arrays: knots 0, 0, 0, 1, 1, 1 become values 0, 1 and
  // multiplicities 3, 3.
  for (const nurbs::KnotRun& run : knots.Runs()) {
    values_.push_back(run.value);
    multiplicities_.push_back(run.multiplicity);
  }
}

PoleArrays::PoleArrays(std::span<const nurbs::HPoint> points, bool isRational) {
  for (const nurbs::HPoint& point : points) {
    poles.push_back(point.Euclidean());
    if (isRational) weights.push_back(point.w);
  }
}

}  // namespace quilmora::writer
