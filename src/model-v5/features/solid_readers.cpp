// solid_readers.cpp: pads and pockets, holes and patterns.
#include "model-v5/features/solid_readers.h"

#include <array>
#include <cstdint>

#include <fmt/core.h>

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/entity_types.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/group.h"
#include "model-v5/features/brep_references.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/features/sketch_readers.h"
#include "model-v5/records/curve_records.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// Carries a failure over to an answer of another value type. T has to be written out, as nothing
// in the arguments tells it.
template <class T>
Answer<T> Relay(FeatureStatus status) {
  return Answer<T>::Failed(status);
}

bool IsHoleNode(const CC5SpecObject* node) {
  return node != nullptr && node->GetTypeName() == "Hole";
}

// Kept are instances whose status is -1 or even and not 0.
bool IsKeptCircular(int status) { return status == -1 || (status != 0 && status % 2 == 0); }
// Differs from the circular rule for odd statuses: 3 is kept here and dropped there, while -1 and
// 2 are kept by both.
bool IsKeptRectangular(int status) { return status != 0 && status != 1; }

// The literals of a list of objects, in its order; without `all`, those marked as listed.
Answer<std::vector<const CC5SpecObject*>> LiteralsOf(const CC5SpecObject& holder,
                                                     std::string_view list, bool all = true) {
  using A = Answer<std::vector<const CC5SpecObject*>>;
  // A missing list and a list without a value are separate failures; a list that holds no literals
  // is a done answer with no entries.
  const CC5SpecAttribute* found = holder.FindAttribute(list);
  if (found == nullptr) return A::Failed(FeatureStatus::kMissing);
  if (!found->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  std::vector<const CC5SpecObject*> literals;
  // Members of other catalogs are passed over, so a position in the answer is not a position in
  // the stored list.
  for (const CC5SpecObject* member : found->value.Objects())
    if (member->IsInCatalog(catalog::kLiterals) && (all || member->IsListedParameter()))
      literals.push_back(member);
  return A::Of(std::move(literals));
}

// A value with its tolerances: an attribute of its own in the technological-result model, a
// length or angle literal in the design one.
Answer<Dimension> ReadToleranced(const CC5SpecObject* node, HoleModel model,
                                 std::string_view attribute, std::initializer_list<Step> designPath,
                                 ToleranceRule rule) {
  using A = Answer<Dimension>;
  if (node == nullptr) return A::Failed(FeatureStatus::kNoNode);
  Dimension dimension;
  // The tolerances sit beside the value under suffixed names: "Diameter" has "DiameterUpTol" and
  // "DiameterDownTol".
  if (model == HoleModel::kTechnoResult) {
    const Answer<double> value = ReadDouble(node, attribute);
    if (!value.IsDone()) return A::Failed(value.status);
    dimension.value = *value.value;
    const std::string name(attribute);
    for (const auto& [suffix, into] :
         {std::pair{"UpTol", &dimension.upper}, std::pair{"DownTol", &dimension.lower}}) {
      // A tolerance that isn't stored leaves the default, but one that is stored and can't be read
      // fails the whole dimension.
      if (!node->HasAttribute(name + suffix)) continue;
      const Answer<double> tolerance = ReadDouble(node, name + suffix);
      if (!tolerance.IsDone()) return A::Failed(tolerance.status);
      *into = *tolerance.value;
    }
    return A::Of(dimension);
  }
  // The design model keeps the value in a literal at the end of the path, and its tolerances on
  // that literal. Without a value there is no dimension, whatever tolerances are stored.
  const auto literal = Follow(node, designPath);
  if (!literal.IsDone()) return A::Failed(literal.status);
  const Answer<double> value = ReadLiteralDouble(*literal.value);
  if (!value.IsDone()) return A::Failed(value.status);
  dimension.value = *value.value;
  if ((*literal.value)->HasAttribute("Tolerance")) {
    const std::span<const double> tolerance = (*literal.value)->GetValue("Tolerance").Doubles();
    // Tells an attribute without a value from one whose list is empty; the two end in different
    // statuses.
    if (!(*literal.value)->GetValue("Tolerance").HasValue())
      return A::Failed(FeatureStatus::kNoValue);
    // Under kBoth a list is used when it has at least two entries. A single 0.2 is ignored here
    // and the dimension stays done, while the other rule takes it as the upper tolerance.
    if (rule == ToleranceRule::kBoth) {
      if (tolerance.size() >= 2) dimension = {dimension.value, tolerance[0], tolerance[1]};
    } else if (tolerance.empty()) {
      // The dimension travels with the failed status, so the value that was read is still there
      // for a caller that looks at it.
      return {FeatureStatus::kWrongKind, dimension};
    } else {
      // The first entry is the upper tolerance; the lower keeps its default when there is no
      // second.
      dimension.upper = tolerance[0];
      if (tolerance.size() >= 2) dimension.lower = tolerance[1];
    }
  }
  return A::Of(dimension);
}

}  // namespace

// A sketch stored directly on the prism wins. Failing that, the path goes through the profile to a
// sketch in its "ProfileList".
Answer<CC5Shape> CC5Prism::GetSketch() const {
  if (const auto sketch = Follow(node_, {{"Sketch"}}); sketch.IsDone())
    return shape_.ReaderOf(sketch);
  return shape_.ReaderOf(Follow(node_, {{"Profile"}, {"ProfileList", 0, spec_type::kSketch}}));
}

Answer<CC5Shape> CC5Prism::GetProfile() const {
  return shape_.ReaderOf(Follow(node_, {{"Profile"}}));
}

// Goes through the axis to the element that the axis itself names as its "Direction".
// GetDirectionObject stops one step earlier, at the object on the prism.
Answer<CC5Shape> CC5Prism::GetDirectionElement() const {
  return shape_.ReaderOf(Follow(node_, {{"Direction", 0, kAxis1}, {"Direction"}}));
}

// The flag belongs to the axis object, not to the prism, so a prism whose "Direction" is no such
// axis fails before anything is read.
Answer<int> CC5Prism::GetReverseFlag() const {
  const auto axis = Follow(node_, {{"Direction", 0, kAxis1}});
  if (!axis.IsDone()) return Relay<int>(axis.status);
  return ReadInt(*axis.value, "Rev");
}

// The flag is a component of the symmetric relation. A stored 2 answers 1 and a stored 1 answers
// 0; a failed read is passed on before the subtraction.
Answer<int> CC5Prism::GetSymmetricFlag() const {
  const Answer<int> stored =
      ReadIntAt(node_, {{"SymRel", 0, kRelationSymmetric}, {"Components", 0, kBoolean}});
  if (!stored.IsDone()) return stored;
  // A V5 boolean is 1 for false and 2 for true.
  return Answer<int>::Of(*stored.value - 1);
}

// Fails for a missing limit alone. Every part of the limit is optional: one that can't be read
// leaves its field unset or at its default, and the answer is still done.
Answer<PrismLimit> ReadPrismLimit(const CC5Shape& shape, const CC5SpecObject* holder,
                                  std::string_view which) {
  const auto limit = Follow(holder, {{which, 0, kLimit}});
  if (!limit.IsDone()) return Relay<PrismLimit>(limit.status);
  const CC5SpecObject* node = *limit.value;
  PrismLimit read;
  // The bare `.value` of the answer is taken, so a failed read leaves the field empty instead of
  // stopping the others.
  read.type = ReadIntAt(node, {{"Type", 0, kPrismLimitType}}).value;
  read.length = ReadDoubleAt(node, {{"Length", 0, kLength}}).value;
  // -1.0 stands for an offset that is stored but can't be read. Without the attribute the field
  // keeps its default, so the two cases stay apart.
  if (node->HasAttribute("OffsetFromSurface"))
    read.offset = ReadDoubleAt(node, {{"OffsetFromSurface", 0, kLength}}).Or(-1.0);
  // The node is kept even when no reader can be made for it, so a limit on an element of an unread
  // kind can still be identified.
  const auto init = Follow(node, {{"Init"}});
  if (init.IsDone()) read.elementNode = *init.value;
  if (Answer<CC5Shape> element = shape.ReaderOf(init); element.IsDone())
    read.element = *element.value;
  return Answer<PrismLimit>::Of(read);
}

// With a node, the answer is done in every case: an unreadable flag and a stored -1 both become 0,
// and other values pass through. Without a node the failed read is returned.
Answer<int> ReadThinFlag(const CC5SpecObject* node, std::string_view attribute) {
  const Answer<int> stored = ReadInt(node, attribute);
  if (node == nullptr) return stored;
  return Answer<int>::Of(stored.IsDone() && *stored.value != -1 ? *stored.value : 0);
}

Answer<double> ReadThinThickness(const CC5SpecObject* node, std::string_view attribute) {
  return ReadDoubleAt(node, {{attribute, 0, kLength}});
}

