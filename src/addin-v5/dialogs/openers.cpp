// openers.cpp: the dialogs' openers, and the V4 reader as Drevanta offers it.
#include "addin-v5/dialogs/openers.h"

#include <algorithm>

#include "addin-v5/dialogs/export_dialog.h"
#include "addin-v5/dialogs/import_dialog.h"
#include "addin-v5/dialogs/small_dialogs.h"
#include "addin-v5/import/single_entry.h"
#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/runs.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "quilmora/drevanta.h"

namespace quilmora::addin_v5::dialogs {

namespace {

// Drevanta reads V4 files itself; translating them needs the outside reader, which is not here.
class DrevantaReader final : public V4Reader {
 public:
  explicit DrevantaReader(const os::Library& library) : library_(library) {}

  // Available needs both the entry point and an answer other than DREVANTA_UNAVAILABLE. An error
  // about the file asked for still proves that the library reads V4, so it counts as available.
  // The entry is looked up on each call, so the answer changes once the library is loaded.
  bool Available() const override {
    auto* check = QUILMORA_FIND(library_, ckfile);
    int kind = 0, count = 0;
    return check && check("", &kind, &count) != DREVANTA_UNAVAILABLE;
  }
  // The order matters: the entry can be found only after the library has been loaded.
  bool Load() override { return TheApp().LoadDrevanta() && Available(); }
  void Release() override { TheApp().FreeDrevanta(); }
  // If the entry is missing, kind and count are left untouched, so callers set them to 0
  // beforehand.
  int CheckFile(const os::Path& path, int& kind, int& count) override {
    auto* check = QUILMORA_FIND(library_, ckfile);
    return check ? check(path.c_str(), &kind, &count) : DREVANTA_UNAVAILABLE;
  }
  // Any failure gives an empty list, for which LoadV4File puts in the file's own name.
  std::vector<std::string> ModelTitles(const os::Path& path, int count) override {
    auto* read = QUILMORA_FIND(library_, gtmotitle);
    if (!read || count < 1) return {};
    // The buffer is sized from the count passed in, but the library gets a pointer to that count
    // and may change it; the loop below uses the value after the call.
    std::vector<std::array<char, DREVANTA_TITLE_SIZE>> titles(static_cast<std::size_t>(count));
    if (read(path.c_str(), &count, reinterpret_cast<char(*)[DREVANTA_TITLE_SIZE]>(titles.data())) !=
        0)
      return {};
    std::vector<std::string> found;
    for (int i = 0; i < count; ++i) found.emplace_back(titles[i].data());
    return found;
  }
  int SessionName(const os::Path& path, int count, std::string& name) override {
    // Only the outside reader resolves a session's models; this Drevanta has no such entry.
    using SessionQuery = int(const char*, char*, char(*)[256], int*);
    auto* read = library_.Find<SessionQuery>("gtsessnotitle");
    if (!read || count < 1) return DREVANTA_UNAVAILABLE;
    // Both start out zeroed. If the entry writes nothing, the name is empty and the status 0,
    // which LoadV4File refuses as an invalid session.
    std::array<char, DREVANTA_TITLE_SIZE> title{};
    std::vector<std::array<char, 256>> models(static_cast<std::size_t>(count));
    int status = 0;
    // The answer arrives through status; the call's own return value is not used.
    read(path.c_str(), title.data(), reinterpret_cast<char(*)[256]>(models.data()), &status);
    name = title.data();
    return status;
  }
  // A library without this entry is passed over silently and the import goes on.
  void SetHostSchema(const std::string& folder) override {
    if (auto* set = QUILMORA_FIND(library_, SetSWSchema)) set(folder.c_str());
  }
  int ModelContent(const os::Path& path, int model, std::array<bool, 256>& layers,
                   V4ElementTypes& types, bool& featurePossible) override {
    auto* read = QUILMORA_FIND(library_, gtlyif);
    if (!read) return DREVANTA_UNAVAILABLE;
    std::array<int, DREVANTA_LAYER_COUNT> usedLayers{};
    std::array<int, DREVANTA_ELEMENT_TYPE_COUNT> present{};
    // Starts at a value other than 1, so feature mapping counts as possible only if the library
    // says so.
    int possible = -1;
    const int result = read(path.c_str(), model, usedLayers.data(), present.data(), &possible);
    // On any other result the caller's layers, types and feature flag stay as they were.
    if (result != 0) return result;
    // Only a value of exactly 1 marks a layer as used. The transform writes as many entries as the
    // library's array has, so the caller's array must be at least that long; the same holds for
    // the types.
    std::ranges::transform(usedLayers, layers.begin(), [](int used) { return used == 1; });
    std::ranges::transform(present, types.begin(), [](int used) { return used == 1; });
    featurePossible = possible == 1;
    return 0;
  }
  // No translation entry: the outside reader alone translates.
  int Translate(const std::vector<std::string>&, const os::Path&, const V4RunOptions&) override {
    return DREVANTA_UNAVAILABLE;
  }
  int TranslateBatch(const std::vector<std::string>&, const os::Path&,
                     const std::vector<V4BatchFile>&, const V4RunOptions&) override {
    return DREVANTA_UNAVAILABLE;
  }

