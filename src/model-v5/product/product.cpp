// product.cpp: follows the links of an assembly, and applies what outer assemblies override.
#include "model-v5/product/product.h"

#include "common/lookup.h"
#include "common/text.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

// Sub-assemblies multiply, so a few small files could ask for any number of nodes.
constexpr std::size_t kMostNodes = 500'000;
// The check runs before a level is pushed, so up to 201 levels can be open at once. It also bounds
// the recursion between BuildLevel and ResolveInstance.
constexpr std::size_t kDeepestLevel = 200;

// The id of the component that a mirror stands for; names do not pair them reliably.
int MirroredId(const CC5SpecObject& mirror) {
  // The sources are tried in this order, and -1 means that none of them gave an id.
  const SpecLinks& links = mirror.GetLinks();
  if (!links.firstReference.empty()) return ReadTaggedInt(links.firstReference);
  if (links.linkedNumber != -1) return links.linkedNumber;
  // Within one file the first reference is an object, and is read as the mirror's parent.
  return mirror.GetParent() != nullptr ? mirror.GetParent()->GetId() : -1;
}

using MirrorIndex = std::unordered_map<int, const CC5SpecObject*>;

MirrorIndex IndexMirrors(const CC5SpecObject& instance) {
  MirrorIndex index;
  // When two mirrors stand for the same id, try_emplace keeps the first.
  for (const CC5SpecObject* mirror : instance.GetObjects("_Component"))
    index.try_emplace(MirroredId(*mirror), mirror);
  return index;
}

NodeKind KindByExtension(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".CATPart")) return NodeKind::kPart;
  return EndsWithIgnoringCase(path, ".CATProduct") ? NodeKind::kProduct : NodeKind::kOther;
}

}  // namespace

CC5Product::CC5Product(const os::Path& path, const C5OpenOptions& options) : options_(options) {
  const CC5ProdApp& reader = GetReader(path, true);
  top_ = &reader;
  state_ = reader.GetState();
  problems_ = reader.GetProblems();
  error_ = reader.GetKind() == NodeKind::kPart ? "is a part, not a product" : reader.GetError();
  // BuildRoot dereferences the reader's root, so a part or a failed reader has to stop here. root_
  // then stays empty and GetRoot gives null.
  if (!error_.empty()) return;
  root_ = BuildRoot(reader);
  // A later link may have shown where a document is that an earlier, stale one missed.
  if (locator_.CanFindMore()) root_ = BuildRoot(reader);
}

const CC5ProdApp* CC5Product::FindLinkedDocument(std::string_view path) const {
  const auto found = std::ranges::find_if(
      linkedProducts_, [&](const auto& linked) { return EqualsIgnoringCase(linked.first, path); });
  return found != linkedProducts_.end() ? found->second : nullptr;
}

// The key is the absolute, normalised path, so "a/../b.CATPart" and "b.CATPart" share one reader.
// A std::map never moves its elements, which top_, linkedProducts_ and the specObject pointers in
// the tree rely on. isTop counts only in the call that creates the reader.
const CC5ProdApp& CC5Product::GetReader(const os::Path& path, bool isTop) {
  std::error_code ignored;
  const os::Path absolute = std::filesystem::absolute(path, ignored).lexically_normal();
  return readers_.try_emplace(absolute, absolute, options_, isTop).first->second;
}

CC5ProdAsm CC5Product::BuildRoot(const CC5ProdApp& reader) {
  // A second build must locate each link afresh and count from zero, but it reuses the files
  // already held in readers_.
  located_.clear();
  nodeCount_ = 0;
  CC5ProdAsm root{.kind = NodeKind::kProduct,
                  .path = reader.GetPath(),
                  .documentId = reader.GetDocumentId(),
                  .specId = reader.GetRoot()->GetId(),
                  .extensions = reader.GetExtensionValues(reader.GetRoot()->GetId())};
  BuildLevel(reader, *reader.GetRoot(), {}, root);
  return root;
}

