// axis_system.h: an axis system. Its body is three square faces that meet along the axes.
#pragma once
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {

struct CAxisSystem : FeatureEntity {
  // The axes must be at right angles; they are stored as given. Returns an id or a status.
  static int CreateEntity(CCatV5Part& part, const Transform& frame, std::string_view name,
                          bool inBody);

  bool IsAxisSystem() const override { return true; }
};

}  // namespace quilmora::writer
