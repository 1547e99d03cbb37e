// swept_readers.cpp: multi-prisms, revolutions, sweeps and stiffeners.
#include "model-v5/features/swept_readers.h"

namespace quilmora::v5 {

using namespace feature_type;

Answer<CC5Shape> CC5MultiPrism::GetProfile() const {
  return shape_.ReaderOf(Follow(node_, {{"Profile"}}));
}

Answer<CC5Shape> CC5MultiPrism::GetDirectionObject() const {
  return shape_.ReaderOf(Follow(node_, {{"Direction"}}));
}

Answer<int> CC5MultiPrism::GetReverseFlag() const {
  // The axis object must be of type kAxis1, unlike in GetDirectionObject, which names no type.
  // When that step fails, its status is passed on unchanged.
  const auto axis = Follow(node_, {{"Direction", 0, kAxis1}});
  if (!axis.IsDone()) return Fail<int>(axis.status);
  return ReadInt(*axis.value, "Rev");
}

Answer<int> CC5MultiPrism::GetDomainCount() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  // Looks up the attribute itself so that a node without the list answers kMissing, while an empty
  // list is done with 0.
  const CC5SpecAttribute* domains = node_->FindAttribute("DomainList");
  if (domains == nullptr) return Fail<int>(FeatureStatus::kMissing);
  return Answer<int>::Of(static_cast<int>(domains->value.Objects().size()));
}

Answer<PrismLimit> CC5MultiPrism::Limit(std::size_t domain, std::string_view which) const {
  if (node_ == nullptr) return Fail<PrismLimit>(FeatureStatus::kNoNode);
  // Tested before the path is followed, so that a bad index gets its own status: with two domains,
  // 1 goes on and 2 answers kOutOfRange.
  if (domain >= node_->GetObjects("DomainList").size())
    return Fail<PrismLimit>(FeatureStatus::kOutOfRange);
  const auto found = Follow(node_, {{"DomainList", domain}});
  if (!found.IsDone()) return Fail<PrismLimit>(found.status);
  return ReadPrismLimit(shape_, *found.value, which);
}

Answer<double> CC5Revol::GetEndAngle() const {
  return ReadDoubleAt(node_, {{"EndAngle", 0, kAngle}});
}

Answer<double> CC5Revol::GetStartAngle() const {
  return ReadDoubleAt(node_, {{"StartAngle", 0, kAngle}});
}

Answer<CC5Shape> CC5Revol::GetSketch() const {
  return shape_.ReaderOf(
      Follow(node_, {{"Profile", 0, kProfile}, {"ProfileList", 0, spec_type::kSketch}}));
}

Answer<CC5Shape> CC5Revol::GetAxisElement() const {
  return shape_.ReaderOf(Follow(node_, {{"Axis", 0, kAxis1}, {"_FtrList"}}));
}

// Names no type for the literal, whereas the two angles insist on kAngle.
Answer<double> CC5Revol::Thickness(std::string_view attribute) const {
  const auto literal = Follow(node_, {{attribute}});
  if (!literal.IsDone()) return Fail<double>(literal.status);
  return ReadLiteralDouble(*literal.value);
}

Answer<CC5Shape> CC5SweepShape::GetProfileSketch() const {
  return shape_.ReaderOf(
      Follow(node_, {{"_FtrList", 0, kProfile}, {"ProfileList", 0, spec_type::kSketch}}));
}

Answer<const CC5SpecObject*> CC5SweepShape::GetCenterCurveNode() const {
  // A slot takes an item of whatever type as its center curve; the other sweeps insist on a
  // sketch.
  if (IsSlot()) return Follow(node_, {{"_FtrList", 0, kCenterCurve}, {"Item"}});
  return Follow(node_, {{"_FtrList", 0, kCenterCurve}, {"Item", 0, spec_type::kSketch}});
}

Answer<CC5Shape> CC5SweepShape::GetSupportElement() const {
  const auto support = Follow(node_, {{"Support"}});
  // Only a slot falls back on its direction. Other sweeps return the failed "Support" step as it
  // is.
  if (support.IsDone() || !IsSlot()) return shape_.ReaderOf(support);
  return shape_.ReaderOf(Follow(node_, {{"Direction"}, {"Direction"}}));
}

// The order decides: a "Support" with a value gives 3 even when a direction is also set, then a
// direction that holds an element gives 2, and everything else 1. It tests that a value is stored,
// not that a reader exists for it, and does not fail.
Answer<int> CC5SweepShape::GetProfileControl() const {
  const auto hasValue = [](const CC5SpecObject* object, std::string_view attribute) {
    const CC5SpecAttribute* found = object != nullptr ? object->FindAttribute(attribute) : nullptr;
    return found != nullptr && found->value.HasValue();
  };
  if (hasValue(node_, "Support")) return Answer<int>::Of(3);
  const auto direction = Follow(node_, {{"Direction"}});
  if (direction.IsDone() && hasValue(*direction.value, "Direction")) return Answer<int>::Of(2);
  return Answer<int>::Of(1);
}

Answer<CC5Shape> CC5SweepShape::GetPullingDirectionElement() const {
  // Keeps to mode 2, so a direction stored beside a support is not reported as a pulling
  // direction.
  if (GetProfileControl().Or(1) != 2) return Fail<CC5Shape>(FeatureStatus::kAbsent);
  return shape_.ReaderOf(Follow(node_, {{"Direction"}, {"Direction"}}));
}

Answer<int> CC5SweepShape::GetEndsFlag() const {
  const Answer<int> end = ReadIntAt(node_, {{"EndLimit"}, {"Type"}});
  const Answer<int> start = ReadIntAt(node_, {{"StartLimit"}, {"Type"}});
  if (!end.IsDone() || !start.IsDone()) return Fail<int>(FeatureStatus::kAbsent);
  // Both limits must be of type 2: 2 and 2 give 1, 2 and 0 give 0. If either type cannot be read,
  // the answer is kAbsent, not 0.
  return Answer<int>::Of(*end.value == 2 && *start.value == 2 ? 1 : 0);
}

Answer<double> CC5SweepShape::GetSweepTolerance() const {
  const Answer<double> stored = ReadDouble(node_, "SweepTolerance");
  // A slot passes on the stored value, -1 and failures included. For other sweeps a -1 or an
  // unreadable value becomes a done 0.0, while 0.1 stays 0.1.
  if (IsSlot() || node_ == nullptr) return stored;
  return Answer<double>::Of(stored.IsDone() && *stored.value != -1.0 ? *stored.value : 0.0);
}

// Takes the same typed path as the sweep's profile sketch: the feature list's profile, then the
// first entry of its "ProfileList", which must be a sketch.
Answer<CC5Shape> CC5Stiffener::GetProfileSketch() const {
  return shape_.ReaderOf(
      Follow(node_, {{"_FtrList", 0, kProfile}, {"ProfileList", 0, spec_type::kSketch}}));
}

Answer<double> CC5Stiffener::GetThickness() const {
  return ReadDoubleAt(node_, {{"ThicknessValue", 0, kLength}});
}

Answer<double> CC5Stiffener::GetThicknessTop() const {
  return ReadDoubleAt(node_, {{"ThicknessTop", 0, kLength}});
}

}  // namespace quilmora::v5
