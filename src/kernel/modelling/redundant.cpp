// redundant.cpp: merges faces by tracing their loops afresh, and then merges edges.
#include "kernel/modelling/redundant.h"

#include <array>
#include <unordered_set>

#include "common/address_map.h"
#include "kernel/geometry/analytic.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/store/attributes.h"
#include "kernel/topology/trace.h"

namespace quilmora::kernel {
namespace {

// Small enough for the longer edge to stay within the resolution of its faces.
constexpr double kSameCurve = 0.1 * kResolution;

// Attributes may be listed in different orders, but the fields of each must match in order, and
// reals exactly.
bool HaveEqualAttributes(const Entity* a, const Entity* b) {
  return std::ranges::is_permutation(
      a->attributes, b->attributes, [](const Attribute* x, const Attribute* y) {
        return x->definition == y->definition &&
               std::ranges::equal(
                   x->fields, y->fields, [](const FieldValue& p, const FieldValue& q) {
                     return p.integers == q.integers && p.reals == q.reals && p.text == q.text;
                   });
      });
}

// The surface must be the same object, not merely one of the same shape. Both fins may lie in one
// face, as along a seam; the face is then compared with itself.
bool IsRedundant(const Edge* edge) {
  if (edge->fins.size() != 2 || !edge->attributes.empty()) return false;
  const Face *a = FaceOf(edge->fins[0]), *b = FaceOf(edge->fins[1]);
  if (a->surface != b->surface || a->sense != b->sense || !HaveEqualAttributes(a, b)) return false;
  // A face may go right round a surface only where that is periodic.
  return std::ranges::all_of(std::array{kU, kV}, [a](int axis) {
    return a->surface->Param(axis).closed == a->surface->Param(axis).periodic;
  });
}

bool IsAtPole(const Vertex* vertex, const Surface& surface) {
  return std::ranges::any_of(PolesOf(surface), [vertex](const Pole& pole) {
    return Distance(pole.point, vertex->position) <= vertex->tolerance + kLeastTolerance;
  });
}

// Edges are judged once, in the constructor, and MergeInto then follows those marks. Faces it
// absorbs are erased at once but stay in their shells' lists until MergeFaces clears them out.
class FaceMerger {
 public:
  FaceMerger(Store& store, const Body* body) : store_(store) {
    for (const Edge* edge : EdgesOf(body))
      if (IsRedundant(edge)) {
        redundant_[edge] = true;
        ++redundantCount_;
      }
  }

  bool HasNothingToMerge() const { return redundantCount_ == 0; }

  // Makes one face of this one and all that redundant edges lead to.
  void MergeInto(const Face* keeper) {
    // Most faces have no redundant edge, and so nothing to gather.
    const auto goes = [this](const Fin* fin) { return Goes(fin); };
    if (std::ranges::none_of(
            keeper->loops, [&](const Loop* loop) { return std::ranges::any_of(loop->fins, goes); }))
      return;
    std::vector<const Fin*> doomed, loose;
    std::vector<const Loop*> loops, broken;
    const std::vector<const Face*> faces = Gather(keeper);
    for (const Face* face : faces) {
      for (const Loop* loop : face->loops) {
        // One redundant fin breaks up a whole loop: its other fins are loose and must be traced
        // again, while an untouched loop moves across as it is.
        const bool isBroken = std::ranges::any_of(loop->fins, [&](auto fin) { return Goes(fin); });
        (isBroken ? broken : loops).push_back(loop);
        if (!isBroken) continue;
        for (const Fin* fin : loop->fins) (Goes(fin) ? doomed : loose).push_back(fin);
      }
    }
    if (doomed.empty()) return;

    // This must come before the edits, since Trace walks through the doomed fins and their
    // partners, which are erased below.
    const std::vector<std::vector<const Fin*>> rings = Trace(loose);
    // This drops the keeper's own broken loops, and has to precede AddLoop, whose loops it would
    // otherwise overwrite.
    store_.Edit(keeper).loops = loops;
    for (const Loop* loop : loops)
      if (loop->face != keeper) store_.Edit(loop).face = keeper;
    for (const std::vector<const Fin*>& fins : rings) {
      Loop& loop = AddLoop(store_, keeper);
      loop.fins = fins;
      for (const Fin* fin : fins) store_.Edit(fin).loop = &loop;
    }
    DropVertices(keeper, doomed, loose);
    for (const Fin* fin : doomed) {
      // Gather brings in the faces on both sides, so both fins of an edge are in `doomed` and the
      // second finds the edge already erased.
      if (fin->edge->alive) store_.Erase(fin->edge);
      store_.Erase(fin);
    }
    for (const Loop* loop : broken) store_.Erase(loop);
    for (const Face* face : std::span(faces).subspan(1)) store_.Erase(face);
  }

