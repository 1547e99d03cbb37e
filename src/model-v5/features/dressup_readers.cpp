// dressup_readers.cpp: chamfers, fillets, shells, thickness features and drafts.
#include "model-v5/features/dressup_readers.h"

#include "model-v5/features/feature_paths.h"
#include "model-v5/features/solid_readers.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// A path's objects must be there; a list without them is as good as a missing object.
constexpr StatusMap kObjectsRequired{.wrongKind = FeatureStatus::kNoNode};

// The first number of the literal at the end of a path.
Answer<double> LiteralAt(const CC5SpecObject* node, std::initializer_list<Step> path) {
  // The status map turns a step of the wrong kind into kNoNode, so a caller sees one status for an
  // object that is not there, whichever way the path failed to reach it.
  const auto literal = Follow(node, path, kObjectsRequired);
  if (!literal.IsDone()) return Answer<double>::Failed(literal.status);
  return ReadLiteralDouble(*literal.value);
}

// Takes the whole answer rather than a node, so the result of Ribbon() can be passed straight in:
// a failed lookup keeps its own status and the attribute is read just when there is an object to
// read it from.
Answer<int> IntOf(const Answer<const CC5SpecObject*>& object, std::string_view attribute) {
  if (!object.IsDone()) return Answer<int>::Failed(object.status);
  return ReadInt(*object.value, attribute);
}

// The attribute of a side: side 1 reads `first`, side 2 `second`.
std::optional<std::string_view> SideAttribute(int side, std::string_view first,
                                              std::string_view second) {
  // Sides count from 1. Side 0 or 3 gives no name, which the draft's getters turn into kOutOfRange
  // before they touch the node.
  if (side == 1) return first;
  if (side == 2) return second;
  return std::nullopt;
}

}  // namespace

// The v5:: qualifier is needed: inside the class the plain name finds this member, which hides the
// free function of the same name.
Answer<CC5Shape> CC5DressUp::ReaderAt(std::initializer_list<Step> path) const {
  return v5::ReaderAt(shape_, Follow(node_, path, kObjectsRequired));
}

// The ribbon is looked up by its type in the feature list and is not cached, so each getter that
// needs it follows the path again.
Answer<const CC5SpecObject*> CC5Chamfer::Ribbon() const {
  return Follow(node_, {{"_FtrList", 0, kChamferRibbon}}, kObjectsRequired);
}

// The ribbon's mode picks the attribute that holds the first dimension: modes 0 and 1 read
// "Length1", 2 reads "ChordalLength" and 3 reads "Height". Without a readable mode there is no
// choice to make, and the status of that read is returned.
Answer<double> CC5Chamfer::GetFirstLength() const {
  const Answer<int> mode = IntOf(Ribbon(), "Mode");
  if (!mode.IsDone()) return Answer<double>::Failed(mode.status);
  constexpr std::array<std::string_view, 4> kByMode{"Length1", "Length1", "ChordalLength",
                                                    "Height"};
  // The check must come before the index below. Mode 4 lies past the table, and a mode of -1 would
  // become a huge index once cast to std::size_t; both answer kWrongKind.
  if (*mode.value < 0 || *mode.value >= static_cast<int>(kByMode.size()))
    return Answer<double>::Failed(FeatureStatus::kWrongKind);
  // Ribbon() is dereferenced unchecked here because the mode was read through the same lookup: had
  // the ribbon been missing, the method would have returned above.
  return ReadParameter(*Ribbon().value, kByMode[static_cast<std::size_t>(*mode.value)], kLength);
}

// Relies on GetAngleFlag failing when there is no ribbon, so the dereference below needs no check
// of its own. A mode of 0 gives flag 0 and reads "Length2" as a length; any other mode reads
// "Angle".
Answer<double> CC5Chamfer::GetSecondValue() const {
  const Answer<int> byAngle = GetAngleFlag();
  if (!byAngle.IsDone()) return Answer<double>::Failed(byAngle.status);
  const CC5SpecObject* ribbon = *Ribbon().value;
  return *byAngle.value != 0 ? ReadParameter(ribbon, "Angle", kAngle)
                             : ReadParameter(ribbon, "Length2", kLength);
}

Answer<int> CC5Chamfer::GetPropagation() const { return IntOf(Ribbon(), "Propagation"); }

// Fails just for a missing ribbon. An unreadable mode becomes -1, which is not 0, and so gives
// flag 1, whereas GetFirstLength fails in that case.
Answer<int> CC5Chamfer::GetAngleFlag() const {
  const auto ribbon = Ribbon();
  if (!ribbon.IsDone()) return Answer<int>::Failed(ribbon.status);
  // Only a chamfer by two lengths has no angle; one without a mode has one.
  return Answer<int>::Of(ReadInt(*ribbon.value, "Mode").Or(-1) == 0 ? 0 : 1);
}