// node_ may differ from shape_'s node after this, and is null when neither the node nor its parent
// is a "Hole". Reads of dimensions go through node_, while the reader's name comes from shape_.
CC5Hole::CC5Hole(const CC5Shape& shape)
    : shape_(shape), node_(shape.GetNode()), model_(shape.GetHoleModel()) {
  // The per-kind objects of a design hole hang below the "Hole" that holds the dimensions.
  if (model_ == HoleModel::kPartDesign && shape.GetReaderName() != "SimpleHole" &&
      !IsHoleNode(node_))
    node_ = node_ != nullptr && IsHoleNode(node_->GetParent()) ? node_->GetParent() : nullptr;
}

// Indexes the table by the stored type. The numbers are not in a row: type 2 gives 12 and type 3
// gives 11.
int CC5Hole::GetHoleKind() const {
  // By the stored type: simple, tapered, counterbored, countersunk, counterdrilled.
  constexpr std::array kKinds{9, 10, 12, 11, 13};
  const bool techno = model_ == HoleModel::kTechnoResult;
  const int type = ReadInt(node_, techno ? "HoleType" : "Type").Or(-1);
  // The type comes from the file, or is -1 when it can't be read, so it is checked before it is
  // used as an index.
  if (type < 0 || type >= static_cast<int>(kKinds.size())) return kNoShapeKind;
  // A descriptor made up on the spot: it serves to hand the number to ShapeKindOf together with
  // the model.
  const FeatureKind simple{
      {}, "SimpleHole", kKinds[static_cast<std::size_t>(type)], FeatureFamily::kHole};
  return ShapeKindOf(simple, model_);
}

// The attribute and the path are both passed, and the model picks one: the attribute for a
// technological result, the path for a design hole.
Answer<Dimension> CC5Hole::ReadDimension(std::string_view attribute,
                                         std::initializer_list<Step> designPath,
                                         ToleranceRule rule) const {
  return ReadToleranced(node_, model_, attribute, designPath, rule);
}

Answer<Dimension> CC5Hole::GetDiameter() const {
  return ReadDimension("Diameter", {{"Diameter", 0, kLength}});
}

// The depth goes by different names: "BottomLimitLength" on a technological result, the "Length"
// of the hole's limit in a design one.
Answer<Dimension> CC5Hole::GetDepth() const {
  return ReadDimension("BottomLimitLength", {{"_FtrList", 0, kHoleLimit}, {"Length", 0, kLength}});
}

// Names the reader by the hole's real kind. A design "Hole" read as "SimpleHole" may be of any
// kind, so its stored type is looked up; other readers already tell the kind.
std::string_view CC5Hole::KindReader() const {
  const std::string_view reader = shape_.GetReaderName();
  if (reader != "SimpleHole" || model_ != HoleModel::kPartDesign || !IsHoleNode(node_))
    return reader;
  // Matches the number from GetHoleKind against the known hole kinds. If none has it, the generic
  // name is kept.
  for (const FeatureKind& kind : FeatureKinds())
    if (kind.family == FeatureFamily::kHole && kind.shapeKind == GetHoleKind()) return kind.reader;
  return reader;
}

// The type of the object that holds the counter's dimensions. It is empty for simple and tapered
// holes, which the counter getters turn into kAbsent.
std::optional<SpecType> CC5Hole::CounterType() const {
  const std::string_view reader = KindReader();
  if (reader == "CounterBoredHole") return kHoleCounterBored;
  if (reader == "CounterSunkHole") return kHoleCounterSunk;
  if (reader == "CounterDrilledHole") return kHoleCounterDrilled;
  return std::nullopt;
}

// A counterbore takes a single tolerance as the upper one, while the other counters need a pair
// before either is used.
Answer<Dimension> CC5Hole::GetCounterDiameter() const {
  const std::optional<SpecType> type = CounterType();
  if (!type) return Answer<Dimension>::Failed(FeatureStatus::kAbsent);
  return ReadDimension("CounterDiameter", {{"TypeObject", 0, *type}, {"Diameter", 0, kLength}},
                       *type == kHoleCounterBored ? ToleranceRule::kUpToTwo : ToleranceRule::kBoth);
}

Answer<Dimension> CC5Hole::GetCounterDepth() const {
  const std::optional<SpecType> type = CounterType();
  if (!type) return Answer<Dimension>::Failed(FeatureStatus::kAbsent);
  return ReadDimension("CounterDepth", {{"TypeObject", 0, *type}, {"Depth", 0, kLength}});
}

Answer<int> CC5Pattern::GetFirstCount() const {
  if (IsCircular()) return ReadIntAt(node_, {{"AngularNumber", 0, kInteger}});
  // Without a first direction there is one position along it, and "Nb1" is not read.
  if (!Follow(node_, {{"Line1"}}).IsDone()) return Answer<int>::Of(1);
  return ReadIntAt(node_, {{"Nb1", 0, kInteger}});
}

Answer<int> CC5Pattern::GetSecondCount() const {
  if (IsCircular()) return ReadIntAt(node_, {{"RadialNumber", 0, kInteger}});
  if (!Follow(node_, {{"Line2"}}).IsDone()) return Answer<int>::Of(1);
  const Answer<int> count = ReadIntAt(node_, {{"Nb2", 0, kInteger}});
  // A stored second count of 0 means a single row, so it becomes 1. A failed read is handed on as
  // it is.
  return count.IsDone() && *count.value == 0 ? Answer<int>::Of(1) : count;
}

// Instances are numbered from 1 and the position that the pattern starts from is left out, so 3 by
// 4 gives 1 to 11. The numbers are listed in rising order, which GetRemovedInstances needs for its
// binary search.
Answer<std::vector<int>> CC5Pattern::GetKeptInstances() const {
  using A = Answer<std::vector<int>>;
  // The grid's size comes from the file: it is bounded by the statuses that are stored, and the
  // product of two counts is taken wide.
  const auto gridSize = [](std::int64_t first, std::int64_t second) { return first * second - 1; };
  // Lists 1 to `count`, cut off at `bound`; a count of 0 or less gives an empty list.
  const auto listAll = [](std::int64_t count, std::size_t bound) {
    std::vector<int> all;
    for (std::int64_t k = 1; k <= count && static_cast<std::size_t>(k) <= bound; ++k)
      all.push_back(static_cast<int>(k));
    return all;
  };
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);

  std::vector<int> rectangularAll;
  std::int64_t rectangularCount = 0;
  if (!IsCircular()) {
    // Counts that can't be read or are below 1 are taken as 1, so the product can't vanish or turn
    // negative.
    const auto atLeastOne = [](const Answer<int>& count) { return std::max(count.Or(1), 1); };
    rectangularCount = gridSize(atLeastOne(GetFirstCount()), atLeastOne(GetSecondCount()));
    // A grid of one position has nothing besides its start: 1 by 1 gives 0.
    if (rectangularCount <= 0) return A::Failed(FeatureStatus::kNoInstances);
  }
  // Without statuses a rectangular grid keeps every position, and says why it has no statuses.
  const auto unlisted = [&](FeatureStatus why) -> A {
    // A circular pattern has no fallback list: it fails outright when the site or its "Posj" is
    // missing.
    if (IsCircular()) return A::Failed(why);
    constexpr std::size_t kMaxInstances = 1 << 16;
    // The answer holds both a status that isn't done and the full list. A caller that tests IsDone
    // alone sees a failure; one that wants the positions reads the value.
    return {why, listAll(rectangularCount, kMaxInstances)};
  };
  // The statuses belong to the pattern's site object, not to the pattern itself.
  const auto site = Follow(node_, {{"Site"}});
  if (!site.IsDone()) return unlisted(FeatureStatus::kNoNode);
  const CC5SpecAttribute* posj = (*site.value)->FindAttribute("Posj");
  if (posj == nullptr) return unlisted(FeatureStatus::kMissing);
  // Entries 0 and 1 are the counts and instance k has entry k + 1. Seven entries therefore hold
  // the statuses of instances 1 to 5, and `stored` is 5.
  const std::span<const int> statuses = posj->value.Ints();
  // Statuses follow the two counts of the grid.
  const std::size_t stored = statuses.size() > 2 ? statuses.size() - 2 : 0;

  std::vector<int> kept;
  if (IsCircular()) {
    if (statuses.empty()) {
      // With -1 for a count that can't be read, no grid comes out: two failures give (-1)(-1) - 1
      // = 0, and one beside a count of 5 gives -6. Both end as kNoInstances.
      const std::int64_t count = gridSize(GetFirstCount().Or(-1), GetSecondCount().Or(-1));
      if (count <= 0) return A::Failed(FeatureStatus::kNoInstances);
      // Without statuses nothing in the file bounds the grid but its counts.
      constexpr std::size_t kMaxInstances = 1 << 16;
      return A::Of(listAll(count, kMaxInstances));
    }
    // The grid is taken from the counts stored with the statuses, not from the pattern's literals,
    // so that counts and statuses belong together. A lone entry makes the second count 0 and ends
    // as kNoInstances.
    const std::int64_t count = gridSize(statuses[0], statuses.size() > 1 ? statuses[1] : 0);
    if (count <= 0) return A::Failed(FeatureStatus::kNoInstances);
    // Both bounds are needed: `count` keeps to the grid, and `stored` keeps k + 1 within the
    // statuses. Instances of the grid without a status are not listed.
    for (std::int64_t k = 1; k <= count && static_cast<std::size_t>(k) <= stored; ++k)
      if (IsKeptCircular(statuses[static_cast<std::size_t>(k) + 1]))
        kept.push_back(static_cast<int>(k));
    return A::Of(kept);
  }
  // `stored` is 0 here, so the list is bounded by 65536 alone.
  if (statuses.empty()) return A::Of(listAll(rectangularCount, stored + (1 << 16)));
  // With a second direction and no first, the number of positions comes from the second stored
  // count and the single statuses are not looked at. A count of 4 gives 1, 2, 3, and a count of 0
  // is taken as 1, which gives none.
  if (!Follow(node_, {{"Line1"}}).IsDone() && Follow(node_, {{"Line2"}}).IsDone()) {
    const int along = statuses.size() > 1 && statuses[1] != 0 ? statuses[1] : 1;
    return A::Of(listAll(along - 1, static_cast<std::size_t>(rectangularCount)));
  }
  // The grid's size comes from the pattern's own counts here, unlike the circular case, and the
  // loop still stops where the statuses do.
  for (std::int64_t k = 1; k <= rectangularCount && static_cast<std::size_t>(k) <= stored; ++k)
    if (IsKeptRectangular(statuses[static_cast<std::size_t>(k) + 1]))
      kept.push_back(static_cast<int>(k));
  return A::Of(kept);
}