 private:
  bool Goes(const Fin* fin) const {
    return fin->edge != nullptr && redundant_.Find(fin->edge) != nullptr;
  }

  std::vector<const Face*> Gather(const Face* first) const {
    std::vector faces{first};
    std::unordered_set<const Face*> seen{first};
    // The list grows while it is walked, so of faces A, B and C in a row, C is found from A by way
    // of B.
    for (std::size_t i = 0; i < faces.size(); ++i)
      for (const Fin* fin : FinsOf(faces[i]))
        if (Goes(fin) && seen.insert(FaceOf(Partner(fin))).second)
          faces.push_back(FaceOf(Partner(fin)));
    return faces;
  }

  // The loops that the fins make when the redundant edges between them are stepped over.
  std::vector<std::vector<const Fin*>> Trace(std::span<const Fin* const> fins) const {
    std::vector<std::vector<const Fin*>> rings;
    std::unordered_set<const Fin*> seen;
    for (const Fin* fin : fins) {
      if (seen.contains(fin)) continue;
      for (rings.emplace_back(); seen.insert(fin).second;) {
        rings.back().push_back(fin);
        // Two half cylinders have loops b1 s t1 r' and b2 r t2 s', where s, s' and r, r' are
        // partners on the seams. After b1 comes s, which goes, so the walk crosses to s' and on to
        // b2; from there r leads over r' back to b1. The rings are b1 b2 and t1 t2.
        for (fin = Next(fin); Goes(fin);) fin = Next(Partner(fin));
      }
    }
    return rings;
  }

  // A vertex that has lost all its edges goes too, unless it is the tip of the face.
  void DropVertices(const Face* face, std::span<const Fin* const> doomed,
                    std::span<const Fin* const> kept) {
    std::unordered_set<const Vertex*> settled{nullptr};
    for (const Fin* fin : kept) settled.insert({fin->Start(), fin->End()});
    for (const Fin* fin : doomed) {
      // The end alone will do: the edge's other fin is also doomed and runs the other way, so its
      // end is this one's start.
      const Vertex* vertex = fin->End();
      if (!settled.insert(vertex).second) continue;
      // A sphere is smooth at its poles, so a vertex there is no tip. On other surfaces a vertex
      // at a pole is kept, in a loop without fins.
      if (!face->surface->As<Sphere>() && IsAtPole(vertex, *face->surface)) {
        AddLoop(store_, face).vertex = vertex;
      } else {
        store_.Erase(vertex);
      }
    }
  }

  Store& store_;
  // Asked of every fin of every face that has one: a flat table misses the cache once a search.
  AddressMap<const Edge*, bool> redundant_;
  std::size_t redundantCount_ = 0;
};

void MergeFaces(Store& store, const Body* body) {
  FaceMerger merger(store, body);
  if (merger.HasNothingToMerge()) return;
  for (const Face* face : FacesOf(body))
    if (face->alive) merger.MergeInto(face);
  const auto isGone = [](const Face* face) { return !face->alive; };
  for (const Shell* shell : ShellsOf(body)) {
    std::erase_if(store.Edit(shell).backFaces, isGone);
    std::erase_if(store.Edit(shell).frontFaces, isGone);
  }
}

bool IsPlainLineOrCircle(const Edge* edge) {
  // Tolerance is asked first because a tolerant edge may have no curve of its own, as its fins
  // carry the paths.
  return !edge->IsTolerant() && edge->attributes.empty() &&
         (edge->path.curve->As<Line>() || edge->path.curve->As<Circle>());
}

// `path` lengthened by `next`, which starts where it ends; empty if that leaves its curve.
Path Lengthened(Path path, const Path& next) {
  if (path.curve->Class() != next.curve->Class()) return {};
  const double from = path.EndParam(), step = next.range.Length() * (path.forward ? 1 : -1);
  // With a path from 0 to 3 and a `next` of length 2 ahead, the guesses are 3, 3.6, 4.2 and 5.
  // Searching near a guess keeps a circle's angle from wrapping round. If `next` doubles back, t
  // is 2.4 at the second point, and (2.4 - 3) / 0.6 = -1 fails the test.
  for (const double fraction : {0.0, 0.3, 0.6, 1.0}) {
    const Vec3 point = PointAt(next, fraction);
    const double t = path.curve->InvertNear(point, from + step * fraction);
    if (Distance(path.curve->Point(t), point) > kSameCurve ||
        (fraction > 0 && (t - from) / (step * fraction) < 0.5)) {
      return {};
    }
    (path.forward ? path.range.high : path.range.low) = t;
  }
  return path;
}

class EdgeMerger {
 public:
  EdgeMerger(Store& store, const Body* body) : store_(store) {
    const std::vector<const Edge*> edges = EdgesOf(body);
    edgesAt_.Reserve(edges.size());
    // An edge that starts and ends at one vertex is entered twice there, which gives a count of 2
    // and leads Remove to MakeRing.
    for (const Edge* edge : edges)
      for (const Vertex* vertex : {edge->start, edge->end})
        if (vertex != nullptr) edgesAt_[vertex].Add(edge);
  }

