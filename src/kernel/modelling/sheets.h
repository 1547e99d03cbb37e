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
  // Whether CheckBody is known to find no fault in the sheet that the plan builds; false where that
  // was not worked out.
  bool isSound = false;
  bool isOpen = false;  // A loop does not close within the tolerance; it has no loops.
};
TrimPlan PlanTrimmedSheet(SurfacePtr surface, std::span<const TrimCurve> curves, double tolerance);
const Body* BuildTrimmedSheet(Store& store, const TrimPlan& plan);
// Whether CheckBody would pass the plan's sheet as BuildTrimmedSheet makes it, from the plan's own
// values: so the check can be made ahead, where planning is. False where that is not certain.
bool PassesCheckAsBuilt(const TrimPlan& plan);

// Leaves holes. At least one face must remain.
void DeleteFromSheet(Store& store, FaceSpan faces);

// The fins that have no partner.
std::vector<const Fin*> LaminarFins(const Body* body);

}  // namespace quilmora::kernel
