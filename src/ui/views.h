// views.h: the host's windows for the add-ins' dialogs. One generic window draws any dialog
// model, so that every rule stays in the model and the window only shows and forwards.
#pragma once
#include <memory>

#include "host/dialogs.h"

class QDialog;
class QWidget;

namespace quilmora::ui {

// A window for `dialog`, built and synchronised; the caller shows it.
std::unique_ptr<QDialog> MakeDialogWindow(host::Dialog& dialog, QWidget* parent = nullptr);

// The widget that shows a control, for tests and popup menus: named "control-<id>".
QWidget* ControlWidget(QDialog& window, int id);

// The colours and font of the dialogs, as a style sheet on stock widgets.
extern const char* const kDialogStyle;

class QtDialogViews final : public host::DialogViews {
 public:
  // `pickers`, when given, answers messages, pickers and menus in place of the windows' own.
  explicit QtDialogViews(QWidget* parent = nullptr, host::DialogPrompt* pickers = nullptr);
  ~QtDialogViews() override;

  bool Show(host::Dialog& dialog) override;
  host::DialogPrompt& Prompt() override;
  host::Progress& ProgressWindow() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quilmora::ui
