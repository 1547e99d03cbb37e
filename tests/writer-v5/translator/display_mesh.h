// display_mesh.h: what the display mesh of a written part measures, by the colour of its faces.
#pragma once
#include <map>

#include "model-v5/cgr/cgr.h"

namespace quilmora::writer {

struct MeshMeasure {
  double area = 0, volume = 0;         // Millimetres; the volume of what the triangles enclose.
  std::map<int, double> areaByColour;  // By 0xRRGGBB.
  std::size_t faces = 0;
};

// Of the bodies, without the default planes.
inline MeshMeasure Measure(const v5::CC5Cgr& cgr) {
  MeshMeasure measure;
  for (const v5::CC5BodyTess& body : cgr.GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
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

}  // namespace quilmora::writer
