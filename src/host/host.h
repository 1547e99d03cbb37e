// host.h: the stand-in application: an in-memory document model that saves and reopens, with
// preferences, menus and file types, and the loading of add-ins from their manifests.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/addin.h"
#include "host/application.h"
#include "host/runs.h"
#include "os/library.h"

namespace quilmora::host {

// The manifest folder of this user.
std::filesystem::path DefaultManifestFolder();
[[nodiscard]] std::error_code WriteManifest(const std::filesystem::path& folder,
                                            const AddinManifest& manifest);
[[nodiscard]] std::error_code RemoveManifest(const std::filesystem::path& folder,
                                             std::string_view classId);
// Every readable manifest of the folder; unreadable ones are skipped.
std::vector<AddinManifest> ReadManifests(const std::filesystem::path& folder);

struct HostOptions {
  std::string revision = "25.0.0";
  // Where preferences live between runs; empty keeps them in memory only.
  std::filesystem::path preferencesFile;
  // Answers message boxes; without one, each is logged and answered with its default.
  Prompt* prompt = nullptr;
  // Shows the batches of add-ins that are handed no progress of a run; may be null.
  Progress* progress = nullptr;
};

class Application;

// An add-in that the host has loaded and connected.
class LoadedAddin {
 public:
  const AddinManifest& Manifest() const { return manifest_; }
  SwAddin& Object() const { return *object_; }
  bool IsConnected() const { return connected_; }

 private:
  friend class Application;
  AddinManifest manifest_;
  os::Library library_;
  SwAddin* object_ = nullptr;
  std::int32_t cookie_ = 0;
  bool connected_ = false;
};

class Application final : public SldWorks {
 public:
  explicit Application(HostOptions options = {});
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Loads the manifest's library by its absolute path, creates the add-in object and connects
  // it. Null with `error` set when any step fails; a refused connection leaves it loaded.
  LoadedAddin* LoadAddin(const AddinManifest& manifest, std::string& error);
  // Disconnects and unloads.
  void UnloadAddin(LoadedAddin& addin);
  // A server object of the class, made by the first loaded add-in's library that has the class,
  // as an automation client would have it made. There is no registry of classes: only the
  // libraries that the host loaded are asked. Null with `error` set when none has it.
  ServerPointer CreateServer(std::string_view classId, std::string& error);

  // Runs the callback of the menu item whose text (without '&') is `item`, as the user would.
  HResult RunCommand(std::string_view item);
  // What the item's state callback answers: 0 disabled, 1 enabled, 3 enabled and checked; 1
  // for an item without one.
  long CommandState(const MenuItem& item) const;
  // Opens a foreign file through the file-open type that claims its extension.
  HResult OpenThroughFileType(const std::filesystem::path& path);
  // Saves the active document through the save-as type that claims the extension.
  HResult SaveThroughFileType(const std::filesystem::path& path);

  // SldWorks
  std::string RevisionNumber() const override;
  bool SetAddinCallbackInfo(std::uintptr_t module, CallbackTarget* target,
                            std::int32_t cookie) override;
  int AddMenu(DocumentType type, std::string_view menu, int position) override;
  int AddMenuItem(DocumentType type, std::int32_t cookie, const MenuItem& item) override;
  bool RemoveMenu(DocumentType type, std::string_view menu, std::string_view callback) override;
  bool AddFileOpenItem(std::int32_t cookie, const FileType& type) override;
  bool AddFileSaveAsItem(std::int32_t cookie, const FileType& type) override;
  bool RemoveFileOpenItem(std::int32_t cookie, const FileType& type) override;
  bool RemoveFileSaveAsItem(std::int32_t cookie, const FileType& type) override;
  std::vector<MenuItem> GetMenuItems() const override;
  std::vector<FileType> GetFileOpenTypes() const override;
  std::vector<FileType> GetFileSaveAsTypes() const override;
  std::shared_ptr<ModelDoc> LoadFile(const std::filesystem::path& path, int& errors) override;
  std::shared_ptr<ModelDoc> NewDocument(const std::filesystem::path& templatePath) override;
  std::shared_ptr<ModelDoc> OpenDoc(const std::filesystem::path& path, DocumentType type,
                                    int options, std::string_view configuration, int& errors,
                                    int& warnings) override;
  bool ReplaceReferencedDocuments(
      const std::filesystem::path& referencing,
      const std::map<std::filesystem::path, std::filesystem::path>& references) override;
  bool CloseDoc(std::string_view name) override;
  ModelDoc* ActiveDoc() const override;
  bool ActivateDoc(std::string_view name) override;
  std::vector<ModelDoc*> GetDocuments() const override;
  int GetDocumentCount() const override;
  std::string GetUserPreferenceStringValue(PreferenceText which) const override;
  bool SetUserPreferenceStringValue(PreferenceText which, std::string_view value) override;
  bool GetUserPreferenceToggle(PreferenceToggle which) const override;
  bool SetUserPreferenceToggle(PreferenceToggle which, bool value) override;
  MessageAnswer SendMsgToUser(std::string_view text, MessageIcon icon,
                              MessageButtons buttons) override;
  std::filesystem::path GetCurrentWorkingDirectory() const override;
  bool SetCurrentWorkingDirectory(const std::filesystem::path& folder) override;
  EventSource<ApplicationEvents>& Events() override;
  void SetStatusBarText(std::string_view text) override;
  std::string GetStatusBarText() const override;
  DialogViews* GetDialogViews() const override;
  Progress* GetUserProgressBar() const override;
  // Held, not owned; null takes them away again.
  void SetDialogViews(DialogViews* views);

  // Messages that reached no prompt, oldest first.
  const std::vector<std::string>& Log() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Writes empty part and assembly templates into `folder` and names them in the preferences, so
// that a fresh host can make new documents. The paths of the two templates.
std::pair<std::filesystem::path, std::filesystem::path> InstallDefaultTemplates(
    Application& application, const std::filesystem::path& folder);

}  // namespace quilmora::host
