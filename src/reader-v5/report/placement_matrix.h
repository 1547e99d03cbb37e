// placement_matrix.h: a component's placement as the matrix that the kernel and the host take.
#pragma once
#include <array>

#include "common/transform.h"

namespace quilmora::reader {

// By rows, with the translation in the fourth column.
using Matrix4 = std::array<double, 16>;

// In metres, and made right-handed by negating z, because an instance cannot mirror its part.
constexpr Transform ToKernelPlacement(Transform placement) {
  if (placement.Determinant() < 0)
    for (Vec3* axis : {&placement.x, &placement.y, &placement.z}) axis->z = -axis->z;
  placement.origin /= 1000;
  return placement;
}

constexpr Matrix4 ToMatrix(const Transform& t) {
  return {t.x.x, t.y.x, t.z.x, t.origin.x,  //
          t.x.y, t.y.y, t.z.y, t.origin.y,  //
          t.x.z, t.y.z, t.z.z, t.origin.z,  //
          0,     0,     0,     1};
}

}  // namespace quilmora::reader
