// import_dialog.cpp: the import dialog's controls and rules.
#include "addin-v5/dialogs/import_dialog.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"
#include "os/files.h"
#include "os/ini_file.h"

namespace quilmora::addin_v5::dialogs {

using host::MessageIcon;

namespace {

// Builds the dialog that imports CATIA files, and keeps the rules that tie its boxes, lists and
// paths together. The constructor creates the controls, lays them out for one file or a batch,
// fills them from the saved settings or the batch defaults, and then composes the paths. Handlers
// change the controls and settings_ from there on, and SettingsFromControls joins the two again
// for saving. Whether the V4 or the V5 boxes apply hangs on v4Mode_, which must be set before the
// code that lays out or loads the controls. The saved-folder members keep what was loaded, for the
// path menus to offer.
constexpr std::initializer_list<int> kV5Advanced = {kSewFaces, kValidateBody, kFta, kParameters};
constexpr std::initializer_list<int> kRepresentationControls = {
    kRepresentationGroup, kRepresentationTitle, kRepresentations,
    kRepresentationHint,  kAddRepresentation,   kRemoveRepresentation};
constexpr std::initializer_list<int> kV4Entities = {kSurface, kFace, kSkin, kSkd, kVolume, kDitto};
constexpr std::initializer_list<int> kV4Options = {kAll,          kSewV4,
                                                   kValidateSewn, kExplodeDittos,
                                                   kGroupSheets,  kTransferSketches,
                                                   kTryFeatures,  kValidateFeature,
                                                   kMapMetadata,  kPreferPolynomial};
// Add is left out, since these are the buttons switched off while the list is empty and a file
// must still be addable then.
constexpr std::initializer_list<int> kListButtons = {kRemove, kModify, kOutputDir, kSaveList,
                                                     kClear};

// The settings keys of the V4 boxes; Solid and Wires are shared with V5 files.
constexpr std::pair<int, std::string_view> kV4EntityKeys[] = {
    {kSurface, "Surface"}, {kVolume, "Volume"}, {kSkd, "Skid"},
    {kSkin, "Skin"},       {kFace, "Face"},     {kDitto, "Ditto"}};
// The two feature mapping boxes, kTryFeatures and kValidateFeature, have no key here, so
// SaveSettings does not write them from this table.
constexpr std::pair<int, std::string_view> kV4OptionKeys[] = {{kAll, "All"},
                                                              {kSewV4, "Sew"},
                                                              {kExplodeDittos, "Explode"},
                                                              {kValidateSewn, "Validate"},
                                                              {kTransferSketches, "Sketch"},
                                                              {kPreferPolynomial, "PreferPoly"},
                                                              {kGroupSheets, "GroupSheets"},
                                                              {kMapMetadata, "MetaDataMapping"}};

// The first of `base`, `base_1`, `base_2`, ... that names nothing yet.
os::Path FreeName(const os::Path& base, std::string_view separator) {
  // A free base is returned without a suffix; numbering starts at 1 only when it is taken. Nothing
  // is created here, so the name is free just at the moment of the check.
  if (!os::Exists(base)) return base;
  for (int i = 1;; ++i) {
    os::Path candidate = base;
    // The += joins plain text, where / would start a new folder level: with the separator "_", a
    // taken "out/Wing" gives "out/Wing_1", then "out/Wing_2". The number goes at the very end,
    // behind a dot in the name too.
    candidate += std::string(separator) + std::to_string(i);
    if (!os::Exists(candidate)) return candidate;
  }
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view part) {
  const auto at = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  // The search gives the end of the text when nothing matches; that is turned into npos so that
  // callers can test it as they would std::string::find.
  return at == text.end() ? std::string::npos : static_cast<std::size_t>(at - text.begin());
}

// A text shorter than the start cannot match; otherwise exactly as many characters as the start
// has are compared.
bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

}  // namespace

// Only the two SOLIDWORKS extensions are taken off, in either case of letters. Other dots belong
// to the name: "Wing.v2.sldprt" becomes "Wing.v2", and "Wing.v2" stays as it is.
os::Path WithoutDocumentExtension(os::Path path) {
  for (const std::string_view extension : {".sldprt", ".sldasm"})
    if (EndsWithIgnoringCase(path.filename().native(), extension)) return path.replace_extension();
  return path;
}

ImportDialog::ImportDialog(ImportDialogSetup setup)
    : DialogModel("Quilmora - CATIA To SOLIDWORKS"), setup_(std::move(setup)) {
  // A batch starts with V5 files whatever the setup says; OnInputKind switches it when the user
  // picks the other kind.
  v4Mode_ = !setup_.batch && setup_.v4;
  Build();
  ShowModeControls();
  // "Default" takes the first place before any saved names are appended, and SettingsFromControls
  // counts on that when it skips the first item. For a single part the list stays empty.
  if (setup_.batch || setup_.isProduct) {
    Mutable(kRepresentations).items = {"Default"};
    Mutable(kRepresentations).selected = {0};
  }
  if (setup_.batch) {
    SetBatchDefaults();
  } else {
    // Sewing is on until the model or the saved settings say otherwise; a V4 file's models come
    // first, since what the settings may choose depends on them.
    SetChecked(kSewV4, v4Mode_);
    if (v4Mode_) LoadV4File();
    LoadSettings();
    // The output path needs the folder choice and the saved folder that LoadSettings has just
    // read. A batch composes none here, as its output edit is hidden.
    ComposeOutputPath();
  }
  // Runs for both modes, and after settings_ is filled, because the log's folder and extension
  // come from there.
  ComposeLogPath();
}

namespace {

// The layout passes this text on by data() alone, without its length. That works because the view
// covers a whole literal, which ends in a null character; a view of part of a text would run on
// past its end.
constexpr std::string_view kSewTip =
    "Knit faces of body. If unchecked, body will be processed as trimmed surfaces";

using K = ControlKind;
// The dialog's controls, group by group, in the rows and columns of each group's grid, above
// the foot that both translation dialogs share. Pictures carry no caption here: the tip is the
// caption.
constexpr ControlRow kLayout[] = {
    {kFileTypeGroup, K::Group, "Select file type"},
    {kInputV5, K::Radio, "CATIA V5", "", kFileTypeGroup},
    {kInputV4, K::Radio, "CATIA V4", "", kFileTypeGroup, 0, 1},
    // One file's dialog names it where a batch chooses the file type.
    {kInputGroup, K::Group, "Input file"},
    {kInputFile, K::Label, "", "", kInputGroup},

    {kSelectionGroup, K::Group, "File selection", "", 0, 1},
    {kFileList, K::Table, "", "", kSelectionGroup, 0, 0, 6},
    {kAdd, K::Button, "Add", "Add CATIA V5 / V4 files for batch translation", kSelectionGroup, 1,
     0},
    {kRemove, K::Button, "Remove", "Remove selected file(s) from the file list", kSelectionGroup, 1,
     1},
    {kModify, K::Button, "Modify", "Modify the output file attributes", kSelectionGroup, 1, 2},
    {kOutputDir, K::Button, "Output Dir.", "Change the output directory", kSelectionGroup, 1, 3},
    {kSaveList, K::Button, "Save",
     "Save the added input file list with its corresponding model number and output path to "
     "xxxxxx.c2w file",
     kSelectionGroup, 1, 4},
    {kClear, K::Button, "Clear", "Clear the file selection list", kSelectionGroup, 1, 5},
    {kCountLabel, K::Label, "Total Number Of Files :", "", kSelectionGroup, 2, 0, 2},
    {kCount, K::Label, "0", "", kSelectionGroup, 2, 2},

    {kEntityGroup, K::Group, "Entity options", "", 0, 2},
    {kSolid, K::Check, "Process Solids", "Process Solids", kEntityGroup, 0, 0},
    {kSheet, K::Check, "Process Sheets", "Process Sheets", kEntityGroup, 0, 1},
    {kWires, K::Check, "Process Wireframe", "Process Wireframe", kEntityGroup, 0, 2},
    {kRefEntity, K::Check, "Process Reference Entity", "Process Reference Entity", kEntityGroup, 0,
     3},
    {kColours, K::Check, "Use CATIA colors", "Process CATIA colors", kEntityGroup, 1, 0},
    {kHidden, K::Check, "Process hidden", "Process Hidden CATIA Entities", kEntityGroup, 1, 1},

    {kOutputGroup, K::Group, "Output file", "", 0, 3},
    {kOutputEdit, K::Edit, "", "", kOutputGroup, 0, 0, 4},
    {kOutputSaveAs, K::Button, "Save as", "Save SOLIDWORKS file", kOutputGroup, 0, 4},
    {kOutputMenu, K::Button, "\u25BC", "Outputfile Save Options", kOutputGroup, 0, 5},

    {kLogGroup, K::Group, "Log file", "", 0, 4},
    {kLogEdit, K::Edit, "", "", kLogGroup, 0, 0, 4},
    {kLogSaveAs, K::Button, "Save as", "Save Log file", kLogGroup, 0, 4},
    {kLogMenu, K::Button, "\u25BC", "Logfile Save Options", kLogGroup, 0, 5},

    {kAdvancedGroup, K::Group, "Advanced options", "", 0, 5},
    {kSewFaces, K::Check, "Sew faces", kSewTip.data(), kAdvancedGroup, 0, 0},
    {kValidateBody, K::Check, "Validate body", "Validate the sewn body for incorrect geometry",
     kAdvancedGroup, 0, 1},
    {kFta, K::Check, "FTA", "Process Functional Tolerancing and Annotation", kAdvancedGroup, 0, 2},
    {kParameters, K::Check, "Parameters", "Process Parameter Data", kAdvancedGroup, 0, 3},
    {kSurface, K::Check, "Surface", "Process stand-alone surfaces", kAdvancedGroup, 1, 0},
    {kFace, K::Check, "Face", "Process stand-alone faces", kAdvancedGroup, 1, 1},
    {kSkin, K::Check, "Skin", "Process skins", kAdvancedGroup, 1, 2},
    {kSkd, K::Check, "Skd", "Process Parametic Skins (SKD)", kAdvancedGroup, 1, 3},
    {kVolume, K::Check, "Volume", "Process volumes", kAdvancedGroup, 2, 0},
    {kDitto, K::Check, "Ditto", "Process dittos", kAdvancedGroup, 2, 1},
    {kAll, K::Check, "All", "Process all entities", kAdvancedGroup, 2, 2},
    {kSewV4, K::Check, "Sew faces", kSewTip.data(), kAdvancedGroup, 3, 0},
    {kValidateSewn, K::Check, "Validate sewn body", "Validate the sewn body for incorrect geometry",
     kAdvancedGroup, 3, 1},
    {kExplodeDittos, K::Check, "Explode dittos",
     "Explode dittos to Global Co-ordinate System. If unchecked, dittos will be processed as "
     "SOLIDWORKS assemblies",
     kAdvancedGroup, 3, 2},
    {kGroupSheets, K::Check, "Group sheets", "Group the sheet bodies to a single sheet body",
     kAdvancedGroup, 4, 0},
    {kTransferSketches, K::Check, "Transfer sketches",
     "Process underlying sketches of Extrude, Sweep and Revolve features of CATIA into "
     "SOLIDWORKS with a unique id for each feature",
     kAdvancedGroup, 4, 1},
    {kTryFeatures, K::Check, "Try feature mapping", "Feature Based Translation", kAdvancedGroup, 4,
     2},
    {kValidateFeature, K::Check, "Validate feature", "Validate Feature Based Translation",
     kAdvancedGroup, 5, 0},
    {kMapMetadata, K::Check, "Map metadata",
     "Metadata such as CATIA model comments, model title and model information are written "
     "to SOLIDWORKS file properties",
     kAdvancedGroup, 5, 1},
    {kPreferPolynomial, K::Check, "Prefer polynomial def",
     "Process all surfaces as spline surfaces. If a solid cannot be created as a solid "
     "without this option, you can try again by checking this option",
     kAdvancedGroup, 5, 2},

    {kRepresentationGroup, K::Group, "Representation", "", 0, 6},
    {kRepresentationTitle, K::Label, "Representation", "", kRepresentationGroup},
    {kRepresentationHint, K::Label, "Select a representation", "", kRepresentationGroup, 1},
    {kRepresentations, K::Combo, "", "", kRepresentationGroup, 1, 1},
    {kAddRepresentation, K::Button, "Add", "Add a representation", kRepresentationGroup, 1, 2},
    {kRemoveRepresentation, K::Button, "Remove", "Remove the representation", kRepresentationGroup,
     1, 3},

    {kV4ModelGroup, K::Group, "CATIA model selection", "", 0, 7},
    {kModels, K::List, "", "", kV4ModelGroup},
    {kLayerGroup, K::Group, "By layers", "", kV4ModelGroup, 0, 1},
    {kLayers, K::List, "", "By layers", kLayerGroup},
};
// The last group of the layout above sits in row 7, and 8 is the row after it.
constexpr auto kFoot = FootRows({kSaveSettings, kAdvanced, kTranslate, kCancel, kClose}, 8);

}  // namespace

void ImportDialog::Build() {
  // The rows come first: the texts, pictures and handlers below all refer to controls by id.
  AddRows(kLayout);
  AddRows(kFoot);
  SetText(kInputFile, setup_.input.native());
  Mutable(kInputFile).tip = setup_.input.native();
  Mutable(kFileList).columns = {"Input File", "Output File"};

  SetLooks(kClose, {"p_cross1.jpg", "p_cross2.jpg", "p_cross3.jpg", "p_cross1.jpg"});
  SetLooks(kTranslate, {"translate1.gif", "translate2.gif", "translate3.gif", "translate1.gif"},
           true);
  SetLooks(kCancel, {"cancel1.gif", "cancel2.gif", "cancel3.gif", "cancel1.gif"}, true);
  for (const int id : {kOutputSaveAs, kLogSaveAs})
    SetLooks(id,
             {"p_NewSaveas_1.jpg", "p_NewSaveas_2.jpg", "p_NewSaveas_3.jpg", "p_NewSaveas_2.jpg"});
  for (const int id : {kOutputMenu, kLogMenu})
    SetLooks(id, {"p_Saveoption_1.jpg", "p_Saveoption_2.jpg", "p_Saveoption_3.jpg",
                  "p_Saveoption_2.jpg"});
  SetLooks(kAdvanced,
           {"p_Advbutton1.jpg", "p_Advbutton2.jpg", "p_Advbutton3.jpg", "p_Advbutton4.jpg"});
  for (const int id : {kAdd, kRemove, kModify, kOutputDir, kSaveList, kClear})
    SetLooks(id, {"p_button1.jpg", "p_button2.jpg", "p_button3.jpg", "p_button4.jpg"});
  for (const auto& [id, stem] : {std::pair{kSolid, "p_solid"},
                                 {kSheet, "p_surface"},
                                 {kWires, "p_wireframe"},
                                 {kRefEntity, "p_refEntity"},
                                 {kSurface, "p_surface"},
                                 {kFace, "p_face"},
                                 {kSkin, "p_skin"},
                                 {kSkd, "p_skd"},
                                 {kVolume, "p_volume"},
                                 {kDitto, "p_ditto"}})
    SetCheckLooks(id, stem);
  for (const int id :
       {kColours, kHidden, kSaveSettings, kSewFaces, kValidateBody, kFta, kParameters, kAll, kSewV4,
        kValidateSewn, kExplodeDittos, kGroupSheets, kTransferSketches, kTryFeatures,
        kValidateFeature, kMapMetadata, kPreferPolynomial})
    SetCheckLooks(id);
  for (const int id : {kOutputGroup, kSelectionGroup}) SetPicture(id, "p_fileselection.jpg");
  SetPicture(kRepresentationGroup, "box1.jpg");
  for (const int id : {kFileTypeGroup, kSelectionGroup, kEntityGroup, kOutputGroup, kLogGroup,
                       kAdvancedGroup, kRepresentationGroup})
    SetTitlePicture(id, "header.jpg");
  SetTitlePicture(kV4ModelGroup, "p_header.jpg");
  SetTitlePicture(kLayerGroup, "p_header1.jpg");

  On(kTranslate, [this] { OnTranslate(); });
  On(kCancel, [this] { End(false); });
  On(kClose, [this] { End(false); });
  On(kSewFaces, [this] { OnSewFaces(); });
  On(kAdvanced, [this] { OnAdvanced(); });
  On(kInputV5, [this] { OnInputKind(false); });
  On(kInputV4, [this] { OnInputKind(true); });
  On(kOutputMenu, [this] { OnPathMenu(false); });
  On(kLogMenu, [this] { OnPathMenu(true); });
  On(kOutputSaveAs, [this] { OnOutputSaveAs(); });
  On(kLogSaveAs, [this] { OnLogSaveAs(); });
  On(kAdd, [this] { OnAdd(); });
  On(kRemove, [this] { OnRemove(); });
  On(kModify, [this] { OnModify(); });
  On(kOutputDir, [this] { OnOutputDirectory(); });
  On(kSaveList, [this] { OnSaveList(); });
  On(kClear, [this] { OnClear(); });
  On(kAddRepresentation, [this] { OnAddRepresentation(); });
  On(kRemoveRepresentation, [this] { OnRemoveRepresentation(); });
  On(kAll, [this] { OnAll(); });
  // The id is captured by value, since the loop variable is gone by the time a handler runs.
  // Solids, sheets and wireframe are also on show for V5 files, so OnV4Entity is reached in that
  // mode as well.
  for (const int id : {kSolid, kSheet, kWires, kSurface, kFace, kSkin, kSkd, kVolume, kDitto})
    On(id, [this, id] { OnV4Entity(id); });
  On(kSewV4, [this] {
    // The flag can only fall here. Once sewing is unticked it stays false, even when the box is
    // ticked again, so it tells a saved choice that still stands from one the user has overruled.
    savedSew_ = savedSew_ && IsChecked(kSewV4);
    SetEnabled(kValidateSewn, IsChecked(kSewV4));
    // Validation has no meaning without sewing, so its tick goes with it. Ticking the sewing again
    // enables the box but does not bring the tick back.
    if (!IsChecked(kSewV4)) SetChecked(kValidateSewn, false);
  });
  On(kGroupSheets, [this] {
    // As with sewing, unticking drops the saved choice and ticking again does not restore it.
    if (!IsChecked(kGroupSheets)) savedGroupSheets_ = false;
  });
  On(kTryFeatures, [this] {
    if (IsChecked(kTryFeatures))
      EnterFeatureMode();
    else
      LeaveFeatureMode();
  });
  On(kModels, [this] { OnModelChange(); });
}

// Sets what depends on the mode alone; the controls must exist already. The log's edit and its
// Save as button stay in both modes, while the log's menu goes in a batch, where OnPathMenu does
// nothing.
void ImportDialog::ShowModeControls() {
  const bool batch = setup_.batch;
  ShowAll({kFileTypeGroup, kInputV5, kInputV4, kSelectionGroup, kFileList, kAdd, kRemove, kModify,
           kOutputDir, kSaveList, kClear, kCountLabel, kCount},
          batch);
  ShowAll({kInputGroup, kInputFile, kOutputGroup, kOutputEdit, kOutputSaveAs, kOutputMenu,
           kSaveSettings, kLogMenu},
          !batch);
  if (batch) {
    ChooseRadio(kInputV5, {kInputV5, kInputV4});
    // The list is empty at the start, so there is nothing yet to remove, modify or save.
    EnableAll(kListButtons, false);
  }
  // Reference entities are an option of V5 files. The box is unticked as well as hidden, so that a
  // hidden tick cannot reach SettingsFromControls; for a V5 file LoadSettings sets it afterwards.
  SetVisible(kRefEntity, !v4Mode_);
  SetEnabled(kRefEntity, !v4Mode_);
  SetChecked(kRefEntity, false);
  SetVisible(kV4ModelGroup, v4Mode_);
  SetVisible(kModels, v4Mode_);
  SetVisible(kLayerGroup, v4Mode_);
  SetVisible(kLayers, v4Mode_);
  // The panel, the flag and the button's caption must agree, as OnAdvanced flips the flag and
  // derives the other two from it.
  ShowAdvanced(false);
  advancedCollapsed_ = true;
  SetText(kAdvanced, "Advanced >>");
}

// Changes only what is seen: the caller keeps advancedCollapsed_ and the caption of the button in
// step.
void ImportDialog::ShowAdvanced(bool show) {
  const bool batch = setup_.batch;
  // The closed panel's picture depends on the batch alone. For the open one V4 is asked first, so
  // a V4 batch and a single V4 file share a picture, and only a single V5 file distinguishes
  // product from part.
  if (!show)
    SetBackground(batch ? "small_ batch_bg_cat5_solidworks.jpg" : "Single_bg_cat5_solidworks.jpg");
  else if (v4Mode_)
    SetBackground("batch_bg_cat5_solidworks.jpg");
  else if (batch)
    SetBackground("Adv_batch_bg_cat5_solidworks.jpg");
  else
    SetBackground(setup_.isProduct ? "Advance_cat5_solidworks_asm.jpg"
                                   : "Advance_cat5_solidworks.jpg");
  SetVisible(kAdvancedGroup, show);
  // V4 and V5 boxes live in the same group, and the opposite tests on v4Mode_ keep them from
  // showing together.
  ShowAll(kV5Advanced, show && !v4Mode_);
  ShowAll(kV4Entities, show && v4Mode_);
  ShowAll(kV4Options, show && v4Mode_);
  // Batch lists hold V4 models by number: no model list there.
  const bool representations = show && !v4Mode_ && (setup_.batch || setup_.isProduct);
  // Representations are offered for products and for V5 batches, the same cases in which the
  // constructor puts "Default" into the list.
  ShowAll(kRepresentationControls, representations);
}

void ImportDialog::OnAdvanced() {
  advancedCollapsed_ = !advancedCollapsed_;
  ShowAdvanced(!advancedCollapsed_);
  SetText(kAdvanced, advancedCollapsed_ ? "Advanced >>" : "Advanced <<");
}

// Ticking the sewing also ticks the validation, and unticking it clears and disables it. The V4
// pair differs: there a new tick on sewing leaves validation unticked.
void ImportDialog::OnSewFaces() {
  const bool on = IsChecked(kSewFaces);
  if (!on) savedSew_ = false;
  SetChecked(kValidateBody, on);
  SetEnabled(kValidateBody, on);
}

void ImportDialog::OnInputKind(bool v4) {
  Control& list = Mutable(kFileList);
  // A list holds files of one kind, so a change of kind empties it. The shown rows and rows_
  // describe the same files and have to be cleared together.
  list.rows.clear();
  list.selected.clear();
  rows_.clear();
  list.columns = v4 ? std::vector<std::string>{"Input File", "Model Number", "Output File"}
                    : std::vector<std::string>{"Input File", "Output File"};
  ChooseRadio(v4 ? kInputV4 : kInputV5, {kInputV5, kInputV4});
  setup_.v4 = v4;
  v4Mode_ = v4;
  v4RefusalTold_ = false;
  // The reader is held only while V4 is chosen: it is loaded on the way in and released on the way
  // out. If loading fails the user is told, but the switch to V4 still goes through.
  if (setup_.v4Reader) {
    if (!v4)
      setup_.v4Reader->Release();
    else if (!setup_.v4Reader->Load())
      TellV4Unreadable();
  }
  SetVisible(kRefEntity, !v4);
  SetEnabled(kRefEntity, !v4);
  // A change of kind always leaves the panel closed and laid out for the new kind.
  advancedCollapsed_ = true;
  ShowAdvanced(false);
  SetText(kAdvanced, "Advanced >>");
  if (v4) {
    // A list has no one model whose contents could limit the choice, so every element type counts
    // as present and all entity boxes are enabled.
    types_.fill(true);
    EnableAll(kV4Entities, true);
    // The V4 starting choice is solids, volumes and dittos, sewn. The saved V4 settings are not
    // read here.
    for (const int id : {kDitto, kSolid, kVolume, kSewV4}) SetChecked(id, true);
    for (const int id : {kFace, kSkd, kSkin, kSurface, kWires, kSheet}) SetChecked(id, false);
    SetEnabled(kValidateSewn, true);
    SetChecked(kTryFeatures, false);
    // Feature mapping is unticked and locked for a V4 list, and the validation that goes with it
    // is locked too.
    SetEnabled(kTryFeatures, false);
    SetEnabled(kValidateFeature, false);
  }
  AfterListChange();
}

// ---- Settings ------------------------------------------------------------------------------

void ImportDialog::LoadSettings() {
  IniFile file;
  // Load gives an error that tests false on success. The file must also exist before it counts as
  // read; OnPathMenu offers the saved folder only then.
  settingsReadable_ = !file.Load(setup_.settingsFile) && os::Exists(setup_.settingsFile);
  settings_ = ReadImportSettings(file);
  if (!v4Mode_) {
    SetChecked(kSolid, settings_.solids);
    SetChecked(kSheet, settings_.sheets);
    SetChecked(kWires, settings_.wires);
    SetChecked(kSewFaces, settings_.sewFaces);
    // Validation is ticked only along with sewing, so a file that holds validation without sewing
    // still gives a consistent pair.
    SetChecked(kValidateBody, settings_.sewFaces && settings_.validateBody);
    SetEnabled(kValidateBody, settings_.sewFaces);
    SetChecked(kFta, settings_.annotations);
    SetChecked(kParameters, settings_.parameters);
    SetChecked(kRefEntity, settings_.referenceEntities);
    if (setup_.isProduct) {
      Control& list = Mutable(kRepresentations);
      for (const std::string& name : settings_.representations)
        if (!name.empty()) list.items.push_back(name);
      list.selected = {0};
      // The first item that begins with the saved name is selected, ignoring case: with Default,
      // Detail and Rough, a saved "detail" selects index 1. If none fits, the selection stays on
      // item 0, "Default".
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (StartsWithIgnoringCase(list.items[i], settings_.latestRepresentation)) {
          list.selected = {static_cast<int>(i)};
          break;
        }
      }
    }
  }
  // SaveSettings writes this flag when it saves V4 boxes. Without it the ticks that the
  // constructor and LoadV4File left remain, instead of being cleared for want of keys.
  if (v4Mode_ && file.Get("CAT4Settings Flag", "Flag", "0") == "1") LoadV4Settings(file);
  SetChecked(kColours, settings_.colours);
  SetChecked(kHidden, settings_.processHidden);
  // The loaded folders are kept apart from settings_, so the path menus can still offer them after
  // the choice has changed.
  savedOutputDir_ = settings_.outputFolder;
  savedLogDir_ = settings_.logFolder;
}

