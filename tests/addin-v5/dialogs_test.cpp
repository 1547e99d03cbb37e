// The dialogs' rules, driven as a user would: clicks, typed text, picked files and drops.
#include <gtest/gtest.h>

#include "addin-v5/dialogs/batch_file_info.h"
#include "addin-v5/dialogs/export_dialog.h"
#include "addin-v5/dialogs/import_dialog.h"
#include "addin-v5/dialogs/openers.h"
#include "addin-v5/dialogs/small_dialogs.h"
#include "addin-v5/import/import_run.h"
#include "dialog_script.h"
#include "host/host.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora::addin_v5::dialogs {
namespace {

using test::FakeV4Reader;
using test::ScriptedPrompt;
using test::ScriptedViews;

// The setups hold a pointer to prompt_ and a lambda over this, so a dialog must not outlive its
// fixture. Dialogs of one test share the prompt and the settings file: messages add up, and what
// one dialog saves the next one reads.
class DialogTest : public testing::Test {
 protected:
  ImportDialogSetup Single(const os::Path& input) {
    // The work folder is named but not created, so the first output folder proposed in it is free
    // unless a test makes one.
    return {.input = input,
            .workFolder = folder_ / "work",
            .settingsFile = folder_ / "Quilmora.ini",
            .prompt = &prompt_,
            .showDialog = [this](host::Dialog& d) { return views_.Show(d); }};
  }
  ImportDialogSetup Batch() {
    // A batch starts without an input; its files come by Add or by a drop.
    ImportDialogSetup setup = Single({});
    setup.batch = true;
    return setup;
  }
  // The content is one letter: enough for a dialog that asks whether the file exists, not for a
  // run that reads it.
  os::Path Touch(const std::string& name) {
    const os::Path path = folder_ / name;
    quilmora::test::WriteText(path, "x");
    return path;
  }

  os::TemporaryFolder folder_;
  ScriptedPrompt prompt_;
  ScriptedViews views_;
};

TEST_F(DialogTest, AFirstStartShowsTheDefaults) {
  ImportDialog dialog(Single(folder_ / "in" / "model.CATPart"));
  // The checks are read while the advanced panel is closed: a box has its state whether or not it
  // is visible.
  for (const int id : {kSolid, kSheet, kWires, kSewFaces, kValidateBody, kColours})
    EXPECT_TRUE(dialog.IsChecked(id)) << id;
  for (const int id : {kFta, kParameters, kRefEntity, kHidden, kSaveSettings})
    EXPECT_FALSE(dialog.IsChecked(id)) << id;
  EXPECT_EQ(dialog.Settings().outputPathChoice, PathChoice::kSpecified);
  EXPECT_EQ(dialog.Settings().logPathChoice, PathChoice::kSpecified);
  EXPECT_EQ(dialog.Text(kLogEdit), (folder_ / "work" / "model.html").native());
  // Each single translation gets a model folder of its own.
  EXPECT_EQ(dialog.Text(kOutputEdit), (folder_ / "work" / "model" / "model").native());
  // Once work/model exists, the next dialog proposes work/model_1. The suffix goes to the folder
  // alone; the file in it is still named model.
  std::filesystem::create_directories(folder_ / "work" / "model");
  EXPECT_EQ(ImportDialog(Single(folder_ / "in" / "model.CATPart")).Text(kOutputEdit),
            (folder_ / "work" / "model_1" / "model").native());
  // A longer name gives its folder its first nine characters, without a last blank or period.
  const struct {
    const char* name;
    const char* folder;
  } names[] = {
      {"assembly_front_v2", "assembly_"}, {"ab.cd.ef.gh", "ab.cd.ef"}, {"ninechars", "ninechars"}};
  // "ab.cd.ef.gh" cuts to "ab.cd.ef." and then loses the last period, "assembly_front_v2" cuts to
  // "assembly_", and "ninechars" fits as it is. The file keeps its full name in each case.
  for (const auto& n : names)
    EXPECT_EQ(
        ImportDialog(Single(folder_ / "in" / (std::string(n.name) + ".CATPart"))).Text(kOutputEdit),
        (folder_ / "work" / n.folder / n.name).native());
  // Batch controls are a batch's only, the advanced panel is closed.
  for (const int id : {kFileList, kAdd, kInputV5, kCount, kSewFaces, kRepresentations})
    EXPECT_FALSE(dialog.IsVisible(id)) << id;
  EXPECT_TRUE(dialog.IsVisible(kOutputEdit));
}

TEST_F(DialogTest, TheAdvancedPanelShowsTheOptionsOfTheInput) {
  ImportDialog part(Single(folder_ / "model.CATPart"));
  // One button opens and closes the panel, and its caption tells the state: "<<" while open, ">>"
  // while closed.
  part.Click(kAdvanced);
  EXPECT_EQ(part.Text(kAdvanced), "Advanced <<");
  for (const int id : {kSewFaces, kValidateBody, kFta, kParameters})
    EXPECT_TRUE(part.IsVisible(id));
  EXPECT_FALSE(part.IsVisible(kRepresentations)) << "a part has no representations";
  EXPECT_FALSE(part.IsVisible(kSurface));
  part.Click(kAdvanced);
  EXPECT_EQ(part.Text(kAdvanced), "Advanced >>");
  EXPECT_FALSE(part.IsVisible(kSewFaces));

  ImportDialogSetup product = Single(folder_ / "model.CATProduct");
  // Both the path and isProduct say product here, because the setup carries the flag apart from
  // the file name.
  product.isProduct = true;
  ImportDialog assembly(product);
  assembly.Click(kAdvanced);
  EXPECT_TRUE(assembly.IsVisible(kRepresentations));
  EXPECT_EQ(assembly.At(kRepresentations).items, std::vector<std::string>{"Default"});
}

TEST_F(DialogTest, UncheckingSewFacesUnchecksAndDisablesValidateBody) {
  ImportDialog dialog(Single(folder_ / "model.CATPart"));
  dialog.Click(kAdvanced);
  dialog.Click(kSewFaces);
  EXPECT_FALSE(dialog.IsChecked(kValidateBody));
  EXPECT_FALSE(dialog.IsEnabled(kValidateBody));
  dialog.Click(kValidateBody);  // Disabled: no effect.
  EXPECT_FALSE(dialog.IsChecked(kValidateBody));
  // Checking Sew faces again does more than enable Validate body: it checks it too, although the
  // click that switched sewing off had cleared it.
  dialog.Click(kSewFaces);
  EXPECT_TRUE(dialog.IsChecked(kValidateBody));
  EXPECT_TRUE(dialog.IsEnabled(kValidateBody));
}

TEST_F(DialogTest, WithNoEntityTheDialogSaysSoAndStaysOpen) {
  ImportDialog dialog(Single(folder_ / "model.CATPart"));
  // These three start checked and kRefEntity starts unchecked, so the clicks leave no geometry
  // chosen at all.
  for (const int id : {kSolid, kSheet, kWires}) dialog.Click(id);
  dialog.Click(kTranslate);
  EXPECT_EQ(prompt_.Told("Select at least one ENTITY."), 1);
  EXPECT_FALSE(dialog.Ended());
  // Reference entities alone are geometry enough.
  dialog.Click(kRefEntity);
  // The same dialog is used again: a refused Translate leaves it open with its choices, and the
  // next click can succeed.
  dialog.Click(kTranslate);
  EXPECT_TRUE(dialog.Ended() && dialog.Accepted());
}

TEST_F(DialogTest, TranslateProducesTheDocumentAndTheSettingsReturn) {
  const os::Path input = quilmora::test::SourceFolder() / "examples" / "bracket.CATPart";
  // The run reports to a prompt of its own, so its messages do not mix with those of the dialog in
  // prompt_.
  ScriptedPrompt quiet;
  host::Application sw{host::HostOptions{.prompt = &quiet}};
  host::InstallDefaultTemplates(sw, folder_ / "templates");
  {
    ImportDialog dialog(Single(input));
    // Colours start checked and FTA starts unchecked, so both clicks move away from the defaults.
    // A second dialog that merely showed the defaults would fail the checks below.
    dialog.Click(kColours);
    dialog.Click(kAdvanced);
    dialog.Click(kFta);
    dialog.Click(kSaveSettings);
    // The folder logs does not exist yet; the log file found in it after the run shows that it was
    // made on the way.
    dialog.Edit(kLogEdit, (folder_ / "logs" / "bracket.log").native());
    dialog.Click(kTranslate);
    // Request() is taken from an accepted dialog, so a refusal stops the test here and prints what
    // the dialog said.
    ASSERT_TRUE(dialog.Ended() && dialog.Accepted()) << testing::PrintToString(prompt_.told);
    const host::RunReport report = RunImport(sw, dialog.Request(), quiet, views_.progress);
    ASSERT_EQ(report.result, host::S_OK) << report.error << testing::PrintToString(quiet.told);
    ASSERT_EQ(report.outputs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(report.outputs[0]));
    // "bracket" has seven characters and its folder was free, so the name is neither cut nor given
    // a suffix.
    EXPECT_EQ(report.outputs[0].parent_path(), folder_ / "work" / "bracket");
    EXPECT_EQ(sw.GetDocumentCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "logs" / "bracket.log"));
  }
  ImportDialog again(Single(input));
  EXPECT_FALSE(again.IsChecked(kColours));
  EXPECT_TRUE(again.IsChecked(kFta));
  EXPECT_TRUE(again.IsChecked(kSolid));
  // Neither value was chosen by itself: the format and the folder both come from the path typed
  // into the log edit.
  EXPECT_EQ(again.Settings().logFormat, ".log");
  EXPECT_EQ(again.Settings().logFolder, folder_ / "logs") << "the saved path of the log menu";
  // Cancel saves nothing.
  again.Click(kColours);
  again.Click(kCancel);
  // Colours were saved unchecked, then checked in the dialog that was cancelled. A third dialog
  // still shows them unchecked, so the click did not reach the settings file.
  EXPECT_FALSE(ImportDialog(Single(input)).IsChecked(kColours));
}

