// selection_tree.cpp: the items of the host's tree and their properties.
#include "reader-v5/report/selection_tree.h"

#include <fmt/core.h>

namespace quilmora::reader {

// An item without a colour is shown as blue. The channels are scaled from 0-255 to 0-1 and padded
// to four characters, so 255, 128, 0 gives "RGB( 1.0, 0.5, 0.0)". A negative layer means none, and
// no property is set.
void SelectionLevel::AddSelectionTreeItem(int body, const std::string& name, int layer,
                                          std::optional<Rgb> colour) {
  constexpr Rgb kBlue{0, 0, 255};
  const auto [red, green, blue] = colour.value_or(kBlue);
  const std::string colourText =
      fmt::format("RGB({:4.1f},{:4.1f},{:4.1f})", red / 255.0, green / 255.0, blue / 255.0);
  void* item = AddItem(name);
  if (layer >= 0) tree_->setProperty(item, "Layer", std::to_string(layer).c_str());
  tree_->setProperty(item, "Color", colourText.c_str());
  tree_->addBody(item, body);
}

SelectionLevel SelectionLevel::AddComponentSelectionItem(const std::string& name) {
  // The new level has no last item yet, so its first one becomes a child of the component, while
  // the next item on this level becomes the component's sibling.
  SelectionLevel below(*tree_);
  below.parent_ = AddItem(name);
  tree_->setProperty(below.parent_, "Component", "true");
  return below;
}

void* SelectionLevel::AddItem(const std::string& name) {
  void* item = tree_->createItem(tree_->root);
  tree_->setProperty(item, "Name", name.c_str());
  if (last_) {
    tree_->addSibling(last_, item);
  } else {
    tree_->addChild(parent_, item);
  }
  return last_ = item;
}

}  // namespace quilmora::reader
