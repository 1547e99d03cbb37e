// export_dialog.h: the dialog through which host documents are exported to CATIA V5 or V4, one
// at a time or as a batch list.
#pragma once
#include <optional>
#include "addin-v5/dialogs/dialog_model.h"
#include "addin-v5/export/batch_list.h"
#include "addin-v5/export/options.h"
#include "host/runs.h"

namespace quilmora::addin_v5::dialogs {

enum ExportControl : int {
  kExSolids = 219,
  kExSheets = 221,
  kExWireframe = 257,
  kExPoints = 380,
  kExReference = 244,
  kExAll = 381,
  kExColours = 224,
  kExFlattenV5 = 280,
  kExSaveSettings = 228,
  kExTargetV5 = 383,
  kExTargetV4 = 384,
  kExOutputEdit = 208,
  kExOutputSaveAs = 209,
  kExList = 258,
  kExAdd = 259,
  kExRemove = 260,
  kExModify = 401,
  kExOutputDir = 262,
  kExSaveList = 263,
  kExClear = 264,
  kExCountLabel = 281,
  kExCount = 282,
  kExLogEdit = 211,
  kExLogSaveAs = 226,
  kExLogMenu = 438,
  kExAdvanced = 371,
  kExReleaseLabel = 449,
  kExRelease = 447,
  kExFileProperties = 476,
  kExModelFile = 351,
  kExExportFile = 352,
  kExIso = 353,
  kExAscii = 354,
  kExUnixIbm = 355,
  kExMainframe = 356,
  kExUnixIso = 357,
  kExVolume = 358,
  kExSolid = 205,
  kExDimension = 360,
  kExFlattenV4 = 378,
  kExSketches = 379,
  kExTitle = 206,
  kExComment = 361,
  kExTitleLabel = 363,
  kExCommentLabel = 364,
  kExTranslate = 227,
  kExCancel = 2,
  kExClose = 235,
  // Frames.
  kExEntityGroup = 237,
  kExOutputGroup = 248,
  kExLogGroup = 247,
  kExSelectionGroup = 277,
  kExTargetGroup = 405,
  kExV5Group = 453,
  kExFormatGroup = 373,
  kExCodePageGroup = 374,
  kExPlatformGroup = 375,
  kExBodyGroup = 377,
  kExDimensionGroup = 376,
  kExModelInfoGroup = 362,
};

struct ExportDialogSetup {
  bool batch = false;
  bool v4 = false;        // Single: a V4 save-as.
  bool assembly = false;  // Single: the document is an assembly.
  os::Path document;      // Single: the document exported.
  os::Path output;        // Single: the output chosen.
  // Single V4: the file kind that the output was chosen with, 0 model, 1 export, when the output
  // holds no extension to say it.
  std::optional<int> v4FileKind;
  std::string title = " ";
  os::Path workFolder;  // Outputs, logs and lists unless the user chooses otherwise.
  os::Path settingsFile;
  host::DialogPrompt* prompt = nullptr;
};

class ExportDialog final : public DialogModel {
 public:
  explicit ExportDialog(ExportDialogSetup setup);

  bool AcceptsDrops() const override { return setup_.batch; }
  void Drop(const std::vector<std::string>& paths) override;
  void DeleteKey(int id) override;

  bool AdvancedShown() const { return !advancedCollapsed_; }
  // After Translate: the run, with the dialog's choices over the settings.
  host::ExportRequest Request() const;
  const std::vector<exporting::BatchRow>& Rows() const { return rows_; }

 private:
  void Build();
  void Arrange();
  void ShowAdvanced(bool show);
  void OnAdvanced();
  void OnTarget(bool v4);
  void UpdateAll(bool withReference);
  void OnAll();
  void OnFileKind(bool exportFile);
  std::string_view LogFormat() const;
  // The log edit's extension follows the target.
  void ShowLogFormat();
  void Load();
  void OnLogSaveAs();
  void OnOutputSaveAs();
  void OnLogMenu();
  void OnAdd();
  // Added documents go in before `at`, dropped ones at the end.
  void AddDocuments(const std::vector<std::string>& paths, bool dropped);
  void OnRemove();
  void OnModify();
  void OnOutputDirectory();
  void OnSaveList();
  void AfterListChange();
  void OnTranslate();
  exporting::ExportSettings FromControls() const;
  void Tell(const std::string& text, host::MessageIcon icon = host::MessageIcon::Warning) const;

  ExportDialogSetup setup_;
  exporting::ExportSettings settings_;
  bool v4_ = false;
  bool advancedCollapsed_ = true;
  std::vector<exporting::BatchRow> rows_;
};

}  // namespace quilmora::addin_v5::dialogs
