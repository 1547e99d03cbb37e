// product.cpp: the components of a product, and the one container that stores them.
#include "writer-v5/product/product.h"

#include <fmt/core.h>

#include <algorithm>
#include <memory>

#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product.h"
#include "writer-v5/document/feature_stream.h"
#include "writer-v5/document/inferred.h"
#include "writer-v5/document/parameters.h"
#include "writer-v5/document/property_streams.h"
#include "writer-v5/product/preview_triangles.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// An instance uses three objects of its document: the product, its bag and its shape.
constexpr std::uint32_t kUsesPerInstance = 3;

// Tests whether a look is set, not what it says, so an explicit hidden state is written while an
// unset one adds nothing.
void ApplyLook(const ComponentLook& look, Feature& instance) {
  if (look.shown) instance.properties.push_back(GlobalProperty(std::nullopt, *look.shown));
  if (look.appearance.IsSet()) instance.properties.push_back(AssemblyProperty(look.appearance));
}

void AddProperties(ProductFeatures& features, DocumentLinks& links, const DocumentRelease& release,
                   FeatureId product, std::string_view name, const FileProperties& properties) {
  if (properties.addedProperties.empty()) return;
  links.Require(catalog::kLiterals);
  AddBomProperties(features.List(), release, product, name, properties.addedProperties);
}

// The triangles of a part's display mesh, in the part's frame, shaded flat.
std::vector<ShadedTriangle> PartTriangles(const os::Path& path) {
  std::vector<ShadedTriangle> triangles;
  // `part` has to outlive the loops, because the mesh is reached through the document it holds. A
  // file that does not open or has no mesh gives an empty list.
  const auto part =
      v5::C5GetManager().OpenPart(WhereDocumentLies(path).native(), {.readVisu = true});
  const v5::CC5Cgr* mesh = part.document ? part.document->GetTessellation() : nullptr;
  if (mesh == nullptr) return triangles;
  for (const v5::CC5BodyTess& body : mesh->GetBodies()) {
    if (body.rep->kind != v5::RepKind::kSurfacic) continue;
    for (const v5::CC5FaceTess& face : body.GetFaces()) {
      const v5::CgrColour colour = face.attributes.GetRGBA();
      for (const auto& corners : body.GetTriangles(face)) {
        const Vec3 normal = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        triangles.push_back(
            {corners, {normal, normal, normal}, {colour.red, colour.green, colour.blue}});
      }
    }
  }
  return triangles;
}

// Each document is read once in a run, however often it is placed.
class AssemblyTriangles {
 public:
  void AddDocument(const os::Path& path, const std::optional<Guid>& id,
                   const Transform& placement) {
    const std::optional<DocumentKind> kind = DocumentKindFromExtension(path.string());
    if (kind != DocumentKind::kPart && kind != DocumentKind::kProduct) return;
    // The reader runs when no held list fits. For a product it builds another AssemblyTriangles,
    // which comes back here for the documents inside, so nesting is followed downwards and each
    // document's list stays in its own frame.
    const HeldTriangles held = DocumentTriangles(path, id, [&] {
      return kind == DocumentKind::kPart ? PartTriangles(path) : ProductTriangles(path);
    });
    // The held list is shared and stays in the document's frame, so a copy is placed.
    for (const ShadedTriangle& triangle : *held) {
      ShadedTriangle& placed = triangles_.emplace_back(triangle);
      for (int i = 0; i < 3; ++i) {
        placed.corners[i] = placement.Point(triangle.corners[i]);
        placed.normals[i] = Normalized(placement.Vector(triangle.normals[i]));
      }
    }
  }

  std::vector<ShadedTriangle> Release() && { return std::move(triangles_); }

 private:
  static std::vector<ShadedTriangle> ProductTriangles(const os::Path& path) {
    AssemblyTriangles triangles;
    const v5::CC5Product product(WhereDocumentLies(path));
    if (const v5::CC5ProdAsm* root = product.GetRoot()) triangles.AddChildren(*root, {});
    return std::move(triangles).Release();
  }

  // Whether an assembly above the sub-product changes how something inside it is shown.
  static bool IsChangedFromAbove(const v5::CC5ProdAsm& node) {
    // The node's own records are not looked at, just those of what lies below it: its own
    // placement and visibility are dealt with by AddChildren.
    return std::ranges::any_of(node.children, [](const v5::CC5ProdAsm& child) {
      return child.records.size() > 1 || IsChangedFromAbove(child);
    });
  }

