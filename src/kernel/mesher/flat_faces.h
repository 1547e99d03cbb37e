// flat_faces.h: planes of many loops that lines and conics bound, meshed by our own fill of their
// boundary's polygons. Open CASCADE's mesher sets each node of such a face against each of its
// loops, and its healer each loop against each other, which costs the square of the holes of a
// drilled plate; the fill costs n log n in the boundary's points, and is exact in area up to the
// chords, as a plane has no sag.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "kernel/geometry/facets.h"

namespace quilmora::kernel {

// A plane of many loops, each edge a line or conic on no tolerant fin, and a closed edge alone in
// its loop.
bool IsFlatWithManyLoops(const Face* face);

// The points along an edge that no mesh of Open CASCADE holds, from its start: a line's ends, and
// a conic cut at equal steps within the chord and the angle.
std::vector<Vec3> ConicPolygon(const Edge* edge, double chord, double angle);

// The face's mesh through the points along its edges, each from the edge's start, as its
// neighbours meet it; nothing where its loops do not make rings that can be filled.
using EdgePoints = std::function<const std::vector<Vec3>*(const Edge*)>;
std::optional<FaceFacets> FlatFaceMesh(const Face* face, const EdgePoints& pointsOf);

}  // namespace quilmora::kernel
