// trace_log.h: the add-in's own trace for support, kept masked so that it is not plain text, and
// archived under a dated name whenever tracing stops and at every connection.
#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace quilmora::addin_v5 {

// Every UTF-16 unit of the file is the text's unit combined with this by exclusive or.
inline constexpr std::uint16_t kTraceMask = 0xFFFF;

class TraceLog {
 public:
  // In `folder`, which is made when the first line is written.
  explicit TraceLog(std::filesystem::path folder);

  std::filesystem::path File() const { return folder_ / "tvxlog.log"; }

  // Appends and flushes at once when `enabled`; nothing otherwise.
  void Trace(bool enabled, std::string_view text);
  void Append(std::string_view text) { text_ += text; }
  // The units written; 0 when the file cannot be opened, and the collected text is lost then.
  std::size_t Flush();
  // Renames the file to tvxlog_YYYY_MM_DD_HH_MM_SS.log by the local time `now`. A missing file is
  // no error.
  void Rotate(std::time_t now = std::time(nullptr));

  // The text of a trace file, unmasked.
  static std::u16string Read(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
  std::string text_;
};

// The add-in's trace, in the user's data folder: the installation may be read-only.
TraceLog& Trace();

}  // namespace quilmora::addin_v5
