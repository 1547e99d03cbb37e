// split_edge.cpp: cutting an edge's curve and those of its fins, each at its own parameter.
#include "kernel/modelling/split_edge.h"

#include "kernel/modelling/trim_curves.h"
#include "kernel/store/attributes.h"
#include "kernel/store/error.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {
namespace {

// The parts of a path before and after its point nearest to the vertex.
std::pair<Path, Path> Cut(Store& store, const Path& path, const Vertex* vertex) {
  // The nearest point may be an end of the range, and then one part would be empty, so that is
  // refused.
  const double t = InvertWithin(*path.curve, path.range, vertex->position);
  Require(path.range.low < t && t < path.range.high, PK_ERROR_cant_split_edge,
          "the edge is too short to be split");
  // Each curve is cut at its own parameter, so the vertex must reach the cut points of all of
  // them.
  Widen(store, vertex, Distance(path.curve->Point(t), vertex->position));
  const Path lower{path.curve, {path.range.low, t}, path.forward};
  const Path upper{path.curve, {t, path.range.high}, path.forward};
  // The pair follows the path's direction: a backward path over 0..10 cut at 3 gives 3..10 first,
  // then 0..3.
  return path.forward ? std::pair(lower, upper) : std::pair(upper, lower);
}

// The path of a ring, started at its point nearest to the vertex.
Path StartedAt(Store& store, Path path, const Vertex* vertex) {
  const double t = InvertWithin(*path.curve, path.range, vertex->position);
  const double rounding = 1e-9 * path.range.Length();
  // If the nearest point is an end, the path already starts at the vertex and keeps its range.
  if (path.range.Contains(t, -rounding)) {
    const SpCurve* drawn = path.curve->As<SpCurve>();
    const Interval whole = path.range;
    // The range runs on over the seam: 0..10 started at 4 becomes 4..14. That only works on a
    // closed curve, so an open SP-curve is redrawn below.
    path.range = {t, t + whole.Length()};
    if (!path.curve->Param().closed) {
      Require(drawn != nullptr, PK_ERROR_cant_split_edge, "the ring's curve does not close");
      path.curve =
          std::make_shared<SpCurve>(drawn->surface, UvRoundRing(*drawn, whole, path.range));
      path.range = path.curve->Param().range;
    }
  }
  for (const Vec3& end : {path.Start(), path.End()})
    Widen(store, vertex, Distance(end, vertex->position));
  return path;
}

// A ring becomes an edge that starts and ends at the same vertex. No edge or fin is added.
void OpenRing(Store& store, const Edge* ring, const Vertex* vertex) {
  Edge& edge = store.Edit(ring);
  edge.start = edge.end = vertex;
  if (edge.path) edge.path = StartedAt(store, edge.path, vertex);
  for (const Fin* fin : edge.fins)
    if (fin->path) store.Edit(fin).path = StartedAt(store, fin->path, vertex);
}

// The old edge keeps the part from its start to the vertex, and the new one takes the rest.
// MakeEdge must read first.end before it is overwritten.
const Edge* Divide(Store& store, const Edge* edge, const Vertex* vertex) {
  Edge& first = store.Edit(edge);
  Edge& second = MakeEdge(store, {}, vertex, first.end, first.tolerance);
  CopyAttributes(store, edge, &second);
  first.end = vertex;
  if (first.path) std::tie(first.path, second.path) = Cut(store, first.path, vertex);
  if (first.wireShell) {
    second.wireShell = first.wireShell;
    store.Append<&Shell::wireEdges>(first.wireShell, &second);
  }

  for (const Fin* fin : first.fins) {
    Fin& added = AddFin(store, fin->loop, &second, fin->positive);
    if (fin->path) {
      // A fin that is not positive runs against the edge, so its first part belongs to the new
      // edge.
      const auto [before, after] = Cut(store, fin->path, vertex);
      store.Edit(fin).path = fin->positive ? before : after;
      added.path = fin->positive ? after : before;
    }
    std::vector<const Fin*>& fins = store.Edit(fin->loop).fins;
    // Moves the new fin from the end of the loop to its place beside the old one. With fins {a, f,
    // b} and new n, a positive f gives {a, f, n, b}, and otherwise {a, n, f, b}.
    std::rotate(std::ranges::find(fins, fin) + fin->positive, fins.end() - 1, fins.end());
  }
  return &second;
}

}  // namespace

// Tolerances only grow here. A reach of up to half the resolution is ignored, and a larger one
// that exceeds the tolerance sets at least twice the resolution.
void Widen(Store& store, const Vertex* vertex, double reach) {
  constexpr double kMargin = 1.01;
  if (reach > std::max(vertex->tolerance, kResolution / 2))
    store.Edit(vertex).tolerance = std::max(reach * kMargin, 2 * kResolution);
}

// Close to an end no cut is made, and that end's vertex is returned without a new edge. A ring has
// no start and also yields just a vertex, but a new one.
EdgeSplit SplitEdge(Store& store, const Edge* edge, const Vec3& point) {
  if (edge->start) {
    const bool startIsNearer =
        Distance(edge->start->position, point) < Distance(edge->end->position, point);
    const Vertex* nearer = startIsNearer ? edge->start : edge->end;
    if (Distance(nearer->position, point) < kShortestSplit + nearer->tolerance) return {nearer};
  }

  // A nominal curve need not agree with the fins, which alone are binding.
  if (edge->IsTolerant() && edge->path && !edge->fins.empty()) store.Edit(edge).path = {};
  const Vertex* vertex = &MakeVertex(store, point, edge->tolerance);
  if (edge->start) return {vertex, Divide(store, edge, vertex)};
  OpenRing(store, edge, vertex);
  return {vertex};
}

}  // namespace quilmora::kernel
