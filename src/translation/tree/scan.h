// scan.h: reads a prepared solid or sheet body into the tree.
#pragma once
#include "translation/tree/entities.h"

namespace quilmora::translation {

// Leaves the attributes of the body and its faces empty.
CPsBrep ScanSurfaces(PK_BODY_t body, TypeCode type);
// The scan of a copy that `move`, a rotation or a move, made of a scanned body: the original's
// trimmed surfaces, moved, rather than found and fitted again. Empty if the kernel does not list
// the copy's faces, loops and fins in the original's order.
std::optional<CPsBrep> ScanMovedCopy(const CPsBrep& original, PK_BODY_t copy, PK_TRANSF_t move);

// The face as the scan makes it when its trimmed output fails at every tolerance: on its own
// surface, or a spline over its box, with its fins' edges projected onto that. Empty if a fin's
// edge cannot be placed on it.
std::optional<CPsSurface> ScanUntrimmedFace(PK_FACE_t face);

}  // namespace quilmora::translation
