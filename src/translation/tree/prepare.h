// prepare.h: cuts bodies down to what CATIA's formats can hold, keeping their shape.
#pragma once
#include <quilmora/kernel/types.h>

namespace quilmora::translation {

// Afterwards no face wraps round its surface or crosses a seam, and no edge is closed or runs
// through a sphere's pole. What the kernel refuses to split stays, and fails when it is read.
void PrepareBrep(PK_BODY_t body);

// Halves the closed edges of a wire, except circles and ellipses.
void SplitClosedWireEdges(PK_BODY_t body);

}  // namespace quilmora::translation
