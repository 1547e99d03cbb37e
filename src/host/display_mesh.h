// display_mesh.h: a .cgr document's display mesh as bodies that the host shows but cannot model.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "host/entities.h"

namespace quilmora::host {

// The mesh's placed bodies with their triangles. Empty, with `error` set, when nothing can be
// shown; `error` alone is set, and what was read is given, when the mesh was read only in part.
std::vector<GraphicsBody> ReadDisplayMesh(const std::filesystem::path& path, std::string& error);

}  // namespace quilmora::host
