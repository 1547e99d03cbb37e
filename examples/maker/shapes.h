// shapes.h: simple solids and assemblies, built in the running kernel session. Lengths are
// millimetres. Each function throws std::runtime_error if the kernel refuses.
#pragma once
#include <quilmora/kernel.h>

#include <string>
#include <vector>

#include "common/rgb.h"
#include "common/transform.h"
#include "os/paths.h"

namespace quilmora::examples {

struct Corner {
  Vec2 at;
  double fillet = 0;  // The radius that rounds it.
};

struct Hole {
  Vec2 centre;
  double radius = 0;
};

// An anticlockwise outline in the xy plane, drawn up to `height` and drilled through.
PK_BODY_t Prism(const std::vector<Corner>& outline, double height,
                const std::vector<Hole>& holes = {});
// These stand on the origin, about the z axis.
PK_BODY_t Cylinder(double radius, double height);
PK_BODY_t Cone(double radius, double height);
// These are centred on the origin.
PK_BODY_t Sphere(double radius);
PK_BODY_t Torus(double majorRadius, double minorRadius);

struct Placed {
  PK_PART_t part;
  Transform placement{};
};
PK_ASSEMBLY_t Assembly(const std::vector<Placed>& instances);
// `count` instances of `part` in a square of rows `pitch` apart.
PK_ASSEMBLY_t Grid(PK_PART_t part, int count, double pitch);

// These return the entity.
PK_ENTITY_t Named(PK_ENTITY_t entity, const std::string& name);
PK_ENTITY_t Coloured(PK_ENTITY_t entity, Rgb colour);
// Colours the faces that lie on a surface of this class.
PK_BODY_t ColourFaces(PK_BODY_t body, PK_CLASS_t surfaceClass, Rgb colour);

// As a text transmit file.
void Save(PK_PART_t part, const os::Path& file);

}  // namespace quilmora::examples
