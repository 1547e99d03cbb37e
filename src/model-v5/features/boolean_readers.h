// boolean_readers.h: the operands of Boolean operations, and the solid combine.
#pragma once
#include "model-v5/features/feature_paths.h"

namespace quilmora::v5 {

// An add, remove, intersect, assemble or trim.
class CC5BooleanOperation : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  // The body that is combined into the other.
  Answer<CC5Shape> GetOperandBody() const;
  // The body that receives it: the operation's input, else the body that holds the operation.
  Answer<CC5Shape> GetInputBody() const;
  Answer<int> GetActivity() const;
  // Needs the part's data; without it, kWrongKind.
  Answer<int> GetShowState() const;
};

// A solid made of two profiles, each swept along its own direction.
class CC5SolidCombine : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  Answer<CC5Shape> GetFirstComponentDirection() const {
    return Direction("FirstComponentDirection");
  }
  Answer<CC5Shape> GetSecondComponentDirection() const {
    return Direction("SecondComponentDirection");
  }
  Answer<CC5Shape> GetFirstComponentProfile() const { return Profile("FirstComponentProfile"); }
  Answer<CC5Shape> GetSecondComponentProfile() const { return Profile("SecondComponentProfile"); }

 private:
  Answer<CC5Shape> Direction(std::string_view attribute) const;
  Answer<CC5Shape> Profile(std::string_view attribute) const;
};

}  // namespace quilmora::v5
