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

// How far apart two edges run: their ends and middles from the other's curve, the wider of the two
// ways, and their ends from the other's ends, taken either way round. The curve alone would let
// edges on one line knit however far apart along it they end, and their vertices with them.
double Gap(PK_EDGE_t a, PK_EDGE_t b) {
  const auto useA = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, a);
  const auto useB = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, b);
  const auto apart = [](const PK_CURVE_use_t& from, const PK_CURVE_use_t& to) {
    double widest = 0;
    for (const double fraction : {0.0, 0.5, 1.0}) {
      const Vec3 point = PointOn(
          from.curve, from.interval.low + fraction * (from.interval.high - from.interval.low));
      const double t = Ask<double>(PK_CURVE_parameterise_vector, to.curve, ToKernel(point));
      widest = std::max(widest, Distance(point, PointOn(to.curve, t)));
    }
    return widest;
  };
  const auto end = [](const PK_CURVE_use_t& use, int i) { return FromKernel(use.ends[i]); };
  const double along =
      std::max(Distance(end(useA, 0), end(useB, 0)), Distance(end(useA, 1), end(useB, 1)));
  const double against =
      std::max(Distance(end(useA, 0), end(useB, 1)), Distance(end(useA, 1), end(useB, 0)));
  return std::max({apart(useA, useB), apart(useB, useA), std::min(along, against)});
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
  // Two trimming curves of one V5 edge lie near each other; far apart, a face has been moved, and
  // joining across it would make edges as wide as the gap.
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