// For a rectangular pattern this is the first direction's reference; the second has no part in it.
Answer<const CC5SpecObject*> CC5Pattern::GetDirectionReference() const {
  return Follow(node_, {{IsCircular() ? "Direction" : "Line1"}});
}

}  // namespace quilmora::v5

namespace quilmora::v5 {

// A thread type that can't be read becomes -1 and counts as unthreaded. Getters below use node_
// right after this test, so it has to stay false for a hole without a node.
bool CC5Hole::IsThreadedDesign() const { return !IsTechno() && GetThreadType().Or(-1) == 1; }

Answer<int> CC5Hole::GetBottomLimitType() const {
  return ReadInt(node_, IsTechno() ? "BottomLimitType" : "BottomType");
}

Answer<double> CC5Hole::GetBottomLimitAngle() const {
  if (node_ == nullptr) return Fail<double>(FeatureStatus::kNoNode);
  // An angle has a meaning for bottom type 1 alone. Every other type, and one that can't be read,
  // gives a done 0.0.
  if (GetBottomLimitType().Or(-1) != 1) return Answer<double>::Of(0.0);
  if (IsTechno()) return ReadDouble(node_, "BottomLimitAngle");
  // The bottom's angle is on the "StartLimit", whereas the depth and the limit type are read from
  // the limit in "_FtrList".
  return ReadDoubleAt(node_, {{"StartLimit", 0, kHoleLimit}, {"BottomAngle", 0, kAngle}});
}

// For a technological result this is the "IsThreaded" flag, for a design hole its "ThreadType";
// IsThreadedDesign uses the latter alone.
Answer<int> CC5Hole::GetThreadType() const {
  return ReadInt(node_, IsTechno() ? "IsThreaded" : "ThreadType");
}

Answer<int> CC5Hole::GetLimitType() const {
  if (IsTechno()) return Fail<int>(FeatureStatus::kAbsent);
  return ReadIntAt(node_, {{"_FtrList", 0, kHoleLimit}, {"Type", 0, kHoleLimitType}});
}

Answer<double> CC5Hole::GetOffsetFromSurface() const {
  if (IsTechno()) return Fail<double>(FeatureStatus::kAbsent);
  return ReadDoubleAt(node_, {{"_FtrList", 0, kHoleLimit}, {"OffsetFromSurface", 0, kLength}},
                      kAbsentIfAny);
}

// Type 0 answers a done 0.0, while a type that can't be read still leads to the stored diameter.
Answer<double> CC5Hole::GetThreadDiameter() const {
  if (IsTechno()) return Fail<double>(FeatureStatus::kAbsent);
  // Read for every type but 0, and also without one.
  if (GetThreadType().Or(-1) == 0) return Answer<double>::Of(0.0);
  return ReadDoubleAt(node_, {{"DiameterThread", 0, kLength}});
}

// A design hole without a thread fails here with kAbsent, while GetThreadPitch gives it a done
// dimension of zeros. Callers can't treat the two alike.
Answer<Dimension> CC5Hole::GetThreadDepth() const {
  if (!IsThreadedDesign()) return Fail<Dimension>(FeatureStatus::kAbsent);
  return ReadDimension("ThreadDepth", {{"ThreadDepth", 0, kLength}});
}

Answer<Dimension> CC5Hole::GetThreadPitch() const {
  if (IsTechno()) return Fail<Dimension>(FeatureStatus::kAbsent);
  if (!IsThreadedDesign()) return Answer<Dimension>::Of({0.0, 0.0, 0.0});
  return ReadDimension("Pas", {{"Pas", 0, kLength}});
}

Answer<std::string> CC5Hole::GetStandardTableName() const {
  if (IsTechno()) return Fail<std::string>(FeatureStatus::kAbsent);
  // A hole without a thread, or without the attribute, is told by this text as a done answer. An
  // attribute that is there but leads nowhere is a failure below.
  if (!IsThreadedDesign() || !node_->HasAttribute("StandardTable"))
    return Answer<std::string>::Of("No Standard");
  const auto table = Follow(node_, {{"StandardTable"}});
  if (!table.IsDone()) return Fail<std::string>(table.status);
  const std::string_view name = (*table.value)->GetName();
  // A table without a name is kAbsent, so that a done answer never carries an empty text.
  if (name.empty()) return Fail<std::string>(FeatureStatus::kAbsent);
  return Answer<std::string>::Of(std::string(name));
}

Answer<int> CC5Hole::GetThreadSense() const {
  if (IsTechno()) return Fail<int>(FeatureStatus::kAbsent);
  // 0 stands for no stored sense as well as for a stored 0.
  if (!IsThreadedDesign() || !node_->HasAttribute("SensThread")) return Answer<int>::Of(0);
  return ReadInt(node_, "SensThread");
}

// Asks KindReader instead of the shape's own reader name, so a design hole read as "SimpleHole"
// but stored as tapered still gives its angle.
Answer<Dimension> CC5Hole::GetTaperAngle() const {
  if (KindReader() != "TaperedHole") return Fail<Dimension>(FeatureStatus::kAbsent);
  return ReadDimension("Angle", {{"_FtrList", 0, kHoleTapered}, {"Angle", 0, kAngle}},
                       ToleranceRule::kUpToTwo);
}

Answer<Dimension> CC5Hole::GetCounterAngle() const {
  const std::optional<SpecType> type = CounterType();
  // A counterbore has a type but no angle, so it is ruled out beside the holes without any
  // counter.
  if (!type || *type == kHoleCounterBored) return Fail<Dimension>(FeatureStatus::kAbsent);
  return ReadDimension("Angle", {{"TypeObject", 0, *type}, {"Angle", 0, kAngle}});
}

Answer<int> CC5Hole::GetCounterMode() const {
  // An empty optional compares unequal to any type, so holes without a counter leave here too.
  if (CounterType() != kHoleCounterSunk) return Fail<int>(FeatureStatus::kAbsent);
  // A technological result keeps no mode: it is told as unknown, not as a failure.
  if (IsTechno()) return Answer<int>::Of(-1);
  const auto counter = Follow(node_, {{"TypeObject", 0, kHoleCounterSunk}});
  if (!counter.IsDone()) return Fail<int>(counter.status);
  const Answer<int> mode = ReadInt(*counter.value, "Mode");
  // Negative modes are raised to 0, which keeps -1 as the sign of an unknown mode in a
  // technological result.
  return mode.IsDone() ? Answer<int>::Of(std::max(*mode.value, 0)) : mode;
}

namespace {

// The literals that a design hole or thread lists, or the result parameters of a technological
// one.
Answer<std::vector<const CC5SpecObject*>> ParameterNodesOf(const CC5SpecObject* node,
                                                           HoleModel model, bool all) {
  using A = Answer<std::vector<const CC5SpecObject*>>;
  if (node == nullptr) return A::Failed(FeatureStatus::kNoNode);
  // A design node lists its literals itself; a technological result keeps them one step away, in a
  // parameter set.
  if (model != HoleModel::kTechnoResult) return LiteralsOf(*node, "_FtrList", all);
  const auto set = Follow(node, {{"TechnoResultParameterSet"}});
  if (!set.IsDone()) return A::Failed(set.status);
  // `all` isn't passed on: the literals of a technological result are collected whether or not
  // they are marked as listed.
  return LiteralsOf(**set.value, "TechnoResultListParameter");
}

}  // namespace

Answer<std::vector<const CC5SpecObject*>> CC5Hole::GetParameterNodes(bool all) const {
  return ParameterNodesOf(node_, model_, all);
}

Answer<int> CC5Thread::GetDirectionFlag() const {
  if (model_ == HoleModel::kTechnoResult) return Fail<int>(FeatureStatus::kAbsent);
  return ReadInt(node_, "DirectionThread");
}

// Asks the context which face ids the named object stands for and gives the first that the
// entities know. The face is not owned by the caller.
Answer<CC5Face*> CC5Thread::FaceOf(std::string_view attribute) const {
  if (model_ == HoleModel::kTechnoResult) return Fail<CC5Face*>(FeatureStatus::kAbsent);
  const auto object = Follow(node_, {{attribute}});
  // Whatever went wrong on the way to the object is reported as kNoNode.
  if (!object.IsDone()) return Fail<CC5Face*>(FeatureStatus::kNoNode);
  const FeatureContext* context = shape_.GetContext();
  // `namedFaces` is tested before it is called, and the entities before they are searched.
  if (context == nullptr || !context->namedFaces || context->entities == nullptr)
    return Fail<CC5Face*>(FeatureStatus::kNoScope);
  // Ids that match no face are skipped, so one stale id doesn't hide a later good one.
  for (const int id : context->namedFaces(**object.value))
    if (CC5Face* face = context->entities->FindFace(id)) return Answer<CC5Face*>::Of(face);
  return Fail<CC5Face*>(FeatureStatus::kNoScope);
}

// A factor of 1 or -1 for the surface's own direction. An attribute that leads to no object, or to
// one that isn't of these two face types, counts as not reversed.
int CC5Thread::SenseOf(std::string_view attribute) const {
  const auto object = Follow(node_, {{attribute}});
  if (!object.IsDone() ||
      !(*object.value)->IsAnyOf({SpecType{catalog::kMechanical, 18}, spec_type::kFeatureRsur}))
    return 1;
  return CC5FaceReference(*object.value, shape_.GetContext()).IsReversed() ? -1 : 1;
}

Answer<Vec3> CC5Thread::GetDirection() const {
  if (node_ == nullptr) return Fail<Vec3>(FeatureStatus::kNoNode);
  if (model_ == HoleModel::kTechnoResult) {
    // The direction is stored as three separate numbers, and one that can't be read is 0.0. The
    // answer is therefore done even when none of them is stored.
    Vec3 stored;
    for (auto [name, into] : {std::pair{"TechnoResultZ1", &stored.x},
                              {"TechnoResultZ2", &stored.y},
                              {"TechnoResultZ3", &stored.z}})
      *into = ReadDouble(node_, name).Or(0.0);
    return Answer<Vec3>::Of(stored);
  }
  const Answer<CC5Face*> limit = GetLimitFace(), support = GetSupportFace();
  const Answer<int> flag = GetDirectionFlag();
  // Both faces and the flag are needed; which of them failed is not passed on.
  if (!limit.IsDone() || !support.IsDone() || !flag.IsDone())
    return Fail<Vec3>(FeatureStatus::kNoNode);
  // Both vectors keep their initial value when a face's surface is of another kind: the axis comes
  // from a cylinder and the normal from a plane.
  Vec3 axis, normal;
  if (const auto* cylinder = dynamic_cast<const CC5Cylinder*>((*support.value)->GetSurface()))
    axis = cylinder->GetData().frame.z * static_cast<double>(SenseOf("FaceSupport"));
  if (const auto* plane = dynamic_cast<const CC5Plane*>((*limit.value)->GetSurface()))
    normal = plane->GetData().frame.z * static_cast<double>(SenseOf("FaceLimit"));
  // Each component of the axis takes the sign of the limit's normal.
  for (auto [a, n] : {std::pair{&axis.x, normal.x}, {&axis.y, normal.y}, {&axis.z, normal.z}})
    if ((*a < 0) != (n < 0)) *a = -*a;
  // Flag 1 turns the result round. An axis (0, 0, 1) with a limit normal (0, 0, -1) first becomes
  // (0, 0, -1), and flag 1 then gives (0, 0, 1).
  return Answer<Vec3>::Of(*flag.value == 1 ? -axis : axis);
}

Answer<std::vector<const CC5SpecObject*>> CC5Thread::GetParameterNodes(bool all) const {
  return ParameterNodesOf(node_, model_, all);
}

namespace {

// A hole's parameter takes its kind from its type, not from what happens to be stored.
ParameterKind HoleParameterKind(std::string_view typeName) {
  if (typeName == "LENGTH" || typeName == "ANGLE" || typeName == "Real")
    return ParameterKind::kReal;
  // A type name that isn't listed here counts as an integer.
  return typeName == "String" ? ParameterKind::kText : ParameterKind::kInteger;
}

// Guards the reads in ReadHoleParameter: the kind comes from the type's name, and what is stored
// need not agree with it.
bool HoldsKind(const CC5SpecVal& value, ParameterKind kind) {
  switch (kind) {
    case ParameterKind::kReal:
      return value.Holds<CC5SpecValDouble>();
    case ParameterKind::kText:
      return value.Holds<CC5SpecValString>();
    default:
      return value.Holds<CC5SpecValInt>();
  }
}

std::vector<ParameterValue> ValuesOf(const CC5SpecVal& value, ParameterKind kind) {
  std::vector<ParameterValue> values;
  // Texts are copied into strings of their own, since the value hands them out as views.
  if (kind == ParameterKind::kReal)
    values.assign(value.Doubles().begin(), value.Doubles().end());
  else if (kind == ParameterKind::kInteger)
    values.assign(value.Ints().begin(), value.Ints().end());
  else
    for (const std::string_view text : value.Strings()) values.emplace_back(std::string(text));
  return values;
}

std::string HoleParameterName(const CC5SpecObject& literal) {
  // A "name" attribute takes precedence over the built name. If it is empty, the literal's own
  // name is used without an instance number.
  if (literal.HasAttribute("name")) {
    const std::span<const std::string_view> given = literal.GetValue("name").Strings();
    if (!given.empty() && !given.front().empty()) return std::string(given.front());
    return std::string(literal.GetName());
  }
  // Instance 0 adds no suffix. A literal named "Depth" with instance number 3 becomes "Depth.3".
  if (literal.GetInstanceNumber() == 0) return std::string(literal.GetName());
  return fmt::format("{}.{}", literal.GetName(), literal.GetInstanceNumber());
}

}  // namespace

// Fills in the parameter step by step and returns early when a step finds nothing more to tell, so
// the name and type name are there in every case.
KnowledgeParameter ReadHoleParameter(const CC5SpecObject& literal) {
  // Starts as an integer; the real kind is set once the stored value is known to agree with the
  // type.
  KnowledgeParameter parameter{.name = HoleParameterName(literal),
                               .kind = ParameterKind::kInteger,
                               .typeName = literal.GetTypeName()};
  const CC5SpecVal& value = literal.GetLiteralValue();
  // Without a value it is absent, but still named.
  if (value.GetCount() == 0) {
    parameter.status = FeatureStatus::kAbsent;
    return parameter;
  }
  const ParameterKind kind = HoleParameterKind(parameter.typeName);
  // A value of another kind than its type's is told by its name alone.
  if (!HoldsKind(value, kind)) return parameter;
  parameter.kind = kind;
  std::vector<ParameterValue> own = ValuesOf(value, kind);
  // Keeps the first value alone, and makes sure that there is one for the calls of front() below.
  own.resize(1);
  const CC5SpecVal& choices = literal.GetValue("ListOfValues");
  // Without choices the parameter has exactly one value, its own.
  if (choices.GetCount() == 0) {
    parameter.values = std::move(own);
  } else if (HoldsKind(choices, kind)) {
    // The values that it may take follow its own; a list of another kind gives none. Among
    // choices an unset text is told apart from an empty one.
    if (kind == ParameterKind::kText && std::get<std::string>(own.front()).empty())
      own.front() = std::string("NULL");
    parameter.values = std::move(own);
    // A value of 2 with the choices 1, 2, 3 gives 2, 1, 2, 3. The current value is repeated, so
    // the choices start at index 1.
    for (ParameterValue& choice : ValuesOf(choices, kind))
      parameter.values.push_back(std::move(choice));
  }
  return parameter;
}

Answer<std::vector<KnowledgeParameter>> CC5Hole::GetParameters(bool all) const {
  using A = Answer<std::vector<KnowledgeParameter>>;
  // Fails with the status of the collection; once the nodes are there, no single parameter can
  // fail the list.
  const auto nodes = GetParameterNodes(all);
  if (!nodes.IsDone()) return A::Failed(nodes.status);
  // One entry for every collected literal, so that positions are the collected indices: one
  // without a value keeps its name alone.
  std::vector<KnowledgeParameter> parameters;
  for (const CC5SpecObject* literal : *nodes.value)
    parameters.push_back(ReadHoleParameter(*literal));
  return A::Of(std::move(parameters));
}

Answer<std::vector<KnowledgeParameter>> CC5Thread::GetParameters(bool all) const {
  using A = Answer<std::vector<KnowledgeParameter>>;
  const auto nodes = GetParameterNodes(all);
  if (!nodes.IsDone()) return A::Failed(nodes.status);
  std::vector<KnowledgeParameter> parameters;
  for (const CC5SpecObject* literal : *nodes.value) {
    // ReadHoleParameter keeps the parameter's own value when there are no choices. Whether the
    // list is declared but empty has to be asked of the literal itself, so it is done here.
    KnowledgeParameter read = ReadHoleParameter(*literal);
    // A thread's list of values, once declared, is all its values: an empty one gives none.
    if (const CC5SpecAttribute* list = literal->FindAttribute("ListOfValues");
        list != nullptr && list->value.GetCount() == 0)
      read.values.clear();
    parameters.push_back(std::move(read));
  }
  return A::Of(std::move(parameters));
}

// The same name serves as the attribute of a technological result and as the step to a length in
// the design model.
Answer<Dimension> CC5Thread::ReadDimension(std::string_view attribute) const {
  return ReadToleranced(node_, model_, attribute, {{attribute, 0, kLength}}, ToleranceRule::kBoth);
}

Answer<Dimension> CC5Thread::GetSupportDepth() const {
  if (model_ == HoleModel::kTechnoResult) return Fail<Dimension>(FeatureStatus::kAbsent);
  return ReadDimension("SupportDepth");
}

// The names differ from the hole's: a design thread has "TypeThread", while a design hole has
// "ThreadType".
Answer<int> CC5Thread::GetThreadType() const {
  return ReadInt(node_, model_ == HoleModel::kTechnoResult ? "ThreadType" : "TypeThread");
}

Answer<std::string> CC5Thread::GetStandardTableName() const {
  if (node_ == nullptr) return Fail<std::string>(FeatureStatus::kNoNode);
  if (model_ == HoleModel::kTechnoResult) return Fail<std::string>(FeatureStatus::kAbsent);
  const auto table = Follow(node_, {{"StandardTable"}});
  // A table that can't be followed is treated like one without a name: both give the default text.
  // CC5Hole reports a broken reference as a failure and uses another default text.
  const std::string_view name = table.IsDone() ? (*table.value)->GetName() : std::string_view();
  return Answer<std::string>::Of(name.empty() ? "No Standard Thread" : std::string(name));
}

Answer<int> CC5PatternCore::GetItemCount() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  const CC5SpecAttribute* list =
      node_->FindAttribute(IsUserPattern() ? "ListSpecItem" : "ListSpec");
  // A list that is there without a value fails, while a missing list goes on to count as a single
  // item.
  if (list != nullptr && !list->value.HasValue()) return Fail<int>(FeatureStatus::kNoValue);
  const std::size_t count = list != nullptr ? list->value.Objects().size() : 0;
  // At least 1, because a pattern without a list, or with an empty one, still has the item under
  // "Item".
  return Answer<int>::Of(std::max(static_cast<int>(count), 1));
}

