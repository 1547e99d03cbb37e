// export_state.h: what an export shares with the V5 writer's callbacks, which are plain functions:
// one export runs at a time in the process.
#pragma once
#include <quilmora/ostrello.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "addin-v5/export/document_properties.h"
#include "addin-v5/export/options.h"
#include "addin-v5/export/reference_elements.h"
#include "addin-v5/import/messages.h"
#include "addin-v5/log/translation_log.h"
#include "host/events.h"
#include "host/runs.h"
#include "os/library.h"
#include "translation/new_names.h"

namespace quilmora::host {
class SldWorks;
}

namespace quilmora::addin_v5::exporting {

inline constexpr std::string_view kWriterLibrary = "Ostrello";

enum class ExportMode { kPart = 1, kProduct = 2 };

// What the export tells whoever listens: the dialog's status line, or an automation client.
class ExportEvents {
 public:
  virtual ~ExportEvents() = default;
  virtual void OnLPQStatus(double /*progress*/, int /*abort*/) {}
  // A status line; an empty text clears it.
  virtual void OnLPQErrorMessage(std::string_view /*text*/) {}
  // Automation clients only: what is being done, and how far.
  virtual void OnStatusCount(std::string_view /*text*/, int /*current*/, int /*total*/) {}
};

// What becomes of a file that exists already: the add-in writes beside it under a name of its
// own; a run of the command refuses it, or replaces it when told to overwrite.
using translation::ExistingFiles;

struct ExportState {
  host::EventSource<ExportEvents>* events = nullptr;  // The current server's.
  host::SldWorks* sw = nullptr;
  host::Prompt* prompt = nullptr;
  host::Progress* progress = nullptr;
  os::Path installationFolder;

  os::Library writer;
  int writerStatus = 0;
  // The writer's last error text, which says why a failure without a text of its own failed.
  std::string writerFailure;
  int exportResult = 0;

  bool automationFlow = false;
  bool batchMode = false;
  ExportMode exportMode = ExportMode::kPart;
  bool referenceGeometry = true;
  bool documentProperties = false;
  bool flatten = false;
  ExistingFiles existingFiles = ExistingFiles::kBeside;

  std::string inputDocumentPath;  // For the log's header.
  os::Path errorOutputPath;       // What error handling may delete.
  int targetKind = 1;             // 1 a .CATPart, 2 a .CATProduct.

  // Every component that the walk read: inputs too, which no log replaces; it
  // outlives the log.
  std::vector<os::Path> documentsRead;
  std::unique_ptr<CLogFile> log;
  bool logWriteFailed = false;  // Some log of the run could not be written.
  std::time_t fileStart = 0;
  os::Path logOutputPath;
  int batchTotal = 0;

  std::unique_ptr<RefElementList> referenceElements;
  std::unique_ptr<DocumentProperties> properties;

  // P_SCHEMA as the host had it when the run began: each translator sets its own.
  std::optional<std::string> hostSchema;
};

ExportState& GetExportState();

// What a stopped export returns: a signal or the user asked for it to stop, and what it had
// written of the document is gone.
inline constexpr int kExportStopped = -2002;
// What an export returns that would have replaced a component's file and was not to.
inline constexpr int kComponentExists = -2003;
// Whether whoever runs the export asked for it to stop.
bool ExportCancelled();
// Puts the host's P_SCHEMA back, as each translator library leaves its own.
void RestoreHostSchema();

// Fires the text; with `showBox` the user is told as well, and the status line cleared.
void ShowExportStatus(std::string_view text, bool showBox = false);
// A bold row of the log, if there is one.
void LogRow(std::string_view text, bool bold = true);

// Ends the log entry of the file just exported; outside a batch the log is closed too.
void FinishFileLog();
// Says what a writer code means, by the kind of the output, and deletes the output where it is
// no use. `reason` stands in for the text of a code without its own; else the writer's own.
void ReportWriterError(int code, std::string_view reason = {});

// The writer's entry point of this name, or null when the writer or the entry is missing, which
// also marks the writer's status as failed.
template <class Function>
Function* FindWriterFunction(const char* name) {
  Function* function = GetExportState().writer.Find<Function>(name);
  if (function == nullptr) GetExportState().writerStatus = -1;
  return function;
}
#define QUILMORA_WRITER(function) FindWriterFunction<decltype(function)>(#function)

// Hands the writer its callbacks, in the order that it expects them.
void RegisterWriterCallbacks(bool flagMissingFreeProperties = true);
// Runs Translate; a missing entry or an escaping exception is -1.
int RunWriterTranslate();

// Whether a path fits the writer's records: a cut path would name another file.
bool FitsRecord(const os::Path& path);

// The writer's option records. A path that does not fit is refused, and an empty one set, so that
// the writer cannot go on with the path of an earlier file. False when refused.
bool SetWriterInput(const os::Path& transmitPath);
bool SetWriterOutput(const os::Path& outputPath, int releaseIndex);
void SetWriterSwitches(const ExportSwitches& switches);

}  // namespace quilmora::addin_v5::exporting
