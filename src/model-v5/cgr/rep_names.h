// rep_names.h: what the reps of a part's display mesh say of the features that they show. A .cgr
// file of its own names nothing: its reps answer kNotInPart.
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "model-v5/cgr/scene.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/naming/brep_names.h"

namespace quilmora::v5 {

class CC5PartInside;

enum class RepLookupStatus {
  kNone = 0,  // Nothing is known of it, or the look-up failed.
  kDone = 1,
  kNotInPart = 2,  // The mesh is no part's.
  kNoId = 4,       // The rep has no id, or the part no entity of it.
};

template <class Value>
struct RepLookup {
  RepLookupStatus status = RepLookupStatus::kNone;
  std::optional<Value> value;
};

// Runs a name look-up: one that throws is no answer, and the library says why.
template <class Value, class Lookup>
RepLookup<Value> GuardedRepLookup(Lookup lookup) {
  try {
    return lookup();
  } catch (const std::exception&) {
    C5SetLibraryState(library_state::kNameLookupFailed);
    return {};
  }
}

// The name of the feature, or of the body or set, that a surfacic, custom or wire rep shows.
// `part` is the part whose display mesh holds the rep; null for a .cgr file.
RepLookup<std::string> GetRepName(const CC5Rep& rep, CC5PartInside* part);
// The same with `lookup` in place of the search through the part's naming, which it runs once the
// rep is known to be a part's and to have an id.
using RepNameLookup = std::function<RepLookup<std::string>(const CC5Rep&, CC5PartInside&)>;
RepLookup<std::string> GetRepName(const CC5Rep& rep, CC5PartInside* part,
                                  const RepNameLookup& lookup);
// The name of the wireframe element that a collection stands for.
RepLookup<std::string> GetRepElementName(const CC5Rep& collection, CC5PartInside* part);
// The same with `lookup` in place of the search through the part's feature tree, which it runs
// once the collection is known to be a part's and to have an id.
RepLookup<std::string> GetRepElementName(const CC5Rep& collection, CC5PartInside* part,
                                         const RepNameLookup& lookup);
// The id of the feature that made the body that the rep shows.
RepLookup<int> GetRepEntityValue(const CC5Rep& rep, CC5PartInside* part);
// The persistent id of the part's face that a face of the mesh shows.
RepLookup<CC5PersistentID> GetFaceEntityValue(const CC5FaceTess& face, CC5PartInside* part);
// Point `index` of an edge of a surfacic rep; other reps keep no points of their edges.
std::optional<Float3> CreateEdgePoint(const CC5Rep& rep, const CC5EdgeTess& edge, int index);

}  // namespace quilmora::v5
