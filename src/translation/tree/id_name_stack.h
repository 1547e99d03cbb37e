// id_name_stack.h: the problems met while a tree is built, kept until its owner reports them.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quilmora::translation {

class IdNameStack {
 public:
  struct Entry {
    int id = 0;        // A message of the catalogue.
    std::string name;  // Of the body or part concerned; may be empty.
    int number = 0;    // The tag of the entity concerned.
  };

  void Report(int id, std::string name, int number) {
    entries_.push_back({id, std::move(name), number});
  }
  bool IsEmpty() const { return entries_.empty(); }
  // The newest, left in place.
  std::optional<Entry> Top() const {
    if (IsEmpty()) return std::nullopt;
    return entries_.back();
  }
  // Takes off the newest.
  std::optional<Entry> Pop() {
    if (IsEmpty()) return std::nullopt;
    Entry newest = std::move(entries_.back());
    entries_.pop_back();
    return newest;
  }
  // Takes off the newest, of which only its message is wanted.
  std::optional<int> PopId() {
    const std::optional<Entry> newest = Pop();
    return newest ? std::optional(newest->id) : std::nullopt;
  }
  // Also gives back what many entries had taken.
  void Clear() { std::vector<Entry>().swap(entries_); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace quilmora::translation
