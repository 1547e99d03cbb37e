// interrupts.h: SIGINT and SIGTERM stop a run at its next safe point, rather than anywhere, and
// within a second in any case.
#pragma once
#include <string>

#include "os/paths.h"

namespace quilmora::cli {

// From here on, the first SIGINT or SIGTERM is noted and cancels the translation under way; a
// second one kills at once. A run that has not stopped half a second after the first ends then,
// with its last line, as though it had stopped, and takes back the document under way (SetUndo);
// its exit fits in the rest of the second.
void WatchInterrupts();

// What a signal handler may call to cancel a translation; null for none.
using CancelFunction = int (*)(int flag);
void SetCancel(CancelFunction cancel);
CancelFunction Cancel();

// What a run ended by the second's limit, or by a second signal, does last, in the handler: a
// batch ends its workers, whose files go with them. Null for nothing.
using EndFunction = void (*)();
void SetEnd(EndFunction end);

// The time that a run has after the first signal before it ends as though it had stopped: half a
// second by default.
void SetTimeToStop(long microseconds);

// The signal that arrived, or 0.
int Interruption();

// The run's work is over: a signal from here on would stop nothing, yet could end the process
// between the last check and the exit, without the count, so SIGINT and SIGTERM are ignored.
void IgnoreLateSignals();

// The inputs of a batch, and the outcome of each one that finished, for its last line.
void SetBatchSize(int inputs);
void CountFinished(bool translated, bool withLosses);
// Such as "3 of 4 inputs translated, 1 with losses, 1 failed"; what was not finished is said.
std::string BatchSummary();
// A run's own last line for the second's limit, in place of the batch's count.
void SetLastLine(const std::string& line);
// The last line has been written, so a run ended by the second's limit does not write it again.
void SaidLastLine();

// The document under way, which a run ended by the second's limit removes, and an open descriptor
// of the file that it replaces (-1 if none), which is put back under `restore`, a private name
// beside it, and then renamed into place; an empty output for none.
void SetUndo(const os::Path& output, int earlier = -1, const os::Path& restore = {});

// Puts the file that `earlier` holds open back under `output`, by way of the private name
// `restore`; a link is put back as a link. Safe in a signal handler.
bool PutBack(int earlier, const char* restore, const char* output);

}  // namespace quilmora::cli
