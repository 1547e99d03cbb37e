// frustrum.h: the file, memory and graphics callbacks through which the kernel reaches the world.
//
// Each reports through `status`. A file read is held in memory while open; one that is written goes
// to a draft as it is written, and appears whole when it is closed, or not at all.
#pragma once

namespace quilmora::translation {

namespace frustrum_status {
inline constexpr int kOk = 0;
inline constexpr int kBadName = 1;
inline constexpr int kNotFound = 2;
inline constexpr int kCannotCreate = 3;
inline constexpr int kEndOfFile = 4;
inline constexpr int kOpenFailed = 10;
inline constexpr int kWriteFailed = 12;
inline constexpr int kCloseFailed = 14;
inline constexpr int kOutOfMemory = 15;
inline constexpr int kRefused = 99;
}  // namespace frustrum_status

// What a file is for.
namespace guise {
inline constexpr int kRollback = 1;
inline constexpr int kSnapshot = 2;
inline constexpr int kJournal = 3;
inline constexpr int kTransmit = 4;
inline constexpr int kOldTransmit = 5;
inline constexpr int kSchema = 6;
inline constexpr int kPartition = 8;
inline constexpr int kDeltas = 9;
}  // namespace guise

namespace file_format {
inline constexpr int kBinary = 1;
inline constexpr int kText = 2;
}  // namespace file_format

inline constexpr int kSkipHeader = 1;
inline constexpr int kCloseAndDiscard = 2;
inline constexpr int kMaxOpenFiles = 32;

void FRU_start(int* status);
void FRU_abort(int* status);
void FRU_stop(int* status);
void FRU_malloc(const int* size, char** memory, int* status);
void FRU_free(const int* size, char** memory, int* status);

// A translator draws nothing.
void FRU_segment_output(const int*, const int*, const int*, const int*, const double*, const int*,
                        const int*, int* status);
void FRU_pixel_output(const int*, const double*, const int*, const int*, int* status);

// Opens the name with its guise's extension (".xmt_txt", ".X_T"), or else as it is given.
void FRU_open_for_read(const int* guise, const int* format, const char* name, const int* nameLength,
                       const int* skipHeader, int* stream, int* status);
// The file gets exactly the name given.
void FRU_open_for_write(const int* guise, const int* format, const char* name,
                        const int* nameLength, const char* part2, const int* part2Length,
                        int* stream, int* status);
void FRU_close_file(const int* guise, const int* stream, const int* action, int* status);
// A text file is read a line at a time.
void FRU_read(const int* guise, const int* stream, const int* capacity, char* buffer, int* count,
              int* status);
void FRU_write(const int* guise, const int* stream, const int* count, const char* buffer,
               int* status);

// The rollback file never reaches the disk.
void FRU_open_rollback(const int* guise, const int* minSize, const int* maxSize, int* granted,
                       int* stream, int* status);
void FRU_seek(const int* guise, const int* stream, const int* position, int* status);
void FRU_tell(const int* guise, const int* stream, int* position, int* status);

}  // namespace quilmora::translation
