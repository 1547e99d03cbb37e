// preview_triangles.h: the triangles that a product's preview shows, each document's read once in
// a run however often and however deep it is placed, and no more of them than a preview can show.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "os/paths.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/document/preview.h"

namespace quilmora::writer {

using HeldTriangles = std::shared_ptr<const std::vector<ShadedTriangle>>;

// Above this, a document's triangles are merged where their corners share a cell of a grid. A
// sub-assembly placed twice at each level would otherwise double them with every level.
inline constexpr std::size_t kMostPreviewTriangles = 200'000;

// At most `most` triangles, on the finest grid that leaves so few; cells of the finest are far
// below a pixel of a preview that the triangles fill.
std::vector<ShadedTriangle> Thinned(std::vector<ShadedTriangle> triangles,
                                    std::size_t most = kMostPreviewTriangles);

// The triangles of the document that `path` names, in its own frame: those kept for it, or else
// what `read` gives, thinned and kept. A product written in this run is known by its document id
// as well, and a file read from disk by its size and time, so that a later file of the name is
// read again.
HeldTriangles DocumentTriangles(const os::Path& path, const std::optional<Guid>& id,
                                const std::function<std::vector<ShadedTriangle>()>& read);
// Keeps the triangles of a product being written, for the products that will place it.
void KeepProductTriangles(const os::Path& path, const Guid& id, HeldTriangles triangles);

}  // namespace quilmora::writer
