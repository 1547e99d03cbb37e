// assembly_nodes.h: the product structure, for a host that assembles the parts itself.
#pragma once
#include <quilmora/ambrisk.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/rgb.h"
#include "reader-v5/report/placement_matrix.h"

namespace quilmora::reader {

struct ComponentRecord {
  std::string name;      // A file, or the name of a node.
  std::string filePath;  // The document of a part.
  std::optional<Rgb> colour;
  Matrix4 transform = ToMatrix({});
  std::string ownName;  // As the product names this placement.

  // A path that does not fit its field must be refused: cut short, it would name another file.
  bool Fits() const { return name.size() < ZQM_NAME_SIZE && filePath.size() < TVX_PATH_SIZE; }
};

struct NodeRecord {
  std::string name;
  bool isBelowTop = false;
  std::vector<ComponentRecord> components;
};

class AssemblyNodes {
 public:
  // `name`, or "name_1", "name_2"...: short enough for a node, and unlike every name given out
  // before, whatever its case.
  std::string MakeUniqueNodeName(std::string_view name);

  void Add(NodeRecord node) { nodes_.push_back(std::move(node)); }

  // Does nothing without a callback or without nodes.
  void Report(AssemblyInfoFn callback) const;

 private:
  std::vector<NodeRecord> nodes_;
  std::unordered_set<std::string> lowerCaseNames_;
};

}  // namespace quilmora::reader
