// trim_sheet.h: a sheet cut along some of its edges, of which the pieces that hold given faces are
// kept or dropped.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// The pieces are the sets of faces that meet across edges other than `cuts`. Throws unless a face
// remains, and leaves the sheet as it was if the cuts separate nothing.
void TrimSheet(Store& store, const Body* sheet, std::span<const Edge* const> cuts, FaceSpan faces,
               bool keep);

}  // namespace quilmora::kernel
