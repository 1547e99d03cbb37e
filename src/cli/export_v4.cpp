// export_v4.cpp: `quilmora export` to a model or export file, a host for Fennick, which is built
// into the program.
#include <quilmora/fennick.h>

#include "cli/translating.h"
#include "common/text.h"

namespace quilmora::cli {
namespace {

// Fennick words its own failures.
std::string failure;

void NoteFailure(const char* text) { failure = text; }

std::string Explain(int code) {
  // The library cannot know the option that names the title.
  if (code == WRZ_TITLE_IN_USE)
    return failure +
           " --title gives the title; without it, the title is the output's name "
           "without its extension";
  const bool isOfV4 = code <= WRZ_NO_SUCH_FILE;
  return isOfV4 ? failure : ExplainTransmitInput(code);
}

// The platform's value in the output options, or -1 if this kind of file does not have it.
int EncodingOf(const std::string& platform, bool asExport) {
  if (platform == "mainframe") return asExport ? WRZ_IBM_MAINFRAME : -1;
  if (platform == "ibm850") return asExport ? int{WRZ_UNIX_IBM850} : WRZ_ASCII_DS;
  return asExport ? int{WRZ_UNIX_ISO_8859_1} : WRZ_ISO_8859_1;
}

}  // namespace

ExitCode ExportV4(const V4Request& request, const os::Path& input, const os::Path& output) {
  const bool asExport = EndsWithIgnoringCase(output.native(), ".exp");
  V4OutputOptions target{.fileKind = asExport ? WRZ_EXPORT_FILE : WRZ_MODEL_FILE,
                         .encoding = EncodingOf(request.platform, asExport),
                         .append = request.append};
  const auto misuse = [&](std::string_view problem) {
    Report(output, problem);
    return ExitCode::kUsage;
  };
  if (!asExport && request.append) return misuse("--append needs an export file (.exp)");
  if (!asExport && target.encoding < 0)
    return misuse("--platform mainframe needs an export file (.exp)");
  if (request.title.size() >= WRZ_TITLE_SIZE) return misuse("a title has at most 80 characters");
  request.title.copy(target.title, WRZ_TITLE_SIZE - 1);
  output.native().copy(target.outputPath, TVX_PATH_SIZE - 1);
  V4InputOptions source{};
  input.native().copy(source.inputPath, TVX_PATH_SIZE - 1);

  WRZ_SetVerboseMessageFnPtr(nullptr);
  WRZ_SetErrorMessageFnPtr(NoteFailure);
  WRZ_SetLossFnPtr(NoteLoss);
  WRZ_SetNoteFnPtr(NoteLeftOut);
  WRZ_SetStatusMessageFnPtr(ShowProgress);
  const V4TranslationOptions options{.solids = 1,
                                     .sheets = 1,
                                     .wireframe = 1,
                                     .points = 1,
                                     .colours = 1,
                                     .makeSolids = !request.volumes};
  const auto translate = [&] { return yoltane(source, target, options); };
  return RunTranslator(input, output, translate, Explain);
}

}  // namespace quilmora::cli
