// topology.h: from vertices up to lumps. Each CreateEntity checks that its ids name entities of the
// right kind, and returns an id or a status. None checks that they fit together in space.
#pragma once
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/geometry/topology_records.h"

namespace quilmora::writer {

struct CVertex : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const int> points);
};

struct CEdge : CCatV5Entity {
  static int CreateEntity(EntityStore& store, int edgeCurve, int startVertex, int endVertex);
};

struct CLoop : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const LoopElement> elements, int surface,
                          bool orientation, bool isOuter);
};

struct CFace : CCatV5Entity {
  static int CreateEntity(EntityStore& store, int surface, std::span<const int> loops,
                          bool orientation, const FaceStyle& style = {});

  FaceStyle style;
};

struct CShell : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const OrientedId> faces, bool isClosed);
};

struct CVolume : CCatV5Entity {
  static int CreateEntity(EntityStore& store, std::span<const int> shells);
};

struct CLump : CCatV5Entity {
  static int CreateEntity(EntityStore& store, int volume);
};

template <class Entity>
bool AreAll(const EntityStore& store, std::span<const int> ids) {
  return std::ranges::all_of(ids, [&store](int id) { return store.Find<Entity>(id) != nullptr; });
}

}  // namespace quilmora::writer
