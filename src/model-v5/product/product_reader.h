// product_reader.h: the product structure of one file, before its links are followed.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "model-v5/container/file.h"
#include "model-v5/container/open_options.h"
#include "model-v5/material/material_document.h"
#include "model-v5/product/product_node.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

// What a component is an instance of. With neither, the link is broken.
struct ComponentTarget {
  const CC5SpecObject* reference = nullptr;  // In the same file.
  const CC5DocPropStruct* link = nullptr;    // In another.
};

// An object of an extension container that a material applies to.
struct MaterialLink {
  SpecContainer container;  // Piping, hanger, multi-discipline, equipment, electrical or HVAC.
  int id;                   // Of its extension manager there.
};

// The identifier of the container, as text, of the document that a tolerancing container's first
// set belongs to, and of the document that a work scene's root is; nothing when none says.
std::optional<std::string> C5TolerancingDocumentId(const CC5SpecBlock& tolerancing);
std::optional<std::string> C5WorkSceneDocumentId(const CC5SpecBlock& scenes);

// How the drawing and scene product containers, of which a file may hold several, are read.
struct CurrentContainerRules {
  std::function<std::unique_ptr<CC5SpecBlock>(const C5ContainerEntry&)> read;
  // Whether the container is the document's own, as the tolerancing or the scene names it.
  std::function<bool(const C5ContainerEntry&)> isCurrent;
  // Told of damage that costs the document the container.
  std::function<void(const CC5SpecBlock&)> fail;
};
// Of the containers of one name that hold bytes, in file order: the first that reads is kept
// until a later one that is the document's own replaces it. Damage costs the document only in its
// only such container, in a replacement, or in its own; a failed replacement leaves none.
std::unique_ptr<CC5SpecBlock> C5ChooseCurrentContainer(
    std::span<const C5ContainerEntry* const> candidates, const CurrentContainerRules& rules);

// Adds the value of each attribute of each extension that an extension container's manager
// lists.
void AddExtensionValues(const CC5SpecObject& manager, SpecContainer container,
                        ExtensionValues& values);

// The specification tree that a product's container of that name holds beside its structure;
// none for a container that a product does not read so.
std::optional<SpecContainer> C5ProductSideContainer(std::string_view name);

// Parts have a product structure too: a root without components, whose shape is the part.
class CC5ProdApp {
 public:
  // The top product reads the containers of sections, simulations, cameras, scenes and
  // knowledge proxies too; the options decide on those of drawings, tolerances, materials, welds,
  // scenes and the mechanical product.
  CC5ProdApp(const os::Path& path, const C5OpenOptions& options = {}, bool isTop = false);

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

  // A container beside the product structure, such as kDrawing or kPiping; null when the file
  // has none, the options left it out or it is damaged.
  const CC5SpecBlock* GetSideContainer(SpecContainer kind) const;
  // The preview image as stored, without the word that leads it; empty without one.
  const Bytes& GetPreview() const { return preview_; }
  // The materials that the material container applies, by the ids of the objects of the product
  // structure; empty without the product structure.
  const AppliedMaterials& GetAppliedMaterials() const { return appliedMaterials_; }
  // The objects of the extension containers that apply materials to an object, in their order.
  std::span<const MaterialLink> GetMaterialLinks(int id) const;
  // The object of an extension container (piping to HVAC) with the id; null for another
  // container, or one that the file lacks.
  const CC5SpecObject* FindExtensionObject(SpecContainer kind, int id) const;
  // The values that those objects' extensions give the object.
  ExtensionValues GetExtensionValues(int id) const;

  ComponentTarget FindTarget(const CC5SpecObject& component) const;
  LocatedDocument Locate(const CC5DocPropStruct& link, DocumentLocator& locator) const;
  // Gives `node` the representations of a reference in this file.
  void ReadRepresentations(const CC5SpecObject& reference, DocumentLocator& locator,
                           CC5ProdAsm& node) const;

 private:
  void ReadContainers(const C5File& file, const C5OpenOptions& options, bool isTop);
  void ReadSideContainers(const C5File& file, const C5OpenOptions& options, bool isTop);
  void MapMaterials(const C5File& file);
  void Fail(int state, std::string error);

  os::Path path_;
  NodeKind kind_ = NodeKind::kOther;
  int state_ = 0;
  std::string error_;
  std::vector<std::string> problems_;
  std::optional<ContainerId> documentId_;
  CC5DocProp properties_;
  std::unique_ptr<CC5SpecBlock> block_;
  std::map<SpecContainer, std::unique_ptr<CC5SpecBlock>> sideContainers_;
  Bytes preview_;
  AppliedMaterials appliedMaterials_;
  std::map<int, std::vector<MaterialLink>> materialLinks_;
};

}  // namespace quilmora::v5
