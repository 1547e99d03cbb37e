// file_access.h: the access test made before a document file is opened, and the raw field of a
// geometry record read in the file's byte order.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/bytes.h"

namespace quilmora::v5 {

// Modes as the platform's access test takes them: 0 existence, 2 write, 4 read, 6 both.
// 0 when the file allows the access; -1 otherwise, and for any other mode without asking.
int C5AccessFile(std::string_view path, int mode);

// The first `length` bytes of an 8-byte field as two words, the rest zero; on a swapped file the
// field's last `length` bytes, last first. Nothing when the field is shorter than it must be.
std::optional<std::array<std::int32_t, 2>> C5ReadRawField(ByteView field, std::size_t length,
                                                          bool swapped);

}  // namespace quilmora::v5
