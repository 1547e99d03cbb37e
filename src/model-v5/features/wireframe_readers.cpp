// wireframe_readers.cpp: axis systems, points, lines, circles, directions, planes and the rest.
#include "model-v5/features/wireframe_readers.h"

#include <array>
#include <cmath>

#include "model-v5/entities/face.h"
#include "model-v5/entities/point.h"
#include "model-v5/entities/segment.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_types.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

using enum FeatureStatus;

// Fills all four status slots with one value, so a link that cannot be followed answers kNoNode
// whichever way the lookup failed. Callers that must tell the causes apart pass a map of their
// own.
constexpr StatusMap kObjectOnly{kNoNode, kNoNode, kNoNode, kNoNode};
// The type that GetSpine asks for when it looks among the objects of the spine attribute.
constexpr SpecType kGsmLine{catalog::kHybridShape, 17};
// Four triples of three numbers, which Read picks from by triple.
constexpr std::size_t kCoordinateCount = 12;

// An orientation as stored: 0 along, 1 against, 2 both ways.
std::optional<int> OrientationOf(int stored) {
  // The stored value is the index into this table, so 0 gives 1, 1 gives -1 and 2 gives 2. The
  // order of the entries is therefore part of the format.
  constexpr std::array kOrientations{1, -1, 2};
  // Anything outside the table, such as -1 or 3, gives no orientation. Each caller decides whether
  // that means a default or a failure.
  if (stored < 0 || stored >= static_cast<int>(kOrientations.size())) return std::nullopt;
  return kOrientations[static_cast<std::size_t>(stored)];
}

// Null answers kNoNode, an object that is no literal or has no value answers kNoValue, and a value
// that holds no doubles answers kWrongKind. Numbers after the first are ignored.
Answer<double> FirstLiteralDouble(const CC5SpecObject* literal) {
  if (literal == nullptr) return Fail<double>(kNoNode);
  if (literal->GetKind() != SpecObjectKind::kLiteral || !literal->GetLiteralValue().HasValue())
    return Fail<double>(FeatureStatus::kNoValue);
  const std::span<const double> values = literal->GetLiteralValue().Doubles();
  return values.empty() ? Fail<double>(kWrongKind) : Answer<double>::Of(values.front());
}

// The first member of a point group that names a point, by the point group's index or itself.
Answer<Vec3> FirstPointOf(CC5Group* group, FeatureEntities* entities) {
  // A null group never enters the loop and ends as kAbsent, like a group in which no member gives
  // a point.
  for (int i = 0; group != nullptr && i < group->GetMemberCount(); ++i) {
    const std::unique_ptr<CC5Entity> member = group->GetMember(i);
    if (member == nullptr) continue;
    // With entities the member's id is looked up there; without them the member itself is taken as
    // the point. In the second case the point belongs to member, so it must be used before this
    // iteration ends.
    CC5Entity* point = entities != nullptr ? entities->FindPoint(member->GetId()) : member.get();
    if (point == nullptr) continue;
    const std::optional<Vec3> coordinates = CoordinatesOf(*point);
    // The first point found decides. If it has no coordinates the answer is kAbsent, and later
    // members are not tried.
    return coordinates ? Answer<Vec3>::Of(*coordinates) : Fail<Vec3>(kAbsent);
  }
  return Fail<Vec3>(kAbsent);
}

