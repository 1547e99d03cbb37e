// prepare.h: cuts bodies down to what CATIA's formats can hold, keeping their shape.
#pragma once
#include <quilmora/kernel/types.h>

#include <functional>

namespace quilmora::translation {

// Afterwards no face wraps round its surface or crosses a seam, and no edge is closed or runs
// through a sphere's pole. What the kernel refuses to split stays, and fails when it is read.
// `split` is told of each new face or edge and of the face or edge that it is a piece of; an edge
// that is a piece of no edge, as one that runs across a face where it was cut, comes from the face.
using SplitFn = std::function<void(PK_TOPOL_t piece, PK_TOPOL_t from)>;
void PrepareBrep(PK_BODY_t body, const SplitFn& split = {});

// Halves the closed edges of a wire, except circles and ellipses.
void SplitClosedWireEdges(PK_BODY_t body, const SplitFn& split = {});

}  // namespace quilmora::translation