Answer<int> CC5Chamfer::GetReferenceFace() const { return IntOf(Ribbon(), "ReferenceFace"); }

Answer<int> CC5Chamfer::GetRibbonCount() const { return CountOf(node_, "RibbonList"); }

// Goes from the ribbon at this index to its "ObjectList" and hands back a reader of what that
// holds; a break in the path comes back as the status of the answer.
Answer<CC5Shape> CC5Chamfer::GetRibbonElement(std::size_t index) const {
  return ReaderAt({{"RibbonList", index}, {"ObjectList"}});
}

// The variable ribbon is tried after the constant one is found missing, that is on kNoNode with a
// node present. Any other failure is returned as it is, and so is the failure of a null node, for
// which a second lookup could find nothing.
Answer<const CC5SpecObject*> CC5EdgeFillet::Ribbon() const {
  if (auto constant = Follow(node_, {{"_FtrList", 0, kCstEdgeRibbon}}, kObjectsRequired);
      constant.IsDone() || constant.status != FeatureStatus::kNoNode || node_ == nullptr)
    return constant;
  return Follow(node_, {{"_FtrList", 0, kVarEdgeRibbon}}, kObjectsRequired);
}

Answer<int> CC5EdgeFillet::GetFilletType() const { return IntOf(Ribbon(), "FilletType"); }

Answer<int> CC5EdgeFillet::GetRibbonCount() const { return CountOf(node_, "RibbonList"); }

Answer<CC5Shape> CC5EdgeFillet::GetRibbonElement(std::size_t index) const {
  const auto object = Follow(node_, {{"RibbonList", index}, {"ObjectList"}}, kObjectsRequired);
  // The object is kept apart from its reader because the fallback needs it again: kNoReader is
  // taken to mean that the object was found but has no reader, and its "AreteInit" is then
  // followed. Any other status, success included, is final.
  Answer<CC5Shape> reader = shape_.ReaderOf(object);
  if (reader.status != FeatureStatus::kNoReader) return reader;
  return shape_.ReaderOf(Follow(*object.value, {{"AreteInit"}}, kObjectsRequired));
}

Answer<int> CC5EdgeFillet::GetPropagation() const { return IntOf(Ribbon(), "Propagation"); }

// The type decides where the radius lives: type 0 keeps it on the constant ribbon, any other type
// in "FilletRadiiSet". A type that cannot be read counts as -1 and so goes to the set. The null
// check comes first because the set is read through node_ directly.
Answer<double> CC5EdgeFillet::GetRadius() const {
  using A = Answer<double>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  // A fillet of any type but the constant one keeps its radii in a set; the last one counts.
  if (GetFilletType().Or(-1) != 0) {
    const Answer<int> count = CountOf(node_, "FilletRadiiSet");
    if (!count.IsDone()) return A::Failed(count.status);
    // An empty set must leave here, since 0 - 1 in std::size_t would wrap to the largest index.
    // With three radii, the last index is 2.
    if (*count.value == 0) return A::Failed(FeatureStatus::kAbsent);
    const std::size_t last = static_cast<std::size_t>(*count.value) - 1;
    return ReadParameter(node_->GetObjectAttribute("FilletRadiiSet", last), "Radius", kLength);
  }
  const auto ribbon = Follow(node_, {{"_FtrList", 0, kCstEdgeRibbon}}, kObjectsRequired);
  if (!ribbon.IsDone()) return A::Failed(ribbon.status);
  return ReadParameter(*ribbon.value, "Radius", kLength);
}

// The list counts as complete just when the status is a success. If the third of three radii
// cannot be read, the answer is kAbsent but still carries the two read before it, so test the
// status before using the value.
Answer<std::vector<double>> CC5EdgeFillet::GetRadii() const {
  using A = Answer<std::vector<double>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  constexpr int kVariable = 1;
  if (GetFilletType().Or(-1) != kVariable) return A::Failed(FeatureStatus::kAbsent);
  const Answer<int> count = CountOf(node_, "FilletRadiiSet", kAbsentIfAny);
  if (!count.IsDone() || *count.value == 0) return A::Failed(FeatureStatus::kAbsent);
  std::vector<double> radii;
  for (std::size_t i = 0; i < static_cast<std::size_t>(*count.value); ++i) {
    const Answer<double> radius = LiteralAt(node_, {{"FilletRadiiSet", i}, {"Radius"}});
    if (!radius.IsDone()) return {FeatureStatus::kAbsent, std::move(radii)};
    radii.push_back(*radius.value);
  }
  return A::Of(std::move(radii));
}

