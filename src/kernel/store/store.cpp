// store.cpp: tags, journals, marks and transactions.
#include "kernel/store/store.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "kernel/store/attributes.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {

// Holds entities in pooled memory under tags, and keeps a journal for each partition from which
// changes can be undone. A rising epoch ties it together: the first edit of an entity in an epoch
// saves its former state, and marks and transactions each open a new epoch so that later edits are
// saved afresh. Undo runs a journal backwards to a given epoch, for GoTo as well as for a
// transaction that was not committed. Erase blanks an entity in place, so its address and tag can
// be filled again by undoing.
void* EntityArena::Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t units = size / sizeof(void*);
  if (size % sizeof(void*) == 0 && units < free_.size() && !free_[units].empty() &&
      reinterpret_cast<std::uintptr_t>(free_[units].back()) % alignment == 0) {
    void* const room = free_[units].back();
    free_[units].pop_back();
    return room;
  }
  // Small at first, for the many sessions that hold few entities, then doubling up to a size that
  // the end of a session leaves little of unused.
  constexpr std::size_t kFirstBlock = 16 << 10, kLargestBlock = 1 << 20;
  const auto fits = [&] {
    const auto address = reinterpret_cast<std::uintptr_t>(next_);
    // The outer remainder turns a full step into none: at alignment 16, an address 8 past a
    // boundary needs 8 bytes, and one on it needs 0 rather than 16.
    const std::size_t padding = (alignment - address % alignment) % alignment;
    if (!next_ || static_cast<std::size_t>(end_ - next_) < padding + size) return false;
    next_ += padding;
    return true;
  };
  if (!fits()) {
    // Blocks run 16 KiB, 32 KiB and so on to 1 MiB, the seventh. The size of the last is read from
    // `end_`, so the block in use must stay last in the list.
    const std::size_t grown =
        blocks_.empty()
            ? kFirstBlock
            : std::min(2 * static_cast<std::size_t>(end_ - blocks_.back().get()), kLargestBlock);
    // Room for the worst padding as well, so the second call of fits cannot fail.
    const std::size_t bytes = std::max(grown, size + alignment);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    next_ = blocks_.back().get();
    end_ = next_ + bytes;
    fits();
  }
  return std::exchange(next_, next_ + size);
}

// The entity must already be destroyed. Its room stays in the arena for an Allocate of the same
// size.
void EntityArena::Free(void* room, std::size_t size) {
  // Entities hold pointers, so their sizes are whole units; another size is never taken again.
  if (size % sizeof(void*) != 0) return;
  const std::size_t units = size / sizeof(void*);
  if (units >= free_.size()) free_.resize(units + 1);
  free_[units].push_back(room);
}

