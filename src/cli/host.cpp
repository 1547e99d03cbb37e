// host.cpp: `quilmora host`: starts the stand-in host, loads the Corvantis add-in through its
// manifest as the host would, and hands the add-in's runs their settings as values.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <quilmora/ambrisk.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

#include "cli/commands.h"
#include "cli/interrupts.h"
#include "cli/translating.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "host/host.h"
#include "os/files.h"
#include "os/own_files.h"
#include "translation/output_names.h"
#include "ui/window_host.h"

namespace quilmora::cli {
namespace {

constexpr const char* kAddinLibrary = "Corvantis";
constexpr const char* kAddinClassId = "{E6D285E0-64D0-42D6-9091-F3B096866FB6}";
// The newest revision that the add-in accepts.
constexpr const char* kHostRevision = "25.0.0";

// Asks on the terminal, or answers as the flags say.
class TerminalPrompt final : public host::Prompt {
 public:
  explicit TerminalPrompt(std::string answer) : answer_(std::move(answer)) {}

  host::MessageAnswer Ask(std::string_view text, std::string_view caption, host::MessageIcon icon,
                          host::MessageButtons buttons) override {
    if (forward) return forward->Ask(text, caption, icon, buttons);
    const bool isQuestion = buttons != host::MessageButtons::Ok;
    // The add-ins show failures and warnings with the same icon, so no label is put on either;
    // the run's outcome says which it was.
    (void)icon;
    told_.emplace(text);
    // A progress line may be showing; the message takes its place.
    const char* clearLine = isatty(STDERR_FILENO) ? "\r\x1B[K" : "";
    fmt::print(stderr, "{}{}{}\n", clearLine, caption.empty() ? "" : fmt::format("{}: ", caption),
               text);
    if (!isQuestion) return host::MessageAnswer::Ok;
    const bool yes = answer_.empty() ? AskTerminal() : answer_ == "yes";
    if (buttons == host::MessageButtons::YesNo)
      return yes ? host::MessageAnswer::Yes : host::MessageAnswer::No;
    return yes ? host::MessageAnswer::Ok : host::MessageAnswer::Cancel;
  }

 private:
  // Without a terminal nobody can answer, so the careful answer is taken.
  static bool AskTerminal() {
    if (!isatty(STDIN_FILENO)) {
      fmt::print(stderr, "  (no terminal to ask: answered no; use --answer)\n");
      return false;
    }
    fmt::print(stderr, "  [y/N] ");
    std::string line;
    std::getline(std::cin, line);
    return !line.empty() && (line[0] == 'y' || line[0] == 'Y');
  }

  std::string answer_;
  std::set<std::string, std::less<>> told_;

 public:
  bool WasTold(std::string_view text) const { return told_.contains(text); }
  // While a window is open, its message boxes ask instead.
  host::Prompt* forward = nullptr;
};

class TerminalProgress final : public host::Progress {
 public:
  void Start(std::string_view title, int total) override {
    Expect(total);
    Show(std::string(title), 0, total);
  }
  // A run that does not start the progress itself, as one of a single document.
  void Expect(int documents) {
    documents_ = documents;
    translated_ = 0;
    PrepareCount();
  }
  void Step(std::string_view text, int done, int total) override {
    Show(std::string(text), done, total);
  }
  void Status(std::string_view text) override { Show(std::string(text), 0, 0); }
  // A signal stops a batch before its next document.
  bool Cancelled() const override { return Interruption() != 0; }
  // Counted as each ends, so that a run that the second's limit ends still says how far it came.
  void DocumentDone(bool translated) override {
    if (translated) ++translated_;
    PrepareCount();
  }
  void Finish() override {
    if (isatty(STDERR_FILENO)) fmt::print(stderr, "\r\x1B[K");
  }

 private:
  static void Show(const std::string& text, int done, int total) {
    ShowProgress(text.c_str(), done, total);
  }
  void PrepareCount() const {
    if (documents_ > 0)
      SetLastLine(fmt::format("{} of {} documents were translated", translated_, documents_));
  }

