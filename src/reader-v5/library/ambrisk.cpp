// ambrisk.cpp: the C entry points of Ambrisk, and the state that lasts between them.
#include <quilmora/ambrisk.h>

#include <cstring>

#include "common/guarded.h"
#include "model-v5/documents/probe.h"
#include "model-v5/documents/probe_release.h"
#include "reader-v5/report/annotation_records.h"
#include "reader-v5/run/queries.h"
#include "reader-v5/run/run.h"
#include "translation/fields.h"

using namespace quilmora;
using namespace quilmora::reader;

// Stops the build when the newest release in the public header and the newest one the model knows
// drift apart, so the two have to be raised together.
static_assert(ZQM_HIGHEST_RELEASE == v5::kLastRelease);

namespace {

// The arrays that queries have lent to the host.
struct LentFilters {
  // Owns the text. The two pointer arrays below point into these strings, so they hold only until
  // this struct is replaced or cleared.
  std::vector<v5::CC5StdLayersFilter> filters;
  std::vector<char*> names, definitions;
};

// What outlives a single call. The setters fill the host, ZQM_StartCATIAV5Session opens the
// document, ZQM_Translate fills the reports, and the last two members back arrays lent to the
// host. ZQM_Translate unpacks the members by position, so adding or reordering one means changing
// that binding too.
struct LibraryState {
  Host host;
  InputDocument document;
  RunReports reports;
  LentFilters filters;
  std::vector<int> layers;
};

LibraryState& State() {
  // A function-local static is built once, on the first call, whichever translation unit that call
  // comes from.
  static LibraryState state;
  return state;
}

// Made when the library is loaded: a signal handler may call ZQM_CancelTranslation before any
// other entry point, and making the state there would allocate inside the handler.
[[maybe_unused]] const LibraryState& madeOnLoad = State();

Host& TheHost() { return State().host; }
translation::MessageCallbacks& Messages() { return TheHost().messenger.callbacks; }
ReferenceCallbacks& References() { return TheHost().referenceCallbacks; }

template <class Setting>
void SetText(Setting& setting, const char* text) noexcept {
  // Null leaves the earlier setting in place; it does not clear it.
  if (!text) return;
  // Copying the text may allocate and so throw. The result code is dropped because the setters
  // return nothing, so the host is not told of a failure here.
  Guarded(TVX_FAILED, [&] {
    setting = text;
    return TVX_OK;
  });
}

template <class Item>
Item* DataOrNull(std::vector<Item>& items) {
  // An empty vector's data() may be non-null, so the host is given a plain null for "nothing".
  return items.empty() ? nullptr : items.data();
}

}  // namespace

void ZQM_SetVerboseMessageFnPtr(VerboseMessageFn callback) { Messages().verbose = callback; }
void ZQM_SetStatusMessageFnPtr(StatusMessageFn callback) { Messages().status = callback; }
void ZQM_SetErrorMessageFnPtr(ErrorMessageFn callback) { Messages().error = callback; }
void ZQM_SetLogFileInfoFnPtr(LogFileInfoFn callback) { Messages().log = callback; }
void ZQM_SetLossFnPtr(LossFn callback) { Messages().loss = callback; }
void ZQM_SetNoteFnPtr(NoteFn callback) { Messages().note = callback; }
void ZQM_SetSummaryFnPtr(SummaryFn callback) { Messages().summary = callback; }

