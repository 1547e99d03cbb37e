// interrupts.cpp: notes a signal, and passes it on to the translator's cancel function.
#include "cli/interrupts.h"

#include <atomic>
#include <csignal>

namespace quilmora::cli {
namespace {

volatile std::sig_atomic_t received = 0;
std::atomic<CancelFunction> cancel = nullptr;

extern "C" void OnSignal(int signal) {
  received = signal;
  // It only sets a flag of the translator's, which is safe in a handler.
  if (const CancelFunction function = cancel.load()) function(1);
}

}  // namespace

void WatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

void SetCancel(CancelFunction function) { cancel = function; }

int Interruption() { return received; }

}  // namespace quilmora::cli
