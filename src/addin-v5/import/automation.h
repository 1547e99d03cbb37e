// automation.h: the import server as an outside automation client makes it through the add-in's
// library: its own run state and sinks, the reader's steps, and the steps that bring the reader's
// result into the host.
#pragma once
#include <cstdint>
#include <string_view>

#include "addin-v5/import/messages.h"
#include "addin-v5/import/run_state.h"
#include "addin-v5/import/server.h"
#include "addin-v5/shell/automation_server.h"
#include "host/application.h"
#include "host/result.h"

namespace quilmora::addin_v5 {

inline constexpr const char* kImportServerClassId = "{D21DDA6D-6B31-4BD6-82EA-9CD5BA7EEB50}";
inline constexpr const char* kImportServerInterfaceId = "{9B4D72E4-DC08-4F2F-9DA2-BEC7DC7324B9}";

// The import server as a client in another module drives it. No method fails; S_FALSE marks a
// reader that did not load, every validation and a session that did not start, and `status` then
// says why.
class ICat5ToSWServer : public IAdvisingServer<ServerEvents> {
 public:
  static constexpr std::string_view kInterfaceId = kImportServerInterfaceId;

  // The reader's steps, in the order of the import dialog.
  virtual host::HResult SetLogFilePath(const os::Path& path) = 0;
  // `status` becomes 9 when the reader does not load from `folder`.
  virtual host::HResult LoadCatiaDll(const os::Path& folder, int& status) = 0;
  // 1 part, 2 product, or the reader's negative code.
  virtual host::HResult ValidateInputFile(const os::Path& path, int& status) = 0;
  virtual host::HResult SetQPLInputOptions(const os::Path& path) = 0;
  // The option characters: '1' at a place switches its option on.
  virtual host::HResult SetQPLTransOptions(std::string_view options) = 0;
  virtual host::HResult SetQPLProcessRepresention(std::string_view name) = 0;
  virtual host::HResult SetFunctionPtrs() = 0;
  // A negative `status` when the document does not open; otherwise `status` is left alone.
  virtual host::HResult StartCAT5Session(int& status) = 0;
  virtual host::HResult SetQPLOutputOptions(const os::Path& path) = 0;
  virtual host::HResult Customize_ZQMLogHeader() = 0;
  virtual host::HResult SetQPLTranslate(int& status) = 0;
  virtual host::HResult StopSession() = 0;
  virtual host::HResult FreeAmbriskDll() = 0;

  // In the automation flow the reader's status goes to the sinks with its counts.
  virtual host::HResult SetActiveXFlow(bool on) = 0;
  // The translated part, or product, built and saved as `outputBase` with the host's extension.
  // The log is the one that the header began; `log` names it for the file item.
  virtual host::HResult ProcessActiveXCatPart(const os::Path& outputBase, const os::Path& log,
                                              host::SldWorks& sw) = 0;
  virtual host::HResult ProcessActiveXCatProduct(const os::Path& outputBase, const os::Path& log,
                                                 host::SldWorks& sw) = 0;
  // A negative code is shown and logged; the log is closed unless the code says it goes on.
  virtual host::HResult CheckTessalyActiveXTranslationError(int code, const os::Path& output) = 0;
  // The document's picture, as `preview` with the extension ".jpeg"; `status` is 0 when it was
  // written, else -1.
  virtual host::HResult GetPreviewFile(const os::Path& document, const os::Path& preview,
                                       int& status) = 0;

  // The host's templates for an import: the prompt for one switched off (`value` becomes 0 when
  // it was on), put back, and the defaults named when none are.
  virtual host::HResult ChkSldPromptTemplate(host::SldWorks& sw, int& value) = 0;
  virtual host::HResult ResetSldPromptTemplate(host::SldWorks& sw, int value) = 0;
  virtual host::HResult ChkSetSldTemplate(host::SldWorks& sw) = 0;

 protected:
  ~ICat5ToSWServer() = default;
};

class Cat5ToSWServer final : public AdvisingServer<Cat5ToSWServer, ICat5ToSWServer>,
                             private ServerEvents {
 public:
  // `prompt`, when given, also shows what the log is told.
  explicit Cat5ToSWServer(host::Prompt* prompt = nullptr);

  // The reader's steps with the results of this library's own callers.
  CCat5ToSWServer& Reader() { return server_; }
  RunState& State() { return state_; }

  host::HResult SetLogFilePath(const os::Path& path) override;
  host::HResult LoadCatiaDll(const os::Path& folder, int& status) override;
  host::HResult ValidateInputFile(const os::Path& path, int& status) override;
  host::HResult SetQPLInputOptions(const os::Path& path) override;
  host::HResult SetQPLTransOptions(std::string_view options) override;
  host::HResult SetQPLProcessRepresention(std::string_view name) override;
  host::HResult SetFunctionPtrs() override;
  host::HResult StartCAT5Session(int& status) override;
  host::HResult SetQPLOutputOptions(const os::Path& path) override;
  host::HResult Customize_ZQMLogHeader() override;
  host::HResult SetQPLTranslate(int& status) override;
  host::HResult StopSession() override;
  host::HResult FreeAmbriskDll() override;
  host::HResult SetActiveXFlow(bool on) override;
  host::HResult ProcessActiveXCatPart(const os::Path& outputBase, const os::Path& log,
                                      host::SldWorks& sw) override;
  host::HResult ProcessActiveXCatProduct(const os::Path& outputBase, const os::Path& log,
                                         host::SldWorks& sw) override;
  host::HResult CheckTessalyActiveXTranslationError(int code, const os::Path& output) override;
  host::HResult GetPreviewFile(const os::Path& document, const os::Path& preview,
                               int& status) override;
  host::HResult ChkSldPromptTemplate(host::SldWorks& sw, int& value) override;
  host::HResult ResetSldPromptTemplate(host::SldWorks& sw, int value) override;
  host::HResult ChkSetSldTemplate(host::SldWorks& sw) override;

 private:
  void OnQPLErrorMessage(std::string_view text) override;
  void OnStatusText(std::string_view text, int current, int total) override;
  host::HResult Build(const os::Path& outputBase, host::SldWorks& sw, bool product);

  host::Prompt* prompt_;
  RunState state_;
  Messages messages_;
  CCat5ToSWServer server_;
};

}  // namespace quilmora::addin_v5
