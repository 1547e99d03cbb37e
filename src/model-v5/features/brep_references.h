// brep_references.h: the readers of references to faces, edges and vertices of earlier results,
// of bores, and of axes; and what every reader of B-rep results shares.
#pragma once
#include <variant>
#include <vector>

#include "common/vec.h"
#include "model-v5/features/feature_reader.h"
#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {

namespace feature_type {
inline constexpr SpecType kFeatureFsur{catalog::kMechanical, 18};
inline constexpr SpecType kFeatureFedge{catalog::kMechanical, 20};
inline constexpr SpecType kFeatureRedge{catalog::kMechanical, 21};
inline constexpr SpecType kFeatureFvertex{catalog::kMechanical, 22};
inline constexpr SpecType kFeatureBorderRedge{catalog::kMechanical, 23};
inline constexpr SpecType kFeatureWireRedge{catalog::kMechanical, 24};
}  // namespace feature_type

struct PointAndDirection {
  Vec3 point, direction;

  bool operator==(const PointAndDirection&) const = default;
};

// The scopes that the naming stream records for a node, in reading order; none without naming.
CC5MfBrpBlock::Scopes ScopesOf(const FeatureContext* context, const CC5SpecObject* node);
const CC5MfBrpScope* FirstScopeOf(const FeatureContext* context, const CC5SpecObject* node);
// The one whose first id is greatest, the earliest of equal ones; no first id of 0 or below
// wins, and when none wins the first stays.
const CC5MfBrpScope* LatestScopeOf(const FeatureContext* context, const CC5SpecObject* node);
// The entity of the first node of the scope, in order, whose first id finds one.
template <class Find>
auto FirstOfScope(const CC5MfBrpScope& scope, Find find) -> decltype(find(0)) {
  for (const CC5MfBrpNode* node : scope.nodes)
    if (node != nullptr)
      if (auto* found = find(node->GetFirstId())) return found;
  return nullptr;
}
// A curve segment's basis curve at t, with its first derivative.
std::optional<PointAndDirection> EvaluateSegment(CC5CurveSegment& segment, double t);
// At the start of the basis curve's range, or at its middle.
std::optional<PointAndDirection> EvaluateSegmentStart(CC5CurveSegment& segment);
std::optional<PointAndDirection> EvaluateSegmentMiddle(CC5CurveSegment& segment);
// The coordinates of an entity that is a point of any kind.
std::optional<Vec3> CoordinatesOf(CC5Entity& entity);

// A reference to a face, kept (FeatureFSUR) or recomputed (FeatureRSUR).
class CC5FaceReference {
 public:
  CC5FaceReference(const CC5SpecObject* node, const FeatureContext* context);
  explicit CC5FaceReference(const CC5Shape& shape)
      : CC5FaceReference(shape.GetNode(), shape.GetContext()) {}

  bool IsRecomputed() const;
  // The face that the node's own scope names.
  Answer<CC5Face*> GetFace() const;
  // That face; failing it, the face of its support that the reference's label names.
  Answer<CC5Face*> GetSupportFace() const;
  // Whether the face lies against its surface in the reference's own result.
  bool IsReversed() const { return node_ != nullptr && reversed_; }
  int GetReferenceSense() const { return IsReversed() ? 1 : 0; }

 private:
  Answer<CC5Face*> FindRecomputedFace() const;
  CC5Face* FindThroughLabel() const;

  const CC5SpecObject* node_;
  const FeatureContext* context_;
  bool reversed_ = false;
};

// A reference to an edge: FeatureFEDGE, FeatureREDGE, FeatureBORDERREDGE or FeatureWIREREDGE.
class CC5EdgeReference {
 public:
  CC5EdgeReference(const CC5SpecObject* node, const FeatureContext* context);
  explicit CC5EdgeReference(const CC5Shape& shape)
      : CC5EdgeReference(shape.GetNode(), shape.GetContext()) {}

  // The edge of the first node's first id, else the segment of a wire.
  Answer<CC5CurveSegment*> GetEdge() const;
  // Only the segment of a wire.
  Answer<CC5CurveSegment*> GetCurveSegment() const;
  // -1 when the edge runs against its wire in the reference's result, else 1.
  int GetReferenceSense() const { return node_ != nullptr ? sense_ : 0; }
  // Of the edge's curve at the middle of its range; the tangent follows the segment.
  Answer<PointAndDirection> GetMidPointAndTangent() const;
  // Of a straight segment at parameter 0; kWrongKind for a curve of another kind.
  Answer<PointAndDirection> GetLineOriginAndDirection() const;

 private:
  const CC5SpecObject* node_;
  const FeatureContext* context_;
  int sense_ = 1;
};

// A reference to a vertex: FeatureFVERTEX or FeatureBORDERFVERTEX.
class CC5VertexReference {
 public:
  CC5VertexReference(const CC5SpecObject* node, const FeatureContext* context)
      : node_(node), context_(context) {}
  explicit CC5VertexReference(const CC5Shape& shape)
      : CC5VertexReference(shape.GetNode(), shape.GetContext()) {}

  Answer<Vec3> GetPoint() const;

 private:
  const CC5SpecObject* node_;
  const FeatureContext* context_;
};

// The axis that a reference named "FeatureAXIS" stands for.
class CC5AxisReference {
 public:
  CC5AxisReference(const CC5SpecObject* node, const FeatureContext* context)
      : node_(node), context_(context) {}

  // Null when no node of its scope names a segment.
  CC5CurveSegment* GetAxisCurve() const;

 private:
  const CC5SpecObject* node_;
  const FeatureContext* context_;
};

enum class BoreParameterKind { kInteger = 1, kReal = 2, kText = 3 };

struct BoreParameter {
  std::string name;
  BoreParameterKind kind = BoreParameterKind::kReal;
  std::variant<std::vector<int>, std::vector<double>, std::vector<std::string>> values;
};

// A bore: its parameters are its attributes of number and text values.
class CC5Bore {
 public:
  explicit CC5Bore(const CC5Shape& shape) : node_(shape.GetNode()) {}

  Answer<bool> IsActive() const;
  Answer<int> GetParameterCount() const;
  // By position from 1; a parameter without value answers kNoValue.
  Answer<BoreParameter> GetParameter(int index) const;

 private:
  std::vector<const CC5SpecAttribute*> Parameters() const;

  const CC5SpecObject* node_;
};

}  // namespace quilmora::v5
