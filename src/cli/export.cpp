// export.cpp: `quilmora export`, a host for Ostrello, which is built into the program.
#include <quilmora/ostrello.h>

#include <fmt/format.h>

#include <algorithm>

#include "cli/interrupts.h"
#include "cli/translating.h"
#include "common/scope_exit.h"
#include "common/text.h"

namespace quilmora::cli {
namespace {

// The component file that an export would have replaced, as the writer names it.
std::string existing;

void NoteError(const char* text) { existing = text; }

std::string Explain(int code) {
  if (code == TVX_OUTPUT_EXISTS)
    return fmt::format(
        "would write {}, which exists already; nothing was written. --overwrite "
        "replaces it",
        existing);
  return ExplainTransmitInput(code);
}

ExitCode ExportV5(const ExportRequest& request, const os::Path& input, const os::Path& output) {
  if (std::ranges::any_of(output.filename().native(), [](unsigned char c) { return c >= 0x80; }))
    return Fail(output, "CATIA opens only files with ASCII names. Choose another with -o");

  SetLossFnPtr(NoteLoss);
  SetNoteFnPtr(NoteLeftOut);
  SetStatusMessageFnPtr(ShowProgress);
  SetTranslationOptions({1, 1, 1, 1, 1});
  SetErrorMessageFnPtr(NoteError);
  // A second run gives the same files: the components of the first are replaced or refused.
  SetExistingFiles(request.overwrite ? WRITER_EXISTING_REPLACED : WRITER_EXISTING_REFUSED);
  SetInputFile(input.c_str());
  const bool asProduct = EndsWithIgnoringCase(output.native(), ".CATProduct");
  WriterOutputOptions target{.productFlag = asProduct ? WRITER_ALWAYS_PRODUCT : WRITER_ONE_PART,
                             .releaseIndex = WRITER_RELEASE_INDEX(request.release)};
  output.native().copy(target.path, TVX_PATH_SIZE - 1);
  SetOutputOptions(target);
  // A signal stops the writer between entities; a product cut short is not kept.
  SetCancel([](int flag) {
    AbortTranslation(flag);
    return 0;
  });
  const ScopeExit forget([] { SetCancel(nullptr); });
  return RunTranslator(input, output, Translate, Explain);
}

}  // namespace

std::string ExplainTransmitInput(int code) {
  switch (code) {
    case TVX_INPUT_NOT_SUPPORTED:
      return "is not a transmit file, is damaged, or is of a version that cannot be read. Ask for "
             "it to be saved again as .x_t";
    case TVX_NOTHING_TO_TRANSLATE:
      return "holds no solid, sheet, curve or point";
    default:
      return {};
  }
}

ExitCode RunExport(const ExportRequest& request) {
  constexpr std::string_view kExtensions[] = {".CATPart", ".CATProduct", ".model", ".exp"};
  constexpr std::string_view kInputKinds[] = {".x_t", ".x_b"};
  const auto inputs = ListInputs(request.inputs, request.recursive, kInputKinds);
  if (!inputs) return ExitCode::kFailed;
  // Into a folder, an assembly stays a product: only a .CATPart that -o names flattens it.
  const auto extensionOf = [](const os::Path& input) -> std::string_view {
    return ValidateInputFile(input.c_str(), os::InstallationFolder().c_str()) == 1 ? ".CATProduct"
                                                                                   : ".CATPart";
  };
  return TranslateEach(
      *inputs, request.output, request.overwrite, kExtensions,
      [&](const os::Path& input, const os::Path& output) {
        const bool isV4 = EndsWithIgnoringCase(output.native(), ".model") ||
                          EndsWithIgnoringCase(output.native(), ".exp");
        return isV4 ? ExportV4(request.v4, input, output) : ExportV5(request, input, output);
      },
      extensionOf, request.jobs, [](const os::Path& file) { AddKeptFile(file.c_str()); });
}

}  // namespace quilmora::cli
