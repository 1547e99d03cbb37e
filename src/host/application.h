// application.h: the host application as an add-in sees it: its revision, documents, preferences,
// messages, menus and file types, and the callbacks that those name.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/documents.h"
#include "host/events.h"

namespace quilmora::host {

class DialogViews;
class Progress;

// What menus and file types call back, by method name. An add-in hands one to
// SetAddinCallbackInfo; the host resolves every registered name against it.
class CallbackTarget {
 public:
  virtual ~CallbackTarget() = default;
  // Whether a callback of this name exists.
  virtual bool HasCallback(std::string_view name) const = 0;
  // A command; E_NOTIMPL for an unknown name.
  virtual HResult Invoke(std::string_view name) = 0;
  // A file-open or file-save-as callback: the path, a blank and one letter.
  virtual HResult InvokeWithFile(std::string_view name, std::string_view fileName) = 0;
  // A state callback: 0 disabled, 1 enabled, 3 enabled and checked.
  virtual HResult InvokeForStatus(std::string_view name, long* status) = 0;
};

struct MenuItem {
  std::vector<DocumentType> documentTypes;
  std::string path;  // Item and the menus that hold it, separated by '@'.
  int position = -1;
  std::string callback;
  std::string stateCallback;
  std::string hint;
  int commandId = 0;
  bool isMenu = false;  // A menu or submenu rather than an item.
};

struct FileType {
  std::string callback;
  std::string description;
  std::string extensions;                          // Separated by ';', without the dot.
  DocumentType documentType = DocumentType::None;  // For save-as types.
};

// Notices of the application to whoever advised a sink.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  virtual void OnDocumentOpened(ModelDoc& /*document*/) {}
  virtual void OnDocumentClosing(ModelDoc& /*document*/) {}
  virtual void OnActiveDocumentChanged() {}
  virtual void OnUserMessage(std::string_view /*text*/, MessageIcon /*icon*/) {}
  // The status bar's text changed; an empty text clears it.
  virtual void OnStatusBarText(std::string_view /*text*/) {}
};

class SldWorks {
 public:
  virtual ~SldWorks() = default;

  // "25.0.0", say: the major number comes before the first '.'.
  virtual std::string RevisionNumber() const = 0;

  // Where menus and file types find their callbacks; false if the cookie is not an add-in's.
  virtual bool SetAddinCallbackInfo(std::uintptr_t module, CallbackTarget* target,
                                    std::int32_t cookie) = 0;
  // Results are the new identifier, or -1 when refused.
  virtual int AddMenu(DocumentType type, std::string_view menu, int position) = 0;
  virtual int AddMenuItem(DocumentType type, std::int32_t cookie, const MenuItem& item) = 0;
  virtual bool RemoveMenu(DocumentType type, std::string_view menu, std::string_view callback) = 0;
  virtual bool AddFileOpenItem(std::int32_t cookie, const FileType& type) = 0;
  virtual bool AddFileSaveAsItem(std::int32_t cookie, const FileType& type) = 0;
  virtual bool RemoveFileOpenItem(std::int32_t cookie, const FileType& type) = 0;
  virtual bool RemoveFileSaveAsItem(std::int32_t cookie, const FileType& type) = 0;
  virtual std::vector<MenuItem> GetMenuItems() const = 0;
  virtual std::vector<FileType> GetFileOpenTypes() const = 0;
  virtual std::vector<FileType> GetFileSaveAsTypes() const = 0;

  // A transmit file into a new part (an assembly file marked as one part gives a multi-body
  // part). Null on failure, with `errors` set.
  virtual std::shared_ptr<ModelDoc> LoadFile(const std::filesystem::path& path, int& errors) = 0;
  // A new, unsaved document from a template file.
  virtual std::shared_ptr<ModelDoc> NewDocument(const std::filesystem::path& templatePath) = 0;
  // A saved document; the open one if it is open already.
  virtual std::shared_ptr<ModelDoc> OpenDoc(const std::filesystem::path& path, DocumentType type,
                                            int options, std::string_view configuration,
                                            int& errors, int& warnings) = 0;
  // Makes the saved assembly `referencing`, which is not open, name each component that lies at a
  // key of `references` by its value instead: where the component will lie. It is still found
  // beside the assembly as before. False if the file cannot be read or written.
  virtual bool ReplaceReferencedDocuments(
      const std::filesystem::path& referencing,
      const std::map<std::filesystem::path, std::filesystem::path>& references) = 0;
  // By path or title; false when no such document is open.
  virtual bool CloseDoc(std::string_view name) = 0;
  virtual ModelDoc* ActiveDoc() const = 0;
  virtual bool ActivateDoc(std::string_view name) = 0;
  virtual std::vector<ModelDoc*> GetDocuments() const = 0;
  virtual int GetDocumentCount() const = 0;

  virtual std::string GetUserPreferenceStringValue(PreferenceText which) const = 0;
  virtual bool SetUserPreferenceStringValue(PreferenceText which, std::string_view value) = 0;
  virtual bool GetUserPreferenceToggle(PreferenceToggle which) const = 0;
  virtual bool SetUserPreferenceToggle(PreferenceToggle which, bool value) = 0;

  virtual MessageAnswer SendMsgToUser(std::string_view text, MessageIcon icon,
                                      MessageButtons buttons) = 0;
  virtual std::filesystem::path GetCurrentWorkingDirectory() const = 0;
  virtual bool SetCurrentWorkingDirectory(const std::filesystem::path& folder) = 0;

  virtual EventSource<ApplicationEvents>& Events() = 0;

  // The text of the status bar, which an add-in sets while it works.
  virtual void SetStatusBarText(std::string_view /*text*/) {}
  virtual std::string GetStatusBarText() const { return {}; }

  // The windows that show the add-ins' dialogs; none when the host has no windows.
  virtual DialogViews* GetDialogViews() const { return nullptr; }
  // The progress that an add-in without a run's own shows a batch on; none if the host has none.
  virtual Progress* GetUserProgressBar() const { return nullptr; }
};

}  // namespace quilmora::host
