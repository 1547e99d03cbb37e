// entity_model.cpp: the bodies, faces, features, properties and components of the host's
// documents.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "host/document_model.h"
#include "host/kernel_parts.h"
#include "os/paths.h"
#include "translation/kernel_calls.h"

namespace quilmora::host {

using translation::Ask;
using translation::AskList;

// The name is read through the kernel tag on each call; the face object keeps no copy that could
// fall out of step.
std::string FaceImpl::GetModelName() const { return EntityName(tag_); }

HResult FaceImpl::SetModelName(std::string_view name) {
  SetEntityName(tag_, name);
  return S_OK;
}

HResult FaceImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  material_ = values;
  return S_OK;
}

HResult FaceImpl::RemoveMaterialProperty() {
  material_.reset();
  return S_OK;
}

// Read through the body, so the faces of one body answer with the same feature, and a body given
// another feature needs no update of its faces.
Feature* FaceImpl::GetFeature() const { return body_.feature_; }

std::string CurveImpl::GetModelName() const { return EntityName(tag_); }

HResult CurveImpl::SetModelName(std::string_view name) {
  SetEntityName(tag_, name);
  return S_OK;
}

// Asks the kernel for the faces once and keeps one object for each. The faces refer back to this
// body, so it has to stay at its address while they live.
BodyImpl::BodyImpl(PK_BODY_t tag, std::string name) : tag_(tag), name_(std::move(name)) {
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, tag)) {
    faces_.push_back(std::make_unique<FaceImpl>(face, *this));
  }
}

HResult BodyImpl::SetName(std::string_view name) {
  if (name.empty()) return E_INVALIDARG;
  name_ = name;
  return S_OK;
}

BodyKind BodyImpl::GetType() const {
  switch (Ask(PK_BODY_ask_type, tag_)) {
    case PK_BODY_type_solid:
      return BodyKind::Solid;
    case PK_BODY_type_sheet:
      return BodyKind::Sheet;
    case PK_BODY_type_wire:
      return BodyKind::Wire;
    case PK_BODY_type_minimum:
    case PK_BODY_type_acorn:
      return BodyKind::Minimum;
    default:
      return BodyKind::General;
  }
}

// The pointers are borrowed from `faces_` and are good for as long as the body lives.
std::vector<Face*> BodyImpl::GetFaces() const {
  std::vector<Face*> faces;
  for (const auto& face : faces_) faces.push_back(face.get());
  return faces;
}

HResult BodyImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  material_ = values;
  return S_OK;
}

HResult BodyImpl::HideBody(bool hide) {
  hidden_ = hide;
  return S_OK;
}

HResult SketchImpl::AddPoint(const Point3& point) {
  points_.push_back(point);
  return S_OK;
}

std::optional<std::array<int, 2>> SketchImpl::GetPointId(std::size_t index) const {
  // Points are the only entities of the host's sketches, so they are numbered alone.
  constexpr int kPoint = 1;
  // `index` counts from 0 and the number in the pair from 1: with three points, index 0 gives {1,
  // 1}, index 2 gives {1, 3}, and index 3 gives nothing.
  if (index >= points_.size()) return std::nullopt;
  return std::array{kPoint, static_cast<int>(index) + 1};
}

HResult FeatureImpl::SetName(std::string_view name) {
  if (name.empty()) return E_INVALIDARG;
  name_ = name;
  return S_OK;
}

Feature* FeatureImpl::GetNextFeature() const { return document_.NextFeature(*this); }

bool FeatureImpl::Select(bool append) {
  // Without `append` the earlier features go first; the list then holds features in the order they
  // were selected.
  if (!append) document_.selectedFeatures_.clear();
  document_.selectedFeatures_.push_back(this);
  return true;
}

bool FeatureImpl::IsSuppressed(std::string_view configuration) const {
  // The active configuration's name is a copy, so it is kept for as long as it is looked up.
  const std::string name = configuration.empty() && document_.active_ ? document_.active_->GetName()
                                                                      : std::string(configuration);
  return suppressedIn_.contains(name);
}

HResult FeatureImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  material_ = values;
  return S_OK;
}

std::vector<Curve*> FeatureImpl::GetCurves() const {
  std::vector<Curve*> curves;
  for (const auto& curve : curves_) curves.push_back(curve.get());
  return curves;
}

std::optional<CustomProperty> PropertiesImpl::Get(std::string_view name) const {
  // Names are compared exactly, case included. The caller gets a copy, so a change to it has to go
  // back through Add.
  const auto found = std::ranges::find(properties_, name, &CustomProperty::name);
  return found == properties_.end() ? std::nullopt : std::optional(*found);
}

