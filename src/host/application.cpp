// application.cpp: the stand-in application: open documents, preferences, messages, menus and
// file types, and the add-ins that registered them.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "host/display_mesh.h"
#include "host/document_model.h"
#include "host/host.h"
#include "host/kernel_parts.h"
#include "os/files.h"
#include "translation/kernel_session.h"

namespace quilmora::host {

using nlohmann::json;

namespace {

constexpr int kFileNotFound = 2;
constexpr int kFileNotSupported = 3;
constexpr int kFileDamaged = 4;

std::string WithoutAccessKeys(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    if (c != '&') plain += c;
  }
  return plain;
}

std::string Key(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path), ignored).string();
}

bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  return EndsWithIgnoringCase(path.filename().string(), extension);
}

}  // namespace

struct Application::State final : DocumentRegistry {
  HostOptions options;
  translation::KernelSession kernel;
  std::vector<std::shared_ptr<ModelDoc>> open;  // In the order they were opened.
  ModelDoc* active = nullptr;
  std::string statusBarText;
  std::map<std::string, std::weak_ptr<ModelDoc>> loaded;  // Every document alive, by path.
  std::map<int, std::string> texts;
  std::map<int, bool> toggles;
  std::vector<MenuItem> menus;
  std::vector<FileType> openTypes;
  std::vector<FileType> saveTypes;
  std::map<std::int32_t, CallbackTarget*> targets;  // By add-in cookie.
  std::vector<std::unique_ptr<LoadedAddin>> addins;
  DialogViews* views = nullptr;
  std::vector<os::Library> kept;  // Libraries that still had objects alive when unloaded.
  std::int32_t lastCookie = 0;
  int lastCommand = 0;
  int untitled = 0;
  std::filesystem::path workingFolder = std::filesystem::current_path();
  std::vector<std::string> log;
  EventSource<ApplicationEvents> events;

  std::shared_ptr<ModelDoc> Load(const std::filesystem::path& path, std::string& error) override {
    const auto found = loaded.find(Key(path));
    if (found != loaded.end()) {
      if (auto alive = found->second.lock()) return alive;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      error = "there is no file " + path.string();
      return nullptr;
    }
    if (HasExtension(path, ".cgr")) {
      error = path.filename().string() + " is a .cgr file, which this host does not support";
      return nullptr;
    }
    std::string why;
    auto document = ReadDocument(*this, path, why);
    if (!document) {
      error = path.string() + " " + why;
      return nullptr;
    }
    loaded[Key(path)] = document;
    return document;
  }

  void Saved(ModelDoc& document, const std::filesystem::path& oldPath) override {
    if (!oldPath.empty()) loaded.erase(Key(oldPath));
    for (const auto& shown : open) {
      if (shown.get() == &document) loaded[Key(document.GetPathName())] = shown;
    }
  }

  void Note(std::string text) override { log.push_back(std::move(text)); }

  void Show(const std::shared_ptr<ModelDoc>& document) {
    if (std::ranges::find(open, document) == open.end()) {
      open.push_back(document);
      events.Fire([&](ApplicationEvents& sink) { sink.OnDocumentOpened(*document); });
    }
    active = document.get();
    events.Fire([](ApplicationEvents& sink) { sink.OnActiveDocumentChanged(); });
  }

  void SavePreferences() const {
    if (options.preferencesFile.empty()) return;
    json preferences = {{"texts", json::object()}, {"toggles", json::object()}};
    for (const auto& [which, value] : texts) preferences["texts"][std::to_string(which)] = value;
    for (const auto& [which, value] : toggles)
      preferences["toggles"][std::to_string(which)] = value;
    const std::string text = preferences.dump(1);
    std::error_code ignored;
    std::filesystem::create_directories(options.preferencesFile.parent_path(), ignored);
    if (const std::error_code error = os::WriteFile(options.preferencesFile, AsBytes(text))) {
      Note("the preferences were not saved: " + error.message());
    }
  }

