// server.h: drives the V5 reader library for one document at a time, and turns what it reports
// into the log, the status line and the run's lists.
#pragma once
#include <quilmora/ambrisk.h>

#include <memory>
#include <string>
#include <string_view>

#include "addin-v5/import/run_state.h"
#include "os/library.h"

namespace quilmora::addin_v5 {

// Where the server's messages go while it runs.
class ServerEvents {
 public:
  virtual ~ServerEvents() = default;
  // A status or message text; an empty one clears the status line.
  virtual void OnQPLErrorMessage(std::string_view text) = 0;
  // The automation flow's status: what the reader does, and how far it is.
  virtual void OnStatusText(std::string_view /*text*/, int /*current*/, int /*total*/) {}
  // How far the reader is through what it counts, as a fraction.
  virtual void OnStatusMessage(double /*progress*/, int /*abort*/) {}
};

// The host's status text for a progress fraction: "\rTranslation Progress: 46%".
std::string TranslationProgressText(double progress);

// Status values of the server's own.
enum : int {
  kLibraryNotLoaded = 9,
  kMissingFunction = -1,
  kPathTooLong = -3006,
};

class CCat5ToSWServer {
 public:
  // The reader's callbacks reach this object while it lives; one exists at a time.
  CCat5ToSWServer(RunState& state, ServerEvents& events);
  ~CCat5ToSWServer();
  CCat5ToSWServer(const CCat5ToSWServer&) = delete;
  CCat5ToSWServer& operator=(const CCat5ToSWServer&) = delete;

  void SetLogFilePath(const os::Path& path) { logPath_ = path; }
  // A new log with its header and options; outside a batch, also the file's first items.
  void Customize_ZQMLogHeader();
  // Loads the reader from `folder` by its full path: 0, or kLibraryNotLoaded.
  int LoadCatiaDll(const os::Path& folder);
  // 1 part, 2 product, or a negative code; a refused file unloads the reader.
  int ValidateInputFile(const os::Path& path);
  // False, and nothing set, for a path too long for the reader.
  bool SetQPLInputOptions(const os::Path& path);
  void SetQPLTransOptions(const OptionCharacters& options);
  void SetQPLProcessRepresention(std::string_view name);
  void SetFunctionPtrs();
  // 0, or the reader's negative code.
  int StartCAT5Session();
  bool SetQPLOutputOptions(const os::Path& path);
  // The reader's result, also kept as the file's error.
  int SetQPLTranslate();
  void StopSession();
  void FreeAmbriskDll() { library_ = {}; }
  // 0 when the reader wrote the document's picture, as `preview` with the extension ".jpeg";
  // else -1. The reader's own result is the last status.
  int GetPreview(const os::Path& document, const os::Path& preview);

  int GetLastStatus() const { return lastStatus_; }
  const os::Path& GetInputPath() const { return inputPath_; }

  // The reader's callbacks, for the current server.
  void OnReaderLogFileInfo(int code, const char* text);
  void OnReaderError(const char* text);
  void OnReaderLoss(const char* text);
  void OnReaderNote(const char* text);
  // Notes, and logs, each kind of the open part that the settings switch off.
  void NoteSwitchedOff();
  void OnReaderVerbose(const char* text);
  void OnReaderStatus(const char* text, int current, int total);
  void OnReaderSummary(int rowCount, const TranslationSummaryRow* rows);
  void OnReaderAssemblyInfo(const AssemblyNodeList* nodes);
  void OnReaderAnnotationInfo(const SC5AData* data, const double* transform);
  void OnReaderProperties(const char* document, int count, const ZQM_Parameter* records);
  // `kind` is 0 for points, 1 for axis systems and 2 for planes.
  void OnReaderReferences(int kind, int count, const double* values, const int* shown,
                          const char* context, const char* const* names);

 private:
  template <class Function, class... Arguments>
  void Call(Function* function, Arguments... arguments);
  void WriteOptionsTable();

  RunState& state_;
  ServerEvents& events_;
  os::Library library_;
  os::Path logPath_;
  os::Path inputPath_;
  ReaderInputOptions input_{};
  ReaderOutputOptions output_{};
  ReaderTranslationOptions translation_{};
  int lastStatus_ = 0;
};

}  // namespace quilmora::addin_v5
