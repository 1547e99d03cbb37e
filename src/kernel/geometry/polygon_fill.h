// polygon_fill.h: the triangles that fill a polygon with holes, in time that grows as n log n
// with its points, however many holes it has.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "common/vec.h"

namespace quilmora::kernel {

// The region within the largest ring and outside the others, which must lie inside it and neither
// cross nor touch each other; each ring may turn either way. The triangles' corners are the points
// numbered ring after ring, anticlockwise. Constrained to the rings, the triangles are as near
// equilateral as their points allow (Delaunay). Nothing where the rings are not so.
std::optional<std::vector<std::array<int, 3>>> FillRings(std::span<const std::vector<Vec2>> rings);

}  // namespace quilmora::kernel
