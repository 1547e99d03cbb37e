// batch_file_info.h: the dialog in which a V4 row of the import batch list gets its models and
// its output file.
#pragma once
#include "addin-v5/dialogs/dialog_model.h"
#include "addin-v5/dialogs/v4_import.h"

namespace quilmora::addin_v5::dialogs {

class BatchFileInfoDialog final : public DialogModel {
 public:
  // `models` is the row's "1,2,..." or empty.
  BatchFileInfoDialog(host::DialogPrompt& prompt, V4Reader& reader, os::Path input, os::Path output,
                      std::string models);
  bool DragMoves() const override { return true; }

  static constexpr int kOk = 1, kCancel = 2, kInput = 206, kModels = 393, kOutputs = 394,
                       kSaveAs = 395, kClose = 400;

  // After OK.
  const os::Path& OutputFile() const { return outputFile_; }
  const std::string& ModelList() const { return modelList_; }
  int SelectedCount() const { return selectedCount_; }
  bool OutputChosen() const { return outputChosen_; }

 private:
  void OnSelection();
  void OnSaveAs();
  void OnOk();

  host::DialogPrompt& prompt_;
  os::Path outputFile_;
  os::Path outputText_;
  std::string modelList_;
  int fileKind_ = 0;
  int selectedCount_ = 0;
  bool outputChosen_ = false;
};

}  // namespace quilmora::addin_v5::dialogs
