// check.h: finding what would make a body unusable. Faces that cross are not looked for.
#pragma once
#include <quilmora/kernel/modelling.h>

#include "kernel/topology/walk.h"

namespace quilmora::kernel {

// Whether CheckBody takes the point to be within the space that the kernel models.
bool IsInModellingSpace(const Vec3& point);

// Empty if the curve or surface is sound.
std::optional<PK_check_state_t> CheckGeometry(const Geometry& geometry);

std::vector<PK_check_fault_t> CheckBody(const Body* body);
// The corrupt faults of CheckBody alone: neither geometry nor volume is sampled.
std::vector<PK_check_fault_t> CheckBodyLinks(const Body* body);
// Only its own fins, and more leniently.
std::vector<PK_check_fault_t> CheckFace(const Face* face);

}  // namespace quilmora::kernel
