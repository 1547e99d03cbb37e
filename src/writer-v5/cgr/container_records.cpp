// container_records.cpp: the storage directories and stream headers of a .cgr container.
#include "writer-v5/cgr/container_records.h"

#include "writer-v5/cgr/cgr_bytes.h"

namespace quilmora::writer::cgr {

// Each record is built in a local buffer and its bytes returned; a directory's entries are
// gathered first, because the size that counts them stands ahead of them.
void BigBytes::Name(std::u16string_view name) {
  for (const char16_t unit : name) U16(unit);
  U16(0);
}

Bytes StorageDirectory(std::uint32_t storage, std::initializer_list<StorageChild> children) {
  BigBytes entries;
  for (const StorageChild& child : children) {
    // In bytes, with the closing zero: a name of 3 units takes 8, so its entry takes 14 + 8 = 22,
    // and a directory of that entry alone 12 + 22 = 34.
    const auto nameSize = static_cast<std::uint32_t>(2 * child.name.size() + 2);
    entries.U32(14 + nameSize);
    entries.U32(child.id);
    entries.U16(child.storage ? 1 : 2);
    entries.U32(nameSize);
    entries.Name(child.name);
  }
  BigBytes record;
  record.U32(static_cast<std::uint32_t>(12 + entries.Size()));
  record.U32(storage);
  record.U32(static_cast<std::uint32_t>(children.size()));
  record.Raw(entries.View());
  return record.Release();
}

Bytes StreamHeader(CgrRelease release, std::uint32_t value) {
  CgrBytes record;
  record.U8(1);
  record.U32(release.Stamp());
  record.U32(value);
  return record.Release();
}

}  // namespace quilmora::writer::cgr
