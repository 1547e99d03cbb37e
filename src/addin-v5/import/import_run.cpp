// import_run.cpp: checks the request, drives the server for each document and brings each result
// into the host.
#include "addin-v5/import/import_run.h"

#include <fmt/format.h>
#include <quilmora/interop.h>

#include <cstdlib>

#include "addin-v5/import/batch_list.h"
#include "addin-v5/import/builder.h"
#include "addin-v5/import/document_names.h"
#include "addin-v5/import/messages.h"
#include "addin-v5/import/server.h"
#include "addin-v5/import/settings.h"
#include "addin-v5/import/single_entry.h"
#include "addin-v5/shell/batch_list.h"
#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/utilities.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/files.h"
#include "os/library.h"
#include "os/own_files.h"
#include "translation/output_names.h"

namespace quilmora::addin_v5 {
namespace {

constexpr std::size_t kPathLimit = TVX_PATH_SIZE;

struct Row {
  os::Path input;
  os::Path outputBase;  // Folder and name, without extension.
};

// The reader writes its transmit files to the first writable of these.
class WorkFolderForReader {
 public:
  explicit WorkFolderForReader(const os::Path& folder) {
    for (const char* name : {"TMP", "TEMP"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("TMP", folder.c_str(), 1);
  }
  ~WorkFolderForReader() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  WorkFolderForReader(const WorkFolderForReader&) = delete;
  WorkFolderForReader& operator=(const WorkFolderForReader&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The import dialog's sink: the reader's texts go to the progress window and, with the
// translation's progress, to the host's status bar.
class StatusLine final : public ServerEvents {
 public:
  StatusLine(host::Progress& progress, host::SldWorks& sw) : progress_(progress), sw_(sw) {}
  void OnQPLErrorMessage(std::string_view text) override {
    progress_.Status(text);
    sw_.SetStatusBarText(text);
  }
  void OnStatusMessage(double progress, int) override {
    sw_.SetStatusBarText(TranslationProgressText(progress));
  }

 private:
  host::Progress& progress_;
  host::SldWorks& sw_;
};

// A document's folder and files take its input's name, unless a later run would take that name
// for one of the program's own.
os::Path Stem(const os::Path& path) {
  return os::OutsideOwnName(path.filename().replace_extension().native());
}

void RemoveIfEmpty(const os::Path& folder) {
  std::error_code ignored;
  if (std::filesystem::is_empty(folder, ignored)) std::filesystem::remove(folder, ignored);
}

class ImportRun {
 public:
  ImportRun(host::SldWorks& sw, const host::ImportRequest& request, host::Prompt& prompt,
            host::Progress& progress)
      : sw_(sw),
        request_(request),
        prompt_(prompt),
        progress_(progress),
        statusLine_(progress, sw),
        messages_({.prompt = &prompt,
                   .status = [this](std::string_view text) { progress_.Status(text); },
                   .log = [this] { return state_.currentLog.get(); },
                   .isBatch = [this] { return state_.batchMode; }}),
        server_(state_, statusLine_) {}

  host::RunReport Run();

 private:
  bool Prepare();
  bool ReadSettings();
  bool ListRows(bool isList);
  bool ChooseLog();
  bool CheckInstallation();
  bool TakeOptions();

  bool TranslateFile(std::size_t index);
  // Gives a batch row a folder of its own and opens its section of the log; the output base.
  os::Path BeginRow(std::size_t index);
  // Ends a row that failed before the reader ran: in a batch's log, else to the user.
  bool FailRow(std::string_view text);
  // Runs the reader on the row; its transmit files go into `work`. False if it did not run.
  bool ReadRow(const Row& row, const os::Path& outputBase, const os::Path& work);
  // Ends a row whose document the reader refused with `code`.
  bool RefuseRow(int code, const os::Path& outputBase);
  // Closes the documents that a batch row opened, and only those.
  void CloseRowDocuments(const std::vector<host::ModelDoc*>& before);
  void ImportResult(const os::Path& outputBase, const os::Path& workFolder);
  void BeginBatchLogSection(const os::Path& input);
  bool Refuse(std::string_view text, host::MessageIcon icon = host::MessageIcon::Warning) {
    prompt_.Tell(text, kImportCaption, icon);
    report_.result = host::E_FAIL;
    report_.error = std::string(text);
    report_.errorShown = true;
    return false;
  }

  host::SldWorks& sw_;
  const host::ImportRequest& request_;
  host::Prompt& prompt_;
  host::Progress& progress_;
  StatusLine statusLine_;
  RunState state_;
  Messages messages_;
  CCat5ToSWServer server_;
  ImportSettings settings_;
  std::vector<Row> rows_;
  os::Path logPath_;
  host::RunReport report_;
};

bool ImportRun::Prepare() {
  const bool isList =
      request_.inputs.size() == 1 && HasExtension(request_.inputs[0].native(), ".c2w");
  state_.batchMode = isList || request_.inputs.size() > 1;
  state_.existingOutputs = request_.overwrite        ? translation::ExistingFiles::kReplaced
                           : request_.refuseExisting ? translation::ExistingFiles::kRefused
                                                     : translation::ExistingFiles::kBeside;
  return ReadSettings() && ListRows(isList) && ChooseLog() && CheckInstallation() && TakeOptions();
}

bool ImportRun::ReadSettings() {
  IniFile file;
  if (state_.batchMode) {
    WriteImportSettings(BatchDefaults(), file);
  } else {
    const os::Path path = request_.settingsFile.empty()
                              ? MoveSettingsFile(OldSettingsFilePath(), SettingsFilePath())
                              : request_.settingsFile;
    if (const std::error_code error = file.Load(path))
      return Refuse(
          fmt::format("The settings file {} cannot be read: {}.", path.native(), error.message()));
  }
  for (const auto& [key, value] : request_.settings) file.Set("QPLTranslation", key, value);
  settings_ = ReadImportSettings(file);
  if (request_.logFormat)
    settings_.logFormat = *request_.logFormat == host::LogFormat::Html ? ".html" : ".log";

  return true;
}

bool ImportRun::ListRows(bool isList) {
  const os::Path outputFolder =
      request_.outputFolder.empty() ? os::UserDataFolder() / "imports" : request_.outputFolder;
  std::vector<os::Path> inputs = request_.inputs;
  if (isList) {
    BatchList list;
    if (const std::error_code error = ReadBatchList(inputs[0], false, list))
      return Refuse(fmt::format("The batch list {} cannot be read: {}.", inputs[0].native(),
                                error.message()));
    if (list.skipped > 0)
      prompt_.Tell(SkippedInputsText(list.missing), kImportCaption, host::MessageIcon::Information);
    if (list.repeated > 0)
      prompt_.Tell(fmt::format("{} row(s) of the list repeat an earlier row's input and are "
                               "skipped.",
                               list.repeated),
                   kImportCaption, host::MessageIcon::Information);
    if (list.rows.empty() && list.skipped == 0 && list.repeated == 0)
      return Refuse(EmptyBatchListText(inputs[0]));
    for (BatchRow& row : list.rows)
      rows_.push_back({row.input, row.output.empty()
                                      ? outputFolder / Stem(row.input) / Stem(row.input)
                                      : row.output.replace_extension()});
  } else {
    const bool chosen = request_.outputs.size() == inputs.size();
    for (std::size_t i = 0; i < inputs.size(); ++i)
      rows_.push_back({inputs[i], chosen ? request_.outputs[i]
                                         : outputFolder / Stem(inputs[i]) / Stem(inputs[i])});
  }
  if (rows_.empty()) return Refuse("Please add files for batch translation.");

  return true;
}

bool ImportRun::ChooseLog() {
  std::error_code error;
  logPath_ = request_.logFile;
  if (logPath_.empty()) {
    const os::Path name = state_.batchMode ? os::Path("Halvenro") : Stem(rows_[0].input);
    logPath_ = os::UserDataFolder() / "logs" / (name.native() + settings_.logFormat);
  }
  if (logPath_.native().size() > kPathLimit)
    return Refuse("Log file path exceeds permissible limit.Please save it to another path",
                  host::MessageIcon::Information);
  std::vector<os::Path> inputs = request_.inputs;
  if (!request_.settingsFile.empty()) inputs.push_back(request_.settingsFile);
  for (const Row& row : rows_) inputs.push_back(row.input);
  const translation::PlannedOutput log[] = {{logPath_, true}};
  if (const auto problem = translation::CheckPlannedOutputs(inputs, log, false))
    return Refuse(fmt::format("The log {} {}.", problem->path.native(), problem->text));
  std::filesystem::create_directories(logPath_.parent_path(), error);
  if (os::CheckWritable(logPath_))
    return Refuse("Check the write permissions of log file directory: " +
                  logPath_.parent_path().native() + "/");

  return true;
}

bool ImportRun::CheckInstallation() {
  std::error_code error;
  const os::Path reader = os::LibraryPath("Ambrisk", TheApp().InstallFolder());
  if (!std::filesystem::exists(reader, error))
    return Refuse(reader.native() + " is not found in the installation directory.");
  // Every document of an import is made from the default templates.
  CheckSetDefaultTemplates(sw_, prompt_);
  if (sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultPartTemplate).empty() ||
      sw_.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate).empty())
    return Refuse(
        "The default part and assembly templates are not set. Set them in the options, "
        "then import again.");

  return true;
}

bool ImportRun::TakeOptions() {
  const OptionCharacters options = settings_.ToOptionCharacters();
  if (!options.ChoosesAnyEntity()) return Refuse("Select at least one ENTITY.");
  state_.options = options;
  state_.processGdt = settings_.annotations;
  state_.processParameters = settings_.parameters;
  state_.traceEnabled = TheApp().traceEnabled;
  state_.processRefEntities = settings_.referenceEntities;
  state_.representationName =
      settings_.latestRepresentation.empty() ? "Default" : settings_.latestRepresentation;
  state_.logIsBatch = state_.batchMode;
  state_.logIsProduct = !state_.batchMode && HasExtension(rows_[0].input.native(), ".CATProduct");
  server_.SetLogFilePath(logPath_);
  return true;
}

void ImportRun::BeginBatchLogSection(const os::Path& input) {
  state_.fileStartTime = RunState::Clock::now();
  if (!state_.currentLog) return;
  state_.currentLog->BeginSection(state_.batchTotal > 1);
  state_.currentLog->WriteFileNames(input.native(), "", FormatLogDate(state_.fileStartTime));
}

bool ImportRun::TranslateFile(std::size_t index) {
  state_.fileError = 0;
  state_.readerFailure.clear();
  state_.losses.clear();
  state_.notes.clear();
  state_.documentKind = DocumentKind::kUnknown;
  const Row& row = rows_[index];
  const os::Path outputBase = BeginRow(index);
  ++report_.taken;
  if (const std::string stem = row.input.stem().native();
      os::BeginsAsOwnName(stem) && outputBase.filename() != stem)
    state_.notes.push_back(
        fmt::format("The name \"{}\" becomes {}: a name that begins with \"{}\" is the program's "
                    "own",
                    stem, outputBase.filename().native(), os::kOwnPrefix));

  // Cut short, a path would name another file.
  if (row.input.native().size() >= kPathLimit) {
    state_.fileError = kPathTooLong;
    return FailRow(
        fmt::format("The input path is longer than {} bytes. Move the document to a "
                    "shorter path.",
                    kPathLimit - 1));
  }

  if (outputBase.native().size() + std::string_view(".sldprt").size() >= kPathLimit)
    return FailRow("Output file path exceeds permissible limit.Please save it to another path.");
  const os::Path rowFolder = outputBase.parent_path();
  std::error_code error;
  std::filesystem::create_directories(rowFolder, error);
  if (error) return FailRow(OutputFolderRefusal(OutputFolderOf(outputBase)));
  // A folder of the document's name that links elsewhere would take its documents outside the
  // output folder.
  if (std::filesystem::is_symlink(rowFolder, error))
    return FailRow(
        fmt::format("{} is a link to another folder. Remove it, or choose another "
                    "output folder.",
                    rowFolder.native()));

  // The reader's files go to a folder that only this file's run uses, and leave with it.
  const os::TemporaryFolder work;
  if (!ReadRow(row, outputBase, work.GetPath())) return false;

  // A failed row closes only what it opened; the user's own documents stay.
  const std::vector<host::ModelDoc*> before = sw_.GetDocuments();
  const int succeededBefore = state_.batchSucceeded;
  ImportResult(outputBase, work.GetPath());
  if (state_.batchMode) CloseRowDocuments(before);
  const bool built = state_.batchSucceeded > succeededBefore;
  // A failed file's losses are its failure, which the run reports otherwise.
  if (built)
    for (std::string& loss : state_.losses) report_.losses.push_back({row.input, std::move(loss)});
  for (std::string& note : state_.notes) report_.notes.push_back({row.input, std::move(note)});
  return built;
}

os::Path ImportRun::BeginRow(std::size_t index) {
  os::Path outputBase = rows_[index].outputBase;
  if (!state_.batchMode) {
    // The log's duration counts from here.
    state_.fileStartTime = RunState::Clock::now();
    return outputBase;
  }
  progress_.Step(BatchFileLine(index, rows_.size(), rows_[index].input), static_cast<int>(index),
                 static_cast<int>(rows_.size()));
  progress_.Status("");
  std::error_code error;
  // Each row gets a folder of its own, so rows cannot mix their documents; a run of the command
  // gives the same files again, or none.
  const os::Path folder = outputBase.parent_path();
  if (state_.existingOutputs == translation::ExistingFiles::kBeside &&
      std::filesystem::exists(folder, error)) {
    for (int n = 1;; ++n) {
      const os::Path numbered = folder.native() + std::to_string(n);
      if (!std::filesystem::exists(numbered, error)) {
        outputBase = numbered / outputBase.filename();
        break;
      }
    }
  }
  BeginBatchLogSection(rows_[index].input);
  return outputBase;
}

bool ImportRun::FailRow(std::string_view text) {
  if (state_.batchMode) {
    state_.LogRow(text);
    if (state_.currentLog) state_.currentLog->EndSection();
  } else {
    Refuse(text);
  }
  return false;
}

bool ImportRun::ReadRow(const Row& row, const os::Path& outputBase, const os::Path& work) {
  const os::Path rowFolder = outputBase.parent_path();
  if (server_.LoadCatiaDll(TheApp().InstallFolder()) == kLibraryNotLoaded) {
    RemoveIfEmpty(rowFolder);
    return FailRow("Failed to load translation component.");
  }
  const int kind = server_.ValidateInputFile(row.input);
  if (kind < 0) return RefuseRow(kind, outputBase);
  server_.SetQPLInputOptions(row.input);  // Its length was checked above.
  server_.SetQPLTransOptions(state_.options);
  server_.SetQPLProcessRepresention(state_.representationName);
  server_.SetFunctionPtrs();
  if (server_.StartCAT5Session() < 0) return RefuseRow(-6011, outputBase);

  server_.SetQPLOutputOptions(work / "Cat5ToSW.xmt_txt");
  {
    const WorkFolderForReader redirect(work);
    server_.SetQPLTranslate();
  }
  server_.NoteSwitchedOff();
  server_.StopSession();
  return true;
}

bool ImportRun::RefuseRow(int code, const os::Path& outputBase) {
  state_.fileError = code;
  if (state_.batchMode) {
    messages_.ReportReaderError(code, state_.readerFailure);
    if (state_.currentLog) state_.currentLog->EndSection();
  }
  RemoveIfEmpty(outputBase.parent_path());
  server_.StopSession();
  if (!state_.batchMode) ImportResult(outputBase, {});
  return false;
}

void ImportRun::CloseRowDocuments(const std::vector<host::ModelDoc*>& before) {
  for (host::ModelDoc* document : sw_.GetDocuments())
    if (std::ranges::find(before, document) == before.end()) CloseOwnDocument(sw_, *document);
}

void ImportRun::ImportResult(const os::Path& outputBase, const os::Path& workFolder) {
  DocumentBuilder builder(sw_, state_, messages_, workFolder);
  builder.SetCancelled([this] { return progress_.Cancelled(); });
  const ScopeExit clear([&] {
    state_.nodes.clear();
    state_.annotations.clear();
  });
  if (state_.fileError == 0) {
    constexpr auto kToggle = host::PreferenceToggle::AlwaysUseDefaultTemplates;
    const bool toggle = sw_.GetUserPreferenceToggle(kToggle);
    if (!toggle) sw_.SetUserPreferenceToggle(kToggle, true);
    bool built = false;
    if (state_.documentKind == DocumentKind::kPart) {
      built = builder.ProcessCatPart(outputBase) >= 0;
    } else if (state_.documentKind == DocumentKind::kProduct) {
      builder.CloseSameNamedDocument(outputBase);
      built = builder.ProcessCatProduct(outputBase) == 1;
    }
    // Counted as soon as its documents are in place, for a run that is ended before it returns.
    if (built) {
      ++state_.batchSucceeded;
      progress_.DocumentDone(true);
    }
    for (const os::Path& output : builder.Outputs()) report_.outputs.push_back(output);
    sw_.SetUserPreferenceToggle(kToggle, toggle);
    return;
  }
  if (state_.fileError < 0) messages_.ReportReaderError(state_.fileError, state_.readerFailure);
  std::error_code ignored;
  const os::Path folder = outputBase.parent_path();
  if (std::filesystem::is_directory(folder, ignored) && std::filesystem::is_empty(folder, ignored))
    std::filesystem::remove(folder, ignored);
  if (state_.fileError < 0 && state_.currentLog) {
    state_.currentLog->EndSection();
    if (!state_.batchMode) {
      state_.currentLog->Close();
      state_.currentLog.reset();
    }
  }
}

host::RunReport ImportRun::Run() {
  if (!Prepare()) return report_;
  // What is in the output folders now was there before the run: a file that appears meanwhile is
  // another run's, beside which this one numbers its own. The names are held until the run ends.
  state_.names.emplace(state_.existingOutputs);
  for (const Row& row : rows_) state_.names->ListBefore(row.outputBase.parent_path());
  const ScopeExit release([this] { state_.names.reset(); });
  // A log of the run's own choosing gets a name of its own, as runs beside it do.
  std::optional<os::Path> reservedLog;
  if (request_.logFile.empty()) {
    reservedLog = ReserveUniqueFileName(logPath_);
    if (!reservedLog) {
      Refuse("The log " + logPath_.native() + " cannot be made.");
      return report_;
    }
    logPath_ = *reservedLog;
    server_.SetLogFilePath(logPath_);
  }
  report_.log = logPath_;
  if (state_.batchMode) {
    state_.batchTotal = static_cast<int>(rows_.size());
    state_.batchStartTime = RunState::Clock::now();
    server_.SetQPLTransOptions(state_.options);
    server_.SetQPLProcessRepresention(state_.representationName);
    server_.Customize_ZQMLogHeader();
  }
  progress_.Start(kImportCaption, static_cast<int>(rows_.size()));
  // A cancelled run stops between documents, so that each is whole or not begun.
  std::size_t begun = 0;
  for (; begun < rows_.size() && !progress_.Cancelled(); ++begun) {
    if (TranslateFile(begun)) continue;
    // A document that the cancel cut short did not fail: the user stopped it.
    if (progress_.Cancelled()) ++report_.stopped;
    progress_.DocumentDone(false);
  }
  progress_.Finish();
  report_.translated = state_.batchSucceeded;
  report_.notStarted = static_cast<int>(rows_.size() - begun);
  if (state_.batchMode && state_.currentLog) {
    const std::chrono::duration<double> elapsed = RunState::Clock::now() - state_.batchStartTime;
    state_.currentLog->WriteBatchSummary(state_.batchTotal, state_.batchSucceeded,
                                         report_.notStarted, report_.stopped);
    state_.currentLog->WriteFooter(fmt::format("{:.0f} Secs", elapsed.count()));
    state_.currentLog->Close();
    state_.currentLog.reset();
  }
  if (state_.currentLog) {
    state_.currentLog->Close();
    state_.currentLog.reset();
  }
  if (report_.result != host::E_FAIL)
    report_.result =
        report_.translated == report_.taken && report_.notStarted == 0 ? host::S_OK : host::S_FALSE;
  // A reserved name that the log never came to is no log.
  std::error_code ignored;
  if (reservedLog && std::filesystem::is_empty(*reservedLog, ignored)) {
    std::filesystem::remove(*reservedLog, ignored);
    report_.log.clear();
  }
  // A log that could not be written fails the run, whatever else the run did.
  if (state_.logWriteFailed) {
    report_.result = host::E_FAIL;
    report_.error =
        translation::IsOneOf(logPath_, state_.documentsRead)
            ? fmt::format("The log {} is a document that the run read, and was not written.",
                          logPath_.native())
            : fmt::format("The log {} could not be written.", logPath_.native());
    report_.log.clear();
  }
  return report_;
}

}  // namespace

host::RunReport RunImport(host::SldWorks& sw, const host::ImportRequest& request,
                          host::Prompt& prompt, host::Progress& progress) {
  // The run is called across the library's edge, which no exception may cross.
  try {
    return ImportRun(sw, request, prompt, progress).Run();
  } catch (const std::exception& failure) {
    host::RunReport report;
    report.result = host::E_FAIL;
    report.error = std::string("the import stopped: ") + failure.what();
    return report;
  }
}

}  // namespace quilmora::addin_v5
