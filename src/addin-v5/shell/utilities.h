// utilities.h: small routines that the add-in's import and export share.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "os/ini_file.h"

namespace quilmora::addin_v5 {

// In the file name after the last separator (either kind), every character outside ASCII
// becomes '_', and with `replaceBlanks` every blank too; the folders are left as they are.
std::string SanitizeFileName(std::string_view path, bool replaceBlanks);

// The host's major revision, before the first '.'; -1 when there is none.
int MajorRevision(std::string_view revision);
// 22 -> 2014 ... 25 -> 2017; -1 for any other revision.
int SolidWorksYearFromRevision(std::string_view revision);

// The text that the host's file callbacks receive: the path, a blank and one letter. The path.
std::string WithoutCallbackSuffix(std::string_view fileName);

// A V4 save-as target cut at its first ".model", or else its first ".exp", found in any case,
// and the kind that it names: 0 a model file, 1 an export file. Kind -1, and the path whole,
// when it names neither.
struct V4Target {
  std::string path;
  int fileKind = -1;
};
V4Target CutAtV4Extension(std::string_view path);

// True when the file name (not its folder) ends with the extension, ignoring case.
bool HasExtension(std::string_view path, std::string_view extension);

// The rows that a batch list read from `path` says it has. A damaged count cannot make a reader
// look for more rows than the file has room for: each takes a "FileN=..." line at least.
// `cut` tells whether the count was more.
int BatchListRowCount(const os::IniFile& list, const std::filesystem::path& path, bool& cut);

// Why a list that yields no rows, and skipped none, gave nothing: what such a file must hold.
std::string EmptyBatchListText(const std::filesystem::path& path);

// The folder that an output goes to, whole even for a name without a folder, so that a message
// can name it.
std::filesystem::path OutputFolderOf(const std::filesystem::path& output);
// What the user is told when that folder cannot be made or written.
std::string OutputFolderRefusal(const std::filesystem::path& folder);

// The progress window's file line: "Processing batch File 2 of 5: name.CATPart".
std::string BatchFileLine(std::size_t index, std::size_t count, const std::filesystem::path& input);

// The clock of one file's translation. It starts when made, so a duration is always real.
class FileClock {
 public:
  FileClock() : start_(std::chrono::steady_clock::now()) {}
  double ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace quilmora::addin_v5
