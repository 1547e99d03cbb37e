// referenced_document.cpp: opens existing documents with the reader's model.
#include "writer-v5/product/referenced_document.h"

#include <fmt/core.h>

#include <map>
#include <unordered_set>

#include "common/text.h"
#include "model-v5/product/product.h"
#include "writer-v5/api/existing_documents.h"
#include "writer-v5/document/document.h"

namespace quilmora::writer {
namespace {

// Describes a file for use as a component of a product, and later finds the names of the instances
// beneath it. ReadReferencedDocument meets three cases: a shape file gives just a path and a name,
// a V5 document is opened and its data copied out, and the rest is refused. ListSubComponents
// opens the document again and matches its node tree with the instance list, so it relies on the
// order and the parent numbers that CollectInstances gave.
bool IsShapeFile(const os::Path& path) {
  for (const std::string_view extension : {".cgr", ".igs", ".iges", ".stp", ".step", ".model"})
    if (EqualsIgnoringCase(path.extension().string(), extension)) return true;
  return false;
}

ReferencedDocument::Object Describe(const v5::CC5SpecObject& object) {
  return {object.GetId(), std::string(object.GetName())};
}

// Walks the tree depth first with a stack instead of recursion. With A and B under the root and C
// under A, the result is A (parent 0, level 1), C (parent 1, level 2), B (parent 0, level 1).
std::vector<ReferencedDocument::Instance> CollectInstances(const v5::CC5SpecObject& root) {
  struct Pending {
    const v5::CC5SpecObject* object;
    int parent;
    int level;
  };
  std::vector<ReferencedDocument::Instance> instances;
  std::vector<Pending> pending{{&root, 0, 0}};
  std::unordered_set<const v5::CC5SpecObject*> seen;
  while (!pending.empty()) {
    const auto [object, parent, level] = pending.back();
    pending.pop_back();
    // An object reached a second time is skipped with what lies beneath it, so a cycle cannot keep
    // the walk going.
    if (!seen.insert(object).second) continue;
    if (level > 0)
      instances.push_back({Describe(*object), object->GetInstanceNumber(), parent, level});
    const v5::SpecObjects components = object->GetObjects("_Component");
    // Pushed in reverse because the stack gives back the last one first. The size of the list is
    // now this object's own place counted from 1, or 0 for the root.
    for (auto component = components.rbegin(); component != components.rend(); ++component)
      pending.push_back({*component, static_cast<int>(instances.size()), level + 1});
  }
  return instances;
}

// The nodes of a tree, by their parent and the id that the top document has for them.
using NodeIndex = std::map<std::pair<const v5::CC5ProdAsm*, int>, const v5::CC5ProdAsm*>;

// Keys and values are addresses inside the tree, so the index holds only while that tree exists
// unchanged.
void IndexNodes(const v5::CC5ProdAsm& node, NodeIndex& index) {
  for (const v5::CC5ProdAsm& child : node.children) {
    index.emplace(std::pair{&node, child.specId}, &child);
    IndexNodes(child, index);
  }
}

// Opened for its structure alone; the options of the registry are as they were afterwards.
std::shared_ptr<ExistingDocument> OpenStructure(ExistingDocuments& documents,
                                                const os::Path& path) {
  struct Restored {
    ReadOptions& options;
    const ReadOptions kept;
    // Runs after the product is opened, and also if opening it throws.
    ~Restored() { options = kept; }
  } restored{documents.GetReadOptions(), documents.GetReadOptions()};
  for (const std::size_t unwanted : {0, 1, 2, 3, 5, 7}) restored.options.Set(unwanted, 0);
  return documents.OpenProduct(path.string());
}

}  // namespace

std::optional<ReferencedDocument> ReadReferencedDocument(const os::Path& path) {
  ReferencedDocument document;
  document.path = path;
  if (IsShapeFile(path)) {
    document.root.name = path.stem().string();
    return document;
  }
  if (!DocumentKindFromExtension(path.string())) return std::nullopt;

  ExistingDocuments& documents = ExistingDocuments::Get();
  std::shared_ptr<ExistingDocument> opened = OpenStructure(documents, WhereDocumentLies(path));
  if (!opened) return std::nullopt;
  const ReleasedOnExit release(documents, opened);
  const v5::CC5ProdApp& reader = opened->GetProduct()->GetTopReader();
  const v5::CC5SpecObject* root = reader.GetRoot();
  const v5::CC5SpecObject* bag = root ? root->GetObjectAttribute("_BagRepsList") : nullptr;
  if (bag == nullptr) return std::nullopt;
  document.id = Guid::FromBytes(reader.GetDocumentId().value());
  // Ids and names are copied, so the result holds no pointer into the opened document.
  document.root = Describe(*root);
  document.bag = Describe(*bag);
  for (const v5::CC5SpecObject* representation : bag->GetObjects("_Reps"))
    document.representations.push_back(Describe(*representation));
  document.instances = CollectInstances(*root);
  return document;
}

std::vector<SubComponent> ListSubComponents(const ReferencedDocument& document) {
  if (document.instances.empty()) return {};
  ExistingDocuments& documents = ExistingDocuments::Get();
  std::shared_ptr<ExistingDocument> opened = OpenStructure(documents, document.path);
  const ReleasedOnExit release(documents, opened);
  const v5::CC5ProdAsm* root = opened ? opened->GetProduct()->GetRoot() : nullptr;
  NodeIndex index;
  if (root != nullptr) IndexNodes(*root, index);

  std::vector<const v5::CC5ProdAsm*> nodes{root};
  std::vector<SubComponent> subComponents;
  for (const ReferencedDocument::Instance& instance : document.instances) {
    // `nodes` has the root at 0 and then one entry per instance, null where none was found, so a
    // parent number is directly an index. Beneath a null entry the lookup fails too, and the name
    // is made from object name and number, such as Bolt.2.
    const auto found =
        index.find({nodes[static_cast<std::size_t>(instance.parent)], instance.object.id});
    const v5::CC5ProdAsm* node = nodes.emplace_back(found == index.end() ? nullptr : found->second);
    subComponents.push_back(
        {node ? node->instanceName : fmt::format("{}.{}", instance.object.name, instance.number),
         static_cast<int>(subComponents.size()) + 1, instance.level});
  }
  return subComponents;
}

}  // namespace quilmora::writer