// A chosen file whose own name holds '@' is warned of, once, and kept; a folder's '@' is not.
TEST_F(DialogTest, AFileNameWithAnAtSignIsWarnedOf) {
  const std::string kWarning = "SOLIDWORKS does not support filenames containing '@' symbol.";
  std::filesystem::create_directories(folder_ / "a@b");
  const struct {
    std::vector<std::string> names;
    int warnings;
  } cases[] = {{{"plain.CATPart"}, 0},
               {{"a@b/plain.CATPart"}, 0},
               {{"part@1.CATPart"}, 1},
               {{"x@1.CATPart", "y@2.CATPart", "plain.CATPart"}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    ImportDialog dialog(Batch());
    // All names of a case go into one queue entry, which is one answer of the picker. That is how
    // the last case can show one warning for two '@' names.
    std::vector<std::string> paths;
    for (const std::string& name : c.names) paths.push_back(Touch(name).native());
    // The prompt lives through all cases and its messages add up, so the difference is compared.
    const int before = prompt_.Told(kWarning);
    prompt_.files.push_back(paths);
    dialog.Click(kAdd);
    EXPECT_EQ(prompt_.Told(kWarning) - before, c.warnings);
    // The warning does not reject anything: every picked file has its row.
    EXPECT_EQ(dialog.At(kFileList).rows.size(), c.names.size());
  }
  // The output's picker too.
  ImportDialog single(Single(Touch("in.CATPart")));
  const int before = prompt_.Told(kWarning);
  prompt_.saves.push_back((folder_ / "out@1.sldprt").native());
  single.Click(kOutputSaveAs);
  EXPECT_EQ(prompt_.Told(kWarning) - before, 1);
}

TEST_F(DialogTest, AnImportListSurvivesSaveAndLoadAndMissingInputsAreToldOnce) {
  const os::Path a = Touch("a part.CATPart"), b = Touch("b.CATProduct"), c = Touch("c.CATPart");
  ImportDialog first(Batch());
  // There is nothing to save while the list is empty; the button follows the row count.
  EXPECT_FALSE(first.IsEnabled(kSaveList));
  prompt_.files.push_back({a.native(), b.native(), c.native()});
  first.Click(kAdd);
  ASSERT_EQ(first.At(kFileList).rows.size(), 3u);
  EXPECT_EQ(first.Text(kCount), "3");
  // One Add puts its files at one place: they show in reverse.
  EXPECT_EQ(first.At(kFileList).rows[0][0], c.native());
  // For an added file the blank in the short folder name becomes '_', while the file name keeps
  // it: "a_part" holds "a part".
  EXPECT_EQ(first.At(kFileList).rows[2][1], (folder_ / "work" / "a_part" / "a part").native());
  // Chosen without an extension; the dialog adds .c2w, as the next check shows.
  prompt_.saves.push_back((folder_ / "list").native());
  first.Click(kSaveList);
  ASSERT_TRUE(std::filesystem::exists(folder_ / "list.c2w"));

  std::filesystem::remove(b);
  ImportDialog second(Batch());
  // The list and one of its own files are picked together. The list brings c, b and a; b is gone
  // from the disk and the separate a is already there, which leaves c and a.
  prompt_.files.push_back({(folder_ / "list.c2w").native(), a.native()});
  second.Click(kAdd);
  EXPECT_EQ(prompt_.Told("Input file(s) which does not exists are skipped."), 1);
  ASSERT_EQ(second.At(kFileList).rows.size(), 2u) << "the missing one and the duplicate go";
  // Whole rows are compared, so the outputs return with their inputs. The order of the saved list
  // holds too, with the gap of b closed: old row 2 is now row 1.
  EXPECT_EQ(second.At(kFileList).rows[0], first.At(kFileList).rows[0]);
  EXPECT_EQ(second.At(kFileList).rows[1], first.At(kFileList).rows[2]);
  EXPECT_TRUE(second.IsEnabled(kSaveList));
}

TEST_F(DialogTest, TheImportListIsEditedAndItsButtonsFollowIt) {
  const os::Path a = Touch("long name of a part.CATPart");
  ImportDialog dialog(Batch());
  // A drop cuts the short name at its last blank.
  dialog.Drop({a.native(), (folder_ / "").native()});
  EXPECT_EQ(prompt_.Told("The dropped item may be a folder / not having read permission"), 1);
  ASSERT_EQ(dialog.At(kFileList).rows.size(), 1u);
  // The folder keeps the words "long name" and gets '_' for the blank at which it was cut; the
  // file keeps the whole name.
  EXPECT_EQ(dialog.At(kFileList).rows[0][1],
            (folder_ / "work" / "long name_" / "long name of a part").native());
  // No row is selected yet, so Modify asks for a selection and opens no picker. The queued answer
  // must therefore come after this click.
  dialog.Click(kModify);
  EXPECT_EQ(prompt_.Told("Please select the file to modify the output path"), 1);
  dialog.Select(kFileList, {0});
  prompt_.saves.push_back((folder_ / "out" / "x.SLDPRT").native());
  // The chosen out/x.SLDPRT becomes out/x/x: a folder named after the file is put between, as for
  // the outputs that the dialog proposes itself.
  dialog.Click(kModify);
  // Without the extension, which the run adds.
  EXPECT_EQ(dialog.At(kFileList).rows[0][1], (folder_ / "out" / "x" / "x").native());
  // Row 0 is still selected from the Modify above, and the key removes the selected row.
  dialog.DeleteKey(kFileList);
  EXPECT_TRUE(dialog.At(kFileList).rows.empty());
  // With the last row gone, the buttons that work on rows or on the list are disabled again.
  for (const int id : {kRemove, kModify, kOutputDir, kSaveList, kClear})
    EXPECT_FALSE(dialog.IsEnabled(id)) << id;
  EXPECT_EQ(dialog.Text(kCount), "0");
  dialog.Click(kTranslate);
  EXPECT_EQ(prompt_.Told("Please add files for batch translation."), 1);
  EXPECT_FALSE(dialog.Ended());
}

TEST_F(DialogTest, SwitchingTheInputKindEmptiesTheListAndClosesThePanel) {
  // Batch() leaves v4Reader unset. The first half does not need it; the V4 half depends on its
  // absence.
  ImportDialog dialog(Batch());
  prompt_.files.push_back({Touch("a.CATPart").native()});
  dialog.Click(kAdd);
  dialog.Click(kAdvanced);
  // The rows cannot stay over the switch: a V4 list has three columns and a V5 list two. Closing
  // the panel matters as well, since each kind has its own advanced options.
  dialog.Click(kInputV4);
  EXPECT_TRUE(dialog.At(kFileList).rows.empty());
  EXPECT_EQ(dialog.At(kFileList).columns.size(), 3u);
  EXPECT_EQ(dialog.Text(kAdvanced), "Advanced >>");
  EXPECT_FALSE(dialog.IsVisible(kRefEntity));
  dialog.Click(kAdvanced);
  EXPECT_TRUE(dialog.IsVisible(kSurface));
  EXPECT_FALSE(dialog.IsVisible(kSewFaces));
  // Without the outside reader no V4 file gets in, and nothing is translated.
  prompt_.files.push_back({Touch("a.model").native()});
  dialog.Click(kAdd);
  EXPECT_TRUE(dialog.At(kFileList).rows.empty());
  dialog.Click(kTranslate);
  EXPECT_FALSE(dialog.Ended());
  // The last message is searched for a part of its text, because both the Add and the Translate
  // above may have spoken.
  EXPECT_NE(prompt_.told.back().find("outside CATIA V4 reader"), std::string::npos);
  dialog.Click(kInputV5);
  EXPECT_EQ(dialog.At(kFileList).columns.size(), 2u);
  EXPECT_TRUE(dialog.IsVisible(kRefEntity));
}

TEST_F(DialogTest, RepresentationsAreAddedOnceAndDefaultStays) {
  ImportDialogSetup setup = Single(folder_ / "p.CATProduct");
  setup.isProduct = true;
  ImportDialog dialog(setup);
  dialog.Click(kAdvanced);
  // Sets what the nested dialog will do the next time it is shown. The text is captured by value
  // because the script runs after this lambda has returned.
  const auto name = [&](std::string text) {
    views_.script = [text](host::Dialog& adding) {
      adding.Edit(AddRepresentationDialog::kNameEdit, text);
      adding.Click(1);
    };
  };
  name("");
  dialog.Click(kAddRepresentation);
  EXPECT_EQ(prompt_.Told("Representation name cannot be empty"), 1);
  // The comparison is exact, so "default" stands beside "Default"; the same spelling a second time
  // is refused.
  name("default");  // Names differ by case.
  dialog.Click(kAddRepresentation);
  name("default");
  dialog.Click(kAddRepresentation);
  EXPECT_EQ(prompt_.Told("This Representation already exists"), 1);
  EXPECT_EQ(dialog.At(kRepresentations).items, (std::vector<std::string>{"Default", "default"}));
  // Default is still selected after the additions, so Remove meets the one entry that must stay.
  dialog.Click(kRemoveRepresentation);
  EXPECT_EQ(prompt_.Told("This representation cannot be removed. "), 1);
  dialog.Select(kRepresentations, {1});
  dialog.Click(kRemoveRepresentation);
  EXPECT_EQ(dialog.At(kRepresentations).items, std::vector<std::string>{"Default"});
  // The selected entry was removed, and the selection falls back to index 0, so the list is not
  // left without a choice.
  EXPECT_EQ(dialog.At(kRepresentations).selected, std::vector<int>{0});
}

TEST_F(DialogTest, ThePathMenuOffersOnlyWritableFolders) {
  // The input's folder has to exist, or the first entry of the menu could not be offered as
  // writable.
  std::filesystem::create_directories(folder_ / "in");
  ImportDialog dialog(Single(folder_ / "in" / "m.CATPart"));
  // Queued before the click, because the menu asks for its answer while the click is handled. The
  // answer is an index: 0 is the folder of the input, as the last check shows.
  prompt_.menuAnswers.push_back(0);
  dialog.Click(kOutputMenu);
  ASSERT_EQ(prompt_.menus.size(), 1u);
  EXPECT_TRUE(prompt_.menus[0][0].enabled);
  EXPECT_FALSE(prompt_.menus[0][1].enabled) << "no saved folder yet";
  // Entry 2 carries the mark of the choice in force when the menu opened, the specified path of a
  // first start.
  EXPECT_TRUE(prompt_.menus[0][2].checked);
  EXPECT_EQ(dialog.Text(kOutputEdit), (folder_ / "in" / "m" / "m").native());
  EXPECT_EQ(dialog.Settings().outputPathChoice, PathChoice::kBesideInput);
}

// ---- CATIA V4 ------------------------------------------------------------------------------

class V4DialogTest : public DialogTest {
 protected:
  // Points the per-user data folder into the test's own folder, so that a lookup there does not
  // depend on the machine. The types are what the fake model contains; 5, 13 and 35 are left out,
  // and one test adds them.
  void SetUp() override {
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    for (const int type : {1, 2, 7, 17, 28}) reader_.types[type] = true;
  }
  // The environment belongs to the whole process; without this, later tests would still look into
  // this test's folder.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // The dialog reads the model while it is constructed, so a test must set kind, count, types and
  // status on reader_ before it creates one.
  ImportDialogSetup V4Single() {
    ImportDialogSetup setup = Single(folder_ / "part1.model");
    setup.v4 = true;
    setup.v4Reader = &reader_;
    return setup;
  }
  FakeV4Reader reader_;
};

TEST_F(V4DialogTest, WireframeAloneGivesTheWireTypesAndTheWireframeMark) {
  ImportDialog dialog(V4Single());
  // The constructor itself can end the dialog when the file cannot be used. Checked before any
  // click, so that such a failure is reported with its message.
  ASSERT_FALSE(dialog.Ended()) << testing::PrintToString(prompt_.told);
  EXPECT_TRUE(dialog.IsChecked(kSolid) && dialog.IsChecked(kVolume) && dialog.IsChecked(kDitto));
  EXPECT_FALSE(dialog.IsEnabled(kSurface)) << "the model has no surfaces";
  EXPECT_EQ(dialog.Text(kOutputEdit), (folder_ / "work" / "part1" / "part1").native());
  dialog.Click(kAdvanced);
  // The first three clicks uncheck what a first start had checked and the fourth checks the wires,
  // which leaves wireframe alone.
  for (const int id : {kSolid, kVolume, kDitto, kWires}) dialog.Click(id);
  EXPECT_FALSE(dialog.IsEnabled(kSewV4)) << "nothing left to sew";
  dialog.Click(kTranslate);
  ASSERT_EQ(reader_.runs.size(), 1u) << testing::PrintToString(prompt_.told);
  const std::vector<std::string>& words = reader_.runs[0];
  // Gives the word that follows an option. A missing option and one at the very end both give an
  // empty string, so options without a value are looked up with find instead.
  const auto after = [&](const std::string& word) {
    const auto at = std::find(words.begin(), words.end(), word);
    return at == words.end() || at + 1 == words.end() ? std::string() : *(at + 1);
  };
  EXPECT_EQ(words[0], kV4ProgramTitle);
  EXPECT_EQ(after("-!"), "1,2,3,8,20,21,22,23,24");
  EXPECT_NE(std::find(words.begin(), words.end(), "-y"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "-k"), words.end()) << "no dittos chosen";
  // The model is passed by its number, which starts at 1, not by its row in the list.
  EXPECT_EQ(after("-m"), "1");
  EXPECT_EQ(std::find(words.begin(), words.end(), "-a"), words.end()) << "every layer chosen";
}

// A session's models keep their dittos: Explode dittos stays off whatever is checked.
TEST_F(V4DialogTest, ASessionKeepsExplodeDittosDisabled) {
  // Kind 3 is a session file and kind 1 a model file.
  reader_.fileKind = 3;
  ImportDialog dialog(V4Single());
  ASSERT_FALSE(dialog.Ended()) << testing::PrintToString(prompt_.told);
  dialog.Click(kAdvanced);
  EXPECT_FALSE(dialog.IsEnabled(kExplodeDittos));
  // Dittos go off and on again before All is clicked. Each click works out anew which boxes are
  // enabled, and none of them may bring Explode dittos back.
  for (const int id : {kDitto, kDitto, kAll}) {
    dialog.Click(id);
    EXPECT_FALSE(dialog.IsEnabled(kExplodeDittos)) << id;
  }
  // A model file's dittos may be exploded.
  reader_.fileKind = 1;
  ImportDialog model(V4Single());
  model.Click(kAdvanced);
  EXPECT_TRUE(model.IsChecked(kDitto));
  EXPECT_TRUE(model.IsEnabled(kExplodeDittos));
}

// A session stands in the model list by its name; its missing model files are told, and a session
// with none of them, or none at all, ends the dialog.
TEST_F(V4DialogTest, ASessionShowsItsNameAndSaysWhichOfItsModelsAreMissing) {
  // Two models, yet the list below has one entry: a session is shown as a whole.
  reader_.fileKind = 3;
  reader_.modelCount = 2;
  const struct {
    int status;
    bool ends;
    const char* told;
  } cases[] = {
      {2, false, nullptr},
      {-2, false,
       "Some of the model files referred by the session file are not present in the path of the "
       "session file."},
      {-3, true,
       "All model files referred by the session file are missing in the path of the session "
       "file."},
      {0, true, "Invalid CATIA Session file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // All cases share one prompt, and the whole list of messages is compared below, so it must
    // start empty.
    prompt_.told.clear();
    // The sign tells the outcomes apart: 2 has its models, -2 lacks some and goes on, -3 lacks all
    // and ends, and 0 is no valid session.
    reader_.sessionStatus = c.status;
    ImportDialog dialog(V4Single());
    EXPECT_EQ(dialog.Ended(), c.ends);
    // Comparing the full list also catches a second message, which a count of the expected text
    // would let through.
    EXPECT_EQ(prompt_.told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    if (c.ends) continue;
    EXPECT_EQ(dialog.At(kModels).items, std::vector<std::string>{"ASSEMBLY SESSION"});
    // The single dialog offers no choice of layers for a session.
    EXPECT_FALSE(dialog.IsEnabled(kLayers));
  }
  // The batch entry of a session shows its name too.
  reader_.sessionStatus = 2;
  // The row asks for models 1 and 2, but a session still shows one entry, its name.
  BatchFileInfoDialog info(prompt_, reader_, folder_ / "a.session", "/o/p", "1,2");
  EXPECT_EQ(info.At(BatchFileInfoDialog::kModels).items,
            std::vector<std::string>{"ASSEMBLY SESSION"});
}

// The V4 run checks its log folder before it closes the dialog, and hands the reader the host's
// schema folder.
TEST_F(V4DialogTest, AV4RunChecksItsLogFolderAndPassesTheHostSchema) {
  ImportDialogSetup setup = V4Single();
  setup.hostSchema = "/host/schema";
  ImportDialog dialog(setup);
  ASSERT_FALSE(dialog.Ended());
  // No folder can be created under /proc, whichever user runs the test, so the check of the log
  // folder is certain to fail.
  dialog.Edit(kLogEdit, "/proc/quilmora-none/logs/run.html");
  dialog.Click(kTranslate);
  EXPECT_FALSE(dialog.Ended());
  // The refusal comes before the reader is called: the folder is checked first, and a failed check
  // costs no translation.
  EXPECT_TRUE(reader_.runs.empty());
  EXPECT_EQ(prompt_.told, std::vector<std::string>{"Check the write permissions of log file "
                                                   "directory: /proc/quilmora-none/logs/"});
  // A folder that does not exist yet is accepted, provided that it can be made.
  dialog.Edit(kLogEdit, (folder_ / "logs" / "run.html").native());
  dialog.Click(kTranslate);
  EXPECT_EQ(reader_.runs.size(), 1u);
  // One entry in all: the constructor, the refused attempt and the run together hand the schema
  // over once.
  EXPECT_EQ(reader_.schemas, std::vector<std::string>{"/host/schema"});
}

TEST_F(V4DialogTest, AChoiceOfNoEntityOrOnlyDittosStaysOpen) {
  ImportDialog dialog(V4Single());
  dialog.Click(kAdvanced);
  // Without Solid and Volume, Ditto is the one box left, and it gets a message of its own: a ditto
  // alone gives nothing to translate.
  dialog.Click(kSolid);
  dialog.Click(kVolume);
  dialog.Click(kTranslate);
  EXPECT_EQ(prompt_.Told("Select at least one entity type other than DITTO."), 1);
  // With Ditto off as well, the choice is empty and the general message applies.
  dialog.Click(kDitto);
  dialog.Click(kTranslate);
  EXPECT_EQ(prompt_.Told("Select at least one ENTITY."), 1);
  EXPECT_FALSE(dialog.Ended());
  EXPECT_TRUE(reader_.runs.empty());
}

TEST_F(V4DialogTest, AFailedFeatureTranslationIsRetriedOnceGeometrically) {
  // Both runs fail, so the second failure must end the matter. The fake repeats its last result,
  // so a further retry would fail too and show as a third run.
  reader_.results = {kV4FeatureFailed, kV4FeatureFailed};
  // Runs for each dialog shown, so the same clicks reach the retry. There the click on Try
  // features changes nothing, and the run is a geometric one.
  views_.script = [](host::Dialog& dialog) {
    dialog.Click(kAdvanced);
    dialog.Click(kTryFeatures);
    dialog.Click(kTranslate);
  };
  // The helper calls this again with another featureMode after a failed feature run, and the
  // opener builds a fresh dialog each time.
  const int result = WithGeometricRetry([&](int featureMode) {
    return OpenV4ImportDialog(views_, folder_ / "part1.model", featureMode, reader_,
                              folder_ / "Quilmora.ini");
  });
  ASSERT_EQ(reader_.runs.size(), 2u) << testing::PrintToString(prompt_.told);
  EXPECT_EQ(reader_.featureModes, (std::vector<bool>{true, false}))
      << "the retry offers no feature mapping";
  // What comes back after two failures is a plain -1, not the reader's own code.
  EXPECT_EQ(result, -1);
}

TEST_F(V4DialogTest, WithoutTheOutsideReaderTheDialogEndsWithAnError) {
  ImportDialogSetup setup = V4Single();
  setup.v4Reader = nullptr;
  ImportDialog dialog(setup);
  // Ended while it was constructed: there is nothing to show, and the caller sees a dialog that
  // was not accepted.
  EXPECT_TRUE(dialog.Ended());
  EXPECT_FALSE(dialog.Accepted());
  ASSERT_FALSE(prompt_.told.empty());
  EXPECT_NE(prompt_.told[0].find("outside CATIA V4 reader"), std::string::npos);
}

TEST_F(V4DialogTest, TheV4ChoicesReturnAndAnotherModelIsRead) {
  // Kind 2 with two models gives a list to choose from, unlike the single entry of a session.
  reader_.fileKind = 2;
  reader_.modelCount = 2;
  {
    // The scope closes the first dialog, with its settings saved by Translate, before the second
    // one reads them.
    ImportDialog dialog(V4Single());
    dialog.Click(kAdvanced);
    dialog.Click(kDitto);
    dialog.Click(kSaveSettings);
    dialog.Click(kTranslate);
    ASSERT_TRUE(dialog.Ended()) << testing::PrintToString(prompt_.told);
  }
  ImportDialog again(V4Single());
  EXPECT_FALSE(again.IsChecked(kDitto)) << "the saved choice, not the first start's";
  EXPECT_TRUE(again.IsChecked(kSolid) && again.IsChecked(kVolume));
  // Each constructor reads model 1. Row 0 is that model again, so it is not read, and row 1 is
  // model 2: together 1, 1, 2.
  again.Select(kModels, {0});
  again.Select(kModels, {1});
  EXPECT_EQ(reader_.modelsAsked, (std::vector<int>{1, 1, 2})) << "the same model is not read again";
}

TEST_F(V4DialogTest, ABatchRowGetsItsModelsAndItsOutput) {
  reader_.fileKind = 2;
  reader_.modelCount = 4;
  BatchFileInfoDialog info(prompt_, reader_, folder_ / "a.exp", "/o/p", "2,4");
  EXPECT_EQ(prompt_.told.size(), 1u) << "several models are told of";
  // With several models chosen, each output is the row's path with the model number appended.
  EXPECT_EQ(info.At(BatchFileInfoDialog::kOutputs).items,
            (std::vector<std::string>{"/o/p2", "/o/p4"}));
  EXPECT_FALSE(info.IsEnabled(BatchFileInfoDialog::kSaveAs)) << "one output per model";
  // Selections are rows from 0 and the model list is numbers from 1, so rows 0 and 3 come back as
  // "1,4".
  info.Select(BatchFileInfoDialog::kModels, {0, 3});
  info.Click(BatchFileInfoDialog::kOk);
  ASSERT_TRUE(info.Ended() && info.Accepted());
  EXPECT_EQ(info.ModelList(), "1,4");
  EXPECT_EQ(info.SelectedCount(), 2);

  BatchFileInfoDialog one(prompt_, reader_, folder_ / "a.exp", "/o/p", "1");
  // An empty selection is refused with a message and the dialog stays open, so the same one can be
  // used for the next steps.
  one.Select(BatchFileInfoDialog::kModels, {});
  one.Click(BatchFileInfoDialog::kOk);
  EXPECT_EQ(prompt_.Told("Please select model title to translate."), 1);
  // One model has one output, so Save As can be used here.
  one.Select(BatchFileInfoDialog::kModels, {1});
  prompt_.saves.push_back("/out/Long name here.sldprt");
  one.Click(BatchFileInfoDialog::kSaveAs);
  one.Click(BatchFileInfoDialog::kOk);
  EXPECT_TRUE(one.OutputChosen());
  // The extension goes and a short folder is put between: the name is cut at a blank, which gives
  // "Long name_".
  EXPECT_EQ(one.OutputFile(), "/out/Long name_/Long name here.sldprt");
  // Every Save As of the process starts in the folder that it remembered at the first, whatever
  // folder is current later.
  std::error_code ignored;
  const os::Path before = std::filesystem::current_path(ignored);
  // Changes the current folder of the whole process. It is set back before the next ASSERT,
  // because a failing one leaves the test at once and would take the change into later tests.
  std::filesystem::current_path(folder_.GetPath(), ignored);
  BatchFileInfoDialog two(prompt_, reader_, folder_ / "a.exp", "/o/p", "1");
  two.Select(BatchFileInfoDialog::kModels, {1});
  // No answer is queued, so this Save As is cancelled; the prompt has recorded its starting folder
  // all the same.
  two.Click(BatchFileInfoDialog::kSaveAs);
  std::filesystem::current_path(before, ignored);
  ASSERT_EQ(prompt_.saveFolders.size(), 2u);
  EXPECT_FALSE(prompt_.saveFolders[0].empty());
  EXPECT_EQ(prompt_.saveFolders[1], prompt_.saveFolders[0]);
}

// Feature mapping takes the solid alone; leaving it gives back what the model's types allow.
TEST_F(V4DialogTest, FeatureModeDisablesWhatItCannotTranslate) {
  // Surfaces, skins and SKD elements besides the fixture's: every box has something to hold.
  for (const int type : {5, 13, 35}) reader_.types[type] = true;
  // Constructed after the types were added, since it reads them once at the start.
  ImportDialog dialog(V4Single());
  dialog.Click(kAdvanced);
  ASSERT_TRUE(dialog.IsEnabled(kTryFeatures));
  const struct {
    int id;
    bool inMode, afterwards;  // Enabled in feature mode, and once it is left.
  } cases[] = {{kSolid, true, true},
               {kSheet, true, true},
               {kDitto, true, true},
               {kAll, false, true},
               {kWires, false, true},
               {kSurface, false, true},
               {kFace, false, false},  // The model has no faces.
               {kSkin, false, true},
               {kSkd, false, true},
               {kVolume, false, true},
               {kSewV4, false, true},
               {kValidateSewn, false, true},
               {kExplodeDittos, false, true},
               {kTransferSketches, false, true},
               {kGroupSheets, false, true},
               {kHidden, false, true},
               {kPreferPolynomial, false, true},
               {kLayers, false, true},
               {kValidateFeature, true, false}};
  // The first click enters the mode and the second leaves it. Faces stay disabled both times
  // because the model has none, and kValidateFeature goes the other way: it is enabled in the mode
  // alone.
  dialog.Click(kTryFeatures);
  for (const auto& c : cases) EXPECT_EQ(dialog.IsEnabled(c.id), c.inMode) << c.id;
  dialog.Click(kTryFeatures);
  for (const auto& c : cases) EXPECT_EQ(dialog.IsEnabled(c.id), c.afterwards) << c.id;
  // Unchecking Solid leaves the mode too.
  dialog.Click(kTryFeatures);
  // Feature mapping needs the solid. With that box off, the mode ends by itself and the other
  // boxes are given back, with no click on kTryFeatures.
  dialog.Click(kSolid);
  EXPECT_FALSE(dialog.IsChecked(kTryFeatures));
  EXPECT_TRUE(dialog.IsEnabled(kAll) && dialog.IsEnabled(kLayers));
}

// A V4 batch goes to the reader whole: the batch's words, and for each row its models and outputs
// by the file's kind.
// A session goes into the batch list only when some of its models are there.
TEST_F(V4DialogTest, ABatchTakesASessionOnlyWithSomeOfItsModels) {
  reader_.fileKind = 3;
  reader_.modelCount = 2;
  const os::Path session = folder_ / "a.session";
  quilmora::test::WriteText(session, "x");
  // The refused status comes first; each status gets a new dialog, so a row cannot carry over.
  for (const int status : {-3, 2}) {
    SCOPED_TRACE(status);
    reader_.sessionStatus = status;
    prompt_.told.clear();
    ImportDialogSetup setup = Batch();
    setup.v4Reader = &reader_;
    ImportDialog dialog(setup);
    // A batch starts with V5 input, so the kind is switched before the session is picked.
    dialog.Click(kInputV4);
    prompt_.files.push_back({session.native()});
    dialog.Click(kAdd);
    EXPECT_EQ(dialog.At(kFileList).rows.size(), status < 0 ? 0u : 1u);
    // The batch names the session file in its message, because several files may be picked at
    // once; the single dialog has another text for the same status.
    EXPECT_EQ(prompt_.told, status < 0
                                ? std::vector<std::string>{"All the models referred by " +
                                                           session.native() + " are missing."}
                                : std::vector<std::string>{});
  }
}

// A library that does not load is said once for each choice of V4, not again for every file.
TEST_F(V4DialogTest, AV4BatchSaysOnceThatItsLibraryDoesNotLoad) {
  // A reader is present but its library does not load, which differs from having no reader: the
  // message comes with the choice of V4, before any file is picked.
  reader_.loads = false;
  const std::string said =
      "The CATIA V4 library could not be loaded, so no CATIA V4 file can be added.";
  ImportDialogSetup setup = Batch();
  setup.v4Reader = &reader_;
  ImportDialog dialog(setup);
  dialog.Click(kInputV4);
  EXPECT_EQ(prompt_.Told(said), 1);
  // Two files in one Add are both refused without a word, since the choice has said why.
  prompt_.files.push_back({Touch("a.model").native(), Touch("b.model").native()});
  dialog.Click(kAdd);
  EXPECT_TRUE(dialog.At(kFileList).rows.empty());
  EXPECT_EQ(prompt_.Told(said), 1);
  // Leaving V4 and choosing it again is a new choice, so the message comes a second time.
  dialog.Click(kInputV5);
  dialog.Click(kInputV4);
  EXPECT_EQ(prompt_.Told(said), 2);
  EXPECT_EQ(prompt_.told.size(), 2u) << testing::PrintToString(prompt_.told);
}

TEST_F(V4DialogTest, AV4BatchHandsEveryRowToTheReader) {
  const struct {
    int kind, count;
    const char* models;
    std::vector<int> expected;
    std::vector<std::string> outputs;  // Under the case's folder.
  } cases[] = {{1, 1, "", {1}, {"a/a"}}, {2, 1, "", {1}, {"a/a"}},
               {3, 5, "", {1}, {"a/a"}}, {2, 3, "1,3", {1, 3}, {"a/a1", "a1/a3"}},
               {4, 1, "", {}, {}},       {7, 2, "1", {}, {}}};
  // Kinds 1 to 3 without a model list give model 1, for a session of five models too. "1,3" gives
  // a/a1 for model 1 and, as folder a is then taken, a1/a3 for model 3. Kinds 4 and 7 go to the
  // reader with empty lists.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // Each case has its own folder, so the outputs of one cannot push those of the next to another
    // folder name.
    const os::Path folder = folder_ / ("case" + std::to_string(n++));
    std::filesystem::create_directories(folder);
    reader_.fileKind = c.kind;
    reader_.modelCount = c.count;
    const os::Path input = folder / "a.model";
    quilmora::test::WriteText(input, "x");
    // Written directly, so that the row can carry the models under test. A false result means that
    // the write succeeded.
    ASSERT_FALSE(
        WriteBatchList(folder / "list.c2w", {{input, folder / "a" / "a", c.models}}, true));
    ImportDialogSetup setup = Batch();
    setup.v4Reader = &reader_;
    ImportDialog dialog(setup);
    dialog.Click(kInputV4);
    prompt_.files.push_back({(folder / "list.c2w").native()});
    dialog.Click(kAdd);
    ASSERT_EQ(dialog.At(kFileList).rows.size(), 1u) << testing::PrintToString(prompt_.told);
    // The reader collects the batches of all cases, so one more than before is expected, and
    // back() is this case's.
    const std::size_t before = reader_.batches.size();
    dialog.Click(kTranslate);
    ASSERT_EQ(reader_.batches.size(), before + 1) << testing::PrintToString(prompt_.told);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_TRUE(reader_.batchOptions.back());
    const std::vector<std::string>& words = reader_.runs.back();
    EXPECT_EQ(words[0], kV4ProgramTitle);
    EXPECT_NE(std::ranges::find(words, "-!"), words.end());
    // The outputs travel with the files of the batch; an output among the common words would hold
    // for all rows alike.
    EXPECT_EQ(std::ranges::find(words, "-o"), words.end()) << "outputs are each row's";
    ASSERT_EQ(reader_.batches.back().size(), 1u);
    const V4BatchFile& file = reader_.batches.back()[0];
    EXPECT_EQ(file.input, input);
    EXPECT_EQ(file.models, c.expected);
    std::vector<std::string> outputs;
    // Taken relative to the case's folder, by the text of the path alone, so the files need not
    // exist.
    for (const os::Path& output : file.outputs)
      outputs.push_back(output.lexically_relative(folder).native());
    EXPECT_EQ(outputs, c.outputs);
  }
  // An empty batch stays open.
  ImportDialogSetup setup = Batch();
  setup.v4Reader = &reader_;
  ImportDialog empty(setup);
  empty.Click(kInputV4);
  empty.Click(kTranslate);
  EXPECT_FALSE(empty.Ended());
  EXPECT_EQ(prompt_.Told("Please add files for batch translation."), 1);
}

// ---- Export --------------------------------------------------------------------------------

class ExportDialogTest : public DialogTest {
 protected:
  // Describes all three uses: a single export has an output path and a batch has none, because
  // there each row keeps its own.
  ExportDialogSetup Setup(bool batch, bool v4) {
    return {.batch = batch,
            .v4 = v4,
            .document = folder_ / "doc.SLDPRT",
            .output = batch ? os::Path() : folder_ / "out" / "doc.CATPart",
            .workFolder = folder_ / "work",
            .settingsFile = folder_ / "Quilmora.ini",
            .prompt = &prompt_};
  }
};

TEST_F(ExportDialogTest, EachModeAndTargetShowsItsControls) {
  // The first pair of lists is checked with the advanced panel closed, the second pair with it
  // open.
  struct Case {
    bool batch, v4;
    std::vector<int> shown, hidden, shownAdvanced, hiddenAdvanced;
  };
  const Case cases[] = {
      {false,
       false,
       {kExOutputEdit, kExReference, kExSaveSettings},
       {kExList, kExTargetV4, kExModelFile, kExTitle, kExRelease},
       {kExRelease, kExFileProperties},
       {kExModelFile}},
      {false,
       true,
       {kExOutputEdit, kExTitle, kExComment, kExFlattenV4, kExVolume, kExDimension},
       {kExReference, kExList, kExModelFile, kExRelease},
       {kExModelFile, kExIso, kExUnixIbm},
       {kExRelease}},
      {true,
       false,
       {kExList, kExAdd, kExTargetV5, kExFlattenV5, kExReference},
       {kExOutputEdit, kExSaveSettings, kExLogMenu, kExModelFile},
       {kExRelease, kExFileProperties},
       {kExModelFile, kExVolume}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "batch " << c.batch << " V4 " << c.v4);
    ExportDialog dialog(Setup(c.batch, c.v4));
    for (const int id : c.shown) EXPECT_TRUE(dialog.IsVisible(id)) << id;
    for (const int id : c.hidden) EXPECT_FALSE(dialog.IsVisible(id)) << id;
    dialog.Click(kExAdvanced);
    EXPECT_EQ(dialog.Text(kExAdvanced), "Advanced <<");
    for (const int id : c.shownAdvanced) EXPECT_TRUE(dialog.IsVisible(id)) << id;
    for (const int id : c.hiddenAdvanced) EXPECT_FALSE(dialog.IsVisible(id)) << id;
    // Closing must hide again what opening showed, so the list of advanced controls is checked in
    // both directions.
    dialog.Click(kExAdvanced);
    EXPECT_EQ(dialog.Text(kExAdvanced), "Advanced >>");
    for (const int id : c.shownAdvanced) EXPECT_FALSE(dialog.IsVisible(id)) << id;
  }
}

TEST_F(ExportDialogTest, ABatchStartsWithEverythingAndSwitchesTarget) {
  ExportDialog dialog(Setup(true, false));
  // Read before the target is switched: these are the starting values of a V5 batch.
  for (const int id :
       {kExSolids, kExSheets, kExWireframe, kExPoints, kExReference, kExAll, kExColours})
    EXPECT_TRUE(dialog.IsChecked(id)) << id;
  EXPECT_EQ(dialog.Text(kExLogEdit), (folder_ / "work" / "Corvantis.html").native());
  dialog.Click(kExAdvanced);
  // The panel is open at this point. The switch closes it, because V4 and V5 have different
  // advanced controls, and the next click opens it with those of V4.
  dialog.Click(kExTargetV4);
  EXPECT_FALSE(dialog.AdvancedShown()) << "a switch collapses the panel";
  EXPECT_FALSE(dialog.IsVisible(kExReference));
  dialog.Click(kExAdvanced);
  for (const int id : {kExModelFile, kExIso, kExUnixIbm, kExVolume, kExDimension, kExSketches})
    EXPECT_TRUE(dialog.IsVisible(id)) << id;
  EXPECT_FALSE(dialog.IsEnabled(kExMainframe)) << "a model file has no platform";
  // The platform choices belong to an export file. Choosing one enables them, but kExAscii stays
  // disabled.
  dialog.Click(kExExportFile);
  EXPECT_TRUE(dialog.IsEnabled(kExMainframe));
  EXPECT_FALSE(dialog.IsEnabled(kExAscii));
}

TEST_F(ExportDialogTest, AllFollowsTheEntityBoxes) {
  ExportDialog dialog(Setup(true, false));
  // All is a summary of the other boxes: unchecking one clears it, and checking it checks them.
  dialog.Click(kExSheets);
  EXPECT_FALSE(dialog.IsChecked(kExAll));
  dialog.Click(kExAll);
  EXPECT_TRUE(dialog.IsChecked(kExSheets) && dialog.IsChecked(kExAll));
  dialog.Click(kExAll);  // A checked All stays as it is.
  EXPECT_TRUE(dialog.IsChecked(kExAll) && dialog.IsChecked(kExSolids));
  dialog.Click(kExReference);
  EXPECT_FALSE(dialog.IsChecked(kExAll));
  // All stands checked beside an unchecked reference-geometry box; a click on it changes nothing.
  dialog.Click(kExSolids);
  dialog.Click(kExSolids);
  ASSERT_TRUE(dialog.IsChecked(kExAll));
  ASSERT_FALSE(dialog.IsChecked(kExReference));
  dialog.Click(kExAll);
  EXPECT_TRUE(dialog.IsChecked(kExAll));
  EXPECT_FALSE(dialog.IsChecked(kExReference));
}

// A V4 save-as hands the target without its extension: the kind that it was chosen with holds,
// whatever the settings last chose.
TEST_F(ExportDialogTest, AV4TargetWithoutItsExtensionKeepsTheKindItWasChosenWith) {
  // The order matters: the first dialog saves its kind, so the second starts from settings that
  // say 1 while its setup says 0, and the setup must win.
  for (const int kind : {1, 0}) {
    ExportDialogSetup setup = Setup(false, true);
    setup.output = folder_ / "out" / "doc";
    setup.v4FileKind = kind;
    ExportDialog dialog(setup);
    EXPECT_EQ(dialog.Text(kExOutputEdit), (folder_ / "out" / "doc").native());
    EXPECT_EQ(dialog.IsChecked(kExExportFile), kind == 1);
    // Settings are saved by an accepted Translate, so both clicks are needed before the next
    // round.
    dialog.Click(kExSaveSettings);  // The next dialog's settings say the other kind.
    dialog.Click(kExTranslate);
    ASSERT_TRUE(dialog.Ended()) << testing::PrintToString(prompt_.told);
    EXPECT_EQ(dialog.Request().target,
              kind == 1 ? host::ExportTarget::V4Export : host::ExportTarget::V4Model);
  }
}

TEST_F(ExportDialogTest, AnExportListSurvivesSaveAndLoadAndModifyShowsTheFileWritten) {
  const os::Path a = Touch("a.SLDPRT"), b = Touch("b.SLDASM");
  ExportDialog first(Setup(true, false));
  prompt_.files.push_back({a.native(), b.native()});
  first.Click(kExAdd);
  ASSERT_EQ(first.Rows().size(), 2u);
  // One Add's documents stand in the reverse of the picker's order.
  EXPECT_EQ(first.Rows()[0].input, b);
  // The chosen file as the run writes it, in a folder of its short name: an extension says part
  // or product, none is the document's own kind.
  const struct {
    const char* chosen;
    int row;
    const char* shown;
  } cases[] = {{"y", 0, "y/y.CATProduct"},
               {"z.CATProduct", 1, "z/z.CATPart"},
               {"my part.CATPart", 0, "my_/my part.CATPart"}};
  // Row 0 is the assembly: no extension gives .CATProduct, and .CATPart is taken as chosen. Row 1
  // is the part, which is written as .CATPart though .CATProduct was picked. The folder of "my
  // part" is cut at its blank to "my_".
  for (const auto& c : cases) {
    first.Select(kExList, {c.row});
    prompt_.saves.push_back((folder_ / "o" / c.chosen).native());
    first.Click(kExModify);
    // Row 0 is changed twice, so the last case is what the list below saves for it.
    EXPECT_EQ(first.Rows()[c.row].output, folder_ / "o" / c.shown) << c.chosen;
  }
  prompt_.saves.push_back((folder_ / "list.w2c").native());
  first.Click(kExSaveList);

  // The part was row 1, so the assembly's row remains as the single one after loading.
  std::filesystem::remove(a);
  ExportDialog second(Setup(true, false));
  // A dropped list is opened and its rows are read, just as when it is picked with Add.
  second.Drop({(folder_ / "list.w2c").native()});
  EXPECT_EQ(prompt_.Told("Input file(s) which does not exists are skipped."), 1);
  ASSERT_EQ(second.Rows().size(), 1u);
  EXPECT_EQ(second.Rows()[0], first.Rows()[0]);
  // Translate must come before Request(), so the lambda does both in that order and keeps the
  // result const.
  const host::ExportRequest request = [&] {
    second.Click(kExTranslate);
    return second.Request();
  }();
  ASSERT_TRUE(second.Ended());
  EXPECT_EQ(request.output, folder_ / "o" / "my_" / "my part.CATPart")
      << "one row: where the row says";
}

// A new row's output lies in the first free folder of the name's first eleven characters, under
// the name made safe; a chosen folder takes the short name up to its last blank.
TEST_F(ExportDialogTest, ARowsOutputFolderIsNamedShort) {
  // The taken name makes the first case go to Bracket1; here the number follows the name without
  // the '_' that an import puts before it.
  std::filesystem::create_directories(folder_ / "work" / "Bracket");
  const struct {
    const char* input;
    bool dropped;
    const char* output;
  } cases[] = {{"Bracket.SLDPRT", false, "Bracket1/Bracket"},
               {"a long name part.SLDPRT", false, "a long_name/a long name part"},
               {"front cover.SLDPRT", true, "front cover/front cover"},
               {"0123456789 ab.SLDPRT", true, "0123456789_/0123456789 ab"},
               // Only the file's own name loses what is not ASCII.
               {"Balanc\xC3\xADn.SLDPRT", false, "Balanc\xC3\xADn/Balanc_n"}};
  std::filesystem::create_directories(folder_ / "chosen");
  // "a long name part" cuts to "a long name", and its last blank becomes '_'. A dropped "front
  // cover" has exactly eleven characters and stays whole, while "0123456789 ab" is cut at its
  // blank. The accented letter is two bytes, but gives one '_' in the file name; the folder keeps
  // it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const os::Path input = Touch(c.input);
    ExportDialog dialog(Setup(true, false));
    if (c.dropped) {
      dialog.Drop({input.native()});
    } else {
      prompt_.files.push_back({input.native()});
      dialog.Click(kExAdd);
    }
    ASSERT_EQ(dialog.Rows().size(), 1u);
    EXPECT_EQ(dialog.Rows()[0].output, folder_ / "work" / c.output);
    // A chosen folder: the short name cut at its last blank.
    dialog.Select(kExList, {0});
    prompt_.folders.push_back((folder_ / "chosen").native());
    dialog.Click(kExOutputDir);
    // An output is the chosen folder, then the short folder, then the file, so two steps up must
    // lead back to the choice.
    EXPECT_EQ(dialog.Rows()[0].output.parent_path().parent_path(), folder_ / "chosen");
  }
  ExportDialog dialog(Setup(true, false));
  {
    // A folder that cannot be written is said, and the browser opens again.
    const os::Path blocked = Touch("blocked");
    prompt_.files.push_back({Touch("Bracket.SLDPRT").native()});
    dialog.Click(kExAdd);
    dialog.Select(kExList, {0});
    prompt_.folders.push_back(blocked.native());
    prompt_.folders.push_back(blocked.native() + "/");
    prompt_.folders.push_back((folder_ / "chosen").native());
    dialog.Click(kExOutputDir);
    // Named with the separator that ends a folder, once, whether it was chosen with one or not.
    EXPECT_EQ(prompt_.Told("The Output Path " + blocked.native() + "/ is write protected."), 2);
    // Three answers were queued and all are used: two refusals, each followed by a new browser,
    // and the folder that is accepted.
    EXPECT_TRUE(prompt_.folders.empty());
    EXPECT_EQ(dialog.Rows()[0].output.parent_path().parent_path(), folder_ / "chosen");
    // Emptied here so that the last check proves that the dropped folder added no row.
    dialog.Click(kExClear);
  }
  dialog.Drop({folder_.GetPath().native()});
  EXPECT_EQ(prompt_.Told("The dropped item may be a folder / not having read permission"), 1);
  EXPECT_TRUE(dialog.Rows().empty());
}

TEST_F(ExportDialogTest, TranslateRefusesNoEntityAndAnEmptyBatch) {
  ExportDialog batch(Setup(true, false));
  batch.Click(kExTranslate);
  EXPECT_EQ(prompt_.Told("Please add files for batch translation."), 1);
  ExportDialog single(Setup(false, false));
  // The four entity boxes go off one by one; each starts checked in a single export.
  for (const int id : {kExSolids, kExSheets, kExWireframe, kExPoints}) single.Click(id);
  single.Click(kExTranslate);
  // The export's text has no period at its end while the import's has one, and Told compares the
  // whole string.
  EXPECT_EQ(prompt_.Told("Select at least one ENTITY"), 1);
  EXPECT_FALSE(single.Ended() || batch.Ended());
}

// A chosen log path must be ASCII and writable; otherwise the path stays as it was.
TEST_F(ExportDialogTest, ALogPathIsTakenOnlyWhenItIsASCIIAndWritable) {
  std::filesystem::create_directories(folder_ / "logs");
  // This folder exists, so its path can fail for its characters alone; "missing" is not created
  // and fails for writing.
  std::filesystem::create_directories(folder_ / "Bücher");
  const struct {
    os::Path chosen;
    const char* told;  // Null when the path is taken.
  } cases[] = {
      {folder_ / "logs" / "run.html", nullptr},
      {folder_ / "Bücher" / "run.html", "File Path contains unsupported characters."},
      {folder_ / "logs" / "résumé.log", "File Path contains unsupported characters."},
      {folder_ / "missing" / "run.html", "Check the write permissions of log file directory: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.native());
    ExportDialog dialog(Setup(false, false));
    // Taken from the new dialog before the picker, to show later that a refused path did not
    // replace it.
    const std::string before = dialog.Text(kExLogEdit);
    prompt_.told.clear();
    prompt_.saves.push_back(c.chosen.native());
    dialog.Click(kExLogSaveAs);
    if (!c.told) {
      EXPECT_TRUE(prompt_.told.empty()) << testing::PrintToString(prompt_.told);
      EXPECT_EQ(dialog.Text(kExLogEdit), c.chosen.native());
      continue;
    }
    ASSERT_EQ(prompt_.told.size(), 1u);
    // The message about permissions goes on with the folder, which differs for each run, so its
    // beginning is compared.
    EXPECT_TRUE(prompt_.told[0].starts_with(c.told)) << prompt_.told[0];
    EXPECT_EQ(dialog.Text(kExLogEdit), before);
  }
}

// ---- Small dialogs -------------------------------------------------------------------------

TEST_F(DialogTest, LinksAndTheLogGoToTheDesktopAsTheyAre) {
  // The name holds blanks and a semicolon, so any splitting or quoting on the way to the desktop
  // would change the string that arrives.
  const os::Path help = Touch("help; rm -rf x.html");
  AboutDialog about(prompt_, help);
  about.Click(AboutDialog::kLink);
  OutputInfoDialog done(prompt_, "Quilmora", "out.SLDPRT", folder_ / "a log.html");
  EXPECT_EQ(done.Text(OutputInfoDialog::kOutput), "Output file : out.SLDPRT");
  done.Click(OutputInfoDialog::kViewLog);
  // Viewing the log also closes the dialog; no further click is needed.
  EXPECT_TRUE(done.Ended());
  EXPECT_EQ(prompt_.opened,
            (std::vector<std::string>{help.native(), (folder_ / "a log.html").native()}));
  // A link's target is trimmed of the blanks around it.
  AboutDialog padded(prompt_, "  " + help.native() + " ");
  padded.Click(AboutDialog::kLink);
  EXPECT_EQ(prompt_.opened.back(), help.native());
  // A help file that does not exist is told of by a message.
  OpenHelp(prompt_, folder_ / "missing.html");
  EXPECT_EQ(prompt_.Told("Help File could not be found"), 1);
}

// Works on the model alone, without fixture, prompt or files, because the rule lies in Edit
// itself.
TEST(DialogModelTest, TypingIntoALinkEditEndsItsLinkMode) {
  class LinkModel final : public DialogModel {
   public:
    // The smallest dialog that can show the rule: one edit, with id 1, that starts as a link.
    LinkModel() : DialogModel("Links") {
      Add({.id = 1, .kind = host::ControlKind::Edit, .text = "log.txt", .link = true});
    }
  } model;
  // The view hands back the text it shows: that is no change.
  model.Edit(1, "log.txt");
  EXPECT_TRUE(model.At(1).link);
  // One more character makes the text differ from what was shown, and from then on the control is
  // an ordinary edit.
  model.Edit(1, "log.txtx");
  EXPECT_FALSE(model.At(1).link);
  EXPECT_EQ(model.Text(1), "log.txtx");
}

}  // namespace
}  // namespace quilmora::addin_v5::dialogs
