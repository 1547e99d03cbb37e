// entities.h: the tree of a received transmit file, as the writers walk it. tree.h builds it.
//
// Each entity keeps its kernel tag, valid while the tree lives. Bodies have been prepared: no face
// meets itself or crosses a seam, and every loop has at least two edges.
#pragma once
#include <memory>

#include "translation/tree/geometry.h"
#include "translation/tree/statistics.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::translation {

// A free point; GetPosition gives its place.
struct CPsPoint {
  PK_VERTEX_t tag = PK_ENTITY_null;
  VisualAttributes attributes;  // Of its body.
  int place = 0;                // Of its body, as CPsBrep::place.
};

// One edge of a wire; GetCurveForm gives its shape.
struct CPsCurve {
  PK_EDGE_t tag = PK_ENTITY_null;
  TypeCode type = TypeCode::kBCurve;
  VisualAttributes attributes;
  int place = 0;  // Of its wire body, as CPsBrep::place.
};

// A fin: the side of an edge that lies on one face.
struct CPsEdgeBrep {
  PK_FIN_t tag = PK_ENTITY_null;
  std::size_t edge = 0;  // In CPsBrep::edges.
  bool positive = true;  // The loop runs with the edge.
  // x and y are the kernel's (u, v) on the face's surface, within its box. Runs with the edge.
  nurbs::Curve pcurve;
};

// A loop: in order, with the face on the left as seen against the face's normal.
struct CPsContour {
  std::vector<CPsEdgeBrep> edges;
};

// A face.
struct CPsSurface {
  PK_FACE_t tag = PK_ENTITY_null;
  TypeCode type = TypeCode::kBSurface;
  // Always of a class that GetSurfaceForm takes: a stand-in where the face's own is not.
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = true;                 // The face's normal, which leaves a solid, is the surface's.
  UvBox box;                         // In the kernel's parameters.
  std::vector<CPsContour> contours;  // The outer one first.
  bool isCoarse = false;             // Follows the face only to 0.1 mm, which has been reported.
  VisualAttributes attributes;
};

// Indices into CPsBrep::surfaces, CPsSurface::contours and CPsContour::edges.
struct FinPlace {
  std::size_t surface = 0, contour = 0, edge = 0;
};

struct CPsEdge {
  PK_EDGE_t tag = PK_ENTITY_null;
  std::vector<FinPlace> fins;  // The positive one first; only one on a border.
};

// Connected faces, as indices into CPsBrep::surfaces.
using CPsShell = std::vector<std::size_t>;
// Of a solid: its outer shell, then one for each void. Of a sheet: one shell.
using CPsLump = std::vector<CPsShell>;

// A kernel body that bodies of the tree place rigidly: itself, or copies moved or mirrored, whose
// faces and edges the kernel lists in its order.
struct CPsOriginal {
  PK_BODY_t tag = PK_ENTITY_null;
  int placements = 0;  // Bodies of the tree that place it.
};

// A solid or sheet body.
struct CPsBrep {
  PK_BODY_t tag = PK_ENTITY_null;
  TypeCode type = TypeCode::kSolid;
  std::vector<CPsSurface> surfaces;
  std::vector<CPsEdge> edges;
  std::vector<CPsLump> lumps;
  // Faces that could not be read. They have been reported, and leave holes in their shells.
  std::vector<PK_FACE_t> problemFaces;
  VisualAttributes attributes;
  int place = 0;  // Among the file's bodies as `info` lists them, from 1; 0 for none.
  // Null if the body is a copy that is scaled or whose faces or edges are not the original's.
  std::shared_ptr<const CPsOriginal> original;
  Transform placement;  // Of the original, in metres.

  const CPsEdgeBrep& Fin(FinPlace place) const {
    return surfaces[place.surface].contours[place.contour].edges[place.edge];
  }
};

struct CPsPart;

enum class InstanceKind {
  kComponent,    // Of a solid or a sub-assembly.
  kSheetsWires,  // Of a sheet, a wire or points, whose geometry is already in its place.
};

struct CPsInstance {
  // Shared by the instances of one kernel part.
  std::shared_ptr<const CPsPart> part;
  // Rigid, in millimetres. One that mirrors or scales has been applied to a part of its own.
  Transform transform;
  InstanceKind kind = InstanceKind::kComponent;
  VisualAttributes attributes;
};

struct CPsPart {
  PK_PART_t tag = PK_ENTITY_null;  // Null for the root.
  std::string name;
  // Of the document that the part came from, where the transmit file carries them.
  std::optional<DocumentProperties> properties;
  std::vector<CPsBrep> solids, sheets;
  std::vector<CPsPoint> points;
  std::vector<CPsCurve> curves;
  // Only the root can have these as well as geometry.
  std::vector<CPsInstance> instances;

  bool IsAssembly() const { return !instances.empty(); }
  bool HasGeometry() const {
    return !(solids.empty() && sheets.empty() && points.empty() && curves.empty());
  }
};

}  // namespace quilmora::translation
