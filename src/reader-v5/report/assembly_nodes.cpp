// assembly_nodes.cpp: names the nodes, and lays them out as the host's records.
#include "reader-v5/report/assembly_nodes.h"

#include <algorithm>

#include "translation/fields.h"

namespace quilmora::reader {
namespace {

using translation::CopyToField;

// Turns the collected product nodes into fixed-size host records and hands them to a callback in
// one list. Names are made unique first, nodes are added with their components, and Report then
// builds the records and the pointer arrays over them. A component refers to its holding node by
// name, and a missing colour is passed as -1 in each channel.
AssemblyComponent ToHostRecord(const ComponentRecord& record, const std::string& holder) {
  const auto [red, green, blue] = record.colour.value_or(Rgb{-1, -1, -1});
  AssemblyComponent component{.red = red, .green = green, .blue = blue};
  CopyToField(component.name, record.name);
  CopyToField(component.filePath, record.filePath);
  CopyToField(component.instanceName, holder);
  // Cut short, it might be a sibling's; without it the host names the component itself.
  if (record.ownName.size() < ZQM_NAME_SIZE) CopyToField(component.ownName, record.ownName);
  std::ranges::copy(record.transform, component.transform);
  return component;
}

// Records, and the array of pointers to them that the host walks.
template <class Record>
struct PointerList {
  std::vector<Record> records;
  std::vector<Record*> pointers;

  // Call once, after the last record is added: a later addition could move the records and leave
  // the pointers dangling, and a second call would list each record twice.
  template <class List>
  List View() {
    for (Record& record : records) pointers.push_back(&record);
    Record** const end = pointers.data() + pointers.size();
    return {pointers.data(), end, end};
  }
};

}  // namespace

// Shortens the name to leave room for the suffix and the terminator. After "Bolt", the name "BOLT"
// comes back as "BOLT_1", since the set compares lower case.
std::string AssemblyNodes::MakeUniqueNodeName(std::string_view name) {
  for (int number = 0;; ++number) {
    const std::string suffix = number == 0 ? "" : "_" + std::to_string(number);
    std::string candidate(Utf8Prefix(name, ZQM_NAME_SIZE - 1 - suffix.size()));
    candidate += suffix;
    if (lowerCaseNames_.insert(ToLower(candidate)).second) return candidate;
  }
}

// The records are locals, so the pointers the host receives are valid during the callback alone.
void AssemblyNodes::Report(AssemblyInfoFn callback) const {
  if (!callback || nodes_.empty()) return;
  PointerList<AssemblyNode> nodes;
  std::vector<PointerList<AssemblyComponent>> componentLists(nodes_.size());
  for (const NodeRecord& record : nodes_) {
    auto& components = componentLists[nodes.records.size()];
    for (const ComponentRecord& component : record.components)
      components.records.push_back(ToHostRecord(component, record.name));
    nodes.records.push_back({.flag = record.isBelowTop,
                             .componentCount = static_cast<int>(record.components.size()),
                             .components = components.View<AssemblyComponentList>()});
    CopyToField(nodes.records.back().name, record.name);
  }
  const auto list = nodes.View<AssemblyNodeList>();
  callback(&list);
}

}  // namespace quilmora::reader
