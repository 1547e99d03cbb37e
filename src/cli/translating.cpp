// translating.cpp: pairs inputs with outputs, and shows progress.
#include "cli/translating.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "common/text.h"

namespace quilmora::cli {

ExitCode TranslateEach(std::span<const os::Path> inputs, const os::Path& output,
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
    if (std::ranges::any_of(extensions, isItsExtension)) return translate(inputs[0], output);
    Report(output, fmt::format("the output must be a folder that exists, or end in {}",
                               fmt::join(extensions, " or ")));
    return ExitCode::kUsage;
  }

  ExitCode result = ExitCode::kDone;
  std::set<os::Path> written;
  for (const os::Path& input : inputs) {
    const os::Path file = output / input.filename().replace_extension(extensions[0]);
    const ExitCode outcome =
        written.contains(file)
            ? Fail(input, fmt::format("an earlier input was already written to {}. Translate this "
                                      "one by itself, with -o",
                                      file.native()))
            : translate(input, file);
    if (outcome != ExitCode::kFailed) written.insert(file);
    result = Worse(result, outcome);
  }
  return result;
}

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