// Turns a failed count into 1, which sends GetItemObject to "Item" for a list without a value.
int CC5PatternCore::GetKeptItemCount() const {
  const Answer<int> count = GetItemCount();
  return count.IsDone() ? *count.value : 1;
}

Answer<const CC5SpecObject*> CC5PatternCore::GetItemObject(std::size_t index) const {
  using A = Answer<const CC5SpecObject*>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  // Real patterns keep their item under "Item" and a list without a value.
  const int count = GetKeptItemCount();
  // The count is at least 1 here, so the cast is sound and index 0 passes.
  if (index >= static_cast<std::size_t>(count)) return A::Failed(FeatureStatus::kOutOfRange);
  // With a count of 1 the item is read from "Item", even if the list itself has one entry. From
  // two on, the index picks from the list.
  const auto item = count == 1
                        ? Follow(node_, {{"Item"}})
                        : Follow(node_, {{IsUserPattern() ? "ListSpecItem" : "ListSpec", index}});
  if (!item.IsDone()) return item;
  // A whole solid is not an item, so it is told as kAbsent.
  if ((*item.value)->IsOfType(spec_type::kSolid)) return A::Failed(FeatureStatus::kAbsent);
  // Holes are passed on as what ResolveHoleType makes of them, as MirroredItems and GetTool do, so
  // that readers agree between the features.
  return A::Of(ResolveHoleType(**item.value));
}