HResult PropertiesImpl::Add(const CustomProperty& property) {
  if (property.name.empty()) return E_INVALIDARG;
  const auto found = std::ranges::find(properties_, property.name, &CustomProperty::name);
  // A new name goes to the end; a known one is overwritten where it stands, so the order of the
  // properties holds.
  if (found == properties_.end()) {
    properties_.push_back(property);
  } else {
    *found = property;
  }
  return S_OK;
}

HResult PropertiesImpl::Delete(std::string_view name) {
  // erase_if returns how many were removed, so a name that is not there gives S_FALSE, which is
  // still a success code.
  return std::erase_if(properties_, [&](const CustomProperty& p) { return p.name == name; })
             ? S_OK
             : S_FALSE;
}

// The root belongs to the document, so its configurations all answer with the same one.
Component* ConfigurationImpl::GetRootComponent() const { return document_.root_.get(); }

// ---- Components ------------------------------------------------------------------------------

namespace {

// Tells whether `holder` is `document` or keeps it alive through its components, taking turns with
// ComponentImpl::Holds. `seen` must be empty at the first call; a document met again adds nothing
// new and ends that branch, so the search stops even where documents share parts.
bool HoldsDocument(const DocumentCore& holder, const DocumentCore& document,
                   std::unordered_set<const DocumentCore*>& seen) {
  if (&holder == &document) return true;
  if (!seen.insert(&holder).second) return false;
  return std::ranges::any_of(holder.components_,
                             [&](const auto& child) { return child->Holds(document, seen); });
}

}  // namespace

ComponentTransform ComponentImpl::GetTransform() const {
  // Composes the component's own placement with its parent's, level by level up to the root; the
  // order matters, because SetTransform undoes exactly this product.
  return parent_ ? Compose(entry_.transform, parent_->GetTransform()) : entry_.transform;
}

HResult ComponentImpl::SetTransform(const ComponentTransform& transform) {
  // Given relative to the root, kept relative to the component's own assembly.
  entry_.transform = transform;
  if (parent_) {
    const Matrix4 parent = ToMatrix(parent_->GetTransform());
    // The parent is a rigid motion: its inverse is the transposed rotation.
    Matrix4 inverse{};
    // Inverts [R t] as [Rᵀ, -Rᵀt], with the translation in the fourth column. For a parent that is
    // only moved by (1, 0, 0), the inverse moves by (-1, 0, 0), so a component asked to lie at (3,
    // 0, 0) from the root is kept at (2, 0, 0), and GetTransform gives (3, 0, 0) again.
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        inverse[4 * row + column] = parent[4 * column + row];
      for (int k = 0; k < 3; ++k) inverse[4 * row + 3] -= parent[4 * k + row] * parent[4 * k + 3];
    }
    inverse[15] = 1;
    entry_.transform = Compose(transform, ToComponentTransform(inverse));
  }
  return S_OK;
}

HResult ComponentImpl::SetName(std::string_view name) {
  if (name.empty() || name.find_first_of("/@") != std::string_view::npos) return E_INVALIDARG;
  // Only the assembly's own components: those below a sub-assembly are its to name.
  DocumentCore* owner = parent_ ? parent_->owner_ : nullptr;
  if (owner == nullptr) return E_FAIL;
  // A change of case alone, such as "Bolt-1" to "bolt-1", must be let through before the lookup
  // below, which would find the component's own name and refuse it.
  if (EqualsIgnoringCase(entry_.name, name)) {
    entry_.name = name;
    return S_OK;
  }
  if (owner->componentNames_.contains(ToLower(name))) return E_FAIL;
  // The old name has to be counted out before `entry_.name` is overwritten, or the owner's table
  // would keep a name that no component bears.
  owner->CountComponentName(entry_.name, -1);
  entry_.name = name;
  owner->CountComponentName(entry_.name, 1);
  return S_OK;
}

HResult ComponentImpl::SetSuppression(SuppressionState state) {
  entry_.suppression = state;
  if (state == SuppressionState::Suppressed) {
    // Drops this component's share of the document. If it was the last one the document is freed,
    // and pointers that GetModelDoc gave out go with it.
    document_.reset();
    borrowed_.reset();
  }
  return S_OK;
}

bool ComponentImpl::IsHidden(bool considerParents) const {
  if (!entry_.visible) return true;
  // With `considerParents`, one hidden ancestor is enough to hide the component, whatever its own
  // flag says.
  return considerParents && parent_ && parent_->IsHidden(true);
}

HResult ComponentImpl::SetVisibility(bool visible) {
  entry_.visible = visible;
  return S_OK;
}

