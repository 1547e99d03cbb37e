// entity_store.h: the geometric side of a part: its entities by id, and the streams they go into.
#pragma once
#include <memory>
#include <vector>

#include "writer-v5/geometry/geometry_stream.h"
#include "writer-v5/geometry/naming_streams.h"

namespace quilmora::writer {

// What later calls need to know of an entity. Its record is in the geometry stream, under its id.
struct CCatV5Entity {
  virtual ~CCatV5Entity() = default;
};

// An entity that is the result of a feature.
struct EntityResult {
  int id = 0;
  int feature = 0;
  bool shown = true;
  bool isAxisSystem = false;
};

class EntityStore {
 public:
  // Starts with the default planes. `release` is 0 for V5R10 and 16 for V5R26.
  explicit EntityStore(int release);

  const StreamProfile& Profile() const { return geometry_.Profile(); }
  GeometryStream& Geometry() { return geometry_; }
  const GeometryStream& Geometry() const { return geometry_; }
  NamingStreams& Naming() { return naming_; }
  const NamingStreams& Naming() const { return naming_; }

  bool HasEntities() const { return !entities_.empty(); }
  // In the order of their ids, without the default planes.
  std::vector<EntityResult> Results() const;

  // Null if `id` names no entity, or one of another class. Valid until it is discarded.
  template <class Entity>
  Entity* Find(int id) const {
    const auto index = static_cast<std::size_t>(id);
    return index < entities_.size() ? dynamic_cast<Entity*>(entities_[index].get()) : nullptr;
  }

  // Enters an entity under an id that has been taken from the geometry stream, and returns the id.
  template <class Entity>
  int Register(int id, Entity entity) {
    return Insert(id, std::make_unique<Entity>(std::move(entity)));
  }
  // The same for the makings of a shell, which go again if the next shell is refused.
  template <class Entity>
  int RegisterForShell(int id, Entity entity) {
    sinceMark_.push_back(id);
    return Register(id, std::move(entity));
  }
  void Discard(int id);

  // The mark lies after the last shell that was made; nothing before it is ever rolled back.
  void SetMark() { sinceMark_.clear(); }
  std::size_t CountSinceMark() const { return sinceMark_.size(); }
  // Discards the makings of a shell, but for the first `kept` since the mark.
  void DiscardEntitiesSinceMark(std::size_t kept = 0);

  // Set by making a vertex by hand, until the next body: loops and faces are then written at once.
  bool olderTopologyPath = false;
  // Numbers the sheets into which a shell is split.
  int splitNumber = 1;

 private:
  int Insert(int id, std::unique_ptr<CCatV5Entity> entity);

  GeometryStream geometry_;
  NamingStreams naming_;
  std::vector<std::unique_ptr<CCatV5Entity>> entities_;  // By id.
  std::vector<int> sinceMark_;
};

}  // namespace quilmora::writer