// A point record under an edge: none when its entity cannot be made, kAbsent when its place on
// its curve (or, as the walk says, its surface) cannot be read.
Answer<std::optional<Vec3>> PointOfRecord(CC5Group& group, int record, WireEdgeWalk walk) {
  using A = Answer<std::optional<Vec3>>;
  // Tested before the entity is made, so a walk that does not take such points passes over them
  // without an error, even where their parameter could not be read.
  if (group.GetGeometry().GetType(record) == record_type::kPointOnCurve &&
      !walk.takesPointsOnOneCurve)
    return A::Of(std::nullopt);
  const std::unique_ptr<CC5Point> point = C5CreatePointEntity(group.GetPart(), record, nullptr);
  if (point == nullptr) return A::Of(std::nullopt);
  if (const auto* onCurve = dynamic_cast<const CC5PointOnCurve*>(point.get())) {
    // The two cases differ on purpose of the walk: without a support curve the record counts as no
    // point and the walk goes on, while a curve without a parameter is a failure that stops it.
    if (onCurve->GetSupportCurve() == nullptr) return A::Of(std::nullopt);
    if (!onCurve->GetSupportCurveParam()) return A::Failed(kAbsent);
  }
  if (const auto* onSurface = dynamic_cast<const CC5PointOnSurface*>(point.get())) {
    if (onSurface->GetSurface() == nullptr) return A::Of(std::nullopt);
    // A surface point without its parameters follows the walk's flag: it either stops the whole
    // walk with kAbsent or is passed over as no point.
    if (!onSurface->GetUV())
      return walk.endsAtAnUnplacedSurfacePoint ? A::Failed(kAbsent) : A::Of(std::nullopt);
  }
  return A::Of(point->GetCoordinates());
}

}  // namespace

// Goes from the group's record to its wires, their edges and the records under each edge. There
// are three outcomes: a failure when a point cannot be placed, an empty optional when there is no
// edge at all, and otherwise one edge, whose list of points may be empty.
Answer<std::optional<WireEdgePoints>> ReadWireEdgePoints(CC5Group& group, WireEdgeWalk walk) {
  using A = Answer<std::optional<WireEdgePoints>>;
  constexpr std::size_t kMostPoints = 3;
  const C5GeomContext& records = group.GetGeometry();
  std::optional<WireEdgePoints> first;
  for (const int wire : records.GetLinks(group.GetRecord())) {
    if (records.GetType(wire) != record_type::kWire) continue;
    // One sense word for the whole wire, as the edge references read it.
    const auto* record = records.Get<WireRecord>(wire);
    // A wire whose record cannot be had counts as not reversed.
    const bool reversed = record != nullptr && record->word == -1;
    for (const int edge : records.GetLinks(wire)) {
      if (records.GetType(edge) != record_type::kEdge) continue;
      WireEdgePoints read{.reversed = reversed};
      for (const int child : records.GetLinks(edge)) {
        // Checked before the next child is read, so once three points are held a later child that
        // would fail cannot spoil the answer. Children that give no point do not count towards the
        // three.
        if (read.points.size() == kMostPoints) break;
        const Answer<std::optional<Vec3>> point = PointOfRecord(group, child, walk);
        // One unreadable point ends the search through all wires; points already gathered are
        // dropped and no other edge is tried.
        if (!point.IsDone()) return A::Failed(point.status);
        if (*point.value) read.points.push_back(**point.value);
      }
      // Unless the walk passes edges without points, the first edge settles the answer even when
      // it is empty.
      if (!read.points.empty() || !walk.passesEdgesWithoutPoints) return A::Of(std::move(read));
      // Remembers the first empty edge, with its sense, in case no later edge has points. Later
      // empty edges do not replace it.
      if (!first) first = std::move(read);
    }
  }
  // Reached when no edge settled the answer: it holds the first empty edge, or nothing when there
  // was no edge.
  return A::Of(std::move(first));
}

// Gives the unit vector from the first point to the second, turned round for a reversed wire; a
// third point plays no part. For points (1,0,0) and (4,4,0) the difference is (3,4,0) and the
// length 5, so a reversed edge has scale -0.2 and gives (-0.6,-0.8,0).
std::optional<Vec3> DirectionAlong(const WireEdgePoints& edge) {
  if (edge.points.size() < 2) return std::nullopt;
  const Vec3 along = edge.points[1] - edge.points[0];
  const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
  // Written as a negation so that a length that is not a number is turned away together with zero,
  // before the division below.
  if (!(length > 0.0)) return std::nullopt;
  const double scale = (edge.reversed ? -1.0 : 1.0) / length;
  return Vec3{along.x * scale, along.y * scale, along.z * scale};
}

