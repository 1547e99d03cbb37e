// entity_store.cpp: the table of entities and the rollback of a refused shell.
#include "writer-v5/entities/entity_store.h"

#include "writer-v5/entities/feature_entity.h"
#include "writer-v5/geometry/datum_plane.h"

namespace quilmora::writer {

// `naming_` reads the profile out of `geometry_`, so `geometry_` must be declared first in the
// class.
EntityStore::EntityStore(int release)
    : geometry_(StreamProfileFor(release)), naming_(geometry_.Profile()) {
  AddDefaultPlanes(geometry_, naming_);
}

std::vector<EntityResult> EntityStore::Results() const {
  std::vector<EntityResult> results;
  for (int id = 0; id < std::ssize(entities_); ++id)
    if (const auto* entity = Find<FeatureEntity>(id))
      results.push_back({id, entity->shape.feature, entity->shape.shown, entity->IsAxisSystem()});
  return results;
}

int EntityStore::Insert(int id, std::unique_ptr<CCatV5Entity> entity) {
  // Ids that have a record but no entity leave empty slots: with 5 slots, id 9 makes 10 and leaves
  // 5 to 8 null.
  if (id >= std::ssize(entities_)) entities_.resize(id + 1);
  entities_[id] = std::move(entity);
  return id;
}

void EntityStore::Discard(int id) {
  // An empty slot is passed over, so discarding an id twice does no harm.
  if (Find<CCatV5Entity>(id) == nullptr) return;
  entities_[id].reset();
  geometry_.Remove(id);
}

// Goes from the newest back and spares the first `kept` entries: of 7 with `kept` at 4, the last
// three go.
void EntityStore::DiscardEntitiesSinceMark(std::size_t kept) {
  for (; sinceMark_.size() > kept; sinceMark_.pop_back()) Discard(sinceMark_.back());
}

}  // namespace quilmora::writer
