// interrupts.cpp: notes a signal, passes it on to the translator's cancel function, and ends a run
// that does not stop within a second.
#include "cli/interrupts.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace quilmora::cli {
namespace {

volatile std::sig_atomic_t received = 0;
std::atomic<CancelFunction> cancel = nullptr;

// A kernel call or a writer may not ask for a long time whether it should stop.
constexpr unsigned kSecondsToStop = 1;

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
  char earlier[kPathSize];
} undos[2];
std::atomic<int> readyUndo = -1;

void PrepareLine() {
  const int next = readyLine.load() == 0 ? 1 : 0;
  const std::string line = BatchSummary() + "\n";
  std::strncpy(lines[next], line.c_str(), kLineSize - 1);
  lines[next][kLineSize - 1] = '\0';
  readyLine = next;
}

extern "C" void OnLimit(int) {
  // Whether or not the translator has put the document in place, the earlier file returns.
  if (const int undo = readyUndo.load(); undo >= 0) {
    if (undos[undo].earlier[0] != '\0')
      rename(undos[undo].earlier, undos[undo].output);
    else
      unlink(undos[undo].output);
  }
  if (const int line = readyLine.load(); line >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, lines[line], strlen(lines[line]));
  }
  constexpr int kSignalled = 128;
  _exit(kSignalled + received);
}

extern "C" void OnSignal(int signal) {
  received = signal;
  // It only sets a flag of the translator's, which is safe in a handler.
  if (const CancelFunction function = cancel.load()) function(1);
  alarm(kSecondsToStop);
}

}  // namespace

void WatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
  struct sigaction limit {};
  limit.sa_handler = OnLimit;
  sigemptyset(&limit.sa_mask);
  sigaction(SIGALRM, &limit, nullptr);
}

void SetCancel(CancelFunction function) { cancel = function; }

int Interruption() { return received; }

void SetBatchSize(int inputs) {
  counts = {.inputs = inputs};
  PrepareLine();
}

void CountFinished(bool translated, bool withLosses) {
  ++(translated ? counts.translated : counts.failed);
  if (withLosses) ++counts.withLosses;
  PrepareLine();
}

std::string BatchSummary() {
  const int left = counts.inputs - counts.translated - counts.failed;
  return fmt::format("{} of {} inputs translated{}{}{}", counts.translated, counts.inputs,
                     counts.withLosses ? fmt::format(", {} with losses", counts.withLosses) : "",
                     counts.failed ? fmt::format(", {} failed", counts.failed) : "",
                     left ? fmt::format(", {} not finished", left) : "");
}

void SaidLastLine() { readyLine = -1; }

void SetUndo(const os::Path& output, const os::Path& earlier) {
  if (output.empty() || output.native().size() >= kPathSize ||
      earlier.native().size() >= kPathSize) {
    readyUndo = -1;
    return;
  }
  const int next = readyUndo.load() == 0 ? 1 : 0;
  std::strncpy(undos[next].output, output.c_str(), kPathSize - 1);
  std::strncpy(undos[next].earlier, earlier.c_str(), kPathSize - 1);
  readyUndo = next;
}

}  // namespace quilmora::cli