Answer<CC5Shape> CC5PatternCore::GetItem(std::size_t index) const {
  return shape_.ReaderOf(GetItemObject(index));
}

// The stored flag is the reverse of the answer: a stored 0 gives 1. Any other value, or none that
// can be read, gives 0.
Answer<int> CC5PatternCore::GetComplexGeometry() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  return Answer<int>::Of(ReadInt(node_, "SimpleGeom").Or(-1) == 0 ? 1 : 0);
}

// A pattern without a "GenerTool" fails here, while HasTools answers a done 0 for it.
Answer<int> CC5PatternCore::GetToolCount() const {
  const auto tools = Follow(node_, {{"GenerTool"}});
  if (!tools.IsDone()) return Fail<int>(tools.status);
  const CC5SpecAttribute* list = (*tools.value)->FindAttribute("_FtrList");
  if (list == nullptr) return Fail<int>(FeatureStatus::kMissing);
  if (!list->value.HasValue()) return Fail<int>(FeatureStatus::kNoValue);
  return Answer<int>::Of(static_cast<int>(list->value.Objects().size()));
}

Answer<CC5Shape> CC5UserPattern::GetPositionSketch() const {
  // A sketch in the list is taken first; the climb below is for lists that name something else.
  if (const auto sketch = Follow(node_, {{"ListSpec", 0, spec_type::kSketch}}); sketch.IsDone())
    return shape_.ReaderOf(sketch);
  const auto first = Follow(node_, {{"ListSpec"}});
  if (!first.IsDone()) return Fail<CC5Shape>(first.status);
  // Positions may be points of a sketch rather than the sketch itself.
  constexpr int kMaxDepth = 64;
  // Limits the climb to 64 parents, so it ends whatever chain the file describes.
  int depth = 0;
  for (const CC5SpecObject* parent = (*first.value)->GetParent();
       parent != nullptr && depth < kMaxDepth; parent = parent->GetParent(), ++depth)
    if (parent->IsOfType(spec_type::kSketch))
      return shape_.ReaderOf(Answer<const CC5SpecObject*>::Of(parent));
  return Fail<CC5Shape>(FeatureStatus::kNoNode);
}

// The one list behind both the count and the access by index, so the two can't disagree on what is
// skipped.
Answer<std::vector<const CC5SpecObject*>> CC5Mirror::MirroredItems() const {
  using A = Answer<std::vector<const CC5SpecObject*>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("ListSpec");
  if (list == nullptr) return A::Failed(FeatureStatus::kMissing);
  if (!list->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  std::vector<const CC5SpecObject*> items;
  for (const CC5SpecObject* item : list->value.Objects()) {
    // One null or unnamed entry fails the whole list. Skipping it would shift the indices of the
    // items after it.
    if (item == nullptr || item->GetName().empty()) return A::Failed(FeatureStatus::kAbsent);
    // The sketch of a mirrored feature is listed beside it, but is no item of its own.
    if (item->GetName() == "Sketch" && item->IsInCatalog(catalog::kSketcher)) continue;
    // Items are resolved on their way in, so readers made from this list see the hole's resolved
    // object.
    items.push_back(ResolveHoleType(*item));
  }
  return A::Of(std::move(items));
}

Answer<int> CC5Mirror::GetMirroredItemCount() const {
  const auto items = MirroredItems();
  if (!items.IsDone()) return Fail<int>(items.status);
  return Answer<int>::Of(static_cast<int>(items.value->size()));
}

// The index runs over the filtered list: of a sketch, a pad and a hole, index 0 is the pad.
Answer<CC5Shape> CC5Mirror::GetMirroredItem(std::size_t index) const {
  const auto items = MirroredItems();
  // A failed list and an index past its end both give kNoReader.
  if (!items.IsDone() || index >= items.value->size())
    return Fail<CC5Shape>(FeatureStatus::kNoReader);
  return shape_.ReaderOf(Answer<const CC5SpecObject*>::Of((*items.value)[index]));
}

// The first step of a circular pattern is an angle, that of a rectangular one a length. The second
// step is a length in both.
Answer<double> CC5Pattern::GetFirstStep() const {
  if (IsCircular()) return ReadDoubleAt(node_, {{"AngularStep", 0, kAngle}});
  return ReadDoubleAt(node_, {{"Step1", 0, kLength}});
}

Answer<double> CC5Pattern::GetSecondStep() const {
  return ReadDoubleAt(node_, {{IsCircular() ? "RadialStep" : "Step2", 0, kLength}});
}

Answer<int> CC5Pattern::GetFirstPosition() const {
  return ReadIntAt(node_, {{IsCircular() ? "AngularPosition" : "Nu", 0, kInteger}});
}

Answer<int> CC5Pattern::GetSecondPosition() const {
  return ReadIntAt(node_, {{IsCircular() ? "RadialPosition" : "Nv", 0, kInteger}});
}

Answer<int> CC5Pattern::GetAxialReverse() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  // 0 needs a stored 0. A flag that can't be read becomes -1 and so answers 1, like any other
  // value.
  return Answer<int>::Of(ReadInt(node_, "AxialSens").Or(-1) != 0 ? 1 : 0);
}

