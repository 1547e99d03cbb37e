// guid.cpp: the stored and printed forms of an identifier, and how new ones are drawn.
#include "writer-v5/document/guid.h"

#include <fmt/core.h>

#include <algorithm>
#include <random>

#include "common/byte_cursor.h"
#include "os/clock.h"

namespace quilmora::writer {

Guid Guid::FromBytes(ByteView bytes) {
  ByteCursor in(bytes, ByteOrder::kBig);
  return {in.U32(), in.U32(), in.U32(), in.U32()};
}

std::array<std::uint8_t, 16> Guid::ToBytes() const {
  const std::uint32_t words[] = {host, process, time, serial};
  std::array<std::uint8_t, 16> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
  return bytes;
}

std::string Guid::StorageName() const {
  return fmt::format("{:x}_{:x}_{:x}_{:x}", host, process, time, serial);
}

std::string Guid::RootName() const {
  std::string name = ".";
  for (const std::uint32_t word : {host, process, time, serial})
    for (int i = 0; i < 4; ++i) name += fmt::format("{:02x}", word >> (8 * i) & 0xFF);
  return name;
}

DocumentIds MakeDocumentIds(std::string_view path) {
  std::mt19937_64 random(os::RandomSeed() ^ std::hash<std::string_view>()(path));
  // No digit is 0, so that the storage names always have the same length.
  const auto digits = [&random](int count) {
    std::uint32_t word = 0;
    for (int i = 0; i < count; ++i)
      word = word << 4 | static_cast<std::uint32_t>(1 + random() % 15);
    return word;
  };
  // As a session makes them: the containers' serials climb by two.
  const auto now = static_cast<std::uint32_t>(os::Now());
  const std::uint32_t host = digits(8), process = digits(3);
  // The document, its product container and its compound have one-digit serials of their own.
  std::vector<std::uint32_t> serials;
  while (serials.size() < 3)
    if (const std::uint32_t serial = digits(1); std::ranges::find(serials, serial) == serials.end())
      serials.push_back(serial);
  const auto identify = [&](std::uint32_t serial) { return Guid{host, process, now, serial}; };
  // The root's name is no such identifier, only drawn from the same source. The two containers of
  // the specification tree draw a host and a process of their own.
  DocumentIds ids{identify(serials[0]),
                  {digits(8), digits(3), now, serials[1]},
                  {},
                  {digits(8), digits(3), now, digits(4)},
                  identify(serials[2]),
                  {}};
  constexpr std::uint32_t kSerialStep = 2;
  // The part's container comes just before the others, and the last of them must still have three
  // digits, or the storage names grow.
  constexpr auto kLastStep = kSerialStep * std::tuple_size_v<decltype(ids.containers)>;
  Guid next{host, process, now, digits(3)};
  next.serial = std::clamp<std::uint32_t>(next.serial, 0x100 + kSerialStep, 0xFFF - kLastStep);
  ids.partContainer = {digits(8), digits(3), now, next.serial - kSerialStep};
  for (Guid& container : ids.containers) {
    container = next;
    next.serial += kSerialStep;
  }
  return ids;
}

}  // namespace quilmora::writer
