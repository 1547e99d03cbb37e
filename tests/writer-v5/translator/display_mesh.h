// display_mesh.h: what the display mesh of a written part measures, by the colour of its faces, and
// what the exact bodies measure.
#pragma once
#include <fmt/format.h>

#include <map>
#include <set>
#include <string>

#include "model-v5/cgr/cgr.h"
#include "translation/kernel_calls.h"
#include "translation/tree/entity_names.h"
#include "translation/tree/tree.h"

namespace quilmora::writer {

struct MeshMeasure {
  double area = 0, volume = 0;         // Millimetres; the volume of what the triangles enclose.
  std::map<int, double> areaByColour;  // By 0xRRGGBB.
  std::size_t faces = 0;
  std::size_t lines = 0;  // Along edges.
};

// Of the bodies, without the default planes.
inline MeshMeasure Measure(const v5::CC5Cgr& cgr) {
  MeshMeasure measure;
  for (const v5::CC5BodyTess& body : cgr.GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
    measure.lines += body.rep->body.edges.size();
    for (const v5::CC5FaceTess& face : body.GetFaces()) {
      ++measure.faces;
      const v5::CgrColour colour = face.attributes.GetRGBA();
      double area = 0;
      for (const auto& [a, b, c] : body.GetTriangles(face)) {
        area += Length(Cross(b - a, c - a)) / 2;
        measure.volume += Dot(a, Cross(b, c)) / 6;
      }
      measure.area += area;
      measure.areaByColour[colour.red << 16 | colour.green << 8 | colour.blue] += area;
    }
  }
  return measure;
}

// The lines that a part shows along a body's edges: one along each edge of each body written, of
// the faces that were not left out. A solid that the export cannot make is written as a sheet for
// each face, which shows every edge of its face: an edge between two such faces shows in both, as
// it does in real parts between separate sheets that meet along it.
struct BodyLines {
  struct Face {
    std::string leftOut;  // What the export reports if it leaves the face out.
    std::vector<PK_EDGE_t> edges;
  };
  std::string label;  // As the export names the body.
  bool solid = false, lacksFaces = false;
  std::size_t edges = 0;
  std::vector<Face> faces;

  std::size_t Lines(std::string_view report, bool& asSheets) const {
    asSheets = solid && report.find(label + ": A solid could not be made") != std::string::npos;
    std::vector<PK_EDGE_t> shown;
    bool whole = !lacksFaces;
    for (const Face& face : faces) {
      if (report.find(face.leftOut) != std::string::npos) {
        whole = false;
        continue;
      }
      shown.insert(shown.end(), face.edges.begin(), face.edges.end());
    }
    if (asSheets) return shown.size();
    if (whole) return edges;
    return std::set<PK_EDGE_t>(shown.begin(), shown.end()).size();
  }
};

struct Exact {
  double area = 0, volume = 0;
  bool hasSheets = false;
  std::map<int, double> areaByColour;  // As the mesh is measured.
  std::vector<BodyLines> bodies;

  // As the part that the export reported on shows them. `unmatched` is empty unless the report
  // says of more solids than these that they could not be made.
  std::size_t Lines(std::string_view report, std::string* unmatched = nullptr) const {
    constexpr std::string_view kNoSolid = ": A solid could not be made";
    std::size_t lines = 0, matched = 0, reported = 0;
    for (const BodyLines& body : bodies) {
      bool asSheets = false;
      lines += body.Lines(report, asSheets);
      matched += asSheets;
    }
    for (std::size_t at = report.find(kNoSolid); at != std::string_view::npos;
         at = report.find(kNoSolid, at + 1))
      ++reported;
    if (unmatched != nullptr && matched != reported)
      *unmatched = fmt::format("{} solids not made, of which {} are known", reported, matched);
    return lines;
  }
};

// The colour that the part gives a face: its own, its body's, or that of a part body.
inline void AddBrep(const translation::EntityTree& tree, const translation::CPsBrep& brep,
                    bool solid, Exact& exact) {
  constexpr Rgb kPartBodyColour{210, 210, 255};
  for (const translation::CPsSurface& face : brep.surfaces) {
    double area = 0;
    if (PK_TOPOL_eval_mass_props(1, &face.tag, 1, &area, nullptr) != PK_ERROR_no_errors) continue;
    const Rgb colour =
        face.attributes.colour.value_or(brep.attributes.colour.value_or(kPartBodyColour));
    exact.areaByColour[colour.red << 16 | colour.green << 8 | colour.blue] += area * 1e6;
  }
  BodyLines& lines = exact.bodies.emplace_back();
  lines.label = translation::BodySubject(brep.attributes.name, brep.place);
  lines.solid = solid;
  lines.lacksFaces = !brep.problemFaces.empty();
  lines.edges = translation::AskList(PK_BODY_ask_edges, brep.tag).size();
  for (const translation::CPsSurface& face : brep.surfaces)
    lines.faces.push_back({fmt::format("{}: {}: A face could not be made", lines.label,
                                       tree.DescribeEntity(face.tag)),
                           translation::AskList(PK_FACE_ask_edges, face.tag)});
  double amount = 0, periphery = 0;
  if (PK_TOPOL_eval_mass_props(1, &brep.tag, 1, &amount, &periphery) != PK_ERROR_no_errors) return;
  exact.area += (solid ? periphery : amount) * 1e6;
  if (solid) exact.volume += amount * 1e9;
  exact.hasSheets = exact.hasSheets || !solid;
}

inline void AddPart(const translation::EntityTree& tree, const translation::CPsPart& part,
                    Exact& exact) {
  for (const translation::CPsBrep& solid : part.solids) AddBrep(tree, solid, true, exact);
  for (const translation::CPsBrep& sheet : part.sheets) AddBrep(tree, sheet, false, exact);
  for (const translation::CPsInstance& instance : part.instances)
    if (instance.part) AddPart(tree, *instance.part, exact);
}

// Of every body in a transmit file; nothing if it cannot be read.
inline std::optional<Exact> MeasureExact(const os::Path& transmit) {
  translation::EntityTree tree(translation::TreeOptions{});
  const auto parts = tree.Receive(transmit);
  if (!parts) return std::nullopt;
  tree.ScanParts(*parts);
  Exact exact;
  AddPart(tree, tree.Root(), exact);
  return exact;
}

}  // namespace quilmora::writer
