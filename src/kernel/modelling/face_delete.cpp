// face_delete.cpp: a face taken out of its body, its neighbour grown over the wound.
#include "kernel/modelling/face_delete.h"

#include <algorithm>
#include <unordered_set>

#include "kernel/modelling/shells.h"
#include "kernel/store/error.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// The neighbour's loop that runs along the whole of `loop`, or null.
const Loop* MatchingLoop(const Loop* loop, const Face* neighbour) {
  if (loop->fins.empty()) return nullptr;
  const Fin* partner = Partner(loop->fins.front());
  if (partner == nullptr || FaceOf(partner) != neighbour) return nullptr;
  const Loop* matching = partner->loop;
  // With two fins to an edge, no two fins of `loop` share a partner. Equal counts and partners
  // that all lie in `matching` therefore pair the two loops off one to one; four fins against a
  // loop of five are refused, as the fifth edge borders something else.
  if (matching->fins.size() != loop->fins.size()) return nullptr;
  for (const Fin* fin : loop->fins)
    if (fin->edge->fins.size() != 2 || Partner(fin) == nullptr || Partner(fin)->loop != matching)
      return nullptr;
  return matching;
}

void EraseLoop(Store& store, const Loop* loop) {
  // The face's loop and the matching one each pass through here, so an edge between them loses one
  // fin each time and goes with the second. The loop's own list of fins is not edited, which keeps
  // this iteration valid.
  for (const Fin* fin : loop->fins) {
    Edge& edge = store.Edit(fin->edge);
    std::erase(edge.fins, fin);
    if (edge.fins.empty()) store.Erase(&edge);
    store.Erase(fin);
  }
  std::erase(store.Edit(loop->face).loops, loop);
  store.Erase(loop);
}

}  // namespace

void DeleteFaceGrowing(Store& store, const Face* face) {
  const Body* body = BodyOf(face);
  Require(!face->loops.empty() && face->loops.front()->fins.size() > 0, PK_ERROR_failed,
          "a face without edges leaves no wound to close");
  const Fin* first = Partner(face->loops.front()->fins.front());
  Require(first != nullptr, PK_ERROR_failed, "the face has no neighbour to grow");
  const Face* neighbour = FaceOf(first);
  Require(neighbour != face, PK_ERROR_failed, "the face is its own neighbour");
  std::vector<const Loop*> wounds;
  for (const Loop* loop : face->loops) {
    Require(loop->vertex == nullptr, PK_ERROR_failed, "the face has a lone vertex");
    const Loop* matching = MatchingLoop(loop, neighbour);
    Require(matching != nullptr, PK_ERROR_not_implemented,
            "the wound is bounded by more than one neighbour");
    wounds.push_back(matching);
  }
  // The last check before the edits begin, so a refusal up to here leaves the store as it was.
  Require(neighbour->surface == face->surface && neighbour->sense == face->sense,
          PK_ERROR_not_implemented, "growing a neighbour onto another surface is not built");

  // Listed before the loops go, because afterwards the body no longer leads to vertices that only
  // the wound's edges used.
  const std::vector<const Vertex*> before = VerticesOf(body);
  std::vector<const Face*> rest = FacesOf(body);
  std::erase(rest, face);
  // Iterates over a copy, since EraseLoop takes each loop out of `face->loops`.
  for (const Loop* loop : std::vector(face->loops)) EraseLoop(store, loop);
  for (const Loop* wound : wounds) EraseLoop(store, wound);
  store.Erase(face);
  BuildShells(store, body, rest,
              body->type == PK_BODY_type_solid ? Filling::kSolidIfClosed : Filling::kEmpty);
  const std::vector<const Vertex*> after = VerticesOf(body);
  // A square that stands free inside its neighbour loses four edges and four vertices; a vertex
  // where another edge still ends is in `after` and stays.
  const std::unordered_set<const Vertex*> kept(after.begin(), after.end());
  for (const Vertex* vertex : before)
    if (!kept.contains(vertex)) store.Erase(vertex);
}

}  // namespace quilmora::kernel
