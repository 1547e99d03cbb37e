// export_context.h: what all exporters share: where they report, and the forms of the write API.
#pragma once
#include <functional>
#include <span>

#include "translation/messenger.h"
#include "translation/tree/entities.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/translator/copy_mesh.h"

namespace quilmora::writer {

struct ExportContext {
  translation::Messenger& messenger;
  translation::Statistics& statistics;
  int featureCount = 0;  // Points, curves and bodies written, in all documents.
  // The solid that the open part's main body is named after.
  const translation::CPsBrep* mainSolid = nullptr;

  // Of the open part's bodies, found ahead.
  KernelShares shares;
  // Of bodies that place one original, in any of the documents.
  CopyMeshes copies;
  // Told of each body that is written whole, with the body's faces, as indices of its surfaces, in
  // the order that the write API numbers them, so that what stands on them can follow.
  std::function<void(const translation::CPsBrep&, CQNRBody&, std::span<const std::size_t>)>
      bodyWritten;

  // Gives a new feature its looks, and counts it.
  void Complete(CQNRFeature& feature, const translation::VisualAttributes& attributes);
};

EntityName NameOf(const translation::VisualAttributes& attributes);
inline QNRColor ToColor(Rgb colour) { return {colour.red, colour.green, colour.blue}; }

// These own the arrays that the write API borrows.

class KnotArrays {
 public:
  explicit KnotArrays(const nurbs::KnotVector& knots);
  KnotVector View() const { return {degree_, values_, multiplicities_}; }

 private:
  int degree_;
  std::vector<double> values_;
  std::vector<int> multiplicities_;
};

struct PoleArrays {
  PoleArrays(std::span<const nurbs::HPoint> points, bool isRational);

  std::vector<Vec3> poles;
  std::vector<double> weights;  // None unless rational.
};

}  // namespace quilmora::writer
