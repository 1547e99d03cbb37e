// node_object.h: the entity through which a part is exported as a tree of bodies and features.
#pragma once
#include "model-v5/documents/node_tree.h"
#include "model-v5/entities/entity_base.h"

namespace quilmora::v5 {

class CC5PartInside;

// The type codes of nodes that have no geometry of their own.
namespace node_type {
inline constexpr int kOther = 0;
inline constexpr int kFeature = 6;
inline constexpr int kBody = 4000;
inline constexpr int kSet = entity_type::kNodeObject;
}  // namespace node_type

class CC5NodeObject final : public CC5Entity {
 public:
  CC5NodeObject(CC5PartInside& part, PartNodeTree::Node node, CC5NodeObject* parent);

  // That of the node's geometry, or a node_type.
  int GetTypeCode() const override;
  // Walks the geometry if the part's visibility filter admits it, then the children.
  int Export() override;
  bool IsShown() const override;
  std::optional<Rgb> GetColor() override;
  std::optional<Rgb> GetColorAlias() override { return GetColor(); }
  std::optional<int> GetLineCode(LineCode) override { return std::nullopt; }
  int GetLayer() override { return node_ != nullptr ? node_->GetLayer() : -1; }

  // Null for "Reference Elements".
  const CC5SpecObject* GetSpecObject() const { return node_; }
  std::string GetDisplayName() const;
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  std::unique_ptr<CC5NodeObject> GetChild(int index);

 private:
  bool AdmitsGeometry();

  CC5PartInside& document_;
  PartNodeTree::Node node_;
  SpecObjects children_;
  CC5Entity* geometry_;  // The part data's.
};

}  // namespace quilmora::v5
