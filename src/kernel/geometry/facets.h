// facets.h: a body's display mesh, as plain values.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/topology/entities.h"

namespace quilmora::kernel {

class FaceDomain;

struct FaceFacets {
  const Face* face;
  std::vector<Vec3> positions, normals;       // Normals point out of the face, as it is oriented.
  std::vector<std::array<int, 3>> triangles;  // Anticlockwise seen against the normals.
};

struct EdgeFacets {
  const Edge* edge;
  std::vector<Vec3> points;  // From the edge's start to its end.
};

struct BodyFacets {
  std::vector<FaceFacets> faces;
  std::vector<EdgeFacets> edges;
  std::vector<const Face*> failed;  // Faces that could not be meshed.
};

// Work that needs none of what meshing changes, and that may run while the body is converted and
// meshed and its mesh judged against our faces, which evaluate our geometry on other threads. It
// is run exactly once, on a thread of its own or, failing that, on the caller's. It must not
// throw: the call crosses into the mesher's library.
struct BesideMeshing {
  void (*call)(void* context) = nullptr;
  void* context = nullptr;
};

// A face's domain found already, as the face is now; null if none is known. Called on the thread
// that meshes, while BesideMeshing may run.
using KnownDomain = std::function<std::shared_ptr<const FaceDomain>(const Face*)>;

// No triangle lies further than `chord` (in metres) from its face, nor turns by more than `angle`
// (in radians) from its neighbours along a curved face. Our own code meshes a body that only
// planes, quadrics and tori bound along lines and conics, taking the domains that `known` gives;
// Open CASCADE the others, in a library of its own that is loaded on the first call that needs
// it: a program that never meshes does not load it at its start.
BodyFacets FacetBody(const Body& body, double chord, double angle, BesideMeshing beside = {},
                     const KnownDomain& known = {});
// Loads the mesher on a thread of its own, which LoadedMesher waits for; a thread that meshes
// meanwhile waits for the load where it would have loaded the mesher itself.
void LoadMesherAhead();
void LoadedMesher();

// Starts making what the body's meshes need at any chord, on a thread of the mesher's, for
// FacetBody to take; nothing for a body that our own code meshes. The body must not change until it
// is meshed or SettleFacetsAhead returns.
void PrepareFacets(const Body& body);
// Waits for what PrepareFacets began, and drops what no mesh took; nothing if it was never called.
void SettleFacetsAhead();

// Ends the processes that the mesher ran in, which it makes at its first mesh and keeps for the
// next, so that their time is counted as the program's and no idle copy of the program outlives
// the session; nothing if it never meshed.
void EndMeshingChildren();

// That library's entry points, which do the same.
inline constexpr const char* kFacetBodyEntry = "QuilmoraFacetBody";
using FacetBodyFunction = void(const Body& body, double chord, double angle, BesideMeshing beside,
                               BodyFacets& facets);
inline constexpr const char* kMakeShapeAheadEntry = "QuilmoraMakeShapeAhead";
using MakeShapeAheadFunction = void(const Body& body);
inline constexpr const char* kSettleShapesAheadEntry = "QuilmoraSettleShapesAhead";
using SettleShapesAheadFunction = void() noexcept;
inline constexpr const char* kEndMeshingChildrenEntry = "QuilmoraEndMeshingChildren";
using EndMeshingChildrenFunction = void() noexcept;

}  // namespace quilmora::kernel
