// product.h: a .CATProduct with everything that it links to, as one tree of instances.
#pragma once
#include <map>

#include "model-v5/container/open_options.h"
#include "model-v5/product/product_reader.h"

namespace quilmora::v5 {

// A component that is missing or unreadable stays in the tree, and says what is wrong with it.
class CC5Product {
 public:
  explicit CC5Product(const os::Path& path, const C5OpenOptions& options = {});

  // Null if the file itself cannot be read, or is no product.
  const CC5ProdAsm* GetRoot() const { return root_ ? &*root_ : nullptr; }
  // A library_state.
  int GetState() const { return state_; }
  // The reader of the product's own file, with its containers.
  const CC5ProdApp& GetTopReader() const { return *top_; }
  const std::string& GetError() const { return error_; }
  // Those of the product's own file.
  const std::vector<std::string>& GetProblems() const { return problems_; }
  // The reader of a product that the tree links to, by the path that a link stores or where it
  // was found, in any case; null for any other document.
  const CC5ProdApp* FindLinkedDocument(std::string_view path) const;

 private:
  // An instance object and its mirrors in the enclosing assemblies, innermost first.
  using Instances = std::vector<const CC5SpecObject*>;

  const CC5ProdApp& GetReader(const os::Path& path, bool isTop = false);
  CC5ProdAsm BuildRoot(const CC5ProdApp& reader);
  void BuildLevel(const CC5ProdApp& reader, const CC5SpecObject& reference,
                  const Instances& instances, CC5ProdAsm& node);
  CC5ProdAsm ResolveInstance(const CC5ProdApp& reader, const Instances& instances);
  void ResolveLink(const CC5ProdApp& reader, const CC5DocPropStruct& link,
                   const Instances& instances, CC5ProdAsm& node);

  C5OpenOptions options_;
  int state_ = 0;
  std::string error_;
  std::vector<std::string> problems_;
  std::map<os::Path, CC5ProdApp> readers_;  // Each file is read once.
  const CC5ProdApp* top_ = nullptr;
  std::optional<CC5ProdAsm> root_;
  // Each linked product under its stored and its found path.
  std::vector<std::pair<std::string, const CC5ProdApp*>> linkedProducts_;

  // While the tree is built.
  DocumentLocator locator_;
  std::map<const CC5DocPropStruct*, LocatedDocument> located_;
  std::vector<const CC5SpecObject*> openLevels_;
  std::size_t nodeCount_ = 0;
};

}  // namespace quilmora::v5
