// factories.cpp: makes the entity that matches a record, with all that it rests on.
#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/spline_surfaces.h"
#include "model-v5/entities/swept_surfaces.h"
#include "model-v5/entities/uv_curves.h"

namespace quilmora::v5 {

using namespace record_type;

namespace {

// Bounds how deeply geometry may rest on other geometry, which also ends cycles of links. The
// depth is the thread's: entities of one part may be made on several threads at once, and what
// one entity rests on is made on the thread that makes it.
class NestingGuard {
 public:
  // Offsets weigh more, because each multiplies the cost of evaluating what lies beneath it.
  explicit NestingGuard(int type)
      : weight_(type == kProcCurve || type == kProcOffsetSurface ? 16 : 1) {
    depth_ += weight_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { depth_ -= weight_; }

  bool IsTooDeep() const { return depth_ > kMaxDepth; }

 private:
  static constexpr int kMaxDepth = 95;
  static thread_local int depth_;
  int weight_;
};

thread_local int NestingGuard::depth_ = 0;

// Where a new entity belongs.
struct Place {
  CC5Part& part;
  int record;
  CC5Entity* owner;

  const C5GeomContext& Geometry() const { return part.GetContext(); }
  int Type() const { return Geometry().GetType(record); }
  int Link(int position) const { return Geometry().GetLink(record, position); }

  // Null when the entity needs its record's values and those cannot be decoded.
  template <class Entity, class... Rest>
  std::unique_ptr<Entity> Make(Rest&&... rest) const {
    if constexpr (requires { typename Entity::Data; }) {
      const auto* data = Geometry().Get<typename Entity::Data>(record);
      if (data == nullptr) return nullptr;
      return std::make_unique<Entity>(*data, part, record, owner, std::forward<Rest>(rest)...);
    } else {
      return std::make_unique<Entity>(part, record, owner, std::forward<Rest>(rest)...);
    }
  }

