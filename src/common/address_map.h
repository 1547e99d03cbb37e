// address_map.h: a map from objects' addresses to small values, for the hot tables of a
// modelling step that only ever add.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quilmora {

// Slots probed in turn from a place that the address picks, at most half full. Keys are never
// taken out, so a search ends at the first empty slot. Faster than a node-based map where steps
// ask it thousands of times; nothing is said of its order.
template <class Key, class Value>
class AddressMap {
  static_assert(std::is_pointer_v<Key>, "keyed by address");

 public:
  // The value of `key`, or null.
  Value* Find(Key key) {
    return const_cast<Value*>(static_cast<const AddressMap&>(*this).Find(key));
  }
  const Value* Find(Key key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t place = FirstSlot(key);; ++place) {
      const auto& [held, value] = slots_[place & (slots_.size() - 1)];
      if (held == key) return &value;
      if (held == nullptr) return nullptr;
    }
  }

  // The value of `key`, first value-initialised if the key is new.
  Value& operator[](Key key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    for (std::size_t place = FirstSlot(key);; ++place) {
      auto& [held, value] = slots_[place & (slots_.size() - 1)];
      if (held == key) return value;
      if (held != nullptr) continue;
      held = key;
      ++used_;
      return value;
    }
  }

  // Makes room for this many more keys.
  void Reserve(std::size_t more) {
    while (2 * (used_ + more) > slots_.size()) Grow();
  }

 private:
  static std::size_t FirstSlot(Key key) { return std::hash<Key>{}(key)*0x9E3779B97F4A7C15ULL >> 7; }

  void Grow() {
    std::vector<std::pair<Key, Value>> old = std::exchange(
        slots_, std::vector<std::pair<Key, Value>>(std::max<std::size_t>(64, 2 * slots_.size())));
    used_ = 0;
    for (auto& [key, value] : old)
      if (key != nullptr) (*this)[key] = std::move(value);
  }

  std::vector<std::pair<Key, Value>> slots_;
  std::size_t used_ = 0;
};

}  // namespace quilmora
