// wireframe_list.h: the points and curves that a host takes as numbers in place of bodies.
#pragma once
#include <quilmora/ambrisk.h>

#include <vector>

namespace quilmora::reader {

class WireframeList {
 public:
  // An entry of one item.
  void Add(int kind, std::vector<double> values);
  void BeginComposite() { entries_.push_back({ZQM_WIRE_COMPOSITE, {}}); }
  // An item of the composite begun last.
  void AddMember(int kind, std::vector<double> values);

  bool IsEmpty() const { return entries_.empty(); }

  // Valid until this list is changed, viewed again or destroyed.
  const WireframeInfoList* View();

 private:
  struct Item {
    int kind;
    std::vector<double> values;
  };
  struct Entry {
    int kind;
    std::vector<Item> items;
    std::vector<WireframeItem> itemViews;
  };

  std::vector<Entry> entries_;
  std::vector<WireframeEntry> entryViews_;
  WireframeInfoList view_{};
};

}  // namespace quilmora::reader
