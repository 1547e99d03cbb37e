// split_face.h: cutting a face along a line of constant parameter.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {

// Returns the new faces, which may be none: one cut only opens a band.
std::vector<const Face*> SplitFace(Store& store, const Face* face, int axis, double value);
// With the face's domain as it is now, found already.
std::vector<const Face*> SplitFace(Store& store, const Face* face, const FaceDomain& domain,
                                   int axis, double value);

}  // namespace quilmora::kernel