  // Makes the entity of the given type, for classes that differ by nothing else.
  template <class Base, template <int> class Kind, int... kTypes, class... Rest>
  std::unique_ptr<Base> MakeOneOf(int type, Rest... rest) const {
    std::unique_ptr<Base> entity;
    ((type == kTypes && (entity = Make<Kind<kTypes>>(rest...))), ...);
    return entity;
  }
};

int CurveTypeOf(const C5GeomContext& geometry, int record) {
  const int type = geometry.GetType(record);
  return type == kSpiral && !geometry.IsSpiral(record) ? kHelix : type;
}

std::unique_ptr<CC5Curve> MakeSpiral(const Place& at) {
  const auto* radius = at.Geometry().Get<EndValueLawRecord>(at.Link(0));
  const auto* angle = at.Geometry().Get<EndValueLawRecord>(at.Link(2));
  if (radius == nullptr || angle == nullptr || angle->values.Length() == 0) return nullptr;
  return at.Make<CC5Spiral>(radius->values, angle->values);
}

std::unique_ptr<CC5Curve> MakeHelix(const Place& at) {
  const auto law = [&](int position) {
    return at.Geometry().Get<LawSplineRecord>(at.Link(position));
  };
  const CC5Helix::Laws laws{law(0), law(1), law(2)};
  if (at.Link(0) != kNoValue && !(laws.radius && laws.height && laws.angle)) return nullptr;
  return at.Make<CC5Helix>(laws);
}

EdgeSupport FindEdgeSupport(const Place& at) {
  EdgeSupport support;
  const CC5Entity* loop = at.owner != nullptr && at.owner->IsOwnedBy(entity_type::kLoop)
                              ? at.owner->GetOwnerGroup()
                              : nullptr;
  CC5Entity* face = loop != nullptr ? loop->GetOwnerGroup() : nullptr;
  if (face != nullptr && entity_type::IsFace(face->GetTypeCode())) {
    support.face = static_cast<CC5Face*>(face);
    support.surface = support.face->GetSurface();
  } else {
    support.owned = C5CreateSurfaceEntity(at.part, at.Link(0), nullptr);
    support.surface = support.owned.get();
  }
  return support;
}

template <class Base, class Entity>
std::unique_ptr<Base> Plain(const Place& at) {
  return at.Make<Entity>();
}

// A curve in the parameters of the surface of its face, or else of its first link.
template <class Entity>
std::unique_ptr<CC5Curve> OnEdgeSupport(const Place& at) {
  EdgeSupport support = FindEdgeSupport(at);
  return support.surface != nullptr ? at.Make<Entity>(std::move(support)) : nullptr;
}

// A curve or surface that rests on the curve behind its first link.
template <class Base, class Entity>
std::unique_ptr<Base> OnCurve(const Place& at) {
  auto curve = C5CreateCurveEntity(at.part, at.Geometry().GetSupportRecord(at.record), nullptr);
  return curve ? at.Make<Entity>(std::move(curve)) : nullptr;
}

template <class Entity>
std::unique_ptr<CC5Surface> OnSurface(const Place& at) {
  auto surface = C5CreateSurfaceEntity(at.part, at.Link(0), at.owner);
  return surface ? at.Make<Entity>(std::move(surface)) : nullptr;
}

template <int kType>
std::unique_ptr<CC5CurveSegment> SegmentIn(const Place& at, int support, int index) {
  return at.Make<SegmentOn<kType>>(support, index);
}

template <class Face>
std::unique_ptr<CC5Face> FaceIn(const Place& at, int position) {
  return at.Make<Face>(position);
}

// One row for each curve type: its entity, and its segments'.
struct CurveKind {
  int type;
  std::unique_ptr<CC5Curve> (*make)(const Place& at);
  std::unique_ptr<CC5CurveSegment> (*makeSegment)(const Place& at, int support, int index);
};

// clang-format off
constexpr CurveKind kCurveKinds[] = {
    {kLine, Plain<CC5Curve, CC5Line>, SegmentIn<kLine>},
    {kArc, Plain<CC5Curve, CC5Arc>, SegmentIn<kArc>},
    {kEllipse, Plain<CC5Curve, CC5Ellipse>, SegmentIn<kEllipse>},
    {kSpiral, MakeSpiral, SegmentIn<kSpiral>},
    {kHelix, MakeHelix, SegmentIn<kHelix>},
    {kProcCurve, OnCurve<CC5Curve, CC5ProcCurve>, SegmentIn<kProcCurve>},
    {kPolynomialCurve, Plain<CC5Curve, CC5PolynomialCurve>, SegmentIn<kPolynomialCurve>},
    {kBSplineCurve, Plain<CC5Curve, CC5BSplineCurve>, SegmentIn<kBSplineCurve>},
    {kEdgeLine, OnEdgeSupport<CC5EdgeLine>, SegmentIn<kEdgeLine>},
    {kEdgeArc, OnEdgeSupport<CC5EdgeArc>, SegmentIn<kEdgeArc>},
    {kEdgeEllipse, OnEdgeSupport<CC5EdgeEllipse>, SegmentIn<kEdgeEllipse>},
    {kEdgeParabola, OnEdgeSupport<CC5EdgeParabola>, SegmentIn<kEdgeParabola>},
    {kEdgeHyperbola, OnEdgeSupport<CC5EdgeHyperbola>, SegmentIn<kEdgeHyperbola>},
    {kEdgeEquCurve, OnEdgeSupport<CC5EdgeEquCurve>, SegmentIn<kEdgeEquCurve>},
    {kEdgePolynomialCurve, OnEdgeSupport<CC5EdgePolynomialCurve>, SegmentIn<kEdgePolynomialCurve>},
    {kEdgeBSplineCurve, OnEdgeSupport<CC5EdgeBSplineCurve>, SegmentIn<kEdgeBSplineCurve>},
};
// clang-format on

// One row for each surface type as it is read: its entity, and the face that lies on it.
struct SurfaceKind {
  int type;
  std::unique_ptr<CC5Surface> (*make)(const Place& at);
  std::unique_ptr<CC5Face> (*makeFace)(const Place& at, int position);
};

// clang-format off
constexpr SurfaceKind kSurfaceKinds[] = {
    {kPlane, Plain<CC5Surface, CC5Plane>, FaceIn<FaceOn<kPlane>>},
    {kCylinder, Plain<CC5Surface, CC5Cylinder>, FaceIn<FaceOn<kCylinder>>},
    {kCone, Plain<CC5Surface, CC5Cone>, FaceIn<FaceOn<kCone>>},
    {kSphere, Plain<CC5Surface, CC5Sphere>, FaceIn<FaceOn<kSphere>>},
    {kTorus, Plain<CC5Surface, CC5Torus>, FaceIn<FaceOn<kTorus>>},
    {kExtrude, OnCurve<CC5Surface, CC5Extrude>, FaceIn<FaceOn<kExtrude>>},
    {kRevolve, OnCurve<CC5Surface, CC5Revolve>, FaceIn<FaceOn<kRevolve>>},
    {kSweep, OnSurface<CC5Sweep>, FaceIn<FaceOn<kSweep>>},
    {kOffsetSurface, OnSurface<CC5OffsetSurface>, FaceIn<CC5OffsetFace>},
    {kProcOffsetSurface, OnSurface<CC5ProcOffsetSurface>, FaceIn<FaceOn<kProcOffsetSurface>>},
    {kFilletCR, Plain<CC5Surface, CC5FilletCR>, FaceIn<FaceOn<kFilletCR>>},
    {kBSplineSurface, Plain<CC5Surface, CC5BSplineSurface>, FaceIn<FaceOn<kBSplineSurface>>},
    {kFillet, OnSurface<CC5Fillet>, FaceIn<FaceOn<kFillet>>},
    {kDraftSurface, OnSurface<CC5DraftSurface>, FaceIn<FaceOn<kDraftSurface>>},
    {kRuleSurface, Plain<CC5Surface, CC5RuleSurface>, FaceIn<FaceOn<kRuleSurface>>},
    {kChamferSurface, OnSurface<CC5ChamferSurface>, FaceIn<FaceOn<kChamferSurface>>},
    {kNonLinTrfSurface, OnSurface<CC5NonLinTrfSurface>, FaceIn<FaceOn<kNonLinTrfSurface>>},
    {kLinTrfSurface, OnSurface<CC5LinTrfSurface>, FaceIn<FaceOn<kLinTrfSurface>>},
    {kSpecSurface, OnSurface<CC5SpecSurface>, FaceIn<FaceOn<kSpecSurface>>},
};
// clang-format on

template <class Kind, std::size_t kCount>
const Kind* FindKind(const Kind (&kinds)[kCount], int type) {
  const Kind* kind = std::ranges::find(kinds, type, &Kind::type);
  return kind != std::end(kinds) ? kind : nullptr;
}

template <int kType>
using GroupOf = WithTypeCode<CC5Group, kType>;

}  // namespace

std::unique_ptr<CC5Curve> C5CreateCurveEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  const CurveKind* kind = FindKind(kCurveKinds, CurveTypeOf(at.Geometry(), record));
  return kind != nullptr ? kind->make(at) : nullptr;
}

std::unique_ptr<CC5Surface> C5CreateSurfaceEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  const SurfaceKind* kind = FindKind(kSurfaceKinds, SurfaceTypeOf(at.Type()));
  return kind != nullptr ? kind->make(at) : nullptr;
}

