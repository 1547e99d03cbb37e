// kernel_session.h: a kernel session for one translation, unless the host already has one.
#pragma once
#include "os/paths.h"

namespace quilmora::translation {

// Names the installation's "schema" folder in P_SCHEMA. TVX_OK, or TVX_NO_SCHEMA_FOLDER.
[[nodiscard]] int SetSchemaEnvironment(const os::Path& installationFolder);

// A session that the host started is neither given a frustrum nor stopped.
class KernelSession {
 public:
  KernelSession() = default;
  KernelSession(const KernelSession&) = delete;
  KernelSession& operator=(const KernelSession&) = delete;
  ~KernelSession() { StopKernelSession(); }

  // True if no session runs in this process.
  static bool NeedsOwnKernelSession();

  // Starts a session with our frustrum if none runs. False if the kernel refused.
  [[nodiscard]] bool StartKernelSession();
  // False if the kernel refused to stop our own session.
  bool StopKernelSession();
  // Leaves our own session running, because the host is about to receive tags from it.
  void HandOver() { isOwn_ = false; }

 private:
  bool isOwn_ = false;
};

}  // namespace quilmora::translation
