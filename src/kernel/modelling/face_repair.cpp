// face_repair.cpp: short edges, spikes and slits taken out of a face's loops.
#include "kernel/modelling/face_repair.h"

#include <algorithm>

#include "kernel/modelling/paths.h"
#include "kernel/modelling/split_edge.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

constexpr int kSamplesPerSpan = 5;

// How far apart an edge's own points may be and still be one: its tolerance or its vertices'.
double Reach(const Edge* edge) {
  double reach = std::max(edge->tolerance, kResolution);
  for (const Vertex* vertex : {edge->start, edge->end})
    if (vertex) reach = std::max(reach, vertex->tolerance);
  return reach;
}

class Repair {
 public:
  Repair(Store& store, const Face* face) : store_(store), face_(face), body_(BodyOf(face)) {}

  int Run() {
    bool changed = true;
    while (changed) {
      changed = false;
      for (const Loop* loop : face_->loops)
        if (TakeShortEdge(loop) || TakeSpike(loop)) {
          changed = true;
          break;  // The loops may have changed.
        }
    }
    if (removed_ == 0) return 0;
    for (const Loop* loop : face_->loops)
      for (const Fin* fin : loop->fins) MeasureEdge(store_, fin->edge);
    for (const Loop* loop : face_->loops)
      for (const Fin* fin : loop->fins) SettleVertex(store_, fin);
    return removed_;
  }

 private:
  // An edge no longer than its reach, between two vertices; the loop keeps at least one fin.
  bool TakeShortEdge(const Loop* loop) {
    if (loop->fins.size() < 2) return false;
    for (const Fin* fin : loop->fins) {
      const Edge* edge = fin->edge;
      if (!edge->start || edge->start == edge->end) continue;
      const Path path = PathOf(fin);
      if (CurveLength(*path.curve, path.range) > Reach(edge)) continue;
      const Vertex *kept = fin->Start(), *gone = fin->End();
      Widen(store_, kept, Distance(kept->position, gone->position) + gone->tolerance);
      for (const Fin* use : std::vector(edge->fins)) TakeFin(use);
      Join(gone, kept);
      return true;
    }
    return false;
  }

  // Two fins in turn that run out to a point and back along each other, using edges that no other
  // face uses. A loop that is nothing but such a pair goes when the face has others.
  bool TakeSpike(const Loop* loop) {
    const std::size_t n = loop->fins.size();
    if (n < 2 || (n == 2 && face_->loops.size() < 2)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const Fin *out = loop->fins[i], *back = loop->fins[(i + 1) % n];
      if (!OnlyHere(out->edge, {out, back}) || !OnlyHere(back->edge, {out, back})) continue;
      const double reach = std::max(Reach(out->edge), Reach(back->edge));
      const Vertex *from = out->Start(), *tip = out->End(), *to = back->End();
      if (!from || Distance(from->position, to->position) > reach) continue;
      const Path there = PathOf(out), again = PathOf(back).Reversed();
      if (Deviation(there, again, SampleFractions(there, kSamplesPerSpan), reach) > reach ||
          Deviation(again, there, SampleFractions(again, kSamplesPerSpan), reach) > reach)
        continue;
      if (n == 2) {
        TakeLoop(loop);
        return true;
      }
      if (to != from) Widen(store_, from, Distance(from->position, to->position) + to->tolerance);
      TakeFin(out);
      TakeFin(back);
      if (to != from) Join(to, from);
      if (!Used(tip)) store_.Erase(tip);
      return true;
    }
    return false;
  }

  static bool OnlyHere(const Edge* edge, std::initializer_list<const Fin*> fins) {
    return std::ranges::all_of(edge->fins,
                               [&](const Fin* fin) { return std::ranges::count(fins, fin) > 0; });
  }

  // Out of its loop and its edge; the edge goes with its last fin.
  void TakeFin(const Fin* fin) {
    std::erase(store_.Edit(fin->loop).fins, fin);
    Edge& edge = store_.Edit(fin->edge);
    std::erase(edge.fins, fin);
    if (edge.fins.empty()) {
      ++removed_;
      store_.Erase(&edge);
    }
    store_.Erase(fin);
  }

  void TakeLoop(const Loop* loop) {
    std::vector<const Vertex*> vertices;
    for (const Fin* fin : loop->fins) vertices.push_back(fin->Start());
    for (const Fin* fin : std::vector(loop->fins)) TakeFin(fin);
    std::erase(store_.Edit(face_).loops, loop);
    store_.Erase(loop);
    std::ranges::sort(vertices);
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    for (const Vertex* vertex : vertices)
      if (vertex && !Used(vertex)) store_.Erase(vertex);
  }

  // Every edge of the body that ends at `gone` ends at `kept` instead.
  void Join(const Vertex* gone, const Vertex* kept) {
    for (const Loop* loop : LoopsOf(body_))
      for (const Fin* fin : loop->fins) {
        if (fin->edge->start == gone) store_.Edit(fin->edge).start = kept;
        if (fin->edge->end == gone) store_.Edit(fin->edge).end = kept;
      }
    if (!Used(gone)) store_.Erase(gone);
  }

  bool Used(const Vertex* vertex) const {
    for (const Loop* loop : LoopsOf(body_)) {
      if (loop->vertex == vertex) return true;
      for (const Fin* fin : loop->fins)
        if (fin->edge->start == vertex || fin->edge->end == vertex) return true;
    }
    return false;
  }

  Store& store_;
  const Face* face_;
  const Body* body_;
  int removed_ = 0;
};

}  // namespace

int RepairFace(Store& store, const Face* face) { return Repair(store, face).Run(); }

}  // namespace quilmora::kernel