 private:
  // Held by reference and not owned: the library object must outlive the reader, although it may
  // be loaded or freed in between.
  const os::Library& library_;
};

constexpr const char* kNoV4Translation =
    "The CATIA V4 models were read, but translating them needs the outside CATIA V4 reader, "
    "which is not part of Quilmora: nothing was imported. Save the models from CATIA as V5 "
    "documents and import those.";

// Stands in where no progress window is wanted, so a run can report progress without testing for
// null. It does not ask for cancellation.
class NoProgress final : public host::Progress {
 public:
  void Start(std::string_view, int) override {}
  void Step(std::string_view, int, int) override {}
  void Status(std::string_view) override {}
  bool Cancelled() const override { return false; }
  void Finish() override {}
};

os::Path WorkFolder(const char* kind) { return os::UserDataFolder() / kind; }

// The returned function keeps a reference to views, so it must not be called after views is gone.
// The dialogs here hold it only while their opener runs.
std::function<bool(host::Dialog&)> Shower(host::DialogViews& views) {
  return [&views](host::Dialog& dialog) { return views.Show(dialog); };
}

// Tells what went wrong, or that it is done and where the log is.
host::HResult Report(host::DialogViews& views, const host::RunReport& report, const char* caption) {
  // An error takes precedence over the closing dialog. A run with no error, no log and no
  // documents counted shows nothing. The result is returned unchanged in each case.
  if (!report.error.empty()) {
    // A refusal that the run showed already is not shown twice.
    if (!report.errorShown) views.Prompt().Tell(report.error, caption, host::MessageIcon::Warning);
  } else if (!report.log.empty() || report.taken + report.notStarted > 0) {
    // The output path is shown only if there is exactly one; for several, the field stays empty.
    OutputInfoDialog done(views.Prompt(), caption,
                          report.outputs.size() == 1 ? report.outputs[0].native() : "", report.log,
                          DoneText(report));
    views.Show(done);
  }
  return report.result;
}

}  // namespace

// The check runs first because it may set the templates; both preferences are then read afresh. If
// either is still empty, the user is shown the template dialog and the caller must stop.
bool TemplatesDefined(host::SldWorks& sw, host::DialogViews& views) {
  CheckSetDefaultTemplates(sw, views.Prompt());
  if (!sw.GetUserPreferenceStringValue(host::PreferenceText::DefaultPartTemplate).empty() &&
      !sw.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate).empty())
    return true;
  TemplateInfoDialog info;
  views.Show(info);
  return false;
}

host::HResult OpenImportDialog(host::SldWorks& sw, host::DialogViews& views,
                               const os::Path& input) {
  // The reader library sets its own schema folder; the host gets its own back.
  const ScopeExit restore([] { TheApp().ExportSchemaPath(); });
  // Every document of an import is made from the default templates.
  if (!TemplatesDefined(sw, views)) return host::S_FALSE;
  // An empty input path is the sign for a batch import.
  const bool batch = input.empty();
  // A batch of V4 files goes to the outside reader whole; the dialog loads the library when V4
  // input is chosen.
  DrevantaReader reader(TheApp().Drevanta());
  // Guards run in reverse order of declaration: the dialog goes first, then the library is freed,
  // and the host's schema path is restored last. A single import leaves the library loaded.
  const ScopeExit release([batch] {
    if (batch) TheApp().FreeDrevanta();
  });
  ImportDialog dialog({.batch = batch,
                       .input = input,
                       .isProduct = EqualsIgnoringCase(input.extension().string(), ".CATProduct"),
                       .workFolder = WorkFolder("imports"),
                       .settingsFile = MoveSettingsFile(OldSettingsFilePath(), SettingsFilePath()),
                       .prompt = &views.Prompt(),
                       .showDialog = Shower(views),
                       .v4Reader = &reader,
                       .hostSchema = TheApp().Schema()});
  if (!views.Show(dialog)) return host::S_FALSE;
  // A value is present only if the dialog itself sent V4 input to the reader. That work is then
  // over, so the normal run below is skipped. Negative results are told to the user and returned
  // as S_FALSE.
  if (const std::optional<int> v4 = dialog.V4Result()) {
    if (*v4 < 0)
      views.Prompt().Tell(*v4 == DREVANTA_UNAVAILABLE ? kNoV4Translation
                                                      : "The CATIA V4 reader could not translate "
                                                        "the batch.",
                          kImportCaption, host::MessageIcon::Warning);
    return *v4 < 0 ? host::S_FALSE : host::S_OK;
  }
  NoProgress quiet;
  // Only a batch gets the visible progress window.
  host::Progress& progress = batch ? views.ProgressWindow() : quiet;
  const host::RunReport report = Runs().Import(sw, dialog.Request(), views.Prompt(), progress);
  // The progress is finished before Report opens its dialog.
  progress.Finish();
  return Report(views, report, kImportCaption);
}

