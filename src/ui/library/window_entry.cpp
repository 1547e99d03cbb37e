// window_entry.cpp: the C entry by which the command opens the host window.
#include <quilmora/export.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <type_traits>

#include "ui/host_window.h"

namespace {

// Runs the host window behind a C entry point. Exceptions end here, since a C caller cannot handle
// them: each becomes a message in the caller's buffer and a result of -1.
void CopyError(std::string_view text, char* error, int errorSize) {
  if (!error || errorSize <= 0) return;
  // The last byte is kept for the terminator: an errorSize of 8 copies at most 7 characters.
  const std::size_t size = std::min(text.size(), static_cast<std::size_t>(errorSize - 1));
  std::memcpy(error, text.data(), size);
  error[size] = '\0';
}

}  // namespace

QUILMORA_EXPORT int QuilmoraRunHostWindow(void* host, char* error, int errorSize) {
  if (!host) {
    CopyError("no host to open the window on", error, errorSize);
    return -1;
  }
  try {
    return quilmora::ui::RunHostWindow(*static_cast<quilmora::ui::WindowHost*>(host));
  } catch (const std::exception& failure) {
    CopyError(failure.what(), error, errorSize);
  } catch (...) {
    CopyError("the window failed", error, errorSize);
  }
  return -1;
}

static_assert(std::is_same_v<decltype(QuilmoraRunHostWindow), HostWindowFunction>);
