// display_mesh.h: what the display mesh of a written part measures, by the colour of its faces, and
// what the exact bodies measure.
#pragma once
#include <map>

#include "model-v5/cgr/cgr.h"
#include "translation/kernel_calls.h"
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

struct Exact {
  double area = 0, volume = 0;
  bool hasSheets = false;
  std::map<int, double> areaByColour;  // As the mesh is measured.
  std::size_t edges = 0;
};

// The colour that the part gives a face: its own, its body's, or that of a part body.
inline void AddBrep(const translation::CPsBrep& brep, bool solid, Exact& exact) {
  constexpr Rgb kPartBodyColour{210, 210, 255};
  for (const translation::CPsSurface& face : brep.surfaces) {
    double area = 0;
    if (PK_TOPOL_eval_mass_props(1, &face.tag, 1, &area, nullptr) != PK_ERROR_no_errors) continue;
    const Rgb colour =
        face.attributes.colour.value_or(brep.attributes.colour.value_or(kPartBodyColour));
    exact.areaByColour[colour.red << 16 | colour.green << 8 | colour.blue] += area * 1e6;
  }
  exact.edges += translation::AskList(PK_BODY_ask_edges, brep.tag).size();
  double amount = 0, periphery = 0;
  if (PK_TOPOL_eval_mass_props(1, &brep.tag, 1, &amount, &periphery) != PK_ERROR_no_errors) return;
  exact.area += (solid ? periphery : amount) * 1e6;
  if (solid) exact.volume += amount * 1e9;
  exact.hasSheets = exact.hasSheets || !solid;
}

inline void AddPart(const translation::CPsPart& part, Exact& exact) {
  for (const translation::CPsBrep& solid : part.solids) AddBrep(solid, true, exact);
  for (const translation::CPsBrep& sheet : part.sheets) AddBrep(sheet, false, exact);
  for (const translation::CPsInstance& instance : part.instances)
    if (instance.part) AddPart(*instance.part, exact);
}

// Of every body in a transmit file; nothing if it cannot be read.
inline std::optional<Exact> MeasureExact(const os::Path& transmit) {
  translation::EntityTree tree(translation::TreeOptions{});
  const auto parts = tree.Receive(transmit);
  if (!parts) return std::nullopt;
  tree.ScanParts(*parts);
  Exact exact;
  AddPart(tree.Root(), exact);
  return exact;
}

}  // namespace quilmora::writer
