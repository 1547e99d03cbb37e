// datum_plane.h: a plane of the feature tree, whose result is a body of one large square face.
#pragma once
#include <array>

#include "writer-v5/geometry/geometry_stream.h"
#include "writer-v5/geometry/naming_streams.h"
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

// Half the side of a default plane, and of whatever else is unbounded.
inline constexpr double kModelLimit = 1e7;

struct DefaultPlane {
  int body;
  int feature;
  PlaneFrame frame;
};

// The planes XY, YZ and ZX with which every part begins.
inline constexpr std::array<DefaultPlane, 3> kDefaultPlanes{{
    {3, 3, {{}, {1, 0, 0}, {0, 1, 0}}},
    {41, 5, {{}, {0, 1, 0}, {0, 0, 1}}},
    {79, 7, {{}, {0, 0, 1}, {1, 0, 0}}},
}};

// Into empty streams. They take the ids 1 to 114.
void AddDefaultPlanes(GeometryStream& geometry, NamingStreams& naming);
// Returns the id of its body.
int AddDatumPlane(GeometryStream& geometry, NamingStreams& naming, const PlaneFrame& frame,
                  int feature);

}  // namespace quilmora::writer
