// inherited_appearance.cpp: the appearance that an object takes from its parents and its body.
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;

const BodyTree& TreeOf(Object object) { return object->GetBlock().GetBodyTree(); }

// The first answer of `read` on the chain that `next` leads along. Parents and enclosing bodies
// may together form a cycle, but no sound chain is longer than the block.
template <class Read, class Next>
auto FindAlong(Object start, Read read, Next next) -> decltype(std::invoke(read, start)) {
  // A null start gives zero steps and so no answer. In a block of three entries at most three
  // objects are read, so a cycle ends the search instead of hanging it.
  std::size_t steps = start != nullptr ? start->GetBlock().GetEntries().size() : 0;
  for (Object object = start; object != nullptr && steps > 0; --steps) {
    // The test is whether there is a value, not what it is: a transparency of 0 or a black colour
    // is an answer and ends the walk.
    if (const auto found = std::invoke(read, object)) return found;
    object = std::invoke(next, object);
  }
  return std::nullopt;
}

// A body that an operation has consumed looks like the body that it went into.
Object ShownBody(Object body) {
  if (body->IsShownInTree()) return body;
  // A body that is not shown and has no shown body on its path stands for itself, so the result is
  // never null. The argument must not be null.
  const Object outer = TreeOf(body).FindShownPathBody(*body);
  return outer != nullptr ? outer : body;
}

template <class Read>
auto FindOnBodies(Object object, Read read) {
  // Only solid bodies are read; other ancestors give nothing and the walk goes on. ShownBody
  // changes just the object that is read: the next step still leaves from the ancestor itself, not
  // from the body it went into.
  const auto readBody = [read](Object ancestor) {
    return ancestor->IsSolidBody() ? std::invoke(read, ShownBody(ancestor)) : std::nullopt;
  };
  return FindAlong(object->GetParent(), readBody, &CC5SpecObject::GetParent);
}

// Up to the part body, which is left out: its colour is the default, not a feature's.
template <class Read>
auto FindUpward(Object start, Read read) {
  const Object partBody = start->GetBlock().GetPartBody();
  const auto next = [partBody](Object object) -> Object {
    Object parent = object->GetParent();
    // A tool without a VPMesh property is replaced by its shown body before the walk moves on, so
    // the search continues from that body and its parents. A tool that has the property stays on
    // the chain and is read itself. The comparison with the part body comes after the replacement,
    // so a tool that went into the part body ends the walk too.
    if (parent != nullptr && parent->IsOfType(spec_type::kMechanicalTool) &&
        !parent->HasExtension("VPMesh"))
      parent = ShownBody(parent);
    return parent != partBody ? parent : nullptr;
  };
  // Without a part body, or when the start is the part body, the walk gets a null start and finds
  // nothing.
  return FindAlong(partBody != nullptr && start != partBody ? start : nullptr, read, next);
}

// The enclosing body in the body tree goes before the parent, which is used only where the tree
// has no enclosing body.
Object EnclosingOrParent(Object object) {
  const Object enclosing = TreeOf(object).GetEnclosingBody(*object);
  return enclosing != nullptr ? enclosing : object->GetParent();
}

// Empty both when the object lacks the property and when the property lacks this code, so a search
// goes on to the next object in either case.
std::optional<int> OwnLineCode(Object object, LineAttribute code, bool edge) {
  const CC5SpecProperty* property = object->FindExtension(edge ? "VPEdge" : "VPLine");
  return property != nullptr ? property->GetLineCode(code) : std::nullopt;
}

int DefaultLineCode(LineAttribute code, bool edge) {
  return edge && code == LineAttribute::kThickness ? 2 : 1;
}

}  // namespace

std::optional<Rgb> CC5SpecObject::GetFeatureColor() const {
  // The object under "_FtrList" goes before this object's own colours. If it has no mesh colour,
  // the search falls through to them and then to the ancestors.
  if (const Object first = GetObjectAttribute("_FtrList"))
    if (const std::optional<Rgb> colour = first->GetOwnMeshColor()) return colour;
  if (const std::optional<Rgb> colour = GetAnyColor()) return colour;
  // An ancestor is read before the step away from it, so an open body still gives its own colour,
  // but nothing above it is asked.
  return FindAlong(parent_, &CC5SpecObject::GetOwnMeshColor, [](Object ancestor) {
    return ancestor->IsOfType(spec_type::kOpenBody) ? nullptr : ancestor->GetParent();
  });
}

std::optional<int> CC5SpecObject::GetFeatureTransparency() const {
  if (const Object first = GetObjectAttribute("_FtrList"))
    if (const std::optional<int> amount = first->GetOwnMeshTransparency()) return amount;
  if (const std::optional<int> own = GetTransparency({"VPPoint", "VPLine", "VPMesh"})) return own;
  return FindAlong(parent_, &CC5SpecObject::GetOwnMeshTransparency, [](Object ancestor) {
    return ancestor->IsOfType(spec_type::kOpenBody) ? ancestor->GetParent() : nullptr;
  });
}

std::optional<Rgb> CC5SpecObject::FindBodyMeshColor() const {
  const std::optional<Rgb> own = GetOwnMeshColor();
  return own ? own : FindAncestorBodyMeshColor();
}

std::optional<Rgb> CC5SpecObject::FindAncestorBodyMeshColor() const {
  return FindOnBodies(this, &CC5SpecObject::GetOwnMeshColor);
}

