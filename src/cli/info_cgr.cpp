// info_cgr.cpp: the bodies of a .cgr document's display mesh, as `info` lists them.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"

namespace quilmora::cli {

// Opens the document with reading of its display mesh turned on and adds one entry per surfacic
// body to `info`: triangle count, total area and bounding box. PrintCgrBody prints one such entry
// and relies on the box being six numbers, the low corner first. A mesh read in part is noted as a
// problem, yet the bodies it holds are still listed.
void DescribeCgrBodies(const os::Path& path, InfoJson& info) {
  info["bodies"] = InfoJson::array();
  const auto opened = v5::C5GetManager().OpenPart(path.native(), {.readVisu = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr) return info["problems"].push_back("its display mesh could not be read");
  if (!cgr->GetErrorText().empty())
    info["problems"].push_back("its display mesh was read only in part: " + cgr->GetErrorText());
  // Each placed body: instances of one rep are bodies of their own, as they are shown.
  for (const v5::CC5BodyTess& body : cgr->GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
    std::size_t triangles = 0;
    double area = 0;
    Box3 box;
    for (const v5::CC5FaceTess& face : body.GetFaces())
      for (const auto& [a, b, c] : body.GetTriangles(face)) {
        ++triangles;
        // The cross product is as long as twice the triangle's area: edges (3, 0, 0) and (0, 4, 0)
        // give 12, so 6 is added.
        area += Length(Cross(b - a, c - a)) / 2;
        for (const Vec3& corner : {a, b, c}) box.Add(corner);
      }
    // Without triangles no corner was added to the box, so there is no extent to report.
    if (triangles == 0) continue;
    info["bodies"].push_back(
        {{"triangles", triangles},
         {"area", area},
         {"box", {box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z}}});
  }
}

void PrintCgrBody(const InfoJson& body) {
  const InfoJson& box = body["box"];
  fmt::print("  {} triangles, {:.2f} mm2, from ({:g}, {:g}, {:g}) to ({:g}, {:g}, {:g})\n",
             body["triangles"].get<std::size_t>(), body["area"].get<double>(), box[0].get<double>(),
             box[1].get<double>(), box[2].get<double>(), box[3].get<double>(), box[4].get<double>(),
             box[5].get<double>());
}

}  // namespace quilmora::cli
