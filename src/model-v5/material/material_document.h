// material_document.h: material catalogues, and the materials applied to parts and bodies.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model-v5/container/doc_prop.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/probe.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {

namespace material_type {
inline constexpr SpecType kRoot{catalog::kMaterial, 3};
inline constexpr SpecType kMaterial{catalog::kMaterial, 5};
}  // namespace material_type

// A material of a catalogue or of a part's materials, by its object.
class CC5MaterialFeature {
 public:
  explicit CC5MaterialFeature(const CC5SpecObject& material) : material_(&material) {}

  int GetId() const { return material_->GetId(); }
  std::string GetName() const { return std::string(material_->GetName()); }
  // Every material read here answers 0.
  int QueryFlag() const { return 0; }

 private:
  const CC5SpecObject* material_;
};

class CC5MaterialFamilyInside {
 public:
  explicit CC5MaterialFamilyInside(const CC5SpecObject* family) : family_(family) {}

  // Nothing when the label is not a text.
  std::optional<std::string> GetLabel() const;
  std::optional<int> GetMaterialCount() const;
  std::optional<CC5MaterialFeature> GetMaterial(int index) const;

 private:
  const CC5SpecObject* family_;
};

class CC5MaterialDocumentInside {
 public:
  // Reads "CATMaterialCont"; a catalogue without it, or one that is damaged, has no families
  // and says why in GetProblems.
  explicit CC5MaterialDocumentInside(const C5File& file,
                                     DocumentType type = DocumentType::kMaterial);
  // Over a block that is already read.
  explicit CC5MaterialDocumentInside(std::unique_ptr<CC5SpecBlock> block);

  // Nothing without the root of the families.
  std::optional<int> GetFamilyCount() const;
  std::optional<CC5MaterialFamilyInside> GetFamily(int index) const;
  // Nothing when the block has no object of that id; an object that is no material gives a
  // feature of none.
  std::optional<std::optional<CC5MaterialFeature>> GetMaterial(int id) const;

  // The identifier of its material container; nothing for a document of another type.
  std::optional<ContainerId> GetContainerId() const { return containerId_; }

  const std::vector<std::string>& GetProblems() const { return problems_; }

 private:
  void FindRoot();

  CC5DocProp docProp_;
  std::unique_ptr<CC5SpecBlock> block_;
  const CC5SpecObject* root_ = nullptr;
  std::optional<ContainerId> containerId_;
  std::vector<std::string> problems_;
};

// The materials that a document's material container applies, by the id of the object in the
// feature tree that each is applied to: the part, a body, a feature of a geometrical set, or a
// product's component. A material kept in a catalogue has no name here: the catalogue holds it.
using AppliedMaterials = std::map<int, std::optional<std::string>>;

// `container` is the identifier of the container that the block was read from.
AppliedMaterials C5ReadAppliedMaterials(const CC5SpecBlock& materials,
                                        const ContainerId& container);

// The name that an object's "Material" parameter records of the material applied to it; CATIA
// keeps it beside every application, also one kept in a catalogue. Nothing without one.
std::optional<std::string> C5MaterialParameter(const CC5SpecObject& object);

// What the objects of a part's tree are made of, by their ids: each object that has a material
// applied, and each feature that is no body, which has that of the body around it unless it has
// its own, as a surface of a geometrical set may. A material kept in a catalogue is named by the
// object's "Material" parameter, the only name of it that the part holds.
std::map<int, std::string> C5NameAppliedMaterials(const AppliedMaterials& applied,
                                                  const CC5SpecBlock& tree);

}  // namespace quilmora::v5
