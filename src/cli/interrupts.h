// interrupts.h: SIGINT and SIGTERM stop a run at its next safe point, rather than anywhere.
#pragma once

namespace quilmora::cli {

// From here on, the first SIGINT or SIGTERM is noted and cancels the translation under way; a
// second one kills at once.
void WatchInterrupts();

// What a signal handler may call to cancel a translation; null for none.
using CancelFunction = int (*)(int flag);
void SetCancel(CancelFunction cancel);

// The signal that arrived, or 0.
int Interruption();

}  // namespace quilmora::cli
