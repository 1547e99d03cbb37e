// boolean_readers.cpp: Boolean operations and the solid combine.
#include "model-v5/features/boolean_readers.h"

#include "model-v5/features/feature_paths.h"
#include "model-v5/features/solid_readers.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// Finds the operands of Boolean operations and the directions and profiles of a combine by
// following attributes from the feature's node. Each object found is wrapped in a reader made from
// the current shape, and a missing one becomes a failed answer with a status. This map makes an
// object of the wrong kind on a combine's path count as no node.
constexpr StatusMap kObjectsRequired{.wrongKind = FeatureStatus::kNoNode};

// The first object of the first attribute that gives one; absent when none does.
const CC5SpecObject* FirstOf(const CC5SpecObject& node,
                             std::initializer_list<std::string_view> attributes) {
  for (const std::string_view attribute : attributes)
    if (const CC5SpecObject* found = node.GetObjectAttribute(attribute)) return found;
  return nullptr;
}

// Turns a null operand into kAbsent, so callers can pass on a lookup that found nothing.
Answer<CC5Shape> OperandReader(const CC5Shape& shape, const CC5SpecObject* operand) {
  if (operand == nullptr) return Answer<CC5Shape>::Failed(FeatureStatus::kAbsent);
  return shape.ReaderOf(Answer<const CC5SpecObject*>::Of(operand));
}

}  // namespace

Answer<CC5Shape> CC5BooleanOperation::GetOperandBody() const {
  if (node_ == nullptr) return Answer<CC5Shape>::Failed(FeatureStatus::kNoNode);
  // The order matters: ToolList is read only when SecondOperand gives no object.
  return OperandReader(shape_, FirstOf(*node_, {"SecondOperand", "ToolList"}));
}

Answer<CC5Shape> CC5BooleanOperation::GetInputBody() const {
  if (node_ == nullptr) return Answer<CC5Shape>::Failed(FeatureStatus::kNoNode);
  const CC5SpecObject* input = FirstOf(*node_, {"ResultIN"});
  // The parent can be null too; OperandReader then answers kAbsent.
  return OperandReader(shape_, input != nullptr ? input : node_->GetParent());
}

Answer<int> CC5BooleanOperation::GetActivity() const { return ActivityOf(node_); }

Answer<int> CC5BooleanOperation::GetShowState() const { return ShownStateOf(shape_); }

Answer<CC5Shape> CC5SolidCombine::Direction(std::string_view attribute) const {
  // Two steps: the attribute's first object, which must be an axis or a profile as the path
  // allows, then that object's Direction.
  auto direction = Follow(node_, {{attribute, 0, kAxis1}, {"Direction"}}, kObjectsRequired);
  // A direction given by a profile is that of the profile's first element.
  if (direction.IsDone() && (*direction.value)->IsOfType(kProfile))
    direction = Follow(*direction.value, {{"ProfileList"}}, kObjectsRequired);
  return ReaderAt(shape_, direction);
}

Answer<CC5Shape> CC5SolidCombine::Profile(std::string_view attribute) const {
  return ReaderAt(shape_,
                  Follow(node_, {{attribute, 0, kProfile}, {"ProfileList"}}, kObjectsRequired));
}

}  // namespace quilmora::v5
