// solid_readers.h: the readers of pads and pockets, holes and patterns.
#pragma once
#include <array>
#include <vector>

#include "common/vec.h"
#include "model-v5/features/feature_reader.h"
#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {

// How a design literal's "Tolerance" fills a dimension: both values when it holds two, or up to
// two of whatever it holds, refusing values that are not doubles.
enum class ToleranceRule { kBoth, kUpToTwo };

namespace feature_type {
inline constexpr SpecType kLimit{catalog::kPartDesign, 9};
inline constexpr SpecType kPrismLimitType{catalog::kPartDesign, 7};
inline constexpr SpecType kAxis1{catalog::kPartDesign, 4};
inline constexpr SpecType kProfile{catalog::kPartDesign, 53};
inline constexpr SpecType kHoleLimit{catalog::kPartDesign, 28};
inline constexpr SpecType kHoleLimitType{catalog::kPartDesign, 8};
inline constexpr SpecType kHoleTapered{catalog::kPartDesign, 24};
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
  // The limiting element, also of a type that no reader reads.
  const CC5SpecObject* elementNode = nullptr;
};

// The limit that `which` names on `holder`: a pad's, or a multi-pad domain's.
Answer<PrismLimit> ReadPrismLimit(const CC5Shape& shape, const CC5SpecObject* holder,
                                  std::string_view which);
// A thin option; a stored -1 reads as 0, as does an absent one.
Answer<int> ReadThinFlag(const CC5SpecObject* node, std::string_view attribute);
// The length literal under "ThickThin1" or "ThickThin2".
Answer<double> ReadThinThickness(const CC5SpecObject* node, std::string_view attribute);

// A pad or a pocket.
class CC5Prism {
 public:
  explicit CC5Prism(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  // The sketch, given or through the profile.
  Answer<CC5Shape> GetSketch() const;
  Answer<CC5Shape> GetProfile() const;
  // The element that sets the direction of the extrusion; none for the sketch's normal.
  Answer<CC5Shape> GetDirectionElement() const;
  // What "Direction" holds itself; no reader for the usual axis object that wraps the element.
  Answer<CC5Shape> GetDirectionObject() const;
  // The normal of the profile's sketch, turned unless the reverse flag is 0; not normalised.
  Answer<Vec3> GetDirectionVector() const;
  Answer<int> GetReverseFlag() const;
  Answer<int> GetSymmetricFlag() const;
  Answer<PrismLimit> GetEndLimit() const { return GetLimit("EndLimit"); }
  Answer<PrismLimit> GetStartLimit() const { return GetLimit("StartLimit"); }
  Answer<double> GetThinThickness1() const { return ReadThinThickness(node_, "ThickThin1"); }
  Answer<double> GetThinThickness2() const { return ReadThinThickness(node_, "ThickThin2"); }
  Answer<int> GetThin() const { return ReadThinFlag(node_, "Thin"); }
  Answer<int> GetNeutralFiber() const { return ReadThinFlag(node_, "NeutralFiber"); }
  Answer<int> GetMergeThin() const { return ReadThinFlag(node_, "MergeThin"); }

 private:
  Answer<PrismLimit> GetLimit(std::string_view which) const {
    return ReadPrismLimit(shape_, node_, which);
  }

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
  Answer<int> GetAnchorType() const { return ReadInt(node_, "AnchorType"); }
  Answer<int> GetBottomLimitType() const;
  // 0 unless the bottom is of type 1, the one that has an angle.
  Answer<double> GetBottomLimitAngle() const;
  Answer<int> GetThreadType() const;
  // Of the design model only: the bottom limit's type, and its offset from a limiting surface.
  Answer<int> GetLimitType() const;
  Answer<double> GetOffsetFromSurface() const;
  // Of a threaded design hole; a hole that is not threaded answers 0 where a host expects it.
  Answer<double> GetThreadDiameter() const;
  Answer<Dimension> GetThreadDepth() const;
  Answer<Dimension> GetThreadPitch() const;
  Answer<std::string> GetStandardTableName() const;
  Answer<int> GetThreadSense() const;
  Answer<std::string> GetThreadDescription() const;
  // The origin, then the axis of the hole and the two directions of its positioning sketch.
  Answer<std::array<double, 12>> GetPositionAndAxes() const;
  // Of the design model: the element that bounds the hole's bottom.
  Answer<const CC5SpecObject*> GetLimitElement() const;
  // The first face that the limit element's scope names, whose surface bounds the hole; null
  // for a plane of the wireframe, or when the scope names no face.
  Answer<CC5Face*> GetLimitFace() const;
  // Of a tapered hole.
  Answer<Dimension> GetTaperAngle() const;
  // Of a countersunk or counterdrilled hole.
  Answer<Dimension> GetCounterAngle() const;
  // Of a countersunk design hole; a negative mode reads 0.
  Answer<int> GetCounterMode() const;
  // The literals that the design hole lists, or the result parameters of a technological one.
  // Its literals as parameters, a boolean as the integer stored. Without `all`, only the
  // literals that the stream marks as listed.
  Answer<std::vector<KnowledgeParameter>> GetParameters(bool all = true) const;
  Answer<std::vector<const CC5SpecObject*>> GetParameterNodes(bool all = true) const;
  // A technological result is always active and shown; a design hole as the part says.
  Answer<int> IsActive() const;
  Answer<int> IsShown() const;
  // Of a technological result: the number of faces that it lists as its own.
  Answer<int> GetTechnoResultFaceCount() const;
  // The face of a technological result's id; null where the part has no such face.
  Answer<CC5Face*> GetTechnoResultFace(int index) const;

 private:
  bool IsTechno() const { return model_ == HoleModel::kTechnoResult; }
  bool IsThreadedDesign() const;
  Answer<Dimension> ReadDimension(std::string_view attribute,
                                  std::initializer_list<Step> designPath,
                                  ToleranceRule rule = ToleranceRule::kBoth) const;
  std::optional<SpecType> CounterType() const;
  // The reader of the hole's own kind: a "Hole" read as itself stands for the kind it stores.
  std::string_view KindReader() const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
  HoleModel model_;
};

// A cosmetic thread, in either storage model.
class CC5Thread {
 public:
  explicit CC5Thread(const CC5Shape& shape)
      : shape_(shape), node_(shape.GetNode()), model_(shape.GetHoleModel()) {}

