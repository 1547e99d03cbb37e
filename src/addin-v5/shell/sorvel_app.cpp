// sorvel_app.cpp: connection, menus, file types and the command callbacks of the add-in.
#include "addin-v5/shell/sorvel_app.h"

#include <fmt/format.h>

#include <array>

#include "addin-v5/dialogs/openers.h"
#include "addin-v5/dialogs/small_dialogs.h"
#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/runs.h"
#include "addin-v5/shell/trace_log.h"
#include "addin-v5/shell/utilities.h"
#include "common/text.h"
#include "host/dialogs.h"
#include "os/library.h"
#include "quilmora/drevanta.h"

namespace quilmora::addin_v5 {

using host::DocumentType;
using host::HResult;

namespace {

// Connects the add-in to its host and turns the host's named callbacks into CATIA translations.
// ConnectToSW keeps the host pointer and cookie, then adds menus and file types whose callback
// names are looked up in the tables behind Invoke, InvokeWithFile and InvokeForStatus. V5 files go
// to a dialog when the host has windows, and opening or saving one without windows goes through
// Runs(). V4 files pass through the Drevanta library, which is loaded for one hand-over and freed
// at its end. P_SCHEMA is remembered on connection and put back after a hand-over or a run.
int g_liveObjects = 0;  // The host's thread alone makes and releases them.

// A menu path runs from the item outwards, with "@" between the levels: this is Quilmora inside
// Tools. The "&" marks the access key.
constexpr const char* kMenu = "Quil&mora@&Tools";
constexpr const char* kUnsupportedRevision =
    "Quilmora does not support current version of SOLIDWORKS.\n"
    "Please ask your Quilmora supplier for a release that supports it.";
constexpr const char* kLoggingNotice = "Logging operation is enabled in Quilmora.";
constexpr const char* kNotFound = "%s is not found in the installation directory.";
// The translators' message catalogue, as they read it from the installation folder.
constexpr const char* kMessageCatalogue = "tvxinteropmsgs";
constexpr const char* kFolderNotFound = "%s folder is not found in the installation directory.";
constexpr const char* kImagesFolder = "images";
constexpr const char* kNoWindows =
    "This host shows no windows: open it with quilmora host window, or translate with quilmora "
    "host import and quilmora host export.";
// The states that the status callbacks give the host for a menu item.
constexpr long kEnabled = 1, kEnabledAndChecked = 3, kDisabled = 0;

// One menu entry. The callback names must match keys of the command tables further down, since the
// host calls back by name.
struct MenuRow {
  int position;
  const char* text;  // Before the menu path.
  const char* callback;
  const char* stateCallback;
  const char* hint;
  const char* trace;
};

// Position 3 is left free for the batch submenu, which doc_create_menu adds after the row at
// position 2. The rows with an empty text are the separators.
constexpr std::array kItems = {
    MenuRow{0, "Imp&ort Catia File...", "FileOpenCatDoc", "", "Open CATIA V5/V4 file",
            "Import Catia File...@Quilmora"},
    MenuRow{1, "E&xport To Catia File...", "FileSaveCatDoc", "FileSaveCatDocStatus",
            "Save as CATIA V5/V4 file", "Export To Catia File...@Quilmora"},
    MenuRow{2, "", "Note", "", "", "Seperator"},
    MenuRow{4, "", "Note", "", "", "seperator"},
    MenuRow{5, "&Enable Logging", "EnableLogging", "EnableLoggingStatus",
            "Enable/Disable logging of Quilmora operations", "Enable Logging@Quilmora"},
    MenuRow{6, "", "Note", "", "", "seperator"},
    MenuRow{7, "Quilmora &Help", "HelpCB", "", "Quilmora Help", "Quilmora Help@Quilmora"},
    MenuRow{8, "", "Note", "", "", "seperator"},
    MenuRow{9, "&About Quilmora...", "AboutCB", "", "About Quilmora", "About Quilmora...@Quilmora"},
};
constexpr const char* kBatchMenu = "&Batch Translation@Quil&mora@&Tools";
constexpr std::array kBatchItems = {
    MenuRow{0, "&Cat5ToSW", "BatchCat5ToSw", "", "Add CATIA V5/V4 files for batch translation",
            "Cat5ToSW@Batch Translation@Quilmora"},
    MenuRow{1, "&SWToCat5", "BatchSwToCat5", "", "Add SOLIDWORKS files for batch translation",
            "SWToCat5@Batch Translation@Quilmora"},
};

// AddMenus takes these by index, V5 first and V4 second, so their order matters. The first field
// of each is a key of kFileCommands.
const std::array<host::FileType, 2> kOpenTypes = {
    host::FileType{"OpenCat5CB_New", "CATIA V5 - Quilmora (*.CATPart;*.CATProduct;*.CATShape)",
                   "CATPart;CATProduct;CATShape"},
    host::FileType{"OpenCat4CB_New", "CATIA V4 - Quilmora (*.model;*.exp;*.session)",
                   "model;exp;session"},
};

// `type` decides for which document the row is offered, and the file type carries the same value
// for the host.
struct SaveRow {
  DocumentType type;
  host::FileType fileType;
  const char* trace;
};
// An assembly is offered both a V5 part and a V5 product under one callback, so the extension of
// the chosen file name is what tells SaveAsCat5CB_New which of them is meant.
const std::array<SaveRow, 5> kSaveTypes = {
    SaveRow{
        DocumentType::Part,
        {"SaveAsCat5CB_New", "CATIA V5 Part - Quilmora (*.CATPart)", "CATPart", DocumentType::Part},
        "SaveAsCat5CB_New swDocPART"},
    SaveRow{DocumentType::Part,
            {"SaveAsCat4CB_New", "CATIA V4 File - Quilmora (*.model,*.exp)", "model",
             DocumentType::Part},
            "SaveAsCat4CB_New swDocPART"},
    SaveRow{DocumentType::Assembly,
            {"SaveAsCat5CB_New", "CATIA V5 Part - Quilmora (*.CATPart)", "CATPart",
             DocumentType::Assembly},
            "SaveAsCat5CB_New V5part swDocASSEMBLY"},
    SaveRow{DocumentType::Assembly,
            {"SaveAsCat5CB_New", "CATIA V5 Assembly - Quilmora (*.CATProduct)", "CATProduct",
             DocumentType::Assembly},
            "SaveAsCat5CB_New V5assembly swDocASSEMBLY"},
    SaveRow{DocumentType::Assembly,
            {"SaveAsCat4CB_New", "CATIA V4 File - Quilmora (*.model,*.exp)", "model",
             DocumentType::Assembly},
            "SaveAsCat4CB_New swDocASSEMBLY"},
};

// The menu is added once for each of these. None stands for the host without an open document;
// like Drawing it has no row in kSaveTypes, so both get the menu but no Save As types.
constexpr std::array kDocumentTypes = {DocumentType::None, DocumentType::Part,
                                       DocumentType::Assembly, DocumentType::Drawing};

// Messages of a run started from a menu go to the host's own message boxes.
class HostPrompt final : public host::Prompt {
 public:
  explicit HostPrompt(host::SldWorks& sw) : sw_(sw) {}
  // The caption is dropped, because the host's message call takes none.
  host::MessageAnswer Ask(std::string_view text, std::string_view /*caption*/,
                          host::MessageIcon icon, host::MessageButtons buttons) override {
    return sw_.SendMsgToUser(text, icon, buttons);
  }