// The same setters under their plain names, for a host that binds them on this library's handle.
void SetVerboseMessageFnPtr(VerboseMessageFn callback) { ZQM_SetVerboseMessageFnPtr(callback); }
void SetStatusMessageFnPtr(StatusMessageFn callback) { ZQM_SetStatusMessageFnPtr(callback); }
void SetErrorMessageFnPtr(ErrorMessageFn callback) { ZQM_SetErrorMessageFnPtr(callback); }
void SetLogFileInfoFnPtr(LogFileInfoFn callback) { ZQM_SetLogFileInfoFnPtr(callback); }
void SetSummaryFnPtr(SummaryFn callback) { ZQM_SetSummaryFnPtr(callback); }
void ZQM_SetLogTranslationEventFnPtr(LogTranslationEventFn callback) {
  TheHost().eventCallback = callback;
}
void SetWireframeInfoFnPtr(WireframeInfoFn callback) { TheHost().wireframeCallback = callback; }
void SetAssemblyInfoFnPtr(AssemblyInfoFn callback) { TheHost().assemblyCallback = callback; }
void ZQM_SetAnnotationInfoFnPtr(AnnotationInfoFn callback) {
  TheHost().annotationCallback = callback;
}
// Makes a copy that the host owns and gives back through ZQM_FreeAnnotationData. Null comes back
// both for null input and when memory runs out.
SC5AData* ZQM_CopyAnnotationData(const SC5AData* data) {
  if (!data) return nullptr;
  try {
    return CopyAnnotationData(*data).release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void ZQM_FreeAnnotationData(SC5AData* data) { AnnotationDataDeleter{}(data); }
void ZQM_SetPointsInfoFnPtr(PointsInfoFn callback) { References().points = callback; }
void ZQM_SetAxisLinesInfoFnPtr(AxisLinesInfoFn callback) { References().axisLines = callback; }
void ZQM_SetAxisSystemsInfoFnPtr(FramesInfoFn callback) { References().axisSystems = callback; }
void ZQM_SetPlanesInfoFnPtr(FramesInfoFn callback) { References().planes = callback; }
void ZQM_SetPartProdPropertyFnPtr(PartProdPropertyFn callback) {
  TheHost().propertyCallback = callback;
}
void ZQM_SetParametersInfoFnPtr(ParametersInfoFn callback) {
  TheHost().parametersCallback = callback;
}
void ZQM_SetMeshFnPtrs(MeshBodyOpenFn open, MeshTriangleFn triangle, MeshBodyCloseFn close) {
  TheHost().meshCallbacks = {open, triangle, close};
}

// Takes the tree only if all five functions are set; with one missing, the host counts as having
// no tree and any earlier one is dropped. The record is copied, so the host's own need not outlive
// the call.
void ZQM_SetESTree(const ZQM_SelectionTree* tree) {
  const bool isWhole = tree && tree->createItem && tree->addChild && tree->addSibling &&
                       tree->setProperty && tree->addBody;
  TheHost().selectionTree = isWhole ? std::optional(*tree) : std::nullopt;
}

void ZQM_CleanESVar() { TheHost().selectionTree.reset(); }

void ZQM_SetInputOptions(ReaderInputOptions options) {
  // The path is a fixed array inside the record, and a host may fill it with no room for the
  // terminator. Searching just the array's own size keeps the read within it.
  const bool isTerminated = std::memchr(options.inputPath, '\0', sizeof options.inputPath);
  SetText(TheHost().inputPath, isTerminated ? options.inputPath : "");
}

void ZQM_SetTranslationOptions(ReaderTranslationOptions options) {
  // The settings keep a view of the host's layer array, not a copy, so that array has to stay in
  // place for as long as the settings are used.
  TheHost().settings = SettingsOf(options);
}
// Keeps the pointer itself. The record stays the host's, and ZQM_FreeEntityList later writes
// through it, so it must live until then or until another is set.
void ZQM_SetOutputOptions(ReaderOutputOptions* options) { TheHost().output = options; }
void ZQM_SetProcessRepresenation(const char* name) { SetText(TheHost().representation, name); }
void ZQM_SetErrorMessageFileDirectory(const char* folder) {
  SetText(TheHost().catalogueFolder, folder);
}
void ZQM_SetInstallationFolder(const char* folder) {
  SetText(TheHost().installationFolder, folder);
}
void ZQM_SetDocumentUse(int use) {
  // Any value but ZQM_TRANSLATED_ONCE, unknown ones included, means that the document is kept.
  TheHost().documentUse = use == ZQM_TRANSLATED_ONCE ? use : int{ZQM_DOCUMENT_KEPT};
}
// Looks at the low byte alone: 1 switches it on, while 0x100 counts as off.
void SetMCCatTag(int flag) { TheHost().translateV4 = (flag & 0xFF) != 0; }

int ZQM_ValidateInputFile(const char* path) {
  if (!path) return TVX_NULL_ARGUMENT;
  return Guarded(TVX_INPUT_NOT_SUPPORTED, [&] { return ProbeInputFile(path).result; });
}

int ZQM_StartCATIAV5Session() {
  return Guarded(TVX_EXCEPTION, [] { return OpenInputDocument(TheHost(), State().document); });
}

int ZQM_Translate() {
  return Guarded(TVX_EXCEPTION, []() -> int {
    // These are references into the shared state, so what the run stores outlasts this call.
    auto& [host, document, reports, filters, layers] = State();
    // Drops the previous run's results first, so a run that fails does not leave them to be
    // reported again.
    reports = {};
    // Any code but zero ends here, before either callback is called.
    if (const int code = RunTranslation(host, document, reports)) return code;
    // The host gets a view of the wireframe held in the state. That stays until the next
    // translation or FreeWireframeInfoFnPtr.
    if (host.wireframeCallback) host.wireframeCallback(reports.wireframe.View());
    // The nodes are moved out before they are reported, so the state is already rid of them when
    // the callback runs, and they go when this statement ends.
    std::exchange(reports.nodes, {}).Report(host.assemblyCallback);
    return TVX_OK;
  });
}

void ZQM_StopCATIAV5Session() { State().document = {}; }

int ZQM_CancelTranslation(int flag) {
  Host& host = TheHost();
  // Counts as new only if the low byte is set and no request is pending. Two non-zero calls in a
  // row thus give TVX_OK, then TVX_FAILED if the mark still stands, and the second clears it.
  const bool isNewRequest = (flag & 0xFF) != 0 && !host.isCancelPending;
  host.isCancelPending = isNewRequest;
  // Set here but not cleared by a call with flag 0, which resets the pending mark alone.
  if (isNewRequest) host.isCancelled = true;
  return isNewRequest ? TVX_OK : TVX_FAILED;
}

void ZQM_FreeEntityList() {
  ReaderOutputOptions* output = TheHost().output;
  if (!output || output->tagCount <= 0) return;
  // The tags are released with delete[], so they must come from new[]. Nulling the pointer and
  // zeroing the count make a second call do nothing.
  delete[] std::exchange(output->tags, nullptr);
  output->tagCount = 0;
}

void FreeWireframeInfoFnPtr() { State().reports.wireframe = {}; }

int ZQM_GetPreview(const char* documentPath, const char* outputPath) {
  if (!documentPath || !outputPath) return TVX_FAILED;
  return Guarded(TVX_FAILED,
                 [&] { return WritePreview(documentPath, outputPath) ? TVX_OK : TVX_FAILED; });
}

// The host's buffer must hold ZQM_VERSION_TEXT_SIZE characters. Longer text is cut to leave room
// for the terminator.
int ZQM_GetVersion(const char* documentPath, char* text) {
  if (!documentPath || !text) return TVX_NULL_ARGUMENT;
  return Guarded(TVX_INPUT_NOT_SUPPORTED, [&]() -> int {
    const auto [result, details] = ProbeInputFile(documentPath);
    if (result < 0) return result;
    // For a release that is not shown the buffer is left untouched, though the result is still
    // TVX_OK.
    if (v5::IsShownRelease(details.release))
      text[VersionText(details).copy(text, ZQM_VERSION_TEXT_SIZE - 1)] = '\0';
    return TVX_OK;
  });
}

// Lends arrays that stay valid until the next call or ZQM_FreeFilters. The outputs are cleared
// before anything can fail, so after an error the host sees no filters, not stale pointers.
int ZQM_GetFilters(int* count, char*** names, char*** definitions) {
  if (!count || !names || !definitions) return TVX_NULL_ARGUMENT;
  *count = 0;
  *names = *definitions = nullptr;
  const InputDocument& document = State().document;
  if (!document.part.document)
    return document.product ? int{ZQM_PRODUCT_HAS_NO_FILTERS} : TVX_FAILED;
  return Guarded(TVX_EXCEPTION, [&] {
    // Replacing the whole struct also empties the two pointer arrays, so no entry from an earlier
    // call remains.
    LentFilters& lent = State().filters = {UserFilters(*document.part.document)};
    // Bound by reference: a copy would leave the host with pointers to text that dies at the end
    // of each pass.
    for (auto& [name, expression] : lent.filters) {
      lent.names.push_back(name.data());
      lent.definitions.push_back(expression.data());
    }
    *count = CountOf(lent.filters);
    *names = DataOrNull(lent.names);
    *definitions = DataOrNull(lent.definitions);
    return TVX_OK;
  });
}

void ZQM_FreeFilters() { State().filters = {}; }

int ZQM_GetLayers(int* count, int** layers) {
  if (!count || !layers) return TVX_NULL_ARGUMENT;
  *count = 0;
  *layers = nullptr;
  const InputDocument& document = State().document;
  if (!document.part.document)
    return document.product ? int{ZQM_PRODUCT_HAS_NO_LAYERS} : TVX_FAILED;
  return Guarded(TVX_EXCEPTION, [&] {
    // The list moves into the state before its address is handed out, and is lent until the next
    // call or ZQM_FreeLayers.
    std::vector<int>& lent = State().layers = UsedLayers(*document.part.document);
    *count = CountOf(lent);
    *layers = DataOrNull(lent);
    return TVX_OK;
  });
}

// Assigning {} would pick the vector's initializer-list assignment, which keeps the capacity.
// Moving in an empty vector lets the memory go.
void ZQM_FreeLayers() { State().layers = std::vector<int>(); }

int ZQM_GetCATEntityCount(int* points, int* lines, int* curves, int* faces, int* solids,
                          int* solidGroups, int* surfaceGroups, int visibility) {
  if (!points || !lines || !curves || !faces || !solids || !solidGroups || !surfaceGroups)
    return TVX_NULL_ARGUMENT;
  const InputDocument& document = State().document;
  // A product gets 1 for the five kinds as a mark of "maybe", not a count. The two group counts
  // are not written, so they keep what the caller put there.
  if (document.product) {
    // Its parts are not open, so any kind may be present.
    *points = *lines = *curves = *faces = *solids = 1;
    return TVX_OK;
  }
  if (!document.part.document) return TVX_FAILED;
  return Guarded(TVX_EXCEPTION, [&] {
    const EntityCounts counts = CountEntities(*document.part.document, visibility);
    *points = counts.points;
    *lines = counts.lines;
    *curves = counts.curves;
    *faces = counts.faces;
    *solids = counts.solids;
    *solidGroups = counts.solidGroups;
    *surfaceGroups = counts.surfaceGroups;
    return TVX_OK;
  });
}