// Reads three consecutive literals of the twelve, so triple must lie between 0 and 3. Triple 2,
// for instance, takes the literals 6, 7 and 8.
Answer<Vec3> CC5AxisSystemReader::Read(std::size_t triple) const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  const CC5SpecAttribute* coordinates = node_->FindAttribute("_Coord");
  if (coordinates == nullptr) return Fail<Vec3>(kMissing);
  if (!coordinates->value.HasValue()) return Fail<Vec3>(FeatureStatus::kNoValue);
  const SpecObjects literals = coordinates->value.Objects();
  // The count must match exactly; a shorter or longer list is refused as a whole, since the index
  // below relies on it.
  if (literals.size() != kCoordinateCount) return Fail<Vec3>(kWrongKind);
  Vec3 read;
  for (int axis = 0; axis < 3; ++axis) {
    const CC5SpecObject* literal = literals[3 * triple + static_cast<std::size_t>(axis)];
    const Answer<double> value = literal->IsInCatalog(catalog::kLiterals)
                                     ? FirstLiteralDouble(literal)
                                     : Fail<double>(kWrongKind);
    // Whatever kept a literal from being read, the caller sees kWrongKind, and no partly filled
    // vector gets out.
    if (!value.IsDone()) return Fail<Vec3>(kWrongKind);
    read[axis] = *value.value;
  }
  return Answer<Vec3>::Of(read);
}

CC5CurveSegment* CC5WireframeReader::FindScopeSegment() const {
  FeatureEntities* entities = Entities();
  if (scope_ == nullptr || entities == nullptr) return nullptr;
  return FirstOfScope(*scope_, [&](int id) { return entities->FindSegment(id); });
}

// Follows the attribute to an object and has the factory make a reader for it in the same context.
// The caller chooses the status for an object without a reader: GetReferenceElement gives
// kNoFactoryReader and GetProfile gives kNoReader.
Answer<CC5Shape> CC5WireframeReader::ReferenceOf(std::string_view attribute,
                                                 FeatureStatus noReader) const {
  const auto object = Follow(node_, {{attribute}}, kObjectOnly);
  if (!object.IsDone()) return Fail<CC5Shape>(object.status);
  std::optional<CC5Shape> reader = CC5FeatureFactory().Init(*object.value, context_).Create();
  return reader ? Answer<CC5Shape>::Of(*reader) : Fail<CC5Shape>(noReader);
}

// Uses the group under the scope's first id, and looks its members up among the entities by their
// ids instead of using them directly as CC5GSMZeroDim does.
Answer<Vec3> CC5GSMPoint::GetCoordinates() const {
  FeatureEntities* entities = Entities();
  if (node_ == nullptr || scope_ == nullptr || entities == nullptr) return Fail<Vec3>(kNoNode);
  CC5Group* group = entities->FindGroup(scope_->FirstId());
  if (group == nullptr) return Fail<Vec3>(kNoNode);
  return FirstPointOf(group, entities);
}

Answer<int> CC5GSMLine::GetOrientation() const {
  const auto type = Follow(node_, {{"TypeObject"}}, kObjectOnly);
  if (!type.IsDone()) return Fail<int>(type.status);
  const Answer<int> stored = ReadInt(*type.value, "Orientation");
  // A line without the attribute runs along its direction.
  if (stored.status == kMissing) return Answer<int>::Of(1);
  // Has to come before the fallback below, which would otherwise turn an attribute without a value
  // into 1.
  if (stored.status == FeatureStatus::kNoValue) return stored;
  // Any other unreadable value becomes -1, which is outside the table, and so ends as 1. A stored
  // 1 gives -1, while a stored 7 gives 1. CC5GSMPlane::GetOrientation answers kAbsent in that last
  // case.
  return Answer<int>::Of(OrientationOf(stored.Or(-1)).value_or(1));
}

// Tries the nodes in order until one leads to a segment. The start, end and direction all go
// through here, so they describe the same segment.
CC5CurveSegment* CC5GSMLine::FindLineSegment() const {
  FeatureEntities* entities = Entities();
  if (node_ == nullptr || scope_ == nullptr || entities == nullptr) return nullptr;
  // A node that the stream lost stands for the one before it.
  int id = 0;
  for (const CC5MfBrpNode* node : scope_->nodes) {
    if (node != nullptr) id = node->GetFirstId();
    if (CC5CurveSegment* segment = entities->FindSegment(id)) return segment;
  }
  return nullptr;
}

