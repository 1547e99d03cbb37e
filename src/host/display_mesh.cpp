// display_mesh.cpp: the bodies of a .cgr document's display mesh.
#include "host/display_mesh.h"

#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"

namespace quilmora::host {

// Turns the tessellation of a .cgr document into bodies of plain triangles, one for each surfacic
// body that has any, coloured where the mesh gives a colour. Without a tessellation the list is
// empty and the error says so. Otherwise whatever was read is returned, and the error is written
// only when the mesh is partial or shows nothing, so a caller must pass it in empty to tell
// success by it.
std::vector<GraphicsBody> ReadDisplayMesh(const std::filesystem::path& path, std::string& error) {
  const auto opened = v5::C5GetManager().OpenPart(path.string(), {.readVisu = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr) {
    error = "its display mesh could not be read";
    return {};
  }
  std::vector<GraphicsBody> bodies;
  for (const v5::CC5BodyTess& placed : cgr->GetBodies()) {
    if (placed.rep->kind != v5::RepKind::kSurfacic) continue;
    GraphicsBody body;
    for (const v5::CC5FaceTess& face : placed.GetFaces())
      for (const auto& [a, b, c] : placed.GetTriangles(face))
        body.triangles.push_back({Point3{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}});
    if (body.triangles.empty()) continue;
    // Colour channels run to 255 in the mesh and to 1 in the material: a red of 51 becomes 0.2.
    if (placed.colour)
      body.material = MaterialValues{placed.colour->red / 255.0,
                                     placed.colour->green / 255.0,
                                     placed.colour->blue / 255.0,
                                     0,
                                     1.0,
                                     0,
                                     0,
                                     placed.colour->transparency / 255.0,
                                     0};
    bodies.push_back(std::move(body));
  }
  // Tested first, so a partial read that left no body still reports the reader's own reason.
  if (!cgr->GetErrorText().empty())
    error = "its display mesh was read only in part: " + cgr->GetErrorText();
  else if (bodies.empty())
    error = "its display mesh shows no triangles";
  return bodies;
}

}  // namespace quilmora::host