  void Remove(const Vertex* vertex) {
    const EdgesAt* found = edgesAt_.Find(vertex);
    if (found == nullptr) return;
    const EdgesAt& edges = *found;
    // The count comes first, as with one edge the second entry is null.
    if (edges.count != 2 || !vertex->attributes.empty() ||
        !std::ranges::all_of(edges.first, IsPlainLineOrCircle)) {
      return;
    }
    // The face's parameters jump at a pole, which is best left to happen at a vertex.
    for (const Fin* fin : edges[0]->fins)
      if (IsAtPole(vertex, *FaceOf(fin)->surface)) return;
    if (edges[0] == edges[1]) {
      MakeRing(edges[0]);
    } else if (!Absorb(edges[0], edges[1], vertex)) {
      return;
    }
    store_.Erase(vertex);
  }

  void Finish() {
    for (const Loop* loop : shortened_)
      std::erase_if(store_.Edit(loop).fins, [](const Fin* fin) { return !fin->alive; });
  }

 private:
  void MakeRing(const Edge* edge) {
    Edge& ring = store_.Edit(edge);
    ring.start = ring.end = nullptr;
    // Only a circle can close on one vertex. The full turn is set outright, as ends found by
    // inversion may miss it slightly.
    ring.path.range.high = ring.path.range.low + kTwoPi;
  }

  bool Absorb(const Edge* keeper, const Edge* other, const Vertex* between) {
    // Both paths are turned to run through `between`, and the result is turned back if the keeper
    // started there. With keeper P to Q and other R to Q, the other is reversed and the keeper
    // becomes P to R.
    const bool atEnd = keeper->end == between, leaves = other->start == between;
    const Path longer = Lengthened(atEnd ? keeper->path : keeper->path.Reversed(),
                                   leaves ? other->path : other->path.Reversed());
    if (!longer) return false;
    const Vertex* far = leaves ? other->end : other->start;
    Edge& edge = store_.Edit(keeper);
    edge.path = atEnd ? longer : longer.Reversed();
    (atEnd ? edge.end : edge.start) = far;
    // Take two arcs between P and Q: once Q goes, the keeper runs from P to P, and both entries at
    // P must name it for Remove to see a closed edge there.
    if (EdgesAt* atFar = far ? edgesAt_.Find(far) : nullptr)
      std::ranges::replace(atFar->first, other, keeper);
    for (const Fin* fin : other->fins) {
      // The erased fins stay in their loops' lists until Finish.
      shortened_.insert(fin->loop);
      store_.Erase(fin);
    }
    store_.Erase(other);
    return true;
  }

  // Only a vertex of two edges can go, so no more than two are kept.
  struct EdgesAt {
    void Add(const Edge* edge) {
      if (count < first.size()) first[count] = edge;
      ++count;
    }
    const Edge* operator[](std::size_t i) const { return first[i]; }
    std::size_t count = 0;
    std::array<const Edge*, 2> first{};
  };

  Store& store_;
  AddressMap<const Vertex*, EdgesAt> edgesAt_;
  std::unordered_set<const Loop*> shortened_;
};

}  // namespace

void DeleteRedundant(Store& store, const Body* body) {
  if (body->type != PK_BODY_type_solid && body->type != PK_BODY_type_sheet) return;
  MergeFaces(store, body);
  // The edges at each vertex are counted only now: a vertex on a wall's seam has two arcs and a
  // seam edge until MergeFaces removes the seam.
  EdgeMerger merger(store, body);
  for (const Vertex* vertex : VerticesOf(body)) merger.Remove(vertex);
  merger.Finish();
}

}  // namespace quilmora::kernel