// A line without a segment and a segment without a start point both answer kAbsent; kNoNode is
// kept for a reader without a node.
Answer<Vec3> CC5GSMLine::GetStartPoint() const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  CC5CurveSegment* segment = FindLineSegment();
  const std::optional<Vec3> point = segment != nullptr ? segment->GetStartPoint() : std::nullopt;
  return point ? Answer<Vec3>::Of(*point) : Fail<Vec3>(kAbsent);
}

Answer<Vec3> CC5GSMLine::GetEndPoint() const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  CC5CurveSegment* segment = FindLineSegment();
  const std::optional<Vec3> point = segment != nullptr ? segment->GetEndPoint() : std::nullopt;
  return point ? Answer<Vec3>::Of(*point) : Fail<Vec3>(kAbsent);
}

// A missing node is not told apart here: FindLineSegment then gives null, and the answer is
// kAbsent.
Answer<Vec3> CC5GSMLine::GetDirection() const {
  CC5CurveSegment* segment = FindLineSegment();
  const auto at = segment != nullptr ? EvaluateSegment(*segment, 0.0) : std::nullopt;
  return at ? Answer<Vec3>::Of(at->direction) : Fail<Vec3>(kAbsent);
}

// Numbers 0 to 2 are the centre, 3 is the single value and 4 to 6 the vector. Each getter passes
// the count it needs, so its indexing holds: with four numbers stored, GetCenter and GetMathValue3
// answer but GetMathVector gives kAbsent. The span is a view and does not keep the numbers alive.
Answer<std::span<const double>> CC5GSMCircle::CenterMath(std::size_t atLeast) const {
  using A = Answer<std::span<const double>>;
  if (node_ == nullptr) return A::Failed(kNoNode);
  const CC5SpecAttribute* math = node_->FindAttribute("CenterMath");
  if (math == nullptr) return A::Failed(kMissing);
  if (!math->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  if (math->value.Doubles().size() < atLeast) return A::Failed(kAbsent);
  return A::Of(math->value.Doubles());
}

Answer<Vec3> CC5GSMCircle::GetCenter() const {
  const auto values = CenterMath(3);
  if (!values.IsDone()) return Fail<Vec3>(values.status);
  return Answer<Vec3>::Of({(*values.value)[0], (*values.value)[1], (*values.value)[2]});
}

Answer<double> CC5GSMCircle::GetMathValue3() const {
  const auto values = CenterMath(4);
  if (!values.IsDone()) return Fail<double>(values.status);
  return Answer<double>::Of((*values.value)[3]);
}

Answer<Vec3> CC5GSMCircle::GetMathVector() const {
  const auto values = CenterMath(7);
  if (!values.IsDone()) return Fail<Vec3>(values.status);
  return Answer<Vec3>::Of({(*values.value)[4], (*values.value)[5], (*values.value)[6]});
}

// Both entries of the attribute are needed, and the numbers are passed on as stored, without
// conversion. When neither literal can be read, the status of the first is reported.
Answer<std::pair<double, double>> CC5GSMCircle::GetAngles() const {
  using A = Answer<std::pair<double, double>>;
  const auto first = Follow(node_, {{"Angle", 0}}, kObjectOnly);
  const auto second = Follow(node_, {{"Angle", 1}}, kObjectOnly);
  if (!first.IsDone() || !second.IsDone()) return A::Failed(kNoNode);
  const Answer<double> a = FirstLiteralDouble(*first.value), b = FirstLiteralDouble(*second.value);
  if (!a.IsDone()) return A::Failed(a.status);
  if (!b.IsDone()) return A::Failed(b.status);
  return A::Of({*a.value, *b.value});
}

Answer<int> CC5GSMDirection::GetDirectionType() const { return ReadInt(node_, "DirType"); }

Answer<CC5Shape> CC5GSMDirection::GetReferenceElement() const {
  return ReferenceOf("ElementDir", kNoFactoryReader);
}

// Tries the segment of the scope first and turns to the points of a wire edge when there is none.
Answer<Vec3> CC5GSMDirection::GetVector() const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  if (scope_ == nullptr) return Fail<Vec3>(kNoScope);
  if (CC5CurveSegment* segment = FindScopeSegment()) {
    const auto at = EvaluateSegment(*segment, 0.0);
    // A segment that was found but cannot be evaluated ends the search with kAbsent; the wire edge
    // is not tried.
    return at ? Answer<Vec3>::Of(at->direction) : Fail<Vec3>(kAbsent);
  }
  FeatureEntities* entities = Entities();
  CC5Group* group =
      entities != nullptr ? entities->FindGroup(entities->FindScopeIdInGeometry(*node_)) : nullptr;
  if (group == nullptr) return Fail<Vec3>(kNoScope);
  // Edges without points are passed over, so that an empty first edge does not hide a later one
  // that gives a direction.
  const auto edge = ReadWireEdgePoints(*group, {.passesEdgesWithoutPoints = true});
  if (!edge.IsDone()) return Fail<Vec3>(edge.status);
  // Without an edge, or without two distinct points on it, the direction stays at zero.
  const std::optional<Vec3> direction = *edge.value ? DirectionAlong(**edge.value) : std::nullopt;
  // The zero vector is returned as a done answer, so a caller has to test the length before it
  // normalises or projects with it.
  return Answer<Vec3>::Of(direction.value_or(Vec3{}));
}

