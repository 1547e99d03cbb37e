// event_log.h: the terse lines of time, size and memory that a host may keep as a trace.
#pragma once
#include <quilmora/ambrisk.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace quilmora::reader {

// Does nothing without a callback.
class EventLog {
 public:
  enum class ComponentKind { kV4Model = 1, kPart = 2 };

  explicit EventLog(LogTranslationEventFn callback) : callback_(callback) {}

  void BeginTranslation(const std::string& path);
  void EndTranslation() const;

  void MeetComponentFile(const std::string& path);
  void BeginComponent(ComponentKind kind) const;
  void EndComponent(ComponentKind kind) const;

 private:
  void Send(const std::string& line) const;
  void LogDateTime() const;
  void LogMemoryUsage() const;
  // In KiB; also adds it to the total.
  std::uintmax_t FileSizeOf(const std::string& path);

  LogTranslationEventFn callback_;
  std::time_t startTime_ = 0;
  std::clock_t startClock_ = 0;
  std::uintmax_t inputBytes_ = 0;
};

}  // namespace quilmora::reader
