// spec_object.cpp: attribute look-ups, and the questions asked about the feature an object is.
#include "model-v5/spec/spec_object.h"

#include <fmt/core.h>

#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
namespace {

template <class Item>
const Item* FindNamed(const std::vector<Item>& items, std::string_view name) {
  // The first item of a repeated name wins. The pointer returned leads into the vector itself, so
  // it holds only as long as that vector is not changed.
  const auto item = std::ranges::find(items, name, &Item::name);
  return item == items.end() ? nullptr : &*item;
}

// An activity parameter is an enumeration: 1 is false, 2 true, 0 unset.
bool IsTrue(const CC5SpecObject* literal) {
  // A missing literal counts as true, so an activity attribute that is there but refers to no
  // object leaves the feature active.
  if (literal == nullptr) return true;
  const std::span<const int> value = literal->GetLiteralValue().Ints();
  return value.empty() || value.front() != 1;
}

// Puts the parameter's own value first and its choices after it: 5 with the choices 1, 5, 9 gives
// 5, 1, 5, 9. Only the first of several own values is taken.
template <class List, class Value, class Choice>
void AddValues(CC5SpecVal& to, std::span<const Value> own, std::span<const Choice> choices) {
  // Without an own value the choices are dropped too, and the target keeps no list at all.
  if (own.empty()) return;
  List& list = to.Make<List>();
  // A parameter without choices that holds nothing has no value to report.
  if (!choices.empty() || own.front() != Value{}) list.push_back(own.front());
  list.insert(list.end(), choices.begin(), choices.end());
}

}  // namespace

const CC5SpecObject* CC5SpecAttribute::FindObjectOfType(SpecType type) const {
  const SpecObjects objects = value.Objects();
  // The look-up calls GetType through each pointer, which works because object lists hold no null.
  const auto found = std::ranges::find(objects, type, &CC5SpecObject::GetType);
  return found == objects.end() ? nullptr : *found;
}

bool CC5SpecObject::IsOfDocumentType() const {
  // An instance of such a type may itself stand as the type of others; the chain is short.
  constexpr int kChainLimit = 8;
  const CC5SpecObject* type = typeObject_;
  for (int step = 0; type != nullptr && step < kChainLimit; ++step) {
    // One catalogue reference anywhere along the chain settles the answer.
    if (type->hasCatalogReference_) return false;
    // The chain ends at an object without a type or at one that is its own type.
    if (type->typeObject_ == nullptr || type->typeObject_ == type) return true;
    type = type->typeObject_;
  }
  // Reached by an object without a type, or by a chain that has not ended after eight steps, as
  // when types refer to each other in a ring.
  return false;
}

std::string_view CC5SpecObject::GetTypeName() const {
  const TypeRow* row = FindType(GetType());
  return row != nullptr ? row->Name() : std::string_view();
}

// A set without "_Type" reads as -1 and so is not ordered.
bool CC5SpecObject::IsOrderedSet() const {
  return IsOfType(spec_type::kOpenBody) && GetIntAttribute("_Type") == 1;
}

const CC5SpecAttribute* CC5SpecObject::FindAttribute(std::string_view name) const {
  return FindNamed(attributes_, name);
}

std::span<const CC5SpecProperty> CC5SpecObject::GetNamedExtensions() const {
  // When no extension lacks a name, this is the end of the list and all are returned. With the
  // names "A", "", "B" only "A" is.
  const auto unnamed = std::ranges::find(extensions_, std::string_view(), &CC5SpecProperty::name);
  return {extensions_.begin(), unnamed};
}

const CC5SpecProperty* CC5SpecObject::FindExtension(std::string_view name) const {
  if (name.empty()) return nullptr;
  const std::span<const CC5SpecProperty> named = GetNamedExtensions();
  const auto found = std::ranges::find(named, name, &CC5SpecProperty::name);
  // The span is local but views `extensions_`, so the address stays good after the return.
  return found == named.end() ? nullptr : &*found;
}

const CC5SpecObjectData* CC5SpecObject::FindPrivateData(std::string_view name) const {
  return FindNamed(privateData_, name);
}

const CC5SpecVal& CC5SpecObject::GetValue(std::string_view name) const {
  // Static because the result is a reference: callers take spans from it after this call has
  // ended.
  static const CC5SpecVal kNoValue;
  const CC5SpecAttribute* attribute = FindAttribute(name);
  return attribute != nullptr ? attribute->value : kNoValue;
}

const CC5SpecObject* CC5SpecObject::GetObjectAttribute(std::string_view name,
                                                       std::size_t index) const {
  const SpecObjects objects = GetObjects(name);
  // The index counts resolved objects only, as references that could not be resolved are not in
  // the list; `unresolvedAt` tells where they stood.
  return index < objects.size() ? objects[index] : nullptr;
}

int CC5SpecObject::GetIntAttribute(std::string_view name, int absent) const {
  const std::span<const int> values = GetValue(name).Ints();
  // `absent` also comes back when the attribute exists but holds an empty list or another kind of
  // value. A stored -1 cannot be told from the default, so pass another `absent` where that
  // matters.
  return values.empty() ? absent : values.front();
}

