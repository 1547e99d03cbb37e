// feature_entity.h: an entity that the user sees in the feature tree.
#pragma once
#include "writer-v5/entities/entity_store.h"
#include "writer-v5/part/part_tree.h"

namespace quilmora::writer {

class CCatV5Part;

struct FeatureEntity : CCatV5Entity {
  virtual bool IsAxisSystem() const { return false; }

  ShapeFeature shape;
  // Each can be set once.
  bool colorSet = false, layerSet = false, visibilitySet = false;
};

// Enters `body` as the result of the feature, and returns it.
template <class Entity>
int RegisterResult(EntityStore& store, int body, const ShapeFeature& shape) {
  Entity entity;
  entity.shape = shape;
  return store.Register(body, entity);
}

}  // namespace quilmora::writer
