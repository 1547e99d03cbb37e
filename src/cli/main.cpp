// main.cpp: the command line of `quilmora`.
#include <fmt/format.h>

#include <quilmora/kernel/session.h>
#include <quilmora/ostrello.h>

#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/interrupts.h"
#include "cli/translating.h"
#include "os/own_files.h"
#include "translation/setting_keys.h"

// Read by jemalloc at its start. By default each thread takes an arena of its own, and what one
// frees the others do not reuse: two arenas hold a large import's peak about 6% lower for the
// same wall time. It asks huge pages for what it maps, which heap_pages.cpp grants but for its
// tables, until the heap has mapped some tens of MiB, and past that for its largest mappings.
// MALLOC_CONF still overrides it.
extern "C" [[gnu::visibility("default")]] const char* malloc_conf;
const char* malloc_conf = "narenas:2,thp:always";

namespace quilmora::cli {
namespace {

// Whether the command that ran leaves what it holds to the exit. The translators' commands do,
// where the build allows it (kFreesBeforeExit): the kernel keeps a stopped session for the next
// start, and the process ends once its outputs are closed and its messages printed. The host's
// commands end as any program does, since the add-ins that they load free as they would in any
// host.
bool leavesToExit = false;

enum class Ending { kFrees, kLeavesToExit };

// Makes `command` run on the request that its options fill.
template <class Request>
Request& Bind(CLI::App& command, ExitCode (*run)(const Request&), ExitCode& result,
              Ending ending = Ending::kFrees) {
  const auto request = std::make_shared<Request>();
  command.callback([request, run, &result, ending] {
    if (ending == Ending::kLeavesToExit && !kFreesBeforeExit) {
      PK_SESSION_set_free_on_stop(false);
      leavesToExit = true;
    }
    result = run(*request);
  });
  return *request;
}

constexpr const char* kStopped = ", 130, 141 or 143 stopped by SIGINT, SIGPIPE or SIGTERM";
const std::string kTranslatorStatus =
    std::string(
        "Exit status: 0 done, 1 an input failed or an output was refused, 2 wrong usage, 3 "
        "written with losses") +
    kStopped + ".";
const std::string kHostStatus =
    std::string(
        "Exit status: 0 done, 1 the run failed or translated fewer documents than it "
        "took, 2 wrong usage, 3 translated with losses") +
    kStopped + ".";

void AddOverwrite(CLI::App& command, bool& overwrite) {
  command.add_flag("--overwrite", overwrite,
                   "Replace outputs that exist, though -o does not name them");
}

void AddQuiet(CLI::App& command) {
  command.add_flag_callback("-q,--quiet", SetQuiet,
                            "Say only what failed or was lost: no notes of what the options "
                            "left out, no progress");
}

void AddRecursive(CLI::App& command, bool& recursive) {
  command.add_flag("-r,--recursive", recursive,
                   "Also take the files below a folder given as input");
}

void AddJobs(CLI::App& command, unsigned& jobs) {
  command
      .add_option("--jobs", jobs,
                  "Inputs translated at once, each by a process of its own; by default the CPUs "
                  "that the run may use, or QUILMORA_THREADS")
      ->check(CLI::Range(1U, kMostJobs));
}

void AddSearch(CLI::App& command, std::vector<os::Path>& folders) {
  command
      .add_option("--search", folders,
                  "Also look for a product's components in this folder; may be given again")
      ->check(CLI::ExistingDirectory)
      ->allow_extra_args(false);
}

void AddInfo(CLI::App& app, ExitCode& result) {
  CLI::App& command = *app.add_subcommand(
      "info", "Say what a V5 document, a transmit file or a V4 model or export file holds");
  InfoRequest& request = Bind(command, RunInfo, result);
  command.add_option("FILE", request.file, "The file to look into")->required();
  command.add_flag("--json", request.json, "Print JSON");
  AddSearch(command, request.search);
  command.footer(
      "Examples:\n  quilmora info bracket.CATPart\n  quilmora info bracket.model\n\nExit status: "
      "0 done, 1 the file cannot be read, 2 wrong usage.");
}

void AddImport(CLI::App& app, ExitCode& result) {
  CLI::App& command = *app.add_subcommand("import", "Translate CATIA V5 to a transmit file");
  ImportRequest& request = Bind(command, RunImport, result, Ending::kLeavesToExit);
  command
      .add_option("INPUT", request.inputs,
                  ".CATPart, .CATShape or .CATProduct, or a folder of them")
      ->required();
  AddRecursive(command, request.recursive);
  AddSearch(command, request.search);
  command.add_option("-o,--output", request.output, "An .x_t or .x_b file, or a folder");
  command.add_flag("--curves", request.curves, "Also take curves, as wires");
  command.add_flag("--points", request.points, "Also take points");
  command.add_flag("--hidden", request.hidden, "Also take what is hidden");
  command.add_option("--layers", request.layers, "Leave out bodies on other layers, as in 0,3,7")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, 999));
  command.add_option("--tolerance", request.tolerance, "The widest gap to sew, in millimetres")
      ->check(CLI::Range(0.01, 1.0))
      ->capture_default_str();
  command.add_flag("--no-sewing", request.noSewing, "Make each face a sheet of its own");
  AddOverwrite(command, request.overwrite);
  AddJobs(command, request.jobs);
  AddQuiet(command);
  command.footer("Example:\n  quilmora import bracket.CATPart -o bracket.x_t\n\n" +
                 kTranslatorStatus);
}

