// pattern_axes.cpp: pattern axes and directions, by the kind of element that gives them.
#include "model-v5/features/pattern_axes.h"

#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/loop.h"
#include "model-v5/entities/segment.h"
#include "model-v5/entities/uv_curves.h"
#include "model-v5/features/sketch_readers.h"
#include "model-v5/features/wireframe_readers.h"
#include "model-v5/naming/brep_block.h"
#include "model-v5/naming/name_resolver.h"

namespace quilmora::v5 {
namespace {

using enum FeatureStatus;
using Axis = PointAndDirection;

// Turns the element that a pattern refers to into an axis to turn about or a direction to repeat
// along. Both queries fetch the reference from an attribute of the pattern's node, then choose by
// its name or type name how to read it: a fixed table, a stored block of numbers, a face's surface
// or a segment's curve. The order of these tests matters, because one reference can match by name
// in one test and by type name in another. The helpers report failure as an empty optional or a
// status, and the queries turn that into the status of their answer.
constexpr std::size_t kSupportValues = 9;
// How the block of a sketch support fails.
constexpr StatusMap kSupportBlock{kNoNode, kMissing, FeatureStatus::kNoValue, kWrongKind};

Vec3 Triple(std::span<const double> values, std::size_t from) {
  return {values[from], values[from + 1], values[from + 2]};
}

// Of the standard planes, by name: the normal and then the two directions in the plane.
struct StandardPlane {
  std::string_view name;
  Vec3 normal, first, second;
};
// Each row is right-handed, the normal being first x second: for "zx-plane", z x x = y.
constexpr std::array<StandardPlane, 3> kStandardPlanes{{
    {"xy-plane", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"yz-plane", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"zx-plane", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
}};

const StandardPlane* FindStandardPlane(std::string_view name) {
  const auto found = std::ranges::find(kStandardPlanes, name, &StandardPlane::name);
  return found != kStandardPlanes.end() ? &*found : nullptr;
}

// The nine values are two directions and then the origin. `direction` is the offset of the one
// wanted: with 3, the direction is values 3 to 5 and the point is values 6 to 8.
Answer<Axis> SupportAxis(const CC5SpecObject& support, std::size_t direction) {
  const auto block = ReadBlock(&support, kSupportBlock, kSupportValues);
  if (!block.IsDone()) return Answer<Axis>::Failed(block.status);
  return Answer<Axis>::Of({Triple(*block.value, 6), Triple(*block.value, direction)});
}

// The normal of a face's surface and a point of it; a cylinder, cone or sphere gives its axis,
// which the sense of the reference does not turn.
std::optional<Axis> FaceAxis(CC5Face& face, bool& keepsSense) {
  const CC5Surface* surface = face.GetSurface();
  if (surface == nullptr) return std::nullopt;
  const CC5Surface& basis = surface->GetBasisSurface();
  keepsSense = false;
  if (const auto* plane = dynamic_cast<const CC5Plane*>(&basis)) {
    keepsSense = true;
    // The normal comes from the derivatives and not from the frame, so it follows the way the
    // surface is parametrized. That is why only a plane sets keepsSense.
    const auto at = basis.Evaluate({1.0, 1.0}, 1);
    if (!at) return std::nullopt;
    return Axis{plane->GetData().frame.origin, Normalized(Cross(at->du, at->dv))};
  }
  if (const auto* cylinder = dynamic_cast<const CC5Cylinder*>(&basis)) {
    // The product of x and y is used here, where the cone and sphere read z. Only the plane and
    // sphere results are normalized, so a caller must not count on unit length.
    const Transform& frame = cylinder->GetData().frame;
    return Axis{frame.origin, Cross(frame.x, frame.y)};
  }
  if (const auto* cone = dynamic_cast<const CC5Cone*>(&basis))
    return Axis{cone->GetData().frame.origin, cone->GetData().frame.z};
  // The type code alone justifies the static_cast below, so this test must stay ahead of it.
  if (basis.GetTypeCode() == record_type::kSphere) {
    const Transform& frame = static_cast<const CC5ToricSurface&>(basis).GetData().frame;
    return Axis{frame.origin, Normalized(frame.z)};
  }
  // Other surfaces have no axis to give.
  return std::nullopt;
}

// On a planar face, the centre of the arc that bounds it, when the reference's own scope names
// that face once: the pattern then turns about the hole or boss that the face surrounds.
std::optional<Vec3> PlaneFaceOrigin(CC5Face& face, const CC5SpecObject& reference,
                                    const FeatureContext* context) {
  const Answer<int> key = ReadInt(&reference, "CurrentResolveScopeInfo");
  if (!key.IsDone() || context == nullptr || context->naming == nullptr) return std::nullopt;
  const CC5MfBrpScope* scope = context->naming->FindScopeByKey(*key.value);
  if (scope == nullptr) return std::nullopt;
  const CC5BrpNameResolver resolver(*scope, face.GetGeometry());
  // Zero matches mean that the scope does not name the face, and two or more leave it ambiguous.
  // In both cases the caller keeps the plane's own origin.
  if (resolver.CountNodesNamed(resolver.NameOfId(face.GetId())) != 1) return std::nullopt;

  const std::unique_ptr<CC5Loop> loop = face.GetLoop(0);
  if (loop == nullptr || loop->GetEdgeCount() == 0) return std::nullopt;
  // Only one edge of the first loop is looked at: with four edges it is index 3 when the first
  // value is unset, else index 0. `edge` owns what `curve` points into, so it has to stay alive to
  // the end.
  const std::unique_ptr<CC5CurveSegment> edge =
      loop->GetEdge(loop->IsFirstValueUnset() ? loop->GetEdgeCount() - 1 : 0);
  const CC5Edge* curve = edge != nullptr ? edge->GetBasisEdge() : nullptr;
  if (curve == nullptr || curve->GetTypeCode() != record_type::kEdgeArc) return std::nullopt;
  const auto* arc = dynamic_cast<const CC5EllipticEdge*>(curve);
  if (arc == nullptr) return std::nullopt;
  const CC5Surface& support = curve->GetSupportSurface();
  // The centre is known only in the edge's uv space. Unmap takes it to the parameters of the
  // support surface, and evaluating there gives the point in space.
  const UvPoint centre = support.Unmap(UvPoint{.point = arc->GetConicCenterUV()});
  const auto at = support.Evaluate(centre.point, 0);
  return at ? std::optional(at->point) : std::nullopt;
}

// The start of a segment's curve and its tangent there, along the segment.
std::optional<Axis> SegmentAxis(CC5CurveSegment& segment) {
  std::optional<Axis> at = EvaluateSegmentStart(segment);
  // Only the direction turns; the point stays at the start that was evaluated, even for a reversed
  // segment.
  if (at && segment.IsReversed()) at->direction = -at->direction;
  return at;
}

// The first derivative at parameter 0 of a segment's curve.
std::optional<Vec3> TangentAtZero(CC5CurveSegment* segment, bool followsLoop) {
  const auto at = segment != nullptr ? EvaluateSegment(*segment, 0.0) : std::nullopt;
  if (!at) return std::nullopt;
  // Only an owner sense of exactly -1 turns the tangent; any other value leaves it as evaluated.
  return followsLoop && segment->GetOwnerSense() == -1 ? -at->direction : at->direction;
}

}  // namespace

CC5CurveSegment* FindSegmentOf(const CC5SpecObject& reference, const FeatureContext* context) {
  const std::string_view name = reference.GetName();
  if (name == "FeatureFEDGE" || name == "FeatureREDGE")
    return CC5EdgeReference(&reference, context).GetEdge().Or(nullptr);
  if (name == "FeatureWIREREDGE")
    return CC5EdgeReference(&reference, context).GetCurveSegment().Or(nullptr);
  // An axis line can carry the type name "GSMLine" too. The name test keeps it out of this branch
  // so that it reaches the axis reader below.
  if (name != "GSMAxisLine" && (name == "GSMLine" || reference.GetTypeName() == "GSMLine"))
    return CC5GSMLine(&reference, context).FindLineSegment();
  if (name == "FeatureAXIS") return CC5AxisReference(&reference, context).GetAxisCurve();
  if (name == "GSMAxisLine") return CC5GSMAxis(&reference, context).GetSegment().Or(nullptr);
  return nullptr;
}

namespace {

// An empty optional becomes kAbsent, whatever step it came from.
Answer<Vec3> Direction(std::optional<Vec3> direction) {
  return direction ? Answer<Vec3>::Of(*direction) : Answer<Vec3>::Failed(kAbsent);
}

// Values 3 to 5 of an element's block, or `from` of its sketch support's.
std::optional<Vec3> SketchDirection(const CC5SpecObject& reference, std::size_t fromSupport,
                                    bool ownWins) {
  const auto of = [](const CC5SpecObject* node, std::size_t from) -> std::optional<Vec3> {
    const auto block = ReadBlock(node, {}, from + 3);
    return block.IsDone() ? std::optional(Triple(*block.value, from)) : std::nullopt;
  };
  const CC5SpecObject* parent = reference.GetParent();
  if (parent == nullptr || parent->GetTypeName() != "SketchSupport") return of(&reference, 3);
  // A sketch support must yield its values even when the element's own are preferred; without them
  // the result is empty. For "VDirection", the element's values 3 to 5 win if its block reads,
  // else the support's 3 to 5 stand in.
  const std::optional<Vec3> support = of(parent, fromSupport);
  if (!support || !ownWins) return support;
  return of(&reference, 3).value_or(*support);
}

}  // namespace

// Tries the standard planes, then sketch directions, faces, explicit axes and last segments. A
// face that gives no axis is no failure yet: control falls through to the later tests.
Answer<Axis> CC5PatternAxes::GetRotationAxis() const {
  using A = Answer<Axis>;
  const CC5SpecObject* reference =
      node_ != nullptr ? node_->GetObjectAttribute("Direction") : nullptr;
  if (reference == nullptr) return A::Failed(kNoNode);
  const std::string_view name = reference->GetName();
  if (name.empty()) return A::Failed(kAbsent);
  if (const StandardPlane* plane = FindStandardPlane(name)) return A::Of({{}, plane->normal});

  if (name == "HDirection" || name == "VDirection") {
    const CC5SpecObject* support = reference->GetParent();
    if (support == nullptr) return A::Failed(kNoParent);
    if (support->GetTypeName().empty()) return A::Failed(kAbsent);
    if (support->GetTypeName() != "SketchSupport") return A::Failed(kNoParent);
    return SupportAxis(*support, name == "HDirection" ? 0 : 3);
  }
  // A support given directly turns about its first direction, as "HDirection" does. An element
  // named "GSMAxisLine" is left for the segment path at the end.
  if (name != "GSMAxisLine" && reference->GetTypeName() == "SketchSupport")
    return SupportAxis(*reference, 0);

  // A face: the axis of its surface, or a plane's normal against the reference's sense.
  CC5Face* face = nullptr;
  bool reversed = false;
  if (name == "GSMPlane") {
    const CC5MfBrpScope* scope = FirstScopeOf(context_, reference);
    // A missing context gives null entities, so one test covers both. The face then stays null and
    // the later tests still run.
    if (FeatureEntities* entities = context_ != nullptr ? context_->entities : nullptr;
        scope != nullptr && entities != nullptr)
      face = FirstOfScope(*scope, [&](int id) { return entities->FindFace(id); });
  } else if (name == "FeatureFSUR" || name == "FeatureRSUR") {
    const CC5FaceReference faceReference(reference, context_);
    face = faceReference.GetSupportFace().Or(nullptr);
    reversed = faceReference.IsReversed();
  }
  if (face != nullptr) {
    bool keepsSense = false;
    std::optional<Axis> axis = FaceAxis(*face, keepsSense);
    // Only a plane's point is replaced, since the other surfaces already give a point on their
    // axis.
    if (axis && keepsSense)
      axis->point = PlaneFaceOrigin(*face, *reference, context_).value_or(axis->point);
    // For "FeatureFSUR" on a plane with normal (0, 0, 1), an unreversed reference gives (0, 0, -1)
    // and a reversed one keeps (0, 0, 1).
    if (axis) {
      // Only the named references know their sense; a plane of the wireframe is read as it is.
      if (keepsSense && name != "GSMPlane" && !reversed) axis->direction = -axis->direction;
      return A::Of(*axis);
    }
  }

  if (reference->GetTypeName() == "GSMAxisExplicit")
    return CC5GSMAxis(reference, context_).GetDirectionAndPoint();
  CC5CurveSegment* segment = FindSegmentOf(*reference, context_);
  const std::optional<Axis> axis = segment != nullptr ? SegmentAxis(*segment) : std::nullopt;
  return axis ? A::Of(*axis) : A::Failed(kAbsent);
}

// `second` first picks the attribute. After that it matters only for standard planes, "GSMPlane"
// and "FeatureFSUR", where one element offers two directions; the other kinds give the same vector
// for either.
Answer<Vec3> CC5PatternAxes::GetDirection(bool second) const {
  using A = Answer<Vec3>;
  if (node_ == nullptr) return A::Failed(kNoNode);
  const CC5SpecObject* reference = node_->GetObjectAttribute(second ? "Line2" : "Line1");
  if (reference == nullptr) return A::Failed(kAbsent);
  const std::string_view name = reference->GetName();

  if (const StandardPlane* plane = FindStandardPlane(name)) {
    // The reader itself is not used. Creating it only checks that the reference can be read, and
    // the directions come from the table.
    if (!CC5FeatureFactory().Init(reference, context_).Create()) return A::Failed(kNoReader);
    return A::Of(second ? plane->second : plane->first);
  }
  if (name == "GSMPlane")
    return Direction(
        TangentAtZero(CC5GSMPlane(reference, context_).FindPlaneEdge(second ? 2 : 1), true));
  if (name == "HDirection") return Direction(SketchDirection(*reference, 0, false));
  if (name == "VDirection") return Direction(SketchDirection(*reference, 3, true));
  if (reference->GetTypeName() == "SketchSupport") {
    const auto block = ReadBlock(reference, {}, 6);
    return block.IsDone() ? A::Of(Triple(*block.value, 3)) : A::Failed(block.status);
  }
  if (name == "FeatureAXIS")
    return Direction(TangentAtZero(CC5AxisReference(reference, context_).GetAxisCurve(), true));
  if (name == "FeatureWIREREDGE")
    return Direction(
        TangentAtZero(CC5EdgeReference(reference, context_).GetCurveSegment().Or(nullptr), true));
  if (reference->GetTypeName() == "GSMLine")
    return Direction(TangentAtZero(CC5GSMLine(reference, context_).FindLineSegment(), false));

  if (name == "FeatureFSUR") {
    CC5Face* face = CC5FaceReference(reference, context_).GetSupportFace().Or(nullptr);
    if (face == nullptr) return A::Failed(kNoReader);
    const CC5SpecObject* support = reference->GetObjectAttribute("Support");
    const bool onAxisSystem = support != nullptr && support->IsInCatalog(catalog::kAxisSystem);
    const CC5Surface* surface = face->GetSurface();
    // The derivatives at (1, 1) are returned with the length they have, not normalized.
    const auto at = surface != nullptr ? surface->Evaluate({1.0, 1.0}, 1) : std::nullopt;
    if (!at) return A::Failed(kAbsent);
    if (!second) return A::Of(at->du);
    // A face of a solid turns its second direction with the skin.
    const bool turned = !onAxisSystem && !face->IsReversedInSkin().value_or(false);
    // When the sense in the skin is unknown it counts as not reversed, so dv is negated unless the
    // face lies on an axis system.
    return A::Of(turned ? -at->dv : at->dv);
  }
  if (name == "FeatureFEDGE") {
    const CC5EdgeReference edgeReference(reference, context_);
    CC5CurveSegment* edge = edgeReference.GetEdge().Or(nullptr);
    if (edge == nullptr) return A::Failed(kNoReader);
    const std::optional<Axis> start = EvaluateSegmentStart(*edge);
    if (!start) return A::Failed(kAbsent);
    // The edge along its face, and then along the reference's result.
    const int sense = edge->GetOwnerSense();
    // With senses of 1 and -1 the two turns combine so that the reference's sense decides. Edge -1
    // with reference 1 turns twice and keeps the start tangent, while edge -1 with reference -1
    // turns once, as does edge 1 with reference -1.
    Vec3 direction = sense == -1 ? -start->direction : start->direction;
    if (sense * edgeReference.GetReferenceSense() == -1) direction = -direction;
    return A::Of(direction);
  }
  if (name == "Sketch") {
    // The sketch's v axis is taken against its sense, for the first and the second direction
    // alike.
    const Answer<SketchAxis> axis = CC5Sketch(reference, context_).GetAbsoluteAxis();
    return axis.IsDone() ? A::Of(-axis.value->v) : A::Failed(axis.status);
  }
  if (name == "GSMAxisExplicit") {
    const Answer<Axis> axis = CC5GSMAxis(reference, context_).GetDirectionAndPoint();
    return axis.IsDone() ? A::Of(axis.value->direction) : A::Failed(axis.status);
  }
  return A::Failed(kNoReader);
}

}  // namespace quilmora::v5