Answer<CC5Shape> CC5PatternCore::GetTool(std::size_t index) const {
  // The index is that of the list inside "GenerTool", the same list that GetToolCount measures.
  const auto tool = Follow(node_, {{"GenerTool"}, {"_FtrList", index}});
  if (!tool.IsDone()) return Fail<CC5Shape>(tool.status);
  return shape_.ReaderOf(Answer<const CC5SpecObject*>::Of(ResolveHoleType(**tool.value)));
}

namespace {

// A plane or point that the factory reads no kind of is a reader it could not make.
Answer<CC5Shape> FactoryReaderOf(const CC5Shape& shape, const Answer<const CC5SpecObject*>& node) {
  // One status is renamed; every other failure, and a done reader, is passed on unchanged.
  Answer<CC5Shape> reader = shape.ReaderOf(node);
  if (reader.status == FeatureStatus::kNoReader) reader.status = FeatureStatus::kNoFactoryReader;
  return reader;
}

}  // namespace

Answer<CC5Shape> CC5Mirror::GetMirrorPlane() const {
  // Every way of failing to reach the plane is kNoNode, which leaves kNoFactoryReader to mean a
  // plane that was found and not read.
  constexpr StatusMap kNoPlane{FeatureStatus::kNoNode, FeatureStatus::kNoNode,
                               FeatureStatus::kNoNode, FeatureStatus::kNoNode};
  return FactoryReaderOf(shape_, Follow(node_, {{"SymPlane"}}, kNoPlane));
}

Answer<int> CC5Pattern::GetInstanceRotation() const {
  // Without the attribute the answer is a done 0. Without a node the test is skipped and the
  // outcome is left to the read below.
  if (node_ != nullptr && !node_->HasAttribute("InstanceRotation")) return Answer<int>::Of(0);
  return ReadInt(node_, "InstanceRotation");
}

Answer<CC5Shape> CC5Pattern::GetOrigin() const {
  if (node_ == nullptr) return Fail<CC5Shape>(FeatureStatus::kNoNode);
  const auto origin = Follow(node_, {{"OriginPoint"}});
  if (!origin.IsDone()) return Fail<CC5Shape>(FeatureStatus::kDone);
  return FactoryReaderOf(shape_, origin);
}

Answer<MirroredBody> CC5Mirror::GetMirroredBody() const {
  using A = Answer<MirroredBody>;
  // Without a node, as without an input body, there is nothing to mirror.
  if (node_ == nullptr) return A::Failed(FeatureStatus::kAbsent);
  const CC5SpecAttribute* list = node_->FindAttribute("ListSpec");
  if (list == nullptr) return A::Failed(FeatureStatus::kMissing);
  // A list with entries means that single features are mirrored, not a body, so the answer is done
  // with a default MirroredBody.
  if (!list->value.Objects().empty()) return A::Of({});
  // With an empty list, what is mirrored is the body that came in, under "ResultIN".
  const auto body = Follow(node_, {{"ResultIN"}}, kAbsentIfAny);
  if (!body.IsDone()) return A::Failed(body.status);
  const Answer<CC5Shape> reader =
      shape_.ReaderOf(Answer<const CC5SpecObject*>::Of(ResolveHoleType(**body.value)));
  // A body that is there but has no reader is a done answer with a kind of its own, so the caller
  // can tell it from no body.
  if (!reader.IsDone()) return A::Of({.kind = MirroredBody::kUnreadBody});
  return A::Of({.kind = MirroredBody::kBody, .reader = reader.value});
}

// The complement of the kept instances in the grid. A grid of 2 by 3 has the instances 1 to 5;
// with 1, 3 and 5 kept, 2 and 4 are removed.
Answer<std::vector<int>> CC5Pattern::GetRemovedInstances() const {
  using A = Answer<std::vector<int>>;
  const Answer<std::vector<int>> kept = GetKeptInstances();
  // Stops also when GetKeptInstances gives its full list beside a failed status, so a pattern
  // without statuses reports why instead of an empty list.
  if (!kept.IsDone()) return A::Failed(kept.status);
  // The grid's size is bounded as the kept instances are.
  const std::int64_t first = GetFirstCount().Or(1), second = GetSecondCount().Or(1);
  // The counts are widened before they are multiplied, and those below 1 are raised to 1.
  const std::int64_t grid =
      std::max<std::int64_t>(first, 1) * std::max<std::int64_t>(second, 1) - 1;
  constexpr std::int64_t kMaxInstances = 1 << 16;
  std::vector<int> removed;
  // The binary search relies on the kept numbers being in rising order.
  for (std::int64_t k = 1; k <= std::min(grid, kMaxInstances); ++k)
    if (!std::ranges::binary_search(*kept.value, static_cast<int>(k)))
      removed.push_back(static_cast<int>(k));
  return A::Of(std::move(removed));
}

Answer<std::string> CC5Hole::GetThreadDescription() const {
  if (IsTechno() || !IsThreadedDesign()) return Fail<std::string>(FeatureStatus::kAbsent);
  // The description goes with a standard table, so without one it isn't looked for, even if it is
  // stored.
  if (!node_->HasAttribute("StandardTable")) return Fail<std::string>(FeatureStatus::kNoNode);
  const auto literal = Follow(node_, {{"ThreadDescription"}});
  if (!literal.IsDone()) return Fail<std::string>(literal.status);
  // The text is the literal's own value, so the object must be reached first and its value tested
  // separately.
  const CC5SpecVal& value = (*literal.value)->GetLiteralValue();
  if (!value.HasValue()) return Fail<std::string>(FeatureStatus::kNoValue);
  if (value.Strings().empty()) return Fail<std::string>(FeatureStatus::kWrongKind);
  return Answer<std::string>::Of(std::string(value.Strings().front()));
}

// The twelve numbers are the origin at 0 to 2 and then three axes at 3 to 5, 6 to 8 and 9 to 11,
// in the order Z, X, Y of the stored names.
Answer<std::array<double, 12>> CC5Hole::GetPositionAndAxes() const {
  using A = Answer<std::array<double, 12>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  std::array<double, 12> read{};
  if (IsTechno()) {
    constexpr std::array<std::string_view, 12> kNames{
        "TechnoResultOx", "TechnoResultOy", "TechnoResultOz", "TechnoResultZ1",
        "TechnoResultZ2", "TechnoResultZ3", "TechnoResultX1", "TechnoResultX2",
        "TechnoResultX3", "TechnoResultY1", "TechnoResultY2", "TechnoResultY3"};
    // Each missing number becomes -1.0 and the answer is done all the same. In the design model,
    // numbers that aren't found stay 0.0 instead.
    for (std::size_t i = 0; i < kNames.size(); ++i) read[i] = ReadDouble(node_, kNames[i]).Or(-1.0);
    return A::Of(read);
  }
  constexpr SpecType kSketchSupport{catalog::kWireframe2d, 11}, kWire2d{catalog::kPartDesign, 80};
  // Reads the numbers under an attribute and passes on the status of the path that led to the
  // holder, so both placements and the axes fail in the same way.
  const auto block = [](const Answer<const CC5SpecObject*>& holder,
                        std::string_view attribute) -> Answer<std::span<const double>> {
    if (!holder.IsDone()) return Fail<std::span<const double>>(holder.status);
    const CC5SpecAttribute* found = (*holder.value)->FindAttribute(attribute);
    if (found == nullptr) return Fail<std::span<const double>>(FeatureStatus::kMissing);
    if (!found->value.HasValue()) return Fail<std::span<const double>>(FeatureStatus::kNoValue);
    return Answer<std::span<const double>>::Of(found->value.Doubles());
  };
  // The profile's sketch, or its wire, places the hole; the hole's own sketch orients it.
  const bool onSketch = Follow(node_, {{"Profile", 0, spec_type::kSketch}}).IsDone();
  const auto placement = onSketch ? block(Follow(node_, {{"Profile", 0, spec_type::kSketch},
                                                         {"AbsoluteAxis", 0, kSketchSupport}}),
                                          "DataBloc")
                                  : block(Follow(node_, {{"Profile", 0, kWire2d}}), "Pts");
  if (!placement.IsDone()) return A::Failed(placement.status);
  // Index 8 is the last one read, so nine numbers are needed. A shorter block leaves the first six
  // entries at 0.0 without failing.
  if (placement.value->size() > 8) {
    // The origin is stored last, at 6 to 8, but goes first in the answer; the block's first three
    // numbers go to 3 to 5.
    std::copy_n(placement.value->begin() + 6, 3, read.begin());
    std::copy_n(placement.value->begin(), 3, read.begin() + 3);
  }
  const auto axes =
      block(Follow(node_, {{"Sketch", 0, spec_type::kSketch}, {"AbsoluteAxis", 0, kSketchSupport}}),
            "DataBloc");
  if (!axes.IsDone()) return A::Failed(axes.status);
  // The first six numbers are the h and v axes of the hole's own sketch and fill entries 6 to 11;
  // with fewer, these stay 0.0.
  if (axes.value->size() >= 6) std::copy_n(axes.value->begin(), 6, read.begin() + 6);
  return A::Of(read);
}

