// tolerances.cpp: edges are sampled; vertices are found by walking round them.
#include "kernel/modelling/tolerances.h"

#include <unordered_set>

#include "kernel/modelling/paths.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/store/error.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

constexpr int kSamplesPerSpan = 5;
constexpr int kCoilPiecesPerSpan = 16;
// Samples can miss the widest place.
constexpr double kSamplingMargin = 1.25;
// Exact edges lie within as much again of their faces, and the sum must stay in the resolution.
constexpr double kExactSpread = 0.4 * kResolution;

// The fins that end at the same vertex as this one, in one fan.
std::vector<const Fin*> FanOf(const Fin* first) {
  // Most fans have a few fins; room for them saves growing.
  constexpr std::size_t kUsualFan = 8;
  std::vector<const Fin*> fan;
  fan.reserve(kUsualFan);
  fan.push_back(first);
  const Fin* fin = nullptr;
  while ((fin = Partner(Next(fan.back()))) != nullptr && fin != first) fan.push_back(fin);
  if (fin == first) return fan;
  // The fan is open, so there may be more on the other side.
  for (fin = Partner(first); fin != nullptr; fin = Partner(fan.back()))
    fan.push_back(Previous(fin));
  return fan;
}

// Readers look for points on an SP-curve from its knots, and a helix may be one straight span in
// (u, v). Such a curve gets knots in step with its turns.
void AddKnotsToCoil(Store& store, const Fin* fin) {
  const SpCurve& curve = SpCurveOf(fin->path);
  const nurbs::KnotVector& knots = curve.uv->spline.Knots();
  const std::vector<double> breaks = curve.Breaks(curve.Param().range);
  if (std::ssize(breaks) < kCoilPiecesPerSpan * knots.SpanCount()) return;
  std::vector<double> added;
  const double tooNear = 1e-6 * knots.Domain().Length();
  for (std::size_t i = 2; i + 1 < breaks.size(); i += 2) {
    const int span = knots.FindSpan(breaks[i]);
    if (Interval{knots[span], knots[span + 1]}.Contains(breaks[i], -tooNear))
      added.push_back(breaks[i]);
  }
  store.Edit(fin).path.curve =
      std::make_shared<SpCurve>(curve.surface, nurbs::Refine(curve.uv->spline, added));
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
    if (std::ssize(fractions) > kCoilPiecesPerSpan * kSamplesPerSpan)
      for (const Fin* fin : edge->fins) AddKnotsToCoil(store, fin);
    // The very ends are the vertices' affair.
    fractions.front() = 0.1 * fractions[1];
    fractions.back() = std::lerp(1.0, fractions[fractions.size() - 2], 0.1);
    widest = Deviation(a, b, fractions);
    Require(std::isfinite(widest), PK_ERROR_bad_geometry, "an edge cannot be evaluated");
  }
  store.Edit(edge).tolerance = std::max(kLeastTolerance, kSamplingMargin * widest);
}

void SettleVertex(Store& store, const Fin* endingThere) {
  const Vertex* vertex = endingThere->End();
  if (vertex == nullptr) return;
  const std::vector<const Fin*> fan = FanOf(endingThere);
  // Each fin of the fan ends at the vertex, and the next one in its loop starts there.
  struct End {
    Vec3 point;
    bool exact;
  };
  std::vector<End> ends;
  ends.reserve(2 * fan.size());
  double tolerance = 0;
  const auto add = [&](const Edge* edge, const Vec3& point) {
    ends.push_back({point, !edge->IsTolerant()});
    tolerance = std::max(tolerance, edge->tolerance);
  };
  for (const Fin* fin : fan) {
    add(fin->edge, PathOf(fin).End());
    add(Next(fin)->edge, PathOf(Next(fin)).Start());
  }

  // Exact edges are bounded by their vertices, so these should lie on them if they can.
  const bool anyExact = std::ranges::any_of(ends, &End::exact);
  const Vec3* first = nullptr;
  Vec3 offset;
  int anchors = 0;
  for (const End& end : ends) {
    if (anyExact && !end.exact) continue;
    if (first == nullptr) first = &end.point;
    offset += end.point - *first;
    ++anchors;
  }
  const Vec3 position = *first + offset / static_cast<double>(anchors);
  double spread = 0;
  for (const End& end : ends) spread = std::max(spread, Distance(end.point, position));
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
