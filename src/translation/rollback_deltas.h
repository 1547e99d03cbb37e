// rollback_deltas.h: the callbacks with which a kernel may store its rollback data, in memory.
//
// Each returns 0 or a kernel error code. A refusal is explained on standard output.
#pragma once

namespace quilmora::translation {

namespace delta_error {
inline constexpr int kRefused = 565;
inline constexpr int kOutOfMemory = 901;
inline constexpr int kPastEnd = 1082;
}  // namespace delta_error

enum class DeltaTableAction { kStart = 1, kStop = 2 };

// Creates or frees the table of deltas. False if there was nothing to do.
bool FRU_delta_start_stop(DeltaTableAction action);

int FRU_delta_open_for_write(int mark, unsigned* key);
int FRU_delta_open_for_read(unsigned key);
int FRU_delta_close(unsigned key);
int FRU_delta_write(unsigned key, unsigned size, const char* bytes);
// A null buffer skips the bytes.
int FRU_delta_read(unsigned key, unsigned size, char* buffer);
int FRU_delta_delete(unsigned key);

}  // namespace quilmora::translation
