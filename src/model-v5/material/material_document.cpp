// material_document.cpp: reads families and materials, and follows the links that apply them.
#include "model-v5/material/material_document.h"

#include <fmt/core.h>

#include <algorithm>

#include "model-v5/documents/library_state.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

constexpr SpecType kPositionedExtension{19, 2};  // The catalogue has no name of ours.
constexpr SpecType kExtensionManager{catalog::kSpecsModeler, 2};

// A missing attribute or one without texts gives nothing, so an empty text that is stored stays
// distinct from none. The view points at the stored text; callers that keep it copy it into a
// string.
std::optional<std::string_view> FirstText(const CC5SpecObject& object, std::string_view name) {
  const std::span<const std::string_view> texts = object.GetValue(name).Strings();
  if (texts.empty()) return std::nullopt;
  return texts.front();
}

// Whether a link's reference names the container by its identifier, which follows the tag and
// one byte.
bool NamesContainer(ByteView reference, const ContainerId& container) {
  // The identifier starts at byte 2, so a 16-byte one needs a reference of at least 18 bytes. The
  // size is tested first because both the tag read and the subspan after it rely on it.
  constexpr std::size_t kIdentifierAt = 2;
  return reference.size() >= kIdentifierAt + container.size() && reference[0] == kIdentifierTag &&
         std::ranges::equal(reference.subspan(kIdentifierAt, container.size()), container);
}

// Documents that this system wrote before its links named their container name this one instead.
constexpr ContainerId kEarlierWrittenLink{0,    0,    0,    0,    0, 0, 0x11, 0x18,
                                          0x46, 0xE9, 0x1C, 0x35, 0, 0, 0x0A, 0x53};

// What a positioned material's link names. A link kept to a catalogue gives the key of the
// catalogue among the document's links, where one within the document gives 0, and names the
// material by the catalogue's ids, which may be those of anything here. One within the document
// also names the document's material container by its identifier; one that names another
// container names nothing here.
struct Linked {
  const CC5SpecObject* material = nullptr;
  bool inCatalog = false;
};

// An empty result, with no material and inCatalog false, means that the link names nothing usable;
// C5ReadAppliedMaterials then leaves its map as it was.
Linked LinkedMaterial(const CC5SpecObject& positioned, const ContainerId& container) {
  const CC5SpecAttribute* link = positioned.FindAttribute("MaterialLink");
  if (link == nullptr || link->referenceBlobs.empty()) return {};
  const std::span<const int> keys = link->value.Ints();
  if (keys.empty() || keys.front() < 0) return {};
  // This has to come before the reference is looked at: a catalogue's ids may coincide with ids in
  // this block, and looking one up here could name an unrelated material. A first key of 3
  // therefore gives inCatalog and no material.
  if (keys.front() > 0) return {.inCatalog = true};
  const ByteView reference = link->referenceBlobs.front();
  if (!NamesContainer(reference, container) && !NamesContainer(reference, kEarlierWrittenLink))
    return {};
  // The id is looked up in the block that holds the positioned material itself. The type test then
  // drops an id that belongs to some other kind of object.
  const CC5SpecObject* material = positioned.GetBlock().FindEntryById(ReadTaggedInt(reference));
  if (material == nullptr || !material->IsOfType(material_type::kMaterial)) return {};
  return {.material = material};
}

}  // namespace

std::optional<std::string> CC5MaterialFamilyInside::GetLabel() const {
  if (family_ == nullptr) return std::nullopt;
  const std::optional<std::string_view> label = FirstText(*family_, "Label");
  if (!label) return std::nullopt;
  return std::string(*label);
}

// Nothing means that there is no list of objects to count, while 0 means a list that is there and
// empty.
std::optional<int> CC5MaterialFamilyInside::GetMaterialCount() const {
  const CC5SpecAttribute* list =
      family_ != nullptr ? family_->FindAttribute("MaterialList") : nullptr;
  if (list == nullptr || !list->value.Holds<CC5SpecValSpecObject>()) return std::nullopt;
  return static_cast<int>(list->value.Objects().size());
}

