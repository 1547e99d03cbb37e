// surface_op_readers.h: solids split, sewn, closed or thickened by surfaces.
#pragma once
#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

// A split and a sew share their operations. "SplitType" and "IsensOffset" are passed on as stored.
class CC5SuSplit {
 public:
  explicit CC5SuSplit(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  bool IsSew() const { return shape_.GetReaderName() == "SewSurface"; }
  // The surface that splits, or that is sewn.
  Answer<CC5Shape> GetSplitElement() const;
  Answer<int> GetSplitType() const;

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

class CC5CloseSurface {
 public:
  explicit CC5CloseSurface(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  Answer<CC5Shape> GetCloseElement() const;
  Answer<double> GetCloseTolerance() const;

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

class CC5ThickSurface {
 public:
  explicit CC5ThickSurface(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  // An offset of zero is read, but answers kAbsent as it always has.
  Answer<double> GetTopOffset() const { return Offset("TopOffset"); }
  Answer<double> GetBottomOffset() const { return Offset("BotOffset"); }
  Answer<CC5Shape> GetSurface() const;
  Answer<int> GetOffsetSense() const;

 private:
  Answer<double> Offset(std::string_view attribute) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
};

}  // namespace quilmora::v5
