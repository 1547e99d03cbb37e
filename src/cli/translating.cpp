// translating.cpp: pairs inputs with outputs, and shows progress.
#include "cli/translating.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <quilmora/interop.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>

#include "cli/interrupts.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/files.h"
#include "os/own_files.h"
#include "translation/output_names.h"

namespace quilmora::cli {
namespace {

// The callbacks are plain functions, so what they gather lives here.
std::vector<std::string> losses;
std::vector<std::string> notes;
// What a progress line is about: the input's name, and its place among the run's inputs.
std::string progressSubject;
bool quiet = false;  // Says only what failed or was lost.

void ClearProgress() {
  if (isatty(STDERR_FILENO)) fmt::print(stderr, "\r\x1B[K");
}

std::string Explain(int code, const os::Path& output) {
  switch (code) {
    case TVX_INPUT_NOT_FOUND:
      return "does not exist. Check its name and folder";
    case TVX_INPUT_NOT_READABLE:
      return "exists but cannot be read. Check its permissions";
    case TVX_BAD_OUTPUT_PATH:
    case TVX_OUTPUT_NOT_WRITTEN:
    case TVX_DOCUMENT_NOT_WRITTEN:
      return fmt::format("cannot write {}. Check its name, its folder and the free space",
                         output.native());
    case TVX_NO_MESSAGE_CATALOGUE:
    case TVX_NO_SCHEMA_FOLDER:
      return fmt::format("files are missing from {}. Install Quilmora again",
                         os::InstallationFolder().native());
    default:
      return fmt::format("could not be translated (error {}); it may be damaged", code);
  }
}

// Runs `translate` while the output's name is held, unless a file of that name may be replaced:
// of several runs that want one new name, one gets it and the others fail. A name that -o gave
// may be replaced once it stands, but not by a run that began when it did not.
ExitCode Reserved(const os::Path& output, bool replace, bool named,
                  const std::function<ExitCode()>& translate) {
  if (replace) return translate();
  os::NameReservation reservation;
  if (!HoldNewName(reservation, output, named)) return ExitCode::kFailed;
  return translate();
}

// A written file's key: its path in lower case, as a folder shared with Windows compares names.
std::string KeyOf(const os::Path& path) { return ToLower(path.lexically_normal().native()); }

// The files of `folder` with their identities, to tell afterwards which ones a translation made
// or replaced.
std::map<os::Path, std::pair<dev_t, ino_t>> ListFiles(const os::Path& folder) {
  std::map<os::Path, std::pair<dev_t, ino_t>> files;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    struct stat status {};
    if (lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
      files[folder / entry->path().filename()] = {status.st_dev, status.st_ino};
  }
  return files;
}

// `path` with the input's extension `kind` taken into its name, numbered if that is taken too.
os::Path NameWithKind(const os::Path& path, const std::string& kind,
                      const std::function<bool(const os::Path&)>& isTaken) {
  os::Path free = path;
  for (int number = 1; isTaken(free); ++number)
    free = os::Path(path).replace_filename(fmt::format("{}_{}{}{}", path.stem().native(), kind,
                                                       number > 1 ? fmt::format("_{}", number) : "",
                                                       path.extension().native()));
  return free;
}

// The first folder below `top` on the way to `file` that is a link, or nothing: through it the
// output would go outside the folder that the user gave.
std::optional<os::Path> LinkBelow(const os::Path& top, const os::Path& file) {
  os::Path folder = top;
  for (const os::Path& step : file.parent_path().lexically_relative(top)) {
    if (step == ".") continue;
    folder /= step;
    if (std::error_code error; std::filesystem::is_symlink(folder, error)) return folder;
  }
  return std::nullopt;
}

}  // namespace

bool HoldNewName(os::NameReservation& reservation, const os::Path& output, bool named) {
  const std::error_code error = reservation.Take(output);
  if (!error) return true;
  if (error == std::errc::file_exists)
    Report(output, named ? "was made by another run meanwhile"
                         : "exists already, made by another run meanwhile; --overwrite "
                           "replaces it");
  else if (error == std::errc::device_or_resource_busy)
    Report(output, "is being written by another run. Choose another name with -o");
  else
    Report(output,
           fmt::format("cannot be written: {}. Check its folder's permissions", error.message()));
  return false;
}

std::optional<InputList> ListInputs(std::span<const os::Path> given, bool recursive,
                                    std::span<const std::string_view> kinds) {
  InputList list{.batch = given.size() > 1};
  std::vector<InputFile>& files = list.files;
  bool failed = false;
  for (const os::Path& input : given) {
    std::error_code error;
    if (!std::filesystem::is_directory(input, error)) {
      files.push_back({input, input.filename()});
      continue;
    }
    list.batch = true;
    const auto isWanted = [&](const std::filesystem::directory_entry& entry) {
      std::error_code ignored;
      return entry.is_regular_file(ignored) &&
             std::ranges::any_of(kinds, [&](std::string_view kind) {
               return EqualsIgnoringCase(entry.path().extension().native(), kind);
             });
    };
    std::vector<InputFile> found;
    const auto take = [&](auto& walk) {
      for (; !error && walk != std::decay_t<decltype(walk)>(); walk.increment(error))
        if (isWanted(*walk))
          found.push_back({walk->path(), walk->path().lexically_relative(input)});
    };
    if (recursive) {
      std::filesystem::recursive_directory_iterator walk(input, error);
      take(walk);
    } else {
      std::filesystem::directory_iterator walk(input, error);
      take(walk);
    }
    if (error) {
      Report(input, fmt::format("is a folder that cannot be read: {}. Check that you may list it",
                                error.message()));
      failed = true;
      continue;
    }
    if (found.empty()) {
      Report(input, fmt::format("is a folder without {} files{}", fmt::join(kinds, ", "),
                                recursive ? "" : "; --recursive also looks in its subfolders"));
      failed = true;
      continue;
    }
    std::ranges::sort(found, {}, &InputFile::path);
    files.insert(files.end(), found.begin(), found.end());
  }
  if (failed) return std::nullopt;
  return list;
}

ExitCode TranslateEach(const InputList& list, const os::Path& output, bool overwrite,
                       std::span<const std::string_view> extensions, const TranslateFile& translate,
                       const ExtensionOf& extensionOf) {
  const std::vector<InputFile>& inputs = list.files;
  const bool batch = list.batch;
  std::error_code error;
  // A name without an extension that does not exist yet is a folder to make.
  const bool intoFolder = output.empty() || std::filesystem::is_directory(output, error) ||
                          (!std::filesystem::exists(output, error) && !output.has_extension());
  if (!intoFolder) {
    if (batch) {
      Report(output, "with several inputs, or a folder, the output must be a folder");
      return ExitCode::kUsage;
    }
    const auto isItsExtension = [&](std::string_view extension) {
      return EqualsIgnoringCase(output.extension().native(), extension);
    };
    if (!std::ranges::any_of(extensions, isItsExtension)) {
      Report(output, fmt::format("the output must be a folder, or end in {}",
                                 fmt::join(extensions, " or ")));
      return ExitCode::kUsage;
    }
  }

  // The whole plan is checked first, so that a refused output leaves every file as it was.
  std::vector<os::Path> paths;
  std::vector<translation::PlannedOutput> plan;
  // Each output's path in lower case, as a folder shared with Windows compares names, and its
  // input.
  std::map<std::string, const InputFile*> taken;
  // Said only once the plan may run: a refused run writes nothing under any name.
  std::vector<std::pair<os::Path, std::string>> renamedNotes;
  for (const InputFile& input : inputs) {
    paths.push_back(input.path);
    if (!intoFolder) {
      plan.push_back({output, true});
      continue;
    }
    const std::string_view extension = extensionOf ? extensionOf(input.path) : extensions[0];
    const os::Path path = output / os::Path(input.name).replace_extension(extension);
    os::Path free = path;
    // Inputs that differ only in their extension, such as a part and a product of one name: the
    // second takes its extension into its name.
    // The same input given twice is refused when its turn comes.
    const auto clash = taken.find(ToLower(free.native()));
    if (clash != taken.end() && !os::IsSameFile(clash->second->path, input.path)) {
      const os::Path& first = clash->second->path;
      free = NameWithKind(
          path, input.path.extension().native().substr(1),
          [&](const os::Path& name) { return taken.contains(ToLower(name.native())); });
      renamedNotes.emplace_back(
          input.path, fmt::format("is written to {}, since {} takes the name {}", free.native(),
                                  first.filename().native(), path.filename().native()));
    }
    taken.emplace(ToLower(free.native()), &input);
    if (const auto link = LinkBelow(output, free)) {
      Report(*link, fmt::format("is a link, through which {} would be written outside {}. Remove "
                                "it, or choose another output folder",
                                free.filename().native(),
                                output.empty() ? "the current folder" : output.native()));
      return ExitCode::kFailed;
    }
    plan.push_back({free});
  }
  if (const auto problem = translation::CheckPlannedOutputs(paths, plan, overwrite, batch)) {
    Report(problem->path, problem->text);
    if (batch)
      fmt::print(stderr,
                 "0 of {} inputs translated: the run was refused before it wrote anything\n",
                 inputs.size());
    return ExitCode::kFailed;
  }
  if (!quiet)
    for (const auto& [input, note] : renamedNotes) Report(input, note);
  // Missing folders are made, as the host's runs make theirs.
  for (const translation::PlannedOutput& planned : plan) {
    const os::Path folder = planned.path.parent_path();
    // A run that is stopped removes those that it left empty.
    if (const std::error_code failed = os::MakeFolders(folder))
      return Fail(folder, fmt::format("the output folder cannot be made: {}", failed.message()));
  }

  ExitCode result = ExitCode::kDone;
  int counts[4] = {};  // By exit code.
  // What this run has put in place, by key, and the input that it came from: a product brings
  // part files beside it, whose names a later input's output may want.
  std::map<std::string, os::Path> written;
  SetBatchSize(static_cast<int>(inputs.size()));
  for (std::size_t i = 0; i < inputs.size() && !Interruption(); ++i) {
    const os::Path& input = inputs[i].path;
    os::Path file = plan[i].path;
    progressSubject = inputs.size() > 1 ? fmt::format("{} of {}, {}", i + 1, inputs.size(),
                                                      input.filename().native())
                                        : input.filename().native();
    const auto earlier = written.find(KeyOf(file));
    const ExitCode outcome = [&] {
      if (earlier != written.end() && os::IsSameFile(earlier->second, input))
        return Fail(input, fmt::format("an earlier input was already written to {}. Translate "
                                       "this one by itself, with -o",
                                       file.native()));
      if (earlier != written.end()) {
        // Another input's product took the name for one of its parts, which must stay its own.
        const os::Path wanted = file;
        file = NameWithKind(wanted, input.extension().native().substr(1),
                            [&](const os::Path& name) { return written.contains(KeyOf(name)); });
        const translation::PlannedOutput renamed[] = {{file}};
        if (const auto problem = translation::CheckPlannedOutputs(paths, renamed, overwrite, batch))
          return Fail(problem->path, problem->text);
        if (!quiet)
          Report(input,
                 fmt::format("is written to {}, since {} takes the name {}", file.native(),
                             earlier->second.filename().native(), wanted.filename().native()));
      }
      const bool bringsParts = EndsWithIgnoringCase(file.native(), ".CATProduct");
      const auto before = bringsParts ? ListFiles(file.parent_path()) : decltype(ListFiles({})){};
      const ExitCode translated =
          Reserved(file, overwrite || (plan[i].named && std::filesystem::exists(file, error)),
                   plan[i].named, [&] { return translate(input, file); });
      if (translated == ExitCode::kFailed) return translated;
      written.emplace(KeyOf(file), input);
      if (bringsParts)
        for (const auto& [path, identity] : ListFiles(file.parent_path()))
          if (const auto was = before.find(path); was == before.end() || was->second != identity)
            written.emplace(KeyOf(path), input);
      return translated;
    }();
    progressSubject.clear();
    // A document that the signal caught is not finished, whatever the translator said; one that
    // it put in place whole before the signal came is.
    if (Interruption() && outcome == ExitCode::kFailed) break;
    ++counts[static_cast<int>(outcome)];
    CountFinished(outcome != ExitCode::kFailed, outcome == ExitCode::kLoss);
    result = Worse(result, outcome);
    if (Interruption()) break;
  }
  IgnoreLateSignals();
  if (batch || Interruption()) fmt::print(stderr, "{}\n", BatchSummary());
  SaidLastLine();
  return result;
}

ExitCode RunTranslator(const os::Path& input, const os::Path& output,
                       const std::function<int()>& translate,
                       const std::function<std::string(int code)>& explain) {
  for (const os::Path& path : {input, output})
    if (path.native().size() >= TVX_PATH_SIZE)
      return Fail(path, fmt::format("the path is longer than {} bytes. Run the command from a "
                                    "folder nearer to it",
                                    TVX_PATH_SIZE - 1));
  // The file that the output replaces is held open, with no name of its own, until the output is
  // whole, so that a run stopped meanwhile can put it back, and one killed leaves nothing of it. A
  // link is held as a link.
  std::error_code error;
  const int earlier = open(output.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const os::Path restore = earlier >= 0 ? os::DraftNameBeside(output) : os::Path();
  SetUndo(output, earlier, restore);
  const ScopeExit forget([&] {
    SetUndo({});
    if (earlier >= 0) close(earlier);
  });
  losses.clear();
  notes.clear();
  const int code = translate();
  ClearProgress();
  // What the translator had when the signal came may be cut short, so the earlier file returns. A
  // product is the exception: its writer refuses one that a signal reached, so one that it wrote
  // is whole, and removing it would leave its part files without it.
  const bool wholeProduct = code == TVX_OK && EndsWithIgnoringCase(output.native(), ".CATProduct");
  if (Interruption() && !wholeProduct) {
    SetUndo({});
    if (earlier >= 0)
      PutBack(earlier, restore.c_str(), output.c_str());
    else if (code == TVX_OK)
      std::filesystem::remove(output, error);
    return ExitCode::kFailed;
  }
  if (!quiet)
    for (const std::string& note : notes) Report(input, note);
  // The same loss of several entities is said once, with how often: a damaged record that many
  // bodies share would fill the screen.
  std::vector<std::pair<std::string_view, int>> told;
  for (const std::string& loss : losses) {
    const auto same =
        std::ranges::find(told, std::string_view(loss), &decltype(told)::value_type::first);
    if (same != told.end())
      ++same->second;
    else
      told.emplace_back(loss, 1);
  }
  for (const auto& [loss, times] : told)
    Report(input, times > 1 ? fmt::format("{} ({} times)", loss, times) : std::string(loss));
  if (code == TVX_NOTHING_TO_TRANSLATE && !losses.empty())
    return Fail(input, "none of its geometry could be translated");
  if (code != TVX_OK) {
    const std::string particular = explain(code);
    return Fail(input, particular.empty() ? Explain(code, output) : particular);
  }
  fmt::print("{}\n", output.native());
  return losses.empty() ? ExitCode::kDone : ExitCode::kLoss;
}

// The libraries name the entity in the text; its number means nothing to a user.
void NoteLoss(int /*entity*/, const char* text) { losses.emplace_back(text); }

void NoteLeftOut(const char* text) { notes.emplace_back(text); }

void SetQuiet() { quiet = true; }

void ShowProgress(const char* text, int done, int total) {
  static const bool isTerminal = isatty(STDERR_FILENO);
  if (!isTerminal || quiet) return;
  constexpr const char* kClearLine = "\r\x1B[K";
  fmt::print(stderr, "{}{}{}{}", kClearLine, progressSubject.empty() ? "" : progressSubject + ": ",
             text, total > 0 ? fmt::format(" {}/{}", done, total) : "");
}

os::Library LoadInstalled(std::string_view name) {
  os::Library library(os::LibraryPath(name));
  if (!library) throw std::runtime_error("the installation is damaged: " + library.GetError());
  return library;
}

const os::Library& LoadTranslator(std::string_view name) {
  // Never unloaded: the exit unmaps a library anyway, and unloading it first only repeats that.
  static auto& loaded = *new std::map<std::string, os::Library, std::less<>>;
  if (const auto found = loaded.find(name); found != loaded.end()) return found->second;
  // The reader is built into the program, so that an import loads no library of its own.
  return loaded.emplace(name, name == "Ambrisk" ? os::Library::Program() : LoadInstalled(name))
      .first->second;
}

}  // namespace quilmora::cli
