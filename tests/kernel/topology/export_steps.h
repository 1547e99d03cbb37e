// export_steps.h: the splits that an export makes, and what must hold afterwards.
#pragma once
#include "kernel/queries.h"

namespace quilmora::test {

// Halves what goes right round, cuts at seams, and gives every loop two vertices.
void SplitForExport(PK_BODY_t body);

// No ring edge and no face that meets itself; and every face comes out as a trimmed surface whose
// curves lie in its box, join up, and follow their fins.
void ExpectExportable(PK_BODY_t body);

}  // namespace quilmora::test
