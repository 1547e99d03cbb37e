// translating.h: what the commands that run a translator library have in common.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "cli/commands.h"
#include "os/library.h"

namespace quilmora::os {
class NameReservation;
}

namespace quilmora::cli {

// More would only wait for the CPUs, and each is a process with two pipes to its parent.
inline constexpr unsigned kMostJobs = 256;

using TranslateFile = std::function<ExitCode(const os::Path& input, const os::Path& output)>;

struct InputFile {
  os::Path path;
  os::Path name;  // The output's name before its extension: below the folder given, or its own.
};

struct InputList {
  std::vector<InputFile> files;
  bool batch = false;  // Several inputs, or a folder.
};

// The files given, and in each folder given the files of these `kinds` (extensions), below it
// too if `recursive`. Reports each folder that cannot be read or holds none, and then gives
// nothing.
std::optional<InputList> ListInputs(std::span<const os::Path> given, bool recursive,
                                    std::span<const std::string_view> kinds);

// The extension of an input's output in a folder.
using ExtensionOf = std::function<std::string_view(const os::Path& input)>;

// Translates each input, whatever became of the others. `output` is a file with one of the
// `extensions`, or a folder, in which each result takes its input's name and the extension that
// `extensionOf` gives, or else the first; missing folders are made. Nothing runs if an output
// would replace an input, or a file that `output` does not name. A batch ends with a line that
// counts the outcomes.
//
// Up to `jobs` inputs (0 for the threads allowed) are translated at once by workers, forks of this
// process, and each one's messages are given in the inputs' order once it ends: the messages, the
// outputs and the last line are those of the inputs in turn. A worker is told of the files that
// the inputs before it kept by `keptBefore`, as the translator of one process knows them.
using KeptBefore = std::function<void(const os::Path& file)>;
ExitCode TranslateEach(const InputList& list, const os::Path& output, bool overwrite,
                       std::span<const std::string_view> extensions, const TranslateFile& translate,
                       const ExtensionOf& extensionOf = {}, unsigned jobs = 0,
                       const KeptBefore& keptBefore = {});

// Holds the new name `output` for the run, so that of several runs that want it one gets it: the
// others are told that another run holds it or made it meanwhile (with the --overwrite hint unless
// -o `named` it), and false is given.
bool HoldNewName(os::NameReservation& reservation, const os::Path& output, bool named);

// `relative` with each of its names that begins as the program's own hidden files do (any letter
// case) given a "_" before it, so that no run takes an output for its own draft or reservation.
os::Path OutsideOwnNames(const os::Path& relative);

// Reports a path that the user named, through `option`, where the path or a folder on it has one
// of the program's own names, and gives true.
bool RefusedAsOwnName(const os::Path& named, std::string_view option);

// Runs `translate`, which returns a TVX_Result, and reports its outcome and its losses. `explain`
// words the failures that are particular to the library, and gives nothing for the others. The
// translator writes a new output only if no other run made it meanwhile; a run stopped by a
// signal keeps nothing of the document under way, and the file that it was to replace returns.
ExitCode RunTranslator(const os::Path& input, const os::Path& output,
                       const std::function<int()>& translate,
                       const std::function<std::string(int code)>& explain);

// The failures that the two writers share; empty where the common explanation serves.
std::string ExplainTransmitInput(int code);
ExitCode ExportV4(const V4Request& request, const os::Path& input, const os::Path& output);
// Imports one document as `quilmora import` does with the request's options, saying nothing; a
// TVX_Result. The translator's kernel session has ended when it returns.
int ImportQuietly(const os::Path& input, const os::Path& output, const ImportRequest& options = {});

// A loss callback, for RunTranslator.
void NoteLoss(int entity, const char* text);

// A note callback: what the options left out, which is said but is no loss.
void NoteLeftOut(const char* text);

// Leaves out the notes and the progress: what failed or was lost is still said.
void SetQuiet();

// A status callback: one line that rewrites itself, if standard error is a terminal.
void ShowProgress(const char* text, int done, int total);

// The installed library of this name. Throws if it cannot be loaded.
os::Library LoadInstalled(std::string_view name);

// The translator of this name, loaded on the first call and kept until the process ends: the
// program's own for the reader, the installed library for the others. Throws if it cannot be
// loaded.
const os::Library& LoadTranslator(std::string_view name);

// A function of a loaded library. Throws if it is missing.
template <class Function>
Function& Require(const os::Library& library, const char* name) {
  Function* function = library.Find<Function>(name);
  if (!function) throw std::runtime_error("the installation is damaged: no " + std::string(name));
  return *function;
}

}  // namespace quilmora::cli

#define QUILMORA_REQUIRE(library, function) Require<decltype(function)>(library, #function)
