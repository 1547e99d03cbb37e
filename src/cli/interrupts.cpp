// interrupts.cpp: notes a signal, passes it on to the translator's cancel function, and ends a run
// that does not stop within a second.
#include "cli/interrupts.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "os/own_files.h"

namespace quilmora::cli {
namespace {

volatile std::sig_atomic_t received = 0;
std::atomic<CancelFunction> cancel = nullptr;
std::atomic<EndFunction> ending = nullptr;

// A kernel call or a writer may not ask for a long time whether it should stop. The limit leaves
// room within the second for the exit itself, which unmaps all that a large model took.
constexpr long kMicrosecondsToStop = 500'000;
std::atomic<long> microsecondsToStop = kMicrosecondsToStop;

struct Counts {
  int inputs = 0, translated = 0, withLosses = 0, failed = 0;
} counts;

// What the handler of the second's limit writes and removes: made ready beforehand, since a
// handler may only write, rename and unlink. Two buffers, so that one is whole while the other is
// made.
constexpr std::size_t kLineSize = 256;
char lines[2][kLineSize];
std::atomic<int> readyLine = -1;
// The document under way, and the private name of the file that it replaces, if any.
constexpr std::size_t kPathSize = 4096;
struct Undo {
  char output[kPathSize];
  int earlier;
  char restore[kPathSize];
} undos[2];
std::atomic<int> readyUndo = -1;

void PrepareLine(const std::string& text) {
  const int next = readyLine.load() == 0 ? 1 : 0;
  const std::string line = text + "\n";
  std::strncpy(lines[next], line.c_str(), kLineSize - 1);
  lines[next][kLineSize - 1] = '\0';
  readyLine = next;
}

extern "C" void OnLimit(int) {
  // Whether or not the translator has put the document in place, the earlier file returns.
  if (const int undo = readyUndo.load(); undo >= 0) {
    if (undos[undo].earlier >= 0)
      PutBack(undos[undo].earlier, undos[undo].restore, undos[undo].output);
    else
      unlink(undos[undo].output);
  }
  // The drafts, reservations and private folders that the run had among the user's files.
  quilmora::os::RemoveOwnFiles();
  if (const EndFunction end = ending.load()) end();
  if (const int line = readyLine.load(); line >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, lines[line], strlen(lines[line]));
  }
  constexpr int kSignalled = 128;
  _exit(kSignalled + received);
}

extern "C" void OnSignal(int signal) {
  // A reader that is gone signals again at every later write: only its first counts.
  if (signal == SIGPIPE && received != 0) return;
  // A second signal ends the run at once, as the limit would.
  if (received != 0) OnLimit(signal);
  received = signal;
  // It only sets a flag of the translator's, which is safe in a handler.
  if (const CancelFunction function = cancel.load()) function(1);
  // setitimer is safe in a handler, as alarm is.
  const itimerval limit{.it_interval = {},
                        .it_value = {.tv_sec = 0, .tv_usec = microsecondsToStop.load()}};
  setitimer(ITIMER_REAL, &limit, nullptr);
}

}  // namespace

void WatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The limit's handler must not run inside this one, nor a second signal's.
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE, SIGALRM}) sigaddset(&action.sa_mask, signal);
  // A reader that goes away, as `| head` does, stops the run as a signal from the user would,
  // rather than ending it with its drafts and reservations left behind.
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaction(signal, &action, nullptr);
  // A file size limit is met as a full disk: the write fails, and the run reports it and removes
  // what it had begun, rather than dying with its drafts and reservations left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction limit {};
  limit.sa_handler = OnLimit;
  sigemptyset(&limit.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&limit.sa_mask, signal);
  sigaction(SIGALRM, &limit, nullptr);
}

void SetCancel(CancelFunction function) { cancel = function; }

CancelFunction Cancel() { return cancel; }

void SetEnd(EndFunction end) { ending = end; }

void SetTimeToStop(long microseconds) { microsecondsToStop = microseconds; }

int Interruption() { return received; }

void IgnoreLateSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) std::signal(signal, SIG_IGN);
}

void SetBatchSize(int inputs) {
  counts = {.inputs = inputs};
  PrepareLine(BatchSummary());
}

void CountFinished(bool translated, bool withLosses) {
  ++(translated ? counts.translated : counts.failed);
  if (withLosses) ++counts.withLosses;
  PrepareLine(BatchSummary());
}

std::string BatchSummary() {
  const int left = counts.inputs - counts.translated - counts.failed;
  return fmt::format("{} of {} inputs translated{}{}{}", counts.translated, counts.inputs,
                     counts.withLosses ? fmt::format(", {} with losses", counts.withLosses) : "",
                     counts.failed ? fmt::format(", {} failed", counts.failed) : "",
                     left ? fmt::format(", {} not finished", left) : "");
}

void SetLastLine(const std::string& line) { PrepareLine(line); }

void SaidLastLine() { readyLine = -1; }

void SetUndo(const os::Path& output, int earlier, const os::Path& restore) {
  if (output.empty() || output.native().size() >= kPathSize ||
      restore.native().size() >= kPathSize) {
    readyUndo = -1;
    return;
  }
  const int next = readyUndo.load() == 0 ? 1 : 0;
  std::strncpy(undos[next].output, output.c_str(), kPathSize - 1);
  undos[next].earlier = earlier;
  std::strncpy(undos[next].restore, restore.c_str(), kPathSize - 1);
  readyUndo = next;
}

bool PutBack(int earlier, const char* restore, const char* output) {
  // Through the descriptor's own entry, which names the file and not what a link points to.
  char entry[64] = "/proc/self/fd/";
  char digits[16];
  int length = 0;
  for (unsigned value = static_cast<unsigned>(earlier); length == 0 || value > 0; value /= 10)
    digits[length++] = static_cast<char>('0' + value % 10);
  std::size_t at = std::strlen(entry);
  while (length > 0) entry[at++] = digits[--length];
  entry[at] = '\0';
  unlink(restore);
  const bool back = linkat(AT_FDCWD, entry, AT_FDCWD, restore, AT_SYMLINK_FOLLOW) == 0 &&
                    rename(restore, output) == 0;
  // Where the output is that file still, the rename does nothing and leaves the second name.
  unlink(restore);
  return back;
}

}  // namespace quilmora::cli
