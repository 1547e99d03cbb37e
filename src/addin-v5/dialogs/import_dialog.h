// import_dialog.h: the dialog through which CATIA files are imported, one at a time or as a
// batch list, with the entity options, paths, representation and, for V4 files, the model.
#pragma once
#include <functional>
#include <optional>

#include "addin-v5/dialogs/dialog_model.h"
#include "addin-v5/dialogs/v4_import.h"
#include "addin-v5/import/batch_list.h"
#include "addin-v5/import/settings.h"
#include "host/runs.h"

namespace quilmora::addin_v5::dialogs {

// Control ids, as the rules name them.
enum ImportControl : int {
  kTranslate = 202,
  kCancel = 2,
  kClose = 235,
  kSolid = 205,
  kSheet = 210,
  kWires = 213,
  kRefEntity = 442,
  kColours = 212,
  kHidden = 256,
  kSaveSettings = 222,
  kOutputEdit = 207,
  kOutputSaveAs = 216,
  kOutputMenu = 436,
  kLogEdit = 214,
  kLogSaveAs = 218,
  kLogMenu = 437,
  kInputV5 = 388,
  kInputV4 = 389,
  kFileList = 266,
  kAdd = 267,
  kRemove = 268,
  kModify = 391,
  kOutputDir = 269,
  kSaveList = 270,
  kClear = 271,
  kCountLabel = 272,
  kCount = 273,
  kAdvanced = 348,
  kSewFaces = 432,
  kValidateBody = 430,
  kFta = 431,
  kParameters = 441,
  kRepresentationGroup = 456,
  kRepresentationTitle = 457,
  kRepresentations = 458,
  kRepresentationHint = 464,
  kAddRepresentation = 465,
  kRemoveRepresentation = 466,
  kSurface = 324,
  kFace = 325,
  kSkin = 326,
  kSkd = 327,
  kVolume = 328,
  kDitto = 329,
  kAll = 350,
  kSewV4 = 330,
  kValidateSewn = 332,
  kExplodeDittos = 331,
  kGroupSheets = 334,
  kTransferSketches = 333,
  kTryFeatures = 335,
  kValidateFeature = 336,
  kMapMetadata = 337,
  kPreferPolynomial = 338,
  kModels = 323,
  kLayers = 321,
  // Frames.
  kFileTypeGroup = 390,
  kSelectionGroup = 241,
  kEntityGroup = 237,
  kOutputGroup = 239,
  kLogGroup = 243,
  kAdvancedGroup = 339,
  kV4ModelGroup = 341,
  kLayerGroup = 344,  // Inside the model choice: the layer list under its own title.
  // One file: which it is, whole.
  kInputGroup = 470,
  kInputFile = 471,
};

struct ImportDialogSetup {
  bool batch = false;
  // Single mode: the file, and what the opener knows of it.
  os::Path input;
  bool isProduct = false;
  bool v4 = false;
  // Where outputs, logs and batch lists go unless the user chooses otherwise.
  os::Path workFolder;
  os::Path settingsFile;
  host::DialogPrompt* prompt = nullptr;
  // Shows a dialog of its own, such as the one that names a representation.
  std::function<bool(host::Dialog&)> showDialog;
  V4Reader* v4Reader = nullptr;  // None: V4 files cannot be read.
  int featureMode = 1;           // 0: a geometric V4 translation only.
  std::string hostSchema;        // Handed to the V4 reader before a run.
};

class ImportDialog final : public DialogModel {
 public:
  explicit ImportDialog(ImportDialogSetup setup);

  bool AcceptsDrops() const override { return setup_.batch; }
  void Drop(const std::vector<std::string>& paths) override;
  void DeleteKey(int id) override;

  // After Translate: the run of the V5 documents, with the dialog's options over the settings.
  host::ImportRequest Request() const;
  // After Translate: what the V4 reader said (kV4FeatureFailed asks for a geometric retry).
  std::optional<int> V4Result() const { return v4Result_; }

  const ImportSettings& Settings() const { return settings_; }

 private:
  void Build();
  void ShowModeControls();
  void ShowAdvanced(bool show);
  void OnAdvanced();
  void OnSewFaces();
  void OnInputKind(bool v4);
  void LoadSettings();
  void LoadV4Settings(const IniFile& file);
  void OnModelChange();
  void SetBatchDefaults();
  void ComposeOutputPath();
  void ComposeLogPath();
  void OnPathMenu(bool log);
  void OnOutputSaveAs();
  void OnLogSaveAs();
  // Batch list.
  void OnAdd();
  void AddFile(const os::Path& path, std::size_t row, bool dropped);
  void TellV4Unreadable();
  bool LoadBatchList(const os::Path& path);
  void OnRemove();
  void OnModify();
  void OnOutputDirectory();
  void OnSaveList();
  void OnClear();
  void AfterListChange();
  bool InList(const os::Path& path) const;
  os::Path NewRowOutput(const os::Path& input, bool dropped) const;
  // Representations.
  void OnAddRepresentation();
  void OnRemoveRepresentation();
  // V4.
  bool LoadV4File();
  bool LoadModel(int model);
  void UpdateV4EntityTypes();
  void OnV4Entity(int id);
  void OnAll();
  V4Choice Choice() const;
  // Translate.
  void OnTranslate();
  bool TranslateV4();
  // Feature mapping takes the solid alone: the other element types, the sewing, dittos, sketches,
  // hidden entities, polynomial surfaces and layers wait until it is left.
  void EnterFeatureMode();
  void LeaveFeatureMode();
  // The batch's hand-over: one record of models and outputs for each row.
  bool TranslateV4Batch();
  V4BatchFile V4BatchRecord(const BatchRow& row) const;
  V4RunOptions V4Options(bool batch) const;
  ImportSettings SettingsFromControls() const;
  void SaveSettings(const ImportSettings& settings) const;
  void Tell(const std::string& text, host::MessageIcon icon = host::MessageIcon::Warning) const;

  ImportDialogSetup setup_;
  ImportSettings settings_;
  bool v4Mode_ = false;
  bool advancedCollapsed_ = true;
  os::Path savedOutputDir_, savedLogDir_;
  bool settingsReadable_ = false;
  // V4.
  V4ElementTypes types_{};
  bool multiModel_ = false;
  bool wireOnlyModel_ = true;
  bool featurePossible_ = false;
  bool savedSew_ = false, savedValidate_ = false, savedGroupSheets_ = false;
  int modelNumber_ = 1;
  bool sessionInput_ = false;
  bool v4RefusalTold_ = false;
  std::optional<int> v4Result_;
  // The rows as the run takes them.
  std::vector<BatchRow> rows_;
};

// A path as a SOLIDWORKS document's name, without the extension that the run adds.
os::Path WithoutDocumentExtension(os::Path path);

// The small dialog that names a new representation.
class AddRepresentationDialog final : public DialogModel {
 public:
  explicit AddRepresentationDialog(host::Prompt& prompt);
  const std::string& Name() const { return Text(kNameEdit); }
  static constexpr int kNameEdit = 466;

 private:
  host::Prompt& prompt_;
};

}  // namespace quilmora::addin_v5::dialogs
