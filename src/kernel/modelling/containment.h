// containment.h: whether a point lies inside closed faces.
#pragma once
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {

// The space behind a set of faces.
class Enclosure {
 public:
  explicit Enclosure(FaceSpan faces);

  // On a face either answer may come.
  bool Holds(const Vec3& point) const;

 private:
  // A piece of a face's surface that is flat enough for a ray to meet it once.
  struct Cell {
    const FaceDomain* domain;
    Vec2 uv;
    Vec3 centre;
    double radius;
  };

  // True if the first face that the ray meets is seen from behind.
  bool LeavesThroughBack(const Vec3& point, const Vec3& direction) const;

  std::vector<FaceDomain> domains_;
  std::vector<Cell> cells_;
};

// Points of the faces that lie about furthest out along each axis, both ways.
std::vector<Vec3> Outposts(FaceSpan faces);

}  // namespace quilmora::kernel