void ImportDialog::LoadV4Settings(const IniFile& file) {
  // A missing key reads as not ticked; only the exact text "1" ticks a box.
  const auto on = [&](std::string_view key) { return file.Get("QPLTranslation", key, "") == "1"; };
  bool any = false;
  for (const auto& [id, key] : kV4EntityKeys) {
    // Ditto does not count as a saved entity choice. With Ditto alone saved as 1, `any` stays
    // false and the model's contents decide below.
    if (id == kDitto) continue;
    SetChecked(id, on(key));
    any = any || on(key);
  }
  SetChecked(kDitto, on("Ditto"));
  if (!any) {
    // Nothing saved that this model could take: what it holds is chosen.
    SetChecked(kSolid, types_[17]);
    // The slots of types_ tell which elements the model holds: 17 decides solids, 7 volumes and 28
    // dittos. This replaces the Ditto tick just set from the file.
    SetChecked(kVolume, types_[7]);
    SetChecked(kDitto, types_[28]);
  }
  // Exploding needs a ticked Ditto box and a model that holds dittos, so this must follow both
  // places that set that box.
  SetChecked(kExplodeDittos, IsChecked(kDitto) && types_[28] && on("Explode"));
  savedSew_ = on("Sew");
  SetChecked(kSewV4, savedSew_);
  // Validation is taken only if sewing was saved too. The three saved flags keep the loaded
  // choices apart from the boxes, whose ticks may change.
  savedValidate_ = on("Sew") && on("Validate");
  SetChecked(kValidateSewn, savedValidate_);
  SetChecked(kTransferSketches, on("Sketch"));
  SetChecked(kMapMetadata, on("MetaDataMapping"));
  SetChecked(kPreferPolynomial, on("PreferPoly"));
  savedGroupSheets_ = on("GroupSheets");
  SetChecked(kGroupSheets, savedGroupSheets_);
  // Comes last, when each box has its saved value.
  UpdateV4EntityTypes();
}

