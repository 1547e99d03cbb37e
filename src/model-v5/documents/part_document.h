// part_document.h: an open .CATPart or .CATShape, or a .cgr file read as a part.
#pragma once
#include <map>
#include <memory>

#include "model-v5/container/dispatch.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/documents/layer_filters.h"
#include "model-v5/documents/part_product_info.h"
#include "model-v5/documents/probe.h"
#include "model-v5/entities/part_entities.h"

namespace quilmora::v5 {

class CC5Cgr;
class CC5Iterator;
class CC5MfBrpBlock;
class CC5PartData;

// Made by the manager. What cannot be read is left out and reported; the rest is usable.
class CC5PartInside final : public CC5Part {
 public:
  CC5PartInside(const C5File& file, const C5ProbeResult& probe, const C5OpenOptions& options);
  ~CC5PartInside() override;

  const os::Path& GetPath() const { return path_; }
  DocumentType GetDocumentType() const { return type_; }
  const C5OpenOptions& GetOptions() const { return options_; }
  // The library state as this part left it; kLoadFailed when it has no geometry to offer.
  int GetState() const { return state_; }
  // What could not be read and what that costs, in words for the user.
  const std::vector<std::string>& GetProblems() const { return problems_; }
  // Whether a body that the file lists as shown is missing, which only damage explains.
  bool HasDamagedShownList() const { return hasDamagedShownList_; }

  // Each is null when the document lacks it, the options left it out or it is damaged.
  const CC5SpecBlock* GetFeatureTree() const { return featureTree_; }
  CC5MfBrpBlock* GetBrepBlock() const { return naming_.get(); }
  const CC5Cgr* GetTessellation() const { return cgr_.get(); }
  const CC5StdBlock* GetLayerFilters() const { return layers_ ? &*layers_ : nullptr; }
  // Containers other than the part's own are read when they are first asked for.
  const CC5SpecBlock* GetSpecBlock(ContainerKind kind);
  // Null without a feature tree.
  CC5PartData* GetPartData() const { return data_.get(); }
  // Of the material container that GetSpecBlock reads; nothing when the document has none.
  const std::optional<ContainerId>& GetMaterialContainerId() const { return materialContainer_; }
  const CC5DocProp& GetDocProp();
  std::optional<CC5PartProductInfo> CreatePartProductInfo();
  // 1 with an iterator over the bodies and sets of the feature tree; 16 without a tree, 12 when
  // the tree or its naming is damaged, 0 when there was no memory for it.
  int CreateIterator(std::unique_ptr<CC5Iterator>& out);

  // Whether colours come from the feature tree alone, for want of a display mesh.
  bool CanReadGraphicProperties() const;

  // The appearance of a feature by its id. `out` gets its default first; the answer is then the
  // part's fatal state negated, 0 without a feature tree, -1 for an unknown id, else as below.
  // 1 when the feature itself holds a colour.
  int GetDisplayColor(int id, Rgb& out) const;
  // 1 with 1 shown or 0 hidden from its own mesh or global property, 0 when it has neither.
  int GetMeshShow(int id, int& out) const;
  // 1, with 1 or 0 from the nearest body, itself or above it, that stores whether it is shown.
  int GetInheritedShow(int id, int& out) const;
  // 1 with the flags byte of its global property, 0 when it has none.
  int GetFeatureFlags(int id, int& out) const;
  // The transparency that the part imposes on everything in it.
  std::optional<int> GetTransparency() override;

  // The top of the tree of bodies, sets and features; see CC5NodeObject.
  int GetNodeObjectCount() override;
  std::unique_ptr<CC5Entity> CreateNodeObject(int index) override;
  std::unique_ptr<CC5Entity> CreateCloudBody(int index) override;

 private:
  class Loader;
  struct SpecSlot {
    C5StreamBytes bytes;
    std::unique_ptr<CC5SpecBlock> block;
  };

  void Report(int state, std::string problem);
  // What the appearance accessors answer before they look at the feature.
  std::optional<int> RefuseAppearance(int id, const CC5SpecObject*& feature) const;
  CC5SpecBlock* ReadSpecBlock(ContainerKind kind);
  // Then what was read of it is kept, but nothing that refers to it is read.
  bool IsFeatureTreeDamaged() const;
  void FinishOpen(ByteView naming);
  void IndexPartFaces();
  void CheckShownBodies();

  os::Path path_;
  DocumentType type_;
  C5OpenOptions options_;
  int state_ = 0;
  std::vector<std::string> problems_;
  bool hasDamagedShownList_ = false;

  Bytes propertyStream_;
  std::optional<CC5DocProp> docProp_;
  std::map<ContainerKind, SpecSlot> specBlocks_;
  std::optional<ContainerId> materialContainer_;
  CC5SpecBlock* featureTree_ = nullptr;
  std::unique_ptr<CC5MfBrpBlock> naming_;
  std::unique_ptr<CC5Cgr> cgr_;
  std::optional<CC5StdBlock> layers_;
  std::unique_ptr<CC5PartData> data_;
  std::unique_ptr<DocumentServices> services_;
};

// Whether the first mesh or global property that a feature's look-ups see shows it; nothing
// when they see none that holds bytes.
std::optional<bool> C5OwnMeshShow(const CC5SpecObject& feature);

}  // namespace quilmora::v5
