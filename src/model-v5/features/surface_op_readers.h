// surface_op_readers.h: solids split, sewn, closed or thickened by surfaces.
#pragma once
#include <vector>

#include "model-v5/features/feature_paths.h"

namespace quilmora::v5 {

// A split and a sew share their operations. "SplitType" and "IsensOffset" are passed on as stored.
class CC5SuSplit : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  bool IsSew() const { return shape_.GetReaderName() == "SewSurface"; }
  // The surface that splits, or that is sewn.
  Answer<CC5Shape> GetSplitElement() const;
  Answer<int> GetSplitType() const;
  // The ids of the faces that its result names as its own, in the naming's order: those of the
  // result's first scope that the tree knows.
  Answer<std::vector<int>> BuildResultFaceMap() const;
  // The face under that index of the map; absent outside it.
  Answer<CC5Face*> GetMappedFace(std::size_t index) const;
};

class CC5CloseSurface : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  Answer<CC5Shape> GetCloseElement() const;
  Answer<double> GetCloseTolerance() const;
};

class CC5ThickSurface : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  // An offset of zero is read, but answers kAbsent as it always has.
  Answer<double> GetTopOffset() const { return Offset("TopOffset"); }
  Answer<double> GetBottomOffset() const { return Offset("BotOffset"); }
  Answer<CC5Shape> GetSurface() const;
  Answer<int> GetOffsetSense() const;

 private:
  Answer<double> Offset(std::string_view attribute) const;
};

}  // namespace quilmora::v5