  int documents_ = 0, translated_ = 0;
};

// The parser has checked each value's key and its "=".
host::SettingValues ParseSettings(const std::vector<std::string>& values) {
  host::SettingValues settings;
  for (const std::string& value : values) {
    const std::size_t equals = value.find('=');
    settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  }
  return settings;
}

std::optional<host::LogFormat> ParseLogFormat(const std::string& format) {
  if (format.empty()) return std::nullopt;
  return format == "html" ? host::LogFormat::Html : host::LogFormat::Text;
}

// The host, with templates and the add-in connected. Throws what stops it.
class HostSession {
 public:
  explicit HostSession(const HostRequest& request)
      : prompt_(request.answer),
        application_({.revision = kHostRevision,
                      .preferencesFile = os::SettingsFolder() / "host-preferences.json",
                      .prompt = &prompt_,
                      .progress = &progress_}) {
    EnsureTemplates();
    addin_ = LoadAddin();
    // The add-in loads the reader by this same path, so this is the reader that it drives.
    SetCancel(&QUILMORA_REQUIRE(reader_, ZQM_CancelTranslation));
  }
  ~HostSession() { SetCancel(nullptr); }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  host::Application& Application() { return application_; }
  TerminalPrompt& Prompt() { return prompt_; }
  TerminalProgress& Progress() { return progress_; }
  host::TranslationRuns& Runs() {
    host::TranslationRuns* runs = addin_->Object().GetTranslationRuns();
    if (!runs) throw std::runtime_error("the Corvantis add-in offers no translation runs");
    return *runs;
  }

 private:
  void EnsureTemplates() {
    const auto exists = [&](host::PreferenceText which) {
      const std::string path = application_.GetUserPreferenceStringValue(which);
      std::error_code ignored;
      return !path.empty() && std::filesystem::exists(path, ignored);
    };
    if (!exists(host::PreferenceText::DefaultPartTemplate) ||
        !exists(host::PreferenceText::DefaultAssemblyTemplate)) {
      host::InstallDefaultTemplates(application_, os::UserDataFolder() / "templates");
    }
  }

  // Registers the installed add-in when its manifest is missing or names another library.
  host::LoadedAddin* LoadAddin() {
    const os::Path library = os::LibraryPath(kAddinLibrary);
    const os::Path folder = host::DefaultManifestFolder();
    const auto find = [&]() -> std::optional<host::AddinManifest> {
      for (host::AddinManifest& manifest : host::ReadManifests(folder)) {
        if (manifest.classId == kAddinClassId && os::IsSameFile(manifest.library, library))
          return manifest;
      }
      return std::nullopt;
    };
    std::optional<host::AddinManifest> manifest = find();
    if (!manifest) {
      // Unloaded once it has registered, so that the add-in starts afresh.
      const os::Library registrar(library);
      if (!registrar)
        throw std::runtime_error("the installation is damaged: " + registrar.GetError());
      auto& registerServer = Require<AddinRegisterFunction>(registrar, host::kRegisterFunction);
      if (registerServer(folder.c_str()) != 0) {
        throw std::runtime_error("the add-in could not register itself in " + folder.string());
      }
      manifest = find();
      if (!manifest) throw std::runtime_error("the add-in's manifest is not in " + folder.string());
    }
    std::string error;
    host::LoadedAddin* addin = application_.LoadAddin(*manifest, error);
    if (!addin || !addin->IsConnected()) throw std::runtime_error("the Corvantis add-in: " + error);
    return addin;
  }

