// solid_readers.h: the readers of pads and pockets, holes and patterns.
#pragma once
#include <vector>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

namespace feature_type {
inline constexpr SpecType kLimit{catalog::kPartDesign, 9};
inline constexpr SpecType kPrismLimitType{catalog::kPartDesign, 7};
inline constexpr SpecType kAxis1{catalog::kPartDesign, 4};
inline constexpr SpecType kProfile{catalog::kPartDesign, 53};
inline constexpr SpecType kHoleLimit{catalog::kPartDesign, 28};
inline constexpr SpecType kHoleCounterBored{catalog::kPartDesign, 26};
inline constexpr SpecType kHoleCounterSunk{catalog::kPartDesign, 25};
inline constexpr SpecType kHoleCounterDrilled{catalog::kPartDesign, 27};
inline constexpr SpecType kInteger{catalog::kLiterals, 4};
inline constexpr SpecType kBoolean{catalog::kLiterals, 44};
inline constexpr SpecType kLength{catalog::kLiterals, 56};
inline constexpr SpecType kAngle{catalog::kLiterals, 60};
inline constexpr SpecType kRelationSymmetric{catalog::kLiterals, 42};
}  // namespace feature_type

// One end of an extrusion.
struct PrismLimit {
  std::optional<int> type;       // As the document numbers limit types.
  std::optional<double> length;  // For a dimensioned limit.
  double offset = 0.0;           // From a limiting surface.
  std::optional<CC5Shape> element;
};

// A pad or a pocket.
class CC5Prism {
 public:
  explicit CC5Prism(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  // The sketch, given or through the profile.
  Answer<CC5Shape> GetSketch() const;
  Answer<CC5Shape> GetProfile() const;
  // The element that sets the direction of the extrusion; none for the sketch's normal.
  Answer<CC5Shape> GetDirectionElement() const;
  Answer<int> GetReverseFlag() const;
  Answer<int> GetSymmetricFlag() const;
  Answer<PrismLimit> GetEndLimit() const { return GetLimit("EndLimit"); }
  Answer<PrismLimit> GetStartLimit() const { return GetLimit("StartLimit"); }

 private:
  Answer<PrismLimit> GetLimit(std::string_view which) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// A value with its tolerances.
struct Dimension {
  double value = -1.0;
  double upper = 0.0, lower = 0.0;
};

// Any of the five kinds of hole, in either storage model.
class CC5Hole {
 public:
  explicit CC5Hole(const CC5Shape& shape);

  const CC5SpecObject* GetNode() const { return node_; }
  // The shape kind of the hole's own type, which a simple-hole reader of a "Hole" stands for.
  int GetHoleKind() const;
  Answer<Dimension> GetDiameter() const;
  Answer<Dimension> GetDepth() const;  // Of its bottom limit.
  // Of the counterbore, countersink or counterdrill; nothing for other kinds.
  Answer<Dimension> GetCounterDiameter() const;
  Answer<Dimension> GetCounterDepth() const;

 private:
  Answer<Dimension> ReadDimension(std::string_view attribute,
                                  std::initializer_list<Step> designPath) const;
  std::optional<SpecType> CounterType() const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
  HoleModel model_;
};

// A circular or rectangular pattern.
class CC5Pattern {
 public:
  explicit CC5Pattern(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  bool IsCircular() const { return shape_.GetReaderName() == "CircPatt"; }
  Answer<int> GetFirstCount() const;   // Angular, or along the first direction.
  Answer<int> GetSecondCount() const;  // Radial, or along the second direction.
  // The positions of the grid, from 1, whose instances are kept.
  Answer<std::vector<int>> GetKeptInstances() const;
  // The element that sets the rotation axis or the first direction.
  Answer<const CC5SpecObject*> GetDirectionReference() const;

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

}  // namespace quilmora::v5
