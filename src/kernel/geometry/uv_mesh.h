// uv_mesh.h: a face's display mesh made in its surface's parameters, for the faces that Open
// CASCADE's mesher refuses: slivers, edges far shorter than the mesh's step, and boundaries that
// lie off their surface within a wide tolerance.
#pragma once
#include <optional>

#include "kernel/geometry/facets.h"

namespace quilmora::kernel {

// The face's loops become polygons in (u, v), cut finely enough to stay within `chord` (in metres)
// of the boundary, with the gaps that tolerances leave closed by straight lines. They are
// triangulated there and split until no triangle's edge strays further than `chord` from the
// surface. Faces that wrap round their surface, or cover a pole, get nothing.
std::optional<FaceFacets> MeshInParameters(const Face& face, double chord);

}  // namespace quilmora::kernel