// The boxes of a batch start from fixed defaults, not from the last import. Only the
// representation names are taken from the settings file, and a file that cannot be loaded leaves
// "Default" alone in the list.
void ImportDialog::SetBatchDefaults() {
  settings_ = BatchDefaults();
  for (const int id : {kSolid, kWires, kColours, kSewFaces, kValidateBody}) SetChecked(id, true);
  for (const int id : {kSheet, kHidden, kFta, kParameters}) SetChecked(id, false);
  IniFile file;
  if (!file.Load(setup_.settingsFile)) {
    Control& list = Mutable(kRepresentations);
    for (const std::string& name : ReadImportSettings(file).representations)
      if (!name.empty()) list.items.push_back(name);
  }
}

ImportSettings ImportDialog::SettingsFromControls() const {
  // Starts from the current settings, so values without a control of their own, such as the path
  // choices, are carried through.
  ImportSettings settings = settings_;
  settings.solids = IsChecked(kSolid);
  settings.sheets = IsChecked(kSheet);
  settings.wires = IsChecked(kWires);
  settings.sewFaces = IsChecked(kSewFaces);
  settings.validateBody = IsChecked(kValidateBody);
  settings.annotations = IsChecked(kFta);
  settings.parameters = IsChecked(kParameters);
  settings.referenceEntities = IsChecked(kRefEntity);
  settings.colours = IsChecked(kColours);
  settings.processHidden = IsChecked(kHidden);
  const Control& list = At(kRepresentations);
  // For a single part or a V4 file the list is empty and the loaded names stay untouched.
  // Otherwise the first item, "Default", is left out of the saved names; the test also keeps
  // begin() + 1 within the list.
  if (!list.items.empty()) {
    settings.representations.assign(list.items.begin() + 1, list.items.end());
    settings.latestRepresentation =
        list.selected.empty() ? "Default" : list.items[list.selected[0]];
  }
  const std::string log = Text(kLogEdit);
  const std::size_t dot = log.rfind('.');
  // The dot must lie in the file name: in "/logs.v2/run" a slash follows it and the format stays
  // as it was. "/logs/run.Log" keeps ".Log" as written, and any other extension, such as ".txt",
  // becomes ".html".
  if (dot != std::string::npos && log.find('/', dot) == std::string::npos)
    settings.logFormat = EqualsIgnoringCase(log.substr(dot), ".log") ? log.substr(dot) : ".html";
  // A folder the user specified is the saved one of the next start; the output's without its
  // model folder.
  if (!setup_.batch && settings.outputPathChoice == PathChoice::kSpecified)
    settings.outputFolder = os::Path(Text(kOutputEdit)).parent_path().parent_path();
  // A log has no model folder around it, so one step up is enough: "/logs/Wing.html" saves
  // "/logs", while an output of "/out/Wing/Wing" saves "/out".
  if (!setup_.batch && settings.logPathChoice == PathChoice::kSpecified)
    settings.logFolder = os::Path(log).parent_path();
  return settings;
}

