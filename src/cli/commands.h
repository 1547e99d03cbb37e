// commands.h: the commands of `quilmora`. Each takes its arguments as values, so that only
// main.cpp depends on the parser.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "os/paths.h"

namespace quilmora::cli {

enum class ExitCode {
  kDone = 0,
  kFailed = 1,  // An input failed; nothing was written for it.
  kUsage = 2,
  kLoss = 3,  // Written, but something was lost or degraded.
};

// Whether a run frees what it holds before the process exits. The memory of a run goes with the
// process, and freeing it entity by entity only delays the end; a build for the leak checker frees
// everything, so that each run it checks ends holding nothing.
#ifdef QUILMORA_EXIT_WITHOUT_FREEING
inline constexpr bool kFreesBeforeExit = false;
#else
inline constexpr bool kFreesBeforeExit = true;
#endif

// The outcome of two inputs together: a failure outweighs a loss.
ExitCode Worse(ExitCode a, ExitCode b);

// Prints one line about a file to standard error.
void Report(const os::Path& file, std::string_view message);
// Reports, and returns ExitCode::kFailed.
ExitCode Fail(const os::Path& file, std::string_view problem);

struct InfoRequest {
  os::Path file;
  bool json = false;
  std::vector<os::Path> search;  // Folders where a product's components may be.
};
ExitCode RunInfo(const InfoRequest& request);
// By its extension, or failing that its first bytes.
bool IsTransmitFile(const os::Path& file);
ExitCode RunTransmitInfo(const InfoRequest& request);
// By its extension: a V4 .model or .exp.
bool IsV4File(const os::Path& file);
ExitCode RunV4Info(const InfoRequest& request);

struct ImportRequest {
  std::vector<os::Path> inputs;
  os::Path output;  // A file, a folder, or empty for the current folder.
  bool curves = false;
  bool points = false;
  bool hidden = false;
  bool noSewing = false;
  std::vector<int> layers;  // Empty for all.
  double tolerance = 0.1;   // Millimetres.
  bool overwrite = false;   // Replace files that exist, though -o does not name them.
  bool recursive = false;   // A folder given as input is searched below too.
  // Folders where a product's components may be; with `recursive`, those of the inputs too.
  std::vector<os::Path> search;
};
ExitCode RunImport(const ImportRequest& request);
// Why a document of a release after the last that is read is refused, naming its release where
// the probe told it (`release` is the probe's).
std::string ExplainLaterRelease(int release);

struct V4Request {
  std::string platform = "iso8859-1";
  std::string title;  // Empty for the output's name.
  bool append = false;
  bool volumes = false;
};
struct ExportRequest {
  std::vector<os::Path> inputs;
  os::Path output;  // As for an import.
  int release = 19;
  V4Request v4;
  bool overwrite = false;
  bool recursive = false;
};
ExitCode RunExport(const ExportRequest& request);

// `quilmora host import` and `quilmora host export`: the add-in's runs on the stand-in host.
struct HostRequest {
  std::vector<os::Path> inputs;  // Documents, or one list.
  os::Path output;               // Empty for the current folder.
  os::Path settings;             // Empty for the user's own settings file.
  os::Path log;
  std::string logFormat;                   // "html", "text", or empty for the settings' choice.
  std::vector<std::string> settingValues;  // KEY=VALUE.
  int release = 19;
  std::string answer;  // "yes" or "no" to every question; empty asks on a terminal.
  bool overwrite = false;
  bool curves = false;  // The import takes curves and points, as `quilmora import --curves`.
};
ExitCode RunHostImport(const HostRequest& request);
ExitCode RunHostExport(const HostRequest& request);
// `quilmora host window`: the host's main window, from which a person reaches every dialog.
ExitCode RunHostWindow(const HostRequest& request);

}  // namespace quilmora::cli
