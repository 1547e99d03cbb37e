// name_resolver.cpp: matches names to faces, and tells faces of one name apart by their neighbours.
#include "model-v5/naming/name_resolver.h"

#include <unordered_set>

#include "common/lookup.h"
#include "common/text.h"

namespace quilmora::v5 {
namespace {

using Ids = std::vector<int>;

bool Contains(const Ids& ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

void AddOnce(Ids& ids, int id) {
  if (!Contains(ids, id)) ids.push_back(id);
}

// The faces that surround a region, in the order in which a walk along its border meets them.
Ids CollectRing(const CC5MfBrpBody& body, const std::unordered_set<int>& region) {
  // `first` is the position in the face's edge list where its turn begins, and `step` counts the
  // edges already dealt with.
  struct Visit {
    int face;
    std::size_t first, step = 0;
  };
  // The largest id makes the start independent of the set's iteration order; the region must not
  // be empty. For a face without edges `first` wraps around, but its visit ends before that is
  // used.
  const int start = std::ranges::max(region);
  std::vector<Visit> path = {{start, body.GetFaceEdges(start).size() - 1}};
  std::unordered_set<int> chain = {start};
  Ids ring;
  while (!path.empty()) {
    const int face = path.back().face;
    const Ids& edges = body.GetFaceEdges(face);
    if (path.back().step == edges.size()) {
      path.pop_back();
      continue;
    }
    // The step is counted before the walk moves into another face, so that on return it goes on
    // with the next edge. With 4 edges and `first` 3, the positions are 3, 0, 1, 2.
    const int edge = edges[(path.back().first + path.back().step++) % edges.size()];
    const Ids& faces = body.GetEdgeFaces(edge);
    const auto next = std::ranges::find_if(
        faces, [&](int other) { return region.contains(other) && !chain.contains(other); });
    // With no region face left to enter here, whatever is not in the chain lies outside the region
    // and belongs to the ring, at the place where it was first met.
    if (next == faces.end()) {
      for (const int other : faces)
        if (!chain.contains(other)) AddOnce(ring, other);
      continue;
    }
    const Ids& nextEdges = body.GetFaceEdges(*next);
    // Goes on in the next face just after the edge that was crossed, which makes that edge the
    // last of its turn and keeps the walk along the border.
    const auto shared = std::ranges::find(nextEdges, edge) - nextEdges.begin();
    chain.insert(*next);
    path.push_back({*next, static_cast<std::size_t>(shared) + 1});
  }
  return ring;
}

}  // namespace

std::optional<CellQuery> CellQuery::FromWords(std::span<const std::string> words) {
  if (words.size() < 3) return std::nullopt;
  const auto isDirect = [](const std::string& word) { return word == "B" || word == "W"; };
  // With exactly three words the last is the name. With more, the one group stays empty, and
  // ResolveDirect finds nothing for it.
  if (isDirect(words[1]) || isDirect(words[2]))
    return CellQuery{Kind::kDirect, {words.size() == 3 ? Names{words[2]} : Names{}}};
  if (words[1] != "S" && words[1] != "I" && words[1] != "V") return std::nullopt;

  CellQuery query{words[1] == "S" ? Kind::kFaces : words[1] == "I" ? Kind::kEdges : Kind::kVertex};
  query.faces.emplace_back();
  // Names start at the third word for faces and at the fourth for edges and vertices. An "S" opens
  // a new group: "x", "I", "y", "a", "S", "b" gives the groups "a" and "b".
  for (const std::string& word : words.subspan(query.kind == Kind::kFaces ? 2 : 3)) {
    if (word == "S")
      query.faces.emplace_back();
    else
      query.faces.back().push_back(word);
  }
  return query;
}

CC5BrpNameResolver::CC5BrpNameResolver(const CC5MfBrpScope& scope, const C5GeomContext& geometry)
    : scope_(scope), geometry_(geometry) {
  for (const CC5MfBrpNode* node : scope.nodes) {
    if (node == nullptr) continue;
    const auto key = keys_.emplace(RenderNode(node), node->GetFirstId());
    // The views in names_ point at the keys of the multimap, which stay in place as it grows. If
    // an id turns up twice, its first name is kept.
    names_.emplace(key->second, key->first);
  }
}

std::string_view CC5BrpNameResolver::NameOfId(int id) const {
  return id > 0 ? Lookup(names_, id) : std::string_view();
}

std::size_t CC5BrpNameResolver::CountNodesNamed(std::string_view key) const {
  return key.empty() ? 0 : keys_.count(std::string(key));
}

Ids CC5BrpNameResolver::FindIdsByName(std::string_view name) const {
  // Keys are written in upper case.
  const auto [first, last] = keys_.equal_range(ToUpper(ExpandName(name)));
  Ids ids;
  // A name that cannot be expanded is empty, and so is the key of a node whose name grew too long;
  // the two must not match.
  for (auto key = first; key != last && !key->first.empty(); ++key) ids.push_back(key->second);
  return ids;
}

ResolvedCells CC5BrpNameResolver::Resolve(const CellQuery& query) const {
  using enum CellQuery::Kind;
  if (query.faces.empty()) return {query.kind, {}};
  if (query.kind == kDirect || IsDirectLookup()) {
    // Queries for edges and vertices find nothing where cells are looked up directly, since their
    // names are those of the bounding faces.
    const bool byName = query.kind == kDirect || query.kind == kFaces;
    return {kDirect, byName ? ResolveDirect(query.faces.front()) : Ids()};
  }

  std::vector<Ids> faces;
  for (const CellQuery::Names& names : query.faces) faces.push_back(ResolveFace(names));
  if (query.kind == kFaces) return {kFaces, faces.front()};
  if (query.kind == kVertex) return {kVertex, ResolveVertex(faces)};

  Ids edges;
  // Takes the first two groups alone, and every edge shared by a face of one and a face of the
  // other.
  for (const int face : faces.size() > 1 ? faces[0] : Ids())
    for (const int other : faces[1])
      std::ranges::copy(CommonEdges(face, other), std::back_inserter(edges));
  return {kEdges, edges};
}

// The cells of wireframe and surface features have names of their own, even once transformed.
bool CC5BrpNameResolver::IsDirectLookup() const {
  std::unordered_set<const CC5SpecObject*> seen;
  // Answers true at the first hybrid shape without a "ToTransfor". Leaving the catalogue, a
  // missing link or an object met before gives false.
  for (const CC5SpecObject* object = scope_.object;
       object != nullptr && object->GetCatalogIndex() == catalog::kHybridShape &&
       seen.insert(object).second;
       object = object->GetObjectAttribute("ToTransfor")) {
    if (!object->HasAttribute("ToTransfor")) return true;
  }
  return false;
}

// The names after the first are of edges, and each picks the face that it bounds.
Ids CC5BrpNameResolver::ResolveDirect(const CellQuery::Names& names) const {
  if (names.empty()) return {};
  const Ids candidates = FindIdsByName(names.front());
  if (names.size() == 1 || candidates.empty()) return candidates;
  Ids faces;
  for (const std::string& name : std::span(names).subspan(1)) {
    const Ids edges = FindIdsByName(name);
    if (edges.empty()) continue;
    const auto bounded = std::ranges::find_if(candidates, [&](int face) {
      return Contains(CollectFaceEdgeIds(geometry_, face), edges.front());
    });
    // If no candidate has the edge, the last one stands in. Ids without edges are no faces and are
    // left out.
    const int face = bounded != candidates.end() ? *bounded : candidates.back();
    if (!CollectFaceEdgeIds(geometry_, face).empty()) AddOnce(faces, face);
  }
  return faces;
}

Ids CC5BrpNameResolver::MatchName(const std::string& name) const {
  const std::string plain = ExpandName(name);
  Ids ids;
  // Goes through all keys, since a composite key can match by one of its groups: "2(S(E,5)(E,7))"
  // is found by "2(E,7)".
  for (const auto& [key, id] : keys_)
    if (!key.empty() && (EqualsIgnoringCase(key, name) || KeysMatch(key, plain))) ids.push_back(id);
  return ids;
}

Ids CC5BrpNameResolver::ResolveFace(const CellQuery::Names& names) const {
  if (names.empty()) return {};
  const Ids candidates = MatchName(names.front());
  if (names.size() == 1 || candidates.empty()) return candidates;
  std::vector<Ids> neighbours;
  for (const std::string& name : std::span(names).subspan(1))
    if (Ids ids = MatchName(name); !ids.empty()) neighbours.push_back(std::move(ids));

  Ids faces;
  FilterByNeighbour(candidates, neighbours, faces);
  // Works on what FilterByNeighbour has not used up. If none of the neighbours' names matched
  // anything, both filters are without input and the result is empty, not the full list of
  // candidates.
  if (!neighbours.empty()) FilterByAllNeighbours(candidates, neighbours, faces);
  return faces;
}

// Uses up each neighbour that singles out one candidate, or the two halves of one closed face.
void CC5BrpNameResolver::FilterByNeighbour(const Ids& candidates, std::vector<Ids>& neighbours,
                                           Ids& faces) const {
  std::erase_if(neighbours, [&](const Ids& neighbour) {
    Ids adjoining;
    for (const int candidate : candidates)
      if (Adjoins(candidate, neighbour)) AddOnce(adjoining, candidate);
    // With candidates 11 and 12, a neighbour that touches 11 alone selects 11. One that touches
    // both selects them if they share an edge, and otherwise stays in the list for
    // FilterByAllNeighbours.
    if (adjoining.size() != 1 &&
        (adjoining.size() != 2 || CommonEdges(adjoining[0], adjoining[1]).empty()))
      return false;
    for (const int face : adjoining) AddOnce(faces, face);
    return true;
  });
}

void CC5BrpNameResolver::FilterByAllNeighbours(const Ids& candidates,
                                               const std::vector<Ids>& neighbours,
                                               Ids& faces) const {
  // A candidate is taken once for each face of the first neighbour that it adjoins.
  Ids taken;
  for (const int candidate : candidates) {
    const auto adjoins = [&](const Ids& neighbour) { return Adjoins(candidate, neighbour); };
    if (!std::ranges::all_of(neighbours, adjoins)) continue;
    for (const int other : neighbours.front())
      if (!CommonEdges(candidate, other).empty()) taken.push_back(candidate);
  }
  if (neighbours.size() > 1) {
    if (taken.size() == 1 || (taken.size() == 2 && !CommonEdges(taken[0], taken[1]).empty()))
      faces.insert(faces.end(), taken.begin(), taken.end());
    return;
  }
  // With one neighbour left, an entry is kept if it adjoins another entry. A candidate 11 that
  // touches two faces of the neighbour is in the list twice, shares its edges with its own double,
  // and is kept.
  const std::span<const int> all = taken;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Adjoins(all[i], all.first(i)) || Adjoins(all[i], all.subspan(i + 1)))
      AddOnce(faces, all[i]);
}

Ids CC5BrpNameResolver::ResolveVertex(const std::vector<Ids>& faces) const {
  Ids edges;
  for (const Ids& group : faces)
    for (const Ids& otherGroup : faces)
      for (const int face : &group != &otherGroup ? group : Ids())
        for (const int other : otherGroup)
          if (const Ids common = CommonEdges(face, other); !common.empty())
            AddOnce(edges, common.front());
  // The vertex of a wire is given by its two edges.
  if (edges.empty() && faces.size() == 2)
    for (const Ids& group : faces)
      if (group.size() == 1) edges.push_back(group.front());

  Ids vertices;
  for (const int edge : edges)
    std::ranges::copy(CollectEdgeVertexIds(geometry_, edge), std::back_inserter(vertices));
  // The vertex must be an end of as many edges as there are groups. Three faces with edges 1-2,
  // 1-3 and 1-4 give the ends 1, 2, 1, 3, 1, 4, and 1 occurs three times. A closed edge counts
  // twice for its vertex.
  for (const int vertex : vertices)
    if (std::ranges::count(vertices, vertex) >= std::ssize(faces)) return {vertex};
  return {};
}

Ids CC5BrpNameResolver::CommonEdges(int face, int other) const {
  // The result follows the order of `face`. A face compared with itself yields all of its edges,
  // so it counts as adjoining itself.
  const Ids otherEdges = CollectFaceEdgeIds(geometry_, other);
  Ids edges = CollectFaceEdgeIds(geometry_, face);
  std::erase_if(edges, [&](int edge) { return !Contains(otherEdges, edge); });
  return edges;
}

bool CC5BrpNameResolver::Adjoins(int face, std::span<const int> others) const {
  return std::ranges::any_of(others, [&](int other) { return !CommonEdges(face, other).empty(); });
}

bool CC5BrpNameResolver::IsInNamedChain(int faceId, const CC5MfBrpBody& body,
                                        const CellQuery::Names& ring) const {
  const std::string_view name = NameOfId(faceId);
  if (name.empty()) return false;
  // Spreads over adjoining faces of the same name. A face is queued when it is first inserted, so
  // the search ends even where faces adjoin in a circle.
  std::unordered_set<int> region = {faceId};
  for (Ids pending = {faceId}; !pending.empty();) {
    const int face = pending.back();
    pending.pop_back();
    for (const int other : body.GetAdjacentFaces(face))
      if (NameOfId(other) == name && region.insert(other).second) pending.push_back(other);
  }

  Ids around = CollectRing(body, region);
  if (around.size() != ring.size()) return false;
  if (ring.empty()) return true;
  // A face without a name has an empty one, which must not match an empty word of the ring.
  const auto isNamed = [this](int face, const std::string& wanted) {
    return !wanted.empty() && EqualsIgnoringCase(NameOfId(face), wanted);
  };
  // Brings the first face named ring[0] to the front: B, C, A against A, B, C becomes A, B, C. If
  // there is none, the order stays and the comparison fails.
  std::ranges::rotate(
      around, std::ranges::find_if(around, [&](int face) { return isNamed(face, ring[0]); }));
  return std::ranges::equal(around, ring, isNamed);
}

}  // namespace quilmora::v5