Answer<Vec3> CC5GSMPlane::GetPosition() const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  const CC5SpecAttribute* position = node_->FindAttribute("Position");
  if (position == nullptr) return Fail<Vec3>(kMissing);
  if (!position->value.HasValue()) return Fail<Vec3>(FeatureStatus::kNoValue);
  const std::span<const double> values = position->value.Doubles();
  if (values.size() < 3) return Fail<Vec3>(kAbsent);
  return Answer<Vec3>::Of({values[0], values[1], values[2]});
}

Answer<int> CC5GSMPlane::GetOrientation() const {
  const auto type = Follow(node_, {{"TypeObject"}}, kObjectOnly);
  if (!type.IsDone()) return Fail<int>(type.status);
  // The default statuses are replaced here so that a missing attribute, one without a value and an
  // unreadable one stay distinct for the caller.
  const Answer<int> stored =
      ReadInt(*type.value, "Orientation", {kNoNode, kMissing, FeatureStatus::kNoValue, kAbsent});
  if (!stored.IsDone()) return stored;
  const std::optional<int> orientation = OrientationOf(*stored.value);
  return orientation ? Answer<int>::Of(*orientation) : Fail<int>(kAbsent);
}

// Looks through all scopes that the context gives for the node, not just scope_, and takes the
// first face found. The two axes are the surface's derivatives as evaluated, neither scaled to
// unit length nor made perpendicular here.
Answer<PlaneAxes> CC5GSMPlane::GetPlaneAxes() const {
  FeatureEntities* entities = Entities();
  if (node_ == nullptr) return Fail<PlaneAxes>(kNoNode);
  if (entities == nullptr) return Fail<PlaneAxes>(kAbsent);
  for (const CC5MfBrpScope* scope : ScopesOf(context_, node_)) {
    CC5Face* face = FirstOfScope(*scope, [&](int id) { return entities->FindFace(id); });
    if (face == nullptr) continue;
    const CC5Surface* surface = face->GetSurface();
    const auto at = surface != nullptr ? surface->Evaluate({0.5, 0.5}, 1) : std::nullopt;
    // The first face decides: without a surface, or with one that cannot be evaluated, the answer
    // is kAbsent and the remaining scopes are not searched.
    if (!at) return Fail<PlaneAxes>(kAbsent);
    return Answer<PlaneAxes>::Of({at->du, at->dv, at->point});
  }
  return Fail<PlaneAxes>(kAbsent);
}

