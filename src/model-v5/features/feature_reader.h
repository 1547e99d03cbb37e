// feature_reader.h: a value view of one feature of a part's tree, and the factory that makes it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model-v5/features/feature_kinds.h"
#include "model-v5/features/feature_status.h"

namespace quilmora::v5 {

class C5GeomContext;
class CC5CurveSegment;
class CC5Entity;
class CC5Face;
class CC5Group;
class CC5MfBrpBlock;
class CC5PartData;
class CC5SpecBlock;

// The entities of a part by the ids of their records, as its part data indexes them. Entities
// stay the index's; each answer is null when there is none.
class FeatureEntities {
 public:
  virtual ~FeatureEntities() = default;
  virtual const C5GeomContext& GetGeometry() const = 0;
  virtual CC5Group* FindGroup(int bodyId) = 0;
  virtual CC5Face* FindFace(int id) = 0;
  virtual CC5CurveSegment* FindEdge(int id) = 0;
  virtual CC5CurveSegment* FindSegment(int id) = 0;  // Of a wire.
  virtual CC5Entity* FindPoint(int id) = 0;          // Of a point group.
  // The body record of a feature's own result; 0 when it has none.
  virtual int FindScopeIdInGeometry(const CC5SpecObject& feature) const = 0;
};

// What the readers of one part share; every member may be missing, as in a tree built in memory.
struct FeatureContext {
  CC5PartData* partData = nullptr;
  // The scopes that the naming stream records for each feature.
  const CC5MfBrpBlock* naming = nullptr;
  // The part's container of technological results; null when it has none.
  const CC5SpecBlock* technoResults = nullptr;
  FeatureEntities* entities = nullptr;
  // The ids of the faces of the body that a feature's latest scope names.
  std::function<std::vector<int>(const CC5SpecObject&)> scopeFaces;
  // The ids of the faces that the nodes of a reference's first scope name.
  std::function<std::vector<int>(const CC5SpecObject&)> namedFaces;
  // The name that tells a face apart from those of another feature's result.
  std::function<std::string(int faceId)> brepName;
};

// Reads one node; it owns nothing, and the tree must outlive it.
class CC5Shape {
 public:
  CC5Shape(const CC5SpecObject* node, const FeatureKind& kind, const FeatureContext* context,
           HoleModel model = HoleModel::kPartDesign)
      : node_(node), kind_(&kind), context_(context), model_(model) {}

  const CC5SpecObject* GetNode() const { return node_; }
  const FeatureKind& GetKind() const { return *kind_; }
  const FeatureContext* GetContext() const { return context_; }
  HoleModel GetHoleModel() const { return model_; }
  std::string_view GetReaderName() const { return kind_->reader; }
  FeatureFamily GetFamily() const { return kind_->family; }

  // The name that a user sees in the tree.
  Answer<std::string> GetDisplayName() const;
  // The node's name with its instance number: "Pad.0".
  Answer<std::string> GetInternalName() const;
  int GetShapeKind() const;

  // The ids of the faces that the feature made: its own scope's, or else those of its result
  // that its input did not have. Empty when it has none, or when its result is itself.
  std::vector<int> GetResultFaces() const;

  // A reader of a node that this feature refers to; no reader for a type that none reads.
  Answer<CC5Shape> ReaderOf(const Answer<const CC5SpecObject*>& object) const;

 private:
  const CC5SpecObject* node_;
  const FeatureKind* kind_;
  const FeatureContext* context_;
  HoleModel model_;
};

// Makes the reader of a node by its catalogue and type.
class CC5FeatureFactory {
 public:
  CC5FeatureFactory& Init(const CC5SpecObject* node, const FeatureContext* context) {
    node_ = node;
    context_ = context;
    return *this;
  }
  // Nothing for no node, a type that no reader reads, and a technological-result hole whose
  // "HoleType" names no hole.
  std::optional<CC5Shape> Create() const;

  // The first int of "HoleType", or why there is none.
  static Answer<int> GetHoleType(const CC5SpecObject& node);

 private:
  const CC5SpecObject* node_ = nullptr;
  const FeatureContext* context_ = nullptr;
};

// A "Hole" in a body stands for the hole of its type object.
const CC5SpecObject* ResolveHoleType(const CC5SpecObject& feature);

}  // namespace quilmora::v5
