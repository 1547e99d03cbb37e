// own_files.h: the hidden files and folders that a run puts among the user's files, which it
// removes however it ends, and which a later run removes if it could not.
#pragma once
#include <string>
#include <string_view>
#include <system_error>

#include "os/paths.h"

namespace quilmora::os {

// The prefix of every name that the program gives itself in a user's folder: drafts,
// reservations and private folders. No name that comes from a model may begin so.
inline constexpr std::string_view kOwnPrefix = ".quilmora-";

// Whether `name` begins with kOwnPrefix in any letter case, as Windows compares names.
bool BeginsAsOwnName(std::string_view name);
// `name` with a "_" before it where it begins so, which keeps a name from a model or an input
// out of the program's own.
std::string OutsideOwnName(std::string_view name);

enum class OwnKind : unsigned char {
  kFile,        // A draft or a reservation.
  kFolder,      // A private folder, with all it holds.
  kMadeFolder,  // A folder that the run made for its outputs: it goes only while empty.
  // A folder that the run writes in, where any library of the process may have named drafts,
  // reservations and private folders, all of which carry the process's number.
  kOutputFolder,
};

// The number that the drafts, reservations and private folders of this process carry, by whose
// end a later run knows them for left behind: the process's own, or QUILMORA_RUN_PROCESS, which a
// worker of a batch names its parent by, since the run is the parent's and the worker ends with
// it. Safe in a signal handler.
long OwnerProcess();
inline constexpr const char* kRunProcessVariable = "QUILMORA_RUN_PROCESS";

// Noted files are removed by RemoveOwnFiles until they are forgotten; one that is gone by other
// means may stay noted.
void NoteOwnFile(const Path& path, OwnKind kind);
void ForgetOwnFile(const Path& path);

// Removes every noted file and private folder and what this process left in each output folder,
// and then, with `madeFolders`, each made folder that is empty. Safe in a signal handler: it only
// reads what was made ready beforehand, and calls the system alone.
void RemoveOwnFiles(bool madeFolders = true);

// As std::filesystem::create_directories, noting each folder that it made, and `folder` as an
// output folder.
[[nodiscard]] std::error_code MakeFolders(const Path& folder);

// A folder that the run writes in: see OwnKind::kOutputFolder. Noted once.
void NoteOutputFolder(const Path& folder);

// Whether the run that `pid` names has ended, for a file of its that last changed at `changed`
// (seconds since the epoch): no such process, or one that began after the file had been made,
// which has only been given the number again.
bool HasEnded(long pid, double changed);

// Removes from `folder`, once in the life of the process, what runs that have ended left there:
// drafts, reservations and private folders. Another live run's are kept.
void RemoveLeftoversOnce(const Path& folder);

}  // namespace quilmora::os
