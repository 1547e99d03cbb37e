// import.cpp: `quilmora import`, a host for Ambrisk.
#include <fmt/core.h>
#include <quilmora/ambrisk.h>

#include <algorithm>

#include "cli/interrupts.h"
#include "cli/translating.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "model-v5/container/locate.h"
#include "model-v5/documents/probe.h"
#include "model-v5/documents/probe_release.h"

namespace quilmora::cli {
namespace {

// Empty where the common explanation serves.
std::string Explain(int code, const os::Path& input) {
  // Each text is a predicate without subject or full stop, so a new one must read on from the name
  // of the file.
  switch (code) {
    case TVX_INPUT_NOT_SUPPORTED:
      return "is not a CATIA V5 part, shape or product, or is damaged. Ask for a new copy";
    case TVX_RELEASE_NOT_SUPPORTED:
      // The library only says that the release is later; the file's summary says which.
      return ExplainLaterRelease(v5::C5ProbeV5File(input.native()).release);
    // Solids and surfaces are on in every request, so only what these three flags add can still
    // turn up something.
    case TVX_NOTHING_TO_TRANSLATE:
      return "shows no solid or surface. Try --curves, --points or --hidden";
    case TVX_EMPTY_PRODUCT:
      return "is a product without components";
    default:
      return {};
  }
}

// What the add-in passes, less what the flags change. Nobody picks from the result here, so a
// closed surface must not turn into material that the designer never made.
ReaderTranslationOptions TranslationOptions(const ImportRequest& request) {
  // The tolerance is divided by 1000: 0.01 in the request goes out as 0.00001. `layers` points
  // into the request's own storage, so the request has to outlive the use of these options. The
  // one `curves` flag switches all four kinds of curve together.
  return {.tolerance = request.tolerance / 1000,
          .solids = 1,
          .surfaces = 1,
          .points = request.points,
          .lines = request.curves,
          .freeFormCurves = request.curves,
          .compositeCurves = request.curves,
          .conics = request.curves,
          .otherEntities = 1,
          .layerCount = static_cast<int>(request.layers.size()),
          .layers = request.layers.data(),
          .bodyMode = request.noSewing ? ZQM_SEPARATE_SHEETS : ZQM_SEW_FACES,
          .keepClosedSheets = 1,
          .simplifyGeometry = 1,
          .fixEdges = 1,
          .shareGeometry = 1,
          .colours = 1,
          .faceLayers = 1,
          .visibilityMode = request.hidden ? ZQM_SHOWN_AND_HIDDEN : ZQM_SHOWN_ONLY,
          .repair = 1,
          .checkSewnBodies = 1,
          .checkFaces = 1};
}

// Expects the translation options and handlers to be set already, as both callers do. Any code but
// zero is a failure, passed back for the caller to explain.
int Translate(const os::Library& ambrisk, const os::Path& input, const os::Path& output) {
  ReaderInputOptions source{};
  // `copy` writes no terminator: the zeroed struct supplies it, and the limit keeps the last byte
  // free for it.
  input.native().copy(source.inputPath, TVX_PATH_SIZE - 1);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetInputOptions)(source);
  // Returns before the guard below exists, so a session that did not start is not stopped by it.
  if (const int code = QUILMORA_REQUIRE(ambrisk, ZQM_StartCATIAV5Session)()) return code;
  // Otherwise the next start frees the document, and the exit the last.
  const ScopeExit stop([&] {
    if (kFreesBeforeExit) QUILMORA_REQUIRE(ambrisk, ZQM_StopCATIAV5Session)();
  });

  // The output's ending alone picks the format: `part.x_b` is written as binary, any other name is
  // not.
  ReaderOutputOptions target{.mode = ZQM_WRITE_FILE,
                             .binary = EndsWithIgnoringCase(output.native(), ".x_b")};
  output.native().copy(target.outputPath, TVX_PATH_SIZE - 1);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetOutputOptions)(&target);
  return QUILMORA_REQUIRE(ambrisk, ZQM_Translate)();
}

}  // namespace

