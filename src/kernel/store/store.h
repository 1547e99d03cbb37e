// store.h: the tag table, and the partitions whose journals undo changes to it.
#pragma once
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "kernel/store/entity.h"

namespace quilmora::kernel {

struct Mark : EntityOf<Mark, PK_CLASS_pmark> {
  std::uint64_t epoch = 0;  // Going to the mark undoes this epoch and later ones; 0 undoes all.
  bool reachable = true;    // False once changes that it includes have been undone.
};

struct Partition : EntityOf<Partition, PK_CLASS_partition> {
  // One change, as the means to undo it.
  struct Change {
    Entity* entity;
    std::uint64_t epoch;
    std::uint64_t savedAt;           // The entity's, before the change.
    std::shared_ptr<Entity> before;  // Set for an edit or deletion.
    void (*undoAppend)(Entity&);     // Set for an append. With neither, the entity was created.
  };

  std::vector<Entity*> members;  // All that were ever created in it, living or not.
  std::vector<Mark*> marks;      // Oldest first; the initial mark is never removed.
  // Scratch work: its entities go for good with it, and their room goes to later ones, so nothing
  // outside it may keep links to them.
  bool light = false;
  // A sewing can journal a change for every entity of a large body: a deque grows without the
  // spare half and the second copy of a growing vector.
  std::deque<Change> journal;
};

// Where a store makes its entities. A model is hundreds of thousands of them, each kept until the
// store ends, unless its light partition goes: they are laid one after another in large blocks,
// which go all at once, and the room of those that went is taken again first.
class EntityArena {
 public:
  EntityArena() = default;
  EntityArena(const EntityArena&) = delete;
  EntityArena& operator=(const EntityArena&) = delete;

  void* Allocate(std::size_t size, std::size_t alignment);
  // Room that Allocate gave for `size` bytes, and that nothing uses any more.
  void Free(void* room, std::size_t size);
  // Takes the other's blocks and their free room, so that what lies in them lives as long as this.
  void TakeOver(EntityArena& other);

 private:
  std::vector<std::vector<void*>> free_;  // By size, in units of a pointer.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
};

// Time is counted in epochs: each mark and transaction starts one. An entity is copied to the
// journal once per epoch in which it changes, so a mark itself costs nothing.
class Store {
 public:
  Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();

  // Null if the tag names nothing living.
  const Entity* Find(Tag tag) const;

  // A new, blank entity in the working partition, which may be filled in through the reference.
  template <class T>
  T& Create() {
    return static_cast<T&>(Adopt(Make<T>()));
  }

  // A new entity that no partition owns and no rollback removes.
  template <class T>
  T& CreatePermanent() {
    return static_cast<T&>(Register(Make<T>()));
  }

  // The reference must not be kept across the start or end of a transaction.
  template <class T>
  T& Edit(const T* entity) {
    return static_cast<T&>(Record(*entity));
  }

  // Pushes onto a vector member without the copy of the whole entity that Edit may make. An
  // empty member first gets room for `room` values.
  template <auto kMember, class T, class Value>
  void Append(const T* entity, Value value, std::size_t room = 1) {
    T& target = const_cast<T&>(*entity);
    auto& list = target.*kMember;
    if constexpr (requires { list.reserve(room); })
      if (list.empty()) list.reserve(room);
    list.push_back(value);
    RecordAppend(target, [](Entity& undone) { (static_cast<T&>(undone).*kMember).pop_back(); });
  }

  // Deletes this entity and its attributes, but neither its children nor the links to it.
  void Erase(const Entity* entity);

  Partition& CreatePartition();
  void DeletePartition(Partition& partition);
  Partition& CurrentPartition() const { return *current_; }
  void SetCurrentPartition(Partition& partition) {
    current_ = &partition;
    working_.store(&partition, std::memory_order_relaxed);
  }
  // Where Create puts entities: new topology belongs with the body that gains it.
  // Calls that only ask may run on several threads, and each names its partition here.
  void WorkIn(Partition& partition) { working_.store(&partition, std::memory_order_relaxed); }

  // So that what was found of entities can be kept while they stand still: told of each entity
  // before an edit or deletion, while set. Creating one is not told, since nothing that was there
  // changes until the new one is linked in.
  std::function<void(const Entity&)> onChange;
  // Grows with each change of many entities at once: undoing, going to a mark, deleting a
  // partition.
  std::uint64_t Resets() const { return resets_; }

  // Moves every living entity of `other` into this store but its partitions and marks, and those
  // for which `standIn` names an entity here that takes its place as an attribute's definition.
  // They keep their order and come after this store's, under new tags; what was in a partition of
  // `other` is now in `into`, with no journal, so no rollback takes it out again. Returns the new
  // tag by the old, null for what did not move. `other` is left empty.
  std::vector<Tag> Absorb(Store& other, Partition& into,
                          const std::function<const Entity*(const Entity&)>& standIn);

  const Mark& MakeMark(Partition& partition);
  const Mark& AdvanceMark(Partition& partition);
  void GoTo(const Mark& mark);
  void DeleteMark(const Mark& mark);

 private:
  friend class Transaction;

  template <class T>
  T& Make() {
    return *::new (arena_.Allocate(sizeof(T), alignof(T))) T();
  }
  Entity& Register(Entity& entity);
  Entity& Adopt(Entity& entity);
  Entity& Record(const Entity& entity);
  void RecordAppend(Entity& entity, void (*undo)(Entity&));
  static void Kill(Entity& entity) noexcept;
  static void Undo(Partition& partition, std::uint64_t epoch) noexcept;
  static void Compact(Partition& partition, std::uint64_t epoch) noexcept;

  EntityArena arena_;
  // By tag, each in the arena. A deque grows without moving the table, which on a large model
  // holds millions.
  std::deque<Entity*> entities_;
  std::vector<Entity*> untagged_;  // What another store left here in its blocks, to be destroyed.
  std::vector<Partition*> partitions_;
  Partition* current_ = nullptr;
  std::atomic<Partition*> working_ = nullptr;
  std::uint64_t epoch_ = 1;
  std::uint64_t resets_ = 0;
  int openTransactions_ = 0;
};

// Undoes all changes made during its life, unless committed. Transactions nest, and every call of
// the C interface that changes entities runs in one. Marks are handled outside transactions.
class Transaction {
 public:
  [[nodiscard]] explicit Transaction(Store& store);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void Commit() { committed_ = true; }

 private:
  Store& store_;
  std::uint64_t epoch_;
  bool committed_ = false;
};

}  // namespace quilmora::kernel
