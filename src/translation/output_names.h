// output_names.h: the one rule for naming a run's outputs, which the translators and both
// commands check before anything is written.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "os/paths.h"

namespace quilmora::translation {

// A stem before the extension, and none of the characters that other systems refuse.
bool IsSoundOutputName(const os::Path& path);

// TVX_OK, or TVX_BAD_OUTPUT_PATH if the name is unsound or the file cannot be written.
int CheckOutputPath(const os::Path& path);

// Whether writing `output` would replace one of `inputs`: by path, or through a link.
bool IsOneOf(const os::Path& output, std::span<const os::Path> inputs);

struct PlannedOutput {
  os::Path path;
  // The user named this file, so they mean an existing one to be replaced.
  bool named = false;
};

struct OutputProblem {
  os::Path path;
  std::string text;  // What is wrong with it, to follow its name.
};

// Why the plan must not run, or nothing if it may. A file that exists may be replaced only if it
// was named or `overwrite` is set; an input never. The first existing file is named, with how
// many more there are; `batch` leaves out the advice to name the output with -o, which a batch
// cannot take.
std::optional<OutputProblem> CheckPlannedOutputs(std::span<const os::Path> inputs,
                                                 std::span<const PlannedOutput> outputs,
                                                 bool overwrite, bool batch = false);

}  // namespace quilmora::translation
