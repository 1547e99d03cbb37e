// translating.cpp: pairs inputs with outputs, and shows progress.
#include "cli/translating.h"

#include <fmt/format.h>
#include <quilmora/interop.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "cli/interrupts.h"
#include "common/text.h"
#include "translation/output_names.h"

namespace quilmora::cli {
namespace {

// The callbacks are plain functions, so what they gather lives here.
std::vector<std::string> losses;
std::vector<std::string> notes;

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

}  // namespace

ExitCode TranslateEach(std::span<const os::Path> inputs, const os::Path& output, bool overwrite,
                       std::span<const std::string_view> extensions,
                       const TranslateFile& translate) {
  std::error_code error;
  const bool intoFolder = output.empty() || std::filesystem::is_directory(output, error);
  if (!intoFolder) {
    if (inputs.size() > 1) {
      Report(output, "with several inputs, the output must be a folder that exists");
      return ExitCode::kUsage;
    }
    const auto isItsExtension = [&](std::string_view extension) {
      return EqualsIgnoringCase(output.extension().native(), extension);
    };
    if (!std::ranges::any_of(extensions, isItsExtension)) {
      Report(output, fmt::format("the output must be a folder that exists, or end in {}",
                                 fmt::join(extensions, " or ")));
      return ExitCode::kUsage;
    }
  }

  // The whole plan is checked first, so that a refused output leaves every file as it was.
  std::vector<translation::PlannedOutput> plan;
  for (const os::Path& input : inputs)
    plan.push_back(
        intoFolder
            ? translation::PlannedOutput{output / input.filename().replace_extension(extensions[0])}
            : translation::PlannedOutput{output, true});
  if (const auto problem = translation::CheckPlannedOutputs(inputs, plan, overwrite)) {
    Report(problem->path, problem->text);
    return ExitCode::kFailed;
  }

  ExitCode result = ExitCode::kDone;
  std::set<os::Path> written;
  for (std::size_t i = 0; i < inputs.size() && !Interruption(); ++i) {
    const os::Path& file = plan[i].path;
    const ExitCode outcome =
        written.contains(file)
            ? Fail(inputs[i], fmt::format("an earlier input was already written to {}. Translate "
                                          "this one by itself, with -o",
                                          file.native()))
            : translate(inputs[i], file);
    if (outcome != ExitCode::kFailed) written.insert(file);
    result = Worse(result, outcome);
  }
  return result;
}

ExitCode RunTranslator(const os::Path& input, const os::Path& output,
                       const std::function<int()>& translate, std::string (*explain)(int code)) {
  for (const os::Path& path : {input, output})
    if (path.native().size() >= TVX_PATH_SIZE)
      return Fail(path, fmt::format("the path is longer than {} bytes. Run the command from a "
                                    "folder nearer to it",
                                    TVX_PATH_SIZE - 1));
  losses.clear();
  notes.clear();
  const int code = translate();
  for (const std::string& note : notes) Report(input, note);
  for (const std::string& loss : losses) Report(input, loss);
  if (code == TVX_NOTHING_TO_TRANSLATE && !losses.empty())
    return Fail(input, "none of its geometry could be translated");
  if (code != TVX_OK) {
    const std::string particular = explain(code);
    return Fail(input, particular.empty() ? Explain(code, output) : particular);
  }
  fmt::print("{}\n", output.native());
  return losses.empty() ? ExitCode::kDone : ExitCode::kLoss;
}

void NoteLoss(int entity, const char* text) {
  losses.push_back(entity > 0 ? fmt::format("{} (entity {})", text, entity) : text);
}

void NoteLeftOut(const char* text) { notes.emplace_back(text); }

void ShowProgress(const char* text, int done, int total) {
  static const bool isTerminal = isatty(STDERR_FILENO);
  if (!isTerminal) return;
  constexpr const char* kClearLine = "\r\x1B[K";
  fmt::print(stderr, "{}{}{}", kClearLine, text,
             total > 0 ? fmt::format(" {}/{}", done, total) : "");
}

os::Library LoadTranslator(std::string_view name) {
  os::Library library(os::LibraryPath(name));
  if (!library) throw std::runtime_error("the installation is damaged: " + library.GetError());
  return library;
}

}  // namespace quilmora::cli
