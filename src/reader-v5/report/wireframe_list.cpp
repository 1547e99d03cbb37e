// wireframe_list.cpp: owns the values, and lays the host's records over them.
#include "reader-v5/report/wireframe_list.h"

namespace quilmora::reader {

void WireframeList::Add(int kind, std::vector<double> values) {
  entries_.push_back({kind, {{kind, std::move(values)}}});
}

void WireframeList::AddMember(int kind, std::vector<double> values) {
  // A member after a plain entry starts a composite by itself. Two composites in a row need
  // BeginComposite between them, or their members would run together into one.
  if (entries_.empty() || entries_.back().kind != ZQM_WIRE_COMPOSITE) BeginComposite();
  entries_.back().items.push_back({kind, std::move(values)});
}

const WireframeInfoList* WireframeList::View() {
  entryViews_.clear();
  // Bound by reference because the item views are stored in the entry itself, where they outlast
  // the loop. Each data pointer is taken only once its vector is full, since growing could move
  // it.
  for (auto& [kind, items, views] : entries_) {
    views.clear();
    for (const Item& item : items)
      views.push_back({static_cast<int>(item.values.size()), item.values.data(), item.kind});
    entryViews_.push_back({kind, static_cast<int>(views.size()), views.data()});
  }
  view_ = {static_cast<int>(entryViews_.size()), entryViews_.data()};
  return &view_;
}

}  // namespace quilmora::reader