  void Note(std::string text) const { const_cast<State*>(this)->Note(std::move(text)); }

  void LoadPreferences() {
    if (options.preferencesFile.empty()) return;
    Bytes bytes;
    if (os::ReadFile(options.preferencesFile, bytes)) return;  // None saved yet.
    try {
      const json preferences = json::parse(AsText(bytes));
      for (const auto& [which, value] : preferences.at("texts").items()) {
        texts[std::stoi(which)] = value.get<std::string>();
      }
      for (const auto& [which, value] : preferences.at("toggles").items()) {
        toggles[std::stoi(which)] = value.get<bool>();
      }
    } catch (const std::exception& failure) {
      Note("the preferences file is damaged and was ignored: " + std::string(failure.what()));
    }
  }
};

// ---- Manifests -------------------------------------------------------------------------------

std::filesystem::path DefaultManifestFolder() { return os::SettingsFolder() / "addins"; }

namespace {
std::filesystem::path ManifestPath(const std::filesystem::path& folder, std::string_view classId) {
  std::string name;
  for (const char c : classId) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') name += c;
  }
  return folder / (name + kManifestExtension);
}
}  // namespace

std::error_code WriteManifest(const std::filesystem::path& folder, const AddinManifest& manifest) {
  if (!manifest.library.is_absolute()) return std::make_error_code(std::errc::invalid_argument);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error;
  const json text = {{"classId", manifest.classId},
                     {"title", manifest.title},
                     {"description", manifest.description},
                     {"library", manifest.library.string()},
                     {"loadAtStartup", manifest.loadAtStartup}};
  return os::WriteFile(ManifestPath(folder, manifest.classId), AsBytes(text.dump(1)));
}

std::error_code RemoveManifest(const std::filesystem::path& folder, std::string_view classId) {
  std::error_code error;
  std::filesystem::remove(ManifestPath(folder, classId), error);
  return error;
}

std::vector<AddinManifest> ReadManifests(const std::filesystem::path& folder) {
  std::vector<AddinManifest> manifests;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != kManifestExtension) continue;
    Bytes bytes;
    if (os::ReadFile(entry.path(), bytes)) continue;
    try {
      const json text = json::parse(AsText(bytes));
      AddinManifest manifest{.classId = text.at("classId").get<std::string>(),
                             .title = text.at("title").get<std::string>(),
                             .description = text.at("description").get<std::string>(),
                             .library = text.at("library").get<std::string>(),
                             .loadAtStartup = text.at("loadAtStartup").get<bool>()};
      // A relative path would be looked for along the loader's search path.
      if (manifest.library.is_absolute()) manifests.push_back(std::move(manifest));
    } catch (const std::exception&) {
      // Skipped: someone else's file, or a damaged one.
    }
  }
  std::ranges::sort(manifests, {}, &AddinManifest::title);
  return manifests;
}

// ---- Application -----------------------------------------------------------------------------

Application::Application(HostOptions options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  if (translation::SetSchemaEnvironment(os::InstallationFolder()) != 0) {
    state_->Note("the kernel's schema folder is missing from the installation");
  }
  if (!state_->kernel.StartKernelSession()) state_->Note("the kernel did not start");
  state_->LoadPreferences();
}

Application::~Application() {
  while (!state_->addins.empty()) UnloadAddin(*state_->addins.back());
  state_->active = nullptr;
  state_->open.clear();
}

const std::vector<std::string>& Application::Log() const { return state_->log; }

DialogViews* Application::GetDialogViews() const { return state_->views; }
Progress* Application::GetUserProgressBar() const { return state_->options.progress; }
void Application::SetDialogViews(DialogViews* views) { state_->views = views; }

