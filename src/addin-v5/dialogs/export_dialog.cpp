// export_dialog.cpp: the export dialog's controls, its show and hide rules and its batch list.
#include "addin-v5/dialogs/export_dialog.h"

#include <algorithm>
#include <fstream>

#include "addin-v5/export/export_steps.h"
#include "addin-v5/shell/utilities.h"
#include "common/text.h"
#include "os/files.h"
#include "os/ini_file.h"

namespace quilmora::addin_v5::dialogs {

using exporting::BatchRow;
using host::MessageIcon;

namespace {

// Shown throughout for a single V4 export, but in a batch only while V4 is the target and the
// advanced options are open.
constexpr std::initializer_list<int> kV4Basic = {kExBodyGroup,      kExVolume,    kExSolid,
                                                 kExDimensionGroup, kExDimension, kExSketches};
// A batch never shows these: its documents have no title or comment of their own, and kExFlattenV5
// serves as the flatten box for both targets.
constexpr std::initializer_list<int> kV4Single = {kExFlattenV4, kExModelInfoGroup, kExTitle,
                                                  kExComment,   kExTitleLabel,     kExCommentLabel};
// The formats, code pages and platforms, which open with the Advanced button while V4 is the
// target. kV5Advanced is its counterpart for V5.
constexpr std::initializer_list<int> kV4Advanced = {
    kExFormatGroup, kExModelFile,     kExExportFile, kExCodePageGroup, kExIso,
    kExAscii,       kExPlatformGroup, kExUnixIbm,    kExMainframe,     kExUnixIso};
constexpr std::initializer_list<int> kV5Advanced = {kExV5Group, kExReleaseLabel, kExRelease,
                                                    kExFileProperties};
constexpr std::initializer_list<int> kBatchOnly = {
    kExSelectionGroup, kExList,     kExAdd,      kExRemove,     kExModify,
    kExOutputDir,      kExSaveList, kExClear,    kExCountLabel, kExCount,
    kExTargetGroup,    kExTargetV5, kExTargetV4, kExFlattenV5};
// Enabled only while the list has rows. Add is left out, since it must work on an empty list.
constexpr std::initializer_list<int> kListButtons = {kExRemove, kExModify, kExOutputDir,
                                                     kExSaveList, kExClear};

// The skin's pictures of the buttons, as normal, under the pointer, pressed and disabled.
constexpr std::array<std::string_view, 4> kListLooks = {"p_button1.jpg", "p_button2.jpg",
                                                        "p_button3.jpg", "p_button4.jpg"};
constexpr std::array<std::string_view, 4> kSaveAsLooks = {"p_NewSaveas_1.jpg", "p_NewSaveas_2.jpg",
                                                          "p_NewSaveas_3.jpg", "p_NewSaveas_2.jpg"};

// The V4 library writes its log as plain text, whatever the settings say of V5 logs.
constexpr std::string_view kV4LogFormat = ".log";

}  // namespace

// The order matters. Build makes the controls, Arrange shows or hides them by v4_, and then the
// defaults are set; for a single export Load puts the stored settings over them. Each step looks
// controls up by id, which throws for one not yet added.
ExportDialog::ExportDialog(ExportDialogSetup setup)
    : DialogModel("Quilmora - SOLIDWORKS To CATIA"), setup_(std::move(setup)) {
  // A batch starts with V5 as its target, whatever setup_.v4 says; the target radio buttons change
  // it later through OnTarget.
  v4_ = !setup_.batch && setup_.v4;
  Build();
  Arrange();
  if (v4_ || setup_.batch) {
    ChooseRadio(kExVolume, {kExVolume, kExSolid});
    ChooseRadio(kExModelFile, {kExModelFile, kExExportFile});
    ChooseRadio(kExIso, {kExIso, kExAscii});
    ChooseRadio(kExUnixIbm, {kExUnixIbm, kExMainframe, kExUnixIso});
    // The defaults choose the model file, so the platform, which belongs to the export file,
    // starts disabled, as does the title. OnFileKind keeps the same rule when the choice changes.
    EnableAll({kExUnixIbm, kExMainframe, kExUnixIso}, false);
    for (const int id : {kExSolids, kExSheets, kExWireframe, kExPoints}) SetChecked(id, true);
    SetEnabled(kExTitle, false);
    // Flattening applies to an assembly, so the box stays disabled for a part.
    SetEnabled(kExFlattenV4, setup_.assembly);
  }
  if (setup_.batch) {
    ChooseRadio(kExTargetV5, {kExTargetV5, kExTargetV4});
    EnableAll(kListButtons, false);
    // A batch does not call Load, so its boxes start from these fixed values and not from the
    // settings file.
    for (const int id :
         {kExSolids, kExSheets, kExWireframe, kExPoints, kExReference, kExAll, kExColours})
      SetChecked(id, true);
    // The name fits the V5 target that a batch starts with. Choosing V4 exchanges its extension in
    // ShowLogFormat.
    SetText(kExLogEdit, (setup_.workFolder / "Corvantis.html").native());
  } else {
    Load();
  }
}

namespace {

using K = ControlKind;
// The dialog's controls, group by group, in the rows and columns of each group's grid, above
// the foot that both translation dialogs share.
constexpr ControlRow kLayout[] = {
    {kExTargetGroup, K::Group, "Select file type", "", 0},
    {kExTargetV5, K::Radio, "CATIA V5", "", kExTargetGroup},
    {kExTargetV4, K::Radio, "CATIA V4", "", kExTargetGroup, 0, 1},
    {kExSelectionGroup, K::Group, "File Selection", "", 0, 1, 0},
    {kExList, K::Table, "", "", kExSelectionGroup, 0, 0, 6},
    {kExAdd, K::Button, "Add", "Add SOLIDWORKS files for batch translation", kExSelectionGroup, 1,
     0},
    {kExRemove, K::Button, "Remove", "Remove selected file(s) from the file list",
     kExSelectionGroup, 1, 1},
    {kExModify, K::Button, "Modify", "Modify the output file(s) name and path", kExSelectionGroup,
     1, 2},
    {kExOutputDir, K::Button, "Output Dir.", "Change the output directory", kExSelectionGroup, 1,
     3},
    {kExSaveList, K::Button, "Save",
     "Save the added input file list and output file list to xxxxxx.w2c file", kExSelectionGroup, 1,
     4},
    {kExClear, K::Button, "Clear", "Clear the file selection list", kExSelectionGroup, 1, 5},
    {kExCountLabel, K::Label, "Total Number Of Files :", "", kExSelectionGroup, 2, 0, 2},
    {kExCount, K::Label, "0", "", kExSelectionGroup, 2, 2},
    {kExEntityGroup, K::Group, "Entity options", "", 0, 2, 0},
    {kExSolids, K::Check, "Process Solids", "Process Solids", kExEntityGroup},
    {kExSheets, K::Check, "Process Sheets", "Process Sheets", kExEntityGroup, 0, 1},
    {kExWireframe, K::Check, "Process Wireframe", "Process Wireframe", kExEntityGroup, 0, 2},
    {kExPoints, K::Check, "Process Point", "Process Point", kExEntityGroup, 0, 3},
    {kExReference, K::Check, "Process Reference Geometry", "Process Reference Geometry",
     kExEntityGroup, 0, 4},
    {kExAll, K::Check, "All", "Process all entities", kExEntityGroup, 1, 0},
    {kExColours, K::Check, "Process colors", "Process Colors", kExEntityGroup, 1, 1},
    {kExFlattenV5, K::Check, "Flatten assembly", "Assembly As CATPart", kExEntityGroup, 1, 2},
    {kExOutputGroup, K::Group, "Output File", "", 0, 3, 0},
    {kExOutputEdit, K::Edit, "", "", kExOutputGroup, 0, 0, 4},
    {kExOutputSaveAs, K::Button, "Save As", "Save CATIA file", kExOutputGroup, 0, 4},
    {kExLogGroup, K::Group, "Log file", "", 0, 4, 0},
    {kExLogEdit, K::Edit, "", "", kExLogGroup, 0, 0, 4},
    {kExLogSaveAs, K::Button, "Save As", "Save Log file", kExLogGroup, 0, 4},
    {kExLogMenu, K::Button, "\u25BC", "Logfile Save Options", kExLogGroup, 0, 5},
    {kExV5Group, K::Group, "Advanced options", "", 0, 5, 0},
    {kExReleaseLabel, K::Label, "Save as Release Version  :", "", kExV5Group},
    {kExRelease, K::Combo, "", "", kExV5Group, 0, 1},
    {kExFileProperties, K::Check, "File Properties",
     "Process file properties of SOLIDWORKS document", kExV5Group, 0, 2},
    {kExFormatGroup, K::Group, "File format", "", 0, 6, 0},
    {kExModelFile, K::Radio, "Model file", "Create CATIA model file", kExFormatGroup},
    {kExExportFile, K::Radio, "Export file", "Create CATIA export file", kExFormatGroup, 1, 0},
    {kExCodePageGroup, K::Group, "Code page", "", 0, 6, 1},
    {kExIso, K::Radio, "ISO 8859-1", "ISO code page for CATIA model file", kExCodePageGroup},
    {kExAscii, K::Radio, "ASCII-DS", "ASCII code page for CATIA model file", kExCodePageGroup, 1,
     0},
    {kExPlatformGroup, K::Group, "Platform", "", 0, 6, 2},
    {kExUnixIbm, K::Radio, "Unix-IBM850", "UNIX platform for CATIA export file", kExPlatformGroup},
    {kExMainframe, K::Radio, "IBM Mainframe", "IBM MainFrame platform for CATIA export file",
     kExPlatformGroup, 1, 0},
    {kExUnixIso, K::Radio, "Unix-ISO8859-1", "ISO UNIX platform for CATIA export file",
     kExPlatformGroup, 2, 0},
    {kExBodyGroup, K::Group, "Body conversion options", "", 0, 7, 0},
    {kExVolume, K::Radio, "Volume", "Convert SOLIDWORKS solid body to CATIA volume", kExBodyGroup},
    {kExSolid, K::Radio, "Solid", "Convert SOLIDWORKS solid body to CATIA solid", kExBodyGroup, 0,
     1},
    {kExDimensionGroup, K::Group, "Model dimension", "", 0, 7, 1},
    {kExDimension, K::Combo, "", "", kExDimensionGroup},
    {kExFlattenV4, K::Check, "Flatten assembly", "Flatten the SOLIDWORKS Assembly", 0, 8, 0},
    {kExSketches, K::Check, "Transfer sketches",
     "Process underlying sketches of Extrude and Revolve features of SOLIDWORKS", 0, 8, 1},
    {kExModelInfoGroup, K::Group, "Model info", "", 0, 9, 0},
    {kExTitleLabel, K::Label, "Model title", "", kExModelInfoGroup},
    {kExTitle, K::Edit, "", "", kExModelInfoGroup, 0, 1},
    {kExCommentLabel, K::Label, "Model comment", "", kExModelInfoGroup, 1, 0},
    {kExComment, K::Edit, "", "", kExModelInfoGroup, 1, 1},
};
// The foot takes rows 10 and 11, below row 9, the last that the layout above uses: the Save
// settings box in the first, the buttons in the second.
constexpr auto kFoot =
    FootRows({kExSaveSettings, kExAdvanced, kExTranslate, kExCancel, kExClose}, 10);

}  // namespace

// Creates each control once, for both targets and for single and batch use, so that the handlers
// can name any id; Arrange and ShowAdvanced decide what is seen.
void ExportDialog::Build() {
  AddRows(kLayout);
  AddRows(kFoot);
  Mutable(kExList).columns = {"Input File", "Output File"};
  // An item's position is the release index: item i stands for kFirstRelease + i, and Request adds
  // the two again. Items must keep this order without gaps.
  for (int i = 0; i < exporting::kReleaseCount; ++i)
    Mutable(kExRelease).items.push_back("R" + std::to_string(exporting::kFirstRelease + i));
  Mutable(kExRelease).selected = {0};
  // The position is what settings_.dimension stores, 0 to 2. The texts are for the user and are
  // not parsed, so a reordering would change what stored settings mean.
  Mutable(kExDimension).items = {" Default: 10000 mm ( 393.7 in )",
                                 "                5000 mm ( 196.8 in )",
                                 "                2000 mm (   78.7 in )"};
  Mutable(kExDimension).selected = {0};
  // The count and the target choice stand on the dialog's grey, the V4 choices on a lighter one.
  for (const int id : {kExCount, kExTargetV5, kExTargetV4})
    Mutable(id).background = std::array{219, 218, 224};
  for (const int id : {kExModelFile, kExExportFile, kExIso, kExAscii, kExUnixIbm, kExMainframe,
                       kExUnixIso, kExVolume, kExSolid})
    Mutable(id).background = std::array{239, 239, 239};

  SetLooks(kExClose, {"p_cross1.jpg", "p_cross2.jpg", "p_cross3.jpg", "p_cross1.jpg"});
  // The last argument makes magenta transparent, here and for Cancel.
  SetLooks(kExTranslate, {"translate1.gif", "translate2.gif", "translate3.gif", "translate1.gif"},
           true);
  SetLooks(kExCancel, {"cancel1.gif", "cancel2.gif", "cancel3.gif", "cancel1.gif"}, true);
  SetLooks(kExLogMenu, {"p_Saveoption_1.jpg", "p_Saveoption_2.jpg", "p_Saveoption_3.jpg",
                        "p_Saveoption_2.jpg"});
  for (const int id : {kExOutputSaveAs, kExLogSaveAs}) SetLooks(id, kSaveAsLooks);
  for (const int id : {kExAdd, kExRemove, kExModify, kExOutputDir, kExSaveList, kExClear})
    SetLooks(id, kListLooks);
  SetLooks(kExAdvanced,
           {"p_Advbutton1.jpg", "p_Advbutton2.jpg", "p_Advbutton3.jpg", "p_Advbutton4.jpg"});
  for (const auto& [id, stem] : {std::pair{kExSolids, "p_solid"},
                                 {kExSheets, "p_surface"},
                                 {kExWireframe, "p_wireframe"},
                                 {kExPoints, "p_point"},
                                 {kExReference, "p_coord"}})
    SetCheckLooks(id, stem);
  for (const int id : {kExAll, kExSaveSettings, kExColours, kExFlattenV5, kExFlattenV4, kExSketches,
                       kExFileProperties})
    SetCheckLooks(id);
  for (const int id : {kExEntityGroup, kExLogGroup, kExSelectionGroup, kExTargetGroup, kExV5Group})
    SetTitlePicture(id, "header.jpg");
  // In a batch Arrange hides the output group, so it gets no title picture.
  if (!setup_.batch) SetTitlePicture(kExOutputGroup, "header.jpg");
  for (const int id : {kExFormatGroup, kExCodePageGroup, kExPlatformGroup, kExModelInfoGroup})
    SetTitlePicture(id, "p_header1.jpg");
  SetTitlePicture(kExBodyGroup, "p_header.jpg");
  SetTitlePicture(kExDimensionGroup, "p_header4.jpg");

  On(kExTranslate, [this] { OnTranslate(); });
  On(kExCancel, [this] { End(false); });
  On(kExClose, [this] { End(false); });
  On(kExAdvanced, [this] { OnAdvanced(); });
  On(kExTargetV5, [this] { OnTarget(false); });
  On(kExTargetV4, [this] { OnTarget(true); });
  // Solids, sheets and wireframe leave the reference geometry out of the sum for All; points and
  // reference geometry take it in.
  for (const int id : {kExSolids, kExSheets, kExWireframe}) On(id, [this] { UpdateAll(false); });
  for (const int id : {kExPoints, kExReference}) On(id, [this] { UpdateAll(true); });
  On(kExAll, [this] { OnAll(); });
  On(kExModelFile, [this] { OnFileKind(false); });
  On(kExExportFile, [this] { OnFileKind(true); });
  // A click checks just the button itself, so each radio handler hands its whole group to
  // ChooseRadio, which unchecks the rest.
  On(kExIso, [this] { ChooseRadio(kExIso, {kExIso, kExAscii}); });
  On(kExAscii, [this] { ChooseRadio(kExAscii, {kExIso, kExAscii}); });
  // The id is captured by value, because the loop variable is gone by the time the handler runs.
  for (const int id : {kExUnixIbm, kExMainframe, kExUnixIso})
    On(id, [this, id] { ChooseRadio(id, {kExUnixIbm, kExMainframe, kExUnixIso}); });
  On(kExVolume, [this] { ChooseRadio(kExVolume, {kExVolume, kExSolid}); });
  On(kExSolid, [this] { ChooseRadio(kExSolid, {kExVolume, kExSolid}); });
  On(kExLogSaveAs, [this] { OnLogSaveAs(); });
  On(kExOutputSaveAs, [this] { OnOutputSaveAs(); });
  On(kExLogMenu, [this] { OnLogMenu(); });
  On(kExAdd, [this] { OnAdd(); });
  On(kExRemove, [this] { OnRemove(); });
  On(kExModify, [this] { OnModify(); });
  On(kExOutputDir, [this] { OnOutputDirectory(); });
  On(kExSaveList, [this] { OnSaveList(); });
  // rows_ is emptied first, since AfterListChange builds the table, the count and the button
  // states from it.
  On(kExClear, [this] {
    rows_.clear();
    AfterListChange();
  });
}

// Sets what is visible at the start, with the advanced options closed. It reads v4_ and
// setup_.batch, so both must be final for the opening state before it runs.
void ExportDialog::Arrange() {
  const bool batch = setup_.batch;
  ShowAll(kBatchOnly, batch);
  ShowAll({kExOutputGroup, kExOutputEdit, kExOutputSaveAs, kExSaveSettings, kExLogMenu}, !batch);
  // A single V4 export has no reference geometry: the box is hidden, disabled and unchecked. For
  // V5 it is unchecked here and Load then gives it the stored value.
  if (!batch) {
    SetVisible(kExReference, !v4_);
    SetEnabled(kExReference, !v4_);
    SetChecked(kExReference, false);
  }
  ShowAll(kV4Basic, v4_ && !batch);
  ShowAll(kV4Single, v4_ && !batch);
  // This hides the advanced set of the current target and picks the background. The two calls
  // below hide both sets, whichever target is current.
  ShowAdvanced(false);
  ShowAll(kV4Advanced, false);
  ShowAll(kV5Advanced, false);
  // The flag, the button's text and the visible set must agree, because OnAdvanced simply inverts
  // the flag.
  advancedCollapsed_ = true;
  SetText(kExAdvanced, "Advanced >>");
  SetVisible(kExAdvanced, true);
  SetEnabled(kExAdvanced, true);
}

// Works on the set of the target that v4_ names at the moment of the call. A change of target
// therefore has to close the options before v4_ changes.
void ExportDialog::ShowAdvanced(bool show) {
  const bool batch = setup_.batch;
  if (!show)
    SetBackground(batch ? "small_ batch_bg_solidworks_cat5.jpg" : "Single_bg_solidworks_cat5.jpg");
  else if (v4_)
    SetBackground("batch_bg_solidworks_cat5.jpg");
  else
    SetBackground(batch ? "batch_bg_solidworks_catv5_advanced.jpg"
                        : "single_bg_solidworks_catv5_advanced.jpg");
  if (v4_) {
    ShowAll(kV4Advanced, show);
    // For a single export Arrange has already shown the basic V4 options for good, so they open
    // and close just in a batch.
    if (setup_.batch) ShowAll(kV4Basic, show);
  } else {
    ShowAll(kV5Advanced, show);
  }
}

void ExportDialog::OnAdvanced() {
  // The flag is turned over first; both lines below read its new value.
  advancedCollapsed_ = !advancedCollapsed_;
  ShowAdvanced(!advancedCollapsed_);
  SetText(kExAdvanced, advancedCollapsed_ ? "Advanced >>" : "Advanced <<");
}

void ExportDialog::OnTarget(bool v4) {
  ChooseRadio(v4 ? kExTargetV4 : kExTargetV5, {kExTargetV5, kExTargetV4});
  // Closes the options while v4_ still names the old target, so that ShowAdvanced hides the set
  // that is open. After the change it would hide the other set and leave this one on the dialog.
  if (!advancedCollapsed_) OnAdvanced();
  v4_ = v4;
  // Must follow the change of v4_, from which LogFormat takes the extension. Switching to V4 turns
  // "Corvantis.html" into "Corvantis.log".
  ShowLogFormat();
  SetVisible(kExReference, !v4);
  SetEnabled(kExReference, !v4);
  // The reference box counts for V5 but not for V4. With the other four checked and this one not,
  // All is checked for V4 and unchecked for V5.
  bool all = IsChecked(kExSolids) && IsChecked(kExSheets) && IsChecked(kExWireframe) &&
             IsChecked(kExPoints);
  if (!v4) all = all && IsChecked(kExReference);
  SetChecked(kExAll, all);
}

// Makes All follow the single boxes. SetChecked runs no handler, so OnAll is not called in turn
// and the boxes stay as the user set them.
void ExportDialog::UpdateAll(bool withReference) {
  bool all = IsChecked(kExSolids) && IsChecked(kExSheets) && IsChecked(kExWireframe) &&
             IsChecked(kExPoints);
  if (withReference) all = all && IsChecked(kExReference);
  SetChecked(kExAll, all);
}

void ExportDialog::OnAll() {
  // The click has toggled it. One on a checked All changes nothing: All may stand checked while
  // the reference-geometry box is not, and that box stays as it is.
  const bool wasChecked = !IsChecked(kExAll);
  // A click never unchecks All. It becomes unchecked when one of the boxes it sums up does,
  // through UpdateAll or OnTarget.
  SetChecked(kExAll, true);
  if (wasChecked) return;
  for (const int id : {kExSolids, kExSheets, kExWireframe, kExPoints, kExReference})
    SetChecked(id, true);
}

// For V5 the view points into settings_.logFormat, so use it before settings_ is assigned again.
// The callers here pass it straight on.
std::string_view ExportDialog::LogFormat() const {
  return v4_ ? kV4LogFormat : std::string_view(settings_.logFormat);
}

void ExportDialog::ShowLogFormat() {
  os::Path log = Text(kExLogEdit);
  // An empty path stays empty; replace_extension would turn it into a file named by the bare
  // extension, such as ".log".
  if (log.empty()) return;
  SetText(kExLogEdit, log.replace_extension(LogFormat()).native());
}

// Reached by the two radio buttons, by Load and by the choice of an output name, so that the
// buttons, the output's extension and the enabled options change together.
void ExportDialog::OnFileKind(bool exportFile) {
  ChooseRadio(exportFile ? kExExportFile : kExModelFile, {kExModelFile, kExExportFile});
  // One document's output shows the extension that the chosen format writes.
  if (v4_ && !setup_.batch) {
    const os::Path output = Text(kExOutputEdit);
    const std::string name = output.filename().native();
    // Just a known extension is exchanged: "gear.model" becomes "gear.exp", while "gear.v2" stays,
    // as its ending may be part of the name.
    if (EndsWithIgnoringCase(name, ".model") || EndsWithIgnoringCase(name, ".exp"))
      SetText(kExOutputEdit,
              os::Path(output).replace_extension(exportFile ? ".exp" : ".model").native());
  }
  // The platform and the title belong to the export file, the code page to the model file. The
  // group that does not apply is disabled but keeps its choice.
  EnableAll({kExUnixIbm, kExMainframe, kExUnixIso}, exportFile);
  EnableAll({kExIso, kExAscii}, !exportFile);
  SetEnabled(kExTitle, exportFile);
}

// Fills the controls from the settings file and the setup, for a single export. The stored values
// come first and the output's name after them, since its extension may overrule the stored format.
void ExportDialog::Load() {
  os::IniFile ini;
  (void)ini.Load(setup_.settingsFile);
  // The target decides which settings are read. OnTranslate saves with the same choice, so V4 and
  // V5 each get their own back.
  const exporting::Target target = v4_ ? exporting::Target::kV4 : exporting::Target::kV5;
  settings_ = exporting::LoadExportSettings(ini, target, setup_.workFolder);
  const exporting::ExportSwitches& s = settings_.switches;
  SetChecked(kExSolids, s.solids);
  SetChecked(kExSheets, s.sheets);
  SetChecked(kExWireframe, s.wireframe);
  SetChecked(kExPoints, s.points);
  SetChecked(kExColours, s.colours);
  if (!v4_) SetChecked(kExReference, settings_.referenceGeometry);
  // For V4 the reference box is hidden and unchecked, so it must not count here, or All could not
  // be checked.
  UpdateAll(!v4_);
  if (v4_) {
    // The output field is still empty at this point, so this call sets the buttons and the enabled
    // states and has no extension to change.
    OnFileKind(settings_.fileKind == 1);
    ChooseRadio(settings_.codePage == 1 ? kExAscii : kExIso, {kExIso, kExAscii});
    const int platforms[] = {kExUnixIbm, kExMainframe, kExUnixIso};
    // A platform outside 0 to 2 is moved to the nearest end, so a stored 7 selects the third
    // button instead of reading past the array.
    ChooseRadio(platforms[std::clamp(settings_.platform, 0, 2)],
                {kExUnixIbm, kExMainframe, kExUnixIso});
    ChooseRadio(settings_.bodyConversion == 1 ? kExSolid : kExVolume, {kExVolume, kExSolid});
    // The same guard as for the platform: the list has three items, so a stored 5 selects the
    // last.
    Mutable(kExDimension).selected = {std::clamp(settings_.dimension, 0, 2)};
    SetChecked(kExSketches, settings_.transferSketches);
    SetText(kExTitle, setup_.title);
  } else {
    Mutable(kExRelease).selected = {settings_.releaseIndex};
    SetChecked(kExFileProperties, settings_.fileProperties);
  }
  // Must stand before the calls of OnFileKind below, which change the extension of the text in
  // this field.
  SetText(kExOutputEdit, setup_.output.native());
  // A V4 output that was named with its extension chose its format.
  if (v4_) {
    const std::string name = setup_.output.filename().native();
    if (EndsWithIgnoringCase(name, ".exp")) OnFileKind(true);
    if (EndsWithIgnoringCase(name, ".model")) OnFileKind(false);
    // Comes last and so wins over the extension. With "gear.model" and kind 1 the field ends as
    // "gear.exp".
    if (setup_.v4FileKind) OnFileKind(*setup_.v4FileKind == 1);
  }
  // Derived from the output that was handed in, by the stored path mode. LogFormat reads
  // settings_, which has to be loaded by now.
  SetText(kExLogEdit,
          exporting::MakeLogPath(setup_.output, settings_.logPathMode,
                                 setup_.document.parent_path(), settings_.logFolder, LogFormat())
              .native());
}

// Takes a new log path only after two tests, on its characters and on write access. A cancelled or
// refused choice leaves both the path and the mode as they were.
void ExportDialog::OnLogSaveAs() {
  if (!setup_.prompt) return;
  const os::Path current = Text(kExLogEdit);
  const std::optional<std::string> chosen =
      FileDialogMS(*setup_.prompt)
          .SaveFile("Save Log file", "Log Files (*.html)|*.html|Log Files (*.Log)|*.Log||",
                    current.parent_path().native(), current.filename().native());
  if (!chosen) return;
  // The log's writers take only ASCII in its path: such a choice keeps the path as it was.
  if (std::ranges::any_of(*chosen, [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
    // The answer is not used: either button leads back to the dialog with the old path.
    setup_.prompt->Ask("File Path contains unsupported characters.", "Quilmora",
                       MessageIcon::Warning, host::MessageButtons::OkCancel);
    return;
  }
  // CheckWritable gives a true value when the path cannot be written, so a true result is the
  // refusal.
  if (os::CheckWritable(*chosen)) {
    Tell("Check the write permissions of log file directory: " +
         os::Path(*chosen).parent_path().native() + "/");
    return;
  }
  SetText(kExLogEdit, *chosen);
  // From here on the path is the user's own, and OnOutputSaveAs no longer derives a new one when
  // the output changes.
  settings_.logPathMode = exporting::LogPathMode::kSpecified;
}

// Takes a new output name and keeps the format buttons and the log path in step with it.
void ExportDialog::OnOutputSaveAs() {
  if (!setup_.prompt) return;
  const os::Path current = Text(kExOutputEdit);
  const std::optional<std::string> chosen =
      FileDialogMS(*setup_.prompt)
          .SaveFile("Save CATIA file",
                    v4_ ? "CATIA V4 Files (*.model;*.exp)|*.model;*.exp|"
                        : "CATIA V5 Files (*.CATPart;*.CATProduct)|*.CATPart;*.CATProduct|",
                    current.parent_path().native(), current.filename().native());
  if (!chosen) return;
  os::Path output = *chosen;
  if (v4_) {
    // The extension chooses the format; without one, the format chosen gives it.
    if (EndsWithIgnoringCase(output.filename().native(), ".exp"))
      OnFileKind(true);
    else if (EndsWithIgnoringCase(output.filename().native(), ".model"))
      OnFileKind(false);
    else
      output += IsChecked(kExExportFile) ? ".exp" : ".model";
  } else {
    // The flatten argument is false because the V5 flatten box belongs to the batch and is hidden
    // here.
    output = exporting::SingleOutputPath(output, setup_.assembly, false);
  }
  // Set after OnFileKind, which works on the path that the field held before; this line then puts
  // the new one in its place.
  SetText(kExOutputEdit, output.native());
  // A log path that follows the output moves along with it; one that the user specified stays.
  if (settings_.logPathMode != exporting::LogPathMode::kSpecified)
    SetText(kExLogEdit,
            exporting::MakeLogPath(output, settings_.logPathMode, setup_.document.parent_path(),
                                   settings_.logFolder, LogFormat())
                .native());
}

void ExportDialog::OnLogMenu() {
  if (!setup_.prompt || setup_.batch) return;
  // The menu's entries stand in the order of LogPathMode's values, so the mode's number marks the
  // current entry and the chosen position is cast back. A new entry must keep the two in step.
  const int current = static_cast<int>(settings_.logPathMode);
  // The saved path can be chosen only if the settings hold a log folder.
  const bool saved = !settings_.logFolder.empty();
  const std::optional<int> chosen =
      setup_.prompt->Popup(kExLogMenu, {{"&Input file path", true, current == 0},
                                        {"&Saved path", saved, current == 1},
                                        {"S&pecified path", true, current == 2}});
  // Covers a dismissed menu as well as a position that has no mode, before the cast below.
  if (!chosen || *chosen < 0 || *chosen > 2) return;
  settings_.logPathMode = static_cast<exporting::LogPathMode>(*chosen);
  // Nothing is derived for a specified path: the field keeps its text, and from now on a change of
  // the output leaves it alone.
  if (settings_.logPathMode == exporting::LogPathMode::kSpecified) return;
  SetText(kExLogEdit,
          exporting::MakeLogPath(Text(kExOutputEdit), settings_.logPathMode,
                                 setup_.document.parent_path(), settings_.logFolder, LogFormat())
              .native());
}

// ---- Batch list ----------------------------------------------------------------------------

namespace {

// A row's outputs go to a folder named by the first characters of the document's base name.
constexpr std::size_t kShortNameLength = 11;

// Counts characters, not bytes, so that the cut never splits one. "Gehäuse oben" gives "Gehäuse
// obe", which is 11 characters but 12 bytes, as the third loop step below the blank ä takes two. A
// shorter name comes back whole.
std::string ShortFolderName(std::string_view base) {
  std::string name;
  for (std::size_t count = 0, i = 0; i < base.size() && count < kShortNameLength; ++count) {
    // A character is whole, whatever the length of its UTF-8 form.
    std::size_t next = i + 1;
    while (next < base.size() && (static_cast<unsigned char>(base[next]) & 0xC0) == 0x80) ++next;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so i to next spans one whole
    // character.
    name.append(base.substr(i, next - i));
    i = next;
  }
  return name;
}

// For a chosen output the short name stops at its last blank, which becomes '_'.
std::string CutAtLastBlank(std::string name) {
  // "Front plate" becomes "Front_"; a name without a blank stays as it is. DefaultRowOutput, in
  // contrast, keeps what follows the blank.
  if (const std::size_t blank = name.rfind(' '); blank != std::string::npos)
    name = name.substr(0, blank) + '_';
  return name;
}

// A new row's output: in the first free folder of its short name, under the document's own name
// made safe.
os::Path DefaultRowOutput(const os::Path& workFolder, const os::Path& input, bool dropped) {
  // The stem has no extension, and the row is stored without one too: Request or the run adds what
  // the target needs.
  const std::string base = input.stem().native();
  std::string folderName = ShortFolderName(base);
  if (dropped) {
    // A dropped document changes just a blank in the 11th place: "Gear wheel left" gives "Gear
    // wheel_", while "Front plate" keeps its blank.
    if (folderName.size() == kShortNameLength && folderName.back() == ' ') folderName.back() = '_';
  } else if (const std::size_t blank = folderName.rfind(' '); blank != std::string::npos) {
    // For a picked document the last blank is replaced wherever it stands: "Front plate" gives
    // "Front_plate".
    folderName[blank] = '_';
  }
  os::Path folder = workFolder / folderName;
  std::error_code ignored;
  // If "Front_plate" exists, "Front_plate1" is tried, then "Front_plate2". With the error code
  // exists does not throw but answers false, which ends the search. The folder is not created
  // here.
  for (int n = 1; std::filesystem::exists(folder, ignored); ++n)
    folder = workFolder / (folderName + std::to_string(n));
  return SanitizeFileName((folder / os::SafeFileName(base)).native(), false);
}

}  // namespace

// rows_ is the list itself and the table a copy of it for display. Call this after each change of
// rows_, or the table, the selection, the count and the buttons no longer match it.
void ExportDialog::AfterListChange() {
  Control& list = Mutable(kExList);
  list.rows.clear();
  for (const BatchRow& row : rows_) list.rows.push_back({row.input.native(), row.output.native()});
  // After rows have gone, a selected index may lie past the end. Dropping it keeps the rule that
  // OnModify and OnOutputDirectory rely on when they use the selection to index rows_.
  std::erase_if(list.selected, [&](int index) { return index >= int(rows_.size()); });
  EnableAll(kListButtons, !rows_.empty());
  SetText(kExCount, std::to_string(rows_.size()));
}

void ExportDialog::AddDocuments(const std::vector<std::string>& paths, bool dropped) {
  // The documents of one Add go after the rows there were, in the reverse of the picker's order.
  const std::size_t at = rows_.size();
  // Each path is judged alone: one that is refused, unknown or already listed is skipped and the
  // rest go on.
  for (const std::string& name : paths) {
    const os::Path path = name;
    if (dropped) {
      std::error_code error;
      // Opening the file for reading is the test for permission; the stream is closed again at
      // once.
      if (std::filesystem::is_directory(path, error) || !std::ifstream(path)) {
        Tell("The dropped item may be a folder / not having read permission");
        continue;
      }
    }
    // A batch list brings its own rows, with their outputs, so it skips the steps for a document
    // below.
    if (path.extension().native() == ".w2c") {
      const exporting::BatchListRead read = exporting::ReadBatchList(path, rows_);
      if (read.skippedMissing)
        Tell("Input file(s) which does not exists are skipped.", MessageIcon::Information);
      continue;
    }
    // Files that are not documents of a known type are passed over without a message.
    if (!exporting::DocumentTypeOf(path)) continue;
    // An input is listed once. The paths are compared as written, without a look at the disk.
    if (std::any_of(rows_.begin(), rows_.end(),
                    [&](const BatchRow& row) { return row.input == path; }))
      continue;
    const BatchRow row{path, DefaultRowOutput(setup_.workFolder, path, dropped)};
    // Picked documents all go in at the same place, dropped ones at the end. With A listed, B and
    // C give A, C, B when picked and A, B, C when dropped.
    rows_.insert(dropped ? rows_.end() : rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
  }
  AfterListChange();
}

void ExportDialog::OnAdd() {
  if (!setup_.prompt) return;
  AddDocuments(
      FileDialogMS(*setup_.prompt)
          .OpenFiles(
              "Select SOLIDWORKS File",
              "SOLIDWORKS Files (*.sldprt;*.sldasm)|*.sldprt;*.sldasm|W2C Files (*.w2c)|*.w2c|",
              setup_.workFolder.native(), true),
      false);
}

void ExportDialog::Drop(const std::vector<std::string>& paths) {
  // A single export has no list, so a drop there does nothing.
  if (setup_.batch) AddDocuments(paths, true);
}

void ExportDialog::OnRemove() {
  // EraseSelected also clears the selection, so no index is left that names a row which has moved
  // up.
  if (!EraseSelected(kExList, rows_)) {
    Tell("Please select the file(s) from the list to remove", MessageIcon::Information);
    return;
  }
  AfterListChange();
}

void ExportDialog::DeleteKey(int id) {
  // The key acts as the Remove button, with the same message when nothing is selected; for other
  // controls it does nothing.
  if (id == kExList) OnRemove();
}

// Asks for a new output for each selected row in turn. The table is refreshed once, after the
// last.
void ExportDialog::OnModify() {
  const std::vector<int> selected = At(kExList).selected;
  if (selected.empty()) {
    Tell("Please select the file to modify the output path", MessageIcon::Information);
    return;
  }
  if (!setup_.prompt) return;
  for (const int index : selected) {
    BatchRow& row = rows_[index];
    const std::optional<std::string> chosen =
        FileDialogMS(*setup_.prompt)
            .SaveFile("Modify the output file",
                      v4_ ? "CATIA V4 Files (*.model;*.exp)|*.model;*.exp|"
                          : "CATIA V5 Files (*.CATPart;*.CATProduct)|*.CATPart;*.CATProduct|",
                      row.output.parent_path().native(), row.output.filename().native());
    // Cancelling skips this row alone; the next selected row is still asked for.
    if (!chosen) continue;
    // The chosen file goes into a folder of its own short name.
    const os::Path picked = *chosen;
    // "out/Front plate.CATPart" becomes "out/Front_/Front plate.CATPart".
    os::Path output = picked.parent_path() /
                      CutAtLastBlank(ShortFolderName(picked.stem().native())) / picked.filename();
    if (v4_) {
      // The run adds the format's extension itself: keeping the chosen one would double it.
      row.output = output.replace_extension();
    } else {
      // Shown as it will be written: the document's kind sets the extension, and a part never
      // becomes a product.
      const bool assembly = EqualsIgnoringCase(row.input.extension().string(), ".SLDASM");
      // For a part the extension is taken off first, so that SingleOutputPath can set the one for
      // a part.
      if (!assembly && EndsWithIgnoringCase(output.filename().native(), ".CATProduct"))
        output.replace_extension();
      row.output = exporting::SingleOutputPath(output, assembly, IsChecked(kExFlattenV5));
    }
  }
  AfterListChange();
}

// Moves the outputs of the selected rows below one folder. Their file names stay, and each gets a
// subfolder of its own short name.
void ExportDialog::OnOutputDirectory() {
  const std::vector<int> selected = At(kExList).selected;
  if (selected.empty()) {
    Tell("Please select the file(s) from list to set output directory.", MessageIcon::Information);
    return;
  }
  if (!setup_.prompt) return;
  std::optional<std::string> chosen;
  // A folder that cannot be written is refused, and the user chooses another.
  for (;;) {
    chosen = setup_.prompt->ChooseFolder("Choose output file folder.");
    if (!chosen || chosen->empty()) return;
    // Named as a folder, with one separator at its end.
    const os::Path folder = os::Path(*chosen) / "";
    // The test needs a file path, so it asks about a file "_" in the folder. No error means that
    // the folder can be written and ends the loop.
    if (!os::CheckWritable(folder / "_")) break;
    Tell("The Output Path " + folder.native() + " is write protected.", MessageIcon::Information);
  }
  for (const int index : selected) {
    BatchRow& row = rows_[index];
    const std::string name = row.output.stem().native();
    // A row with the output name "Front plate" and the folder "out" gets "out/Front_/Front plate".
    // The name comes from the row's output, so one set with Modify is kept.
    row.output = os::Path(*chosen) / CutAtLastBlank(ShortFolderName(name)) / row.output.filename();
  }
  AfterListChange();
}

void ExportDialog::OnSaveList() {
  // SaveBatchListAs itself deals with a missing prompt, an empty list and a failed write, so
  // nothing is tested here.
  SaveBatchListAs(setup_.prompt, kExportCaption, rows_.empty(), ".w2c", setup_.workFolder,
                  [this](const os::Path& path) { return exporting::SaveBatchList(path, rows_); });
}

// ---- Translate -----------------------------------------------------------------------------

exporting::ExportSettings ExportDialog::FromControls() const {
  // Starts from a copy of settings_, so that values without a control here, such as the log's
  // folder and path mode, are carried over.
  exporting::ExportSettings settings = settings_;
  exporting::ExportSwitches& s = settings.switches;
  s.solids = IsChecked(kExSolids);
  s.sheets = IsChecked(kExSheets);
  s.wireframe = IsChecked(kExWireframe);
  s.points = IsChecked(kExPoints);
  s.colours = IsChecked(kExColours);
  // Visibility counts as well: in a batch the box starts checked and OnTarget hides it for V4
  // without unchecking it, so the check alone would ask V4 for reference geometry.
  settings.referenceGeometry = IsVisible(kExReference) && IsChecked(kExReference);
  // A batch has one box for both targets.
  s.flatten = setup_.batch && IsChecked(kExFlattenV5);
  // The V4 flatten box is hidden in a batch, so the shared box is read there and the V4 box for a
  // single export.
  settings.v4Flatten = setup_.batch ? s.flatten : IsChecked(kExFlattenV4);
  settings.transferSketches = IsChecked(kExSketches);
  settings.fileKind = IsChecked(kExExportFile) ? 1 : 0;
  settings.codePage = IsChecked(kExAscii) ? 1 : 0;
  // The reverse of the table in Load: IBM850 is 0, the mainframe 1 and ISO8859-1 2. Both places
  // must change together.
  settings.platform = IsChecked(kExMainframe) ? 1 : IsChecked(kExUnixIso) ? 2 : 0;
  settings.bodyConversion = IsChecked(kExSolid) ? 1 : 0;
  const Control& dimension = At(kExDimension);
  // Select can leave a combo box with nothing selected, in which case the first item counts, here
  // and for the release.
  settings.dimension = dimension.selected.empty() ? 0 : dimension.selected[0];
  const Control& release = At(kExRelease);
  settings.releaseIndex = release.selected.empty() ? 0 : release.selected[0];
  settings.fileProperties = IsChecked(kExFileProperties);
  return settings;
}

// Tests the input and ends the dialog only when all of it passes. Each refusal returns with the
// dialog open and settings_ unchanged, so the user can correct the entry and try again.
void ExportDialog::OnTranslate() {
  const exporting::ExportSettings settings = FromControls();
  if (!settings.switches.AnyEntity() && !settings.referenceGeometry) {
    Tell("Select at least one ENTITY");
    return;
  }
  if (v4_ && !settings.switches.AnyEntity() && !IsChecked(kExAll)) {
    Tell("No Entities were selected.");
    return;
  }
  if (setup_.batch && rows_.empty()) {
    Tell("Please add files for batch translation.");
    return;
  }
  const os::Path log = Text(kExLogEdit);
  std::error_code error;
  // The folder is made before the test, so that a new one is not refused. Its error needs no test,
  // since a folder that could not be made shows in CheckWritable.
  std::filesystem::create_directories(log.parent_path(), error);
  if (os::CheckWritable(log)) {
    Tell("Check the write permissions of log file directory: " + log.parent_path().native() + "/");
    return;
  }
  // A batch shows no output field, so its rows' outputs are not tested here.
  if (!setup_.batch) {
    const os::Path output = Text(kExOutputEdit);
    if (output.empty() || os::CheckWritable(output)) {
      Tell("Check the write permissions of output file directory: " +
           output.parent_path().native() + "/");
      return;
    }
  }
  // A batch hides the Save settings box and does not store its choices.
  if (!setup_.batch && IsChecked(kExSaveSettings)) {
    // The file is read before the new values are put in, so that the entries it already has are
    // there when it is written back.
    os::IniFile ini;
    (void)ini.Load(setup_.settingsFile);
    exporting::SaveExportSettings(ini, settings,
                                  v4_ ? exporting::Target::kV4 : exporting::Target::kV5, log);
    std::filesystem::create_directories(setup_.settingsFile.parent_path(), error);
    // A failed save is told but does not stop the translation, which takes its settings from the
    // dialog.
    if (const std::error_code saved = ini.Save(setup_.settingsFile))
      Tell("The settings could not be saved: " + saved.message());
  }
  // Request reads settings_, so the values must be in place before End lets the caller go on.
  settings_ = settings;
  End(true);
}

// Meant for use after Translate was accepted: until then settings_ holds the loaded or default
// values and not those of the controls.
host::ExportRequest ExportDialog::Request() const {
  host::ExportRequest request;
  const exporting::ExportSettings& s = settings_;
  const int kind = s.fileKind;
  if (setup_.batch) {
    // inputs and outputs run in parallel: the same position in both belongs to one row.
    for (const BatchRow& row : rows_) {
      request.inputs.push_back(row.input);
      request.outputs.push_back(row.output);
    }
    // With two or more rows request.output is not set here; the outputs list carries their paths.
    if (rows_.size() == 1) {
      // One row is a single export, whose extension says what it becomes.
      const bool assembly = EqualsIgnoringCase(rows_[0].input.extension().string(), ".SLDASM");
      os::Path output = rows_[0].output;
      if (v4_)
        output += kind == 1 ? ".exp" : ".model";
      else
        output = exporting::SingleOutputPath(output, assembly, s.switches.flatten);
      request.output = output;
    }
  } else {
    request.inputs = {setup_.document};
    request.output = Text(kExOutputEdit);
    if (v4_) {
      request.modelTitle = Text(kExTitle);
      request.modelComment = Text(kExComment);
    }
  }
  // Read after the output is final, since its extension tells a product from a part. The test has
  // no effect for V4, whose target follows the file kind.
  const bool product = EndsWithIgnoringCase(request.output.native(), ".CATProduct");
  request.target = v4_ ? (kind == 1 ? host::ExportTarget::V4Export : host::ExportTarget::V4Model)
                   : product ? host::ExportTarget::V5Product
                             : host::ExportTarget::V5Part;
  // Index 0 is the first release in the combo box, so the number is the first release plus the
  // index.
  request.release = exporting::kFirstRelease + s.releaseIndex;
  request.settingsFile = setup_.settingsFile;
  request.logFile = Text(kExLogEdit);
  const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  // Each value travels as text: switches as "1" or "0", choices as their numbers. The keys are
  // looked up by name, so their spelling has to stay.
  request.settings = {{"Solid", flag(s.switches.solids)},
                      {"Sheet", flag(s.switches.sheets)},
                      {"Wireframe", flag(s.switches.wireframe)},
                      {"Point", flag(s.switches.points)},
                      {"Coordinate", flag(s.referenceGeometry)},
                      {"Colors", flag(s.switches.colours)},
                      {"Flatten assembly", flag(v4_ ? s.v4Flatten : s.switches.flatten)},
                      {"Transfer sketches", flag(s.transferSketches)},
                      {"File format", std::to_string(s.fileKind)},
                      {"Code page", std::to_string(s.codePage)},
                      {"Platform", std::to_string(s.platform)},
                      {"Vol2sol", std::to_string(s.bodyConversion)},
                      {"Dimension", std::to_string(s.dimension)},
                      {"SWFileProperty", flag(s.fileProperties)}};
  return request;
}

void ExportDialog::Tell(const std::string& text, MessageIcon icon) const {
  // Without a prompt the message is dropped, but the caller's refusal still holds.
  if (setup_.prompt) setup_.prompt->Tell(text, kExportCaption, icon);
}

}  // namespace quilmora::addin_v5::dialogs
