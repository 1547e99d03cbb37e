// trace_log.cpp: the masked trace file and its archives.
#include "addin-v5/shell/trace_log.h"

#include <array>
#include <fstream>

#include "common/text.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

// Text gathers in memory until Flush converts it to UTF-16, masks each unit and appends the result
// to the current file; Trace does both steps at once. Rotate moves that file aside, so the next
// Flush starts a new one, but it does not flush first: text still pending goes to the new file.
// Read undoes the mask with the same exclusive or.
TraceLog::TraceLog(std::filesystem::path folder) : folder_(std::move(folder)) {}

void TraceLog::Trace(bool enabled, std::string_view text) {
  if (!enabled) return;
  Append(text);
  Flush();
}

std::size_t TraceLog::Flush() {
  if (text_.empty()) return 0;
  const std::u16string units = ToUtf16(text_);
  // Cleared before the file is opened, so text does not pile up while the folder cannot be
  // written.
  text_.clear();
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  std::ofstream file(File(), std::ios::binary | std::ios::app);
  if (!file) return 0;
  std::string bytes;
  bytes.reserve(2 * units.size());
  for (const char16_t unit : units) {
    // 'A' is 0x0041 and becomes 0xFFBE, stored low byte first as BE FF, the order in which Read
    // joins the two bytes.
    const auto masked = static_cast<std::uint16_t>(unit ^ kTraceMask);
    bytes += static_cast<char>(masked & 0xFF);
    bytes += static_cast<char>(masked >> 8);
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file ? units.size() : 0;
}

void TraceLog::Rotate(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 40> name{};
  std::strftime(name.data(), name.size(), "tvxlog_%Y_%m_%d_%H_%M_%S", &local);
  std::error_code ignored;
  if (!std::filesystem::exists(File(), ignored)) return;
  // A rename replaces what it lands on: a second archive of the same second is numbered.
  std::filesystem::path archive = folder_ / (std::string(name.data()) + ".log");
  for (int n = 1; std::filesystem::exists(archive, ignored); ++n)
    archive = folder_ / (std::string(name.data()) + "_" + std::to_string(n) + ".log");
  std::filesystem::rename(File(), archive, ignored);
}

std::u16string TraceLog::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::u16string text;
  char pair[2];
  // An odd last byte fails the two-byte read and is dropped.
  while (in.read(pair, 2)) {
    const auto unit = static_cast<std::uint16_t>(static_cast<unsigned char>(pair[0]) |
                                                 static_cast<unsigned char>(pair[1]) << 8);
    text += static_cast<char16_t>(unit ^ kTraceMask);
  }
  return text;
}

TraceLog& Trace() {
  static TraceLog trace(os::UserDataFolder());
  return trace;
}

}  // namespace quilmora::addin_v5
