// output_names.cpp: the output-name rule.
#include "translation/output_names.h"

#include <fmt/format.h>
#include <quilmora/interop.h>

#include <algorithm>

#include "os/files.h"

namespace quilmora::translation {

// Looks at the last component only. A name without a dot passes, since rfind then gives npos and
// not 0; ".model" fails because its only dot comes first, and so does "."; ".." has its last dot
// at 1 and needs its own test.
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

// A clash with an input returns at once, whereas existing files are gathered until the loop ends.
// So an input anywhere in the plan is reported ahead of existing files, and neither `named` nor
// `overwrite` excuses it.
std::optional<OutputProblem> CheckPlannedOutputs(std::span<const os::Path> inputs,
                                                 std::span<const PlannedOutput> outputs,
                                                 bool overwrite, bool batch) {
  std::vector<os::Path> existing;
  for (const PlannedOutput& output : outputs) {
    if (IsOneOf(output.path, inputs))
      return OutputProblem{output.path, "is one of the inputs, which an output never replaces"};
    std::error_code error;
    // A dangling link counts: writing through it would create its target.
    const bool exists = std::filesystem::symlink_status(output.path, error).type() !=
                        std::filesystem::file_type::not_found;
    // A path whose status cannot be read is not counted as existing.
    if (exists && !error && !output.named && !overwrite) existing.push_back(output.path);
  }
  if (existing.empty()) return std::nullopt;
  if (existing.size() == 1)
    return OutputProblem{existing[0], batch ? "exists already; --overwrite replaces it"
                                            : "exists already. Name it with -o, or give "
                                              "--overwrite, to replace it"};
  // A few more by name, so that the user sees which run made them; then only their count.
  constexpr std::size_t kNamed = 3;
  std::string others;
  for (std::size_t i = 1; i < existing.size() && i <= kNamed; ++i)
    others += (i > 1 ? ", " : "") + existing[i].filename().native();
  // existing[0] is named on its own, so the list starts at index 1. With six existing files the
  // text says 5 more, names three of them and ends with "and 2 others".
  if (existing.size() > kNamed + 1)
    others += fmt::format(" and {} others", existing.size() - 1 - kNamed);
  return OutputProblem{existing[0],
                       fmt::format("exists already, as do {} more of the outputs ({}); nothing was "
                                   "written. --overwrite replaces them",
                                   existing.size() - 1, others)};
}

}  // namespace quilmora::translation
