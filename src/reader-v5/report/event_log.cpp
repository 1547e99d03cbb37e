// event_log.cpp: the event lines. Their odd spacing is the trace format.
#include "reader-v5/report/event_log.h"

#include <fmt/core.h>

#include <filesystem>

#include "os/clock.h"
#include "os/memory.h"

namespace quilmora::reader {

// Sends a trace of a translation to the host's callback, one line at a time. The start call stores
// the wall and processor clocks that the end call subtracts, and each file size read in between
// adds to a running total.
void EventLog::BeginTranslation(const std::string& path) {
  if (!callback_) return;
  startTime_ = os::Now();
  startClock_ = std::clock();
  Send("TTB \n");
  Send("0C1F1 \n");
  LogDateTime();
  Send(fmt::format("TIFP : {}\n", path));
  Send(fmt::format("TFSKB : {}\n", FileSizeOf(path)));
  LogMemoryUsage();
}

void EventLog::EndTranslation() const {
  if (!callback_) return;
  LogMemoryUsage();
  LogDateTime();
  Send(fmt::format("TTTIS : {:f}\n", std::difftime(os::Now(), startTime_)));
  // Multiplying before dividing keeps the milliseconds: at 1000000 ticks per second, 2500000 ticks
  // give 2500.
  Send(fmt::format("TTCTIMS : {} \n", (std::clock() - startClock_) * 1000 / CLOCKS_PER_SEC));
  Send(fmt::format("TTIFSKB : {} \n", inputBytes_ >> 10));
  Send("1C1F1\n");
  Send("TTE \n");
}

void EventLog::MeetComponentFile(const std::string& path) {
  // Send checks the callback too, but the file size would already have been read and counted by
  // then.
  if (!callback_) return;
  Send(fmt::format("TCFP :  {}\n", path));
  Send(fmt::format("TFSKB :  {}\n", FileSizeOf(path)));
}

void EventLog::BeginComponent(ComponentKind kind) const {
  Send(fmt::format("0C2F{} : \n", static_cast<int>(kind)));
  LogMemoryUsage();
}

void EventLog::EndComponent(ComponentKind kind) const {
  Send(fmt::format("1C2F{} : \n", static_cast<int>(kind)));
  LogMemoryUsage();
}

void EventLog::Send(const std::string& line) const {
  if (callback_) callback_(line.c_str());
}

void EventLog::LogDateTime() const {
  const std::time_t now = os::Now();
  Send(fmt::format(" TLD : {} \t TLT :{} \n", os::FormatTime(now, " %x"),
                   os::FormatTime(now, "%X")));
}

void EventLog::LogMemoryUsage() const {
  if (!callback_) return;
  const os::MemoryUsage memory = os::GetMemoryUsage();
  Send("TPMS\n");
  Send(fmt::format("TPMSTM {} \n", memory.total >> 20));
  Send(fmt::format("TPMSVM {} \n", memory.mapped >> 20));
  Send(fmt::format("TPMSCM {} \n", memory.resident >> 20));
  Send(fmt::format("TPMSRM {} \n", (memory.mapped - memory.resident) >> 20));
  Send("\n");
}

// The total is kept in bytes and rounded once at the end: two files of 1536 bytes log 1 each but 3
// together. A file whose size cannot be read logs 0 and adds nothing.
std::uintmax_t EventLog::FileSizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return 0;
  inputBytes_ += size;
  return size >> 10;
}

}  // namespace quilmora::reader
