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

}  // namespace quilmora::translation
