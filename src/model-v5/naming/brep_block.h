// brep_block.h: a part's "CATMFBRP" container: which feature made which body, face and edge.
#pragma once
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

struct CC5MfBrpScope;

// Names one cell by its history. The nodes never form a cycle, whatever the stream says.
struct CC5MfBrpNode {
  // A leaf was made by its scope's feature; a composite stands for the cells that it came from.
  static constexpr int kLeaf = 0;
  static constexpr int kComposite = 1;

  int id = 0;
  int kind = kLeaf;
  const CC5MfBrpScope* scope = nullptr;
  std::vector<const CC5MfBrpNode*> children;  // Null for an id that no node has.
  std::string values;                         // What the feature calls the cell.
  std::size_t codeCount = 0;
  std::optional<int> graphKey;
  std::vector<int> refIds;  // Of the geometry records that it names.

  int GetFirstId() const { return refIds.empty() ? 0 : refIds.front(); }
  // The id of the feature of its scope, or -1.
  int GetSpecNode() const;
  const CC5SpecObject* GetSpecObject() const;
};

// One result of one feature.
struct CC5MfBrpScope {
  int key = 0;
  int specId = 0;
  const CC5SpecObject* object = nullptr;
  std::vector<int> brepIds;                // The first is that of the result's body record.
  std::vector<const CC5MfBrpNode*> nodes;  // Null for an id that no node has.

  int FirstId() const { return brepIds.empty() ? 0 : brepIds.front(); }
  // The last node that has this id first, and the first that has it at all.
  const CC5MfBrpNode* FindNodeByFirstId(int id) const;
  const CC5MfBrpNode* FindNodeContaining(int id) const;

 private:
  void IndexNodes() const;

  mutable std::unordered_map<int, const CC5MfBrpNode*> byFirstId_, byAnyId_;
};

class CC5MfBrpBlock {
 public:
  using Scopes = std::span<const CC5MfBrpScope* const>;

  // `release` is as in V5R19. The feature tree must outlive the block. After damage the block
  // keeps what came before it, and GetError says what was wrong.
  CC5MfBrpBlock(ByteView bytes, int release, CC5SpecBlock& tree);
  CC5MfBrpBlock(const CC5MfBrpBlock&) = delete;
  CC5MfBrpBlock& operator=(const CC5MfBrpBlock&) = delete;

  const std::string& GetError() const { return error_; }
  const std::deque<CC5MfBrpScope>& GetScopes() const { return scopes_; }
  // Both in reading order.
  Scopes GetScopesOf(int specId) const;
  Scopes GetBrepScopes(int brepId) const;
  const CC5MfBrpScope* FindFirstScope(int brepId) const;
  // The last scope read under the key; features name the scope they resolve in by it.
  const CC5MfBrpScope* FindScopeByKey(int key) const;
  const CC5MfBrpNode* FindNode(int id) const;
  const CC5MfBrpNode* FindNodeByFirstRef(int id) const;
  // The feature that made the body record with this id.
  const CC5SpecObject* ResolveGeometryId(int brepId) const;

  // The feature that made a cell, traced through the Boolean operations that carried it along.
  const CC5SpecObject* GetResultFeature(const CC5MfBrpNode& node);
  // The same, but where older streams would leave a Boolean operation, it is the answer.
  const CC5SpecObject* GetResultObject(const CC5MfBrpNode& node);
  // That feature's appearance, for a face of a body record.
  std::optional<Rgb> FindBodyNodeColor(int faceId, int bodyId);
  std::optional<int> FindBodyNodeTransparency(int faceId, int bodyId);
  // A colour given to the cell itself; only streams of version 10 have those.
  std::optional<Rgb> GetNodeColor(const CC5MfBrpNode& node) const;

 private:
  class Reader;
  using Results = std::unordered_map<const CC5MfBrpNode*, const CC5SpecObject*>;

  void LinkFeatures();
  const CC5SpecObject* GetScopeFeature(const CC5MfBrpNode& node);
  const CC5SpecObject* Resolve(const CC5MfBrpNode& node, bool throughBooleans);
  const CC5MfBrpNode* FindFirstNamed(const CC5MfBrpNode& node);
  const CC5SpecObject* FindFaceFeature(int faceId, int bodyId);

  CC5SpecBlock& tree_;
  std::string error_;
  std::deque<CC5MfBrpScope> scopes_;
  std::vector<CC5MfBrpNode> nodes_;
  std::unordered_map<int, std::vector<const CC5MfBrpScope*>> scopesBySpecId_, scopesByBrepId_;
  std::unordered_map<int, const CC5MfBrpScope*> scopeByKey_;
  std::unordered_map<int, const CC5MfBrpNode*> nodeById_, nodeByFirstRef_;
  std::unordered_map<int, Rgb> graphColours_;

  // Worked out when first asked for: a part with a display mesh seldom needs them.
  bool linked_ = false;
  Results resultFeatures_, resultObjects_;
  std::unordered_map<const CC5MfBrpNode*, const CC5MfBrpNode*> firstNamed_;
};

}  // namespace quilmora::v5
