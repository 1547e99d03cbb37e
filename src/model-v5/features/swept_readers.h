// swept_readers.h: the readers of multi-pads and multi-pockets, shafts and grooves, ribs and
// slots, and stiffeners.
#pragma once
#include "model-v5/features/solid_readers.h"

namespace quilmora::v5 {

namespace feature_type {
inline constexpr SpecType kCenterCurve{catalog::kPartDesign, 54};
}  // namespace feature_type

// A multi-pad or a multi-pocket: one profile extruded to the limits of each of its domains.
class CC5MultiPrism {
 public:
  explicit CC5MultiPrism(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  Answer<CC5Shape> GetProfile() const;
  // What "Direction" holds itself, as a pad's.
  Answer<CC5Shape> GetDirectionObject() const;
  Answer<int> GetReverseFlag() const;
  Answer<int> GetDomainCount() const;
  // A domain outside the list answers kOutOfRange.
  Answer<PrismLimit> GetEndLimit(std::size_t domain) const { return Limit(domain, "EndLimit"); }
  Answer<PrismLimit> GetStartLimit(std::size_t domain) const { return Limit(domain, "StartLimit"); }

 private:
  Answer<PrismLimit> Limit(std::size_t domain, std::string_view which) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// A shaft or a groove.
class CC5Revol {
 public:
  explicit CC5Revol(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  // Absent angles answer kMissing; a host takes 0 for them.
  Answer<double> GetEndAngle() const;
  Answer<double> GetStartAngle() const;
  Answer<CC5Shape> GetSketch() const;
  Answer<CC5Shape> GetAxisElement() const;
  // Of whatever literal the attribute holds first.
  Answer<double> GetThinThickness1() const { return Thickness("ThickThin1"); }
  Answer<double> GetThinThickness2() const { return Thickness("ThickThin2"); }
  Answer<int> GetThin() const { return ReadThinFlag(node_, "Thin"); }
  Answer<int> GetNeutralFiber() const { return ReadThinFlag(node_, "NeutralFiber"); }
  Answer<int> GetMergeThin() const { return ReadThinFlag(node_, "MergeThin"); }

 private:
  Answer<double> Thickness(std::string_view attribute) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// A rib or a slot: a profile swept along a centre curve.
class CC5SweepShape {
 public:
  explicit CC5SweepShape(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  bool IsSlot() const { return shape_.GetReaderName() == "Slot"; }
  Answer<CC5Shape> GetProfileSketch() const;
  // A rib's centre curve is a sketch; a slot's, any element.
  Answer<CC5Shape> GetCenterCurve() const { return shape_.ReaderOf(GetCenterCurveNode()); }
  // The same element, also of a kind that no reader reads.
  Answer<const CC5SpecObject*> GetCenterCurveNode() const;
  // A slot without support gives its pulling-direction element; a rib gives none.
  Answer<CC5Shape> GetSupportElement() const;
  Answer<double> GetThinThickness1() const { return ReadThinThickness(node_, "ThickThin1"); }
  Answer<double> GetThinThickness2() const { return ReadThinThickness(node_, "ThickThin2"); }
  Answer<int> GetThin() const { return ReadThinFlag(node_, "Thin"); }
  Answer<int> GetNeutralFiber() const { return ReadThinFlag(node_, "NeutralFiber"); }
  Answer<int> GetMergeThin() const { return ReadThinFlag(node_, "MergeThin"); }
  // 3 with a support, 2 with a pulling direction, else 1.
  Answer<int> GetProfileControl() const;
  Answer<CC5Shape> GetPullingDirectionElement() const;
  Answer<int> GetMoveProfileToPath() const { return ReadInt(node_, "MoveProfileToPath"); }
  // 1 when both ends are of type 2; kAbsent when either end is missing.
  Answer<int> GetEndsFlag() const;
  Answer<int> GetTwistReduction() const { return ReadInt(node_, "TwistReduction"); }
  // A rib without tolerance reads 0; a slot passes -1 on.
  Answer<double> GetSweepTolerance() const;

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

class CC5Stiffener {
 public:
  explicit CC5Stiffener(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  Answer<CC5Shape> GetProfileSketch() const;
  Answer<int> GetSymmetric() const { return ReadInt(node_, "Sym"); }
  Answer<double> GetThickness() const;
  Answer<int> GetThicknessDirection() const { return ReadInt(node_, "ThicknessDirection"); }
  Answer<double> GetThicknessTop() const;
  Answer<int> GetStiffenerMode() const { return ReadInt(node_, "StiffenerMode"); }

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

}  // namespace quilmora::v5