  void AddChildren(const v5::CC5ProdAsm& node, const Transform& placement) {
    for (const v5::CC5ProdAsm& child : node.children) {
      if (!child.IsShown()) continue;
      const Transform placed = placement * child.GetTransform();
      // A component of this translation is not yet under its name, so the reader misses it.
      if (const os::Path stored = os::FromStoredPath(child.path);
          child.linkState == v5::LinkState::kMissing && WhereDocumentLies(stored) != stored) {
        // No id is known here, so a held list can match by its file stamp alone.
        AddDocument(stored, std::nullopt, placed);
        continue;
      }
      // A sub-product that nothing above alters looks as its own document does, so the list held
      // for it serves. One that is altered is walked in place through AddChildren, with its nodes'
      // state taken from this tree.
      if (child.kind == v5::NodeKind::kPart ||
          (child.kind == v5::NodeKind::kProduct && !IsChangedFromAbove(child))) {
        AddDocument(child.path, std::nullopt, placed);
        continue;
      }
      AddChildren(child, placed);
    }
  }

  std::vector<ShadedTriangle> triangles_;
};

}  // namespace

// What an instance points to: features of this document for a bare shape, or else objects of
// another one through `link`. AddReference makes one for a reference, and AddInstance reads it for
// the components that use it.
struct CCatV5Product::Origins {
  int link;
  Origin product, bag;
  std::vector<std::pair<Origin, std::string>> shapes;
};

CCatV5Product::CCatV5Product(const std::string& path, int releaseIndex,
                             const std::optional<Guid>& identity)
    : CCatiaV5File(DocumentKind::kProduct, path, releaseIndex, identity) {}

int CCatV5Product::AddComponent(const os::Path& path, const Transform& placement) {
  if (!IsFinite(placement)) return status::kRefused;
  // Saving would replace the very file that the component is read from.
  if (os::IsSameFile(path, Path())) return status::kBadComponentFile;

  // The canonical path is the key, so two spellings of a file, or a link to it, share one
  // reference. The document itself is read by the path as given, made absolute.
  const os::Path file = std::filesystem::weakly_canonical(path);
  auto known = referenceOfFile_.find(file);
  if (known == referenceOfFile_.end()) {
    std::optional<ReferencedDocument> document =
        ReadReferencedDocument(std::filesystem::absolute(path).lexically_normal());
    if (!document) return status::kBadComponentFile;
    // The index is taken before the push, so it is that of the entry added next. A file that could
    // not be read has left by now and is not remembered, so a later call tries it again.
    known = referenceOfFile_.emplace(file, references_.size()).first;
    references_.push_back({std::move(*document)});
  }

  Reference& reference = references_[known->second];
  ++reference.instances;
  const std::string& partNumber = reference.document.root.name;
  // Numbers run by part number and not by file, so two files with the same part number continue
  // one series.
  int& number = lastNumbers_[partNumber];
  std::string name;
  // If a component was renamed to Bolt.2, the second Bolt fails to insert that name, counts on and
  // becomes Bolt.3; the number stored with it is then 3.
  do name = fmt::format("{}.{}", partNumber, ++number);
  while (!instanceNames_.insert(name).second);
  components_.push_back({known->second, number, std::move(name), placement});
  return static_cast<int>(components_.size());
}

CCatV5Product::Component* CCatV5Product::FindComponent(int id) {
  return id >= 1 && id <= std::ssize(components_) ? &components_[static_cast<std::size_t>(id - 1)]
                                                  : nullptr;
}

int CCatV5Product::SubComponentCount(int component) const {
  if (component < 1 || component > ComponentCount()) return -1;
  const Component& found = components_[static_cast<std::size_t>(component - 1)];
  return static_cast<int>(references_[found.reference].document.instances.size());
}

ComponentLook* CCatV5Product::FindLook(int component) {
  Component* found = FindComponent(component);
  return found ? &found->look : nullptr;
}

ComponentLook* CCatV5Product::FindLook(int component, int subComponent) {
  Component* found = FindComponent(component);
  if (!found || subComponent < 1 ||
      subComponent > std::ssize(references_[found->reference].document.instances))
    return nullptr;
  // Asking for a sub-component's look creates it if there was none. One that stays unset makes
  // ApplyLook add nothing.
  return &found->subLooks[subComponent];
}

