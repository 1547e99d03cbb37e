// standalone_surfaces.h: surfaces that show in the feature tree by themselves.
#pragma once
#include "writer-v5/entities/feature_entity.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

// These two return the id of a body, or a status.
int CreateDatumPlane(CCatV5Part& part, const PlaneFrame& plane, std::string_view name);

// The loop round the whole parameter range of a surface.
struct SurfaceBorder {
  struct Side {
    EdgeLineData line;
    bool forward = true;
  };
  std::vector<Side> sides;
  bool orientation = true;
};

int CreateStandaloneSheet(CCatV5Part& part, int surface, const SurfaceBorder& border,
                          std::string_view name);

}  // namespace quilmora::writer