LoadedAddin* Application::LoadAddin(const AddinManifest& manifest, std::string& error) {
  if (!manifest.library.is_absolute()) {
    error = "the add-in's library is not named by an absolute path";
    return nullptr;
  }
  auto addin = std::make_unique<LoadedAddin>();
  addin->manifest_ = manifest;
  addin->library_ = os::Library(manifest.library);
  if (!addin->library_) {
    error = "the add-in's library does not load: " + addin->library_.GetError();
    return nullptr;
  }
  auto* getClassObject = addin->library_.Find<AddinGetClassObjectFunction>(kGetClassObjectFunction);
  if (!getClassObject) {
    error = "the library is not an add-in: it has no " + std::string(kGetClassObjectFunction);
    return nullptr;
  }
  auto* factory = static_cast<ClassFactory*>(getClassObject(manifest.classId.c_str()));
  addin->object_ = factory ? factory->CreateAddin() : nullptr;
  if (!addin->object_) {
    error = "the library makes no object of the class " + manifest.classId;
    return nullptr;
  }
  addin->cookie_ = ++state_->lastCookie;
  bool isConnected = true;
  const HResult result = addin->object_->ConnectToSW(this, addin->cookie_, &isConnected);
  addin->connected_ = Succeeded(result) && isConnected;
  if (!addin->connected_) error = "the add-in refused to connect";
  state_->addins.push_back(std::move(addin));
  return state_->addins.back().get();
}

ServerPointer Application::CreateServer(std::string_view classId, std::string& error) {
  const std::string id(classId);
  for (const auto& addin : state_->addins) {
    auto* getClassObject =
        addin->library_.Find<AddinGetClassObjectFunction>(kGetClassObjectFunction);
    auto* factory =
        getClassObject ? static_cast<ClassFactory*>(getClassObject(id.c_str())) : nullptr;
    if (!factory) continue;
    ServerPointer server(factory->CreateServer());
    if (server) return server;
    error = "the class " + id + " makes no server";
    return nullptr;
  }
  error = "no loaded add-in has the class " + id;
  return nullptr;
}

void Application::UnloadAddin(LoadedAddin& addin) {
  if (addin.object_) {
    bool isDisconnected = true;
    addin.object_->DisconnectFromSW(&isDisconnected);
    addin.object_->Release();
    addin.object_ = nullptr;
  }
  const std::int32_t cookie = addin.cookie_;
  state_->targets.erase(cookie);
  auto* canUnload = addin.library_.Find<AddinCanUnloadFunction>(kCanUnloadFunction);
  if (canUnload && canUnload() != 0) state_->kept.push_back(std::move(addin.library_));
  std::erase_if(state_->addins, [&](const auto& loaded) { return loaded.get() == &addin; });
}

HResult Application::RunCommand(std::string_view item) {
  for (const MenuItem& menu : state_->menus) {
    if (menu.isMenu || menu.callback.empty()) continue;
    const std::string text = WithoutAccessKeys(menu.path.substr(0, menu.path.find('@')));
    if (text != item) continue;
    for (const auto& [cookie, target] : state_->targets) {
      if (target->HasCallback(menu.callback)) return target->Invoke(menu.callback);
    }
  }
  state_->Note("no menu item \"" + std::string(item) + "\" is registered");
  return E_INVALIDARG;
}

long Application::CommandState(const MenuItem& item) const {
  long status = 1;
  if (item.stateCallback.empty()) return status;
  for (const auto& [cookie, target] : state_->targets) {
    if (target->HasCallback(item.stateCallback) &&
        Succeeded(target->InvokeForStatus(item.stateCallback, &status)))
      return status;
  }
  return 1;
}

namespace {
const FileType* TypeFor(const std::vector<FileType>& types, const std::filesystem::path& path) {
  for (const FileType& type : types) {
    for (const std::string_view extension : Split(type.extensions, ';')) {
      if (!extension.empty() && HasExtension(path, "." + std::string(extension))) return &type;
    }
  }
  return nullptr;
}
}  // namespace

