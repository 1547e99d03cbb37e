// layouts.h: the types of the fields in each block of each element.
#pragma once
#include "writer-v4/files/platform.h"

namespace quilmora::v4 {

// Converts a block of whole words. One of a kind that has no layout is left as it is; an element
// of an unknown type is refused, and so is a block that does not hold what its layout needs.
void V4_ConvertBlock(RecordEncoder block, int type, int subtype, int kind);
void V4_ConvertModelHeader(RecordEncoder header);

}  // namespace quilmora::v4
