// import_translate.cpp: the import dialog's Translate command, and its rules for CATIA V4 input.
#include "addin-v5/dialogs/import_dialog.h"

#include <cstdlib>
#include <sstream>

#include "addin-v5/shell/utilities.h"
#include "os/files.h"

namespace quilmora::addin_v5::dialogs {

using host::MessageIcon;

namespace {

constexpr const char* kSelectEntity = "Select at least one ENTITY.";
// Measured on the text of the edit field with a strict comparison: a path of 260 characters still
// passes, one of 261 is refused.
constexpr std::size_t kPathLimit = 260;
constexpr const char* kNoV4Reader =
    "CATIA V4 files need the outside CATIA V4 reader, which is not installed: nothing was "
    "imported.";

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Runs the checks for V5 input in turn and leaves the dialog open at the first that fails.
// Settings are stored only after the last check, so a refused attempt changes neither settings_
// nor the settings file. V4 input has its own checks in TranslateV4.
void ImportDialog::OnTranslate() {
  if (v4Mode_) {
    TranslateV4();
    return;
  }
  if (Text(kLogEdit).size() > kPathLimit) {
    Tell("Log file path exceeds permissible limit.Please save it to another path",
         MessageIcon::Information);
    return;
  }
  // In a batch the outputs come from the rows, so the output field is not looked at.
  if (!setup_.batch && Text(kOutputEdit).size() > kPathLimit) {
    Tell("Output file path exceeds permissible limit.Please save it to another path",
         MessageIcon::Information);
    return;
  }
  const os::Path log = Text(kLogEdit);
  std::error_code error;
  // A failure to create the folder is not reported here, because the write test that follows fails
  // as well and gives the message.
  std::filesystem::create_directories(log.parent_path(), error);
  if (os::CheckWritable(log)) {
    Tell("Check the write permissions of log file directory: " + log.parent_path().native() + "/");
    return;
  }
  // Checked before the dialog closes, so that the user's choices stay for another folder.
  if (!setup_.batch) {
    const os::Path folder = OutputFolderOf(WithoutDocumentExtension(Text(kOutputEdit)));
    // The folder has to exist before the write test, which tries a name inside it. The error code
    // is reset when this call succeeds, so a failure left over from the log folder does not count
    // here.
    std::filesystem::create_directories(folder, error);
    if (error || os::CheckWritable(folder / "_")) {
      Tell(OutputFolderRefusal(folder));
      return;
    }
  }
  const ImportSettings settings = SettingsFromControls();
  if (!settings.ToOptionCharacters().ChoosesAnyEntity()) {
    Tell(kSelectEntity);
    return;
  }
  if (setup_.batch && rows_.empty()) {
    Tell("Please add files for batch translation.");
    return;
  }
  // Saving to the file is optional and left out for a batch, but settings_ is set in both cases,
  // because Request builds the run from it after the dialog has closed.
  if (!setup_.batch && IsChecked(kSaveSettings)) SaveSettings(settings);
  settings_ = settings;
  End(true);
}

// Turns the accepted dialog into a run request. Inputs and outputs are parallel lists, so entry i
// of one belongs to entry i of the other, and both must grow together. Call it after OnTranslate
// has succeeded, since it reads settings_ and not the option boxes.
host::ImportRequest ImportDialog::Request() const {
  host::ImportRequest request;
  if (setup_.batch) {
    for (const BatchRow& row : rows_) {
      request.inputs.push_back(row.input);
      request.outputs.push_back(WithoutDocumentExtension(row.output));
    }
  } else {
    request.inputs = {setup_.input};
    request.outputs = {WithoutDocumentExtension(Text(kOutputEdit))};
  }
  request.logFile = Text(kLogEdit);
  request.settingsFile = setup_.settingsFile;
  // The dialog's choices, whether saved or not, over what the file holds.
  const OptionCharacters options = settings_.ToOptionCharacters();
  // The loop index serves both as a Position and as an index into kKeys, so the two must keep the
  // same order. Each option becomes a pair of its key and "1" or "0".
  for (int i = 0; i < OptionCharacters::kCount; ++i) {
    const auto position = static_cast<OptionCharacters::Position>(i);
    request.settings.emplace_back(std::string(OptionCharacters::kKeys[i]),
                                  Flag(options.IsSet(position)));
  }
  request.settings.emplace_back("LatestRepName", settings_.latestRepresentation);
  return request;
}

// ---- CATIA V4 ------------------------------------------------------------------------------

bool ImportDialog::LoadV4File() {
  // Each failure in this method ends the dialog before returning false. OpenV4ImportDialog checks
  // Ended() and then does not show it at all.
  if (!setup_.v4Reader || !setup_.v4Reader->Available()) {
    Tell(kNoV4Reader);
    End(false);
    return false;
  }
  int kind = 0, count = 0;
  const int result = setup_.v4Reader->CheckFile(setup_.input, kind, count);
  // A file without a single model is refused like an unreadable one. Result -3 closes the dialog
  // without a message.
  if (result < 0 || count < 1) {
    if (result != -3) Tell("Input CATIA file is invalid.");
    End(false);
    return false;
  }
  multiModel_ = kind == 2 || kind == 4;
  Control& models = Mutable(kModels);
  sessionInput_ = kind == 3;
  if (sessionInput_) {
    // A session stands in the list by its name alone: its models are chosen by the session.
    std::string name;
    const int status = setup_.v4Reader->SessionName(setup_.input, count, name);
    if (status == -3) {
      Tell(
          "All model files referred by the session file are missing in the path of the session "
          "file.",
          MessageIcon::Stop);
      End(false);
      return false;
    }
    // Some missing models only bring a warning and the session is still loaded. Any other status
    // of zero or below ends the dialog.
    if (status == -2) {
      Tell(
          "Some of the model files referred by the session file are not present in the path of "
          "the session file.");
    } else if (status <= 0) {
      Tell("Invalid CATIA Session file.");
      End(false);
      return false;
    }
    models.items = {name};
  } else {
    models.items = setup_.v4Reader->ModelTitles(setup_.input, count);
  }
  // Without titles the file's own name stands in, so the list has an entry and selecting index 0
  // is valid.
  if (models.items.empty()) models.items = {setup_.input.stem().native()};
  models.selected = {0};
  if (sessionInput_) {
    // A session's models are chosen by the session: every type may be there, no layer is.
    types_.fill(true);
    wireOnlyModel_ = false;
    SetEnabled(kLayers, false);
    SetEnabled(kExplodeDittos, false);
  } else if (!LoadModel(1)) {
    Tell("Input CATIA file is invalid.");
    End(false);
    return false;
  }
  // These are only the starting choices. UpdateV4EntityTypes below clears those for which the
  // model has no elements, so it must run after them.
  for (const int id : {kDitto, kSolid, kVolume}) SetChecked(id, true);
  for (const int id : {kFace, kSkd, kSkin, kSurface, kWires, kSheet}) SetChecked(id, false);
  SetEnabled(kTryFeatures, featurePossible_);
  SetEnabled(kValidateFeature, false);
  UpdateV4EntityTypes();
  if (models.items.size() > 1)
    Tell("Catia file has multiple models.\nSelect a Model to translate using Model Selection.",
         MessageIcon::Information);
  return true;
}

// Reads the content of one model, numbered from 1, and rebuilds the layer list from it. On failure
// the model number and the layer list stay those of the previous model.
bool ImportDialog::LoadModel(int model) {
  std::array<bool, 256> layers{};
  bool featurePossible = false;
  if (setup_.v4Reader->ModelContent(setup_.input, model, layers, types_, featurePossible) < 0)
    return false;
  modelNumber_ = model;
  // The model must allow feature mapping and the dialog must have been opened in feature mode 1.
  // The second attempt made by WithGeometricRetry uses mode 0, which rules it out.
  featurePossible_ = featurePossible && setup_.featureMode == 1;
  Control& layerList = Mutable(kLayers);
  layerList.items.clear();
  layerList.selected.clear();
  // Only used layers are listed, so an index in the list is not a layer number. TranslateV4 takes
  // the number back out of the text and relies on the six characters of "LAYER_".
  for (int i = 0; i < 256; ++i)
    if (layers[i]) layerList.items.push_back("LAYER_" + std::to_string(i));
  // All listed layers start selected, which TranslateV4 treats as no restriction.
  for (int i = 0; i < int(layerList.items.size()); ++i) layerList.selected.push_back(i);
  wireOnlyModel_ = true;
  // The model counts as wire only until one of these types turns up. One that has just types 1 and
  // 28 stays wire only; adding type 6 ends that.
  for (const int type : {4, 5, 6, 7, 13, 16, 17, 35})
    if (types_[type]) wireOnlyModel_ = false;
  return true;
}

void ImportDialog::OnModelChange() {
  const std::vector<int>& selected = At(kModels).selected;
  // List indexes start at 0 and model numbers at 1. Selecting the model already loaded does
  // nothing, which keeps the user's present choices.
  if (selected.empty() || selected[0] + 1 == modelNumber_ || sessionInput_) return;
  if (!LoadModel(selected[0] + 1)) {
    Tell("Input CATIA file is invalid.");
    return;
  }
  // The settings come first and the type rules last, so that a saved choice cannot leave a box
  // checked for elements the new model lacks.
  LoadSettings();
  UpdateV4EntityTypes();
}

// Brings the boxes in line with the element types of the model. The order matters: entity boxes
// are settled first, then sewing, which depends on them, then validation, which depends on sewing.
// A model with only types 1 and 28 keeps Wires and Ditto usable and loses the sewing and sheet
// grouping choices.
void ImportDialog::UpdateV4EntityTypes() {
  // One type out of the list is enough to enable the box. It clears a box that has none, but does
  // not check one by itself.
  const auto usable = [&](int id, std::initializer_list<int> types) {
    bool any = false;
    for (const int type : types) any = any || types_[type];
    if (!any) SetChecked(id, false);
    SetEnabled(id, any);
    return any;
  };
  usable(kSurface, {5, 16});
  usable(kFace, {6});
  usable(kVolume, {7});
  usable(kSkin, {13});
  usable(kSkd, {35});
  usable(kSolid, {17});
  usable(kWires, {1, 2, 3, 8, 20, 21, 22, 23, 24});
  usable(kDitto, {28});
  const bool sewable = types_[35] || types_[17] || types_[13] || types_[7];
  // Read after the calls above, because they may just have unchecked some of these boxes.
  const bool solidLike =
      IsChecked(kSolid) || IsChecked(kVolume) || IsChecked(kSkin) || IsChecked(kSkd);
  SetEnabled(kSewV4, sewable && solidLike);
  if (!sewable || !solidLike) SetChecked(kSewV4, false);
  SetEnabled(kValidateSewn, IsEnabled(kSewV4) && IsChecked(kSewV4));
  if (!IsEnabled(kValidateSewn)) SetChecked(kValidateSewn, false);
  const bool sheetTypes =
      types_[5] || types_[6] || types_[16] || types_[17] || types_[35] || types_[13] || types_[7];
  const bool sheetLike = IsChecked(kFace) || IsChecked(kSurface) || solidLike;
  SetEnabled(kGroupSheets, sheetTypes && sheetLike);
  if (!IsEnabled(kGroupSheets)) SetChecked(kGroupSheets, false);
  SetEnabled(kSheet, types_[5] || types_[6] || types_[13] || types_[35]);
  // A session's own models keep their dittos whole, except in a batch.
  const bool sessionKeepsDittos = sessionInput_ && !(setup_.batch && v4Mode_);
  // Exploding needs Ditto or All to be checked. When neither is, the box is cleared as well as
  // disabled, so Choice does not report it.
  SetEnabled(kExplodeDittos, (IsChecked(kDitto) || IsChecked(kAll)) && !sessionKeepsDittos);
  if (!IsEnabled(kExplodeDittos)) SetChecked(kExplodeDittos, false);
}

void ImportDialog::OnV4Entity(int id) {
  if (!v4Mode_) {
    // For V5 files only Sheet has a rule, and only in a batch.
    if (id == kSheet && setup_.batch)
      for (const int sheetLike : {kSurface, kSkd, kSkin, kFace})
        SetChecked(sheetLike, IsChecked(kSheet));
    return;
  }
  // The box has already changed when this runs, so this is its new state.
  const bool on = IsChecked(id);
  // Checking Solid takes Volume along if the model has volumes; unchecking Solid leaves Volume
  // alone.
  if (id == kSolid && on && IsEnabled(kVolume)) SetChecked(kVolume, true);
  if (id == kSheet)
    for (const int sheetLike : {kSurface, kSkd, kSkin, kFace})
      if (IsEnabled(sheetLike)) SetChecked(sheetLike, on);
  const bool solidLike =
      IsChecked(kSolid) || IsChecked(kVolume) || IsChecked(kSkin) || IsChecked(kSkd);
  // UpdateV4EntityTypes clears the sewing and grouping boxes while no entity that allows them is
  // checked. This brings back the saved choices, and the update further down removes again what
  // the model does not support.
  if (on && solidLike) {
    if (savedSew_) SetChecked(kSewV4, true);
    if (savedValidate_) SetChecked(kValidateSewn, true);
    if (savedGroupSheets_) SetChecked(kGroupSheets, true);
  }
  // Sheet mirrors the four sheet-like boxes and is checked as soon as one of them is. A click on
  // Sheet itself is left out, since it has just set those boxes.
  if (id != kSheet && id != kWires) {
    const bool sheetLike =
        IsChecked(kSurface) || IsChecked(kFace) || IsChecked(kSkin) || IsChecked(kSkd);
    SetChecked(kSheet, sheetLike);
  }
  bool everything = true;
  for (const int entity : {kSkin, kDitto, kFace, kSurface, kVolume, kSkd})
    everything = everything && IsChecked(entity);
  // A click on Solid can switch All on but not off. Any other entity box switches a checked All
  // off: with All on, unchecking Face clears it, and checking Face again sets it only if the six
  // boxes tested above are then all checked.
  if (id == kSolid)
    SetChecked(kAll, IsChecked(kAll) || everything);
  else
    SetChecked(kAll, id != kWires && !IsChecked(kAll) && everything);
  if (id == kSolid) SetEnabled(kTryFeatures, on && featurePossible_);
  UpdateV4EntityTypes();
  // Feature mapping translates the solid alone: it holds while Solid stays checked.
  if (id == kSolid && IsChecked(kTryFeatures)) {
    // Enabling by type has just unlocked boxes that feature mode keeps locked, so the mode is
    // entered again after UpdateV4EntityTypes and not before.
    if (on && featurePossible_) {
      EnterFeatureMode();
    } else {
      LeaveFeatureMode();
      SetChecked(kTryFeatures, false);
      SetEnabled(kValidateFeature, false);
    }
  }
}

// Boxes are only disabled and keep their checks, so the user's choices are still there when the
// mode is left.
void ImportDialog::EnterFeatureMode() {
  EnableAll({kAll, kWires, kSurface, kFace, kSkin, kSkd, kVolume, kSewV4, kValidateSewn,
             kExplodeDittos, kTransferSketches, kGroupSheets, kHidden, kPreferPolynomial, kLayers},
            false);
  SetEnabled(kValidateFeature, true);
}

void ImportDialog::LeaveFeatureMode() {
  EnableAll({kAll, kTransferSketches, kGroupSheets, kHidden, kPreferPolynomial, kLayers}, true);
  // The model's element types say again which boxes may be used.
  UpdateV4EntityTypes();
  SetEnabled(kValidateFeature, false);
}

void ImportDialog::OnAll() {
  // A click on a checked All has toggled it off: it stays on, and nothing else changes.
  if (!IsChecked(kAll)) {
    SetChecked(kAll, true);
    return;
  }
  for (const int id : {kFace, kSolid, kWires, kSurface, kSkin, kSkd, kVolume, kSheet, kDitto})
    if (IsEnabled(id)) SetChecked(id, true);
  UpdateV4EntityTypes();
}

// Takes the check marks as they are, whether or not a box is enabled. Boxes locked by feature mode
// therefore still count if they are checked.
V4Choice ImportDialog::Choice() const {
  return {.all = IsChecked(kAll),
          .surface = IsChecked(kSurface),
          .face = IsChecked(kFace),
          .volume = IsChecked(kVolume),
          .skin = IsChecked(kSkin),
          .solid = IsChecked(kSolid),
          .skd = IsChecked(kSkd),
          .wireframe = IsChecked(kWires),
          .ditto = IsChecked(kDitto),
          .explodeDittos = IsChecked(kExplodeDittos),
          .processHidden = IsChecked(kHidden),
          .tryFeatureMapping = IsChecked(kTryFeatures),
          .preferPolynomial = IsChecked(kPreferPolynomial),
          .transferSketches = IsChecked(kTransferSketches),
          .groupSheets = IsChecked(kGroupSheets)};
}

// Checks the input, translates through the reader and keeps the answer in v4Result_. A false
// return means the dialog is still open and nothing was translated; a true one only that the
// reader was called, not that it succeeded.
bool ImportDialog::TranslateV4() {
  if (!setup_.v4Reader || !setup_.v4Reader->Available()) {
    Tell(kNoV4Reader);
    return false;
  }
  const os::Path log = Text(kLogEdit);
  std::error_code made;
  std::filesystem::create_directories(log.parent_path(), made);
  if (os::CheckWritable(log)) {
    Tell("Check the write permissions of log file directory: " + log.parent_path().native() + "/");
    return false;
  }
  // Set before the batch branch, so that both ways of translating run with the host's schema.
  setup_.v4Reader->SetHostSchema(setup_.hostSchema);
  if (setup_.batch) return TranslateV4Batch();
  const V4Choice choice = Choice();
  // Ditto is left out on purpose of this test: checked alone it is refused, with a message that
  // depends on whether the model has type 28 at all.
  const bool anyOther = choice.surface || choice.face || choice.volume || choice.skin ||
                        choice.solid || choice.skd || choice.wireframe;
  if (!choice.all && !anyOther) {
    Tell(choice.ditto ? (types_[28] ? "Select at least one entity type other than DITTO."
                                    : "None of the selected type of entities present in the "
                                      "input file.")
                      : kSelectEntity);
    return false;
  }
  const std::vector<std::string> words = V4OptionWords(choice, multiModel_, wireOnlyModel_);
  const Control& layers = At(kLayers);
  if (layers.selected.empty() && !sessionInput_) {
    Tell("Select at least one LAYER.");
    return false;
  }
  const os::Path output = Text(kOutputEdit);
  // The model argument counts from 1, so the third entry of the list, index 2, is passed as 3.
  // With nothing selected, model 1 is used.
  std::vector<std::string> arguments = {
      kV4ProgramTitle,
      setup_.input.native(),
      "-o",
      output.native(),
      "-m",
      std::to_string(At(kModels).selected.empty() ? 1 : At(kModels).selected[0] + 1),
      "-w"};
  const char* temporary = std::getenv("TMPDIR");
  arguments.emplace_back(temporary ? temporary : "/tmp");
  // The layer argument is passed only for a true subset; with all layers selected it is left out.
  // Selecting LAYER_3 and LAYER_12 gives "3,12".
  if (!layers.selected.empty() && layers.selected.size() < layers.items.size()) {
    std::string numbers;
    for (const int index : layers.selected)
      numbers += (numbers.empty() ? "" : ",") + layers.items[index].substr(6);
    arguments.emplace_back("-a");
    arguments.push_back(numbers);
  }
  arguments.insert(arguments.end(), words.begin(), words.end());
  arguments.emplace_back("-i");
  arguments.emplace_back("2");
  std::error_code error;
  std::filesystem::create_directories(output.parent_path(), error);
  if (os::CheckWritable(output)) {
    Tell(output.parent_path().native() +
         "\nPath does not exist.\nPlease verify the correct path was given.");
    return false;
  }
  if (IsChecked(kSaveSettings)) SaveSettings(SettingsFromControls());
  // The dialog ends before the translation starts, and the opener reads v4Result_ afterwards. The
  // controls can still be read at this point, as the log path is.
  End(true);
  v4Result_ = setup_.v4Reader->Translate(arguments, Text(kLogEdit), V4Options(false));
  // This removes the output folder only if it is empty, so files already written there survive.
  // The opener answers this result with -1, which leads to a second attempt without feature
  // mapping.
  if (*v4Result_ == kV4FeatureFailed) std::filesystem::remove(output.parent_path(), error);
  return true;
}

// Collects the switches that go to the reader beside the option words. Validating the sewn result
// counts only together with sewing, even if its own box is checked.
V4RunOptions ImportDialog::V4Options(bool batch) const {
  const V4Choice choice = Choice();
  return {.dittosPresent = types_[28],
          .featurePossible = featurePossible_,
          .metadata = IsChecked(kMapMetadata),
          .featureMode = choice.tryFeatureMapping,
          .batch = batch,
          .sew = IsChecked(kSewV4),
          .validateSewn = IsChecked(kSewV4) && IsChecked(kValidateSewn),
          .wireframe = choice.wireframe,
          .validateFeature = IsChecked(kValidateFeature),
          .colours = IsChecked(kColours)};
}

// Resolves one row into the models to translate and their outputs, as two parallel lists. The file
// is checked again here instead of relying on what was found when it was added; if it is of no
// known kind, both lists stay empty.
V4BatchFile ImportDialog::V4BatchRecord(const BatchRow& row) const {
  V4BatchFile file{.input = row.input};
  const os::Path output = MakeUniqueOutputFolder(row.output);
  int kind = 0, count = 0;
  setup_.v4Reader->CheckFile(row.input, kind, count);
  // A session takes this path whatever its count, as does a file of kind 2 with one model. They
  // are translated as model 1 into the row's output, without a number.
  if (count < 2 || (kind != 2 && kind != 4)) {
    // One model; a file of no known kind has none to translate.
    if (kind == 1 || kind == 3 || kind == 5 || kind == 2) {
      file.models = {1};
      file.outputs = {output};
    }
    return file;
  }
  // The row's text decides which models run: "1,3" with an output ending in Gear asks for Gear1
  // and Gear3. Empty text leaves the file without models.
  std::stringstream numbers(row.models);
  for (std::string number; std::getline(numbers, number, ',');) {
    // Text that is no number converts to 0 and is skipped by the test below.
    const int model = std::atoi(number.c_str());
    if (model < 1) continue;
    // Each model of the file gets an output of its own, numbered.
    os::Path path = output.native() + std::to_string(model);
    if (!file.models.empty()) path = MakeUniqueOutputFolder(path);
    file.models.push_back(model);
    file.outputs.push_back(path);
  }
  return file;
}

bool ImportDialog::TranslateV4Batch() {
  const std::vector<std::string> words = V4BatchOptionWords(Choice(), wireOnlyModel_);
  if (words.empty()) {
    Tell(kSelectEntity);
    return false;
  }
  if (rows_.empty()) {
    Tell("Please add files for batch translation.");
    return false;
  }
  std::vector<V4BatchFile> files;
  // The records are built while the dialog is still open, and their order follows the rows.
  for (const BatchRow& row : rows_) files.push_back(V4BatchRecord(row));
  std::vector<std::string> arguments = {kV4ProgramTitle};
  arguments.insert(arguments.end(), words.begin(), words.end());
  if (IsChecked(kSaveSettings)) SaveSettings(SettingsFromControls());
  End(true);
  v4Result_ = setup_.v4Reader->TranslateBatch(arguments, Text(kLogEdit), files, V4Options(true));
  return true;
}

}  // namespace quilmora::addin_v5::dialogs
