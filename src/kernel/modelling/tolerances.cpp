// tolerances.cpp: edges are sampled; vertices are found by walking round them.
#include "kernel/modelling/tolerances.h"

#include <exception>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

#include "kernel/geometry/shared_evaluation.h"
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
// Sampling an edge takes some five microseconds, and settling a vertex one.
constexpr std::size_t kFewestEdges = 8, kFewestVertices = 32;
// Exact edges lie within as much again of their faces, and the sum must stay in the resolution.
constexpr double kExactSpread = 0.4 * kResolution;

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

// What measuring an edge finds, before anything is changed.
struct Sampled {
  bool measured = false;  // Edges with no fins, and exact ones, are left as they are.
  bool coiled = false;
  double widest = 0;
  std::exception_ptr failure;
};

Sampled Sample(const Edge* edge) {
  Sampled sampled;
  if (!edge->IsTolerant() || edge->fins.empty()) return sampled;
  sampled.measured = true;
  if (edge->fins.size() != 2) return sampled;
  Path a = edge->fins[0]->path, b = edge->fins[1]->path.Reversed();
  std::vector<double> fractions = SampleFractions(a, kSamplesPerSpan);
  if (std::vector<double> finer = SampleFractions(b, kSamplesPerSpan);
      finer.size() > fractions.size()) {
    fractions = std::move(finer);
    std::swap(a, b);
  }
  sampled.coiled = std::ssize(fractions) > kCoilPiecesPerSpan * kSamplesPerSpan;
  // The very ends are the vertices' affair.
  fractions.front() = 0.1 * fractions[1];
  fractions.back() = std::lerp(1.0, fractions[fractions.size() - 2], 0.1);
  // How far within the least tolerance an edge lies makes no odds, so it is searched in full only
  // if a sample may lie further off than half of it.
  constexpr double kWithinLeast = 0.5 * kLeastTolerance / kSamplingMargin;
  const std::optional<double> near = DeviationWithin(a, b, fractions, kWithinLeast);
  sampled.widest = near ? *near : Deviation(a, b, fractions);
  return sampled;
}

void Apply(Store& store, const Edge* edge, const Sampled& sampled) {
  if (sampled.failure) std::rethrow_exception(sampled.failure);
  if (!sampled.measured) return;
  // The knots change the fins' curves but not their shape, so the samples above still hold.
  if (sampled.coiled)
    for (const Fin* fin : edge->fins) AddKnotsToCoil(store, fin);
  Require(std::isfinite(sampled.widest), PK_ERROR_bad_geometry, "an edge cannot be evaluated");
  store.Edit(edge).tolerance = std::max(kLeastTolerance, kSamplingMargin * sampled.widest);
}

bool CanSampleAlongside(const Edge* edge) {
  return std::ranges::all_of(edge->fins, [](const Fin* fin) {
    return !fin->path || EvaluatesWithoutWriting(*fin->path.curve);
  });
}

}  // namespace

void MeasureEdge(Store& store, const Edge* edge) { Apply(store, edge, Sample(edge)); }

void MeasureEdges(Store& store, std::span<const Edge* const> edges) {
  // An edge met again is measured afresh at its turn, after its first measure has changed it.
  std::vector<std::optional<Sampled>> sampled(edges.size());
  std::unordered_set<const Edge*> seen;
  std::vector<bool> again(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) again[i] = !seen.insert(edges[i]).second;
  const auto sample = [&](std::size_t i) {
    if (again[i] || !CanSampleAlongside(edges[i])) return;
    sampled[i].emplace();
    try {
      *sampled[i] = Sample(edges[i]);
    } catch (...) {
      sampled[i]->failure = std::current_exception();
    }
  };
  ForEachShared(edges.size(), true, kFewestEdges, sample);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (sampled[i]) {
      Apply(store, edges[i], *sampled[i]);
    } else {
      MeasureEdge(store, edges[i]);
    }
  }
}

