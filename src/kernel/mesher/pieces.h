// pieces.h: faces too dear to mesh on one thread, cut into pieces that the mesher meshes side by
// side.
#pragma once
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/geometry/facets.h"
#include "kernel/mesher/occt_shape.h"

namespace quilmora::kernel {

// The shape as it is meshed: each dear face cut along its parameters into pieces that share the
// cuts' edges, and the edges that a cut meets cut there, in its neighbours too, so that the mesh
// stays closed. Every face and edge of the body maps to what stands for it, in order along the
// edge.
struct CutShape {
  TopoDS_Shape shape;
  std::unordered_map<const Face*, std::vector<TopoDS_Face>> faces;
  std::unordered_map<const Edge*, std::vector<TopoDS_Edge>> edges;
  std::map<std::pair<const Face*, const Edge*>, std::vector<TopoDS_Edge>> fixedEdges;  // Likewise.
};

// Nothing where no face is dear enough at this chord and angle, or where cutting fails. Which
// faces are cut, and where, comes of their geometry alone.
std::optional<CutShape> CutDearFaces(const OcctShape& shape, std::span<const Face* const> faces,
                                     double chord, double angle);

// The pieces' meshes as one: the nodes that the cuts' edges share are taken once.
FaceFacets JoinPieces(const Face* face, std::span<const TopoDS_Face> pieces,
                      std::vector<FaceFacets> meshes);

}  // namespace quilmora::kernel