void CC5Product::BuildLevel(const CC5ProdApp& reader, const CC5SpecObject& reference,
                            const Instances& instances, CC5ProdAsm& node) {
  node.partNumber = reference.GetStringAttribute("_PartNumber");
  if (node.kind != NodeKind::kPart) node.specObject = &reference;
  reader.ReadRepresentations(reference, locator_, node);

  const SpecObjects components = reference.GetObjects("_Component");
  if (components.empty()) return;
  // Only the levels now open are searched, so a product may occur many times side by side. If A
  // holds B and B holds A, the inner A gets the error and no children.
  if (std::ranges::count(openLevels_, &reference) > 0) {
    node.error = "contains itself";
    return;
  }
  // The whole level is counted before any of its nodes is made. With 499,990 counted, a level of
  // 20 is refused, and since the count never goes down, so is each later level that has
  // components.
  nodeCount_ += components.size();
  if (nodeCount_ > kMostNodes || openLevels_.size() > kDeepestLevel) {
    node.error = "has too many components";
    return;
  }

  std::vector<MirrorIndex> mirrors;
  // One index for each enclosing instance, in the same innermost-first order, built once for all
  // components of the level.
  for (const CC5SpecObject* instance : instances) mirrors.push_back(IndexMirrors(*instance));
  openLevels_.push_back(&reference);
  for (const CC5SpecObject* component : components) {
    // Each assembly mirrors the object that the next one inside it has for the component.
    Instances chain{component};
    // Component 12 may be mirrored by object 40 in the nearest enclosing assembly; the next one
    // out then has a mirror that stands for 40, not for 12. Without the nearer mirror there is no
    // id to look up further out, so the chain ends.
    for (const MirrorIndex& index : mirrors) {
      const CC5SpecObject* mirror = Lookup(index, chain.back()->GetId());
      if (mirror == nullptr) break;
      chain.push_back(mirror);
    }
    node.children.push_back(ResolveInstance(reader, chain));
  }
  openLevels_.pop_back();
}

CC5ProdAsm CC5Product::ResolveInstance(const CC5ProdApp& reader, const Instances& instances) {
  CC5ProdAsm node;
  // The order matters: each call adds the record of a document further out, and the last record is
  // the one that the node's getters read.
  for (const CC5SpecObject* instance : instances) node.ReadNodeProperties(*instance);
  // The enclosing documents that mirror the instance say nothing of its extensions.
  node.extensions = reader.GetExtensionValues(instances.front()->GetId());

  const ComponentTarget target = reader.FindTarget(*instances.front());
  if (target.link != nullptr) {
    ResolveLink(reader, *target.link, instances, node);
  } else if (target.reference != nullptr) {
    node.kind = NodeKind::kComponent;
    node.path = reader.GetPath();
    node.documentId = reader.GetDocumentId();
    BuildLevel(reader, *target.reference, instances, node);
  } else {
    node.path = "Unretrieved Document";
    node.linkState = LinkState::kMissing;
  }
  return node;
}

void CC5Product::ResolveLink(const CC5ProdApp& reader, const CC5DocPropStruct& link,
                             const Instances& instances, CC5ProdAsm& node) {
  // The cache is keyed by the link's address, so a link that many instances share is located once
  // in a build.
  const auto [known, isNew] = located_.try_emplace(&link);
  if (isNew) known->second = reader.Locate(link, locator_);
  node.path = known->second.path;
  node.linkState = known->second.state;
  node.foundWhere = known->second.where;
  node.documentId = link.id;
  if (node.linkState == LinkState::kMissing) return;
  node.kind = KindByExtension(node.path);
  // A document in any other state keeps the kind that its extension suggests, and is not opened.
  if (node.linkState != LinkState::kFound) return;

  const CC5ProdApp& linked = GetReader(node.path);
  node.path = linked.GetPath();
  // What the file contains outranks its extension, unless the reader recognised nothing in it.
  if (linked.GetKind() != NodeKind::kOther) node.kind = linked.GetKind();
  if (linked.GetKind() == NodeKind::kProduct && &linked != top_) {
    linkedProducts_.emplace_back(link.storedPath, &linked);
    linkedProducts_.emplace_back(linked.GetPath().string(), &linked);
  }
  if (linked.GetRoot() != nullptr) {
    // The reader changes to the linked document while the instances stay those of the enclosing
    // ones, which is how their overrides reach the components inside it.
    BuildLevel(linked, *linked.GetRoot(), instances, node);
  } else if (node.kind == NodeKind::kProduct) {
    node.error = linked.GetError();
  }
}

}  // namespace quilmora::v5