void ImportDialog::SaveSettings(const ImportSettings& settings) const {
  IniFile file;
  // What the file holds besides the import's keys stays.
  (void)file.Load(setup_.settingsFile);
  WriteImportSettings(settings, file);
  // The V4 keys and their flag are written for V4 files only; saving a V5 import leaves earlier V4
  // choices in the file as they are.
  if (v4Mode_) {
    file.Set("CAT4Settings Flag", "Flag", "1");
    for (const auto& [id, key] : kV4EntityKeys)
      file.Set("QPLTranslation", key, IsChecked(id) ? "1" : "0");
    for (const auto& [id, key] : kV4OptionKeys)
      file.Set("QPLTranslation", key, IsChecked(id) ? "1" : "0");
  }
  std::error_code error;
  // An error here is not reported by itself: if the folder is missing, the save below fails and
  // tells the user.
  std::filesystem::create_directories(setup_.settingsFile.parent_path(), error);
  if (const std::error_code saved = file.Save(setup_.settingsFile))
    Tell("The settings could not be saved in " + setup_.settingsFile.native() + ": " +
         saved.message());
}

// ---- Paths ---------------------------------------------------------------------------------

void ImportDialog::ComposeOutputPath() {
  // A saved folder is used only if one was loaded. An empty one falls through to the work folder,
  // as does a specified path, whose folder is not known at the start.
  const os::Path folder =
      settings_.outputPathChoice == PathChoice::kSavedFolder && !savedOutputDir_.empty()
          ? savedOutputDir_
      : settings_.outputPathChoice == PathChoice::kBesideInput ? setup_.input.parent_path()
                                                               : setup_.workFolder;
  std::string name = setup_.input.stem().native();
  if (v4Mode_) {
    // A V4 name is cut at its first V4 extension.
    for (const char* extension : {".model", ".session", ".exp"}) {
      // The whole file name is searched, not the stem, so text behind the V4 extension goes too:
      // "Wing.MODEL.old" has ".model" at 4 and gives "Wing". The extensions are tried in the
      // listed order, and a name with none of them keeps its stem.
      const std::string path = setup_.input.filename().native();
      if (const std::size_t at = FindIgnoringCase(path, extension); at != std::string::npos) {
        name = path.substr(0, at);
        break;
      }
    }
  }
  // Ten characters counted with the folder's separator before the name: nine of the name.
  constexpr std::size_t kPrefixLength = 9;
  std::string prefix = name.substr(0, kPrefixLength);
  // Only a shortened name can end in a stray space or dot from the cut: "Bracket. Left" is cut to
  // "Bracket. " and trimmed to "Bracket". A name of nine characters or fewer is used as it stands.
  if (name.size() > kPrefixLength)
    while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '.')) prefix.pop_back();
  // Each output gets a new folder with the short name, while the document keeps its full one:
  // "Bracket/Bracket. Left", or "Bracket_1/Bracket. Left" if the folder is taken.
  const os::Path modelFolder = FreeName(folder / prefix, "_");
  SetText(kOutputEdit, (modelFolder / name).native());
}

