// product_reader.h: the product structure of one file, before its links are followed.
#pragma once
#include <memory>

#include "model-v5/container/file.h"
#include "model-v5/product/product_node.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

// What a component is an instance of. With neither, the link is broken.
struct ComponentTarget {
  const CC5SpecObject* reference = nullptr;  // In the same file.
  const CC5DocPropStruct* link = nullptr;    // In another.
};

// Parts have a product structure too: a root without components, whose shape is the part.
class CC5ProdApp {
 public:
  CC5ProdApp(const os::Path& path, bool foldNames);

  const os::Path& GetPath() const { return path_; }
  // kPart, kProduct or kOther.
  NodeKind GetKind() const { return kind_; }
  // A library_state, and the same in words.
  int GetState() const { return state_; }
  const std::string& GetError() const { return error_; }
  // Damage that the reading passed over, in words for the user.
  const std::vector<std::string>& GetProblems() const { return problems_; }
  const std::optional<ContainerId>& GetDocumentId() const { return documentId_; }
  // Null if the file has no product structure.
  const CC5SpecObject* GetRoot() const { return block_ ? block_->GetRootObject() : nullptr; }

  ComponentTarget FindTarget(const CC5SpecObject& component) const;
  LocatedDocument Locate(const CC5DocPropStruct& link, DocumentLocator& locator) const;
  // Gives `node` the representations of a reference in this file.
  void ReadRepresentations(const CC5SpecObject& reference, DocumentLocator& locator,
                           CC5ProdAsm& node) const;

 private:
  void ReadContainers(const C5File& file, bool foldNames);
  void Fail(int state, std::string error);

  os::Path path_;
  NodeKind kind_ = NodeKind::kOther;
  int state_ = 0;
  std::string error_;
  std::vector<std::string> problems_;
  std::optional<ContainerId> documentId_;
  CC5DocProp properties_;
  std::unique_ptr<CC5SpecBlock> block_;
};

}  // namespace quilmora::v5
