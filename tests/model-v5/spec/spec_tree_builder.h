// spec_tree_builder.h: a specification block assembled in memory, for the readers that walk one.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

class SpecTreeBuilder {
 public:
  // One private data block of a data object.
  struct Data {
    std::string name;
    std::vector<int> refs;   // Objects of another block.
    std::vector<int> names;  // Objects of the same block.
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<Bytes> blobs;
    std::vector<std::string> referenceTexts;  // The containers of `names`' objects.
    std::vector<std::size_t> referenceSizes;  // Of the references that name them.
  };
  using Objects = std::vector<const CC5SpecObject*>;
  using Value =
      std::variant<std::vector<int>, std::vector<double>, std::vector<std::string>, Objects>;

  explicit SpecTreeBuilder(SpecContainer kind = SpecContainer::kPart);

  CC5SpecObject& Add(int id, std::string name, SpecType type = {},
                     const CC5SpecObject* parent = nullptr);
  CC5SpecObject& AddData(int id, std::string name, std::string typeName, std::vector<Data> data);
  CC5SpecObject& AddLiteral(int id, std::string value);
  // An attribute that exists without a value when `value` is empty.
  void Set(CC5SpecObject& object, std::string name, std::optional<Value> value);
  void Extend(CC5SpecObject& object, std::string name, Bytes data, int value = -1);
  void Hide(CC5SpecObject& object) { Extend(object, "VPGlobal", {0x84, 0x09, 0}); }
  // An attribute that refers to another container: the key of the document that holds it among
  // the document's links, 0 for its own, and the blob that names it.
  void SetReference(CC5SpecObject& object, std::string name, int key, Bytes blob);
  // The object of another block that this one is attached to.
  void Attach(CC5SpecObject& object, int linkedId) { object.links_.linkedId = linkedId; }

  // Valid while the builder lives.
  const CC5SpecBlock& Block() const { return *block_; }
  // For a reader that owns its block; the objects' texts stay the builder's.
  std::unique_ptr<CC5SpecBlock> TakeBlock() { return std::move(block_); }

 private:
  std::string_view Keep(std::string text) { return texts_.emplace_back(std::move(text)); }
  ByteView KeepBytes(Bytes bytes) { return bytes_.emplace_back(std::move(bytes)); }
  CC5SpecObject& Enter(int id);

  std::deque<std::string> texts_;
  std::deque<Bytes> bytes_;
  std::unique_ptr<CC5SpecBlock> block_;
};

}  // namespace quilmora::v5