void ImportDialog::ComposeLogPath() {
  // In a batch the constructor gets the work folder here: no saved log folder has been loaded, and
  // there is no one input to lie beside.
  const os::Path folder =
      settings_.logPathChoice == PathChoice::kSavedFolder && !savedLogDir_.empty() ? savedLogDir_
      : settings_.logPathChoice == PathChoice::kBesideInput && !setup_.batch
          ? setup_.input.parent_path()
          : setup_.workFolder;
  // A batch covers many inputs, so its log has a fixed name instead of the input's. The extension
  // comes with its dot from logFormat.
  const std::string name = setup_.batch ? "Halvenro" : setup_.input.stem().native();
  SetText(kLogEdit, (folder / (name + settings_.logFormat)).native());
}

void ImportDialog::OnPathMenu(bool log) {
  if (setup_.batch || !setup_.prompt) return;
  // A reference into settings_, so the assignments below change the stored choice directly.
  PathChoice& choice = log ? settings_.logPathChoice : settings_.outputPathChoice;
  const os::Path saved = log ? savedLogDir_ : savedOutputDir_;
  const os::Path inputFolder = setup_.input.parent_path();
  // CheckWritable gives an error when writing is not possible. It is asked about a name inside the
  // folder, as the folder itself is not what will be written.
  const bool inputUsable = !inputFolder.empty() && !os::CheckWritable(inputFolder / "_");
  const bool savedUsable = settingsReadable_ && !saved.empty() && !os::CheckWritable(saved / "_");
  // A choice that can no longer be used falls back to the specified path before the menu opens, so
  // the mark never stands on a disabled entry. This stays so even if the menu is dismissed.
  if ((choice == PathChoice::kBesideInput && !inputUsable) ||
      (choice == PathChoice::kSavedFolder && !savedUsable))
    choice = PathChoice::kSpecified;
  // The values of PathChoice must match the order of the menu entries: 0 beside the input, 1
  // saved, 2 specified. The answer is cast back the same way below, after its range is checked.
  const int current = static_cast<int>(choice);
  const std::optional<int> chosen = setup_.prompt->Popup(
      log ? kLogMenu : kOutputMenu, {{"&Input file path", inputUsable, current == 0},
                                     {"&Saved path", savedUsable, current == 1},
                                     {"S&pecified path", true, current == 2}});
  if (!chosen || *chosen < 0 || *chosen > 2) return;
  choice = static_cast<PathChoice>(*chosen);
  // A specified path leaves the edit as it is, for the user to change there or through Save as.
  if (choice == PathChoice::kSpecified) return;
  const os::Path folder = choice == PathChoice::kBesideInput ? inputFolder : saved;
  const os::Path path = Text(log ? kLogEdit : kOutputEdit);
  if (log) {
    SetText(kLogEdit, (folder / path.filename()).native());
  } else {
    // The model folder moves along with the document and is numbered if taken: "/work/Wing/Wing"
    // becomes "/in/Wing/Wing", or "/in/Wing_1/Wing". For a log only the file name moves.
    const os::Path model = FreeName(folder / path.parent_path().filename(), "_");
    SetText(kOutputEdit, (model / path.filename()).native());
  }
}

