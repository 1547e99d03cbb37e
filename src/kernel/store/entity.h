// entity.h: what everything with a tag has in common.
#pragma once
#include <quilmora/kernel/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quilmora::kernel {

using Tag = PK_ENTITY_t;

struct Attribute;
struct Partition;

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

  Tag tag = PK_ENTITY_null;
  bool alive = false;
  Partition* partition = nullptr;
  std::vector<const Attribute*> attributes;

 private:
  friend class Store;
  // Shared, so that a partition's journal can be copied; made in one allocation.
  virtual std::shared_ptr<Entity> Save() const = 0;
  virtual void Restore(Entity&& saved) noexcept = 0;
  virtual void Blank() noexcept = 0;

  std::uint64_t savedAt_ = 0;  // The epoch in which the journal last recorded this entity.
};

template <class Derived, PK_CLASS_t kClassToken>
struct EntityOf : Entity {
  static constexpr PK_CLASS_t kClass = kClassToken;
  PK_CLASS_t Class() const override { return kClass; }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  std::shared_ptr<Entity> Save() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
  void Restore(Entity&& saved) noexcept override { Self() = static_cast<Derived&&>(saved); }
  void Blank() noexcept override { Self() = Derived(); }
};

// The entity as a T, or null if it is something else.
template <class T>
const T* As(const Entity* entity) {
  return dynamic_cast<const T*>(entity);
}

}  // namespace quilmora::kernel