int CCatV5Product::SetComponentInstanceName(int component, std::string_view name) {
  Component* found = FindComponent(component);
  if (!found) return status::kRefused;
  std::string clean = SanitizeEntityName(name);
  // The component's present name is in the set too, so without this test it would be refused as
  // taken.
  if (clean == found->name) return status::kOk;
  // The new name goes in before the old one comes out, so a refusal leaves the component and the
  // set as they were.
  if (!instanceNames_.insert(clean).second) return status::kInstanceNameTaken;
  instanceNames_.erase(std::exchange(found->name, std::move(clean)));
  return status::kOk;
}

int CCatV5Product::SetComponentProductProp(int component, const FileProperties& properties) {
  Component* found = FindComponent(component);
  // These properties are written just for the product that AddReference makes around a file
  // without a document id, so other components are refused. They belong to the reference, so all
  // instances of the file share them.
  if (!found || references_[found->reference].document.id) return status::kRefused;
  if (!AreUsable(properties)) return status::kBadFileProperties;
  references_[found->reference].properties = properties;
  return status::kOk;
}

int CCatV5Product::GetSubComponents(int component, std::vector<SubComponent>& subComponents) {
  const Component* found = FindComponent(component);
  if (!found) return status::kRefused;
  // The list is replaced even when the status says that there are none, but left as it was for an
  // unknown component.
  subComponents = ListSubComponents(references_[found->reference].document);
  return subComponents.empty() ? status::kNoSubComponents : status::kOk;
}

CCatV5Product::Origins CCatV5Product::AddReference(const Reference& reference,
                                                   ProductFeatures& features,
                                                   DocumentLinks& links) const {
  const ReferencedDocument& document = reference.document;
  links.AddUses(catalog::kProductModel, kUsesPerInstance);
  if (!document.id) {
    // A bare shape needs a product around it, which this document then holds.
    const int link = links.Add({document.path.string()});
    const FeatureId product = features.AddProduct(document.root.name, reference.properties);
    const FeatureId bag = features.AddBag(product);
    const FeatureId shape = features.AddShape(bag, std::vector<FileRef>{{link}});
    AddProperties(features, links, Release(), product, document.root.name, reference.properties);
    return {link, product, bag, {{shape, features.List()[shape].name}}};
  }

  // Four instances state 12 uses. The second count has 16 bits, so it stops at 65,535, while the
  // first goes on.
  const int link =
      links.Add({document.path.string(), document.id, kUsesPerInstance * reference.instances,
                 static_cast<std::uint16_t>(std::min(reference.instances, 0xFFFFu))});
  const auto external = [&](const ReferencedDocument::Object& object) {
    return ExternalRef{link, *document.id, object.id, ProductFeatures::kCreated};
  };
  Origins origins{link, external(document.root), external(document.bag), {}};
  for (const ReferencedDocument::Object& shape : document.representations)
    origins.shapes.emplace_back(external(shape), shape.name);
  return origins;
}

int CCatV5Product::SetComponentMaterial(int component, const MaterialRecord& material) {
  Component* found = FindComponent(component);
  if (!found) return status::kRefused;
  if (const int check = CheckMaterial(material, Release()); check < 0) return check;
  found->material = material;
  return status::kOk;
}

FeatureId CCatV5Product::AddInstance(const Component& component, const Origins& origins,
                                     ProductFeatures& features) const {
  const ReferencedDocument& document = references_[component.reference].document;
  FeatureList& list = features.List();
  const FeatureId instance =
      features.AddInstance(kRootId, origins.product, document.root.name, component.number);
  list[instance].attributes.push_back(
      {"_InstanceName", 1, attribute_flags::kNeutral, ValueType::kString, 0, component.name});
  ApplyLook(component.look, list[instance]);

  // Every instance inside a sub-product has a mirror here, which is where its look is overridden.
  // The mirrors follow the instance directly, so one's number in the list is its offset.
  int subComponent = 0;
  for (const ReferencedDocument::Instance& inner : document.instances) {
    const ExternalRef origin{origins.link, *document.id, inner.object.id,
                             ProductFeatures::kCreated};
    // A parent of 0 is the instance itself. With the instance at 30, a parent of 2 gives 32, the
    // second mirror, so a feature added between them would put a mirror under the wrong owner.
    const FeatureId mirror =
        features.AddInstance(instance + inner.parent, origin, inner.object.name, inner.number);
    list[mirror].rank = std::max(inner.number, 1);
    // The count goes up for every inner instance, with a look or without, since subLooks is keyed
    // by the position in this list from 1.
    if (const auto look = component.subLooks.find(++subComponent); look != component.subLooks.end())
      ApplyLook(look->second, list[mirror]);
  }

  // The bag follows the mirrors because it would otherwise take the number that the first mirror
  // is expected to have.
  const FeatureId bag = features.AddBagInstance(instance, origins.bag, component.placement);
  for (const auto& [shape, name] : origins.shapes) features.AddShapeInstance(bag, shape, name);
  return instance;
}

