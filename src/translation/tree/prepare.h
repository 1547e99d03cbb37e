// prepare.h: cuts bodies down to what CATIA's formats can hold, keeping their shape.
#pragma once
#include <quilmora/kernel/types.h>

#include <functional>

namespace quilmora::translation {

// Afterwards no face wraps round its surface or crosses a seam, and no edge is closed or runs
// through a sphere's pole. What the kernel refuses to split stays, and fails when it is read.
// `split` is told of each new face, and of the face that it was cut from.
void PrepareBrep(PK_BODY_t body,
                 const std::function<void(PK_FACE_t piece, PK_FACE_t from)>& split = {});

// Halves the closed edges of a wire, except circles and ellipses.
void SplitClosedWireEdges(PK_BODY_t body);

}  // namespace quilmora::translation
