// sheets.h: making sheets from trimmed surfaces, and simple changes to them.
#pragma once
#include "kernel/modelling/trim_loops.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {

struct TrimCurve {
  Path path;
  int loopId = 0;
};

// One face with the surface's normal and tolerant edges; null if the curves enclose nothing. Throws
// OpenLoopError at a gap wider than `tolerance`.
const Body* MakeTrimmedSheet(Store& store, SurfacePtr surface, std::span<const TrimCurve> curves,
                             double tolerance);
const Body* MakeSheet(Store& store, const SurfacePtr& surface, const UvBox& box);

// What MakeTrimmedSheet works out before it makes an entity. Planning touches no store, so it
// may run on several threads at once.
struct TrimPlan {
  SurfacePtr surface;              // Suited to the face.
  std::optional<TrimLoops> loops;  // Empty if the curves enclose nothing.
};
TrimPlan PlanTrimmedSheet(SurfacePtr surface, std::span<const TrimCurve> curves, double tolerance);
const Body* BuildTrimmedSheet(Store& store, const TrimPlan& plan);

// Leaves holes. At least one face must remain.
void DeleteFromSheet(Store& store, FaceSpan faces);

// The fins that have no partner.
std::vector<const Fin*> LaminarFins(const Body* body);

}  // namespace quilmora::kernel
