// knitting.cpp: pairs free edges by their V5 edge.
#include "reader-v5/kernel/knitting.h"

#include <algorithm>

namespace quilmora::reader {

bool IsCorrupt(PK_BODY_t body) {
  constexpr int kMaxFaults = 10;
  const auto faults = AskList<PK_check_fault_t>(PK_BODY_check_links, body, kMaxFaults);
  return std::ranges::count(faults, PK_check_state_corrupt, &PK_check_fault_t::state) > 0;
}

bool EdgeCurveMap::KnitLaminarEdges(Bodies& bodies, PK_BODY_sewing_type_t type) const {
  struct Waiting {
    PK_EDGE_t edge;
    int faceRecord;
  };
  std::unordered_map<int, std::vector<Waiting>> waitingByEdgeRecord;
  std::vector<PK_EDGE_t> edges, matches;
  for (const PK_BODY_t body : bodies) {
    for (const PK_EDGE_t edge : AskList(PK_BODY_find_laminar_edges, body)) {
      const auto entry = origins_.find(Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).curve);
      if (entry == origins_.end()) continue;
      const Origin origin = entry->second;
      std::vector<Waiting>& waiting = waitingByEdgeRecord[origin.edgeRecord];
      const auto partner = std::ranges::find_if(
          waiting, [&](const Waiting& other) { return other.faceRecord != origin.faceRecord; });
      if (partner == waiting.end()) {
        waiting.push_back({edge, origin.faceRecord});
        continue;
      }
      edges.push_back(partner->edge);
      matches.push_back(edge);
      waiting.erase(partner);
    }
  }
  if (edges.empty()) return true;

  ScopedMark mark;
  const PK_BODY_knit_pattern_t pattern{CountOf(edges), edges.data(), matches.data()};
  if (PK_BODY_apply_knit_pattern(&pattern, type) != PK_ERROR_no_errors) return false;
  Bodies survivors = bodies;
  std::erase_if(survivors, [](PK_BODY_t body) { return !Ask<bool>(PK_ENTITY_is, body); });
  if (std::ranges::any_of(survivors, IsCorrupt)) return false;
  mark.Commit();
  bodies = std::move(survivors);
  return true;
}

}  // namespace quilmora::reader
