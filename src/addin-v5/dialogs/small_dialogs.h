// small_dialogs.h: the About box, and the notice that a translation is done with its log.
#pragma once
#include "addin-v5/dialogs/dialog_model.h"
#include "host/runs.h"
#include "os/paths.h"

namespace quilmora::addin_v5::dialogs {

class AboutDialog final : public DialogModel {
 public:
  // `help` is the page that the link opens.
  AboutDialog(host::DialogPrompt& prompt, const os::Path& help);
  bool DragMoves() const override { return true; }
  static constexpr int kOk = 1, kClose = 235, kBuild = 250, kAddress = 233, kNotice = 234,
                       kLink = 236;
};

class OutputInfoDialog final : public DialogModel {
 public:
  // `done` says how the run ended.
  OutputInfoDialog(host::DialogPrompt& prompt, std::string caption, const std::string& output,
                   os::Path log, std::string done = "Process completed.");
  static constexpr int kViewLog = 232, kCancel = 2, kDone = 230, kOutput = 231;
};

// How to set the host's default templates, which every import needs.
class TemplateInfoDialog final : public DialogModel {
 public:
  TemplateInfoDialog();
  static constexpr int kOk = 1, kFirstText = 1000;
};

// How a run ended, with its counts once there is more than one file or a file failed.
std::string DoneText(const host::RunReport& report);

// Opens a file or page with the desktop's handler, or says it is missing.
void OpenHelp(host::DialogPrompt& prompt, const os::Path& help);

}  // namespace quilmora::addin_v5::dialogs
