// face_repair.h: taking out of a face's loops what has no width.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Takes out edges no longer than their tolerance, joining their vertices, and pairs of fins that
// run out and back along each other within their edges' tolerance: spikes outwards and slits
// inwards. A loop left without fins goes too, but a face keeps its last loop. The edges and
// vertices left are measured afresh. Answers how many edges were taken out.
int RepairFace(Store& store, const Face* face);

}  // namespace quilmora::kernel