// GetMaterialCount answers only when family_ is set and the list holds objects, so passing the
// range test also makes the dereference below valid. With 4 materials, the indices 0 to 3 are
// accepted.
std::optional<CC5MaterialFeature> CC5MaterialFamilyInside::GetMaterial(int index) const {
  const std::optional<int> count = GetMaterialCount();
  if (!count || index < 0 || index >= *count) return std::nullopt;
  return CC5MaterialFeature(*family_->GetObjects("MaterialList")[static_cast<std::size_t>(index)]);
}

CC5MaterialDocumentInside::CC5MaterialDocumentInside(const C5File& file, DocumentType type) {
  // Cleared first, so that a failure recorded by an earlier read does not remain after this one
  // succeeds.
  C5SetLibraryState(library_state::kClear);
  if (!file.GetError().empty()) {
    problems_.push_back(file.GetError());
    C5SetLibraryState(library_state::kMaterialStreamsFailed);
    return;
  }
  if (const C5FileDirectoryRow* row = file.FindStream("CATDocumentProperty"))
    docProp_ = CC5DocProp(file.ReadStream(row));
  const C5ContainerEntry* container = file.FindContainer("CATMaterialCont");
  // Set before the contents are read, so the identifier is known even when the container proves
  // empty or damaged.
  if (container != nullptr && type == DocumentType::kMaterial) containerId_ = container->id;
  Bytes bytes = file.ReadContainer(container);
  if (bytes.empty()) {
    problems_.push_back("it has no material container");
    return;
  }
  // The callback looks identifiers up in docProp_, which therefore has to be filled before the
  // block is built. Without the property stream it searches a default one.
  const SpecReadOptions options{false, [this](int key) { return docProp_.FindIdentifier(key); }};
  block_ = std::make_unique<CC5SpecBlock>(std::move(bytes), SpecContainer::kMaterial, options);
  // A damaged block is kept, so GetMaterial can still look up an id in it, but FindRoot refuses it
  // and the families stay unavailable.
  if (block_->GetStatus() == SpecReadStatus::kDamaged) {
    problems_.push_back(fmt::format("its materials cannot be read: {}", block_->GetError()));
    C5SetLibraryState(library_state::kMaterialBlockFailed);
  }
  FindRoot();
}

// Leaves the library state, the problems and the container identifier untouched. A null block is
// accepted and simply has no root.
CC5MaterialDocumentInside::CC5MaterialDocumentInside(std::unique_ptr<CC5SpecBlock> block)
    : block_(std::move(block)) {
  FindRoot();
}

void CC5MaterialDocumentInside::FindRoot() {
  // Only a block read to its end may supply the root; the first object of the root type is taken,
  // and root_ stays null if there is none.
  if (block_ == nullptr || block_->GetStatus() != SpecReadStatus::kDone) return;
  for (const CC5SpecObject* object : block_->GetObjects()) {
    if (object->IsOfType(material_type::kRoot)) {
      root_ = object;
      return;
    }
  }
}

std::optional<int> CC5MaterialDocumentInside::GetFamilyCount() const {
  const CC5SpecAttribute* list = root_ != nullptr ? root_->FindAttribute("FamilyList") : nullptr;
  if (list == nullptr || !list->value.Holds<CC5SpecValSpecObject>()) return std::nullopt;
  return static_cast<int>(list->value.Objects().size());
}

std::optional<CC5MaterialFamilyInside> CC5MaterialDocumentInside::GetFamily(int index) const {
  const std::optional<int> count = GetFamilyCount();
  if (!count || index < 0 || index >= *count) return std::nullopt;
  return CC5MaterialFamilyInside(root_->GetObjects("FamilyList")[static_cast<std::size_t>(index)]);
}

