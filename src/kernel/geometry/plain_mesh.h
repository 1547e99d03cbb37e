// plain_mesh.h: display meshes of bodies that planes, quadrics, tori, B-surfaces and swept and
// spun surfaces bound along lines, conics and tolerant edges, made by our own code: most small
// parts are such, and meshing them this way spares them loading Open CASCADE at all.
#pragma once
#include <optional>

#include "kernel/geometry/facets.h"

namespace quilmora::kernel {

// True if every face of the body is of those kinds, with few enough holes, and every edge either
// is exact and lies on a line, circle or ellipse, or is tolerant with a curve on each of its faces.
// It looks at kinds only, and so costs little. A loop may be a lone vertex, which splitting its
// face at the seam takes over.
bool MeshesPlainly(const Body& body);

// As FacetBody, for a body that MeshesPlainly: each edge is cut once, so that its faces meet there
// without gaps, and each face is triangulated through those points in its surface's parameters.
// Nothing if a face's boundary cannot be laid out so, or its mesh strays from its area: Open
// CASCADE's mesher then meshes the body.
std::optional<BodyFacets> MeshPlainly(const Body& body, double chord, double angle,
                                      const KnownDomain& known = {});

// Moves each point of the edges, then of the faces, in turn onto a point before it within a
// nanometre that did not move itself, so that faces meet their edges and each other exactly; of
// several, onto the first in the order of cells of 10 nm, then of the points. Throws if a point
// is not finite.
void ShareCorners(BodyFacets& facets);

}  // namespace quilmora::kernel