std::unique_ptr<CC5CurveSegment> C5CreateSegmentEntity(CC5Part& part, int record, CC5Entity* owner,
                                                       int support, int index) {
  const Place at{part, record, owner};
  const int curve = support != kNoValue ? support : at.Geometry().GetSupportRecord(record);
  const CurveKind* kind = FindKind(kCurveKinds, CurveTypeOf(at.Geometry(), curve));
  return kind != nullptr ? kind->makeSegment(at, support, index) : nullptr;
}

std::unique_ptr<CC5Face> C5CreateFaceEntity(CC5Part& part, int record, CC5Entity* owner,
                                            int position) {
  const Place at{part, record, owner};
  if (at.Type() != kFace) return nullptr;
  const SurfaceKind* kind =
      FindKind(kSurfaceKinds, SurfaceTypeOf(at.Geometry().GetType(at.Link(0))));
  return kind != nullptr ? kind->makeFace(at, position) : nullptr;
}

std::unique_ptr<CC5Point> C5CreateVertexPoint(CC5Part& part, int vertex, CC5Entity* owner) {
  const Place at{part, FindVertexPoint(part.GetContext(), vertex), owner};
  switch (at.Type()) {
    case kPoint:
      return at.Make<CC5Point>();
    case kPointOnCurve:
    case kPointOnCurves:
      return at.Make<CC5PointOnCurve>();
    case kPointOnSurface:
      return at.Make<CC5PointOnSurface>();
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5Group> C5CreateGroupEntity(CC5Part& part, int record) {
  using namespace entity_type;
  return Place{part, record, nullptr}
      .MakeOneOf<CC5Group, GroupOf, kPointGroup, kCurveGroup, kSurfaceGroup, kSolidGroup,
                 kCompoundGroup>(C5GeomGetTopRecordKind(part.GetContext(), record));
}

}  // namespace quilmora::v5