// The outer optional tells whether the id exists, the inner one whether it is a material. An
// unknown id gives an empty outer optional; the id of a family gives a full outer one around an
// empty inner one.
std::optional<std::optional<CC5MaterialFeature>> CC5MaterialDocumentInside::GetMaterial(
    int id) const {
  const CC5SpecObject* object = block_ != nullptr ? block_->FindEntryById(id) : nullptr;
  if (object == nullptr) return std::nullopt;
  // The inner optional is spelled out because returning std::nullopt here would empty the outer
  // one and report the id as unknown.
  if (!object->IsOfType(material_type::kMaterial)) return std::optional<CC5MaterialFeature>();
  return CC5MaterialFeature(*object);
}

AppliedMaterials C5ReadAppliedMaterials(const CC5SpecBlock& materials,
                                        const ContainerId& container) {
  AppliedMaterials applied;
  for (const CC5SpecObject* manager : materials.GetObjects()) {
    if (!manager->IsOfType(kExtensionManager)) continue;
    // The manager's link gives the id of the object in the feature tree, which becomes the key for
    // all of its extensions; zero and negative ids name no target.
    const int target = manager->GetLinks().linkedId;
    if (target <= 0) continue;
    for (const CC5SpecObject* extension : manager->GetObjects("ListOfExtensions")) {
      if (!extension->IsOfType(kPositionedExtension)) continue;
      const CC5SpecObject* positioned = extension->GetObjectAttribute("PositionedMaterialLink");
      if (positioned == nullptr || positioned->GetName() != "PositionedMaterial") continue;
      // A later extension of the same object overrides an earlier one.
      const Linked linked = LinkedMaterial(*positioned, container);
      // If object 40 has an extension naming "Steel" and then one kept in a catalogue, its entry
      // ends as an empty optional. Had the second named nothing, "Steel" would stand.
      if (linked.material != nullptr)
        applied[target] = std::string(linked.material->GetName());
      else if (linked.inCatalog)
        applied[target] = std::nullopt;
    }
  }
  return applied;
}

std::optional<std::string> C5MaterialParameter(const CC5SpecObject& object) {
  const CC5SpecObject* parameter = object.GetObjectAttribute("MaterialLiteral");
  // An attribute that leads to something other than a literal counts as no parameter, and so does
  // an empty first text, which keeps blank names out of the result.
  if (parameter == nullptr || parameter->GetKind() != SpecObjectKind::kLiteral) return std::nullopt;
  const std::span<const std::string_view> texts = parameter->GetLiteralValue().Strings();
  if (texts.empty() || texts.front().empty()) return std::nullopt;
  return std::string(texts.front());
}

std::map<int, std::string> C5NameAppliedMaterials(const AppliedMaterials& applied,
                                                  const CC5SpecBlock& tree) {
  std::map<int, std::string> named;
  for (const auto& [id, material] : applied) {
    const CC5SpecObject* object = tree.FindEntryById(id);
    // A name from the document is entered even if the tree lacks the object. A catalogue's
    // material needs the object and its parameter, and without them the id gets no name in this
    // pass.
    if (material)
      named.emplace(id, *material);
    else if (object != nullptr)
      if (std::optional<std::string> parameter = C5MaterialParameter(*object))
        named.emplace(id, std::move(*parameter));
  }
  // Runs after all applied materials are named, since a feature may come before its body in the
  // list. With body 12 of "Steel", its feature 20 becomes "Steel", while feature 21 with its own
  // "Brass" keeps that. Bodies are skipped, so none inherits from another.
  for (const CC5SpecObject* object : tree.GetObjects()) {
    if (object->IsBody() || named.contains(object->GetId())) continue;
    if (const auto body = named.find(object->GetOwnerBodyId()); body != named.end())
      named.emplace(object->GetId(), body->second);
  }
  return named;
}

}  // namespace quilmora::v5
