// scan.h: reads a prepared solid or sheet body into the tree.
#pragma once
#include "translation/tree/entities.h"

namespace quilmora::translation {

// Leaves the attributes of the body and its faces empty.
CPsBrep ScanSurfaces(PK_BODY_t body, TypeCode type);

}  // namespace quilmora::translation
