// build.h: making, copying, moving and deleting topology with its links kept consistent.
#pragma once
#include "kernel/store/store.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {

// A body that has only its infinite void.
Body& MakeBody(Store& store, PK_BODY_type_t type);
Region& AddRegion(Store& store, const Body* body, bool solid);
Shell& AddShell(Store& store, const Region* region);
// Lists the face in both shells, which for a sheet are the same, and points it at them. It is not
// taken out of any shell that it was in.
void AttachFace(Store& store, const Face* face, const Shell* back, const Shell* front);

Vertex& MakeVertex(Store& store, const Vec3& position, double tolerance = 0);
Edge& MakeEdge(Store& store, Path path, const Vertex* start, const Vertex* end,
               double tolerance = 0);
// A face without loops, in no shell yet.
Face& MakeFace(Store& store, SurfacePtr surface, bool sense);
Loop& AddLoop(Store& store, const Face* face);
// At the end of the loop.
Fin& AddFin(Store& store, const Loop* loop, const Edge* edge, bool positive, Path path = {});

// Turns the face's normal, loops and fins round. Its shells are left as they are.
void ReverseFace(Store& store, const Face* face);

// Erases the body's shells and all regions but the infinite void; faces and edges stay.
void ClearShells(Store& store, const Body* body);
// Erases the body and all its topology.
void DeleteBody(Store& store, const Body* body);
// A deep copy, with attributes, that shares the geometry.
const Body* CopyBody(Store& store, const Body* body);
void TransformBody(Store& store, const Body* body, const Transform& motion);

Instance& AddInstance(Store& store, const Assembly* assembly, const Entity* part,
                      std::optional<Transform> placement);

}  // namespace quilmora::kernel
