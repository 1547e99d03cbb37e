// transformation_readers.cpp: the transformations of a geometrical set.
#include "model-v5/features/transformation_readers.h"

#include "model-v5/documents/part_data.h"
#include "model-v5/entities/point.h"
#include "model-v5/features/brep_references.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/wireframe_readers.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_types.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// The symmetry reads an axis line directly, as no row of the table makes its reader.
constexpr FeatureKind kAxisLineKind{spec_type::kGsmAxisLine, "GSMAxisLine", 58,
                                    FeatureFamily::kWireframe};

// GetAxis looks these up by exact name, and a match needs no geometry at all. Only the direction
// is given, so the origin of such an axis stays at {0, 0, 0}.
constexpr std::array<std::pair<std::string_view, Vector3>, 3> kStandardAxes{{
    {"X Axis", {1.0, 0.0, 0.0}},
    {"Y Axis", {0.0, 1.0, 0.0}},
    {"Z Axis", {0.0, 0.0, 1.0}},
}};

// Dereferences the node, so the caller must have tested it for null, as GetTranslationType does.
bool HasFirstObject(const CC5SpecObject* node, std::string_view attribute) {
  return node->GetObjectAttribute(attribute) != nullptr;
}

// Names the two readers whose element goes through WithHoleType in GetElementToTransform; the
// other transformations keep the element they name.
bool ReplacesHole(std::string_view reader) {
  return reader == "GSMTranslate" || reader == "GSMSymmetry";
}

// Folds the stored number to a flag shared by affinities and axis-to-axis transformations: a
// stored 2 reads 1, and only a stored 0 reads 0.
Answer<int> CreationMode(const CC5SpecObject* node) {
  if (node == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  return Answer<int>::Of(node->GetIntAttribute("CreationMode") == 0 ? 0 : 1);
}

// A sketch support's block: its horizontal and vertical directions, then its origin.
Answer<RotationAxis> SketchDirection(const CC5SpecObject& axis, bool vertical) {
  using A = Answer<RotationAxis>;
  // The direction object gives no numbers of its own here: they are taken from the support that
  // owns it.
  const CC5SpecObject* support = axis.GetParent();
  if (support == nullptr || support->GetTypeName() != "SketchSupport")
    return A::Failed(FeatureStatus::kAbsent);
  const CC5SpecAttribute* block = support->FindAttribute("DataBloc");
  if (block == nullptr) return A::Failed(FeatureStatus::kMissing);
  RotationAxis read;
  // A block without a value is still an answer, with direction and origin both zero, whereas a
  // block that is too short fails.
  if (!block->value.HasValue()) return A::Of(read);
  const std::span<const double> values = block->value.Doubles();
  // Nine values make the block; a shorter one cannot be read without overrunning it.
  constexpr std::size_t kBlockSize = 9;
  if (values.size() < kBlockSize) return A::Failed(FeatureStatus::kWrongKind);
  // Values 0 to 2 are the horizontal direction, 3 to 5 the vertical one and 6 to 8 the origin.
  // From {1,0,0, 0,0,1, 5,0,0} the vertical axis reads direction {0,0,1} through {5,0,0}.
  const std::size_t from = vertical ? 3 : 0;
  std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(from), 3, read.direction.begin());
  std::copy_n(values.begin() + 6, 3, read.origin.begin());
  return A::Of(read);
}

