// split_face.h: cutting a face along a line of constant parameter.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Returns the new faces, which may be none: one cut only opens a band.
std::vector<const Face*> SplitFace(Store& store, const Face* face, int axis, double value);

}  // namespace quilmora::kernel