 private:
  host::SldWorks& sw_;
};

// The host shows no progress window; the run's status lines reach its messages only on failure.
class NoProgress final : public host::Progress {
 public:
  void Start(std::string_view, int) override {}
  void Step(std::string_view, int, int) override {}
  void Status(std::string_view) override {}
  // A run started without a dialog cannot be cancelled through its progress.
  bool Cancelled() const override { return false; }
  void Finish() override {}
};

// Where the V4 extension begins at the end of the file name; npos when it has none.
std::size_t V4ExtensionAt(std::string_view path,
                          std::initializer_list<std::string_view> extensions) {
  // The first extension that matches decides. For "part.model" and ".model" the result is 10 - 6 =
  // 4, the index of the dot.
  for (const std::string_view extension : extensions) {
    if (HasExtension(path, extension)) return path.size() - extension.size();
  }
  return std::string_view::npos;
}

}  // namespace

int LiveAddinObjects() { return g_liveObjects; }

CSorvel_App::CSorvel_App() { ++g_liveObjects; }

CSorvel_App::~CSorvel_App() { --g_liveObjects; }

// The object must have been made with new, and the caller may not use it after this call.
void CSorvel_App::Release() { delete this; }

host::TranslationRuns* CSorvel_App::GetTranslationRuns() { return &Runs(); }

void CSorvel_App::Trace(std::string_view text) const {
  // The namespace has to be written out, because inside the class the name Trace finds this member
  // and not the function that gives the log.
  addin_v5::Trace().Trace(loggingEnabled_, text);
}

// S_OK does not mean that the add-in is connected: an unsupported revision also returns it, and is
// reported through `isConnected` instead.
HResult CSorvel_App::ConnectToSW(host::SldWorks* thisSW, std::int32_t cookie, bool* isConnected) {
  TraceLog& trace = addin_v5::Trace();
  trace.Rotate();
  if (loggingEnabled_) {
    trace.Append("0M1F2\n");
    if (!isConnected) trace.Append("IsConnected is NULL");
    if (!thisSW) trace.Append("ThisSW is NULL");
    trace.Flush();
  }
  if (!isConnected) return host::E_POINTER;
  cookie_ = cookie;
  // Must come before any translation, since a translator may change P_SCHEMA and ExportSchemaPath
  // later restores the value read here.
  TheApp().KeepSchema();
  sldWorks_ = thisSW;
  // Without a host the revision counts as 0.
  revisionMajor_ = thisSW ? MajorRevision(thisSW->RevisionNumber()) : 0;
  Trace(fmt::format("version number = {}\n", revisionMajor_));

  if (revisionMajor_ < kFirstSupportedRevision || revisionMajor_ > kLastSupportedRevision) {
    if (sldWorks_) {
      sldWorks_->SendMsgToUser(kUnsupportedRevision, host::MessageIcon::Warning,
                               host::MessageButtons::Ok);
    }
    *isConnected = false;
  } else if (sldWorks_) {
    // The host gets the object that answers callbacks before it gets menus that name them. A
    // refusal is traced, and the menus are still added.
    const bool ok = sldWorks_->SetAddinCallbackInfo(0, this, cookie_);
    MoveSettingsFile(OldSettingsFilePath(), SettingsFilePath());
    if (!ok) Trace("SetAddinCallbackInfo status is FALSE");
    AddMenus();
    // Tells DisconnectFromSW that there are menus to remove; after an unsupported revision it is
    // not set here.
    registered_ = true;
  }
  Trace("1M1F2\n\n");
  return host::S_OK;
}

HResult CSorvel_App::DisconnectFromSW(bool* isDisconnected) {
  Trace("DisconnectFromSW\n\n");
  if (!isDisconnected) return host::E_POINTER;
  if (sldWorks_) {
    // The menus go first, because RemoveMenus calls through sldWorks_. Clearing both fields makes
    // a second disconnection skip this block.
    if (registered_) RemoveMenus();
    registered_ = false;
    sldWorks_ = nullptr;
  }
  addin_v5::Trace().Rotate();
  // As the host expects of this add-in; the flag is left as the host passed it.
  return host::E_NOTIMPL;
}

// The menus are made once per document type, but the Open file types once in all, as they do not
// depend on a document.
void CSorvel_App::AddMenus() {
  Trace("Entering CSorvel_App::AddMenus\n");
  for (const DocumentType type : kDocumentTypes) doc_create_menu(type);
  for (const auto& [name, fileType] : std::array{std::pair{"AddFileOpenV5", kOpenTypes[0]},
                                                 std::pair{"AddFileOpenV4", kOpenTypes[1]}}) {
    // A refused file type is traced and the rest are still added. The "hres" value in these traces
    // is a fixed 0; the host's answer is the "ok" value.
    const bool ok = sldWorks_->AddFileOpenItem(cookie_, fileType);
    Trace(fmt::format("{} hres = {}, ok = {}\n", name, 0, ok ? 1 : 0));
  }
  Trace("Leaving CSorvel_App::AddMenus\n");
}

void CSorvel_App::doc_create_menu(DocumentType type) {
  Trace("Entering CSorvel_App::doc_create_menu\n");
  Trace(fmt::format("position = {}\n", 0));
  const int menu = sldWorks_->AddMenu(type, kMenu, 0);
  Trace(fmt::format("Quilmora menu hres = {}, retval = {}\n", 0, menu));
  // Builds the full path of an item from its text and its parent. The first batch row becomes
  // "&Cat5ToSW@&Batch Translation@Quil&mora@&Tools".
  const auto add = [&](const MenuRow& row, const std::string& under) {
    const host::MenuItem item{.path = std::string(row.text) + "@" + under,
                              .position = row.position,
                              .callback = row.callback,
                              .stateCallback = row.stateCallback,
                              .hint = row.hint};
    const int id = sldWorks_->AddMenuItem(type, cookie_, item);
    Trace(fmt::format("{} hres = {}, lCmdId = {}\n", row.trace, 0, id));
  };
  for (const MenuRow& row : kItems) {
    add(row, kMenu);
    // Adding the submenu right after position 2 fills position 3 before the row at position 4 is
    // added, so the entries arrive in ascending order.
    if (row.position == 2) {
      const int batch = sldWorks_->AddMenu(type, kBatchMenu, 3);
      Trace(fmt::format("Batch Translation@Quilmora hres = {}, retval = {}\n", 0, batch));
      for (const MenuRow& batchRow : kBatchItems) add(batchRow, kBatchMenu);
    }
  }
  for (const SaveRow& row : kSaveTypes) {
    // A part gets two of the five rows and an assembly three.
    if (row.type != type) continue;
    const bool ok = sldWorks_->AddFileSaveAsItem(cookie_, row.fileType);
    Trace(fmt::format("{} hres = {}, ok = {}\n", row.trace, 0, ok ? 1 : 0));
  }
  Trace("Leaving CSorvel_App::doc_create_menu\n");
}

// Undoes AddMenus with the same tables and cookie. A row added to the tables is therefore removed
// without a change here, while a menu added outside them needs its own removal.
void CSorvel_App::RemoveMenus() {
  for (const DocumentType type : kDocumentTypes) sldWorks_->RemoveMenu(type, kMenu, "");
  for (const host::FileType& type : kOpenTypes) sldWorks_->RemoveFileOpenItem(cookie_, type);
  for (const SaveRow& row : kSaveTypes) sldWorks_->RemoveFileSaveAsItem(cookie_, row.fileType);
}

// ---- Callbacks by name ---------------------------------------------------------------------

namespace {
using Command = HResult (CSorvel_App::*)();
using FileCommand = HResult (CSorvel_App::*)(std::string_view);
using StatusCommand = HResult (CSorvel_App::*)(long*);

// The names must be spelled as in the menu rows. The transparent comparison lets a string_view be
// looked up without building a string.
const std::map<std::string, Command, std::less<>> kCommands = {
    {"HelpCB", &CSorvel_App::HelpCB},
    {"AboutCB", &CSorvel_App::AboutCB},
    {"BatchCat5ToSw", &CSorvel_App::BatchCat5ToSw},
    {"BatchSwToCat5", &CSorvel_App::BatchSwToCat5},
    {"EnableLogging", &CSorvel_App::EnableLogging},
    {"FileOpenCatDoc", &CSorvel_App::FileOpenCatDoc},
    {"FileSaveCatDoc", &CSorvel_App::FileSaveCatDoc},
};
// These callbacks receive the file name, and their names are those in kOpenTypes and kSaveTypes.
const std::map<std::string, FileCommand, std::less<>> kFileCommands = {
    {"OpenCat5CB_New", &CSorvel_App::OpenCat5CB_New},
    {"SaveAsCat5CB_New", &CSorvel_App::SaveAsCat5CB_New},
    {"OpenCat4CB_New", &CSorvel_App::OpenCat4CB_New},
    {"SaveAsCat4CB_New", &CSorvel_App::SaveAsCat4CB_New},
};
const std::map<std::string, StatusCommand, std::less<>> kStatusCommands = {
    {"EnableLoggingStatus", &CSorvel_App::EnableLoggingStatus},
    {"FileSaveCatDocStatus", &CSorvel_App::FileSaveCatDocStatus},
    {"SetDisableStatus", &CSorvel_App::SetDisableStatus},
};
}  // namespace

// True for a name in any of the three tables, though each Invoke function searches its own table
// alone: "OpenCat5CB_New" is known here, yet Invoke answers E_NOTIMPL for it.
bool CSorvel_App::HasCallback(std::string_view name) const {
  return kCommands.contains(name) || kFileCommands.contains(name) || kStatusCommands.contains(name);
}

HResult CSorvel_App::Invoke(std::string_view name) {
  const auto found = kCommands.find(name);
  return found == kCommands.end() ? host::E_NOTIMPL : (this->*found->second)();
}

HResult CSorvel_App::InvokeWithFile(std::string_view name, std::string_view fileName) {
  const auto found = kFileCommands.find(name);
  return found == kFileCommands.end() ? host::E_NOTIMPL : (this->*found->second)(fileName);
}

HResult CSorvel_App::InvokeForStatus(std::string_view name, long* status) {
  const auto found = kStatusCommands.find(name);
  return found == kStatusCommands.end() ? host::E_NOTIMPL : (this->*found->second)(status);
}

// Commands call this last, so the reminder follows the result of the command and does not
// interrupt it.
void CSorvel_App::ShowLoggingNotice() {
  if (loggingEnabled_ && sldWorks_) {
    sldWorks_->SendMsgToUser(kLoggingNotice, host::MessageIcon::Information,
                             host::MessageButtons::Ok);
  }
}

// Without a host the text is dropped, so callers need not test sldWorks_ first.
void CSorvel_App::Warn(std::string_view text) {
  if (sldWorks_)
    sldWorks_->SendMsgToUser(text, host::MessageIcon::Warning, host::MessageButtons::Ok);
}

// Gives the message for the first part that is absent, or an empty text when all are there. The
// libraries are tested first, then the catalogue, then the images folder; an empty list still
// tests the last two.
std::string CSorvel_App::MissingInstallationFile(
    std::initializer_list<const char*> libraries) const {
  std::vector<std::filesystem::path> needed;
  for (const char* library : libraries)
    needed.push_back(os::LibraryPath(library, TheApp().InstallFolder()));
  // The translators' texts, which every run shows: one catalogue serves all the libraries.
  needed.push_back(TheApp().InstallFolder() / kMessageCatalogue);
  for (const std::filesystem::path& path : needed) {
    // An error while looking, such as a folder that may not be searched, makes exists() return
    // false, so the path is reported as not found.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return ReplaceAll(kNotFound, "%s", path.string());
  }
  // The dialogs' pictures, which the installation holds as its other parts.
  const std::filesystem::path images = TheApp().InstallFolder() / kImagesFolder;
  if (std::error_code ignored; !std::filesystem::is_directory(images, ignored))
    return ReplaceAll(kFolderNotFound, "%s", images.string());
  return {};
}

// Help needs a window to show its page, so without one the user is warned and the host gets
// S_FALSE.
HResult CSorvel_App::HelpCB() {
  HResult result = host::S_OK;
  if (host::DialogViews* views = Views()) {
    dialogs::OpenHelp(views->Prompt(), dialogs::HelpPage());
  } else {
    Warn(kNoWindows);
    result = host::S_FALSE;
  }
  ShowLoggingNotice();
  return result;
}

HResult CSorvel_App::AboutCB() {
  if (host::DialogViews* views = Views()) {
    // Without windows the same command falls back to a plain message with the host's revision, and
    // the result is S_OK either way.
    dialogs::ShowAbout(*views);
  } else if (sldWorks_) {
    sldWorks_->SendMsgToUser(std::string(kAddinDescription) + "\nRevision " +
                                 std::to_string(revisionMajor_) + " of the host is connected.",
                             host::MessageIcon::Information, host::MessageButtons::Ok);
  }
  ShowLoggingNotice();
  return host::S_OK;
}

HResult CSorvel_App::BatchCat5ToSw() {
  HResult result = host::E_NOTIMPL;
  // The installation is checked before the windows, so a missing library is the message shown when
  // both are lacking.
  if (const std::string missing = MissingInstallationFile({"Ambrisk", "Drevanta"});
      !missing.empty()) {
    Warn(missing);
    result = host::S_FALSE;
  } else if (host::DialogViews* views = Views()) {
    // The empty path opens the dialog without a file from the host.
    result = dialogs::OpenImportDialog(*sldWorks_, *views, {});
  } else {
    Warn(kNoWindows);
    result = host::S_FALSE;
  }
  ShowLoggingNotice();
  return result;
}

HResult CSorvel_App::BatchSwToCat5() {
  HResult result = host::E_NOTIMPL;
  if (const std::string missing = MissingInstallationFile({"Ostrello", "Drevanta", "Fennick"});
      !missing.empty()) {
    Warn(missing);
    result = host::S_FALSE;
  } else if (host::DialogViews* views = Views(); views && sldWorks_) {
    result = dialogs::OpenExportDialog(*sldWorks_, *views, {}, false);
  } else {
    Warn(kNoWindows);
    result = host::S_FALSE;
  }
  // Reached on every branch, also when no dialog opened. Freeing replaces the library object with
  // an empty one, so it does no harm when nothing was loaded.
  TheApp().FreeDrevanta();
  TheApp().ExportSchemaPath();
  ShowLoggingNotice();
  return result;
}

// The import without a dialog: questions go to the host's message boxes, and progress is
// discarded.
HResult CSorvel_App::RunImport(const std::string& path) {
  if (!sldWorks_) return host::E_POINTER;
  HostPrompt prompt(*sldWorks_);
  NoProgress progress;
  const host::RunReport report = Runs().Import(*sldWorks_, {.inputs = {path}}, prompt, progress);
  // NoProgress swallows the status lines, so this text is how the user learns why the run failed.
  if (!report.error.empty()) Warn(report.error);
  TheApp().ExportSchemaPath();
  return report.result;
}

// The counterpart of RunImport for one output path. The caller must have settled the target,
// because no dialog asks for it here.
HResult CSorvel_App::RunExport(const std::string& path, host::ExportTarget target) {
  if (!sldWorks_) return host::E_POINTER;
  HostPrompt prompt(*sldWorks_);
  NoProgress progress;
  const host::RunReport report =
      Runs().Export(*sldWorks_, {.output = path, .target = target}, prompt, progress);
  if (!report.error.empty()) Warn(report.error);
  TheApp().ExportSchemaPath();
  return report.result;
}

HResult CSorvel_App::OpenCatiaV5File(const std::string& path) {
  // Said before the dialog, so that the user does not fill it in for nothing.
  const std::filesystem::path reader = os::LibraryPath("Ambrisk", TheApp().InstallFolder());
  if (std::error_code ignored; !std::filesystem::exists(reader, ignored)) {
    Warn(ReplaceAll(kNotFound, "%s", reader.string()));
    return host::S_FALSE;
  }
  // No windows is not a failure here: the import then runs directly on the one file.
  host::DialogViews* views = Views();
  return views ? dialogs::OpenImportDialog(*sldWorks_, *views, path) : RunImport(path);
}

HResult CSorvel_App::OpenCat5CB_New(std::string_view fileName) {
  const HResult result = OpenCatiaV5File(WithoutCallbackSuffix(fileName));
  ShowLoggingNotice();
  return result;
}

HResult CSorvel_App::SaveAsCat5CB_New(std::string_view fileName) {
  // The suffix has to go before the extension is tested, or ".CATProduct" would no longer stand at
  // the end of the name. Without windows any other extension means a V5 part.
  const std::string path = WithoutCallbackSuffix(fileName);
  host::DialogViews* views = Views();
  const HResult result =
      views ? dialogs::OpenExportDialog(*sldWorks_, *views, path, false)
            : RunExport(path, HasExtension(path, ".CATProduct") ? host::ExportTarget::V5Product
                                                                : host::ExportTarget::V5Part);
  ShowLoggingNotice();
  return result;
}

HResult CSorvel_App::OpenCat4CB_New(std::string_view fileName) {
  if (!sldWorks_) return host::E_POINTER;
  // The V4 functions return true for stopped, the reverse of a success flag, hence S_FALSE for
  // true.
  const bool stopped = OpenCatiaV4File(fileName);
  ShowLoggingNotice();
  return stopped ? host::S_FALSE : host::S_OK;
}

HResult CSorvel_App::SaveAsCat4CB_New(std::string_view fileName) {
  if (!sldWorks_) return host::E_POINTER;
  const bool stopped = SaveAsCatiaV4File(fileName);
  ShowLoggingNotice();
  return stopped ? host::S_FALSE : host::S_OK;
}

HResult CSorvel_App::EnableLogging() {
  // Rotates the log when logging is being turned off, while the flag still says on. Turning it on
  // leaves the log as it is.
  if (loggingEnabled_) addin_v5::Trace().Rotate();
  loggingEnabled_ = !loggingEnabled_;
  // The process-wide copy must follow the member, as code outside this object reads that one.
  TheApp().traceEnabled = loggingEnabled_;
  return host::S_OK;
}

HResult CSorvel_App::EnableLoggingStatus(long* status) {
  if (!status) return host::E_POINTER;
  *status = loggingEnabled_ ? kEnabledAndChecked : kEnabled;
  return host::S_OK;
}

HResult CSorvel_App::FileOpenCatDoc() {
  // Stays S_FALSE when there is no window, the picker is cancelled or the file has another type.
  HResult result = host::S_FALSE;
  if (host::DialogViews* views = Views()) {
    const std::vector<std::string> chosen = views->Prompt().OpenFiles(
        "Import Catia File",
        "CATIA-V5(*.CATPart,*.CATProduct,*.CATShape)|*.CATPart;*.CATProduct;*.CATShape|"
        "CATIA-V4(*.model,*.exp,*.session)|*.model;*.exp;*.session|",
        "", false);
    if (!chosen.empty()) {
      // Just the first chosen path is used. For V4 a " r" is added because OpenCatiaV4File expects
      // a name as the host passes it and strips the callback suffix.
      const std::string& path = chosen[0];
      if (V4ExtensionAt(path, {".model", ".session", ".exp"}) != std::string_view::npos)
        result = OpenCatiaV4File(path + " r") ? host::S_FALSE : host::S_OK;
      else if (V4ExtensionAt(path, {".CATPart", ".CATProduct", ".CATShape"}) !=
               std::string_view::npos)
        result = OpenCatiaV5File(path);
      else
        Warn("Invalid CATIA File");
    }
  } else {
    Warn(kNoWindows);
  }
  ShowLoggingNotice();
  return result;
}

HResult CSorvel_App::FileSaveCatDoc() {
  HResult result = host::S_FALSE;
  host::DialogViews* views = Views();
  host::ModelDoc* document = sldWorks_ ? sldWorks_->ActiveDoc() : nullptr;
  if (!views) {
    Warn(kNoWindows);
  } else if (!document) {
    Warn("There is no document to export.");
  } else {
    // A document that was not saved yet has no path, so its title names the export. A saved
    // "/work/bracket.sldprt" gives "bracket", and as a part it is proposed as "bracket.CATPart".
    const std::string stem = document->GetPathName().empty()
                                 ? document->GetTitle()
                                 : std::filesystem::path(document->GetPathName()).stem().string();
    const bool assembly = document->GetType() == DocumentType::Assembly;
    // The target is chosen as with Save As: by the picked file's type, V5 or V4.
    const std::optional<std::string> chosen = views->Prompt().SaveFile(
        "Export To Catia File",
        assembly
            ? "CATIA V5 Product (*.CATProduct)|*.CATProduct|CATIA V5 Part (*.CATPart)|*.CATPart|"
              "CATIA V4 Model (*.model)|*.model|CATIA V4 Export (*.exp)|*.exp|"
            : "CATIA V5 Part (*.CATPart)|*.CATPart|CATIA V4 Model (*.model)|*.model|"
              "CATIA V4 Export (*.exp)|*.exp|",
        (os::UserDataFolder() / "exports").string(),
        stem + (assembly ? ".CATProduct" : ".CATPart"));
    if (!chosen) {
      result = host::S_FALSE;
    } else if (V4ExtensionAt(*chosen, {".model", ".exp"}) != std::string_view::npos) {
      result = SaveAsCatiaV4File(*chosen) ? host::S_FALSE : host::S_OK;
    } else {
      std::filesystem::path output = *chosen;
      // A name typed without a type takes the proposed one, as the picker proposes it; another
      // type is no CATIA document, and nothing is written.
      if (!output.has_extension()) output += assembly ? ".CATProduct" : ".CATPart";
      if (HasExtension(output.string(), ".CATPart") || HasExtension(output.string(), ".CATProduct"))
        result = dialogs::OpenExportDialog(*sldWorks_, *views, output, false);
    }
  }
  ShowLoggingNotice();
  return result;
}

// The export entry is enabled while the host has at least one document, and greyed without a host.
HResult CSorvel_App::FileSaveCatDocStatus(long* status) {
  if (!status) return host::E_POINTER;
  *status = sldWorks_ && sldWorks_->GetDocumentCount() > 0 ? kEnabled : kDisabled;
  return host::S_OK;
}

HResult CSorvel_App::SetDisableStatus(long* status) {
  if (!status) return host::E_POINTER;
  *status = kEnabled;
  return host::S_OK;
}

// ---- The V4 hand-over ------------------------------------------------------------------------

bool CSorvel_App::OpenCatiaV4File(std::string_view fileName) {
  // Returns true when the import was stopped and false when it went on to the library or the
  // dialog. The file is tested for before it is loaded, so that an absent library and one that
  // does not load give different messages.
  CorvantisApp& app = TheApp();
  std::error_code ignored;
  if (!std::filesystem::exists(app.DrevantaPath(), ignored)) {
    Warn(ReplaceAll(kNotFound, "%s", app.DrevantaPath().string()));
    return true;
  }
  const std::string path = WithoutCallbackSuffix(fileName);
  // Stopped only when the library cannot be had; past that the library and the dialog have told
  // the user what became of the file.
  bool stopped = false;
  if (app.LoadDrevanta()) {
    // Null when the library lacks this function, which is reported apart from a library that does
    // not load.
    auto* load = QUILMORA_FIND(app.Drevanta(), LoadCatiaFile);
    if (!load) {
      Warn(app.DrevantaPath().string() + " has no CATIA V4 import.");
      stopped = true;
    } else if (host::DialogViews* views = Views()) {
      // Each attempt hands the file to the library again with its own feature mode before opening
      // the dialog. A refusal by the library returns 0, so it does not count as stopped; a missing
      // installation part returns 1, which does.
      const int result = dialogs::WithGeometricRetry([&](int featureMode) {
        // Drevanta says itself why it cannot take the file.
        if (load(path.c_str(), sldWorks_, featureMode) != 0) return 0;
        if (const std::string missing = MissingInstallationFile({}); !missing.empty()) {
          Warn(missing);
          return 1;
        }
        return dialogs::OpenV4ImportDialog(*views, path, featureMode);
      });
      stopped = result == 1;
    } else {
      // Without windows the file is still offered to the library, with feature mode 1. Zero means
      // refused, and the library has then given its own reason, so the window warning is kept for
      // a file it accepted.
      if (load(path.c_str(), sldWorks_, 1) == 0) Warn(kNoWindows);
      stopped = true;
    }
  } else {
    // The error text must be read before FreeDrevanta below, which replaces the library object
    // that holds it.
    Warn(app.DrevantaPath().string() + " does not load: " + app.Drevanta().GetError());
    stopped = true;
  }
  // Comes after the last use of `load`, whose code lies in the library.
  app.FreeDrevanta();
  app.ExportSchemaPath();
  return stopped;
}

bool CSorvel_App::SaveAsCatiaV4File(std::string_view fileName) {
  // Runs in a fixed order: load the library, give it the schema, let it prepare the document,
  // export, remove its temporary file, then free it. True means that the export was stopped.
  CorvantisApp& app = TheApp();
  std::error_code ignored;
  if (!std::filesystem::exists(app.DrevantaPath(), ignored)) {
    Warn(ReplaceAll(kNotFound, "%s", app.DrevantaPath().string()));
    return true;
  }
  bool stopped = false;
  if (app.LoadDrevanta()) {
    const os::Library& drevanta = app.Drevanta();
    // Gives the library the P_SCHEMA value kept on connection, empty if the host had none. It has
    // to precede the save; a library without this function is used as it is.
    if (auto* setSchema = QUILMORA_FIND(drevanta, SetSWSchema)) {
      setSchema(app.Schema().c_str());
    }
    auto* saveAs = QUILMORA_FIND(drevanta, SaveAsCB);
    // This pointer and `saveAs` lead into the loaded library, so both calls must be over before
    // FreeDrevanta.
    auto* removeTemporary = QUILMORA_FIND(drevanta, RePaFi);
    // The library takes a C string, and a string_view need not end in a null character, so the
    // name is copied first. It still has its callback suffix here.
    const std::string text(fileName);
    std::array<char, 260> name{};
    int kind = 0;
    // Zero means success for this call, while for LoadCatiaFile zero means refused.
    if (saveAs &&
        saveAs(text.c_str(), sldWorks_, name.data(), static_cast<int>(name.size()), &kind) == 0) {
      const std::string path = WithoutCallbackSuffix(fileName);
      if (const std::string missing = MissingInstallationFile({"Fennick"}); !missing.empty()) {
        Warn(missing);
        stopped = true;
      } else {
        // The dialog shows the target without its extension, and takes the kind apart.
        const V4Target target = CutAtV4Extension(path);
        // Kind 1 selects the V4 export file, and any other kind a V4 model. A negative kind means
        // that none was recognised, and the dialog then gets no preset. The windowless run
        // receives the whole path, not the cut one.
        const bool isExportFile = target.fileKind == 1;
        host::DialogViews* views = Views();
        const HResult result =
            views ? dialogs::OpenExportDialog(
                        *sldWorks_, *views, SanitizeFileName(target.path, true), true,
                        target.fileKind < 0 ? std::nullopt : std::optional<int>(target.fileKind))
                  : RunExport(SanitizeFileName(path, true), isExportFile
                                                                ? host::ExportTarget::V4Export
                                                                : host::ExportTarget::V4Model);
        // Anything but S_OK counts as stopped, S_FALSE from the dialog included.
        stopped = result != host::S_OK;
      }
      // The temporary transmit file serves this save only.
      if (removeTemporary) removeTemporary();
    }
  } else {
    Warn(app.DrevantaPath().string() + " does not load: " + app.Drevanta().GetError());
  }
  // Runs whether or not the library loaded, and P_SCHEMA is put back last, after the library that
  // may have changed it is gone.
  app.FreeDrevanta();
  app.ExportSchemaPath();
  return stopped;
}

}  // namespace quilmora::addin_v5