// Supplies the Drevanta reader and the user's settings file, then hands over to the overload
// below, which works with whatever reader and settings file it is given.
int OpenV4ImportDialog(host::DialogViews& views, const os::Path& input, int featureMode) {
  DrevantaReader reader(TheApp().Drevanta());
  return OpenV4ImportDialog(views, input, featureMode, reader,
                            MoveSettingsFile(OldSettingsFilePath(), SettingsFilePath()));
}

int OpenV4ImportDialog(host::DialogViews& views, const os::Path& input, int featureMode,
                       V4Reader& reader, const os::Path& settingsFile) {
  ImportDialog dialog({.input = input,
                       .v4 = true,
                       .workFolder = WorkFolder("imports"),
                       .settingsFile = settingsFile,
                       .prompt = &views.Prompt(),
                       .showDialog = Shower(views),
                       .v4Reader = &reader,
                       .featureMode = featureMode,
                       .hostSchema = TheApp().Schema()});
  // A file the reader refused has closed the dialog before it was shown.
  if (dialog.Ended() || !views.Show(dialog)) return 0;
  // An empty result compares unequal to the code, so a dialog that did not translate gives no
  // message here.
  if (dialog.V4Result() == DREVANTA_UNAVAILABLE)
    views.Prompt().Tell(kNoV4Translation, kImportCaption, host::MessageIcon::Warning);
  // Only a failed feature mapping returns -1. Cancelling, a refused file, an unavailable
  // translation and success all return 0, so none of them causes a second attempt.
  return dialog.V4Result() == kV4FeatureFailed ? -1 : 0;
}

// Opens with feature mode 1 and, only if that returns -1, once more with mode 0. The second answer
// is returned as it is, so there is no third attempt.
int WithGeometricRetry(const std::function<int(int featureMode)>& open) {
  const int result = open(1);
  return result == -1 ? open(0) : result;
}

host::HResult OpenExportDialog(host::SldWorks& sw, host::DialogViews& views, const os::Path& output,
                               bool v4, std::optional<int> v4FileKind) {
  const ScopeExit restore([] { TheApp().ExportSchemaPath(); });
  // As with the import, an empty path stands for a batch.
  const bool batch = output.empty();
  ExportDialogSetup setup{.batch = batch,
                          .v4 = v4,
                          .output = output,
                          .v4FileKind = v4FileKind,
                          .workFolder = WorkFolder("exports"),
                          .settingsFile = SettingsFilePath(),
                          .prompt = &views.Prompt()};
  // A single export works on the active document, so without one there is nothing to show a dialog
  // for. A batch does not look at the active document.
  if (!batch) {
    host::ModelDoc* document = sw.ActiveDoc();
    if (!document) {
      views.Prompt().Tell("There is no document to export.", kExportCaption,
                          host::MessageIcon::Warning);
      return host::S_FALSE;
    }
    setup.document = document->GetPathName();
    setup.assembly = document->GetType() == host::DocumentType::Assembly;
  }
  ExportDialog dialog(setup);
  if (!views.Show(dialog)) return host::S_FALSE;
  NoProgress quiet;
  host::Progress& progress = batch ? views.ProgressWindow() : quiet;
  // The request is a local value, so its inputs can be changed before the run without touching the
  // dialog.
  host::ExportRequest request = dialog.Request();
  // A document never saved is exported as it is open.
  if (!batch && setup.document.empty()) request.inputs.clear();
  const host::RunReport report = Runs().Export(sw, request, views.Prompt(), progress);
  progress.Finish();
  return Report(views, report, kExportCaption);
}

os::Path HelpPage() { return TheApp().InstallFolder() / "help" / "index.html"; }

void ShowAbout(host::DialogViews& views) {
  AboutDialog about(views.Prompt(), HelpPage());
  views.Show(about);
}

}  // namespace quilmora::addin_v5::dialogs
