// automation.h: the import server as an outside automation client makes it through the add-in's
// library: its own run state and sinks, the reader's steps, and the steps that bring the reader's
// result into the host.
#pragma once
#include <string_view>

#include "addin-v5/import/messages.h"
#include "addin-v5/import/run_state.h"
#include "addin-v5/import/server.h"
#include "host/addin.h"
#include "host/application.h"
#include "host/events.h"
#include "host/result.h"

namespace quilmora::addin_v5 {

inline constexpr const char* kImportServerClassId = "{D21DDA6D-6B31-4BD6-82EA-9CD5BA7EEB50}";

class Cat5ToSWServer final : public host::AutomationServer, private ServerEvents {
 public:
  // `prompt`, when given, also shows what the log is told.
  explicit Cat5ToSWServer(host::Prompt* prompt = nullptr);
  ~Cat5ToSWServer() override;
  void Release() override { delete this; }
  Cat5ToSWServer(const Cat5ToSWServer&) = delete;
  Cat5ToSWServer& operator=(const Cat5ToSWServer&) = delete;

  host::EventSource<ServerEvents>& Events() { return events_; }
  // The reader's steps, in the order that the import dialog calls them.
  CCat5ToSWServer& Reader() { return server_; }
  RunState& State() { return state_; }

  // In the automation flow the reader's status goes to the sinks with its counts.
  host::HResult SetActiveXFlow(bool on);
  // The translated part, or product, built and saved as `outputBase` with the host's extension.
  // The log is the one that the header began; `log` names it for the file item.
  host::HResult ProcessActiveXCatPart(const os::Path& outputBase, const os::Path& log,
                                      host::SldWorks& sw);
  host::HResult ProcessActiveXCatProduct(const os::Path& outputBase, const os::Path& log,
                                         host::SldWorks& sw);
  // A negative code is shown and logged; the log is closed unless the code says it goes on.
  host::HResult CheckTessalyActiveXTranslationError(int code, const os::Path& output);
  // The document's picture, as `preview` with the extension ".jpeg"; `status` is 0 when it was
  // written, else -1.
  host::HResult GetPreviewFile(const os::Path& document, const os::Path& preview, int& status);

 private:
  void OnQPLErrorMessage(std::string_view text) override;
  void OnStatusText(std::string_view text, int current, int total) override;
  host::HResult Build(const os::Path& outputBase, host::SldWorks& sw, bool product);

  host::Prompt* prompt_;
  RunState state_;
  host::EventSource<ServerEvents> events_;
  Messages messages_;
  CCat5ToSWServer server_;
};

// The objects that the add-in's library makes by class identifier, alive now; none keeps the
// library loaded once this is 0.
int LiveImportServers();

}  // namespace quilmora::addin_v5