// Looks for the variable ribbon directly instead of through Ribbon(), which would prefer a
// constant one. A missing ribbon on an existing node is a valid answer of 0; a null node stays a
// failure.
Answer<int> CC5EdgeFillet::GetVariation() const {
  const auto ribbon = Follow(node_, {{"_FtrList", 0, kVarEdgeRibbon}}, kObjectsRequired);
  // Without a variable ribbon the radius does not vary.
  if (ribbon.status == FeatureStatus::kNoNode && node_ != nullptr) return Answer<int>::Of(0);
  return IntOf(ribbon, "Variation");
}

// The radius is found by type, as a length literal in the feature list, and not by an attribute
// name as in the edge fillet.
Answer<double> CC5FaceFillet::GetRadius() const {
  return LiteralAt(node_, {{"_FtrList", 0, kLength}});
}

Answer<int> CC5FaceListDressUp::GetFaceCount() const { return CountOf(node_, "FaceList"); }

Answer<double> CC5Shell::GetInnerOffset() const { return LiteralAt(node_, {{"IntOffset"}}); }

Answer<double> CC5Shell::GetOuterOffset() const { return LiteralAt(node_, {{"ExtOffset"}}); }

Answer<int> CC5Shell::GetTangentPropagation() const { return ReadInt(node_, "TanProp"); }

Answer<double> CC5Thickness::GetThickness() const {
  return ReadParameter(node_, "Thickness", kLength);
}

Answer<int> CC5Thickness::GetSkinCount() const { return CountOf(node_, "ThickSkin"); }

// Reads the offset of the same "ThickSkin" entry that GetSkinFace reads the face of, so one index
// pairs a face with its offset.
Answer<double> CC5Thickness::GetSkinOffset(std::size_t index) const {
  return LiteralAt(node_, {{"ThickSkin", index}, {"Offset"}});
}

Answer<int> CC5Thickness::GetSmoothing() const { return ReadInt(node_, "Smoothing"); }

Answer<double> CC5Thickness::GetMaxDeviation() const {
  return LiteralAt(node_, {{"MaxDeviation"}});
}

// The side is checked before the node is looked at, so a wrong side answers kOutOfRange even for a
// null node. GetMode, GetNeutralPropagation and GetPullDirection keep the same order.
Answer<double> CC5Draft::GetAngle(int side) const {
  const auto attribute = SideAttribute(side, "Angle", "Angle2");
  if (!attribute) return Answer<double>::Failed(FeatureStatus::kOutOfRange);
  return ReadParameter(node_, *attribute, kAngle);
}

Answer<int> CC5Draft::GetMode(int side) const {
  const auto attribute = SideAttribute(side, "Mode", "Mode2");
  if (!attribute) return Answer<int>::Failed(FeatureStatus::kOutOfRange);
  return ReadInt(node_, *attribute);
}

Answer<int> CC5Draft::GetBothSidesType() const { return ReadInt(node_, "BothSidesType"); }

Answer<int> CC5Draft::GetPropagation() const { return ReadInt(node_, "Propagation"); }

// Here both sides carry a number in the attribute name, unlike "Angle" and "Mode", whose first
// side has none.
Answer<int> CC5Draft::GetNeutralPropagation(int side) const {
  const auto attribute = SideAttribute(side, "NeutralPropagation1", "NeutralPropagation2");
  if (!attribute) return Answer<int>::Failed(FeatureStatus::kOutOfRange);
  return ReadInt(node_, *attribute);
}

Answer<int> CC5Draft::GetMultiselMode() const { return ReadInt(node_, "MultiselMode"); }

Answer<int> CC5Draft::GetPartingEqualNeutral() const {
  return ReadInt(node_, "PartingEqualNeutral");
}

Answer<int> CC5Draft::GetDrivingMode() const { return ReadInt(node_, "DraftDrivingMode"); }

// The direction is an object of its own, held under the side's attribute and required to be of
// type kPullDir. Its three components are returned as stored, without being scaled to unit length.
Answer<std::array<double, 3>> CC5Draft::GetPullDirection(int side) const {
  using A = Answer<std::array<double, 3>>;
  const auto attribute = SideAttribute(side, "PullDir", "PullDir2");
  if (!attribute) return A::Failed(FeatureStatus::kOutOfRange);
  const auto pull = Follow(node_, {{*attribute, 0, kPullDir}}, kObjectsRequired);
  if (!pull.IsDone()) return A::Failed(pull.status);
  const CC5SpecObject& direction = **pull.value;
  return A::Of({direction.GetDoubleAttribute("XVector"), direction.GetDoubleAttribute("YVector"),
                direction.GetDoubleAttribute("ZVector")});
}

Answer<double> CC5Draft::GetFittedParameter() const {
  return LiteralAt(node_, {{"DraftFittedParameter"}});
}

}  // namespace quilmora::v5