HResult Application::OpenThroughFileType(const std::filesystem::path& path) {
  const FileType* type = TypeFor(state_->openTypes, path);
  if (!type) {
    state_->Note("no add-in opens " + path.filename().string());
    return E_INVALIDARG;
  }
  for (const auto& [cookie, target] : state_->targets) {
    if (target->HasCallback(type->callback)) {
      // The host passes the path, a blank and one letter.
      return target->InvokeWithFile(type->callback, path.string() + " r");
    }
  }
  return E_NOTIMPL;
}

HResult Application::SaveThroughFileType(const std::filesystem::path& path) {
  const ModelDoc* document = ActiveDoc();
  if (!document) return E_FAIL;
  std::vector<FileType> types;
  std::ranges::copy_if(state_->saveTypes, std::back_inserter(types), [&](const FileType& type) {
    return type.documentType == document->GetType();
  });
  const FileType* type = TypeFor(types, path);
  if (!type) {
    state_->Note("no add-in saves as " + path.filename().string());
    return E_INVALIDARG;
  }
  for (const auto& [cookie, target] : state_->targets) {
    if (target->HasCallback(type->callback)) {
      return target->InvokeWithFile(type->callback, path.string() + " r");
    }
  }
  return E_NOTIMPL;
}

std::string Application::RevisionNumber() const { return state_->options.revision; }

bool Application::SetAddinCallbackInfo(std::uintptr_t /*module*/, CallbackTarget* target,
                                       std::int32_t cookie) {
  if (!target || cookie <= 0 || cookie > state_->lastCookie) return false;
  state_->targets[cookie] = target;
  return true;
}

int Application::AddMenu(DocumentType type, std::string_view menu, int position) {
  MenuItem item{
      .documentTypes = {type}, .path = std::string(menu), .position = position, .isMenu = true};
  item.commandId = ++state_->lastCommand;
  state_->menus.push_back(item);
  return item.commandId;
}

int Application::AddMenuItem(DocumentType type, std::int32_t cookie, const MenuItem& item) {
  if (!state_->targets.contains(cookie)) return -1;
  MenuItem added = item;
  added.documentTypes = {type};
  added.commandId = ++state_->lastCommand;
  state_->menus.push_back(added);
  return added.commandId;
}

bool Application::RemoveMenu(DocumentType type, std::string_view menu,
                             std::string_view /*callback*/) {
  // A menu goes with everything inside it.
  const auto inside = [&](const MenuItem& item) {
    if (item.documentTypes != std::vector{type}) return false;
    return item.path == menu || (item.path.size() > menu.size() && item.path.ends_with(menu) &&
                                 item.path[item.path.size() - menu.size() - 1] == '@');
  };
  return std::erase_if(state_->menus, inside) > 0;
}

bool Application::AddFileOpenItem(std::int32_t cookie, const FileType& type) {
  if (!state_->targets.contains(cookie)) return false;
  state_->openTypes.push_back(type);
  return true;
}

bool Application::AddFileSaveAsItem(std::int32_t cookie, const FileType& type) {
  if (!state_->targets.contains(cookie)) return false;
  state_->saveTypes.push_back(type);
  return true;
}

namespace {
bool RemoveType(std::vector<FileType>& types, const FileType& type) {
  const auto same = [&](const FileType& t) {
    return t.callback == type.callback && t.description == type.description &&
           t.extensions == type.extensions && t.documentType == type.documentType;
  };
  const auto found = std::ranges::find_if(types, same);
  if (found == types.end()) return false;
  types.erase(found);
  return true;
}
}  // namespace

bool Application::RemoveFileOpenItem(std::int32_t /*cookie*/, const FileType& type) {
  return RemoveType(state_->openTypes, type);
}

bool Application::RemoveFileSaveAsItem(std::int32_t /*cookie*/, const FileType& type) {
  return RemoveType(state_->saveTypes, type);
}

std::vector<MenuItem> Application::GetMenuItems() const { return state_->menus; }
std::vector<FileType> Application::GetFileOpenTypes() const { return state_->openTypes; }
std::vector<FileType> Application::GetFileSaveAsTypes() const { return state_->saveTypes; }