Answer<const CC5SpecObject*> CC5Hole::GetLimitElement() const {
  if (IsTechno()) return Fail<const CC5SpecObject*>(FeatureStatus::kAbsent);
  // The element is the limit's "Init", as in ReadPrismLimit.
  return Follow(node_, {{"_FtrList", 0, kHoleLimit}, {"Init"}});
}

Answer<CC5Face*> CC5Hole::GetLimitFace() const {
  using A = Answer<CC5Face*>;
  const Answer<const CC5SpecObject*> limit = GetLimitElement();
  if (!limit.IsDone()) return A::Failed(limit.status);
  // The reader itself isn't used: the test turns away an element of a kind that can't be read
  // before its scope is searched.
  if (!shape_.ReaderOf(limit).IsDone()) return A::Failed(FeatureStatus::kNoFactoryReader);
  // A plane of the wireframe bounds the hole without a face.
  if ((*limit.value)->GetTypeName() == "GSMPlane") return A::Of(nullptr);
  const FeatureContext* context = shape_.GetContext();
  const CC5MfBrpScope* scope = FirstScopeOf(context, *limit.value);
  // An element without a scope and a scope without nodes are kept apart by their statuses.
  if (scope == nullptr) return A::Failed(FeatureStatus::kNoScope);
  if (scope->nodes.empty()) return A::Failed(FeatureStatus::kAbsent);
  FeatureEntities* entities = context->entities;
  // Without entities each lookup gives null, so the search ends without a face instead of failing.
  const auto face = [entities](int id) { return entities ? entities->FindFace(id) : nullptr; };
  CC5Face* first = FirstOfScope(*scope, face);
  // The face stands for its surface: one without a surface bounds nothing.
  if (first != nullptr && first->GetSurface() == nullptr) return A::Failed(FeatureStatus::kAbsent);
  // `first` may still be null when no id of the scope is a face; the answer is done then too.
  return A::Of(first);
}

}  // namespace quilmora::v5

namespace quilmora::v5 {

// Gives the object under "Direction" itself, of whatever type, while GetDirectionElement requires
// an axis there and follows its reference.
Answer<CC5Shape> CC5Prism::GetDirectionObject() const {
  return shape_.ReaderOf(Follow(node_, {{"Direction"}}));
}

// The direction is the normal of the profile's sketch, turned by the prism's flag; a direction
// element of its own is not looked at.
Answer<Vec3> CC5Prism::GetDirectionVector() const {
  const auto profile = Follow(node_, {{"Profile"}, {"ProfileList"}});
  if (!profile.IsDone()) return Fail<Vec3>(profile.status);
  // The normal needs a sketch's axes, so a profile made of something else is kWrongKind.
  if (!(*profile.value)->IsOfType(spec_type::kSketch)) return Fail<Vec3>(FeatureStatus::kWrongKind);
  // A sketch without axes gives a null normal, as it always has.
  const SketchAxis axis = CC5Sketch(*profile.value, shape_.GetContext()).GetAbsoluteAxis().Or({});
  const Vec3 normal = Cross(axis.h, axis.v);
  // The normal stays as it is for a stored 0 alone; a flag that can't be read counts as reversed.
  // The axes (1, 0, 0) and (0, 1, 0) give (0, 0, 1) for flag 0 and (0, 0, -1) for flag 1.
  return Answer<Vec3>::Of(GetReverseFlag().Or(-1) != 0 ? -normal : normal);
}

Answer<int> CC5Hole::IsActive() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  // A technological result is told as active without a look at its node.
  return IsTechno() ? Answer<int>::Of(1) : ActivityOf(node_);
}

Answer<int> CC5Hole::IsShown() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  const FeatureContext* context = shape_.GetContext();
  // Without part data a hole counts as shown, the opposite of what ShownOrNot answers for patterns
  // and mirrors.
  if (IsTechno() || context == nullptr || context->partData == nullptr) return Answer<int>::Of(1);
  // The shape is built anew on node_, which the constructor may have moved up to the "Hole", so
  // the state asked for is that of the hole itself.
  return ShownStateOf(CC5Shape(node_, shape_.GetKind(), context, model_));
}