// Shared with `info`, so that both commands refuse a later release in the same words.
std::string ExplainLaterRelease(int release) {
  // The text names one constant while the test for a later release belongs to the other, so the
  // two must agree.
  static_assert(int{ZQM_HIGHEST_RELEASE} == v5::kLastRelease);
  // The arguments go by index, as the limit appears twice. Were the limit 30, a file of release 31
  // would read "was saved by V5R31, a release later than V5R30"; a release that is not known
  // leaves that clause out.
  return fmt::format(
      "was saved by {1}a release later than V5R{0}. Ask for it to be saved as V5R{0} or earlier",
      int{ZQM_HIGHEST_RELEASE},
      v5::IsAfterLastRelease(release) ? fmt::format("V5R{}, ", release) : "");
}

// One import on behalf of other code, which gets the bare code back and nothing printed from here.
int ImportQuietly(const os::Path& input, const os::Path& output, const ImportRequest& options) {
  const os::Library& ambrisk = LoadTranslator("Ambrisk");
  QUILMORA_REQUIRE(ambrisk, ZQM_SetTranslationOptions)(TranslationOptions(options));
  // Null stands where RunImport passes its handlers for losses, notes and progress.
  QUILMORA_REQUIRE(ambrisk, ZQM_SetLossFnPtr)(nullptr);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetNoteFnPtr)(nullptr);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetStatusMessageFnPtr)(nullptr);
  QUILMORA_REQUIRE(ambrisk, SetMCCatTag)(1);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetDocumentUse)(ZQM_TRANSLATED_ONCE);
  const int code = Translate(ambrisk, input, output);
  // The result is held first, so that stopping the session cannot replace it.
  QUILMORA_REQUIRE(ambrisk, ZQM_StopCATIAV5Session)();
  return code;
}

// The options and handlers are set once, ahead of the loop, and serve every input.
ExitCode RunImport(const ImportRequest& request) {
  const os::Library& ambrisk = LoadTranslator("Ambrisk");
  QUILMORA_REQUIRE(ambrisk, ZQM_SetTranslationOptions)(TranslationOptions(request));
  QUILMORA_REQUIRE(ambrisk, ZQM_SetLossFnPtr)(NoteLoss);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetNoteFnPtr)(NoteLeftOut);
  QUILMORA_REQUIRE(ambrisk, ZQM_SetStatusMessageFnPtr)(ShowProgress);
  QUILMORA_REQUIRE(ambrisk, SetMCCatTag)(1);
  // Each document is translated once and closed, so the library may free it as it goes.
  QUILMORA_REQUIRE(ambrisk, ZQM_SetDocumentUse)(ZQM_TRANSLATED_ONCE);
  SetCancel(&QUILMORA_REQUIRE(ambrisk, ZQM_CancelTranslation));
  // Clears the cancel function on each way out, the early return below included.
  const ScopeExit forget([] { SetCancel(nullptr); });

  constexpr std::string_view kExtensions[] = {".x_t", ".x_b"};
  constexpr std::string_view kInputKinds[] = {".CATPart", ".CATShape", ".CATProduct"};
  const auto inputs = ListInputs(request.inputs, request.recursive, kInputKinds);
  if (!inputs) return ExitCode::kFailed;
  // Components of a product saved elsewhere are often among the other inputs of the tree.
  std::vector<os::Path> search = request.search;
  // The folders asked for stay first. Two inputs in one folder add it once.
  if (request.recursive)
    for (const InputFile& file : inputs->files)
      if (std::ranges::find(search, file.path.parent_path()) == search.end())
        search.push_back(file.path.parent_path());
  v5::C5SetSearchFolders(std::move(search));
  return TranslateEach(*inputs, request.output, request.overwrite, kExtensions,
                       [&](const os::Path& input, const os::Path& output) {
                         // The second callable takes the input along because one of the codes
                         // makes Explain probe that file again.
                         return RunTranslator(
                             input, output, [&] { return Translate(ambrisk, input, output); },
                             [&](int code) { return Explain(code, input); });
                       });
}

}  // namespace quilmora::cli
