// walk.cpp: traversals of bodies and assemblies.
#include "kernel/topology/walk.h"

#include <functional>
#include <unordered_set>

#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// Instances multiply from level to level, so a small file could place bodies without end.
constexpr long kMostPlacements = 10'000'000;

// Calls itself for each instance down to the bodies. `visits` is one counter shared by the whole
// walk, so a part that is used twice, with all that hangs below it, counts twice.
void Place(const Entity* part, const Transform& placement, long& visits,
           const std::function<void(const Body*, const Transform&)>& visit) {
  Require(part->alive, PK_ERROR_not_a_tag, "an instance names a deleted part");
  // Assemblies count as well as bodies, so a tree that places no body at all is bounded too. The
  // counter goes up before the test: visit 10,000,000 passes and the next one fails.
  Require(++visits <= kMostPlacements, PK_ERROR_failed, "the assembly places too many parts");
  if (const Body* body = As<Body>(part)) return visit(body, placement);
  // The outer placement stands on the left, so placements A, B and C from the top down reach the
  // body as A * B * C. An instance without one hands its parent's on unchanged.
  for (const Instance* instance : As<Assembly>(part)->instances)
    Place(instance->part,
          instance->placement ? placement * instance->placement->transform : placement, visits,
          visit);
}

// The hint is only believed once the loop's list confirms it. On a miss the whole loop is
// renumbered, so that a walk round a changed loop searches it once and not at each step. The fin
// must be in its own loop's list.
std::size_t PlaceOf(const Fin* fin) {
  const std::vector<const Fin*>& fins = fin->loop->fins;
  if (fin->placeHint >= fins.size() || fins[fin->placeHint] != fin)
    for (std::size_t i = 0; i < fins.size(); ++i) fins[i]->placeHint = i;
  return fin->placeHint;
}

// A range insert converts each pointer, so fins or faces can go straight into a list of entities.
template <class T, class Range>
void AppendAll(std::vector<T>& list, const Range& more) {
  list.insert(list.end(), more.begin(), more.end());
}

// Goes by `backFaces`, as FacesOf does, so the loops come in the order of the faces they belong
// to.
template <class Visit>
void ForEachLoop(const Body* body, Visit&& visit) {
  for (const Region* region : body->regions)
    for (const Shell* shell : region->shells)
      for (const Face* face : shell->backFaces)
        for (const Loop* loop : face->loops) visit(loop);
}

template <class Visit>
void ForEachShell(const Body* body, Visit&& visit) {
  for (const Region* region : body->regions)
    for (const Shell* shell : region->shells) visit(shell);
}

// Keeps the first of each, in order. Walks are asked for at every step of the work: one table of
// addresses instead of a node for each.
template <class T>
void KeepFirstOfEach(std::vector<const T*>& list) {
  // A power of two, so that a mask can replace the remainder, and at least twice the list, so that
  // a free slot always ends the probing. A list of 20 needs 40 slots and gets 64.
  std::size_t slots = 16;
  while (slots < 2 * list.size()) slots *= 2;
  std::vector<const T*> seen(slots, nullptr);
  const auto isNew = [&](const T* item) {
    std::size_t slot = std::hash<const T*>{}(item)*0x9E3779B97F4A7C15ULL >> 7 & (slots - 1);
    for (; seen[slot]; slot = (slot + 1) & (slots - 1))
      if (seen[slot] == item) return false;
    seen[slot] = item;
    return true;
  };
  // Null has to be sorted out before isNew sees it, because null marks a free slot there and would
  // pass as new. The callers count on this: they push vertices without checking that there is one.
  std::erase_if(list, [&](const T* item) { return !item || !isNew(item); });
}

}  // namespace

std::vector<const Shell*> ShellsOf(const Body* body) {
  std::vector<const Shell*> shells;
  for (const Region* region : body->regions) AppendAll(shells, region->shells);
  return shells;
}

std::vector<const Face*> FacesOf(const Body* body) {
  // Counts first, so that the list is allocated once.
  std::size_t count = 0;
  ForEachShell(body, [&](const Shell* shell) { count += shell->backFaces.size(); });
  std::vector<const Face*> faces;
  faces.reserve(count);
  ForEachShell(body, [&](const Shell* shell) { AppendAll(faces, shell->backFaces); });
  return faces;
}

std::vector<const Loop*> LoopsOf(const Body* body) {
  std::vector<const Loop*> loops;
  ForEachLoop(body, [&](const Loop* loop) { loops.push_back(loop); });
  return loops;
}

std::vector<const Fin*> FinsOf(const Face* face) {
  std::size_t count = 0;
  for (const Loop* loop : face->loops) count += loop->fins.size();
  std::vector<const Fin*> fins;
  fins.reserve(count);
  for (const Loop* loop : face->loops) AppendAll(fins, loop->fins);
  return fins;
}

std::vector<const Edge*> EdgesOf(FaceSpan faces) {
  std::vector<const Edge*> edges;
  for (const Face* face : faces)
    for (const Loop* loop : face->loops)
      for (const Fin* fin : loop->fins) edges.push_back(fin->edge);
  KeepFirstOfEach(edges);
  return edges;
}

