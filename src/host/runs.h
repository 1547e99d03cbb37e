// runs.h: the add-ins' translation runs, which take their settings as values and ask through a
// prompt and a progress, so that a terminal, a test or a real host can drive them alike.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/result.h"
#include "host/values.h"

namespace quilmora::host {

class SldWorks;

// Asks the user, or answers for them.
class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual MessageAnswer Ask(std::string_view text, std::string_view caption, MessageIcon icon,
                            MessageButtons buttons) = 0;
  void Tell(std::string_view text, std::string_view caption, MessageIcon icon) {
    Ask(text, caption, icon, MessageButtons::Ok);
  }
};

// Shows how far a run has come.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Start(std::string_view title, int total) = 0;
  // `done` of `total` steps; `text` says what is being done.
  virtual void Step(std::string_view text, int done, int total) = 0;
  // A line of the status bar; an empty text clears it.
  virtual void Status(std::string_view text) = 0;
  virtual bool Cancelled() const = 0;
  // A document of the run is finished: `translated` once its outputs stand in place, else failed.
  virtual void DocumentDone(bool /*translated*/) {}
  virtual void Finish() = 0;
};

enum class LogFormat : int { Text = 0, Html = 1 };

// Values that override the settings file, by its key names.
using SettingValues = std::vector<std::pair<std::string, std::string>>;

struct ImportRequest {
  // Documents, or one .c2w list; several documents, or a list, make a batch.
  std::vector<std::filesystem::path> inputs;
  // One per input, without extension, when the user chose them; else they go in `outputFolder`.
  std::vector<std::filesystem::path> outputs;
  std::filesystem::path outputFolder;  // Empty: the per-user output folder.
  std::filesystem::path settingsFile;  // Empty: the user's own.
  std::filesystem::path logFile;       // Empty: in the per-user folder.
  std::optional<LogFormat> logFormat;  // Empty: as the settings say.
  SettingValues settings;
  // A document of an earlier run is written beside under a number, unless the run is to refuse
  // it or, with `overwrite`, replace it.
  bool refuseExisting = false;
  bool overwrite = false;
};

enum class ExportTarget : int { V5Part, V5Product, V4Model, V4Export };

struct ExportRequest {
  // Saved documents, or one .w2c list; empty exports the active document.
  std::vector<std::filesystem::path> inputs;
  std::filesystem::path output;  // A file for one document, a folder for a batch.
  // A batch: one per input, without extension, when the user chose them.
  std::vector<std::filesystem::path> outputs;
  ExportTarget target = ExportTarget::V5Part;
  int release = 19;  // V5 release, 10 to 26.
  std::filesystem::path settingsFile;
  std::filesystem::path logFile;
  std::optional<LogFormat> logFormat;
  SettingValues settings;
  // A file of an earlier run is written beside under a number, unless the run is to refuse it
  // or, with `overwrite`, replace it, though `output` does not name it.
  bool refuseExisting = false;
  bool overwrite = false;
  // One CATIA V4 model's title and comment as the user typed them; a blank title takes the
  // output's name.
  std::string modelTitle, modelComment;
};

// One line about one input of a run.
struct InputMessage {
  std::filesystem::path input;
  std::string text;
};

// What a run did, as it measured it.
struct RunReport {
  HResult result = E_NOTIMPL;
  std::string error;        // Why the run could not start or ended early.
  bool errorShown = false;  // The run showed `error` to the user itself.
  int taken = 0;            // Inputs begun; failed ones are taken less translated and stopped.
  int translated = 0;
  int stopped = 0;     // Inputs that a cancel ended while they ran: not failed.
  int notStarted = 0;  // Inputs of a cancelled batch that it never began.
  std::vector<std::filesystem::path> outputs;
  std::filesystem::path log;
  // What the written results lack or degrade of their inputs.
  std::vector<InputMessage> losses;
  // What the settings or filters left out on purpose: said, but no loss.
  std::vector<InputMessage> notes;
};

class TranslationRuns {
 public:
  virtual ~TranslationRuns() = default;
  virtual RunReport Import(SldWorks& sw, const ImportRequest& request, Prompt& prompt,
                           Progress& progress) = 0;
  virtual RunReport Export(SldWorks& sw, const ExportRequest& request, Prompt& prompt,
                           Progress& progress) = 0;
};

}  // namespace quilmora::host
