// knitting.cpp: pairs free edges by their V5 edge.
#include "reader-v5/kernel/knitting.h"

#include <algorithm>

#include "reader-v5/kernel/import_tolerances.h"

namespace quilmora::reader {
namespace {

Vec3 PointOn(PK_CURVE_t curve, double t) {
  PK_VECTOR_t point{};
  PK_CURVE_eval(curve, t, &point, nullptr);
  return FromKernel(point);
}

double DistanceFrom(const PK_CURVE_use_t& use, const Vec3& point) {
  const double t = Ask<double>(PK_CURVE_parameterise_vector, use.curve, ToKernel(point));
  return Distance(point, PointOn(use.curve, std::clamp(t, use.interval.low, use.interval.high)));
}

// How far apart two edges run: at their ends, taken either way round, and at their middles.
double Gap(PK_EDGE_t a, PK_EDGE_t b) {
  const auto useA = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, a);
  const auto useB = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, b);
  const auto end = [](const PK_CURVE_use_t& use, int i) { return FromKernel(use.ends[i]); };
  const double along =
      std::max(Distance(end(useA, 0), end(useB, 0)), Distance(end(useA, 1), end(useB, 1)));
  const double against =
      std::max(Distance(end(useA, 0), end(useB, 1)), Distance(end(useA, 1), end(useB, 0)));
  const auto middle = [](const PK_CURVE_use_t& use) {
    return PointOn(use.curve, (use.interval.low + use.interval.high) / 2);
  };
  return std::max({std::min(along, against), DistanceFrom(useB, middle(useA)),
                   DistanceFrom(useA, middle(useB))});
}

}  // namespace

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
  // Two trimming curves of one V5 edge lie within V5's own gaps of each other; farther apart, a
  // face has been moved, and joining across it would make edges as wide as the gap.
  std::vector<PK_EDGE_t> near, nearMatches;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (Gap(edges[i], matches[i]) > kKnitReach) continue;
    near.push_back(edges[i]);
    nearMatches.push_back(matches[i]);
  }
  edges = std::move(near);
  matches = std::move(nearMatches);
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