// The axis through the first two points of the first edge of the element's wire, from the first
// towards the second, turned where the wire runs against its edge.
Answer<RotationAxis> AxisOfWire(const FeatureContext* context, const CC5SpecObject& element) {
  using A = Answer<RotationAxis>;
  // A missing context leaves the entities null, and missing entities leave the group null, so the
  // one test below answers kNoScope for all three cases.
  FeatureEntities* entities = context != nullptr ? context->entities : nullptr;
  CC5Group* group =
      entities != nullptr ? entities->FindGroup(entities->FindScopeIdInGeometry(element)) : nullptr;
  if (group == nullptr) return A::Failed(FeatureStatus::kNoScope);
  const auto edge = ReadWireEdgePoints(
      *group, {.takesPointsOnOneCurve = true, .endsAtAnUnplacedSurfacePoint = true});
  // There are two layers to unwrap: the reading can fail with a status of its own, or succeed and
  // still hold no edge, which becomes kAbsent.
  if (!edge.IsDone()) return A::Failed(edge.status);
  if (!*edge.value) return A::Failed(FeatureStatus::kAbsent);
  // Without two distinct points the edge gives no direction.
  const std::optional<Vec3> direction = DirectionAlong(**edge.value);
  if (!direction) return A::Failed(FeatureStatus::kAbsent);
  const Vec3& origin = (*edge.value)->points[0];
  return A::Of({.direction = {direction->x, direction->y, direction->z},
                .origin = {origin.x, origin.y, origin.z}});
}

