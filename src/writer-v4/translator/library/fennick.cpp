// fennick.cpp: the C entry points of Fennick, and the state that lasts between them.
#include <quilmora/fennick.h>

#include "translation/fields.h"
#include "writer-v4/files/reading.h"
#include "writer-v4/files/registry.h"
#include "writer-v4/translator/driver.h"

using namespace quilmora;

namespace {

// A library says nothing of its own: its caller's output is the caller's.
v4::Host& TheHost() {
  // Built on first use and kept until the program ends. The setters and the translation share it
  // without a lock, so a caller must not run them at the same time.
  static v4::Host host;
  return host;
}

translation::MessageCallbacks& Callbacks() { return TheHost().messenger.callbacks; }

// A C caller cannot catch, so every exception ends here.
template <class Call>
int WithPath(const char* path, Call call) noexcept try {
  // The path is built inside the try block, so a failure there also ends as TVX_EXCEPTION.
  return path ? static_cast<int>(call(os::Path(path))) : TVX_NULL_ARGUMENT;
} catch (...) {
  return TVX_EXCEPTION;
}

v4::Code ReadTitles(const os::Path& path, std::vector<std::string>& titles) {
  v4::ExportDirectory directory;
  v4::Code code = v4::V4_CheckExportFile(path, directory);
  titles = directory.V4_GetExportModelTitles();
  // Only a file that is no export file is tried as a model file; another error is returned as it
  // is.
  if (code != v4::Code::kNotAnExport) return code;
  code = v4::V4_CheckModelFile(path);
  return code == v4::Code::kOk ? v4::V4_ReadModelTitle(path, titles.emplace_back()) : code;
}

// The `model`th model of an export file, or the one of a model file.
v4::Code ReadContent(const os::Path& path, int model, v4::ModelContent& content) {
  v4::V4OpenFiles files;
  v4::ExportDirectory directory;
  v4::Code code = v4::V4_CheckExportFile(path, directory);
  if (code == v4::Code::kOk) {
    int count = 0;
    if ((code = files.OpenExportFile(path, count)) == v4::Code::kOk)
      code = files.OpenExportModel(model);
  } else if (code == v4::Code::kNotAnExport) {
    // A model file holds one model, so any number but 1 has no entry.
    code = model == 1 ? files.OpenModelFile(path) : v4::Code::kNoExportEntry;
  }
  if (code != v4::Code::kOk) return code;
  // The records are read while `files` is still open.
  const Bytes* records = files.CurrentModel();
  return records ? v4::V4_ReadModelContent(*records, content) : v4::Code::kNoReaderModel;
}

}  // namespace

// Options are copied and stay in force for later translations until they are set again.
void WRZ_SetInputOptions(V4InputOptions options) { TheHost().input = options; }
void WRZ_SetOutputOptions(V4OutputOptions options) { TheHost().output = options; }
void WRZ_SetTranslationOptions(V4TranslationOptions options) { TheHost().options = options; }

void WRZ_SetVerboseMessageFnPtr(VerboseMessageFn verbose) { Callbacks().verbose = verbose; }
void WRZ_SetStatusMessageFnPtr(StatusMessageFn status) { Callbacks().status = status; }
void WRZ_SetErrorMessageFnPtr(ErrorMessageFn error) { Callbacks().error = error; }
void WRZ_SetLogFileInfoFnPtr(LogFileInfoFn log) { Callbacks().log = log; }
void WRZ_SetLossFnPtr(LossFn loss) { Callbacks().loss = loss; }
void WRZ_SetNoteFnPtr(NoteFn note) { Callbacks().note = note; }
void WRZ_SetSummaryFnPtr(SummaryFn summary) { Callbacks().summary = summary; }

// RunTranslation turns standard exceptions into results itself; this stops whatever else gets out,
// even while it reports.
int WRZ_Translate() try { return v4::RunTranslation(TheHost()); } catch (...) {
  return TVX_EXCEPTION;
}

int yoltane(V4InputOptions input, V4OutputOptions output, V4TranslationOptions options) {
  // Replaces all three sets of options for later calls too, while the callbacks stay as they were
  // set.
  v4::Host& host = TheHost();
  host.input = input;
  host.output = output;
  host.options = options;
  return WRZ_Translate();
}

int V4_CheckModelFile(const char* path) {
  return WithPath(path, [](const os::Path& file) { return v4::V4_CheckModelFile(file); });
}

int V4_CheckExportFile(const char* path) {
  return WithPath(path, [](const os::Path& file) {
    v4::ExportDirectory directory;
    return v4::V4_CheckExportFile(file, directory);
  });
}

int WRZ_GetModelTitles(const char* path, char (*titles)[WRZ_TITLE_SIZE], int capacity) {
  return WithPath(path, [&](const os::Path& file) {
    std::vector<std::string> found;
    if (const v4::Code code = ReadTitles(file, found); code != v4::Code::kOk)
      return static_cast<int>(code);
    // Fills no more than `capacity` titles but returns how many there are: with 5 models and room
    // for 3, it fills 3 and returns 5. Null `titles` asks for the number alone.
    for (int i = 0; titles && i < capacity && i < std::ssize(found); ++i)
      translation::CopyToField(titles[i], found[i]);
    return static_cast<int>(found.size());
  });
}

int WRZ_GetModelContent(const char* path, int model, int layers[WRZ_LAYER_COUNT],
                        int types[WRZ_ELEMENT_TYPE_COUNT]) {
  return WithPath(path, [&](const os::Path& file) {
    v4::ModelContent content;
    const v4::Code code = ReadContent(file, model, content);
    if (code != v4::Code::kOk) return code;
    // Either array may be null if it is not wanted. After an error neither is touched.
    for (int i = 0; layers && i < WRZ_LAYER_COUNT; ++i) layers[i] = content.layers[i];
    for (int i = 0; types && i < WRZ_ELEMENT_TYPE_COUNT; ++i) types[i] = content.types[i];
    return v4::Code::kOk;
  });
}
