// automation.cpp: the import server of automation clients.
#include "addin-v5/import/automation.h"

#include "addin-v5/import/builder.h"
#include "addin-v5/import/single_entry.h"
#include "addin-v5/shell/corvantis_app.h"

namespace quilmora::addin_v5 {
namespace {

// The reader's code after which the translation goes on, so its log stays open.
constexpr int kTranslationGoesOn = -5003;

// Without a prompt of the client's, what the server has to say goes to the host's own boxes.
class HostMessages final : public host::Prompt {
 public:
  // Only a reference to the host is kept, so the object must not outlive the call that was given
  // `sw`; ChkSetSldTemplate makes one on its stack for just that long.
  explicit HostMessages(host::SldWorks& sw) : sw_(sw) {}
  // The second text is dropped, since SendMsgToUser is given only the message, the icon and the
  // buttons. The host's answer goes back unchanged.
  host::MessageAnswer Ask(std::string_view text, std::string_view, host::MessageIcon icon,
                          host::MessageButtons buttons) override {
    return sw_.SendMsgToUser(text, icon, buttons);
  }

 private:
  host::SldWorks& sw_;
};

}  // namespace

// The callbacks read `state_` at the moment of each message, so they follow a log that is opened
// or reset later. They capture `this`, and `server_` holds the object as its event sink, so it
// must stay where it was made. `state_` and `messages_` are declared before `server_`, which keeps
// them alive as long as it.
Cat5ToSWServer::Cat5ToSWServer(host::Prompt* prompt)
    : prompt_(prompt),
      messages_({.prompt = prompt_,
                 .status = [this](std::string_view text) { OnQPLErrorMessage(text); },
                 .log = [this] { return state_.currentLog.get(); },
                 .isBatch = [this] { return state_.batchMode; }}),
      server_(state_, *this) {}

// The texts of `server_` and of `messages_` both come through here, so a client's sink hears the
// reader and the builder by one path.
void Cat5ToSWServer::OnQPLErrorMessage(std::string_view text) {
  Events().Fire([&](ServerEvents& sink) { sink.OnQPLErrorMessage(text); });
}

void Cat5ToSWServer::OnStatusText(std::string_view text, int current, int total) {
  Events().Fire([&](ServerEvents& sink) { sink.OnStatusText(text, current, total); });
}

host::HResult Cat5ToSWServer::SetLogFilePath(const os::Path& path) {
  server_.SetLogFilePath(path);
  return host::S_OK;
}

// `status` is written only on failure. After S_OK it still holds what the client put there, so the
// result has to be looked at first.
host::HResult Cat5ToSWServer::LoadCatiaDll(const os::Path& folder, int& status) {
  if (server_.LoadCatiaDll(folder) == 0) return host::S_OK;
  status = kLibraryNotLoaded;
  return host::S_FALSE;
}

// The result is S_FALSE for a good file too, so only `status` tells a part (1) or a product (2)
// from a negative code.
host::HResult Cat5ToSWServer::ValidateInputFile(const os::Path& path, int& status) {
  status = server_.ValidateInputFile(path);
  return host::S_FALSE;
}

host::HResult Cat5ToSWServer::SetQPLInputOptions(const os::Path& path) {
  return server_.SetQPLInputOptions(path) ? host::S_OK : host::S_FALSE;
}

host::HResult Cat5ToSWServer::SetQPLTransOptions(std::string_view options) {
  server_.SetQPLTransOptions(OptionCharacters(options));
  return host::S_OK;
}

host::HResult Cat5ToSWServer::SetQPLProcessRepresention(std::string_view name) {
  server_.SetQPLProcessRepresention(name);
  return host::S_OK;
}

host::HResult Cat5ToSWServer::SetFunctionPtrs() {
  server_.SetFunctionPtrs();
  return host::S_OK;
}

// Zero and above count as a started session, and the value itself is dropped; only a negative one
// reaches `status`.
host::HResult Cat5ToSWServer::StartCAT5Session(int& status) {
  const int result = server_.StartCAT5Session();
  if (result >= 0) return host::S_OK;
  status = result;
  return host::S_FALSE;
}

host::HResult Cat5ToSWServer::SetQPLOutputOptions(const os::Path& path) {
  return server_.SetQPLOutputOptions(path) ? host::S_OK : host::S_FALSE;
}

host::HResult Cat5ToSWServer::Customize_ZQMLogHeader() {
  server_.Customize_ZQMLogHeader();
  return host::S_OK;
}

// S_OK comes back even when the translation fails. The client has to read `status` and can hand a
// negative one to CheckTessalyActiveXTranslationError.
host::HResult Cat5ToSWServer::SetQPLTranslate(int& status) {
  status = server_.SetQPLTranslate();
  return host::S_OK;
}

host::HResult Cat5ToSWServer::StopSession() {
  server_.StopSession();
  return host::S_OK;
}

host::HResult Cat5ToSWServer::FreeAmbriskDll() {
  server_.FreeAmbriskDll();
  return host::S_OK;
}

host::HResult Cat5ToSWServer::ChkSldPromptTemplate(host::SldWorks& sw, int& value) {
  CheckTemplatePrompt(sw, value);
  return host::S_OK;
}

// Takes the value that ChkSldPromptTemplate gave; anything but 0 switches the toggle on.
host::HResult Cat5ToSWServer::ResetSldPromptTemplate(host::SldWorks& sw, int value) {
  sw.SetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates, value != 0);
  return host::S_OK;
}

