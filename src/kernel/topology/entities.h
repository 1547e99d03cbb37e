// entities.h: the topology of bodies, and the assemblies that place them.
//
// Children point to their parent, and parents list their children. Edges and vertices are in no
// list of their body: they are found through the fins, so none has to be searched for on removal.
// Faces on closed surfaces have no seam edges, and a whole sphere or torus has no loops.
#pragma once
#include <quilmora/kernel/topology.h>

#include "common/transform.h"
#include "kernel/geometry/surface.h"
#include "kernel/store/entity.h"

namespace quilmora::kernel {

struct Assembly;
struct Body;
struct Face;
struct Fin;
struct Loop;
struct Region;
struct Shell;

struct Vertex : EntityOf<Vertex, PK_CLASS_vertex> {
  Vec3 position;
  double tolerance = 0;  // 0 if exact. At least that of each of its edges.
};

struct Edge : EntityOf<Edge, PK_CLASS_edge> {
  // Runs from start to end. A tolerant edge with fins needs none; if it has one, it is only
  // nominal and is not transmitted.
  Path path;
  double tolerance = 0;  // 0 if exact.
  // Both null on a ring edge, each of whose fins is alone in its loop.
  const Vertex* start = nullptr;
  const Vertex* end = nullptr;
  // One on the boundary of a sheet; otherwise, but for general bodies, two of opposite sense.
  std::vector<const Fin*> fins;
  const Shell* wireShell = nullptr;  // Set only when there are no fins.

  bool IsTolerant() const { return tolerance > 0; }
};

// The use of an edge by a loop.
struct Fin : EntityOf<Fin, PK_CLASS_fin> {
  const Loop* loop = nullptr;
  const Edge* edge = nullptr;
  bool positive = true;  // Runs with its edge.
  // Set exactly when the edge is tolerant: an SpCurve on the face's own surface object, running
  // with the fin. From one fin to the next, (u, v) may jump by whole periods or along a pole.
  Path path;
  mutable std::size_t placeHint = 0;  // Where in its loop it was last found.

  const Vertex* Start() const { return positive ? edge->start : edge->end; }
  const Vertex* End() const { return positive ? edge->end : edge->start; }
};

struct Loop : EntityOf<Loop, PK_CLASS_loop> {
  const Face* face = nullptr;
  std::vector<const Fin*> fins;    // In order, with the face on the left seen against its normal.
  const Vertex* vertex = nullptr;  // In place of fins, as at a cone's apex.
};

struct Face : EntityOf<Face, PK_CLASS_face> {
  SurfacePtr surface;
  bool sense = true;               // The face's normal is the surface's.
  std::vector<const Loop*> loops;  // In no special order.
  // The normal points from the back shell's region into the front one's. On a sheet they are one.
  const Shell* back = nullptr;
  const Shell* front = nullptr;
};

// One connected piece of a region's boundary.
struct Shell : EntityOf<Shell, PK_CLASS_shell> {
  const Region* region = nullptr;
  std::vector<const Face*> backFaces, frontFaces;
  std::vector<const Edge*> wireEdges;
  const Vertex* acorn = nullptr;  // A lone vertex, if that is all the shell is.
};

struct Region : EntityOf<Region, PK_CLASS_region> {
  const Body* body = nullptr;
  bool solid = false;
  std::vector<const Shell*> shells;
};

struct Body : EntityOf<Body, PK_CLASS_body> {
  PK_BODY_type_t type = PK_BODY_type_sheet;
  std::vector<const Region*> regions;  // The first is the infinite void.
};

// A rotation, reflection or uniform scale, and a translation.
struct Placement : EntityOf<Placement, PK_CLASS_transf> {
  Transform transform;
  bool inInstance = false;  // Then it goes only with that instance.
};

struct Instance : EntityOf<Instance, PK_CLASS_instance> {
  const Assembly* assembly = nullptr;
  const Entity* part = nullptr;          // A body or an assembly.
  const Placement* placement = nullptr;  // Its own, or null for the identity.
};

struct Assembly : EntityOf<Assembly, PK_CLASS_assembly> {
  std::vector<const Instance*> instances;
};

}  // namespace quilmora::kernel
