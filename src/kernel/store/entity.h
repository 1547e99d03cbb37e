// entity.h: what everything with a tag has in common.
#pragma once
#include <quilmora/kernel/types.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace quilmora::kernel {

using Tag = PK_ENTITY_t;

struct Attribute;
struct Partition;

// Few entities carry attributes, and a model holds hundreds of thousands of entities: an empty list
// is one null pointer.
class AttributeList {
 public:
  using Items = std::vector<const Attribute*>;

  AttributeList() = default;
  AttributeList(const AttributeList& other)
      : items_(other.empty() ? nullptr : std::make_unique<Items>(*other.items_)) {}
  AttributeList(AttributeList&&) noexcept = default;
  AttributeList& operator=(const AttributeList& other) {
    if (this != &other) *this = AttributeList(other);
    return *this;
  }
  AttributeList& operator=(AttributeList&&) noexcept = default;

  bool empty() const { return !items_ || items_->empty(); }
  const Attribute* const* begin() const { return items_ ? items_->data() : nullptr; }
  const Attribute* const* end() const { return items_ ? items_->data() + items_->size() : nullptr; }

  void push_back(const Attribute* attribute) {
    if (!items_) items_ = std::make_unique<Items>();
    items_->push_back(attribute);
  }
  void pop_back() { items_->pop_back(); }
  void Remove(const Attribute* attribute) {
    if (items_) std::erase(*items_, attribute);
  }

 private:
  std::unique_ptr<Items> items_;
};

// Entities link to each other by const pointers, and change only through Store::Edit. An entity
// keeps its address for the whole session; a deleted one is blank and not `alive`.
struct Entity {
  Entity() = default;
  Entity(const Entity&) = default;
  Entity(Entity&&) = default;
  Entity& operator=(const Entity&) = default;
  Entity& operator=(Entity&&) = default;
  virtual ~Entity() = default;

  virtual PK_CLASS_t Class() const = 0;

  // The class token of the EntityOf that made this, which a geometry handle's Class() is not.
  int Kind() const { return kind_; }

  Tag tag = PK_ENTITY_null;
  bool alive = false;

 private:
  template <class, PK_CLASS_t>
  friend struct EntityOf;
  // In the padding after `alive`.
  std::uint16_t kind_ = 0;

 public:
  Partition* partition = nullptr;
  AttributeList attributes;

 private:
  friend class Store;
  // Shared, so that a partition's journal can be copied; made in one allocation.
  virtual std::shared_ptr<Entity> Save() const = 0;
  // The same for an entity about to be blanked, whose lists and links are moved rather than copied.
  virtual std::shared_ptr<Entity> SaveByMove() = 0;
  virtual void Restore(Entity&& saved) noexcept = 0;
  virtual void Blank() noexcept = 0;
  // Of the whole entity, whose room may be given to another once it is destroyed.
  virtual std::size_t Size() const noexcept = 0;

  std::uint64_t savedAt_ = 0;  // The epoch in which the journal last recorded this entity.
};

template <class Derived, PK_CLASS_t kClassToken>
struct EntityOf : Entity {
  static constexpr PK_CLASS_t kClass = kClassToken;
  static_assert(kClassToken >= 0 && kClassToken <= 0xFFFF);

  EntityOf() { kind_ = kClassToken; }
  PK_CLASS_t Class() const override { return kClass; }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  std::shared_ptr<Entity> Save() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
  std::shared_ptr<Entity> SaveByMove() override {
    return std::make_shared<Derived>(std::move(Self()));
  }
  void Restore(Entity&& saved) noexcept override { Self() = static_cast<Derived&&>(saved); }
  void Blank() noexcept override { Self() = Derived(); }
  std::size_t Size() const noexcept override { return sizeof(Derived); }
};

// The entity as a T, or null if it is something else.
// Every T is made through EntityOf<T>, and no two of them share a class token. A dynamic_cast
// compares type names across the libraries, at hundreds of instructions a look.
template <class T>
const T* As(const Entity* entity) {
  static_assert(std::is_base_of_v<EntityOf<T, T::kClass>, T>);
  return entity && entity->Kind() == T::kClass ? static_cast<const T*>(entity) : nullptr;
}

}  // namespace quilmora::kernel