namespace {

// The faces that a technological result lists as its own: kNoNode without the list, 0 when it
// holds no ids.
Answer<int> CountTechnoFaces(const CC5SpecObject* node) {
  if (node == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  const CC5SpecAttribute* faces = node->FindAttribute("TechnoResultFaces");
  if (faces == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  // Counts the stored ids, whether or not each leads to a face; TechnoResultFaceOf may give null
  // for one within this count.
  return Answer<int>::Of(static_cast<int>(faces->value.Ints().size()));
}

Answer<CC5Face*> TechnoResultFaceOf(const CC5SpecObject* node, const FeatureContext* context,
                                    int index) {
  using A = Answer<CC5Face*>;
  const CC5SpecAttribute* faces =
      node != nullptr ? node->FindAttribute("TechnoResultFaces") : nullptr;
  if (faces == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const std::span<const int> ids = faces->value.Ints();
  // A negative index is caught before the cast, which would turn it into a huge one. An index out
  // of range is kNoNode, not kOutOfRange.
  if (index < 0 || static_cast<std::size_t>(index) >= ids.size())
    return A::Failed(FeatureStatus::kNoNode);
  FeatureEntities* entities = context != nullptr ? context->entities : nullptr;
  // An id that matches no face is a done answer with null, so the pointer needs its own test.
  return A::Of(entities != nullptr ? entities->FindFace(ids[static_cast<std::size_t>(index)])
                                   : nullptr);
}

}  // namespace

// A hole of either model reads the list, which only technological results hold.
Answer<CC5Face*> CC5Hole::GetTechnoResultFace(int index) const {
  return TechnoResultFaceOf(node_, shape_.GetContext(), index);
}

Answer<CC5Face*> CC5Thread::GetTechnoResultFace(int index) const {
  // Unlike a hole, a thread of the design model is turned away as kAbsent before the list is
  // looked for.
  if (model_ != HoleModel::kTechnoResult) return Fail<CC5Face*>(FeatureStatus::kAbsent);
  return TechnoResultFaceOf(node_, shape_.GetContext(), index);
}

Answer<int> CC5Hole::GetTechnoResultFaceCount() const { return CountTechnoFaces(node_); }

Answer<int> CC5Thread::GetTechnoResultFaceCount() const {
  if (model_ != HoleModel::kTechnoResult) return Fail<int>(FeatureStatus::kAbsent);
  return CountTechnoFaces(node_);
}

Answer<std::string> CC5Thread::GetThreadDescription() const {
  using A = Answer<std::string>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  if (model_ == HoleModel::kTechnoResult) {
    // A technological result stores the text in the attribute itself; the design model has a
    // literal there, whose value is read further down.
    const CC5SpecAttribute* stored = node_->FindAttribute("ThreadDescription");
    if (stored == nullptr) return A::Failed(FeatureStatus::kNoNode);
    if (!stored->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
    if (stored->value.Strings().empty()) return A::Failed(FeatureStatus::kWrongKind);
    return A::Of(std::string(stored->value.Strings().front()));
  }
  // As for a hole, the description needs a standard table, but here the reference has to lead to
  // an object and not merely exist.
  if (!Follow(node_, {{"StandardTable"}}).IsDone()) return A::Failed(FeatureStatus::kNoNode);
  const auto literal = Follow(node_, {{"ThreadDescription"}});
  if (!literal.IsDone()) return A::Failed(FeatureStatus::kNoNode);
  const CC5SpecVal& value = (*literal.value)->GetLiteralValue();
  if (!value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  if (value.Strings().empty()) return A::Failed(FeatureStatus::kWrongKind);
  return A::Of(std::string(value.Strings().front()));
}

Answer<Vec3> CC5Thread::GetOrigin() const {
  if (node_ == nullptr) return Fail<Vec3>(FeatureStatus::kNoNode);
  // The design model keeps no origin of its own.
  if (model_ != HoleModel::kTechnoResult) return Fail<Vec3>(FeatureStatus::kAbsent);
  // As with the stored direction, a coordinate that can't be read is left at 0.0 and the answer is
  // done.
  Vec3 origin;
  for (auto [name, into] : {std::pair{"TechnoResultOx", &origin.x},
                            {"TechnoResultOy", &origin.y},
                            {"TechnoResultOz", &origin.z}})
    *into = ReadDouble(node_, name).Or(0.0);
  return Answer<Vec3>::Of(origin);
}

Answer<int> CC5PatternCore::HasTools() const {
  if (node_ == nullptr) return Fail<int>(FeatureStatus::kNoNode);
  const auto tools = Follow(node_, {{"GenerTool"}});
  // No tool object simply means no tools. An object whose list is missing or without a value is a
  // failure.
  if (!tools.IsDone()) return Answer<int>::Of(0);
  const CC5SpecAttribute* list = (*tools.value)->FindAttribute("_FtrList");
  if (list == nullptr) return Fail<int>(FeatureStatus::kMissing);
  if (!list->value.HasValue()) return Fail<int>(FeatureStatus::kNoValue);
  return Answer<int>::Of(list->value.GetCount() > 0 ? 1 : 0);
}

Answer<int> CC5PatternCore::IsActive() const { return ActivityOf(node_); }

namespace {

// A pattern or mirror of a part without its data is not shown.
Answer<int> ShownOrNot(const CC5Shape& shape) {
  const FeatureContext* context = shape.GetContext();
  // Without a node this test is passed over, and ShownStateOf decides what to answer.
  if (shape.GetNode() != nullptr && (context == nullptr || context->partData == nullptr))
    return Answer<int>::Of(0);
  return ShownStateOf(shape);
}

}  // namespace

Answer<int> CC5PatternCore::IsShown() const { return ShownOrNot(shape_); }

Answer<std::vector<KnowledgeParameter>> CC5PatternCore::GetParameters() const {
  return ListedParameters(node_);
}

Answer<int> CC5Mirror::IsActive() const { return ActivityOf(node_); }

Answer<int> CC5Mirror::IsShown() const { return ShownOrNot(shape_); }

Answer<std::vector<KnowledgeParameter>> CC5Mirror::GetParameters() const {
  return ListedParameters(node_);
}

// Walks the stored geometry from the sketch's body to its vertex domains, their vertices and the
// points under these. The positions are surface parameters, not coordinates in the part.
Answer<std::vector<Vec2>> CC5UserPattern::GetPositions() const {
  using A = Answer<std::vector<Vec2>>;
  const auto first = Follow(node_, {{"ListSpec"}});
  if (node_ == nullptr || !first.IsDone()) return A::Failed(FeatureStatus::kNoNode);
  std::vector<Vec2> positions;
  const FeatureContext* context = shape_.GetContext();
  // Without entities there is nothing to collect from, which is a done answer with an empty list.
  if (context == nullptr || context->entities == nullptr) return A::Of(positions);
  const C5GeomContext& geometry = context->entities->GetGeometry();
  // Gives the links of a record that are of one type, in stored order. That order becomes the
  // order of the positions, by which GetKeptInstances counts them.
  const auto linked = [&geometry](int record, int type) {
    std::vector<int> found;
    for (const int link : geometry.GetLinks(record))
      if (geometry.GetType(link) == type) found.push_back(link);
    return found;
  };
  // The sketch's vertices, each on a point of the sketch's plane.
  for (const CC5MfBrpScope* scope : ScopesOf(context, *first.value)) {
    // A scope that is null or has the id 0 leads to no record and is passed over, as is an id that
    // isn't found below. The other scopes still count.
    if (scope == nullptr || scope->FirstId() == 0) continue;
    const int body = geometry.FindRecord(static_cast<std::uint32_t>(scope->FirstId()));
    if (body < 0) continue;
    for (const int domain : linked(body, record_type::kVertexDomain))
      for (const int vertex : linked(domain, record_type::kVertex))
        for (const int point : linked(vertex, record_type::kPointOnSurface))
          if (const auto* read = geometry.Get<PointOnSurfaceRecord>(point))
            positions.push_back(read->uv);
  }
  return A::Of(std::move(positions));
}

Answer<Vec3> CC5UserPattern::GetAnchorPoint() const {
  using A = Answer<Vec3>;
  const auto anchor = Follow(node_, {{"AnchorPoint"}});
  if (!anchor.IsDone()) return A::Failed(FeatureStatus::kNoNode);
  // The marker's presence is enough: a point that carries it is told as kAbsent and its geometry
  // is not read.
  if ((*anchor.value)->HasAttribute("__UpdateError")) return A::Failed(FeatureStatus::kAbsent);
  const FeatureContext* context = shape_.GetContext();
  const CC5MfBrpScope* scope = FirstScopeOf(context, *anchor.value);
  if (scope == nullptr) return A::Failed(FeatureStatus::kNoScope);
  CC5Group* group =
      context->entities != nullptr ? context->entities->FindGroup(scope->FirstId()) : nullptr;
  if (group == nullptr || group->GetTypeCode() != entity_type::kPointGroup)
    return A::Failed(FeatureStatus::kAbsent);
  // A group of several points names no one anchor.
  if (group->GetMemberCount() > 1) return A::Failed(FeatureStatus::kAbsent);
  // At most one member is left by now. If it is null, the loop ends without an answer and the last
  // line gives kAbsent.
  for (int i = 0; i < group->GetMemberCount(); ++i)
    if (const std::unique_ptr<CC5Entity> member = group->GetMember(i)) {
      const std::optional<Vec3> coordinates = CoordinatesOf(*member);
      return coordinates ? A::Of(*coordinates) : A::Failed(FeatureStatus::kWrongKind);
    }
  return A::Failed(FeatureStatus::kAbsent);
}

// Joins two sources: the stored statuses decide for the instances that they cover, and the
// sketch's positions add those beyond. The numbers come out in rising order from 1.
Answer<std::vector<int>> CC5UserPattern::GetKeptInstances() const {
  using A = Answer<std::vector<int>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const auto positions = GetPositions();
  // Positions that can't be read count as none, so a pattern with statuses can still be answered
  // from these alone.
  const std::int64_t collected =
      positions.IsDone() ? static_cast<std::int64_t>(positions.value->size()) : 0;
  const auto site = Follow(node_, {{"Site"}});
  if (!site.IsDone()) return A::Failed(FeatureStatus::kNoNode);
  const CC5SpecAttribute* posj = (*site.value)->FindAttribute("Posj");
  if (posj == nullptr) return A::Failed(FeatureStatus::kMissing);
  const std::span<const int> statuses = posj->value.Ints();
  std::vector<int> kept;
  // Without statuses nothing is marked as dropped, so each position of the sketch is kept.
  if (statuses.empty()) {
    if (collected <= 0) return A::Failed(FeatureStatus::kNoInstances);
    for (std::int64_t k = 1; k <= collected; ++k) kept.push_back(static_cast<int>(k));
    return A::Of(std::move(kept));
  }
  // The statuses follow the grid's two counts.
  const std::int64_t stored = static_cast<std::int64_t>(statuses.size()) - 2;
  // Either source is enough; it fails when there is neither a status nor a position.
  if (std::max(stored, collected) <= 0) return A::Failed(FeatureStatus::kNoInstances);
  // Follows the circular rule. For the entries 0, 0, -1, 1, 2 there are three statuses, which keep
  // 1 and 3 and drop 2; with five positions, 4 and 5 are then added below.
  for (std::int64_t k = 1; k <= stored; ++k)
    if (IsKeptCircular(statuses[static_cast<std::size_t>(k) + 1]))
      kept.push_back(static_cast<int>(k));
  // Positions added since the statuses were stored are kept.
  for (std::int64_t k = std::max<std::int64_t>(stored, 0) + 1; k <= collected; ++k)
    kept.push_back(static_cast<int>(k));
  return A::Of(std::move(kept));
}

}  // namespace quilmora::v5
