// factories.cpp: makes the entity that matches a record, with all that it rests on.
#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/edge_curves.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/part.h"
#include "model-v5/entities/spline_surfaces.h"
#include "model-v5/entities/swept_surfaces.h"

namespace quilmora::v5 {

using namespace record_type;

// Bounds how deeply geometry may rest on other geometry, which also ends cycles of links.
class NestingGuard {
 public:
  // Offsets weigh more, because each multiplies the cost of evaluating what lies beneath it.
  NestingGuard(CC5Part& part, int type)
      : depth_(part.nesting_), weight_(type == kProcCurve || type == kProcOffsetSurface ? 16 : 1) {
    depth_ += weight_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { depth_ -= weight_; }

  bool IsTooDeep() const { return depth_ > kMaxDepth; }

 private:
  static constexpr int kMaxDepth = 95;
  int& depth_;
  int weight_;
};

namespace {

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

std::unique_ptr<CC5Curve> MakeEdge(const Place& at) {
  EdgeSupport support = FindEdgeSupport(at);
  if (support.surface == nullptr) return nullptr;
  switch (at.Type()) {
    case kEdgeLine:
      return at.Make<CC5EdgeLine>(std::move(support));
    case kEdgeArc:
      return at.Make<CC5EdgeArc>(std::move(support));
    case kEdgeEllipse:
      return at.Make<CC5EdgeEllipse>(std::move(support));
    case kEdgeParabola:
      return at.Make<CC5EdgeParabola>(std::move(support));
    case kEdgeHyperbola:
      return at.Make<CC5EdgeHyperbola>(std::move(support));
    case kEdgeEquCurve:
      return at.Make<CC5EdgeEquCurve>(std::move(support));
    case kEdgePolynomialCurve:
      return at.Make<CC5EdgePolynomialCurve>(std::move(support));
    default:
      return at.Make<CC5EdgeBSplineCurve>(std::move(support));
  }
}

// A curve or surface that rests on the curve behind its first link.
template <class Entity>
std::unique_ptr<Entity> MakeOnCurve(const Place& at) {
  auto curve = C5CreateCurveEntity(at.part, at.Geometry().GetSupportRecord(at.record), nullptr);
  return curve ? at.Make<Entity>(std::move(curve)) : nullptr;
}

template <class Entity>
std::unique_ptr<Entity> MakeOnSurface(const Place& at) {
  auto surface = C5CreateSurfaceEntity(at.part, at.Link(0), at.owner);
  return surface ? at.Make<Entity>(std::move(surface)) : nullptr;
}

template <int kType>
using GroupOf = WithTypeCode<CC5Group, kType>;

}  // namespace

std::unique_ptr<CC5Curve> C5CreateCurveEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(part, at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  if (IsEdgeCurveType(at.Type())) return MakeEdge(at);
  switch (CurveTypeOf(at.Geometry(), record)) {
    case kLine:
      return at.Make<CC5Line>();
    case kArc:
      return at.Make<CC5Arc>();
    case kEllipse:
      return at.Make<CC5Ellipse>();
    case kSpiral:
      return MakeSpiral(at);
    case kHelix:
      return MakeHelix(at);
    case kProcCurve:
      return MakeOnCurve<CC5ProcCurve>(at);
    case kPolynomialCurve:
      return at.Make<CC5PolynomialCurve>();
    case kBSplineCurve:
      return at.Make<CC5BSplineCurve>();
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5Surface> C5CreateSurfaceEntity(CC5Part& part, int record, CC5Entity* owner) {
  const Place at{part, record, owner};
  const NestingGuard nesting(part, at.Type());
  if (nesting.IsTooDeep()) return nullptr;
  switch (SurfaceTypeOf(at.Type())) {
    case kPlane:
      return at.Make<CC5Plane>();
    case kCylinder:
      return at.Make<CC5Cylinder>();
    case kCone:
      return at.Make<CC5Cone>();
    case kSphere:
      return at.Make<CC5Sphere>();
    case kTorus:
      return at.Make<CC5Torus>();
    case kFilletCR:
      return at.Make<CC5FilletCR>();
    case kBSplineSurface:
      return at.Make<CC5BSplineSurface>();
    case kRuleSurface:
      return at.Make<CC5RuleSurface>();
    case kExtrude:
      return MakeOnCurve<CC5Extrude>(at);
    case kRevolve:
      return MakeOnCurve<CC5Revolve>(at);
    case kSweep:
      return MakeOnSurface<CC5Sweep>(at);
    case kOffsetSurface:
      return MakeOnSurface<CC5OffsetSurface>(at);
    case kProcOffsetSurface:
      return MakeOnSurface<CC5ProcOffsetSurface>(at);
    case kFillet:
      return MakeOnSurface<CC5Fillet>(at);
    case kDraftSurface:
      return MakeOnSurface<CC5DraftSurface>(at);
    case kChamferSurface:
      return MakeOnSurface<CC5ChamferSurface>(at);
    case kNonLinTrfSurface:
      return MakeOnSurface<CC5NonLinTrfSurface>(at);
    case kLinTrfSurface:
      return MakeOnSurface<CC5LinTrfSurface>(at);
    case kSpecSurface:
      return MakeOnSurface<CC5SpecSurface>(at);
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5CurveSegment> C5CreateSegmentEntity(CC5Part& part, int record, CC5Entity* owner,
                                                       int support, int index) {
  const Place at{part, record, owner};
  const int curve = support != kNoValue ? support : at.Geometry().GetSupportRecord(record);
  return at
      .MakeOneOf<CC5CurveSegment, SegmentOn, kLine, kArc, kEllipse, kSpiral, kHelix, kProcCurve,
                 kPolynomialCurve, kBSplineCurve, kEdgeLine, kEdgeArc, kEdgeEllipse, kEdgeParabola,
                 kEdgeHyperbola, kEdgeEquCurve, kEdgePolynomialCurve, kEdgeBSplineCurve>(
          CurveTypeOf(at.Geometry(), curve), support, index);
}

std::unique_ptr<CC5Face> C5CreateFaceEntity(CC5Part& part, int record, CC5Entity* owner,
                                            int position) {
  const Place at{part, record, owner};
  if (at.Type() != kFace) return nullptr;
  const int type = SurfaceTypeOf(at.Geometry().GetType(at.Link(0)));
  if (type == kOffsetSurface) return at.Make<CC5OffsetFace>(position);
  return at
      .MakeOneOf<CC5Face, FaceOn, kPlane, kCylinder, kCone, kSphere, kTorus, kExtrude, kRevolve,
                 kSweep, kProcOffsetSurface, kFilletCR, kBSplineSurface, kFillet, kDraftSurface,
                 kRuleSurface, kChamferSurface, kNonLinTrfSurface, kLinTrfSurface, kSpecSurface>(
          type, position);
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
