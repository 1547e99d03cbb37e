// sorvel_app.h: the add-in object that the host connects: it accepts the host's revisions 22 to
// 25, registers the menus and file types, and answers their callbacks by name.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "host/addin.h"
#include "host/application.h"
#include "host/runs.h"

namespace quilmora::addin_v5 {

inline constexpr const char* kAddinClassId = "{E6D285E0-64D0-42D6-9091-F3B096866FB6}";
inline constexpr const char* kAddinTitle = "Quilmora";
inline constexpr const char* kAddinDescription =
    "Quilmora Bi-directional SOLIDWORKS/CATIA Translator";

inline constexpr int kFirstSupportedRevision = 22;
inline constexpr int kLastSupportedRevision = 25;

class CSorvel_App final : public host::SwAddin, public host::CallbackTarget {
 public:
  CSorvel_App();
  ~CSorvel_App();

  // SwAddin
  host::HResult ConnectToSW(host::SldWorks* thisSW, std::int32_t cookie,
                            bool* isConnected) override;
  host::HResult DisconnectFromSW(bool* isDisconnected) override;
  host::TranslationRuns* GetTranslationRuns() override;
  void Release() override;

  // CallbackTarget
  bool HasCallback(std::string_view name) const override;
  host::HResult Invoke(std::string_view name) override;
  host::HResult InvokeWithFile(std::string_view name, std::string_view fileName) override;
  host::HResult InvokeForStatus(std::string_view name, long* status) override;

  // The command callbacks, by the names that menus and file types register.
  host::HResult HelpCB();
  host::HResult AboutCB();
  host::HResult BatchCat5ToSw();
  host::HResult BatchSwToCat5();
  host::HResult OpenCat5CB_New(std::string_view fileName);
  host::HResult SaveAsCat5CB_New(std::string_view fileName);
  host::HResult OpenCat4CB_New(std::string_view fileName);
  host::HResult SaveAsCat4CB_New(std::string_view fileName);
  host::HResult EnableLogging();
  host::HResult EnableLoggingStatus(long* status);
  host::HResult FileOpenCatDoc();
  host::HResult FileSaveCatDoc();
  host::HResult FileSaveCatDocStatus(long* status);
  host::HResult SetDisableStatus(long* status);

  // The V4 hand-over. True when a check stopped it, or the user cancelled.
  bool OpenCatiaV4File(std::string_view fileName);
  host::HResult OpenCatiaV5File(const std::string& path);
  bool SaveAsCatiaV4File(std::string_view fileName);

 private:
  void AddMenus();
  void doc_create_menu(host::DocumentType type);
  void RemoveMenus();
  void Trace(std::string_view text) const;
  void ShowLoggingNotice();
  void Warn(std::string_view text);
  // The host's windows for the dialogs; none when it has no windows.
  host::DialogViews* Views() const { return sldWorks_ ? sldWorks_->GetDialogViews() : nullptr; }
  // The first missing file among the libraries named and the message catalogue, as a message;
  // empty when all are there.
  std::string MissingInstallationFile(std::initializer_list<const char*> libraries) const;
  host::HResult RunImport(const std::string& path);
  host::HResult RunExport(const std::string& path, host::ExportTarget target);

  host::SldWorks* sldWorks_ = nullptr;
  std::int32_t cookie_ = 0;
  int revisionMajor_ = 0;
  bool loggingEnabled_ = false;
  bool registered_ = false;
};

// How many add-in objects exist, so that the library is not unloaded under one.
int LiveAddinObjects();

}  // namespace quilmora::addin_v5
