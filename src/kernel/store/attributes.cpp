// attributes.cpp: defining, attaching and copying attributes.
#include "kernel/store/attributes.h"

#include <quilmora/kernel/attributes.h>

#include <algorithm>

namespace quilmora::kernel {

// Defines which entity classes may own which attributes, and keeps attributes and their owners
// linked. An attribute is an entity itself: it points to its owner, whose list points back, and
// adding or deleting must change both ends. CopyAttributes asks the definition whether the
// target's class is allowed, which goes through the slot found here.
OwnerSlot SlotOf(PK_CLASS_t entityClass) {
  switch (entityClass) {
    case PK_CLASS_assembly:
      return kAssemblySlot;
    case PK_CLASS_instance:
      return kInstanceSlot;
    case PK_CLASS_body:
      return kBodySlot;
    case PK_CLASS_region:
      return kRegionSlot;
    case PK_CLASS_shell:
      return kShellSlot;
    case PK_CLASS_face:
      return kFaceSlot;
    case PK_CLASS_loop:
      return kLoopSlot;
    case PK_CLASS_fin:
      return kFinSlot;
    case PK_CLASS_edge:
      return kEdgeSlot;
    case PK_CLASS_vertex:
      return kVertexSlot;
    default:
      return kOwnerSlotCount;
  }
}

bool AttributeDefinition::Allows(PK_CLASS_t entityClass) const {
  const OwnerSlot slot = SlotOf(entityClass);
  // The count is one past the last bit, so it must be ruled out before indexing.
  return slot != kOwnerSlotCount && owners[slot];
}

AttributeDefinitions::AttributeDefinitions(Store& store) : store_(store) {
  AttributeDefinition& name = Create(PK_ATTDEF_name);
  name.fields = {FieldType::kString};
  // Every slot is allowed except fins.
  name.owners.set().reset(kFinSlot);
  name_ = &name;

  AttributeDefinition& colour = Create(PK_ATTDEF_colour);
  colour.fields = {FieldType::kReal};
  for (const OwnerSlot slot : {kAssemblySlot, kInstanceSlot, kBodySlot, kFaceSlot, kEdgeSlot})
    colour.owners.set(slot);
  colour_ = &colour;
}

const AttributeDefinition* AttributeDefinitions::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

AttributeDefinition& AttributeDefinitions::Create(const std::string& name) {
  AttributeDefinition& definition = store_.CreatePermanent<AttributeDefinition>();
  definition.name = name;
  // An entry already there would stay, and Find would never return the new definition; hence the
  // demand for a new name.
  byName_.emplace(name, &definition);
  return definition;
}

bool IsColour(std::span<const double> values) {
  // A value that is not a number fails both comparisons and is refused.
  return values.size() == 3 &&
         std::ranges::all_of(values, [](double value) { return value >= 0 && value <= 1; });
}

const Attribute* FindAttribute(const Entity* owner, const AttributeDefinition* definition) {
  for (const Attribute* attribute : owner->attributes)
    if (attribute->definition == definition) return attribute;
  return nullptr;
}

Attribute& AddAttribute(Store& store, const Entity* owner, const AttributeDefinition* definition) {
  Attribute& attribute = store.Create<Attribute>();
  attribute.definition = definition;
  attribute.owner = owner;
  // One empty value for each field, so both lists share their indices.
  attribute.fields.resize(definition->fields.size());
  store.Append<&Entity::attributes>(owner, &attribute);
  return attribute;
}

void DeleteAttribute(Store& store, const Attribute* attribute) {
  // Erasing blanks the attribute, its owner link included, so the owner's list is changed first.
  store.Edit(attribute->owner).attributes.Remove(attribute);
  store.Erase(attribute);
}

void CopyAttributes(Store& store, const Entity* from, const Entity* to) {
  if (from == to) return;
  // Taken before anything is added. A bare target receives two attributes of one definition both;
  // otherwise the first copy would be found and the second skipped.
  const bool wasBare = to->attributes.empty();
  for (const Attribute* attribute : from->attributes) {
    const AttributeDefinition* definition = attribute->definition;
    if (definition->Allows(to->Class()) && (wasBare || !FindAttribute(to, definition)))
      AddAttribute(store, to, definition).fields = attribute->fields;
  }
}

}  // namespace quilmora::kernel
