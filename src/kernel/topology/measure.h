// measure.h: areas, volumes and lengths from the exact geometry.
#pragma once
#include "kernel/topology/walk.h"

namespace quilmora::kernel {

// About 1e-3 and 1e-7, relative.
enum class Accuracy { kRough, kFine };

struct Measures {
  double area = 0;
  // Enclosed by the faces, if they are closed; negative when their normals point inwards.
  double volume = 0;
};

// The faces need no shells.
Measures Measure(FaceSpan faces, Accuracy accuracy);
double EdgeLength(const Edge* edge);

}  // namespace quilmora::kernel