double CC5SpecObject::GetDoubleAttribute(std::string_view name, double absent) const {
  const std::span<const double> values = GetValue(name).Doubles();
  return values.empty() ? absent : values.front();
}

std::string_view CC5SpecObject::GetStringAttribute(std::string_view name) const {
  const std::span<const std::string_view> values = GetValue(name).Strings();
  return values.empty() ? std::string_view() : values.front();
}

// The sources are asked in order of precedence, and the first that gives an answer ends the
// search.
bool CC5SpecObject::IsActive() const {
  if (HasAttribute("UdfActivity")) return IsTrue(GetObjectAttribute("UdfActivity"));
  // The mere presence of this attribute makes the feature inactive; its value is not read.
  if (HasAttribute("_MechModInactiveResultOUT")) return false;
  // Here "Activity" refers to a literal, in which 1 means false. The plain integers read below use
  // the other coding, where 0 is false and 1 is true, so the two tests cannot be merged.
  if (const CC5SpecObject* literal = GetObjectAttribute("Activity")) return IsTrue(literal);
  for (const std::string_view name : {"Activity", "NewActivity", "Activity2"})
    if (const std::span<const int> value = GetValue(name).Ints(); value.size() == 1)
      return value.front() != 0;
  return true;
}

bool CC5SpecObject::IsBooleanFeature() const {
  // Relies on the order of SpecType: whatever sorts from kAdd to kTrim, both included, counts as a
  // boolean feature.
  return spec_type::kAdd <= GetType() && GetType() <= spec_type::kTrim;
}

const CC5SpecObject* CC5SpecObject::GetOwnerBody() const {
  // Starts at the parent, so the owner of a body is the body around it and never itself.
  const CC5SpecObject* ancestor = parent_;
  while (ancestor != nullptr && !ancestor->IsBody()) ancestor = ancestor->parent_;
  return ancestor;
}

int CC5SpecObject::GetOwnerBodyId() const {
  const CC5SpecObject* body = GetOwnerBody();
  return body != nullptr ? body->id_ : 0;
}

int CC5SpecObject::GetResultBodyId() const {
  const CC5SpecObject* body = GetResultBody();
  return body != nullptr ? body->id_ : -1;
}

std::string CC5SpecObject::GetDisplayName() const {
  // An object without a name has no display name, even when it has an alias.
  if (name_.empty()) return {};
  if (const std::string_view alias = GetStringAttribute("MMAlias"); !alias.empty())
    return std::string(alias);
  // Comes before the general rule, which would give the main body a numbered name.
  if (this == block_->GetPartBody()) return "PartBody";
  // A MechanicalTool with instance number 3 becomes "Body.3", while a Pad with number 2 stays
  // "Pad.2".
  const bool body = name_ == "MechanicalTool" || name_ == "HybridBody";
  return fmt::format("{}.{}", body ? "Body" : name_, instanceNumber_);
}

std::string CC5SpecObject::GetNameWithInstance() const {
  return fmt::format("{}.{}", name_, instanceNumber_);
}

bool CC5SpecObject::IsShownInTree() const {
  // A solid body is shown unless "VisuOnOff" is stored as 0, hence the default of 1. Any other
  // object is shown when the body tree has no path for it.
  if (IsSolidBody()) return GetIntAttribute("VisuOnOff", 1) != 0;
  return block_->GetBodyTree().GetPath(*this).empty();
}

std::vector<const CC5SpecObject*> CC5SpecObject::CollectParameters() const {
  std::vector<const CC5SpecObject*> literals;
  for (const CC5SpecObject* member : GetFeatureList())
    if (member->GetCatalogIndex() == catalog::kLiterals) literals.push_back(member);
  return literals;
}

std::optional<SpecParameter> CC5SpecObject::GetParameter() const {
  const std::string_view type = GetTypeName();
  // Needs both a value and a type name from the table, because the name chooses the kind of list
  // below.
  if (literalValue_.GetCount() == 0 || type.empty()) return std::nullopt;

  // A "name" attribute replaces the object's name even when it holds no text.
  SpecParameter parameter{HasAttribute("name") ? GetStringAttribute("name") : name_};
  const CC5SpecVal& choices = GetValue("ListOfValues");
  if (type == "LENGTH" || type == "ANGLE" || type == "Real")
    AddValues<CC5SpecValDouble>(parameter.values, literalValue_.Doubles(), choices.Doubles());
  else if (type == "String")
    AddValues<CC5SpecValString>(parameter.values, literalValue_.Strings(), choices.Strings());
  else if (choices.Doubles().empty())
    AddValues<CC5SpecValInt>(parameter.values, literalValue_.Ints(), choices.Ints());
  else {
    // The choices of a whole-number parameter are stored as doubles; each is cut to its integer.
    std::vector<int> whole;
    // The cast cuts toward zero, so 2.9 becomes 2.
    for (const double choice : choices.Doubles()) whole.push_back(static_cast<int>(choice));
    // The span is spelled out because the template cannot deduce its element type from a vector.
    AddValues<CC5SpecValInt>(parameter.values, literalValue_.Ints(), std::span<const int>(whole));
  }
  // The parameter may come back without values, for example when a LENGTH literal holds no
  // doubles.
  return parameter;
}

}  // namespace quilmora::v5