void EntityArena::TakeOver(EntityArena& other) {
  // Before the block in use, which sets the size of the next.
  blocks_.insert(blocks_.empty() ? blocks_.end() : std::prev(blocks_.end()),
                 std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  // An arena with no block in use carries on in the other's, which the insertion left last.
  // Otherwise the unused end of the other's block is given up, though its freed rooms are kept.
  if (!next_) {
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
  }
  if (free_.size() < other.free_.size()) free_.resize(other.free_.size());
  for (std::size_t units = 0; units < other.free_.size(); ++units)
    free_[units].insert(free_[units].end(), other.free_[units].begin(), other.free_[units].end());
  other.blocks_.clear();
  other.free_.clear();
  other.next_ = other.end_ = nullptr;
}

Store::Store() {
  entities_.emplace_back();  // The null tag.
  SetCurrentPartition(CreatePartition());
}

Store::~Store() {
  // The arena holds raw bytes, so the destructors have to be called by hand. Empty slots are the
  // null tag and the members of deleted light partitions.
  for (Entity* entity : entities_)
    if (entity) entity->~Entity();
  for (Entity* entity : untagged_) entity->~Entity();
}

const Entity* Store::Find(Tag tag) const {
  if (tag <= 0 || static_cast<std::size_t>(tag) >= entities_.size()) return nullptr;
  const Entity* entity = entities_[tag];
  return entity && entity->alive ? entity : nullptr;
}

Entity& Store::Register(Entity& entity) {
  // The tag is the index of the slot about to be filled.
  entity.tag = static_cast<Tag>(entities_.size());
  entity.alive = true;
  return *entities_.emplace_back(&entity);
}

Entity& Store::Adopt(Entity& entity) {
  Entity& adopted = Register(entity);
  Partition* const working = working_.load(std::memory_order_relaxed);
  adopted.partition = working;
  // As of this epoch the entity is new, so edits to it need no copy until the epoch moves on. Its
  // journal entry has neither a copy nor an undo function, which Undo reads as a creation.
  adopted.savedAt_ = epoch_;
  working->members.push_back(&adopted);
  working->journal.push_back({.entity = &adopted, .epoch = epoch_});
  return adopted;
}

Entity& Store::Record(const Entity& entity) {
  Require(entity.alive && entity.partition, PK_ERROR_not_a_tag, "the entity cannot be changed");
  Entity& target = const_cast<Entity&>(entity);
  if (onChange) onChange(target);
  // In epoch 5, an entity last saved in 3 is copied once and marked 5; further edits in 5 add
  // nothing. The copy is made before the mark, so restoring it brings back the 3 and the next edit
  // is recorded again.
  if (target.savedAt_ < epoch_) {
    target.partition->journal.push_back({&target, epoch_, target.savedAt_, target.Save()});
    target.savedAt_ = epoch_;
  }
  return target;
}

void Store::RecordAppend(Entity& entity, void (*undo)(Entity&)) {
  if (onChange) onChange(entity);
  // `savedAt_` stays as it is, since no full copy was made: a later Record in this epoch must
  // still take one. Undoing newest first then restores that copy and afterwards takes the append
  // back.
  if (entity.savedAt_ < epoch_)
    entity.partition->journal.push_back({&entity, epoch_, entity.savedAt_, nullptr, undo});
}

void Store::Erase(const Entity* entity) {
  Require(entity->alive && entity->partition, PK_ERROR_not_a_tag, "the entity cannot be changed");
  Entity& target = const_cast<Entity&>(*entity);
  if (onChange) onChange(target);
  // What is blanked needs no copy of its own: the journal takes its contents. Its tag and
  // partition stay with it, for Kill.
  const Entity* saved = &target;
  if (target.savedAt_ < epoch_) {
    std::shared_ptr<Entity> before = target.SaveByMove();
    saved = before.get();
    target.partition->journal.push_back({&target, epoch_, target.savedAt_, std::move(before)});
    target.savedAt_ = epoch_;
  }
  // The list is read from wherever the contents now are. If that is the entity itself, it must not
  // be blanked until its attributes are gone, so Kill comes last.
  for (const Attribute* attribute : saved->attributes) Erase(attribute);
  Kill(target);
}

void Store::Kill(Entity& entity) noexcept {
  const Tag tag = entity.tag;
  Partition* partition = entity.partition;
  // Blanking resets the whole entity, `alive` included, so Find no longer returns it.
  entity.Blank();
  entity.tag = tag;
  entity.partition = partition;
}

Partition& Store::CreatePartition() {
  Partition& partition = CreatePermanent<Partition>();
  Mark& initial = CreatePermanent<Mark>();
  initial.partition = &partition;
  // DeleteMark refuses this first mark, so the list is never empty while the partition lives, and
  // others rely on its last element.
  partition.marks.push_back(&initial);
  partitions_.push_back(&partition);
  return partition;
}

void Store::DeletePartition(Partition& partition) {
  Require(&partition != current_, PK_ERROR_still_in_use, "the partition is current");
  ++resets_;
  for (Entity* member : partition.members) {
    if (!partition.light) {
      Kill(*member);
      continue;
    }
    // The slot is cleared so that the store's destructor does not destroy the member again.
    entities_[member->tag] = nullptr;
    // Size is virtual and must be asked before the entity is destroyed.
    const std::size_t size = member->Size();
    member->~Entity();
    arena_.Free(member, size);
  }
  for (Mark* mark : partition.marks) Kill(*mark);
  std::erase(partitions_, &partition);
  Kill(partition);
  // The deleted partition may have been the working one.
  working_.store(current_, std::memory_order_relaxed);
}

// Sorts the other store's entities into those that move here under new tags and those that stay
// behind untagged: dead ones, partitions, marks, and any for which standIn names an entity of this
// store. The result is indexed by old tag and holds the new one, or null for what did not move.
std::vector<Tag> Store::Absorb(Store& other, Partition& into,
                               const std::function<const Entity*(const Entity&)>& standIn) {
  Require(other.openTransactions_ == 0 && openTransactions_ == 0, PK_ERROR_still_in_use,
          "a transaction is open");
  ++resets_;
  std::vector<Tag> tags(other.entities_.size(), PK_ENTITY_null);
  std::vector<std::pair<const Entity*, const Entity*>> replaced;
  std::vector<Entity*> moving;
  moving.reserve(other.entities_.size());
  // The rest goes with this store, untagged, since moved entities may still point to it: found in
  // the same pass, so that a part's tens of thousands of entities are gone over once.
  const std::size_t untaggedBefore = untagged_.size();
  try {
    for (Entity* entity : other.entities_) {
      if (!entity) continue;
      if (!entity->alive || As<Partition>(entity) || As<Mark>(entity)) {
        untagged_.push_back(entity);
      } else if (const Entity* here = standIn(*entity)) {
        replaced.emplace_back(entity, here);
        untagged_.push_back(entity);
      } else {
        moving.push_back(entity);
      }
    }
    into.members.reserve(into.members.size() + moving.size());
    untagged_.reserve(untagged_.size() + other.untagged_.size());
  } catch (...) {
    // Both stores hold what they held.
    untagged_.resize(untaggedBefore);
    throw;
  }

  // Nothing below throws but for memory.
  for (Entity* entity : moving) {
    // An attribute whose definition was replaced is pointed at the one here, so comparing
    // definitions by address keeps working.
    if (auto* attribute = const_cast<Attribute*>(As<Attribute>(entity)))
      for (const auto& [gone, here] : replaced)
        if (attribute->definition == gone)
          attribute->definition = static_cast<const AttributeDefinition*>(here);
    // The old tag is the index, so it must be used before the entity gets its new one.
    tags[entity->tag] = static_cast<Tag>(entities_.size());
    entity->tag = tags[entity->tag];
    // The other store's epochs mean nothing here. A leftover 50 against an epoch of 7 would make
    // Record think the entity already saved.
    entity->savedAt_ = 0;
    if (entity->partition) {
      entity->partition = &into;
      into.members.push_back(entity);
    }
    entities_.push_back(entity);
  }
  untagged_.insert(untagged_.end(), other.untagged_.begin(), other.untagged_.end());
  other.untagged_.clear();
  // With its lists emptied, the other store's destructor has no entity left to destroy; their
  // memory goes to this arena.
  other.entities_.clear();
  other.partitions_.clear();
  other.current_ = nullptr;
  other.working_.store(nullptr, std::memory_order_relaxed);
  arena_.TakeOver(other.arena_);
  return tags;
}

const Mark& Store::MakeMark(Partition& partition) {
  Mark& mark = CreatePermanent<Mark>();
  mark.partition = &partition;
  // Changes from now on carry this epoch or a later one, so going back to the mark undoes entries
  // from its own epoch upwards.
  mark.epoch = ++epoch_;
  partition.marks.push_back(&mark);
  return mark;
}

const Mark& Store::AdvanceMark(Partition& partition) {
  // The initial mark must keep epoch 0, so a second one is made rather than moving it.
  if (partition.marks.size() == 1) return MakeMark(partition);
  Mark& newest = *partition.marks.back();
  newest.epoch = ++epoch_;
  // GoTo may have put this mark out of reach, but it now stands for the present state.
  newest.reachable = true;
  return newest;
}

void Store::GoTo(const Mark& mark) {
  Require(mark.reachable, PK_ERROR_bad_mark, "the mark lies ahead");
  Partition& partition = *mark.partition;
  ++resets_;
  // Finds the oldest change that will be undone. If there is none, this stays at the current epoch
  // and later marks remain reachable, as they stand for the same state.
  std::uint64_t firstUndone = epoch_;
  for (auto change = partition.journal.rbegin();
       change != partition.journal.rend() && change->epoch >= mark.epoch; ++change)
    firstUndone = change->epoch;

  if (mark.epoch == 0) {
    // The journal need not reach back this far.
    for (Entity* member : partition.members) Kill(*member);
    partition.members.clear();
    partition.journal.clear();
    firstUndone = 0;
  } else {
    Undo(partition, mark.epoch);
  }
  // With marks at 3, 6 and 9 and a change at 7, going to 6 undoes the 7 and puts 9 out of reach.
  // The initial mark's epoch of 0 ends the loop.
  for (auto later = partition.marks.rbegin(); (*later)->epoch > firstUndone; ++later)
    (*later)->reachable = false;
  ++epoch_;
}

void Store::DeleteMark(const Mark& mark) {
  Require(mark.epoch != 0, PK_ERROR_still_in_use, "the initial mark cannot be deleted");
  Partition& partition = *mark.partition;
  // Marks are mostly deleted newest first.
  const auto place = std::find(partition.marks.rbegin(), partition.marks.rend(), &mark);
  Kill(**place);
  // The base of a reverse iterator lies one past its element, so stepping on once gives the mark
  // itself.
  partition.marks.erase(std::next(place).base());
  // Going to the initial mark kills the members without reading the journal, so nothing needs the
  // entries now.
  if (partition.marks.size() == 1) partition.journal.clear();
}

void Store::Undo(Partition& partition, std::uint64_t epoch) noexcept {
  auto& journal = partition.journal;
  // Newest first, so an entity recorded several times ends in its oldest state.
  for (; !journal.empty() && journal.back().epoch >= epoch; journal.pop_back()) {
    Partition::Change& change = journal.back();
    if (change.before) {
      change.entity->Restore(std::move(*change.before));
    } else if (change.undoAppend) {
      change.undoAppend(*change.entity);
    } else {
      Kill(*change.entity);
    }
  }
}

// Drops the changes since `epoch` that only a transaction needed: those to entities which the
// journal has already recorded since the newest mark.
void Store::Compact(Partition& partition, std::uint64_t epoch) noexcept {
  auto& journal = partition.journal;
  // Most calls change one partition, and the others' journals are left empty by the last call.
  if (journal.empty()) return;
  // With only the initial mark left, no entry is needed for going back.
  if (partition.marks.size() == 1) return journal.clear();
  auto first = journal.end();
  while (first != journal.begin() && std::prev(first)->epoch >= epoch) --first;
  const std::uint64_t newestMark = partition.marks.back()->epoch;
  const auto isCovered = [&](const Partition::Change& change) {
    // With the newest mark at 4, an entity saved in epoch 5 and again in 6 has 5 as `savedAt` in
    // its second entry. That entry goes, since the first already leads back to the mark.
    return change.savedAt >= newestMark;
  };
  journal.erase(std::remove_if(first, journal.end(), isCovered), journal.end());
}

// An epoch of its own makes the first edit of each entity take a new copy, so a nested transaction
// can be undone without touching what the outer one did before it.
Transaction::Transaction(Store& store) : store_(store), epoch_(++store.epoch_) {
  ++store_.openTransactions_;
}

Transaction::~Transaction() {
  const bool outermost = --store_.openTransactions_ == 0;
  if (!committed_) ++store_.resets_;
  for (Partition* partition : store_.partitions_) {
    if (!committed_) {
      Store::Undo(*partition, epoch_);
    } else if (outermost) {
      Store::Compact(*partition, epoch_);
    }
  }
}

}  // namespace quilmora::kernel
