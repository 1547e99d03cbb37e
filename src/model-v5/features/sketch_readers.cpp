// sketch_readers.cpp: sketches and their 2D elements.
#include "model-v5/features/sketch_readers.h"

#include <cmath>
#include <unordered_set>

#include "model-v5/entities/face.h"
#include "model-v5/entities/segment.h"

namespace quilmora::v5 {
namespace {

using enum FeatureStatus;

// Types are a catalog and a number within it. GetLineEnd and GetCoordinates accept a parent as a
// point by this exact pair, so another element that happens to hold a block is not taken for one.
constexpr SpecType k2DPoint{catalog::kWireframe2d, 12};
constexpr SpecType kParabola{catalog::kWireframe2d, 16};
constexpr SpecType kSpline{catalog::kWireframe2d, 18};

// How each read of a block fails, by operation.
constexpr StatusMap kAxisBlock{kNoNode, kMissing, FeatureStatus::kNoValue, kWrongKind};
// The statuses stand in the order no node, missing attribute, attribute without a value, wrong
// kind. Here an empty or short block becomes kAbsent, and the earlier failures are not told apart.
constexpr StatusMap kPointObject{kNoNode, kNoNode, kNoNode, kAbsent};
constexpr StatusMap kLineEndPoint{kNoNode, kMissing, FeatureStatus::kNoValue, kWrongKind};
constexpr StatusMap kLineOwnBlock{kNoNode, kMissing, FeatureStatus::kNoValue, kAbsent};
// A line's block that is too short counts as one without a value, where most other maps call it
// the wrong kind.
constexpr StatusMap kLineData{kNoNode, kMissing, FeatureStatus::kNoValue, FeatureStatus::kNoValue};
constexpr StatusMap kRadius{kNoNode, kMissing, kNoNode, kWrongKind};
constexpr StatusMap kImportBlock{kNoNode, kMissing, kNoNode, kWrongKind};
constexpr StatusMap kSplineBlock{kNoNode, kNoNode, kNoNode, kWrongKind};
constexpr StatusMap kControlPoint{kNoNode, kNoNode, kNoNode, kAbsent};

// Values 0 to 2 are the h axis, 3 to 5 the v axis and 6 to 8 the origin.
constexpr std::size_t kSketchAxisValues = 9;

// Checks no size itself: whoever calls it has made sure of two values, by the `atLeast` of
// ReadBlock or by a test of its own.
Vec2 FirstTwo(std::span<const double> values) { return {values[0], values[1]}; }
Vec3 Triple(std::span<const double> values, std::size_t from) {
  return {values[from], values[from + 1], values[from + 2]};
}

// The factory gives an empty optional for an object that it has no reader for. The caller chooses
// the status for that, because the getters report the same failure differently.
Answer<CC5Shape> ReaderOrFail(const CC5SpecObject* object, const FeatureContext* context,
                              FeatureStatus noReader) {
  std::optional<CC5Shape> reader = CC5FeatureFactory().Init(object, context).Create();
  return reader ? Answer<CC5Shape>::Of(*reader) : Fail<CC5Shape>(noReader);
}

}  // namespace

// Tests run from the node to the attribute, its value and its length, and the first that fails
// picks the status from the caller's map. The answer is a view: the values must be copied if they
// are to outlive the node.
Answer<std::span<const double>> ReadBlock(const CC5SpecObject* node, const StatusMap& map,
                                          std::size_t atLeast) {
  using A = Answer<std::span<const double>>;
  if (node == nullptr) return A::Failed(map.noNode);
  const CC5SpecAttribute* block = node->FindAttribute("DataBloc");
  if (block == nullptr) return A::Failed(map.missing);
  if (!block->value.HasValue()) return A::Failed(map.noValue);
  const std::span<const double> values = block->value.Doubles();
  // An empty block fails even with `atLeast` 0, so a done answer holds at least one value.
  if (values.empty() || values.size() < atLeast) return A::Failed(map.wrongKind);
  return A::Of(values);
}

// The latest scope of the node is taken here, while CC52DImportedGeometry takes the first. It may
// be null, and the getters that use it test for that.
CC5Sketch::CC5Sketch(const CC5SpecObject* node, const FeatureContext* context)
    : node_(node), context_(context), scope_(LatestScopeOf(context, node)) {}

Answer<SketchAxis> CC5Sketch::GetAbsoluteAxis() const {
  // All four failures of this step are kNoNode, so a missing "AbsoluteAxis" looks the same to the
  // caller as a missing sketch.
  const auto axis = Follow(node_, {{"AbsoluteAxis"}}, {kNoNode, kNoNode, kNoNode, kNoNode});
  if (!axis.IsDone()) return Fail<SketchAxis>(axis.status);
  const auto block = ReadBlock(*axis.value, kAxisBlock, kSketchAxisValues);
  if (!block.IsDone()) return Fail<SketchAxis>(block.status);
  // ReadBlock sets a lower bound alone. A block of 12 values passes it and is turned away here,
  // since its layout would not be the known one.
  if (block.value->size() != kSketchAxisValues) return Fail<SketchAxis>(kWrongKind);
  const std::span<const double> values = *block.value;
  // The block stores the origin last but SketchAxis declares it first, hence the start at 6.
  return Answer<SketchAxis>::Of({Triple(values, 6), Triple(values, 0), Triple(values, 3)});
}

// The number of nodes in the scope decides how it is read: one means a point group, three mean
// curves, and any other number is kAbsent.
Answer<PointAndDirection> CC5Sketch::GetResultOrigin() const {
  using A = Answer<PointAndDirection>;
  FeatureEntities* entities = context_ != nullptr ? context_->entities : nullptr;
  // The node and scope are tested before the entities, so a sketch without a scope gives kNoNode
  // even when the part's entities are missing too.
  if (node_ == nullptr || scope_ == nullptr) return A::Failed(kNoNode);
  if (entities == nullptr) return A::Failed(kAbsent);
  if (scope_->nodes.size() == 1) {
    CC5Group* group = entities->FindGroup(scope_->FirstId());
    if (group == nullptr || group->GetTypeCode() != entity_type::kPointGroup)
      return A::Failed(kAbsent);
    // The loop skips null members alone. The first real member settles the answer, and one without
    // coordinates gives kWrongKind without a look at the next. A point has no tangent, so the
    // direction stays at its default.
    for (int i = 0; i < group->GetMemberCount(); ++i) {
      const std::unique_ptr<CC5Entity> member = group->GetMember(i);
      if (member == nullptr) continue;
      const std::optional<Vec3> point = CoordinatesOf(*member);
      return point ? A::Of({*point, {}}) : A::Failed(kWrongKind);
    }
    return A::Failed(kAbsent);
  }
  // Three curves: the first that the stream names gives the origin and its direction.
  constexpr std::size_t kCurves = 3;
  if (scope_->nodes.size() != kCurves) return A::Failed(kAbsent);
  for (const CC5MfBrpNode* node : scope_->nodes) {
    const int id = node != nullptr ? node->GetFirstId() : 0;
    // An id of -1 ends the search. With ids 7, -1 and 9 and no segment 7, the answer is kAbsent
    // and 9 is not looked up.
    if (id == -1) break;
    if (CC5CurveSegment* segment = entities->FindSegment(id)) {
      // The first segment found is final: if its start can't be evaluated, the later curves are
      // not tried.
      const std::optional<PointAndDirection> start = EvaluateSegmentStart(*segment);
      return start ? A::Of(*start) : A::Failed(kAbsent);
    }
  }
  return A::Failed(kAbsent);
}

// The presence of the attribute is the answer; its value is not read.
Answer<bool> CC5Sketch::HasDatum() const {
  if (node_ == nullptr) return Fail<bool>(kNoNode);
  return Answer<bool>::Of(node_->HasAttribute("HasADatum"));
}

// Takes a group of any type by the scope's first id, whatever the number of nodes, whereas
// GetResultOrigin insists on a point group.
Answer<CC5Group*> CC5Sketch::GetResultGroup() const {
  FeatureEntities* entities = context_ != nullptr ? context_->entities : nullptr;
  if (scope_ == nullptr || entities == nullptr) return Fail<CC5Group*>(kAbsent);
  CC5Group* group = entities->FindGroup(scope_->FirstId());
  return group != nullptr ? Answer<CC5Group*>::Of(group) : Fail<CC5Group*>(kAbsent);
}

// Looks one level up and accepts the parent by its catalog, not by an exact type.
Answer<CC5Shape> CC52DElement::GetSketch() const {
  if (node_ == nullptr) return Fail<CC5Shape>(kNoNode);
  const CC5SpecObject* parent = node_->GetParent();
  if (parent == nullptr) return Fail<CC5Shape>(kNoParent);
  if (!parent->IsInCatalog(catalog::kSketcher)) return Fail<CC5Shape>(kAbsent);
  return ReaderOrFail(parent, shape_.GetContext(), kNoReader);
}

Answer<Vec2> CC52DElement::GetPoint(std::string_view attribute) const {
  const auto point = Follow(node_, {{attribute}}, kPointObject);
  // The status of the step is dropped on purpose of a uniform answer: an attribute that leads to
  // no object is kNoNode here.
  if (!point.IsDone()) return Fail<Vec2>(kNoNode);
  const auto block = ReadBlock(*point.value, kPointObject, 2);
  if (!block.IsDone()) return Fail<Vec2>(block.status);
  return Answer<Vec2>::Of(FirstTwo(*block.value));
}

Answer<Vec2> CC52DElement::GetLineEnd(std::string_view attribute) const {
  if (node_ == nullptr) return Fail<Vec2>(kNoNode);
  // Once the attribute names an object, that object decides: if it gives no point, its failure is
  // returned and the line's own block is not tried.
  if (const CC5SpecObject* point = node_->GetObjectAttribute(attribute)) {
    // A point of the sketch's own stands below the 2D point that holds its values.
    if (!point->HasAttribute("DataBloc")) {
      // A single step up, unlike GetCoordinates, which climbs a chain of points.
      point = point->GetParent();
      if (point == nullptr) return Fail<Vec2>(kNoParent);
      if (!point->IsOfType(k2DPoint) || !point->HasAttribute("DataBloc"))
        return Fail<Vec2>(kAbsent);
    }
    // Whichever object was chosen has a block by now, so what can still fail is its value or its
    // length.
    const auto block = ReadBlock(point, kLineEndPoint, 2);
    if (!block.IsDone()) return Fail<Vec2>(block.status);
    return Answer<Vec2>::Of(FirstTwo(*block.value));
  }
  const auto block = ReadBlock(node_, kLineOwnBlock, 2);
  if (!block.IsDone()) return Fail<Vec2>(block.status);
  return Answer<Vec2>::Of(FirstTwo(*block.value));
}

// Climbs from the point through parents that are 2D points until one has a block. The starting
// node's own type is not tested.
Answer<Vec2> CC52DPoint::GetCoordinates() const {
  if (node_ == nullptr) return Fail<Vec2>(kNoNode);
  // The chain of parents comes from the file.
  constexpr int kMaxDepth = 64;
  const CC5SpecObject* point = node_;
  // Parents at depths 0 to 63 are accepted and the one reached at depth 64 fails, so the climb is
  // at most 64 steps and ends even on a chain that loops.
  for (int depth = 0; !point->HasAttribute("DataBloc"); ++depth) {
    point = point->GetParent();
    if (point == nullptr || !point->IsOfType(k2DPoint) || depth == kMaxDepth)
      return Fail<Vec2>(FeatureStatus::kNoValue);
  }
  // The loop stops at an object that has the attribute, which says nothing of how many numbers it
  // holds.
  const std::span<const double> values = point->GetValue("DataBloc").Doubles();
  if (values.size() < 2) return Fail<Vec2>(FeatureStatus::kNoValue);
  return Answer<Vec2>::Of(FirstTwo(values));
}

// `noReader` covers a missing reader alone; an attribute that leads to no object gives kNoNode
// whatever is passed.
Answer<CC5Shape> CC52DElement::GetReference(std::string_view attribute,
                                            FeatureStatus noReader) const {
  const auto object = Follow(node_, {{attribute}}, {kNoNode, kNoNode, kNoNode, kNoNode});
  if (!object.IsDone()) return Fail<CC5Shape>(object.status);
  return ReaderOrFail(*object.value, shape_.GetContext(), noReader);
}

// Values 0 and 1 are the point, 2 and 3 the direction. Four are required, so the subspan from 2
// still has the two that FirstTwo reads.
Answer<Line2D> CC52DLine::GetLineData() const {
  const auto block = ReadBlock(node_, kLineData, 4);
  if (!block.IsDone()) return Fail<Line2D>(block.status);
  return Answer<Line2D>::Of({FirstTwo(*block.value), FirstTwo(block.value->subspan(2))});
}

// The centre needs two values, but four are required so that a block too short for a circle is
// refused.
Answer<Vec2> CC52DCircle::GetCenter() const {
  const auto block = ReadBlock(node_, kAxisBlock, 4);
  if (!block.IsDone()) return Fail<Vec2>(block.status);
  return Answer<Vec2>::Of(FirstTwo(*block.value));
}

// Index 5 needs six values; a shorter block is kWrongKind instead of a read past its end.
Answer<double> CC52DCircle::GetBlockValue(std::size_t index) const {
  const auto block = ReadBlock(node_, kAxisBlock, index + 1);
  if (!block.IsDone()) return Fail<double>(block.status);
  return Answer<double>::Of((*block.value)[index]);
}

// The block holds the centre, the angle in radians, then the major and minor radii. Angle 0 with
// radii 4 and 2 gives the axis (4, 0) and the ratio 0.5.
Answer<Ellipse2D> CC52DEllipse::GetAxes() const {
  const auto block = ReadBlock(node_, kAxisBlock, 5);
  if (!block.IsDone()) return Fail<Ellipse2D>(block.status);
  const std::span<const double> values = *block.value;
  const double angle = values[2], major = values[3], minor = values[4];
  return Answer<Ellipse2D>::Of({FirstTwo(values),
                                {major * std::cos(angle), major * std::sin(angle)},
                                major != 0 ? minor / major : 0.0});
}

// Differs from GetAxes for a block without a value, which is kNoNode here and kNoValue there.
Answer<double> CC52DEllipse::GetValue(std::size_t index) const {
  const auto block = ReadBlock(node_, kRadius, index + 1);
  if (!block.IsDone()) return Fail<double>(block.status);
  return Answer<double>::Of((*block.value)[index]);
}

Answer<CC5Shape> CC52DEllipse::GetCenterPoint() const { return GetReference("Center"); }

Answer<ConicParameters> CC52DConic::GetParameters() const {
  // A parabola needs 4 values in its block and any other conic 5. Values beyond these are cut off
  // by the subspan below.
  const std::size_t count = node_ != nullptr && node_->IsOfType(kParabola) ? 2 : 3;
  const auto block = ReadBlock(node_, kLineData, 2 + count);
  if (!block.IsDone()) return Fail<ConicParameters>(block.status);
  const std::span<const double> values = block.value->subspan(2, count);
  return Answer<ConicParameters>::Of(
      {FirstTwo(*block.value), std::vector<double>(values.begin(), values.end())});
}

Answer<std::vector<double>> CC52DSpline::GetBlockValues() const {
  const bool spline = node_ != nullptr && node_->IsOfType(kSpline);
  // The two maps differ for a missing block: kNoNode for a spline, kMissing for another curve.
  // Either way three values are required, which makes the copy of three below valid.
  const auto block = ReadBlock(node_, spline ? kSplineBlock : kImportBlock, 3);
  if (!block.IsDone()) return Fail<std::vector<double>>(block.status);
  return Answer<std::vector<double>>::Of({block.value->begin(), block.value->begin() + 3});
}

Answer<int> CC52DSpline::GetDegree() const { return ReadInt(node_, "Degree"); }

Answer<int> CC52DSpline::GetControlPointCount() const {
  if (node_ == nullptr) return Fail<int>(kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr || !list->value.HasValue()) return Fail<int>(kNoNode);
  return Answer<int>::Of(static_cast<int>(list->value.GetCount()));
}

Answer<std::vector<double>> CC52DSpline::GetControlPoints() const {
  using A = Answer<std::vector<double>>;
  if (node_ == nullptr) return A::Failed(kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr || !list->value.HasValue()) return A::Failed(kNoNode);
  // Each block is as long as the file makes it: the values grow with what is read.
  std::vector<double> values;
  for (const CC5SpecObject* item : list->value.Objects()) {
    const auto block = ReadBlock(item, kControlPoint);
    // A point whose block is missing or without a value spoils the whole list, while one with an
    // empty block is kAbsent and is skipped. The values therefore can't be assigned to points by
    // position alone.
    if (block.status == kNoNode) return A::Failed(kNoNode);
    if (block.IsDone()) values.insert(values.end(), block.value->begin(), block.value->end());
  }
  return A::Of(std::move(values));
}

// A flag that can't be read counts as 0, so the curve is told as open; 1 alone means closed.
Answer<bool> CC52DSpline::IsClosed() const {
  if (node_ == nullptr) return Fail<bool>(kNoNode);
  return Answer<bool>::Of(ReadInt(node_, "Closed").Or(0) == 1);
}

Answer<int> CC52DConnectCurve::GetOrientation(int end) const {
  return ReadInt(node_, end == 0 ? "Orient1" : "Orient2");
}

Answer<double> CC52DConnectCurve::GetTension(int end) const {
  return ReadDouble(node_, end == 0 ? "Tension1" : "Tension2");
}

Answer<int> CC52DConnectCurve::GetContinuity(int end) const {
  return ReadInt(node_, end == 0 ? "Continuity1" : "Continuity2");
}

Answer<Vec2> CC52DConnectCurve::GetEndPoint(int end) const {
  return GetPoint(end == 0 ? "StartPoint" : "EndPoint");
}

Answer<CC5Shape> CC52DConnectCurve::GetCurve(int end) const {
  const Answer<CC5Shape> curve = GetReference(end == 0 ? "Crv1" : "Crv2", kNoReader);
  // GetReference gives kNoNode both for a missing node and for an unnamed curve. With a node at
  // hand it must be the latter, which is told as kAbsent.
  return curve.status == kNoNode && node_ != nullptr ? Fail<CC5Shape>(kAbsent) : curve;
}

Answer<double> CC52DConicCurve::GetConicParameter() const {
  const Answer<int> used = ReadInt(node_, "UseConicParm");
  if (!used.IsDone()) return Fail<double>(used.status);
  // The stored parameter is ignored unless the flag is exactly 1.
  if (*used.value != 1) return Fail<double>(kAbsent);
  return ReadDouble(node_, "ConicParm");
}

// Follows the same steps as GetPoint, but a block that is too short is kWrongKind instead of
// kAbsent.
Answer<Vec2> CC52DConicCurve::GetConicPoint(std::string_view attribute) const {
  const auto point = Follow(node_, {{attribute}}, kPointObject);
  if (!point.IsDone()) return Fail<Vec2>(kNoNode);
  const auto block = ReadBlock(*point.value, {kNoNode, kNoNode, kNoNode, kWrongKind}, 2);
  if (!block.IsDone()) return Fail<Vec2>(block.status);
  return Answer<Vec2>::Of(FirstTwo(*block.value));
}

CC52DImportedGeometry::CC52DImportedGeometry(const CC5Shape& shape)
    : shape_(shape),
      node_(shape.GetNode()),
      scope_(FirstScopeOf(shape.GetContext(), shape.GetNode())) {}

Answer<CC5Shape> CC52DImportedGeometry::GetImportedElement() const {
  const auto object = Follow(node_, {{"ImportedGeometry"}}, {kNoNode, kNoNode, kNoNode, kNoNode});
  if (!object.IsDone()) return Fail<CC5Shape>(object.status);
  return ReaderOrFail(*object.value, shape_.GetContext(), kNoFactoryReader);
}

Answer<CC5Shape> CC52DImportedGeometry::GetPlanarSupport() const {
  const auto object = Follow(node_, {{"PlanarSupport"}}, {kNoNode, kNoNode, kNoNode, kNoNode});
  if (!object.IsDone()) return Fail<CC5Shape>(object.status);
  // The attribute names something inside the sketch, so the sketch is its parent, and it must be
  // of the exact sketch type.
  const CC5SpecObject* sketch = (*object.value)->GetParent();
  if (sketch == nullptr) return Fail<CC5Shape>(kNoParent);
  if (!sketch->IsOfType(spec_type::kSketch)) return Fail<CC5Shape>(kWrongParent);
  return ReaderOrFail(sketch, shape_.GetContext(), kNoFactoryReader);
}

// Keeps the first of each id in scope order: 5, 8, 5, 9 gives 5, 8, 9. It reads scope_ without a
// test, so callers must have ruled out null.
std::vector<int> CC52DImportedGeometry::Elements() const {
  std::vector<int> ids;
  std::unordered_set<int> seen;
  for (const CC5MfBrpNode* node : scope_->nodes)
    if (node != nullptr && seen.insert(node->GetFirstId()).second)
      ids.push_back(node->GetFirstId());
  return ids;
}

Answer<int> CC52DImportedGeometry::GetElementCount() const {
  if (node_ == nullptr || scope_ == nullptr) return Fail<int>(kNoNode);
  return Answer<int>::Of(static_cast<int>(Elements().size()));
}

Answer<CC5Entity*> CC52DImportedGeometry::GetElement(int index) const {
  using A = Answer<CC5Entity*>;
  const FeatureContext* context = shape_.GetContext();
  FeatureEntities* entities = context != nullptr ? context->entities : nullptr;
  if (node_ == nullptr || scope_ == nullptr || entities == nullptr) return A::Failed(kNoNode);
  const std::vector<int> elements = Elements();
  // The index counts distinct ids, the same list that GetElementCount measures.
  if (index < 0 || index >= static_cast<int>(elements.size())) return A::Failed(kOutOfRange);
  const int id = elements[static_cast<std::size_t>(index)];

  // For a point group the index has only to be in range: the group's first member is the answer
  // whichever it is. If that point isn't found, the lookups by id below still run.
  if (CC5Group* group = entities->FindGroup(scope_->FirstId());
      group != nullptr && group->GetTypeCode() == entity_type::kPointGroup) {
    // The member is owned here and dies with this block, so its id is used to fetch the entity
    // that outlives the call.
    const std::unique_ptr<CC5Entity> member =
        group->GetMemberCount() > 0 ? group->GetMember(0) : nullptr;
    if (CC5Entity* point = member != nullptr ? entities->FindPoint(member->GetId()) : nullptr)
      return A::Of(point);
  }
  // One id is tried as an edge, then a segment, then a face; the first match wins, so the order
  // matters if an id is known to several.
  CC5Entity* found = entities->FindEdge(id);
  if (found == nullptr) found = entities->FindSegment(id);
  if (found == nullptr) found = entities->FindFace(id);
  return found != nullptr ? A::Of(found) : A::Failed(kAbsent);
}

}  // namespace quilmora::v5
