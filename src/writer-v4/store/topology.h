// topology.h: faces, the edges between them, and the skins, volumes and solids made of them.
#pragma once
#include "writer-v4/store/supports.h"

namespace quilmora::v4 {

// An empty name asks for the next default name. The anchor is where the label is shown.
struct Label {
  std::string_view name;
  std::optional<Vec3> anchor;
};

// The boundary curves of each loop, the outer loop first.
using Loops = std::vector<std::vector<Element>>;

Element V4_CreateFaceOnSurface(Model& model, const Label& label, Element surface,
                               const Loops& loops);
// The face gets a copy of the plane, to which its boundary curves move.
Element V4_CreateFaceOnPlane(Model& model, const Label& label, Element plane, const Loops& loops);
// Makes the plane and the boundary curves too, which are then the face's plain links.
Element V4_CreatePlaneFace(Model& model, const Label& label, const PlaneFrame& frame,
                           const std::vector<std::vector<V4PatchCurve>>& loops);

// Makes one edge of a curve and two boundary curves that run alike; `curve` or `second` may be 0.
// They are compared within the model's gap, or a wider tolerance if the edge has one of its own.
// Nothing changes unless the answer is kOk.
[[nodiscard]] Code V4_JoinEdge(Model& model, Element curve, Element first, Element second,
                               double tolerance = 0);
// Without comparing them. Such an edge cannot be part of a solid.
[[nodiscard]] Code V4_JoinEdgeUnchecked(Model& model, Element curve, Element first, Element second);
// kOk if every edge lies between two of these faces.
[[nodiscard]] Code V4_CheckShellClosure(const Model& model, std::span<const Element> faces);

struct ShellFace {
  Element face;
  bool reversed = false;  // Its support's normal points into the material.
};
using Shell = std::vector<ShellFace>;

Element V4_CreateSkin(Model& model, const Label& label, std::span<const Element> faces);
Element V4_CreateVolume(Model& model, const Label& label, std::span<const Shell> shells);

// Copies the volume's faces, with all they rest on, into the solid set.
Element V4_CreateSolid(Model& model, std::string_view name, Element volume);
// Each face keeps its colour.
Element V4_CreateSolidWithFaceAttributes(Model& model, std::string_view name, Element volume);

}  // namespace quilmora::v4