std::optional<int> CC5SpecObject::FindBodyMeshTransparency() const {
  const std::optional<int> own = GetOwnMeshTransparency();
  return own ? own : FindOnBodies(this, &CC5SpecObject::GetOwnMeshTransparency);
}

std::optional<Rgb> CC5SpecObject::FindMeshColorUpward() const {
  return FindUpward(this, &CC5SpecObject::GetOwnMeshColor);
}

std::optional<int> CC5SpecObject::FindMeshTransparencyUpward() const {
  return FindUpward(this, &CC5SpecObject::GetOwnMeshTransparency);
}

std::optional<Rgb> CC5SpecObject::FindInheritedColor(std::string_view property) const {
  const auto read = [property](Object object) {
    // An ordered set inside another body has no colour of its own.
    const bool nested = object->IsOrderedSet() && !object->IsShownInTree();
    return nested ? std::nullopt : object->GetColor({property});
  };
  // From a body the walk goes to the enclosing body and not to the parent. A body that nothing
  // encloses therefore ends it, even if it has a parent.
  return FindAlong(this, read, [](Object object) {
    return object->IsBody() ? TreeOf(object).GetEnclosingBody(*object) : object->GetParent();
  });
}

std::optional<int> CC5SpecObject::FindInheritedTransparency() const {
  const auto withState = [](Object object, SpecTransparency::State state) {
    const SpecTransparency found = object->GetTransparency();
    return found.state == state ? std::optional(found.amount) : std::nullopt;
  };
  Object top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  // An inherited state on the topmost parent overrides what lies below, so it is asked before this
  // object's own value. When this object is itself the top, only the search for an own state
  // remains.
  if (top != this)
    if (const auto imposed = withState(top, SpecTransparency::State::kInherited)) return imposed;
  return FindAlong(
      this, [&](Object object) { return withState(object, SpecTransparency::State::kOwn); },
      EnclosingOrParent);
}

// Returns -1 where no layer is found. An open body passes on nothing, so the object's own layer
// counts; a tool, or a body in a block without feature layers, gives the layer of its shown body;
// otherwise a feature of the body decides.
int CC5SpecObject::FindInheritedLayer() const {
  const Object body = GetOwnerBody();
  if (body == nullptr) return -1;
  if (body->IsOfType(spec_type::kOpenBody)) return GetLayerStrict();
  if (body->IsOfType(spec_type::kMechanicalTool) || !block_->Traits().hasFeatureLayers)
    return ShownBody(body)->GetLayer();

  const SpecObjects features = body->GetFeatureList();
  if (features.empty()) return -1;
  const auto first =
      std::ranges::find(features, catalog::kPartDesign, &CC5SpecObject::GetCatalogIndex);
  // The first feature of the part design catalogue gives the layer, or the last feature when there
  // is none. With the second and fourth of four features in that catalogue, the second is taken.
  return (first != features.end() ? *first : features.back())->GetLayer();
}

std::optional<int> CC5SpecObject::FindInheritedLineCode(LineAttribute code, bool edge) const {
  const int standard = DefaultLineCode(code, edge);
  const Object body = IsBody() ? this : GetOwnerBody();
  if (body != nullptr && body->IsOfType(spec_type::kOpenBody))
    return OwnLineCode(this, code, edge).value_or(standard);

  // The part answers with the standard code and so ends the walk. The result is empty only when
  // the chain runs out before it reaches a part or an object with a code.
  const auto read = [&](Object object) {
    return object->IsOfType(spec_type::kMechanicalPart) ? standard
                                                        : OwnLineCode(object, code, edge);
  };
  return FindAlong(this, read, [](Object object) {
    // Open bodies are stepped over in a loop, since several may be nested, so their line codes
    // never reach the objects inside them.
    Object next =
        object->IsOfType(spec_type::kMechanicalTool) ? EnclosingOrParent(object) : object->parent_;
    while (next != nullptr && next->IsOfType(spec_type::kOpenBody)) next = next->parent_;
    return next;
  });
}

std::optional<int> CC5SpecObject::GetEntityLineCode(LineAttribute code, bool edge,
                                                    ElementKind kind) const {
  // A plane or sketch has a line code but no edge code, and so has a curve. An element that is
  // neither planar nor a curve, point or other kind has only an edge code. A combination that does
  // not apply gives 1, even for the thickness of an edge, whose default is otherwise 2.
  const bool planar = IsAnyOf({spec_type::kGsmPlane, spec_type::kSketch});
  const bool hasCode = edge ? !planar && kind != ElementKind::kCurve
                            : planar || kind == ElementKind::kCurve || kind == ElementKind::kOther;
  if (kind == ElementKind::kPoint || !hasCode) return 1;

  const int standard = DefaultLineCode(code, edge);
  const auto read = [&](Object object) -> std::optional<int> {
    if (object->IsOfType(spec_type::kMechanicalPart)) return standard;
    // A tool above this object is passed over, not stopped at: its code is ignored and the walk
    // goes on to its parent. Only when the tool is the object asked about does its own code count.
    if (object != this && object->IsOfType(spec_type::kMechanicalTool)) return std::nullopt;
    const std::optional<int> own = OwnLineCode(object, code, edge);
    // A sketch without a code of its own answers with the standard one, so nothing above a sketch
    // is reached.
    return own || !object->IsOfType(spec_type::kSketch) ? own : standard;
  };
  return FindAlong(this, read, &CC5SpecObject::GetParent);
}

}  // namespace quilmora::v5
