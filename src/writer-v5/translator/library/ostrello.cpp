// ostrello.cpp: the C entry points of Ostrello, and the state that lasts between them.
#include <quilmora/ostrello.h>

#include "common/guarded.h"
#include "translation/fields.h"
#include "writer-v5/translator/application.h"
#include "writer-v5/translator/driver.h"

using namespace quilmora;
using namespace quilmora::writer;

namespace {

// Gathers what a host sets through C calls in one Host, made on first use and shared by all entry
// points, then runs translations with it. Setters come before Translate, and a setting holds until
// it is set again, except the wire points, which a run clears. The calls that translate or look at
// a file go through Guarded, with the code for a failure as its first argument.
Host& TheHost() {
  static Host host;
  return host;
}

translation::MessageCallbacks& Messages() { return TheHost().messenger.callbacks; }
DocumentCallbacks& Documents() { return TheHost().documentCallbacks; }

// A setter cannot report that memory ran out; what it leaves empty makes the translation fail.
template <class Call>
void Set(Call call) noexcept {
  Guarded(TVX_EXCEPTION, [&] {
    call();
    return int{TVX_OK};
  });
}

void SetPath(os::Path& setting, const char* text) noexcept {
  if (!text) return;
  // Emptied before the copy, so that a copy that fails cannot leave the path of an earlier
  // translation in force. A null text, in contrast, keeps the earlier path.
  setting.clear();
  Set([&] { setting = text; });
}

}  // namespace

void SetInputFile(const char* path) { SetPath(TheHost().inputPath, path); }
void SetOutputFile(const char* path) { SetPath(TheHost().outputPath, path); }
void SetErrorMessageFileDirectory(const char* folder) {
  SetPath(TheHost().catalogueFolder, folder);
}

void SetInputOptions(WriterInputOptions options) {
  // With a part count above 0 the path is not read, and the earlier input path stays.
  if (options.partCount > 0) return;
  Set([&] { TheHost().inputPath = translation::FieldText(options.path); });
}

void SetOutputOptions(WriterOutputOptions options) {
  Set([&] { TheHost().outputPath = translation::FieldText(options.path); });
  TheHost().productFlag = options.productFlag;
  TheHost().releaseIndex = options.releaseIndex;
}

void SetTranslationOptions(TranslationSwitches switches) { TheHost().switches = switches; }
void SetExistingFiles(int rule) { TheHost().existingFiles = rule; }

// Replaces the earlier points, so a count of 0 or a null array just empties the list. Null records
// and other kinds are passed over: a point, a null and a point give two points.
void SetWiresBySturucture(int count, WireRecord** wires) {
  std::vector<Vec3>& points = TheHost().wirePoints;
  points.clear();
  Set([&] {
    for (int i = 0; wires && i < count; ++i)
      if (const WireRecord* wire = wires[i]; wire && wire->kind == WIRE_RECORD_POINT)
        points.push_back({wire->x, wire->y, wire->z});
  });
}

void SetVerboseMessageFnPtr(VerboseMessageFn callback) { Messages().verbose = callback; }
void SetStatusMessageFnPtr(StatusMessageFn callback) { Messages().status = callback; }
void SetErrorMessageFnPtr(ErrorMessageFn callback) { Messages().error = callback; }
void SetLogFileInfoFnPtr(LogFileInfoFn callback) { Messages().log = callback; }
void SetLossFnPtr(LossFn callback) { Messages().loss = callback; }
void SetNoteFnPtr(NoteFn callback) { Messages().note = callback; }
void SetSummaryFnPtr(SummaryFn callback) { Messages().summary = callback; }
// May be null: TranslateTree then tells no count.
void SetEntityCountFnPtr(EntityCountFn callback) { TheHost().entityCount = callback; }
void SetFillPropertiesFnPtr(FillPropertiesFn callback) { Documents().fillProperties = callback; }
void SetFreePropertiesFnPtr(FreePropertiesFn callback) { Documents().freeProperties = callback; }

void SetReadRefElementFnPtrs(ReadRefElementFn read, FreeRefElementFn release) {
  Documents().readRefElements = read;
  Documents().freeRefElements = release;
}

void SetFilterCreationContextFnPtr(FilterCreationContextFn callback) {
  Documents().createFilters = callback;
}

// Gives 1 for a file with an assembly and 0 for one without, so a caller must not take every
// result other than 0 for a failure.
int ValidateInputFile(const char* path, const char* libraryFolder) {
  if (!path || !libraryFolder) return TVX_NULL_ARGUMENT;
  return Guarded(TVX_INPUT_NOT_SUPPORTED, [&] { return ValidateInput(path, libraryFolder); });
}

int Translate() {
  return Guarded(TVX_EXCEPTION, [] { return RunWriterTranslation(TheHost()); });
}

int TVX_Translate() {
  // Not through Translate: the process may hold another library's function of that name.
  return Guarded(TVX_EXCEPTION, [] { return RunWriterTranslation(TheHost()); });
}

// Only the low byte counts: 1 sets the flag, 256 clears it. The flag is atomic, so another thread
// may set it while a translation runs.
void AbortTranslation(int flag) { TheHost().isAborted = (flag & 0xFF) != 0; }

int SetFilter(const char* filterName, int layerCount, const int* layers, int visible) {
  // Null layers are accepted with a count of 0, which makes an empty span; a null with a count
  // above 0 would be read past, so it is refused with 0.
  if (!filterName || layerCount < 0 || (layerCount > 0 && !layers)) return 0;
  return CreateFilter(TheHost(), filterName, {layers, static_cast<std::size_t>(layerCount)},
                      visible != 0);
}

void ExportESTreeToFile() {}
void SetPSKernelHandle() {}
void SetProcessOptions() {}
