// referenced_document.h: what a product must know of a file to have it as a component.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "os/paths.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

struct ReferencedDocument {
  // An object of the document's product container.
  struct Object {
    int id = 0;
    std::string name;
  };

  // An instance anywhere beneath the root. A document lists those of its sub-products as well.
  struct Instance {
    Object object;
    int number;
    int parent;  // Its place in `instances`, from 1; 0 for the root.
    int level;   // 1 for a component of the root.
  };

  os::Path path;
  // Empty for a file that is no V5 document. Such a file has only a name, that of `root`.
  std::optional<Guid> id;
  Object root, bag;
  std::vector<Object> representations;
  std::vector<Instance> instances;  // Each before those beneath it.
};

// Empty if the file is of no kind that a product can hold, or is a damaged V5 document.
std::optional<ReferencedDocument> ReadReferencedDocument(const os::Path& path);

// The instances under their names. This reads the documents of the sub-products, which have them.
std::vector<SubComponent> ListSubComponents(const ReferencedDocument& document);

}  // namespace quilmora::writer
