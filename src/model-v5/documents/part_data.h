// part_data.h: what follows from a part's feature tree and geometry together; built on demand.
#pragma once
#include <map>

#include "model-v5/documents/node_tree.h"
#include "model-v5/naming/name_resolver.h"

namespace quilmora::v5 {

class CC5CurveSegment;
class CC5Entity;
class CC5Face;
class CC5Group;
class CC5PartInside;
class CC5PointOnCurve;

// A `bodyId` is the id of a body record of the geometry, not that of a body of the tree.
class CC5PartData {
 public:
  // The part must have its feature tree.
  explicit CC5PartData(CC5PartInside& part);
  ~CC5PartData();

  const FeatureGeometry& GetGeometry() const { return geometry_; }
  FeatureResults& GetResults() { return results_; }
  PartVisibility& GetVisibility() { return visibility_; }
  const PartNodeTree& GetNodeTree();

  // Entities by the ids of their records. They stay the part data's; null when there is none.
  CC5Group* FindGroup(int bodyId);
  CC5Face* FindFace(int id);
  CC5CurveSegment* FindEdge(int id);
  CC5CurveSegment* FindSegment(int id);  // Of a wire.
  CC5Entity* FindPoint(int id);          // Of a point group.
  CC5Entity* FindVertex(int id);
  // The end point of the first edge, by edge id, that a curve of that id supports.
  CC5PointOnCurve* FindMappedPointOnCurve(int curveId);
  // A cell that CC5BrpNameResolver has found; a vertex may come back as a point on a curve.
  CC5Entity* FindResolvedCell(CellQuery::Kind kind, int id);
  // The group, axis system or cloud body that is a feature's result.
  CC5Entity* FindEntityForSpec(const CC5SpecObject& feature);
  // Those of every node below this one, depth first.
  std::vector<CC5Entity*> CollectEntities(PartNodeTree::Node node);

  // Entities that callers hand over, several to an id; null releases every one of that id.
  void MapEntity(int id, std::unique_ptr<CC5Entity> entity);
  // Of those of the id, the first whose owner group has that record; one without an owner group
  // has record 0.
  CC5Entity* FindEntityByRecord(int id, int record) const;
  // The index of the geometry record of that id; of two, the later. -1 when there is none.
  int FindMappedIndex(int id);
  // The catalogue of the tree's object of that id; -1 when there is none, and minus the part's
  // state while that is fatal.
  int GetSpecFamily(int id) const;

  // For the last result of a feature; null when it has none.
  const CC5BrpNameResolver* GetResolver(const CC5SpecObject& feature);
  const CC5MfBrpNode* FindScopeNode(int bodyId, int cellId) const;
  std::string GetBrepName(CC5Entity& cell) const;
  std::optional<CC5PersistentID> GetPersistentId(CC5Entity& cell) const;

  // The id of the tree's body or set that holds a body record; -1 when there is none.
  int GetScopeOwnerBody(int bodyId) const;
  std::optional<std::string> GetOwnerDisplayName(const CC5SpecObject& feature) const;
  // Whether any feature other than the sketch's own members refers to it.
  bool IsSketchUsed(const CC5SpecObject& sketch);
  // In an ordered set an element has the colour of the one that it modifies.
  std::optional<Rgb> FindElementColor(const CC5SpecObject& element,
                                      std::string_view property) const;

 private:
  template <class Entity>
  using EntityMap = std::unordered_map<int, Entity*>;

  template <class Entity>
  Entity* Keep(std::unique_ptr<Entity> entity);
  template <class Entity>
  Entity* KeepFirst(std::unique_ptr<Entity> entity, EntityMap<Entity>& map);
  const CC5MfBrpNode* FindNodeOf(CC5Entity& cell) const;
  void BuildEntityMaps();
  void MapMember(std::unique_ptr<CC5Entity> member);
  void MapSkin(std::unique_ptr<CC5Entity> skin);

  CC5PartInside& part_;
  const CC5SpecBlock& tree_;
  FeatureGeometry geometry_;
  FeatureResults results_;
  PartVisibility visibility_;
  std::optional<PartNodeTree> nodeTree_;
  std::optional<std::unordered_set<const CC5SpecObject*>> usedSketches_;
  std::unordered_map<const CC5MfBrpScope*, CC5BrpNameResolver> resolvers_;

  std::vector<std::unique_ptr<CC5Entity>> owned_;  // Each after its owner.
  std::multimap<int, std::unique_ptr<CC5Entity>> handedOver_;
  std::unordered_map<int, int> recordIndices_;
  bool mapsBuilt_ = false;
  EntityMap<CC5Group> groups_;
  EntityMap<CC5Face> faces_;
  EntityMap<CC5CurveSegment> edges_, segments_;
  EntityMap<CC5Entity> points_, vertices_, featureEntities_;
  std::unordered_map<int, std::unique_ptr<CC5PointOnCurve>> pointsOnCurves_;
};

bool IsSketch(const CC5SpecObject& object);

}  // namespace quilmora::v5
