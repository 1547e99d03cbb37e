// stitcher.cpp: turns faces to agree, merges edges and vertices, and gathers the bodies.
#include "kernel/modelling/stitcher.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "kernel/modelling/paths.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// The laminar fin that carries the boundary on from this one.
const Fin* NextLaminar(const Fin* fin) {
  // The partner's next fin leaves the same vertex in the neighbouring face, so this goes round the
  // fan of faces until a fin has no partner.
  const Fin* next = Next(fin);
  while (const Fin* across = Partner(next)) next = Next(across);
  return next;
}

// False if taking the fins out would leave a loop with none.
bool LeavesEveryLoop(std::span<const Fin* const> fins) {
  std::unordered_map<const Loop*, std::size_t> taken;
  // Counted before comparing: with three fins in a loop, the third one taken fails, as 3 < 3 is
  // false.
  return std::ranges::all_of(
      fins, [&](const Fin* fin) { return ++taken[fin->loop] < fin->loop->fins.size(); });
}

}  // namespace

// Follows parents up to the root and flips `turned` at each turned link, so two such links cancel
// out. A member without a parent is its own root.
Stitcher::Sets::Place Stitcher::Sets::Find(const Entity* member) {
  Place found{member, false};
  for (Place* parent = parents_.Find(member); parent != nullptr;
       parent = parents_.Find(found.root)) {
    // Halving the path keeps later searches short.
    if (const Place* above = parents_.Find(parent->root))
      *parent = {above->root, parent->turned != above->turned};
    // A link that was just shortened carries the flips of both old links, so the tally still
    // holds.
    found = {parent->root, found.turned != parent->turned};
  }
  return found;
}

bool Stitcher::Sets::Unite(const Entity* a, const Entity* b, bool turned) {
  const Place first = Find(a), second = Find(b);
  // How the roots must lie for `a` and `b` to end up as asked. If `a` is turned against its root,
  // `b` is not, and `turned` is false, the roots must differ.
  const bool rootsDiffer = (first.turned != second.turned) != turned;
  if (first.root == second.root) return !rootsDiffer;
  // The root on the side of `a` stays root, which decides the vertex that survives a merge.
  parents_[second.root] = {first.root, rootsDiffer};
  return true;
}

Stitcher::Stitcher(Store& store, std::span<const Body* const> sheets)
    : store_(store), sheets_(sheets.begin(), sheets.end()) {
  std::unordered_set<const Body*> seen;
  for (const Body* sheet : sheets) {
    Require(sheet->type == PK_BODY_type_sheet, PK_ERROR_wrong_entity, "a body is not a sheet");
    Require(seen.insert(sheet).second && sheet->partition == sheets.front()->partition,
            PK_ERROR_bad_value, "the sheets must be different bodies of one partition");
  }
}

bool Stitcher::Join(const Fin* a, const Fin* b, bool opposed) {
  // Faces whose fins run against each other agree already, so a turn is asked for only when they
  // run the same way. This comes first, so that a refusal leaves edges, vertices and joins
  // untouched.
  if (!shells_.Unite(FaceOf(a)->back, FaceOf(b)->back, !opposed)) return false;
  bodies_.Unite(BodyOf(FaceOf(a)), BodyOf(FaceOf(b)));
  MakeTolerant(store_, a->edge);
  MakeTolerant(store_, b->edge);
  vertices_.Unite(a->Start(), opposed ? b->End() : b->Start());
  vertices_.Unite(a->End(), opposed ? b->Start() : b->End());
  touchedVertices_.insert(touchedVertices_.end(), {a->Start(), a->End(), b->Start(), b->End()});
  joins_.emplace_back(a, b);
  return true;
}

// In each connected set the fewer faces give way.
void Stitcher::TurnFaces(FaceSpan faces) {
  std::unordered_map<const Entity*, int> turnedLead;
  for (const Face* face : faces) {
    const auto [root, turned] = shells_.Find(face->back);
    turnedLead[root] += turned ? 1 : -1;
  }
  for (const Face* face : faces) {
    const auto [root, turned] = shells_.Find(face->back);
    // With five faces turned and three not, the lead is 2 and the three are reversed. On a tie it
    // is 0, and the turned ones are.
    if (turned != (turnedLead[root] > 0)) ReverseFace(store_, face);
  }
}

void Stitcher::MergeEdges() {
  for (const auto& [kept, moved] : joins_) {
    store_.Erase(moved->edge);
    Fin& fin = store_.Edit(moved);
    fin.edge = kept->edge;
    // Right only once TurnFaces has made the two faces agree, since their fins then run against
    // each other.
    fin.positive = !kept->positive;
    Edge& edge = store_.Edit(kept->edge);
    edge.fins.push_back(moved);
    edge.path = {};
  }
}

