// lookup.h: reads a map without inserting into it.
#pragma once

namespace quilmora {

// A copy of the value under `key`, or `absent`. For small values: numbers and pointers.
template <class Map>
typename Map::mapped_type Lookup(const Map& map, const typename Map::key_type& key,
                                 typename Map::mapped_type absent = {}) {
  const auto found = map.find(key);
  return found == map.end() ? absent : found->second;
}

// The address of the value under `key`, or null.
template <class Map>
auto* FindValue(Map& map, const typename Map::key_type& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace quilmora