std::shared_ptr<ModelDoc> Application::LoadFile(const std::filesystem::path& path, int& errors) {
  errors = 0;
  if (HasExtension(path, ".cgr")) {
    // A display mesh opens as a part that shows its bodies, as one placed in an assembly needs.
    std::string error;
    std::vector<GraphicsBody> shown = ReadDisplayMesh(path, error);
    if (shown.empty()) {
      state_->Note(path.string() + ": " + error);
      errors = kFileDamaged;
      return nullptr;
    }
    if (!error.empty()) state_->Note(path.string() + ": " + error);
    auto document = MakePartFromGraphics(*state_, path.stem().string(), std::move(shown));
    state_->Show(document);
    return document;
  }
  os::MappedFile bytes;
  if (const std::error_code read = bytes.Open(path)) {
    state_->Note(path.string() + " cannot be read: " + read.message());
    errors = kFileNotFound;
    return nullptr;
  }
  std::string error;
  const auto file = ReceiveTransmit(bytes.GetBytes(), error);
  if (!file) {
    state_->Note(path.string() + ": " + error);
    errors = kFileDamaged;
    return nullptr;
  }
  if (file->wasAssembly && !file->markedAsOnePart) {
    DeleteBodies(file->bodies);
    state_->Note(path.string() + " holds an assembly; only one marked as a part can be loaded");
    errors = kFileNotSupported;
    return nullptr;
  }
  auto document = MakePartFromBodies(*state_, path.stem().string(), file->bodies);
  state_->Show(document);
  return document;
}

std::shared_ptr<ModelDoc> Application::NewDocument(const std::filesystem::path& templatePath) {
  std::string error;
  const auto pattern = ReadDocument(*state_, templatePath, error);
  if (!pattern) {
    state_->Note("template " + templatePath.string() + " " + error);
    return nullptr;
  }
  const bool isPart = pattern->GetType() == DocumentType::Part;
  auto document = MakeDocument(*state_, pattern->GetType(),
                               (isPart ? "Part" : "Assem") + std::to_string(++state_->untitled));
  for (const CustomProperty& property : pattern->CustomProperties().GetAll()) {
    document->CustomProperties().Add(property);
  }
  if (const auto material = pattern->GetMaterialPropertyValues()) {
    document->SetMaterialPropertyValues(*material);
  }
  state_->Show(document);
  return document;
}

std::shared_ptr<ModelDoc> Application::OpenDoc(const std::filesystem::path& path, DocumentType type,
                                               int /*options*/, std::string_view configuration,
                                               int& errors, int& warnings) {
  errors = warnings = 0;
  std::string error;
  auto document = state_->Load(path, error);
  if (!document) {
    state_->Note(error);
    errors = kFileNotFound;
    return nullptr;
  }
  if (type != DocumentType::None && document->GetType() != type) {
    state_->Note(path.string() + " is not of the kind asked for");
    errors = kFileNotSupported;
    return nullptr;
  }
  if (!configuration.empty() && !document->ShowConfiguration(configuration)) warnings = 1;
  state_->Show(document);
  return document;
}

bool Application::ReplaceReferencedDocuments(
    const std::filesystem::path& referencing,
    const std::map<std::filesystem::path, std::filesystem::path>& references) {
  const std::string error = ReplaceReferences(referencing, references);
  if (!error.empty()) state_->Note(referencing.string() + " " + error);
  return error.empty();
}

bool Application::CloseDoc(std::string_view name) {
  const auto matches = [&](const std::shared_ptr<ModelDoc>& document) {
    return document->GetPathName() == name || document->GetTitle() == name ||
           (!document->GetPathName().empty() &&
            Key(document->GetPathName()) == Key(std::string(name)));
  };
  const auto found = std::ranges::find_if(state_->open, matches);
  if (found == state_->open.end()) return false;
  const std::shared_ptr<ModelDoc> closing = *found;
  state_->events.Fire([&](ApplicationEvents& sink) { sink.OnDocumentClosing(*closing); });
  state_->open.erase(found);
  if (state_->active == closing.get()) {
    state_->active = state_->open.empty() ? nullptr : state_->open.back().get();
    state_->events.Fire([](ApplicationEvents& sink) { sink.OnActiveDocumentChanged(); });
  }
  return true;
}