ModelDoc* ComponentImpl::GetModelDoc() const {
  if (IsSuppressed() || entry_.path.empty()) return nullptr;
  if (own_) return nullptr;  // The root is the assembly itself.
  if (!document_) {
    // An assembly that holds itself would own itself, and never be freed.
    if (parent_ && parent_->ReachedThrough(entry_.path)) {
      registry_.Note("component " + entry_.name + " places an assembly inside itself; " +
                     "it is left out");
      return nullptr;
    }
    // A borrowed document is used while something else keeps it alive; once it has gone, the weak
    // pointer is empty and the file is loaded again.
    if (const std::shared_ptr<ModelDoc> borrowed = borrowed_.lock()) return borrowed.get();
    std::string error;
    // A failed load is noted and leaves `document_` null, so the next call tries again.
    std::shared_ptr<ModelDoc> loaded = registry_.Load(entry_.path, error);
    if (!loaded) registry_.Note("component " + entry_.name + ": " + error);
    return Hold(std::move(loaded));
  }
  return document_.get();
}

// Chooses between owning the document and borrowing it. Say A's component owns B, and B, opened by
// itself, now asks for its component A: A already holds B, so B takes A by weak pointer, since two
// owning pointers would keep both alive for good. A null document passes through and gives null.
ModelDoc* ComponentImpl::Hold(std::shared_ptr<ModelDoc> document) const {
  const ComponentImpl* root = this;
  while (root->parent_) root = root->parent_;
  const auto* core = dynamic_cast<const DocumentCore*>(document.get());
  if (std::unordered_set<const DocumentCore*> seen;
      core && root->owner_ && HoldsDocument(*core, *root->owner_, seen)) {
    // Something else holds it, or it could not hold this component's assembly.
    borrowed_ = document;
    return document.get();
  }
  document_ = std::move(document);
  return document_.get();
}

bool ComponentImpl::Holds(const DocumentCore& document,
                          std::unordered_set<const DocumentCore*>& seen) const {
  // Follows documents owned here, not borrowed ones, and the children made so far; the search
  // itself loads nothing.
  if (const auto* own = dynamic_cast<const DocumentCore*>(document_.get());
      own && HoldsDocument(*own, document, seen))
    return true;
  return std::ranges::any_of(children_,
                             [&](const auto& child) { return child->Holds(document, seen); });
}

bool ComponentImpl::ReachedThrough(const std::filesystem::path& path) const {
  // Climbs from this component to the root, both included. GetModelDoc therefore starts at the
  // parent, as a component's own path would match itself.
  for (const ComponentImpl* at = this; at; at = at->parent_) {
    if (!at->entry_.path.empty() && os::IsSameFile(at->entry_.path, path)) return true;
  }
  return false;
}

std::vector<Component*> ComponentImpl::GetChildren() const {
  std::vector<Component*> children;
  // The root lists the assembly's own components afresh; other components build their children at
  // the first call and hand out the same objects afterwards.
  if (own_) {
    for (const auto& child : *own_) children.push_back(child.get());
    return children;
  }
  if (!childrenMade_) {
    // Set before the depth check, so that the note about a branch that is too deep is written
    // once.
    childrenMade_ = true;
    if (depth_ >= kDeepestLevel) {
      registry_.Note(
          fmt::format("component {} lies more than {} levels deep; what it holds is left out",
                      entry_.name, kDeepestLevel));
      return children;
    }
    ModelDoc* document = GetModelDoc();
    const auto* core = document && document->GetType() == DocumentType::Assembly
                           ? dynamic_cast<const DocumentCore*>(document)
                           : nullptr;
    // An lvalue of the same type as `components_`, so the conditional below yields a reference; a
    // vector of unique pointers cannot be copied.
    static const std::vector<std::unique_ptr<ComponentImpl>> kNone;
    // A component that places an assembly inside itself stays, so that a caller sees it, but
    // without a document, as one whose file cannot be found.
    for (const auto& child : core ? core->components_ : kNone)
      children_.push_back(std::make_unique<ComponentImpl>(registry_, child->entry_, this));
  }
  for (const auto& child : children_) children.push_back(child.get());
  return children;
}

HResult ComponentImpl::SetMaterialPropertyValues(const MaterialValues& values) {
  entry_.material = values;
  return S_OK;
}

bool ComponentImpl::Select(bool /*append*/) {
  // The count moves only when the flag changes: selecting twice adds one, and a single DeSelect
  // takes it away.
  if (!std::exchange(selected_, true)) CountSelected(1);
  return true;
}

bool ComponentImpl::DeSelect() {
  if (!std::exchange(selected_, false)) return false;
  CountSelected(-1);
  return true;
}

void ComponentImpl::CountSelected(int change) {
  if (parent_ && parent_->owner_) parent_->owner_->selectedComponents_ += change;
}

}  // namespace quilmora::host
