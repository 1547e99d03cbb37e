// kernel_session.cpp: registers the frustrum, and starts and stops the kernel.
#include "translation/kernel_session.h"

#include <quilmora/interop.h>
#include <quilmora/kernel.h>

#include <cstdlib>
#include <utility>

#include "translation/frustrum.h"
#include "translation/rollback_deltas.h"

namespace quilmora::translation {
namespace {

void RegisterKernelCallbacks() {
  static constexpr PK_SESSION_frustrum_t kFrustrum = {
      .start = FRU_start,
      .abort = FRU_abort,
      .stop = FRU_stop,
      .allocate = FRU_malloc,
      .release = FRU_free,
      .open_segment = FRU_segment_output,
      .segment = FRU_segment_output,
      .close_segment = FRU_segment_output,
      .open_pixels = FRU_pixel_output,
      .pixels = FRU_pixel_output,
      .close_pixels = FRU_pixel_output,
      .open_for_read = FRU_open_for_read,
      .open_for_write = FRU_open_for_write,
      .close_file = FRU_close_file,
      .read = FRU_read,
      .write = FRU_write,
      .open_rollback = FRU_open_rollback,
      .seek = FRU_seek,
      .tell = FRU_tell,
  };
  static constexpr PK_DELTA_frustrum_t kDeltas = {
      .open_for_write = FRU_delta_open_for_write,
      .open_for_read = FRU_delta_open_for_read,
      .close = FRU_delta_close,
      .write = FRU_delta_write,
      .read = FRU_delta_read,
      .remove = FRU_delta_delete,
  };
  PK_SESSION_register_frustrum(&kFrustrum);
  FRU_delta_start_stop(DeltaTableAction::kStart);
  PK_DELTA_register_callbacks(&kDeltas);
}

}  // namespace

int SetSchemaEnvironment(const os::Path& installationFolder) {
  const os::Path folder = installationFolder / "schema";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return TVX_NO_SCHEMA_FOLDER;
  setenv("P_SCHEMA", folder.c_str(), 1);
  return TVX_OK;
}

bool KernelSession::NeedsOwnKernelSession() {
  bool check = false;
  return PK_SESSION_ask_check_continuity(&check) == PK_ERROR_not_started;
}

bool KernelSession::StartKernelSession() {
  if (!NeedsOwnKernelSession()) return true;
  RegisterKernelCallbacks();
  isOwn_ = PK_SESSION_start() == PK_ERROR_no_errors;
  return isOwn_;
}

bool KernelSession::StopKernelSession() {
  if (!std::exchange(isOwn_, false)) return true;
  const bool stopped = PK_SESSION_stop() == PK_ERROR_no_errors;
  FRU_delta_start_stop(DeltaTableAction::kStop);
  return stopped;
}

}  // namespace quilmora::translation
