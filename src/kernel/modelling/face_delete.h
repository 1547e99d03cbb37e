// face_delete.h: deleting a face of a body and closing the wound.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Deletes the face, and grows the neighbour that surrounds it over the wound: each of the face's
// loops must be, edge for edge, a loop of that one neighbour, which lies on the same surface with
// the same sense, so that the neighbour covers the wound exactly once those loops are gone. A
// solid stays a solid. Growing a neighbour onto another surface is not built.
void DeleteFaceGrowing(Store& store, const Face* face);

}  // namespace quilmora::kernel