// Needs no table of those seen: an edge is taken only at the fin that heads its own list, which
// comes by once. An edge with fins thus stands where that fin is met, and wire edges, which no
// loop leads to, follow at the end.
std::vector<const Edge*> EdgesOf(const Body* body) {
  std::size_t fins = 0;
  ForEachLoop(body, [&](const Loop* loop) { fins += loop->fins.size(); });
  std::vector<const Edge*> edges;
  edges.reserve(fins);
  ForEachLoop(body, [&](const Loop* loop) {
    for (const Fin* fin : loop->fins)
      if (fin == fin->edge->fins.front()) edges.push_back(fin->edge);
  });
  ForEachShell(body, [&](const Shell* shell) { AppendAll(edges, shell->wireEdges); });
  return edges;
}

std::vector<const Vertex*> VerticesOf(const Body* body) {
  const std::vector<const Edge*> edges = EdgesOf(body);
  std::vector<const Vertex*> vertices;
  vertices.reserve(2 * edges.size());
  for (const Edge* edge : edges) {
    vertices.push_back(edge->start);
    vertices.push_back(edge->end);
  }
  // Vertices that no edge ends at: the one of a loop and the acorn of a shell. Either may be null,
  // which the last step drops.
  ForEachLoop(body, [&](const Loop* loop) { vertices.push_back(loop->vertex); });
  ForEachShell(body, [&](const Shell* shell) { vertices.push_back(shell->acorn); });
  KeepFirstOfEach(vertices);
  return vertices;
}

std::vector<const Entity*> MembersOf(const Entity* part) {
  std::vector<const Entity*> members{part};
  // Stops at the instances; the parts they place are not members.
  if (const Assembly* assembly = As<Assembly>(part)) {
    AppendAll(members, assembly->instances);
    return members;
  }
  const Body* body = As<Body>(part);
  AppendAll(members, body->regions);
  AppendAll(members, ShellsOf(body));
  for (const Face* face : FacesOf(body)) {
    members.push_back(face);
    AppendAll(members, face->loops);
    for (const Loop* loop : face->loops) AppendAll(members, loop->fins);
  }
  AppendAll(members, EdgesOf(body));
  AppendAll(members, VerticesOf(body));
  return members;
}

const Body* BodyOf(const Edge* edge) {
  return edge->fins.empty() ? edge->wireShell->region->body : BodyOf(FaceOf(edge->fins.front()));
}

// In a list of three the partners run 0, 1, 2 and back to 0, so repeated calls go once round the
// edge. With two fins each is the other's partner.
const Fin* Partner(const Fin* fin) {
  const std::vector<const Fin*>& fins = fin->edge->fins;
  if (fins.size() < 2) return nullptr;
  return fins[(std::ranges::find(fins, fin) - fins.begin() + 1) % fins.size()];
}

const Fin* Next(const Fin* fin) {
  const std::vector<const Fin*>& fins = fin->loop->fins;
  return fins[(PlaceOf(fin) + 1) % fins.size()];
}

const Fin* Previous(const Fin* fin) {
  const std::vector<const Fin*>& fins = fin->loop->fins;
  // The size is added before 1 is taken away, because the place is unsigned: place 0 of 4 gives (0
  // + 4 - 1) % 4 = 3.
  return fins[(PlaceOf(fin) + fins.size() - 1) % fins.size()];
}

Path PathOf(const Fin* fin) {
  if (fin->path) return fin->path;
  return fin->positive ? fin->edge->path : fin->edge->path.Reversed();
}

Path PathOf(const Edge* edge) {
  if (edge->path) return edge->path;
  // An edge without a path must have a fin. The fin's own path is read here, not PathOf(fin),
  // which would fall back on the edge's path, and that is null.
  const Fin* fin = edge->fins.front();
  return fin->positive ? fin->path : fin->path.Reversed();
}

std::vector<std::vector<const Face*>> ConnectedFaces(FaceSpan faces) {
  // Only looked up, never iterated, so the order of the groups comes from `faces` and not from
  // hashing. Faces outside the span are not in it and join nothing together.
  std::unordered_set<const Face*> waiting(faces.begin(), faces.end());
  std::vector<std::vector<const Face*>> groups;
  for (const Face* first : faces) {
    // Nothing is erased if an earlier group took this face or if the span repeats it.
    if (!waiting.erase(first)) continue;
    std::vector<const Face*>& group = groups.emplace_back(1, first);
    // The group is its own queue and grows while it is scanned, hence the index: push_back may
    // invalidate iterators.
    for (std::size_t i = 0; i < group.size(); ++i)
      for (const Loop* loop : group[i]->loops)
        for (const Fin* fin : loop->fins)
          for (const Fin* other : fin->edge->fins)
            if (waiting.erase(FaceOf(other))) group.push_back(FaceOf(other));
  }
  return groups;
}

void ForEachPlacedBody(const Entity* part,
                       const std::function<void(const Body*, const Transform&)>& visit) {
  long visits = 0;
  Place(part, Transform{}, visits, visit);
}

}  // namespace quilmora::kernel
