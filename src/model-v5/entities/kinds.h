// kinds.h: how an entity is made from its record. Each family lists one row for each of its
// record types in its .cpp, beside the classes; factories.cpp only looks the rows up.
#pragma once
#include <span>

#include "model-v5/entities/face.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/segment.h"

namespace quilmora::v5::kinds {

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

// One row for each curve type: its entity, and its segments'.
struct CurveKind {
  int type;
  std::unique_ptr<CC5Curve> (*make)(const Place& at);
  std::unique_ptr<CC5CurveSegment> (*makeSegment)(const Place& at, int support, int index);
};

// One row for each surface type as it is read: its entity, and the face that lies on it.
struct SurfaceKind {
  int type;
  std::unique_ptr<CC5Surface> (*make)(const Place& at);
  std::unique_ptr<CC5Face> (*makeFace)(const Place& at, int position);
};

// The ways of making an entity that more than one family uses.

// An entity made from its record's values alone.
template <class Base, class Entity>
std::unique_ptr<Base> Plain(const Place& at) {
  return at.Make<Entity>();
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

// The rows of each family.
std::span<const CurveKind> SpaceCurveKinds();
std::span<const CurveKind> UvCurveKinds();
std::span<const SurfaceKind> AnalyticSurfaceKinds();
std::span<const SurfaceKind> SweptSurfaceKinds();
std::span<const SurfaceKind> SplineSurfaceKinds();
std::span<const SurfaceKind> LinkedSurfaceKinds();

}  // namespace quilmora::v5::kinds
