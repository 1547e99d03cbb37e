// axis_system.h: an axis system. Its body is three square faces that meet along the axes.
#pragma once
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {

// Where an axis system is made: the tree of features and the geometry that hold it.
struct AxisSystemHome {
  PartTree& tree;
  EntityStore& entities;
};

struct CAxisSystem : FeatureEntity {
  static bool AreAtRightAngles(const Transform& frame);
  // The axes are stored as given: the caller has checked them. Returns an id or a status.
  static int CreateEntity(AxisSystemHome home, const Transform& frame, std::string_view name,
                          bool inBody);

  bool IsAxisSystem() const override { return true; }
};

}  // namespace quilmora::writer
