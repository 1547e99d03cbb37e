// main.cpp: quilmora-mesher PARENT, Open CASCADE's mesher for the process PARENT, which started
// it. A fresh program rather than a fork of the parent, whose page tables the fork copied and
// whose every written page then faulted once more in the parent.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "kernel/mesher/child/serve.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Ended with the parent: the signal comes when the thread that started it ends, and that thread
  // lasts as long as the parent.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  try {
    if (getppid() != static_cast<pid_t>(std::stol(argv[1]))) return 1;
  } catch (...) {
    return 2;
  }
  // Held open here, a pipe of the parent's would not see its end when its owner closed it.
  close_range(quilmora::kernel::kMeshingChildSocket + 1, ~0U, 0);
  // Without the exit's handlers: the parent reads nothing more from it.
  _exit(QuilmoraServeMeshes(quilmora::kernel::kMeshingChildSocket));
}
