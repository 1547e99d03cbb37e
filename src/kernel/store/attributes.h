// attributes.h: attribute definitions, and the attributes that entities carry.
#pragma once
#include <array>
#include <bitset>
#include <map>
#include <span>
#include <string>

#include "kernel/store/store.h"

namespace quilmora::kernel {

// The values are those of the transmit format.
enum class FieldType : std::uint8_t {
  kInteger = 1,
  kReal,
  kString,
  kPoint,
  kVector,
  kDirection,
  kAxis,
  kTag,
  kPointer,
  kUnicode
};

// The classes that may own an attribute, in the order of the transmit format.
enum OwnerSlot {
  kAssemblySlot,
  kInstanceSlot,
  kBodySlot,
  kShellSlot,
  kFaceSlot,
  kLoopSlot,
  kEdgeSlot,
  kVertexSlot,
  kGroupSlot,
  kSurfaceSlot,
  kCurveSlot,
  kPointSlot,
  kRegionSlot,
  kFinSlot,
  kOwnerSlotCount
};

// kOwnerSlotCount for a class that holds no attributes here.
OwnerSlot SlotOf(PK_CLASS_t entityClass);

struct AttributeDefinition : EntityOf<AttributeDefinition, PK_CLASS_attdef> {
  static constexpr int kApplicationTypeId = 9000;

  std::string name;
  std::vector<FieldType> fields;
  std::bitset<kOwnerSlotCount> owners;
  bool allowsSeveral = false;
  // Kept so that a definition is transmitted as it was received.
  int typeId = kApplicationTypeId;
  std::array<std::uint8_t, 8> actions{};

  bool Allows(PK_CLASS_t entityClass) const;
};

// Only the member that suits the field's type is used; vectors are three reals each.
struct FieldValue {
  std::vector<int> integers;
  std::vector<double> reals;
  std::string text;  // UTF-8.
};

struct Attribute : EntityOf<Attribute, PK_CLASS_attrib> {
  const AttributeDefinition* definition = nullptr;
  const Entity* owner = nullptr;
  std::vector<FieldValue> fields;
};

// The session's definitions by name, starting with the predefined name and colour.
class AttributeDefinitions {
 public:
  explicit AttributeDefinitions(Store& store);

  const AttributeDefinition* Find(std::string_view name) const;
  // The name must be new.
  AttributeDefinition& Create(const std::string& name);
  // One that moved here from another session; the name must be new.
  void Adopt(const AttributeDefinition& definition) {
    byName_.emplace(definition.name, &definition);
  }
  const auto& ByName() const { return byName_; }

  const AttributeDefinition* Name() const { return name_; }
  const AttributeDefinition* Colour() const { return colour_; }

 private:
  Store& store_;
  std::map<std::string, const AttributeDefinition*, std::less<>> byName_;
  const AttributeDefinition* name_;
  const AttributeDefinition* colour_;
};

// Three values from 0 to 1.
bool IsColour(std::span<const double> values);

// The first of that definition, or null.
const Attribute* FindAttribute(const Entity* owner, const AttributeDefinition* definition);
Attribute& AddAttribute(Store& store, const Entity* owner, const AttributeDefinition* definition);
void DeleteAttribute(Store& store, const Attribute* attribute);
// Gives `to` a copy of each attribute of `from` that it may carry and does not have yet.
void CopyAttributes(Store& store, const Entity* from, const Entity* to);

}  // namespace quilmora::kernel