  Answer<Dimension> GetDiameter() const { return ReadDimension("Diameter"); }
  Answer<Dimension> GetDepth() const { return ReadDimension("Depth"); }
  Answer<Dimension> GetSupportDiameter() const { return ReadDimension("SupportDiameter"); }
  // The technological-result model keeps none.
  Answer<Dimension> GetSupportDepth() const;
  Answer<Dimension> GetPitch() const { return ReadDimension("Pitch"); }
  Answer<int> GetThreadSense() const { return ReadInt(node_, "SensThread"); }
  Answer<int> GetThreadType() const;
  Answer<std::string> GetStandardTableName() const;
  // Of the design model: 1 when the thread runs against its support's axis.
  Answer<int> GetDirectionFlag() const;
  // Of the design model: the faces that bound the thread and that it lies on.
  Answer<CC5Face*> GetLimitFace() const { return FaceOf("FaceLimit"); }
  Answer<CC5Face*> GetSupportFace() const { return FaceOf("FaceSupport"); }
  // The axis of its cylindrical support, turned toward its planar limit; stored as such in the
  // technological-result model.
  Answer<Vec3> GetDirection() const;
  // The literals that the design thread lists, or the result parameters of a technological one.
  // Read as the hole's are, but for an empty list of values, which leaves a parameter none.
  Answer<std::vector<KnowledgeParameter>> GetParameters(bool all = true) const;
  Answer<std::vector<const CC5SpecObject*>> GetParameterNodes(bool all = true) const;
  // As stored by a technological result; the design model needs its standard table for one.
  Answer<std::string> GetThreadDescription() const;
  // Of a technological result: where it starts.
  Answer<Vec3> GetOrigin() const;
  Answer<int> GetTechnoResultFaceCount() const;
  // The face of a technological result's id; null where the part has no such face.
  Answer<CC5Face*> GetTechnoResultFace(int index) const;

