// host_window.h: the host's main window: the menus, file-open types and save-as types that the
// add-ins registered, and the open documents. It has no 3D view.
#pragma once
#include <functional>
#include <memory>

#include "host/dialogs.h"
#include "host/host.h"

class QMainWindow;

namespace quilmora::ui {

class QtDialogViews;

class HostWindow {
 public:
  // The views go to the application for as long as the window lives.
  HostWindow(host::Application& application, QtDialogViews& views);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  QMainWindow& Window();
  // Reads the menus, types and documents anew, as after every command.
  void Refresh();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Opens the window and runs until it is closed. `attach` receives the windows' prompt, so that
// the host's own messages show as message boxes, and null again at the end. The exit code.
int RunHostWindow(host::Application& application,
                  const std::function<void(host::DialogPrompt*)>& attach);

}  // namespace quilmora::ui
