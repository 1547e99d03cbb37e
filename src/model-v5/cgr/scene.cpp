// scene.cpp: walks the tree of reps, passing placements, colours and materials down.
#include "model-v5/cgr/scene.h"

namespace quilmora::v5 {
namespace {

// The rep's own material wins if nothing is inherited or if it overrides; otherwise an inherited
// one with a preference wins. A topmost material of mode kNoPreference is still used for its own
// rep, but a child without a material gets null from it.
const CC5MaterialInheritance* Resolve(const CC5MaterialInheritance* own,
                                      const CC5MaterialInheritance* inherited) {
  if (own != nullptr && (inherited == nullptr || own->mode == Inheritance::kOverrides)) return own;
  if (inherited != nullptr && inherited->mode != Inheritance::kNoPreference) return inherited;
  return own != nullptr && own->mode != Inheritance::kNoPreference ? own : nullptr;
}

class BodyBuilder {
 public:
  PlacedReps Build(const CC5Rep& root) && {
    Walk(root, {});
    return std::move(result_);
  }

 private:
  // Instances of instances multiply, so a small file could ask for billions of bodies.
  static constexpr std::size_t kMostVisits = 1'000'000;

  // `placed` is passed by value, so what one child inherits never leaks into its siblings.
  void Walk(const CC5Rep& rep, CC5BodyTess placed) {
    // The visits count over the whole walk, while `path_` holds only the reps from the root down
    // to here. A rep may therefore recur on separate branches, but not below itself. A refused
    // branch is left out and the rest is still walked.
    if (++visits_ > kMostVisits || path_.size() > kDeepestScene ||
        std::ranges::find(path_, &rep) != path_.end()) {
      result_.complete = false;
      return;
    }
    if (rep.kind == RepKind::kCurvedPipe) return result_.pipes.push_back(&rep);
    // An instance adds no matrix or material of its own; its child inherits straight from what
    // lies above the instance.
    if (rep.kind != RepKind::kInstance) Inherit(rep, placed);
    if (rep.kind != RepKind::kCollection && rep.kind != RepKind::kInstance)
      return result_.bodies.push_back(placed);

    path_.push_back(&rep);
    for (const CC5Rep* child : rep.children) Walk(*child, placed);
    path_.pop_back();
  }

  // The outermost collection that imposes a colour or a transparency decides it.
  static void Inherit(const CC5Rep& rep, CC5BodyTess& placed) {
    placed.rep = &rep;
    placed.matrix = placed.matrix * rep.matrix;
    const bool isOpenBody = rep.kind == RepKind::kCustom || rep.kind == RepKind::kWire;
    placed.material = isOpenBody ? nullptr : Resolve(rep.material, placed.material);
    if (rep.kind != RepKind::kCollection) return;
    const CgrColour colour = rep.attributes.GetRGBA();
    // Colour and transparency are settled separately: an outer collection with flags 0x01 fixes
    // the colour, and an inner one with 0x1000 can still set the transparency.
    if (!placed.colour && rep.ImposesColour())
      placed.colour = {colour.red, colour.green, colour.blue};
    if (!placed.transparency && rep.ImposesTransparency())
      placed.transparency = colour.transparency;
  }

  PlacedReps result_;
  std::vector<const CC5Rep*> path_;
  std::size_t visits_ = 0;
};

}  // namespace

std::vector<int> CC5Rep::GetLayers() const {
  std::vector<int> layers;
  // The reader sets `parent` where a rep is first read, so a shared rep reports the layers of its
  // first use, not those of its instances.
  for (const CC5Rep* rep = this; rep != nullptr; rep = rep->parent)
    if (rep->layer) layers.push_back(*rep->layer);
  return layers;
}

std::vector<std::array<Vec3, 3>> CC5BodyTess::GetTriangles(const CC5FaceTess& face) const {
  const std::vector<Float3>& vertices =
      face.ownVertices.empty() ? rep->body.vertices : face.ownVertices;
  // The index is not checked here, so the test against the vertex count has to come before the
  // calls. With four vertices, triangle (1, 2, 4) is dropped.
  const auto corner = [&](std::uint32_t i) { return matrix.Point(vertices[i].ToVec3()); };
  std::vector<std::array<Vec3, 3>> triangles;
  for (const auto [a, b, c] : face.GetTriangles())
    if (std::max({a, b, c}) < vertices.size())
      triangles.push_back({corner(a), corner(b), corner(c)});
  return triangles;
}

PlacedReps BuildBodies(const CC5Rep& root) { return BodyBuilder().Build(root); }

}  // namespace quilmora::v5
