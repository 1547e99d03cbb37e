// bytes.h: the names for raw data and its byte order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace quilmora {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class ByteOrder { kLittle, kBig };

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Pieces of a stream, one after another.
inline Bytes Joined(std::vector<Bytes> pieces) {
  if (pieces.empty()) return {};
  Bytes joined = std::move(pieces.front());
  for (std::size_t i = 1; i < pieces.size(); ++i)
    joined.insert(joined.end(), pieces[i].begin(), pieces[i].end());
  return joined;
}

}  // namespace quilmora
