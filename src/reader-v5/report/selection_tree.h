// selection_tree.h: fills the host's tree of what was translated.
#pragma once
#include <quilmora/ambrisk.h>

#include <optional>
#include <string>

#include "common/rgb.h"

namespace quilmora::reader {

// One level of the tree: each item goes after the one added before it.
class SelectionLevel {
 public:
  explicit SelectionLevel(const ZQM_SelectionTree& tree) : tree_(&tree), parent_(tree.root) {}

  void AddSelectionTreeItem(int body, const std::string& name, int layer,
                            std::optional<Rgb> colour);
  // Returns the level below the new item.
  SelectionLevel AddComponentSelectionItem(const std::string& name);

 private:
  void* AddItem(const std::string& name);

  const ZQM_SelectionTree* tree_;
  void* parent_;
  void* last_ = nullptr;
};

}  // namespace quilmora::reader
