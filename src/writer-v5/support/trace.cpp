// trace.cpp: the trace log's file and its number formats.
#include "writer-v5/support/trace.h"

#include <fmt/core.h>

#include <cstdlib>

namespace quilmora::writer {
namespace {

// Keeps one trace file for the whole process and formats the values that CallTrace writes to it.
// StartTrace opens the file, LogFile hands it to each CallTrace, and a single StopTrace closes it
// for all of them, however many starts came before.
constexpr char kFileName[] = "TVX_PLENTAWX_LOGFILE.log";

struct TraceLog {
  std::FILE* file = nullptr;
  int starts = 0;  // A stop does not lower it, so that a later session appends.
} traceLog;

}  // namespace

std::FILE* LogFile() { return traceLog.file; }

int StartTrace() {
  const char* wanted = std::getenv("TVX_PLENTAWX_LOGFILE");
  // The variable decides only while starts is 0; after a successful start, later calls go on
  // whatever it says.
  if (traceLog.starts == 0 && (wanted == nullptr || std::string_view(wanted) != "TRUE")) return 0;
  ++traceLog.starts;
  if (traceLog.file == nullptr) {
    const char* folder = std::getenv("TVX_PLENTAWX_LOGFILE_PATH");
    const std::string path = folder ? fmt::format("{}/{}", folder, kFileName) : kFileName;
    traceLog.file = std::fopen(path.c_str(), traceLog.starts == 1 ? "w" : "a");
    // The zero reports tracing as off and lets a later call try again.
    if (traceLog.file == nullptr) traceLog.starts = 0;
  }
  return traceLog.starts;
}

void StopTrace() {
  if (traceLog.file != nullptr) std::fclose(traceLog.file);
  // Live CallTrace objects test this pointer before they write, so the null stops them from using
  // a closed stream.
  traceLog.file = nullptr;
}

CallTrace::CallTrace(std::string_view className, std::string_view operation) : isOn_(true) {
  if (*this) Line(fmt::format("{}::{}", className, operation));
}

const CallTrace& CallTrace::Line(std::string_view text) const {
  if (*this) {
    std::fwrite(text.data(), 1, text.size(), LogFile());
    std::fputc('\n', LogFile());
  }
  return *this;
}

int CallTrace::Return(int result) const {
  Argument("Return", result);
  return result;
}

std::string CallTrace::Format(int value) { return std::to_string(value); }
std::string CallTrace::Format(std::size_t value) { return std::to_string(value); }
// Padded to 14 characters so that columns line up: 1.5 gets four leading spaces before 1.50000000.
std::string CallTrace::Format(double value) { return fmt::format("{:14.8f}", value); }
std::string CallTrace::Format(Vec2 value) { return Join(" ", value.x, value.y); }
std::string CallTrace::Format(Interval value) { return Join(" ", value.low, value.high); }
std::string CallTrace::Format(const Vec3& value) { return Join(" ", value.x, value.y, value.z); }
std::string CallTrace::Format(const QNRColor& value) {
  return Join(" ", value.red, value.green, value.blue);
}
std::string CallTrace::Format(EntityName value) { return std::string(value.value_or("(null)")); }

}  // namespace quilmora::writer
