// pattern_axes.h: the axis of a circular pattern and the directions of a rectangular one, from
// the elements that they refer to.
#pragma once
#include "model-v5/features/brep_references.h"

namespace quilmora::v5 {

// The segment of the edge, line or axis that a reference names; null when it names none.
CC5CurveSegment* FindSegmentOf(const CC5SpecObject& reference, const FeatureContext* context);

class CC5PatternAxes {
 public:
  explicit CC5PatternAxes(const CC5Shape& pattern)
      : node_(pattern.GetNode()), context_(pattern.GetContext()) {}

  // Of a circular pattern, from its "Direction".
  Answer<PointAndDirection> GetRotationAxis() const;
  // Of a rectangular pattern, from its "Line1" and "Line2"; kNoReader for a reference of a kind
  // that gives no direction.
  Answer<Vec3> GetFirstDirection() const { return GetDirection(false); }
  Answer<Vec3> GetSecondDirection() const { return GetDirection(true); }

 private:
  Answer<Vec3> GetDirection(bool second) const;

  const CC5SpecObject* node_;
  const FeatureContext* context_;
};

}  // namespace quilmora::v5
