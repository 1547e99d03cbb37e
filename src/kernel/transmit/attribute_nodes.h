// attribute_nodes.h: attributes to and from nodes. The kernel's predefined name and colour become
// the format's system attributes; all others pass through as they are.
#pragma once
#include "kernel/store/attributes.h"
#include "kernel/transmit/node.h"

namespace quilmora::kernel::transmit {

class AttributeReader {
 public:
  AttributeReader(Store& store, AttributeDefinitions& definitions, std::size_t nodeCount)
      : store_(store), definitions_(definitions), seen_(nodeCount) {}

  // Those that the owner may not hold here, and groups, are passed over.
  void Read(Node ownerNode, const Entity* owner);
  // Colours whose values are not all from 0 to 1, NaN and infinities among them, left out.
  const std::vector<std::pair<const Entity*, std::vector<double>>>& RefusedColours() const {
    return refusedColours_;
  }
  const AttributeDefinitions& Definitions() const { return definitions_; }

 private:
  struct Meaning {
    const AttributeDefinition* definition = nullptr;  // Null if it clashes with the session's.
    std::vector<FieldType> fields;
  };

  const Meaning& MeaningOf(Node definition);
  void ReadOne(Node node, const Entity* owner);

  Store& store_;
  AttributeDefinitions& definitions_;
  std::unordered_map<std::size_t, Meaning> meanings_;
  std::vector<bool> seen_;
  std::vector<std::pair<const Entity*, std::vector<double>>> refusedColours_;
};

class AttributeWriter {
 public:
  AttributeWriter(NodeTable& nodes, const AttributeDefinitions& definitions)
      : nodes_(nodes), definitions_(definitions) {}

  // `lastId` is the highest node id of the part so far.
  void Write(const Entity* owner, Node ownerNode, int& lastId);
  // Chains the attributes of each definition written since the last FinishPart.
  void ChainByDefinition();
  // Lists in the part what was written since the last call.
  void FinishPart(Node part);

  // For taking in the table that `local` wrote in, before NodeTable::Place: leaves out the
  // definitions that are here already.
  void LeaveOutKnown(const AttributeWriter& local, std::span<int> indices) const;
  // After it: this knows the definitions and attributes that `local` wrote, as those of the part;
  // `local` has chained them.
  void TakeOver(const AttributeWriter& local, std::span<const int> indices);

 private:
  Node DefinitionNode(const AttributeDefinition& definition);
  Node WriteOne(const AttributeDefinition& definition, std::span<const FieldValue> fields);

  NodeTable& nodes_;
  const AttributeDefinitions& definitions_;
  struct Written {
    Node definition, identifier;
  };

  std::unordered_map<const AttributeDefinition*, Written> definitionNodes_;
  // By the index of its node; only the first once chained.
  std::map<int, std::vector<Node>> ofDefinition_;
};

}  // namespace quilmora::kernel::transmit