void ImportDialog::OnOutputSaveAs() {
  if (!setup_.prompt) return;
  const os::Path current = Text(kOutputEdit);
  const std::optional<std::string> chosen =
      FileDialogMS(*setup_.prompt)
          .SaveFile("Save SOLIDWORKS file",
                    "SOLIDWORKS Files (*.sldprt; *.sldasm)|*.sldprt;*.sldasm||",
                    current.parent_path().native(), current.filename().native());
  // An unchanged answer is dropped before the model folder is added; otherwise confirming the
  // shown path would nest it one folder deeper.
  if (!chosen || *chosen == current.native()) return;
  // The edit holds the name without its extension, which the run adds.
  const os::Path path = WithoutDocumentExtension(*chosen);
  std::string name = path.filename().native();
  // Names of up to ten characters give the folder whole, longer ones their first nine: ten
  // characters stay ten, eleven become nine. Trailing spaces and dots are trimmed in both cases,
  // unlike in ComposeOutputPath.
  std::string prefix = name.size() <= 10 ? name : name.substr(0, 9);
  while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '.')) prefix.pop_back();
  const os::Path folder = FreeName(path.parent_path() / prefix, "");
  // The chosen place gains a folder for the model: "/out/Wing.sldprt" becomes "/out/Wing/Wing" if
  // that folder name is free. SettingsFromControls relies on this level when it goes two folders
  // up.
  SetText(kOutputEdit, (folder / name).native());
  if (settings_.outputPathChoice != PathChoice::kSpecified)
    settings_.outputPathChoice = PathChoice::kSpecified;
}

void ImportDialog::OnLogSaveAs() {
  if (!setup_.prompt) return;
  const os::Path current = Text(kLogEdit);
  const std::optional<std::string> chosen =
      FileDialogMS(*setup_.prompt)
          .SaveFile("Save Log file", "Log Files (*.html)|*.html|Log Files (*.Log)|*.Log||",
                    current.parent_path().native(), current.filename().native());
  if (!chosen) return;
  const os::Path path = *chosen;
  // Tested before anything changes, so a refused path leaves both the edit and the path choice as
  // they were.
  if (os::CheckWritable(path)) {
    Tell("Check the write permissions of log file directory: " + path.parent_path().native() + "/");
    return;
  }
  // The path is taken as given, whatever its extension; SettingsFromControls later derives the log
  // format from this text.
  SetText(kLogEdit, path.native());
  if (settings_.logPathChoice != PathChoice::kSpecified)
    settings_.logPathChoice = PathChoice::kSpecified;
}

// Without a prompt the message is dropped, so callers need no test of their own.
void ImportDialog::Tell(const std::string& text, MessageIcon icon) const {
  if (setup_.prompt) setup_.prompt->Tell(text, kImportCaption, icon);
}

}  // namespace quilmora::addin_v5::dialogs