 private:
  Answer<Dimension> ReadDimension(std::string_view attribute) const;
  Answer<CC5Face*> FaceOf(std::string_view attribute) const;
  // The normal of a face's surface along the face's reference: -1 against it, else 1.
  int SenseOf(std::string_view attribute) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
  HoleModel model_;
};

// A parameter of a hole or thread, of the kind that its type names; a boolean is an integer. It
// keeps no tolerance. Without a value its status is kAbsent, and it has its name alone.
KnowledgeParameter ReadHoleParameter(const CC5SpecObject& literal);

// What every pattern shares: its items, tools and design intent.
class CC5PatternCore {
 public:
  explicit CC5PatternCore(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  bool IsUserPattern() const { return shape_.GetReaderName() == "UserPatt"; }
  // At least 1; fails when the list has no value.
  Answer<int> GetItemCount() const;
  // The count that GetItem goes by: 1 where GetItemCount fails.
  int GetKeptItemCount() const;
  // A hole comes back as the reader of its type object; a body is no item.
  Answer<CC5Shape> GetItem(std::size_t index) const;
  // The same item's node, also where no reader reads its kind.
  Answer<const CC5SpecObject*> GetItemObject(std::size_t index) const;
  Answer<int> GetDesignIntent() const { return ReadInt(node_, "DesignIntent"); }
  Answer<int> GetComplexGeometry() const;
  Answer<int> GetToolCount() const;
  Answer<CC5Shape> GetTool(std::size_t index) const;
  // 1 when the generated tools list any; 0 without generated tools.
  Answer<int> HasTools() const;
  Answer<int> IsActive() const;
  Answer<int> IsShown() const;
  // The literals of its feature list.
  Answer<std::vector<KnowledgeParameter>> GetParameters() const;

 protected:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// A user pattern: copies placed at the points of a sketch.
class CC5UserPattern : public CC5PatternCore {
 public:
  using CC5PatternCore::CC5PatternCore;

  Answer<int> GetCopyCount() const {
    return ReadIntAt(node_, {{"NbCopy", 0, feature_type::kInteger}});
  }
  Answer<CC5Shape> GetPositionSketch() const;
  // The points of its positions, in the sketch's plane, as the part's geometry records them.
  Answer<std::vector<Vec2>> GetPositions() const;
  // Where the copied item is anchored, from the naming's record of its anchor point.
  Answer<Vec3> GetAnchorPoint() const;
  // The positions, from 1, whose copies are kept; each stored status decides as in a circular
  // pattern, and positions beyond the stored ones are kept.
  Answer<std::vector<int>> GetKeptInstances() const;
};

// A mirror of features or of the body.
// What a mirror repeats: the features that it lists, or a body, which may have no reader.
struct MirroredBody {
  enum Kind { kFeatures = 0, kBody = 1, kUnreadBody = 2 };
  Kind kind = kFeatures;
  std::optional<CC5Shape> reader;  // Of a body that has one.
};

class CC5Mirror {
 public:
  explicit CC5Mirror(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  Answer<CC5Shape> GetMirrorPlane() const;
  // The features that it repeats; none when it mirrors the body.
  Answer<int> GetMirroredItemCount() const;
  Answer<CC5Shape> GetMirroredItem(std::size_t index) const;
  // The body that it repeats when its feature list is empty, or that it lists features.
  Answer<MirroredBody> GetMirroredBody() const;
  Answer<int> IsActive() const;
  Answer<int> IsShown() const;
  Answer<std::vector<KnowledgeParameter>> GetParameters() const;

 private:
  Answer<std::vector<const CC5SpecObject*>> MirroredItems() const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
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

  // Circular: the angular step in degrees and the radial one; rectangular: the two spacings.
  Answer<double> GetFirstStep() const;
  Answer<double> GetSecondStep() const;
  // The grid position of the patterned item itself, from 1.
  Answer<int> GetFirstPosition() const;
  Answer<int> GetSecondPosition() const;
  Answer<double> GetAngleXY() const {
    return ReadDoubleAt(node_, {{"AngleXY", 0, feature_type::kAngle}});
  }
  // Circular: 1 unless "AxialSens" is 0.
  Answer<int> GetAxialReverse() const;
  // Circular: whether each instance turns with the rotation.
  Answer<int> GetInstanceRotation() const;
  // Circular: the point about which the instances are placed; done with none when none is given.
  Answer<CC5Shape> GetOrigin() const;
  // The positions of the grid, from 1, whose instances are not kept.
  Answer<std::vector<int>> GetRemovedInstances() const;
  // Rectangular: the sense along each direction.
  Answer<int> GetFirstSense() const { return ReadInt(node_, "Sens1"); }
  Answer<int> GetSecondSense() const { return ReadInt(node_, "Sens2"); }

 private:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

}  // namespace quilmora::v5