host::HResult Cat5ToSWServer::ChkSetSldTemplate(host::SldWorks& sw) {
  HostMessages messages(sw);
  CheckSetDefaultTemplates(sw, prompt_ ? *prompt_ : messages);
  return host::S_OK;
}

host::HResult Cat5ToSWServer::SetActiveXFlow(bool on) {
  state_.automationFlow = on;
  return host::S_OK;
}

// Brings two conventions to one result: ProcessCatPart gives 0 for success, while
// ProcessCatProduct gives 1, which is turned into 0 here.
host::HResult Cat5ToSWServer::Build(const os::Path& outputBase, host::SldWorks& sw, bool product) {
  // The transmit files are the client's: they lie in no folder of this run's own.
  DocumentBuilder builder(sw, state_, messages_, {});
  int result = 0;
  if (product) {
    builder.CloseSameNamedDocument(outputBase);
    result = builder.ProcessCatProduct(outputBase) == 1 ? 0 : -1;
  } else {
    result = builder.ProcessCatPart(outputBase);
  }
  // The reader's lists are for one file.
  state_.nodes.clear();
  // The builder remembers the lists it has used by their addresses, so they may go only after its
  // last step.
  state_.annotations.clear();
  return result == 0 ? host::S_OK : host::S_FALSE;
}

host::HResult Cat5ToSWServer::ProcessActiveXCatPart(const os::Path& outputBase, const os::Path& log,
                                                    host::SldWorks& sw) {
  server_.SetLogFilePath(log);
  return Build(outputBase, sw, false);
}

host::HResult Cat5ToSWServer::ProcessActiveXCatProduct(const os::Path& outputBase,
                                                       const os::Path& log, host::SldWorks& sw) {
  server_.SetLogFilePath(log);
  return Build(outputBase, sw, true);
}

// A code of 0 or more only records the output path. Of the negative ones, -5003 is reported and
// leaves the log open, while -1, for example, is reported and then closes it.
host::HResult Cat5ToSWServer::CheckTessalyActiveXTranslationError(int code,
                                                                  const os::Path& output) {
  state_.logOutputPath = output.native();
  if (code >= 0) return host::S_OK;
  messages_.ReportReaderError(code, state_.readerFailure);
  // The report comes before this, as it still needs the log. After the reset `messages_` finds a
  // null log.
  if (code != kTranslationGoesOn && state_.currentLog) {
    state_.currentLog->Close();
    state_.currentLog.reset();
  }
  return host::S_OK;
}

host::HResult Cat5ToSWServer::GetPreviewFile(const os::Path& document, const os::Path& preview,
                                             int& status) {
  status = server_.GetPreview(document, preview);
  return status < 0 ? host::S_FALSE : host::S_OK;
}

}  // namespace quilmora::addin_v5
