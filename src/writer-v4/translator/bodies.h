// bodies.h: a sheet becomes skins, and a solid volumes and solids: one for each lump.
#pragma once
#include "translation/tree/entities.h"
#include "writer-v4/translator/context.h"

namespace quilmora::v4 {

// Writes what can be written and logs the rest. True if the body came out whole.
bool WriteBody(Context& context, const translation::CPsBrep& body, bool makeSolids);

}  // namespace quilmora::v4