  // The installed reader, which the add-in loads, rather than the program's own.
  const os::Library reader_ = LoadInstalled("Ambrisk");
  TerminalPrompt prompt_;
  TerminalProgress progress_;
  host::Application application_;
  host::LoadedAddin* addin_ = nullptr;
};

// When a file was last written; none where there is no file.
std::optional<std::filesystem::file_time_type> LastWritten(const os::Path& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

// The file that --log names, as it stood before the run.
struct LogBefore {
  os::Path path;
  std::optional<std::filesystem::file_time_type> time;
};

LogBefore LogBeforeRun(const HostRequest& request) {
  return {request.log, request.log.empty() ? std::nullopt : LastWritten(request.log)};
}

ExitCode Conclude(const host::RunReport& report, const host::Application& application,
                  const TerminalPrompt& prompt, const LogBefore& before, bool& counted) {
  for (const std::string& line : application.Log()) fmt::print(stderr, "quilmora: {}\n", line);
  for (const os::Path& output : report.outputs) fmt::print("{}\n", output.native());
  // A run that ended before it came to its log names none, nor an older file of the log's name.
  const bool logged = !report.log.empty() && LastWritten(report.log) &&
                      !(report.log == before.path && LastWritten(report.log) == before.time);
  if (logged) fmt::print(stderr, "The log is {}\n", report.log.native());
  // A batch that took its documents says how many it translated, and its log why not the others.
  counted = report.error.empty() && report.translated < report.taken && report.notStarted == 0;
  if (!host::Succeeded(report.result) && !counted) {
    // A refusal that the add-in showed already is not said twice.
    if (report.error.empty() || !prompt.WasTold(report.error))
      fmt::print(stderr, "quilmora host: {}\n",
                 report.error.empty() ? fmt::format("the run failed (code {:#x})",
                                                    static_cast<std::uint32_t>(report.result))
                                      : report.error);
    return ExitCode::kFailed;
  }
  for (const host::InputMessage& note : report.notes) Report(note.input, note.text);
  for (const host::InputMessage& loss : report.losses) Report(loss.input, loss.text);
  if (report.translated < report.taken) {
    fmt::print(stderr, "{} of {} documents were translated{}\n", report.translated, report.taken,
               logged ? "; the log says why the others were not" : "");
    return ExitCode::kFailed;
  }
  return report.losses.empty() ? ExitCode::kDone : ExitCode::kLoss;
}

// Where the second's limit ends a run of one document before it is in place, it was not
// finished; a batch's count is made as its documents end.
bool PrepareLastLine(const HostRequest& request) {
  const bool list =
      request.inputs.size() == 1 && (EndsWithIgnoringCase(request.inputs[0].native(), ".c2w") ||
                                     EndsWithIgnoringCase(request.inputs[0].native(), ".w2c"));
  const bool single = request.inputs.size() == 1 && !list;
  if (single) SetLastLine("0 of 1 documents were translated");
  return single;
}

ExitCode Finish(const host::RunReport& report, const host::Application& application,
                const TerminalPrompt& prompt, const LogBefore& before) {
  IgnoreLateSignals();
  bool counted = false;
  const ExitCode code = Conclude(report, application, prompt, before, counted);
  // A stopped run's last line says how much of it was finished, whether or not it failed.
  if (Interruption() && !counted)
    fmt::print(stderr, "{} of {} documents were translated\n", report.translated,
               std::max(report.taken + report.notStarted, 1));
  SaidLastLine();
  return code;
}

}  // namespace

namespace {

// The add-ins say only that an input is missing; the command names it, before anything runs.
bool InputsExist(const HostRequest& request) {
  bool all = true;
  for (const os::Path& input : request.inputs)
    if (std::error_code error; !std::filesystem::exists(input, error)) {
      Report(input, "does not exist. Check its name and folder");
      all = false;
    }
  return all;
}

}  // namespace

// Paths that the user names may not take one of the program's own names.
bool RefusedAsOwnNames(const HostRequest& request) {
  return RefusedAsOwnName(request.output, "-o") || RefusedAsOwnName(request.log, "--log");
}

ExitCode RunHostImport(const HostRequest& request) {
  if (!InputsExist(request)) return ExitCode::kFailed;
  if (RefusedAsOwnNames(request)) return ExitCode::kUsage;
  const LogBefore logBefore = LogBeforeRun(request);
  // As `quilmora import`: curves and points only when asked for, the outputs in the current
  // folder unless -o names another. A --set of Wires still has the last word.
  host::SettingValues settings{{"Wires", request.curves ? "1" : "0"}};
  for (auto& setting : ParseSettings(request.settingValues)) settings.push_back(std::move(setting));
  const os::Path folder = request.output.empty() ? std::filesystem::current_path() : request.output;
  if (std::error_code error;
      std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
    Report(folder, "the output must be a folder");
    return ExitCode::kUsage;
  }
  std::error_code error;
  const bool made = !std::filesystem::exists(folder, error);
  const bool single = PrepareLastLine(request);
  HostSession session(request);
  if (single) session.Progress().Expect(1);
  // A folder that the run made and left empty goes with it.
  const ScopeExit removeEmpty([&] {
    if (made && std::filesystem::is_empty(folder, error)) std::filesystem::remove(folder, error);
  });
  const host::ImportRequest run{.inputs = request.inputs,
                                .outputFolder = folder,
                                .settingsFile = request.settings,
                                .logFile = request.log,
                                .logFormat = ParseLogFormat(request.logFormat),
                                .settings = std::move(settings),
                                .refuseExisting = true,
                                .overwrite = request.overwrite};
  const host::RunReport report =
      session.Runs().Import(session.Application(), run, session.Prompt(), session.Progress());
  session.Progress().Finish();
  return Finish(report, session.Application(), session.Prompt(), logBefore);
}

ExitCode RunHostExport(const HostRequest& request) {
  if (!InputsExist(request)) return ExitCode::kFailed;
  constexpr std::string_view kExtensions[] = {".CATPart", ".CATProduct", ".model", ".exp"};
  const auto endsWith = [](const os::Path& path, std::string_view extension) {
    return EqualsIgnoringCase(path.extension().native(), extension);
  };
  // The output rule of `quilmora export`: a file with one of the extensions, or a folder, which
  // a name without an extension is; none is the current folder.
  std::error_code error;
  const bool batch = request.inputs.size() > 1 ||
                     (request.inputs.size() == 1 && endsWith(request.inputs[0], ".w2c"));
  const bool intoFolder =
      request.output.empty() || std::filesystem::is_directory(request.output, error) ||
      (!std::filesystem::exists(request.output, error) && !request.output.has_extension());
  if (!intoFolder && !std::ranges::any_of(kExtensions, [&](auto extension) {
        return endsWith(request.output, extension);
      })) {
    Report(request.output, fmt::format("the output must be a folder, or end in {}",
                                       fmt::join(kExtensions, " or ")));
    return ExitCode::kUsage;
  }
  if (!intoFolder && batch) {
    Report(request.output, "with several inputs, or a list, the output must be a folder");
    return ExitCode::kUsage;
  }
  if (RefusedAsOwnNames(request)) return ExitCode::kUsage;
  const LogBefore logBefore = LogBeforeRun(request);
  const os::Path folder = request.output.empty() ? std::filesystem::current_path() : request.output;
  os::Path output = intoFolder ? folder : request.output;
  if (intoFolder && !batch && request.inputs.size() == 1) {
    // A name that the user did not give must not replace a file. An assembly stays a product.
    const bool isAssembly = endsWith(request.inputs[0], ".sldasm");
    const os::Path name = request.inputs[0].stem().concat(kExtensions[isAssembly ? 1 : 0]);
    output = folder / OutsideOwnNames(name);
    if (output != folder / name)
      Report(request.inputs[0],
             fmt::format("is written to {}: a name that begins with \"{}\" is the program's own",
                         output.native(), os::kOwnPrefix));
    const translation::PlannedOutput plan[] = {{output}};
    if (const auto problem =
            translation::CheckPlannedOutputs(request.inputs, plan, request.overwrite)) {
      Report(problem->path, problem->text);
      return ExitCode::kFailed;
    }
  }
  // Of runs side by side that want one new name, one gets it: the add-in puts the document in
  // place at the end, over whatever stands there by then. A product given for a part's name
  // becomes a part of another name, which the writer holds itself.
  os::NameReservation reservation;
  const bool isPartAsProduct =
      endsWith(output, ".CATProduct") && !endsWith(request.inputs[0], ".sldasm");
  if (!batch && !isPartAsProduct && !std::filesystem::exists(output, error)) {
    // The add-in makes a missing folder, but the name is held in it first.
    error = os::MakeFolders(output.parent_path());
    if (!HoldNewName(reservation, output, !intoFolder)) return ExitCode::kFailed;
  }
  const bool single = PrepareLastLine(request);
  HostSession session(request);
  if (single) session.Progress().Expect(1);
  const host::ExportRequest run{.inputs = request.inputs,
                                .output = output,
                                .target = endsWith(output, ".exp") ? host::ExportTarget::V4Export
                                          : endsWith(output, ".model") ? host::ExportTarget::V4Model
                                          : endsWith(output, ".CATProduct")
                                              ? host::ExportTarget::V5Product
                                              : host::ExportTarget::V5Part,
                                .release = request.release,
                                .settingsFile = request.settings,
                                .logFile = request.log,
                                .logFormat = ParseLogFormat(request.logFormat),
                                .settings = ParseSettings(request.settingValues),
                                .refuseExisting = true,
                                .overwrite = request.overwrite};
  const host::RunReport report =
      session.Runs().Export(session.Application(), run, session.Prompt(), session.Progress());
  session.Progress().Finish();
  return Finish(report, session.Application(), session.Prompt(), logBefore);
}

ExitCode RunHostWindow(const HostRequest& request) {
  // Without a display the toolkit would abort the process.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    throw std::runtime_error("there is no display to open the window on (DISPLAY is not set)");
  // Only the window links Qt, so only this command loads it.
  const os::Library window(os::LibraryPath(ui::kHostWindowLibrary));
  if (!window) throw std::runtime_error("the window library is missing: " + window.GetError());
  auto& run = Require<HostWindowFunction>(window, ui::kHostWindowFunction);
  // A window has no documents to stop between, so a signal ends it as it ends any program.
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
  HostSession session(request);
  ui::ApplicationWindowHost owner(session.Application(), [&](host::DialogPrompt* prompt) {
    session.Prompt().forward = prompt;
  });
  char error[512] = "";
  const int code = run(&owner, error, sizeof error);
  if (code < 0) throw std::runtime_error(std::string("the window failed: ") + error);
  return code == 0 ? ExitCode::kDone : ExitCode::kFailed;
}

}  // namespace quilmora::cli