Vector3 ToArray(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Follow finds the attribute's object and ReaderAt makes a reader of it. An attribute that holds
// something other than an object answers kNoNode, and `noReader` is left for an object whose type
// has no reader.
Answer<CC5Shape> CC5Transformation::ReaderOfFirst(std::string_view attribute,
                                                  FeatureStatus noReader) const {
  return ReaderAt(shape_, Follow(node_, {{attribute}}, {.wrongKind = FeatureStatus::kNoNode}),
                  noReader);
}

Answer<CC5Shape> CC5Transformation::GetElementToTransform() const {
  Answer<const CC5SpecObject*> element =
      Follow(node_, {{"ToTransfor"}}, {.wrongKind = FeatureStatus::kNoNode});
  const std::string_view reader = shape_.GetReaderName();
  // An untyped element under a symmetry answers kNoReader here, before ReaderAt could give
  // kNoFactoryReader. IsDone must come first in the test, as a failed answer has no value to
  // dereference.
  if (reader == "GSMSymmetry" && element.IsDone() && (*element.value)->GetTypeName().empty())
    return Answer<CC5Shape>::Failed(FeatureStatus::kNoReader);
  // The element is exchanged before ReaderAt runs, so that the reader is chosen for the type
  // object and not for the hole.
  if (ReplacesHole(reader)) element = WithHoleType(element);
  return ReaderAt(shape_, element, FeatureStatus::kNoFactoryReader);
}

Answer<int> CC5Transformation::GetActivity() const { return ActivityOf(node_); }

// Goes from the node to its scopes in the naming, from the first scope's id to a geometry record,
// and then looks for a lump among that record's direct children.
Answer<int> CC5Transformation::IsSolidResult() const {
  if (node_ == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  const FeatureContext* context = shape_.GetContext();
  if (context == nullptr || context->partData == nullptr)
    return Answer<int>::Failed(FeatureStatus::kNoScope);
  const FeatureGeometry& geometry = context->partData->GetGeometry();
  const CC5MfBrpBlock::Scopes scopes = geometry.GetScopes(*node_);
  // Must precede the calls of front() below, which need at least one scope.
  if (scopes.empty()) return Answer<int>::Failed(FeatureStatus::kNoScope);
  const C5GeomContext& records = geometry.GetContext();
  const int result = records.FindRecord(static_cast<std::uint32_t>(scopes.front()->FirstId()));
  const std::span<const int> children = records.GetLinks(result);
  // An id of 0 stands for no result, so whatever the lookup above gave for it is dropped. A record
  // without children has nothing to classify and answers kAbsent as well, not 0.
  if (scopes.front()->FirstId() == 0 || children.empty())
    return Answer<int>::Failed(FeatureStatus::kAbsent);
  // A result that holds a solid among other children is still a solid.
  const bool solid = std::ranges::any_of(
      children, [&](int child) { return records.GetType(child) == record_type::kLump; });
  return Answer<int>::Of(solid ? 1 : 0);
}

Answer<std::vector<KnowledgeParameter>> CC5Transformation::GetParameters() const {
  return ListedParameters(node_);
}

Answer<int> CC5Translate::GetTranslationType() const {
  if (node_ == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  // A stored type wins over the attributes present and is passed on unchecked, so a caller may get
  // a number that TranslationType does not list.
  if (const std::span<const int> stored = node_->GetValue("Type").Ints(); !stored.empty())
    return Answer<int>::Of(stored.front());
  const auto all = [&](std::initializer_list<std::string_view> attributes) {
    return std::ranges::all_of(attributes, [&](auto name) { return HasFirstObject(node_, name); });
  };
  // The order decides when several sets are present: a node with Direction, Distance and all three
  // coordinates reads 0. A set counts only when complete, so FirstPoint, SecondPoint and CoordX
  // alone read 1.
  if (all({"Direction", "Distance"}))
    return Answer<int>::Of(static_cast<int>(TranslationType::kDirectionDistance));
  if (all({"FirstPoint", "SecondPoint"}))
    return Answer<int>::Of(static_cast<int>(TranslationType::kTwoPoints));
  if (all({"CoordX", "CoordY", "CoordZ"}))
    return Answer<int>::Of(static_cast<int>(TranslationType::kCoordinates));
  return Answer<int>::Failed(FeatureStatus::kAbsent);
}

// Does not ask for the translation type first, unlike GetCoordinates, so a Distance is read
// whatever the type says.
Answer<double> CC5Translate::GetDistance() const {
  return ReadParameter(node_, "Distance", kLength, FeatureStatus::kAbsent);
}

Answer<CC5Shape> CC5Translate::GetDirection() const { return ReaderOfFirst("Direction"); }

Answer<Vector3> CC5Translate::GetCoordinates() const {
  using A = Answer<Vector3>;
  const Answer<int> type = GetTranslationType();
  if (!type.IsDone() && type.status == FeatureStatus::kNoNode) return A::Failed(type.status);
  // -1 matches no enumerator, so a type that could not be found takes the same way out as a type
  // other than coordinates.
  if (type.Or(-1) != static_cast<int>(TranslationType::kCoordinates))
    return A::Failed(FeatureStatus::kAbsent);
  Vector3 offsets{};
  const std::array<std::string_view, 3> names{"CoordX", "CoordY", "CoordZ"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Answer<double> read = ReadParameter(node_, names[i], kLength, FeatureStatus::kAbsent);
    // The offsets read so far go out with the failure: when CoordX is 5 and CoordY fails, the
    // answer is CoordY's status with {5, 0, 0}. Callers must test the status before using the
    // value.
    if (!read.IsDone()) return {read.status, offsets};
    offsets[i] = *read.value;
  }
  return A::Of(offsets);
}

// The coordinates come from the geometry and not from the point's own attributes: the object leads
// to a scope id, the id to a group, and the group to its members.
Answer<Vector3> CC5Translate::PointOf(std::string_view attribute) const {
  using A = Answer<Vector3>;
  const auto point = Follow(node_, {{attribute}}, {.wrongKind = FeatureStatus::kNoNode});
  if (!point.IsDone()) return A::Failed(point.status);
  const FeatureContext* context = shape_.GetContext();
  if (context == nullptr || context->partData == nullptr) return A::Failed(FeatureStatus::kNoScope);
  CC5PartData& data = *context->partData;
  CC5Group* group = data.FindGroup(data.GetGeometry().FindScopeIdInGeometry(**point.value));
  // Only a point group is searched; the result of any other kind of element answers kAbsent
  // without a look at its members.
  if (group == nullptr || group->GetTypeCode() != entity_type::kPointGroup)
    return A::Failed(FeatureStatus::kAbsent);
  // The first member that is a point, on a curve or a surface too, gives the coordinates.
  for (int index = 0; index < group->GetMemberCount(); ++index) {
    // The member lives for one pass of the loop and `found` points into it, so the coordinates are
    // copied into the answer before it is destroyed.
    const std::unique_ptr<CC5Entity> member = group->GetMember(index);
    auto* const found = dynamic_cast<CC5Point*>(member.get());
    if (found == nullptr) continue;
    // A point that cannot give its coordinates does not end the search; the next member is tried.
    if (const std::optional<Vec3> at = found->GetCoordinates()) return A::Of({at->x, at->y, at->z});
  }
  return A::Failed(FeatureStatus::kAbsent);
}

Answer<double> CC5Rotate::GetAngle() const {
  // Only kAbsent is turned into zero below. Other failures, such as a missing node, keep their
  // status.
  const Answer<double> angle = ReadParameter(node_, "Angle", kAngle, FeatureStatus::kAbsent);
  // A value of another kind leaves the angle at zero, as hosts have always been told.
  return angle.status == FeatureStatus::kAbsent ? Answer<double>::Of(0.0) : angle;
}

Answer<RotationAxis> CC5Rotate::GetAxis() const {
  using A = Answer<RotationAxis>;
  const auto axis = Follow(node_, {{"Axis"}}, {.wrongKind = FeatureStatus::kNoNode});
  if (!axis.IsDone()) return A::Failed(axis.status);
  const std::string_view name = (*axis.value)->GetName();
  // An element without a name is refused here, even if its type name would match one of the kinds
  // tested below.
  if (name.empty()) return A::Failed(FeatureStatus::kAbsent);
  for (const auto& [standard, direction] : kStandardAxes)
    if (name == standard) return A::Of({.direction = direction});
  if (name == "HDirection" || name == "VDirection")
    return SketchDirection(**axis.value, name == "VDirection");
  const CC5SpecObject& element = **axis.value;
  const FeatureContext* context = shape_.GetContext();
  // Either the name or the type name is enough. An element whose name fits one branch and whose
  // type fits another takes the branch that is tested first, so the order of the branches counts.
  const auto is = [&](std::string_view known) {
    return name == known || element.GetTypeName() == known;
  };
  // Along an edge or a line: the tangent at the middle of its curve.
  CC5CurveSegment* segment = nullptr;
  int sense = 1;
  if (is("FeatureFEDGE") || is("FeatureREDGE") || is("FeatureWIREREDGE")) {
    const CC5EdgeReference edge(&element, context);
    // A reference that does not resolve leaves the segment null instead of failing, which leads to
    // the wire of the element's result further down.
    segment = edge.GetEdge().Or(nullptr);
    if (is("FeatureREDGE")) sense = edge.GetReferenceSense();
  } else if (is("GSMLine")) {
    // The reader lasts only for this statement while the segment is used below, so the segment
    // must belong to something that outlives the reader.
    segment = CC5GSMLine(&element, context).FindLineSegment();
  } else if (is("FeatureAXIS")) {
    segment = CC5AxisReference(&element, context).GetAxisCurve();
  } else if (is("GSMAxisExplicit")) {
    // An explicit axis already gives a point and a direction, so it returns from here. Its failure
    // is final and does not fall back to the wire.
    const Answer<PointAndDirection> explicitAxis =
        CC5GSMAxis(&element, context).GetDirectionAndPoint();
    if (!explicitAxis.IsDone()) return A::Failed(explicitAxis.status);
    return A::Of({.direction = ToArray(explicitAxis.value->direction),
                  .origin = ToArray(explicitAxis.value->point)});
  } else if (is("Sketch")) {
    // A sketch that makes an axis names its line among exactly three nodes.
    const CC5MfBrpScope* scope = FirstScopeOf(context, &element);
    if (scope == nullptr) return A::Failed(FeatureStatus::kNoScope);
    // Both sketch failures return at once. Only a sketch with three nodes whose curve is not found
    // goes on to the wire.
    if (scope->nodes.size() != 3) return A::Failed(FeatureStatus::kAbsent);
    FeatureEntities* entities = context != nullptr ? context->entities : nullptr;
    // An id is looked up as a segment first and as an edge only when that finds nothing.
    segment = FirstOfScope(*scope, [entities](int id) -> CC5CurveSegment* {
      if (entities == nullptr) return nullptr;
      CC5CurveSegment* found = entities->FindSegment(id);
      return found != nullptr ? found : entities->FindEdge(id);
    });
  } else {
    return AxisOfWire(context, element);
  }
  // What names no curve is read from the geometry's records.
  const std::optional<PointAndDirection> at =
      segment != nullptr ? EvaluateSegmentMiddle(*segment) : std::nullopt;
  // Reached both without a segment and with one whose middle cannot be evaluated; either way the
  // wire is the last resort.
  if (!at) return AxisOfWire(context, element);
  // Only the direction turns: for a sense of -1, {0, 0, 2} becomes {0, 0, -2}, while the point on
  // the axis stays where it is.
  const Vec3 direction = sense == -1 ? -at->direction : at->direction;
  return A::Of({.direction = ToArray(direction), .origin = ToArray(at->point)});
}

Answer<CC5Shape> CC5Scaling::GetReference() const { return ReaderOfFirst("Reference"); }

Answer<double> CC5Scaling::GetRatio() const {
  const Answer<double> ratio = ReadParameter(node_, "Ratio", kReal, FeatureStatus::kAbsent);
  // A ratio of another kind counts as done with -1, which a caller cannot tell from a stored -1.
  return ratio.status == FeatureStatus::kAbsent ? Answer<double>::Of(-1.0) : ratio;
}

Answer<CC5Shape> CC5Symmetry::GetReference() const {
  const auto reference = Follow(node_, {{"Reference"}}, {.wrongKind = FeatureStatus::kNoNode});
  // Must come before ReaderAt, which has no row for this kind and would report it as unreadable.
  if (reference.IsDone() && (*reference.value)->GetName() == kAxisLineKind.reader)
    return Answer<CC5Shape>::Of(CC5Shape(*reference.value, kAxisLineKind, shape_.GetContext()));
  // A type without a reader answers kAbsent here, where the reference of a scaling, through
  // ReaderOfFirst, answers kNoFactoryReader.
  return ReaderAt(shape_, reference, FeatureStatus::kAbsent);
}

Answer<std::unique_ptr<CC5Entity>> CC5Symmetry::GetReferenceMember() const {
  using A = Answer<std::unique_ptr<CC5Entity>>;
  const auto reference = Follow(node_, {{"Reference"}}, {.wrongKind = FeatureStatus::kNoNode});
  if (!reference.IsDone()) return A::Failed(reference.status);
  const FeatureContext* context = shape_.GetContext();
  if (context == nullptr || context->partData == nullptr) return A::Failed(FeatureStatus::kNoScope);
  const CC5MfBrpBlock::Scopes scopes =
      context->partData->GetGeometry().GetScopes(**reference.value);
  if (scopes.empty()) return A::Failed(FeatureStatus::kNoScope);
  // Null members are passed over, and the first real one is handed out whatever its kind, unlike
  // PointOf, which accepts points only.
  if (CC5Group* group = context->partData->FindGroup(scopes.front()->FirstId()))
    for (int index = 0; index < group->GetMemberCount(); ++index)
      if (std::unique_ptr<CC5Entity> member = group->GetMember(index))
        return A::Of(std::move(member));
  return A::Failed(FeatureStatus::kAbsent);
}

Answer<int> CC5Affinity::GetCreationMode() const { return CreationMode(node_); }

Answer<int> CC5AxisToAxis::GetCreationMode() const { return CreationMode(node_); }

Answer<std::vector<double>> CC5Affinity::GetRatios() const {
  using A = Answer<std::vector<double>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  std::vector<double> ratios;
  constexpr std::size_t kAxes = 3;
  for (std::size_t i = 0; i < kAxes; ++i) {
    const CC5SpecObject* literal = node_->GetObjectAttribute("Ratio", i);
    // With a third ratio missing, the answer is kAbsent with a list of two, so callers must check
    // the status or the size before indexing.
    if (literal == nullptr || literal->GetKind() != SpecObjectKind::kLiteral)
      return {FeatureStatus::kAbsent, std::move(ratios)};
    const std::span<const double> values = literal->GetLiteralValue().Doubles();
    // A literal without a number takes the place of its axis with -1 and the loop goes on, so
    // position i in the list remains axis i.
    ratios.push_back(values.empty() ? -1.0 : values.front());
  }
  return A::Of(std::move(ratios));
}

}  // namespace quilmora::v5