// Such a hole is what remains where one face has a tiny edge that its neighbour lacks.
void Stitcher::CloseHoles(FaceSpan faces, double width) {
  std::vector<const Fin*> laminar;
  for (const Face* face : faces)
    for (const Fin* fin : FinsOf(face))
      if (Partner(fin) == nullptr) laminar.push_back(fin);

  // Also guards against fins erased with an earlier hole: they are still listed in `laminar`, but
  // are found here by address and not read again.
  std::unordered_set<const Fin*> seen;
  for (const Fin* first : laminar) {
    std::vector<const Fin*> hole;
    double length = 0;
    for (const Fin* fin = first; seen.insert(fin).second; fin = NextLaminar(fin)) {
      hole.push_back(fin);
      // The sum stops once it is too long, but the walk goes on, so that the whole boundary is
      // marked as seen.
      if (length <= width) length += Strand(PathOf(fin)).length;
    }
    if (hole.empty() || length > width || !LeavesEveryLoop(hole)) continue;
    for (const Fin* fin : hole) {
      // Uniting the ends of every fin draws the hole's boundary together into one vertex.
      vertices_.Unite(fin->Start(), fin->End());
      touchedVertices_.insert(touchedVertices_.end(), {fin->Start(), fin->End()});
      std::erase(store_.Edit(fin->loop).fins, fin);
      store_.Erase(fin->edge);
      store_.Erase(fin);
    }
  }
}

void Stitcher::MergeVertices(FaceSpan faces) {
  const auto rootOf = [this](const Vertex* vertex) {
    return static_cast<const Vertex*>(vertices_.Find(vertex).root);
  };
  for (const Edge* edge : EdgesOf(faces)) {
    const Vertex *start = rootOf(edge->start), *end = rootOf(edge->end);
    if (start == edge->start && end == edge->end) continue;
    Edge& edited = store_.Edit(edge);
    edited.start = start;
    edited.end = end;
  }
  // A vertex may be listed several times, hence the test of `alive`. Edges were moved to the roots
  // above, before their old vertices go.
  for (const Vertex* vertex : touchedVertices_)
    if (vertex->alive && rootOf(vertex) != vertex) store_.Erase(vertex);
}

std::vector<Stitcher::Result> Stitcher::Finish(Filling filling, double holeWidth) {
  std::unordered_set<const Entity*> joined;
  for (const auto& join : joins_) joined.insert(bodies_.Find(BodyOf(FaceOf(join.first))).root);

  std::vector<Result> results;
  std::vector<std::vector<const Face*>> facesOfResult;
  std::unordered_map<const Entity*, std::size_t> resultOfRoot;
  std::vector<const Face*> changed;
  std::vector<const Body*> absorbed;
  for (const Body* sheet : sheets_) {
    const Entity* root = bodies_.Find(sheet).root;
    // The first sheet of a set lends its body to the result, even if another one is the root;
    // later ones are absorbed.
    const auto [place, isFirst] = resultOfRoot.emplace(root, results.size());
    if (isFirst) {
      results.push_back({sheet, joined.contains(root)});
      facesOfResult.emplace_back();
    } else {
      absorbed.push_back(sheet);
    }
    for (const Face* face : FacesOf(sheet)) {
      facesOfResult[place->second].push_back(face);
      if (joined.contains(root)) changed.push_back(face);
    }
  }

  // The order matters: merging edges relies on agreeing faces, holes are found by the fins still
  // without partners, and closing them unites more vertices for MergeVertices.
  TurnFaces(changed);
  MergeEdges();
  CloseHoles(changed, holeWidth);
  MergeVertices(changed);
  std::vector<const Edge*> sewn;
  sewn.reserve(joins_.size());
  // The first fin's edge is the one kept, and having two fins it was not taken by CloseHoles.
  for (const auto& join : joins_) sewn.push_back(join.first->edge);
  MeasureEdges(store_, sewn);
  SettleVertices(store_, changed);

  for (const Body* sheet : absorbed) {
    // The faces live on in the results and are needed by BuildShells below, so they are detached
    // before the body is deleted.
    ClearShells(store_, sheet);
    DeleteBody(store_, sheet);
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    Result& result = results[i];
    // A whole sphere or torus is closed without any join.
    const bool closedAlready = filling != Filling::kEmpty && result.body->regions.size() > 1;
    if (!result.changed && !closedAlready) continue;
    BuildShells(store_, result.body, facesOfResult[i], filling);
    result.changed = true;
  }
  return results;
}

}  // namespace quilmora::kernel