// Read once, however often the preview goes over them.
TriangleSource CCatV5Product::DisplayTriangles() const {
  AssemblyTriangles triangles;
  // An unset visibility counts as shown.
  for (const Component& component : components_)
    if (component.look.shown.value_or(true)) {
      const ReferencedDocument& document = references_[component.reference].document;
      triangles.AddDocument(document.path, document.id, component.placement);
    }
  // Each document's list is thinned already, but their sum can pass the limit again, so the whole
  // is thinned once more.
  auto read =
      std::make_shared<const std::vector<ShadedTriangle>>(Thinned(std::move(triangles).Release()));
  KeepProductTriangles(Path(), Ids().productContainer, read);
  // The source shares ownership of the list, so it goes on giving the same triangles whatever
  // happens to this product.
  return [read](const TriangleSink& take) { take(*read); };
}

void CCatV5Product::SaveDocument(ByteSink& out) {
  const Guid& id = Ids().productContainer;
  DocumentLinks links(DocumentKind::kProduct);
  ProductFeatures features(Release(), id);
  const FeatureId root = features.AddProduct(Name(), Properties());
  features.AddBag(root);
  // Parallel to references_: a component's `reference` is the index in both. All of them have to
  // be there before the first instance is added.
  std::vector<Origins> origins;
  for (const Reference& reference : references_)
    origins.push_back(AddReference(reference, features, links));
  const Guid& materialId = Ids().containers[0];
  MaterialCatalog materials(Release(), materialId);
  for (const Component& component : components_) {
    const FeatureId instance = AddInstance(component, origins[component.reference], features);
    // The material names its target by this product's container and the instance's number, so it
    // needs the instance to exist.
    if (component.material) materials.Add(*component.material, {id, instance});
  }
  AddProperties(features, links, Release(), root, Name(), Properties());
  if (!Parameters().empty()) {
    links.Require(catalog::kLiterals);
    // As real products hold theirs: a set of the root product, which lists it among its literals.
    const FeatureId set =
        WriteParameterSet(features.List(), Release(), Parameters(), LiteralNames::kByMagnitude);
    features.List()[root].Append("_AttrForLiterals", {set});
  }
  // By now the list has to be complete: what is added after this point would not be in the stream.
  const Bytes structure =
      WriteFeatureStream(features.List(), Release(), links, *Names().RootTable(1));
  // Stays empty without materials, and then neither the declaration nor the storage is written.
  std::optional<Bytes> materialStream;
  if (!materials.IsEmpty()) materialStream = materials.Write(links, Names().material.classes);

  // Every entry of a product states its extent and is flagged, whatever the release.
  const ContainerFile::Options options{4642, true, true};
  ContainerDeclaration compound{"CATCompoundCont", "CATContainer", Ids().compound};
  // This has to come before BeginFile, which is given a copy of the declaration.
  if (materialStream) compound.children.push_back({kMaterialContainer, "CATFeatCont", materialId});
  ContainerFile file = BeginFile(out, {"CATProdCont", "CATFeatCont", id, structure, {compound}});
  if (materialStream) {
    constexpr const directory_times::GroupTimes& kMaterialTimes =
        directory_times::kProductMaterials;
    const ContainerFile::Entry storage =
        file.AddStorage(kDocumentStorage, materialId.StorageName(), kMaterialTimes.storage);
    file.AddStream(storage, "Cont_" + materialId.StorageName(), kMaterialTimes.streams,
                   std::move(*materialStream));
    // A product's material storage keeps its first form at every release.
    file.AddStream(storage, kStoragePropertyName, kMaterialTimes.property,
                   WriteContainerProperty(kMaterialContainer, inferred::kMaterialDataType,
                                          materialId, false, ObjectStream::kUsualPlatform));
    file.AddStream(storage, kPropertySetsName, kMaterialTimes.PropertySets(),
                   WriteProjectFlags(inferred::MaterialContainerFlags()));
  }
  // The links are handed over last, after the product and the material streams have both had them
  // to work with.
  FinishFile(std::move(file), options, id, links, {compound.name});
}

}  // namespace quilmora::writer