CC5CurveSegment* CC5GSMPlane::FindPlaneEdge(int position) const {
  FeatureEntities* entities = Entities();
  if (node_ == nullptr || scope_ == nullptr || entities == nullptr) return nullptr;
  // The plane's result lists its face and then its edges.
  const std::size_t node = position == 1 ? 3 : 2;
  if (node >= scope_->nodes.size() || scope_->nodes[node] == nullptr) return nullptr;
  return entities->FindEdge(scope_->nodes[node]->GetFirstId());
}

Answer<CC5Shape> CC5GSMExtrude::GetProfile() const { return ReferenceOf("Element1", kNoReader); }

Answer<CC5GSMDirection> CC5GSMExtrude::GetDirectionElement() const {
  const auto object = Follow(node_, {{"Direction"}}, kObjectOnly);
  if (!object.IsDone()) return Fail<CC5GSMDirection>(object.status);
  // Built directly instead of through the factory, because the caller gets the direction reader as
  // its own type and not as a general shape.
  return Answer<CC5GSMDirection>::Of(CC5GSMDirection(*object.value, context_));
}

// The attribute names which length is wanted; it links to a literal, whose first number is the
// answer.
Answer<double> CC5GSMExtrude::GetLength(std::string_view attribute) const {
  const auto literal = Follow(node_, {{attribute}}, kObjectOnly);
  if (!literal.IsDone()) return Fail<double>(literal.status);
  return FirstLiteralDouble(*literal.value);
}

Answer<bool> CC5GSMExtrude::GetOrientationFlag() const {
  const Answer<int> stored =
      ReadInt(node_, "Orientation", {kNoNode, kMissing, FeatureStatus::kNoValue, kAbsent});
  // The last slot of the status map above is used as a marker: that case counts as an unset flag,
  // while a missing attribute or one without a value stays a failure.
  if (stored.status == kAbsent) return Answer<bool>::Of(false);
  if (!stored.IsDone()) return Fail<bool>(stored.status);
  // Any number but zero sets the flag, so 1 and -1 both give true.
  return Answer<bool>::Of(*stored.value != 0);
}

Answer<Vec3> CC5GSMZeroDim::GetPoint() const {
  if (node_ == nullptr) return Fail<Vec3>(kNoNode);
  if (scope_ == nullptr) return Fail<Vec3>(kNoScope);
  FeatureEntities* entities = Entities();
  CC5Group* group = entities != nullptr ? entities->FindGroup(scope_->FirstId()) : nullptr;
  // The type is checked because the members are then used as points themselves.
  if (group == nullptr || group->GetTypeCode() != entity_type::kPointGroup)
    return Fail<Vec3>(kAbsent);
  // Null instead of the entities makes FirstPointOf take each member itself, without a lookup by
  // id.
  return FirstPointOf(group, nullptr);
}

Answer<int> CC5GSMMultiSel::GetItemCount() const {
  if (node_ == nullptr) return Fail<int>(kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr) return Fail<int>(kMissing);
  if (!list->value.HasValue()) return Fail<int>(FeatureStatus::kNoValue);
  return Answer<int>::Of(static_cast<int>(list->value.Objects().size()));
}

