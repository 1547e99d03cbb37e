// file_access.cpp: the access test and the raw field reader.
#include "model-v5/container/file_access.h"

#include <algorithm>
#include <cstring>

#include "os/files.h"

namespace quilmora::v5 {

int C5AccessFile(std::string_view path, int mode) {
  constexpr int kRead = 4, kWrite = 2;
  if (mode < 0 || mode % 2 != 0 || mode > (kRead | kWrite)) return -1;
  // A path with a zero byte would be tested short of its end.
  if (path.empty() || path.find('\0') != std::string_view::npos) return -1;
  return os::CheckAccess(os::Path(path), (mode & kRead) != 0, (mode & kWrite) != 0) ? -1 : 0;
}

std::optional<std::array<std::int32_t, 2>> C5ReadRawField(ByteView field, std::size_t length,
                                                          bool swapped) {
  constexpr std::size_t kFieldSize = 2 * sizeof(std::int32_t);
  if (length > kFieldSize || field.size() < (swapped ? kFieldSize : length)) return std::nullopt;
  std::array<std::uint8_t, kFieldSize> area{};
  if (swapped)
    std::reverse_copy(field.begin() + (kFieldSize - length), field.begin() + kFieldSize,
                      area.begin());
  else
    std::copy_n(field.begin(), length, area.begin());
  std::array<std::int32_t, 2> words;
  std::memcpy(words.data(), area.data(), kFieldSize);
  return words;
}

}  // namespace quilmora::v5
