// name_resolver.h: finds the cells of one feature's result that generic names designate.
#pragma once
#include <map>

#include "model-v5/naming/brep_names.h"
#include "model-v5/naming/cell_adjacency.h"

namespace quilmora::v5 {

// A face is given by its name, followed by the names of its neighbours where several faces have
// that name. An edge is given by its two faces, a vertex by all of its faces.
struct CellQuery {
  enum class Kind { kFaces, kEdges, kVertex, kDirect };
  using Names = std::vector<std::string>;

  // The stored form: a leading word, a letter for the kind, and names in groups ended by "S".
  static std::optional<CellQuery> FromWords(std::span<const std::string> words);

  Kind kind = Kind::kFaces;
  std::vector<Names> faces;
};

struct ResolvedCells {
  CellQuery::Kind kind;  // After a direct look-up the ids may be of cells of any kind.
  std::vector<int> ids;
};

class CC5BrpNameResolver {
 public:
  // Names every node of the scope. Both arguments must outlive the resolver.
  CC5BrpNameResolver(const CC5MfBrpScope& scope, const C5GeomContext& geometry);

  // Empty for an id that the scope does not name.
  std::string_view NameOfId(int id) const;
  // How many of the scope's nodes have exactly this key; 0 for an empty key.
  std::size_t CountNodesNamed(std::string_view key) const;
  // Ignoring case, and with back-references expanded.
  std::vector<int> FindIdsByName(std::string_view name) const;

  ResolvedCells Resolve(const CellQuery& query) const;
  // Whether the faces around the face, and around those of its name that adjoin it, have exactly
  // the names of `ring`, in that cyclic order.
  bool IsInNamedChain(int faceId, const CC5MfBrpBody& body, const CellQuery::Names& ring) const;

 private:
  using Ids = std::vector<int>;

  bool IsDirectLookup() const;
  Ids ResolveDirect(const CellQuery::Names& names) const;
  Ids ResolveFace(const CellQuery::Names& names) const;
  Ids ResolveVertex(const std::vector<Ids>& faces) const;
  Ids MatchName(const std::string& name) const;
  void FilterByNeighbour(const Ids& candidates, std::vector<Ids>& neighbours, Ids& faces) const;
  void FilterByAllNeighbours(const Ids& candidates, const std::vector<Ids>& neighbours,
                             Ids& faces) const;
  Ids CommonEdges(int face, int other) const;
  bool Adjoins(int face, std::span<const int> others) const;

  const CC5MfBrpScope& scope_;
  const C5GeomContext& geometry_;
  std::multimap<std::string, int> keys_;
  std::unordered_map<int, std::string_view> names_;
};

}  // namespace quilmora::v5
