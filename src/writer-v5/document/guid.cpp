// guid.cpp: the stored and printed forms of an identifier, and how new ones are drawn.
#include "writer-v5/document/guid.h"

#include <fmt/core.h>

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

namespace {

constexpr std::array<Guid, 15> kPartContainers = {{
    {0xF04075B5, 0x52C, 0x4163D933, 0x286},  // geometry
    {0xF04075B5, 0x52C, 0x4163D934, 0x288},  // body records
    {0xF04075B5, 0x52C, 0x4163D934, 0x28A},  // geometric ids
    {0xF04075B5, 0x52C, 0x4163D934, 0x28C},  // feature ids
    {0xF04075B5, 0x52C, 0x4163D935, 0x310},  // layers and filters
    {0xF04075B5, 0x52C, 0x4163D93E, 0x3B0},  // display mesh
    {0x7274EC3A, 0xEE0, 0x4AADDBC8, 0x40C},  // selection sets
    {0x22586154, 0x96C, 0x46D255EC, 0x5FF},  // cameras
    {0x0, 0x1220, 0x46012467, 0x138E},       // materials
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x949},  // drafting objects
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x94C},  // drafting standard
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x94F},  // annotation geometry ids
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x951},  // annotation catalogue
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x953},  // annotation geometry
    {0xAD82FA52, 0x550, 0x4435E9A9, 0x955},  // its naming
}};
constexpr Guid kPartCompound{0xF04075B5, 0x52C, 0x4163D931, 0x7};
constexpr Guid kProductCompound{0xBA8D9A49, 0x5B0, 0x41AAE2CB, 0x250};
constexpr Guid kProductMaterials{0x0, 0x1118, 0x46E91C35, 0xA53};
// Not the form of any identifier: the product's has 31 digits.
constexpr std::string_view kPartRootName = ".b57540f02c0500003fd96341c2030000";
constexpr std::string_view kProductRootName = ".499a8dbab0050000cee2aa417030000";

}  // namespace

DocumentIds MakeDocumentIds(std::string_view path, DocumentKind kind) {
  // By the file's name alone, so that a reproduced output does not depend on its folder.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  std::mt19937_64 random(os::RandomSeed() ^ std::hash<std::string_view>()(name));
  // No digit is 0, so that the names always have the same length.
  const auto digits = [&random](int count) {
    std::uint32_t word = 0;
    for (int i = 0; i < count; ++i)
      word = word << 4 | static_cast<std::uint32_t>(1 + random() % 15);
    return word;
  };
  const auto now = static_cast<std::uint32_t>(os::Now());
  // Each of the three draws its own host and process digits. The document's and the product
  // container's serials have one digit, the part container's three.
  DocumentIds ids{.document = {digits(8), digits(3), now, digits(1)},
                  .productContainer = {digits(8), digits(3), now, digits(1)},
                  .partContainer = {digits(8), digits(3), now, digits(3)},
                  .root = {digits(8), digits(3), now, digits(4)},
                  .rootName = {},
                  .compound = kPartCompound,
                  .containers = kPartContainers};
  switch (kind) {
    case DocumentKind::kPart:
      ids.rootName = kPartRootName;
      break;
    case DocumentKind::kProduct:
      ids.rootName = kProductRootName;
      ids.compound = kProductCompound;
      ids.containers = {};
      ids.containers[0] = kProductMaterials;
      break;
    default:
      ids.rootName = ids.root.RootName();
      break;
  }
  return ids;
}

}  // namespace quilmora::writer
