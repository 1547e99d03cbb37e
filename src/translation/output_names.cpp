// output_names.cpp: the output-name rule.
#include "translation/output_names.h"

#include <quilmora/interop.h>

#include <algorithm>

#include "os/files.h"

namespace quilmora::translation {

bool IsSoundOutputName(const os::Path& path) {
  const std::string name = path.filename().native();
  // Outputs travel to Windows, whose reserved characters would make them unopenable there.
  constexpr std::string_view kReserved = R"(\:*?"<>|)";
  const std::size_t dot = name.rfind('.');
  return !name.empty() && dot != 0 && name != ".." && name.find_first_of(kReserved) == name.npos;
}

int CheckOutputPath(const os::Path& path) {
  return IsSoundOutputName(path) && !os::CheckWritable(path) ? TVX_OK : TVX_BAD_OUTPUT_PATH;
}

bool IsOneOf(const os::Path& output, std::span<const os::Path> inputs) {
  return std::ranges::any_of(inputs,
                             [&](const os::Path& input) { return os::IsSameFile(output, input); });
}

std::optional<OutputProblem> CheckPlannedOutputs(std::span<const os::Path> inputs,
                                                 std::span<const PlannedOutput> outputs,
                                                 bool overwrite) {
  for (const PlannedOutput& output : outputs) {
    if (IsOneOf(output.path, inputs))
      return OutputProblem{output.path, "is one of the inputs, which an output never replaces"};
    std::error_code error;
    // A dangling link counts: writing through it would create its target.
    const bool exists = std::filesystem::symlink_status(output.path, error).type() !=
                        std::filesystem::file_type::not_found;
    if (exists && !error && !output.named && !overwrite)
      return OutputProblem{output.path,
                           "exists already. Name it with -o, or give --overwrite, to replace it"};
  }
  return std::nullopt;
}

}  // namespace quilmora::translation
