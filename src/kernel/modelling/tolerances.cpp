// tolerances.cpp: edges are sampled; vertices are found by walking round them.
#include "kernel/modelling/tolerances.h"

#include <unordered_set>

#include "kernel/modelling/paths.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

constexpr int kSamplesPerSpan = 4;
// Samples can miss the widest place.
constexpr double kSamplingMargin = 1.25;
// Exact edges lie within as much again of their faces, and the sum must stay in the resolution.
constexpr double kExactSpread = 0.4 * kResolution;

// The fins that end at the same vertex as this one, in one fan.
std::vector<const Fin*> FanOf(const Fin* first) {
  std::vector<const Fin*> fan{first};
  const Fin* fin = nullptr;
  while ((fin = Partner(Next(fan.back()))) != nullptr && fin != first) fan.push_back(fin);
  if (fin == first) return fan;
  // The fan is open, so there may be more on the other side.
  for (fin = Partner(first); fin != nullptr; fin = Partner(fan.back()))
    fan.push_back(Previous(fin));
  return fan;
}

}  // namespace

void MeasureEdge(Store& store, const Edge* edge) {
  if (!edge->IsTolerant() || edge->fins.empty()) return;
  double widest = 0;
  if (edge->fins.size() == 2) {
    Path a = edge->fins[0]->path, b = edge->fins[1]->path.Reversed();
    std::vector<double> fractions = SampleFractions(a, kSamplesPerSpan);
    if (std::vector<double> finer = SampleFractions(b, kSamplesPerSpan);
        finer.size() > fractions.size()) {
      fractions = std::move(finer);
      std::swap(a, b);
    }
    // The ends are the vertices' affair.
    widest = Deviation(a, b, std::span(fractions).subspan(1, fractions.size() - 2));
    Require(std::isfinite(widest), PK_ERROR_bad_geometry, "an edge cannot be evaluated");
  }
  store.Edit(edge).tolerance = std::max(kLeastTolerance, kSamplingMargin * widest);
}

void SettleVertex(Store& store, const Fin* endingThere) {
  const Vertex* vertex = endingThere->End();
  if (vertex == nullptr) return;
  std::vector<Vec3> ends, exactEnds;
  double tolerance = 0;
  const auto add = [&](const Edge* edge, const Vec3& end) {
    (edge->IsTolerant() ? ends : exactEnds).push_back(end);
    tolerance = std::max(tolerance, edge->tolerance);
  };
  for (const Fin* fin : FanOf(endingThere)) {
    add(fin->edge, PathOf(fin).End());
    add(Next(fin)->edge, PathOf(Next(fin)).Start());
  }

  // Exact edges are bounded by their vertices, so these should lie on them if they can.
  const std::vector<Vec3>& anchors = exactEnds.empty() ? ends : exactEnds;
  Vec3 offset;
  for (const Vec3& end : anchors) offset += end - anchors.front();
  const Vec3 position = anchors.front() + offset / static_cast<double>(anchors.size());
  ends.insert(ends.end(), exactEnds.begin(), exactEnds.end());
  double spread = 0;
  for (const Vec3& end : ends) spread = std::max(spread, Distance(end, position));
  if (tolerance > 0 || spread > kExactSpread)
    tolerance = std::max({tolerance, kLeastTolerance, spread + 2 * kResolution});

  Vertex& settled = store.Edit(vertex);
  settled.position = position;
  settled.tolerance = tolerance;
}

void SettleVertices(Store& store, FaceSpan faces) {
  std::unordered_set<const Vertex*> settled;
  for (const Face* face : faces)
    for (const Fin* fin : FinsOf(face))
      if (settled.insert(fin->End()).second) SettleVertex(store, fin);
}

void MakeTolerant(Store& store, const Edge* edge) {
  if (edge->start == nullptr) {
    const Vertex& vertex = MakeVertex(store, PathOf(edge).Start(), edge->tolerance);
    Edge& closed = store.Edit(edge);
    closed.start = closed.end = &vertex;
  }
  if (edge->IsTolerant()) return;
  for (const Fin* fin : edge->fins) {
    const std::vector<Path> paths = Projected(PathOf(fin), FaceOf(fin)->surface, kLeastTolerance);
    Require(paths.size() == 1, PK_ERROR_not_implemented, "an edge passes through a pole");
    store.Edit(fin).path = paths.front();
  }
  store.Edit(edge).tolerance = kLeastTolerance;
  for (const Vertex* vertex : {edge->start, edge->end})
    store.Edit(vertex).tolerance = std::max(vertex->tolerance, kLeastTolerance);
}

}  // namespace quilmora::kernel
