// shells.h: the shells and regions that a body's faces make: solids, cavities and lumps.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// The faces whose normals point out of the region.
std::vector<const Face*> FacesAround(const Region* region);

enum class Filling { kEmpty, kSolidIfClosed };

// Replaces the body's shells and regions by those of `faces`, whose neighbours agree about their
// normals, and sets its type. Each connected set stands in the infinite void. The body becomes a
// solid only if every set encloses a volume, and then the normals are turned outwards.
void BuildShells(Store& store, const Body* body, FaceSpan faces, Filling filling);

// Turns all faces of a sheet over.
void ReverseSheet(Store& store, const Body* body);

void SetBodyType(Store& store, const Body* body, PK_BODY_type_t type);
void FillRegion(Store& store, const Region* region);

// Moves all that `body` has into a void region of another body, and deletes it.
void CombineBodies(Store& store, const Region* region, const Body* body);

// Makes a cavity of each tool, and deletes it. Throws unless the tools lie in the target's material
// and clear of each other, as far as points on their edges and faces show.
void SubtractInnerSolids(Store& store, const Body* target, std::span<const Body* const> tools);

}  // namespace quilmora::kernel
