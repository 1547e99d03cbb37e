// occt_shape.h: a body as an Open CASCADE shape. This is the only place where the kernel meets that
// library, and none of its types leaves the kernel.
#pragma once
#include <Geom_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <map>
#include <unordered_map>
#include <utility>

#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Lines, circles, ellipses and B-curves exactly; other curves fitted through points at their own
// parameters.
Handle(Geom_Curve) ToOcctCurve(const Curve& curve, Interval range);

struct OcctShape {
  TopoDS_Shape shape;  // A solid, a shell, a compound of shells, or a compound of wires.
  std::unordered_map<const Face*, TopoDS_Face> faces;  // Oriented as the face is.
  std::unordered_map<const Edge*, TopoDS_Edge> edges;
  // Where the shape fixer replaced an edge in one of its faces: the edge that the face holds
  // instead. Left empty with `edges`.
  std::map<std::pair<const Face*, const Edge*>, TopoDS_Edge> fixedEdges;
  std::vector<const Face*> failed;  // Those that could not be made; the shape goes without them.
  // Faces whose surface was made with our (u, v), by Open CASCADE's v over ours.
  std::unordered_map<const Face*, double> vScales;
};

// Shares the edges and vertices as the body does. Analytic curves and surfaces are made exactly,
// B-curves and B-surfaces with the same parameters, and the rest as splines fitted to them. Flat
// faces of many loops, which the mesh fills itself, are left out.
OcctShape ToOcctShape(const Body& body);
// The same, but the edges that the shape fixer makes for one face are those of its neighbours
// too, so that the shape is closed where the body is; `edges` is left empty.
OcctShape ToSharedOcctShape(const Body& body);

// On an analytic surface and bounded by lines and conics, so that no edge can cross itself or its
// neighbours.
bool IsPlainFace(const Face* face);

// One face alone, with edges and vertices of its own: a second way for faces that do not mesh with
// their body. With `ownPCurves` its p-curves follow our traces, as in the body's shape; without,
// they are found by projection, which is far dearer but mends traces that stray from the edges.
TopoDS_Face ToLoneOcctFace(const Face& face, bool ownPCurves);

}  // namespace quilmora::kernel
