// tps_set.h: the annotation set of a part or product, with its members filed by kind.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model-v5/annotation/tps.h"

namespace quilmora::v5::annotation {

// The set that a "TPSSets" attribute names: an id stored in full, a link, or a resolved object;
// -1 when it names none.
int C5TPSSetIdOf(const CC5SpecAttribute& sets);

class CC5TPSSetInside : public CC5TPSShape {
 public:
  // A part keeps its annotations among the objects of its feature tree: the set scans them.
  static CC5TPSSetInside Scan(const TPSBlocks& blocks);
  // A product's tolerancing block names its set through the extension of its root object. With no
  // root key, the first object that carries such an extension is taken.
  static CC5TPSSetInside Link(const TPSBlocks& blocks, std::optional<int> rootKey = std::nullopt);

  bool HasSetObject() const { return set_ != nullptr; }
  Kind GetKind() const override { return Kind::kSet; }
  int GetName(std::optional<std::string>& name) const override;
  int IsShown(int& shown) const;
  int GetCount(Kind kind, int& count) const;
  int GetShape(Kind kind, int index, std::unique_ptr<CC5TPSShape>& shape) const;
  int GetStandardName(std::optional<std::string>& name) const;
  int IsEditorVisible(bool& visible) const;

 private:
  explicit CC5TPSSetInside(const TPSBlocks& blocks) : blocks_(blocks) {}
  void File(Kind kind, int id) { members_[kind].push_back(id); }
  void DropShownDimensions();

  TPSBlocks blocks_;
  const CC5SpecObject* set_ = nullptr;
  std::map<Kind, std::vector<int>> members_;
};

}  // namespace quilmora::v5::annotation