namespace {

struct Settled {
  Vec3 position;
  double tolerance = 0;
};

// The fins of the fan at the vertex where this one ends, each followed by the next one in its
// loop, which starts there.
std::vector<const Fin*> EndsAt(const Fin* endingThere) {
  // Most fans have a few fins; room for them saves growing.
  constexpr std::size_t kUsualEnds = 16;
  std::vector<const Fin*> ends;
  ends.reserve(kUsualEnds);
  const Fin* fin = endingThere;
  do {
    const Fin* next = Next(fin);
    ends.insert(ends.end(), {fin, next});
    fin = Partner(next);
  } while (fin != nullptr && fin != endingThere);
  if (fin == endingThere) return ends;
  // The fan is open, so there may be more on the other side.
  for (fin = Partner(endingThere); fin != nullptr; fin = Partner(ends[ends.size() - 2]))
    ends.insert(ends.end(), {Previous(fin), fin});
  return ends;
}

// The end or start of PathOf(fin), without copying the path.
Vec3 EndOf(const Fin* fin, bool atEnd, const CurveEnds* known) {
  const Path& path = fin->path ? fin->path : fin->edge->path;
  const bool pathEnd = fin->path ? atEnd : atEnd == fin->positive;
  if (known)
    if (const Vec3* point = known->Find(path, pathEnd)) return *point;
  return pathEnd ? path.End() : path.Start();
}

Settled Settle(std::span<const Fin* const> ends, const CurveEnds* known = nullptr) {
  struct End {
    Vec3 point;
    bool exact;
  };
  std::vector<End> points;
  points.reserve(ends.size());
  double tolerance = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    points.push_back({EndOf(ends[i], i % 2 == 0, known), !ends[i]->edge->IsTolerant()});
    tolerance = std::max(tolerance, ends[i]->edge->tolerance);
  }

  // Exact edges are bounded by their vertices, so these should lie on them if they can.
  const bool anyExact = std::ranges::any_of(points, &End::exact);
  const Vec3* first = nullptr;
  Vec3 offset;
  int anchors = 0;
  for (const End& end : points) {
    if (anyExact && !end.exact) continue;
    if (first == nullptr) first = &end.point;
    offset += end.point - *first;
    ++anchors;
  }
  const Vec3 position = *first + offset / static_cast<double>(anchors);
  double spread = 0;
  for (const End& end : points) spread = std::max(spread, Distance(end.point, position));
  if (tolerance > 0 || spread > kExactSpread)
    tolerance = std::max({tolerance, kLeastTolerance, spread + 2 * kResolution});
  return {position, tolerance};
}

void Apply(Store& store, const Vertex* vertex, const Settled& settled) {
  Vertex& edited = store.Edit(vertex);
  edited.position = settled.position;
  edited.tolerance = settled.tolerance;
}

}  // namespace

std::optional<CurveEnds::Ends> CurveEnds::Of(const Path& path) {
  if (!EvaluatesWithoutWriting(*path.curve)) return std::nullopt;
  const Curve& curve = *path.curve;
  return Ends{path.curve, path.range, curve.Point(path.range.low), curve.Point(path.range.high)};
}

void CurveEnds::Reserve(std::size_t more) { byCurve_.Reserve(more); }

void CurveEnds::Add(std::vector<Ends> ends) {
  if (ends.empty()) return;
  const std::vector<Ends>& list = lists_.emplace_back(std::move(ends));
  for (const Ends& each : list)
    if (const Ends*& known = byCurve_[each.curve.get()]; known == nullptr) known = &each;
}

const Vec3* CurveEnds::Find(const Path& path, bool atEnd) const {
  const Ends* const* known = byCurve_.Find(path.curve.get());
  if (known == nullptr || (*known)->range != path.range) return nullptr;
  return atEnd == path.forward ? &(*known)->high : &(*known)->low;
}

void SettleVertex(Store& store, const Fin* endingThere, const CurveEnds* known) {
  if (const Vertex* vertex = endingThere->End())
    Apply(store, vertex, Settle(EndsAt(endingThere), known));
}

void SettleVertices(Store& store, FaceSpan faces) {
  // Walking round vertices writes hints into loops, so it stays in this thread; only the
  // evaluation is shared.
  std::unordered_set<const Vertex*> seen;
  std::vector<const Vertex*> vertices;
  std::vector<std::vector<const Fin*>> ends;
  for (const Face* face : faces) {
    for (const Fin* fin : FinsOf(face)) {
      if (!seen.insert(fin->End()).second || fin->End() == nullptr) continue;
      vertices.push_back(fin->End());
      ends.push_back(EndsAt(fin));
    }
  }
  std::vector<std::optional<Settled>> settled(vertices.size());
  const auto settle = [&](std::size_t i) {
    const bool alongside = std::ranges::all_of(ends[i], [](const Fin* fin) {
      return EvaluatesWithoutWriting(*(fin->path ? fin->path : fin->edge->path).curve);
    });
    if (alongside) settled[i] = Settle(ends[i]);
  };
  ForEachShared(vertices.size(), true, kFewestVertices, settle);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    Apply(store, vertices[i], settled[i] ? *settled[i] : Settle(ends[i]));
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
