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
  const auto now = static_cast<std::uint32_t>(os::Now());
  const auto draw = [&](int serialDigits) {
    return Guid{digits(8), digits(3), now, digits(serialDigits)};
  };
  DocumentIds ids{draw(1), draw(1), draw(3), draw(4), draw(1), {}};
  // As a session makes them: one host, process and time, and serials that climb by two.
  constexpr std::uint32_t kSerialStep = 2;
  Guid next = draw(3);
  // The last of them must still have three digits, or the storage names grow.
  constexpr auto kLastStep = kSerialStep * (std::tuple_size_v<decltype(ids.containers)> - 1);
  next.serial = std::min<std::uint32_t>(next.serial, 0xFFF - kLastStep);
  ids.compound = {next.host, next.process, now, ids.compound.serial};
  for (Guid& container : ids.containers) {
    container = next;
    next.serial += kSerialStep;
  }
  return ids;
}

}  // namespace quilmora::writer
