// shell_split.h: what becomes of faces that do not close at some vertex.
#pragma once
#include "writer-v5/geometry/shapes.h"

namespace quilmora::writer {

class CCatV5Part;

// Returns the shell of these pending faces, or a status. With status::kNotAVertex each face round
// the open vertex has become a sheet body of its own, and the other faces one more. With any other
// status nothing was written.
int CreateShellOrSheets(CCatV5Part& part, std::span<const OrientedId> faces, bool isSolid);

}  // namespace quilmora::writer
