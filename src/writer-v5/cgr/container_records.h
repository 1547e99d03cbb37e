// container_records.h: the small records of the container around a .cgr scene graph, which the
// annotation storages share.
#pragma once
#include <initializer_list>
#include <string_view>

#include "common/byte_writer.h"
#include "common/bytes.h"
#include "writer-v5/cgr/cgr_release.h"

namespace quilmora::writer::cgr {

// Big-endian, as every number of the container outside the scene graph.
class BigBytes : public ByteWriter {
 public:
  BigBytes() : ByteWriter(ByteOrder::kBig) {}

  // In UTF-16, with its end.
  void Name(std::u16string_view name);
};

struct StorageChild {
  std::u16string_view name;
  std::uint32_t id;
  bool storage;
};

// A storage's list of its children, big-endian.
Bytes StorageDirectory(std::uint32_t storage, std::initializer_list<StorageChild> children);
// The record that heads most streams: 01, the stamp and a value.
Bytes StreamHeader(CgrRelease release, std::uint32_t value);

}  // namespace quilmora::writer::cgr
