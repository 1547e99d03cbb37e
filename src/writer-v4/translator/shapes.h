// shapes.h: the elements for one curve or face of the tree. Each throws if it cannot be made, and
// then leaves nothing in the file.
#pragma once
#include "translation/tree/entities.h"
#include "writer-v4/translator/context.h"

namespace quilmora::v4 {

// A line, a circle or a polynomial curve that runs with the edge.
Element CreateEdgeCurve(Context& context, PK_EDGE_t edge, std::string_view name = {});

// On a support of its own, whose normal is the face's. Its links are its boundary curves, one for
// each fin and running with it.
Element CreateFace(Context& context, const translation::CPsSurface& face);

}  // namespace quilmora::v4