void AddExport(CLI::App& app, ExitCode& result) {
  CLI::App& command = *app.add_subcommand("export", "Translate a transmit file to CATIA");
  ExportRequest& request = Bind(command, RunExport, result, Ending::kLeavesToExit);
  command.add_option("INPUT", request.inputs, ".x_t or .x_b, or a folder of them")->required();
  AddRecursive(command, request.recursive);
  command.add_option("-o,--output", request.output,
                     "A .CATPart, which flattens an assembly; a .CATProduct, which gets its parts "
                     "beside it; a CATIA V4 .model or .exp; or a folder, where an assembly stays a "
                     "product");
  command.add_option("--release", request.release, "The CATIA V5 release to write for")
      ->check(CLI::Range(int{WRITER_FIRST_RELEASE}, int{WRITER_LAST_RELEASE}))
      ->capture_default_str();
  command
      .add_option("--platform", request.v4.platform,
                  "V4: the encoding; mainframe (EBCDIC) is for an .exp only")
      ->check(CLI::IsMember({"iso8859-1", "ibm850", "mainframe"}))
      ->capture_default_str();
  command.add_option("--title", request.v4.title, "V4: the model's title, if not the file's name");
  command.add_flag("--append", request.v4.append, "V4: add the model to an .exp that exists");
  command.add_flag("--volumes", request.v4.volumes, "V4: write solids only as volumes");
  AddOverwrite(command, request.overwrite);
  AddJobs(command, request.jobs);
  AddQuiet(command);
  command.footer("Example:\n  quilmora export bracket.x_t -o bracket.CATPart\n\n" +
                 kTranslatorStatus);
}

// Refuses what no run would read, before anything runs.
template <std::size_t N>
CLI::Validator SettingCheck(const translation::SettingKey (&keys)[N]) {
  return CLI::Validator(
      [&keys](std::string& value) -> std::string {
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0)
          return "write it as KEY=VALUE, as in Solid=0";
        if (!translation::IsSettingKey(keys, value.substr(0, equals)))
          return "there is no setting " + value.substr(0, equals) + "; --help lists them";
        return {};
      },
      "KEY=VALUE");
}

template <std::size_t N>
std::string SettingHelp(const translation::SettingKey (&keys)[N]) {
  std::string text = "Settings for --set KEY=VALUE:\n";
  for (const translation::SettingKey& key : keys)
    text += fmt::format("  {:<20}{}\n", key.key, key.meaning);
  return text;
}

template <std::size_t N>
void AddHostOptions(CLI::App& command, HostRequest& request,
                    const translation::SettingKey (&keys)[N]) {
  command.add_option("--settings", request.settings, "The settings file, if not the user's own");
  command.add_option("--log", request.log, "The translation log to write");
  command.add_option("--log-format", request.logFormat, "The log's format")
      ->check(CLI::IsMember({"html", "text"}));
  command
      .add_option("--set", request.settingValues,
                  "A setting as KEY=VALUE, over the file's; the keys are listed below")
      ->check(SettingCheck(keys));
  command.add_option("--answer", request.answer, "Answer every question so, without asking")
      ->check(CLI::IsMember({"yes", "no"}));
}