Answer<MultiSelItem> CC5GSMMultiSel::GetItem(int index) const {
  using A = Answer<MultiSelItem>;
  if (node_ == nullptr) return A::Failed(kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr) return A::Failed(kMissing);
  if (!list->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  const SpecObjects items = list->value.Objects();
  // Comes before the range check, so an empty list answers kWrongKind for every index, while a bad
  // index into a filled list answers kNoNode.
  if (items.empty()) return A::Failed(kWrongKind);
  if (index < 0 || index >= static_cast<int>(items.size())) return A::Failed(kNoNode);
  const CC5SpecObject& item = *items[static_cast<std::size_t>(index)];
  MultiSelItem read{.active = item.IsActive()};
  // An inactive item is not asked whether it is shown; the field keeps its default.
  if (read.active) read.shown = item.IsShownInTree();
  // This failure still carries a value: the caller can read active and shown from it although
  // there is no reader. The same holds for the last return below.
  if (item.GetTypeName().empty()) return {kNoReader, read};
  // The type goes through ResolveHoleType first, so the factory chooses the reader from what that
  // returns and not from the item as listed.
  read.reader = CC5FeatureFactory().Init(ResolveHoleType(item), context_).Create();
  return read.reader ? A::Of(std::move(read)) : A{kNoReader, read};
}

// Counts whatever the value holds, without asking that the entries be objects.
Answer<int> CC5GSMLoft::CountOf(std::string_view attribute) const {
  if (node_ == nullptr) return Fail<int>(kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute(attribute);
  if (list == nullptr) return Fail<int>(kMissing);
  if (!list->value.HasValue()) return Fail<int>(FeatureStatus::kNoValue);
  return Answer<int>::Of(static_cast<int>(list->value.GetCount()));
}

Answer<CC5Sketch> CC5GSMLoft::CurveOf(std::string_view list, int index,
                                      std::string_view curve) const {
  // A negative index is caught before the cast below, which would wrap it to a very large unsigned
  // number.
  if (index < 0) return Fail<CC5Sketch>(kOutOfRange);
  const auto item = Follow(node_, {{list, static_cast<std::size_t>(index)}});
  if (!item.IsDone()) return Fail<CC5Sketch>(item.status);
  const CC5SpecAttribute* curves = (*item.value)->FindAttribute(curve);
  // The curve attribute must hold an object of the sketch type; a section or guide given by
  // another kind of feature answers kAbsent.
  const CC5SpecObject* sketch =
      curves != nullptr ? curves->FindObjectOfType(spec_type::kSketch) : nullptr;
  if (sketch == nullptr) return Fail<CC5Sketch>(kAbsent);
  return Answer<CC5Sketch>::Of(CC5Sketch(sketch, context_));
}

Answer<CC5Sketch> CC5GSMLoft::GetSection(int index) const {
  return CurveOf("Sections", index, "SectionCurve");
}

Answer<CC5Sketch> CC5GSMLoft::GetGuide(int index) const {
  return CurveOf("Guides", index, "GuideCurve");
}

Answer<CC5Sketch> CC5GSMLoft::GetSpine() const {
  const Answer<int> calculated = GetCalculatedSpine();
  if (!calculated.IsDone()) return Fail<CC5Sketch>(calculated.status);
  // Only the value 1 leads on to the attribute; any other setting answers kAbsent without looking
  // at it.
  if (*calculated.value != 1) return Fail<CC5Sketch>(kAbsent);
  const CC5SpecAttribute* spine = node_->FindAttribute("Spine");
  const CC5SpecObject* line = spine != nullptr ? spine->FindObjectOfType(kGsmLine) : nullptr;
  if (line == nullptr) return Fail<CC5Sketch>(kAbsent);
  // The sketch reader's view of a B-rep result holds for any feature.
  return Answer<CC5Sketch>::Of(CC5Sketch(line, context_));
}

Answer<CC5CurveSegment*> CC5GSMAxis::GetSegment() const {
  if (node_ == nullptr || scope_ == nullptr) return Fail<CC5CurveSegment*>(kNoNode);
  CC5CurveSegment* segment = FindScopeSegment();
  return segment != nullptr ? Answer<CC5CurveSegment*>::Of(segment)
                            : Fail<CC5CurveSegment*>(kAbsent);
}

Answer<PointAndDirection> CC5GSMAxis::GetDirectionAndPoint() const {
  const Answer<CC5CurveSegment*> segment = GetSegment();
  if (!segment.IsDone()) return Fail<PointAndDirection>(segment.status);
  // An axis line is read at the middle of its curve, against the segment where it is reversed.
  const bool axisLine = node_->GetName() == "GSMAxisLine";
  std::optional<PointAndDirection> at =
      axisLine ? EvaluateSegmentMiddle(**segment.value) : EvaluateSegment(**segment.value, 0.0);
  if (!at) return Fail<PointAndDirection>(kAbsent);
  // Turns the direction and leaves the point where it is: (0,0,1) becomes (0,0,-1). Other axes
  // keep the direction as evaluated, even on a reversed segment.
  if (axisLine && (*segment.value)->IsReversed()) at->direction = -at->direction;
  return Answer<PointAndDirection>::Of(*at);
}

}  // namespace quilmora::v5
