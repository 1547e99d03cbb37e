// host_window.h: the host's main window: the menus, file-open types and save-as types that the
// add-ins registered, and the open documents. It has no 3D view.
#pragma once
#include <memory>

#include "ui/window_host.h"

class QMainWindow;

namespace quilmora::ui {

class QtDialogViews;

class HostWindow {
 public:
  // The views go to the application for as long as the window lives.
  HostWindow(WindowHost& owner, QtDialogViews& views);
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

// Opens the window and runs until it is closed. The exit code.
int RunHostWindow(WindowHost& owner);

}  // namespace quilmora::ui
