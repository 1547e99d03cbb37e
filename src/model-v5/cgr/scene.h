// scene.h: the tree of representations ("reps") of a display mesh, and the bodies that it places.
#pragma once
#include <deque>
#include <string>

#include "common/transform.h"
#include "model-v5/cgr/primitives.h"

namespace quilmora::v5 {

enum class RepKind { kCurvedPipe = 0, kCollection, kSurfacic, kCustom, kWire, kInstance };

struct CC5Rep {
  RepKind kind = RepKind::kCollection;
  const CC5Rep* parent = nullptr;
  std::int32_t id = 0;  // Of the part's body or feature that it shows; 0 if none.
  std::optional<int> layer;
  std::uint32_t flags = 0;
  CC5GraphicAttributeSet attributes;
  CC5BoundingSphere sphere;
  const CC5MaterialInheritance* material = nullptr;
  Transform matrix;

  // Those of a collection; for an instance, the one rep that it repeats.
  std::vector<const CC5Rep*> children;
  // Of surfacic, custom and wire reps.
  CC5CGRBodyData body;
  // Of a curved pipe.
  std::vector<float> sectionValues;
  std::vector<CC53DCurvedPipeGeomPrim> segments;

  // Whether a collection's attributes apply to all that lies below it.
  bool ImposesColour() const { return (flags & 0xFF) != 0; }
  bool ImposesTransparency() const { return (flags & 0x3000) != 0; }
  // Its own layer, then those of its ancestors.
  std::vector<int> GetLayers() const;
};

// Owns everything, so that the pointers between the parts stay valid whatever was attached.
struct CgrScene {
  std::deque<CC5Rep> reps;
  std::deque<CC5MaterialInheritance> materials;
  std::deque<CC5TexturePixelImage> textures;
  const CC5Rep* root = nullptr;
};

// One placement of a rep's geometry, with what it inherits from the collections above it.
struct CC5BodyTess {
  const CC5Rep* rep = nullptr;
  Transform matrix;
  std::optional<CgrColour> colour;
  std::optional<int> transparency;
  const CC5MaterialInheritance* material = nullptr;

  const std::vector<CC5FaceTess>& GetFaces() const { return rep->body.faces; }
  // The placed triangles of one of its faces, less any that name a missing vertex.
  std::vector<std::array<Vec3, 3>> GetTriangles(const CC5FaceTess& face) const;
};

struct PlacedReps {
  std::vector<CC5BodyTess> bodies;
  std::vector<const CC5Rep*> pipes;
  bool complete = true;  // False if the tree contains itself, or repeats itself beyond reason.
};

PlacedReps BuildBodies(const CC5Rep& root);

// Far deeper than real trees, and shallow enough for the stack.
inline constexpr std::size_t kDeepestScene = 256;

}  // namespace quilmora::v5
