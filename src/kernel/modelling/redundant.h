// redundant.h: removing the edges and vertices that mark no change of shape.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// Faces with one surface and equal attributes become one, so two half cylinders make a wall without
// a seam. Then edges that continue one line or circle become one, or a ring. Edges and vertices
// with attributes stay.
void DeleteRedundant(Store& store, const Body* body);

}  // namespace quilmora::kernel
