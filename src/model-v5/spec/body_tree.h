// body_tree.h: the bodies of a part, how they nest, and which operation consumes which.
#pragma once
#include <deque>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "model-v5/spec/spec_object.h"

namespace quilmora::v5 {

// The results of one feature.
struct CC5SpecFtrList {
  explicit CC5SpecFtrList(const CC5SpecObject& object);

  const CC5SpecObject* spec;
  const CC5SpecObject* owner = nullptr;      // The feature; null for a Solid without parent.
  const CC5SpecObject* resultOut = nullptr;  // Its Solid.
  const CC5SpecObject* resultIn = nullptr;
  bool inactive = false;

  bool IsBoolean() const { return owner != nullptr && owner->IsBooleanFeature(); }
};

// One solid body.
struct CC5SpecMechanicalTool {
  const CC5SpecObject* spec;
  std::map<int, const CC5SpecFtrList*> ftrLists;  // By the id of the feature.
  std::vector<const CC5SpecMechanicalTool*> subTools;
};

class BodyTree {
 public:
  BodyTree() = default;
  BodyTree(const BodyTree&) = delete;
  BodyTree& operator=(const BodyTree&) = delete;

  void Build(const CC5SpecObject& part, const CC5SpecObject* partBody);

  // Every body and set; each comes after the bodies that enclose it.
  SpecObjects GetBodies() const { return bodies_; }
  // The bodies that enclose a body or set, outermost first; empty for one directly in the part.
  SpecObjects GetPath(const CC5SpecObject& body) const;
  // The last of those: the body into which it was inserted.
  const CC5SpecObject* GetEnclosingBody(const CC5SpecObject& body) const;
  // The outermost enclosing body that carries no "VisuOnOff", or one with a value.
  const CC5SpecObject* FindShownPathBody(const CC5SpecObject& body) const;
  const CC5SpecObject* FindOperandBody(const CC5SpecObject& operation) const;
  const CC5SpecObject* FindConsumingOperation(const CC5SpecObject& body) const;

  const std::deque<CC5SpecMechanicalTool>& GetTools() const { return tools_; }
  // The tool of the object's result body.
  const CC5SpecMechanicalTool* FindBodyEntry(const CC5SpecObject& object) const;
  // The body that has `body` as a sub-tool, else `body` itself.
  const CC5SpecObject& FindOwningToolObject(const CC5SpecObject& body) const;
  const CC5SpecFtrList* LookupById(int id) const;

  // The B-rep naming completes the tree: it adds the features that have results of their own,
  // then makes the operand of every Boolean feature a sub-tool of the feature's body.
  void AddFtrListFor(const CC5SpecObject& object);
  void LinkSubTools();

 private:
  class Walk;
  using ObjectMap = std::unordered_map<const CC5SpecObject*, const CC5SpecObject*>;

  CC5SpecMechanicalTool* FindTool(const CC5SpecObject* body) const;
  const CC5SpecFtrList& AddFtrList(const CC5SpecObject& object);

  std::vector<const CC5SpecObject*> bodies_;
  std::unordered_map<const CC5SpecObject*, std::vector<const CC5SpecObject*>> paths_;
  ObjectMap operandBodies_, bodyOperations_, owningTools_;
  std::deque<CC5SpecMechanicalTool> tools_;
  std::unordered_map<const CC5SpecObject*, CC5SpecMechanicalTool*> toolIndex_;
  std::unordered_map<int, CC5SpecFtrList> ftrLists_;
};

}  // namespace quilmora::v5
