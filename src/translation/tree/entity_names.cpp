// entity_names.cpp: names a face or edge by its place in its body.
#include "translation/tree/entity_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "translation/kernel_calls.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::translation {

// The number holds for the body as it stands at the call: splitting a face or edge changes the
// total and may change the place.
std::string DescribeKernelEntity(PK_ENTITY_t entity) {
  const PK_CLASS_t kind = Ask(PK_ENTITY_ask_class, entity);
  const bool isFace = kind == PK_CLASS_face;
  if (!isFace && kind != PK_CLASS_edge) return {};
  const PK_BODY_t body = isFace ? Ask(PK_FACE_ask_body, entity) : Ask(PK_EDGE_ask_body, entity);
  const std::vector<PK_ENTITY_t> all =
      isFace ? AskList(PK_BODY_ask_faces, body) : AskList(PK_BODY_ask_edges, body);
  const auto found = std::ranges::find(all, entity);
  // Without this an entity missing from the list would be named one past the last, as face 13 of
  // 12.
  if (found == all.end()) return {};
  std::string text =
      fmt::format("{} {} of {}", isFace ? "face" : "edge", found - all.begin() + 1, all.size());
  if (const std::string name = GetVisualAttributes(entity).name; !name.empty())
    text += fmt::format(" (\"{}\")", name);
  return text;
}

std::string BodySubject(const std::string& name, int place) {
  if (!name.empty()) return fmt::format("body \"{}\"", name);
  return place > 0 ? fmt::format("body {}", place) : std::string();
}

// Depth first, each body taking the count so far plus one. An assembly holding A, B and A again,
// followed by a part C, gives A 1, B 2 and C 3.
std::unordered_map<PK_BODY_t, int> ListBodyPlaces(std::span<const PK_PART_t> parts) {
  std::unordered_map<PK_BODY_t, int> places;
  std::unordered_set<PK_PART_t> seen;
  // A lambda cannot call itself by name, so it is handed itself as `self`.
  const auto add = [&](const auto& self, PK_PART_t part) -> void {
    // Assemblies are remembered as well as bodies, so a sub-assembly placed twice is walked once.
    if (!seen.insert(part).second) return;
    if (Ask(PK_ENTITY_ask_class, part) == PK_CLASS_body) {
      places.emplace(part, static_cast<int>(places.size()) + 1);
      return;
    }
    for (const PK_INSTANCE_t instance : AskList(PK_ASSEMBLY_ask_instances, part))
      self(self, Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part);
  };
  for (const PK_PART_t part : parts) add(add, part);
  return places;
}

}  // namespace quilmora::translation