ModelDoc* Application::ActiveDoc() const { return state_->active; }

bool Application::ActivateDoc(std::string_view name) {
  for (const auto& document : state_->open) {
    if (document->GetPathName() == name || document->GetTitle() == name) {
      state_->Show(document);
      return true;
    }
  }
  return false;
}

std::vector<ModelDoc*> Application::GetDocuments() const {
  std::vector<ModelDoc*> documents;
  for (const auto& document : state_->open) documents.push_back(document.get());
  return documents;
}

int Application::GetDocumentCount() const { return static_cast<int>(state_->open.size()); }

std::string Application::GetUserPreferenceStringValue(PreferenceText which) const {
  const auto found = state_->texts.find(static_cast<int>(which));
  return found == state_->texts.end() ? std::string() : found->second;
}

bool Application::SetUserPreferenceStringValue(PreferenceText which, std::string_view value) {
  state_->texts[static_cast<int>(which)] = value;
  state_->SavePreferences();
  return true;
}

bool Application::GetUserPreferenceToggle(PreferenceToggle which) const {
  const auto found = state_->toggles.find(static_cast<int>(which));
  return found != state_->toggles.end() && found->second;
}

bool Application::SetUserPreferenceToggle(PreferenceToggle which, bool value) {
  state_->toggles[static_cast<int>(which)] = value;
  state_->SavePreferences();
  return true;
}

MessageAnswer Application::SendMsgToUser(std::string_view text, MessageIcon icon,
                                         MessageButtons buttons) {
  state_->events.Fire([&](ApplicationEvents& sink) { sink.OnUserMessage(text, icon); });
  if (state_->options.prompt)
    return state_->options.prompt->Ask(text, "Quilmora host", icon, buttons);
  state_->Note(std::string(text));
  return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

std::filesystem::path Application::GetCurrentWorkingDirectory() const {
  return state_->workingFolder;
}

bool Application::SetCurrentWorkingDirectory(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) return false;
  // The host's own notion: the process's working folder is never changed.
  state_->workingFolder = std::filesystem::absolute(folder);
  return true;
}

EventSource<ApplicationEvents>& Application::Events() { return state_->events; }

void Application::SetStatusBarText(std::string_view text) {
  state_->statusBarText = text;
  state_->events.Fire([&](ApplicationEvents& sink) { sink.OnStatusBarText(text); });
}

std::string Application::GetStatusBarText() const { return state_->statusBarText; }

std::pair<std::filesystem::path, std::filesystem::path> InstallDefaultTemplates(
    Application& application, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path part = folder / "Part.prtdot";
  const std::filesystem::path assembly = folder / "Assembly.asmdot";
  for (const auto& [path, type] : {std::pair{part, "part"}, {assembly, "assembly"}}) {
    const json pattern = {
        {"format", "quilmora host document"},
        {"version", 1},
        {"type", type},
        {"active", "Default"},
        {"properties", json::array()},
        {"material", nullptr},
        {"configurations", {{{"name", "Default"}, {"properties", json::array()}}}},
        {"bodies", json::array()},
        {"features", json::array()},
        {"components", json::array()}};
    if (const std::error_code error = os::WriteFile(path, AsBytes(pattern.dump(1)))) {
      throw std::system_error(error, path.string());
    }
  }
  application.SetUserPreferenceStringValue(PreferenceText::DocumentTemplateFolders,
                                           folder.string());
  application.SetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate, part.string());
  application.SetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate,
                                           assembly.string());
  return {part, assembly};
}

}  // namespace quilmora::host