void AddHost(CLI::App& app, ExitCode& result) {
  CLI::App& host = *app.add_subcommand("host", "Run the add-ins on the stand-in for SOLIDWORKS");
  host.require_subcommand(1);
  // Without its own footer it would show the translators' example and exit statuses.
  host.footer("Example:\n  quilmora host import bracket.CATPart -o parts\n\n" + kHostStatus);

  CLI::App& import = *host.add_subcommand("import", "Import CATIA documents into host documents");
  HostRequest& importRequest = Bind(import, RunHostImport, result);
  import
      .add_option("INPUT", importRequest.inputs, ".CATPart, .CATShape, .CATProduct or a .c2w list")
      ->required();
  import.add_option("-o,--output", importRequest.output,
                    "The folder for the host's documents, if not the current one");
  import.add_flag("--curves", importRequest.curves,
                  "Also take curves and points, as the setting Wires=1 does");
  AddHostOptions(import, importRequest, translation::kImportSettingKeys);
  AddOverwrite(import, importRequest.overwrite);
  import.footer(SettingHelp(translation::kImportSettingKeys) +
                "\nExample:\n  quilmora host import bracket.CATPart -o parts --set Sheet=1\n\n" +
                kHostStatus);

  CLI::App& exporting = *host.add_subcommand("export", "Export host documents to CATIA");
  HostRequest& exportRequest = Bind(exporting, RunHostExport, result);
  exporting.add_option("INPUT", exportRequest.inputs, ".SLDPRT, .SLDASM or a .w2c list")
      ->required();
  exporting.add_option("-o,--output", exportRequest.output,
                       "A .CATPart, .CATProduct, .model or .exp, or a folder; without it the "
                       "current folder");
  exporting.add_option("--release", exportRequest.release, "The CATIA V5 release to write for")
      ->check(CLI::Range(int{WRITER_FIRST_RELEASE}, int{WRITER_LAST_RELEASE}))
      ->capture_default_str();
  AddHostOptions(exporting, exportRequest, translation::kExportSettingKeys);
  AddOverwrite(exporting, exportRequest.overwrite);
  exporting.footer(SettingHelp(translation::kExportSettingKeys) +
                   "\nExample:\n  quilmora host export bracket.SLDPRT -o bracket.CATPart\n\n" +
                   kHostStatus);

  CLI::App& window =
      *host.add_subcommand("window", "Open the host's window, with the add-ins' menus and dialogs");
  HostRequest& windowRequest = Bind(window, RunHostWindow, result);
  window.add_option("--answer", windowRequest.answer, "Answer the host's questions so")
      ->check(CLI::IsMember({"yes", "no"}));
  window.footer("Example:\n  quilmora host window");
}

ExitCode Main(int argc, char** argv) {
  // The version alone needs no parser: the parser's answer to it is a thrown exception, whose first
  // throw searches the unwinder's tables of the whole program.
  const bool versionAlone =
      argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V");
  if (versionAlone) {
    std::fputs("quilmora " QUILMORA_VERSION "\n", stdout);
    return ExitCode::kDone;
  }
  CLI::App app("Translates 3D CAD models between CATIA and SOLIDWORKS.", "quilmora");
  app.set_version_flag("-V,--version", "quilmora " QUILMORA_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Example:\n"
      "  quilmora import bracket.CATPart -o bracket.x_t\n\n"
      "Exit status: 0 done, 1 an input failed, 2 wrong usage, 3 written with losses, 130 or 143 "
      "stopped by a signal.");

  ExitCode result = ExitCode::kDone;
  // Building a subcommand costs more than a small import: only the one that is asked for is built,
  // unless another's name also appears, or none does, when the help and the errors need them all.
  using Adder = void (*)(CLI::App&, ExitCode&);
  constexpr std::array<std::pair<std::string_view, Adder>, 4> kSubcommands{
      {{"import", AddImport}, {"export", AddExport}, {"info", AddInfo}, {"host", AddHost}}};
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::erase_if(words, [&](std::string_view word) {
    return std::ranges::none_of(kSubcommands, [&](const auto& pair) { return pair.first == word; });
  });
  const bool alone = words.size() == 1 && argc > 1 && words.front() == argv[1];
  for (const auto& [name, add] : kSubcommands)
    if (!alone || name == words.front()) add(app, result);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? ExitCode::kDone : ExitCode::kUsage;
  }
  return result;
}

}  // namespace
}  // namespace quilmora::cli

int main(int argc, char** argv) try {
  quilmora::cli::WatchInterrupts();
  int result = static_cast<int>(quilmora::cli::Main(argc, argv));
  // As a shell reports a process that the signal ended.
  constexpr int kSignalled = 128;
  const int signal = quilmora::cli::Interruption();
  if (signal != 0) result = kSignalled + signal;
  // Nothing of ours outlives the run, whatever a library kept for a later translation; nor does
  // an output folder that the run made and left empty, as a full disk leaves it.
  quilmora::os::RemoveOwnFiles(true);
  if (!quilmora::cli::leavesToExit) return result;
  // Every output is closed by now, and a draft that was not kept is gone with its file. What is
  // left to free goes with the process, a deliberate leak. The exit's handlers do not run, and
  // need not: the objects that they destroy hold memory, but for the pool, whose stop ends its
  // workers ahead of the libraries' unloading; here the system ends them, and nothing is unloaded.
  std::fflush(nullptr);
  std::_Exit(result);
} catch (const std::exception& error) {
  fmt::print(stderr, "quilmora: {}\n", error.what());
  quilmora::os::RemoveOwnFiles(quilmora::cli::Interruption() != 0);
  return static_cast<int>(quilmora::cli::ExitCode::kFailed);
}
