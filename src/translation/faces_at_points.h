// faces_at_points.h: the faces and edges of bodies on which points taken over another face or
// edge lie.
#pragma once
#include <quilmora/kernel.h>

#include <span>
#include <vector>

#include "common/vec.h"

namespace quilmora::translation {

struct FaceOfBody {
  int body = 0;  // Places in the lists given and in the body's faces, from 0.
  int face = 0;
  bool operator==(const FaceOfBody&) const = default;
  auto operator<=>(const FaceOfBody&) const = default;
};

struct EdgeOfBody {
  int body = 0;  // Places in the lists given and in the body's edges, from 0.
  int edge = 0;
  bool operator==(const EdgeOfBody&) const = default;
  auto operator<=>(const EdgeOfBody&) const = default;
};

// The faces on which the points lie, within a micrometre, that hold at least half as many of them
// as the face holding most: the points are taken over one face of the document that the bodies
// were made from, and a neighbour that a stray one reaches does not count. In metres.
std::vector<FaceOfBody> FindFacesAtPoints(std::span<const PK_BODY_t> bodies,
                                          std::span<const Vec3> points);

// The same for edges, of points taken along one edge: the pieces of an edge that the kernel split
// hold about as many each, and all count.
std::vector<EdgeOfBody> FindEdgesAtPoints(std::span<const PK_BODY_t> bodies,
                                          std::span<const Vec3> points);

}  // namespace quilmora::translation
