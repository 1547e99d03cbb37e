// What driving the dialogs as a person would once got wrong, each through the real windows.
#include <QProgressDialog>
#include <chrono>
#include <fstream>
#include <sstream>

#include "addin-v5/export/export_run.h"
#include "addin-v5/shell/utilities.h"
#include "common/text.h"
#include "ui/window_fixture.h"

namespace quilmora::ui::test {
namespace {

// Works the import and export dialogs and the host window through their real controls, then checks
// the files, logs and messages that come out. Answers to file choices are queued in the prompt
// before the click or command that asks for them, and ModalAnswers does the same for dialogs that
// block. In the tests without a host window, the dialog's Request is handed to RunImport or
// RunExport by the test itself. FilesUnder lists what was written, sorted, and gives an empty list
// for a folder that is missing.
std::vector<os::Path> FilesUnder(const os::Path& folder, std::string_view extension) {
  std::vector<os::Path> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
    if (EndsWithIgnoringCase(entry.path().filename().native(), extension))
      found.push_back(entry.path());
  std::ranges::sort(found);
  return found;
}

// A V4 model file as CATIA writes one: three EBCDIC header cards, the model header, data and index
// records, each behind its length card, and two end cards. Each index entry is five words: its
// length, 191, the type word (type in the high byte), and at byte 10 its layer.
void WriteV4Model(const os::Path& path, std::string_view title,
                  std::initializer_list<std::pair<int, int>> typesAndLayers) {
  // The letters lie in three runs with gaps between them, so each run has its own base: 'P' is
  // 0xD1 + 6 = 0xD7. Other characters, lower case included, turn into 0x40, the blank.
  const auto ebcdic = [](char c) -> char {
    if (c >= 'A' && c <= 'I') return static_cast<char>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R') return static_cast<char>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z') return static_cast<char>(0xE2 + (c - 'S'));
    if (c >= '0' && c <= '9') return static_cast<char>(0xF0 + (c - '0'));
    return '\x40';
  };
  // Three cards of 80 bytes each.
  std::string file(240, '\0');
  // The title fills the first card: cut at 80 characters, or padded with EBCDIC blanks.
  for (std::size_t i = 0; i < 80; ++i) file[i] = ebcdic(i < title.size() ? title[i] : ' ');
  file.replace(80, 8, "CATIA   ");
  for (int i = 0; i < 4; ++i) file[208 + i] = ebcdic("ASCI"[i]);
  file[215] = 'x';
  // Appends a length card and then the bytes, filled up with blanks to whole cards. The length is
  // taken before the filling, so 24 bytes are announced as 24 and take up 80.
  const auto record = [&](std::string bytes) {
    std::string card(80, '\x40');
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // High byte first: 1568 is 0x620 and is written as 00 00 06 20.
    for (int i = 0; i < 4; ++i) card[i] = static_cast<char>(length >> (24 - 8 * i));
    bytes.resize((bytes.size() + 79) / 80 * 80, '\x40');
    file += card + bytes;
  };
  record(std::string(1568, '\0'));
  record(std::string(24, '\0'));
  std::string index;
  // An entry is 40 bytes long, which makes its five words eight bytes each; the fields that are
  // not set stay zero.
  for (const auto& [type, layer] : typesAndLayers) {
    std::string entry(40, '\0');
    entry[1] = 5;
    entry[3] = static_cast<char>(191);
    entry[4] = static_cast<char>(type);
    entry[10] = static_cast<char>(layer);
    index += entry;
  }
  // Zeros follow the last entry, so a reader that steps along by the entries' lengths meets a
  // length of 0 there.
  record(index + std::string(8, '\0'));
  // An end card has FF in the four bytes where a length card has its length.
  for (int i = 0; i < 2; ++i) file += std::string(4, '\xFF') + std::string(76, '\x40');
  quilmora::test::WriteText(path, file);
}

// A file that cannot be opened reads as empty text, which would satisfy a check that some words
// are absent; the log checks below therefore also look for words that must be present.
std::string ReadAll(const os::Path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A progress that the user stops once the first file is written.
class StoppedProgress final : public host::Progress {
 public:
  explicit StoppedProgress(os::Path outputs) : outputs_(std::move(outputs)) {}
  void Start(std::string_view, int) override {}
  void Step(std::string_view, int, int) override {}
  void Status(std::string_view) override {}
  // Looks at the folder each time it is asked, so the run stops at its first question after a part
  // exists. The folder must hold no part when the run begins.
  bool Cancelled() const override { return !FilesUnder(outputs_, ".sldprt").empty(); }
  void Finish() override {}

 private:
  os::Path outputs_;
};

// Calls the import and export runs directly on its own host application. What a run or that host
// says goes to quiet_, while the dialogs ask prompt_, so the two can be told apart.
class FaultTest : public WindowTest {
 protected:
  FaultTest() { host::InstallDefaultTemplates(sw_, folder_ / "templates"); }

  // The V4 export of one document, as the host's Save As opens it.
  ExportDialogSetup V4ExportOfADocument() {
    return {.v4 = true,
            .document = folder_ / "doc.SLDPRT",
            .output = folder_ / "doc.model",
            .workFolder = folder_ / "work",
            .settingsFile = folder_ / "Quilmora.ini",
            .prompt = &prompt_};
  }

  static os::Path Example(const char* name) {
    return quilmora::test::SourceFolder() / "examples" / name;
  }

  // The example product imported and saved: its assembly and parts, for the exports.
  os::Path SavedAssembly() {
    const host::RunReport report = addin_v5::RunImport(sw_,
                                                       {.inputs = {Example("fixture.CATProduct")},
                                                        .outputFolder = folder_ / "sw",
                                                        .settingsFile = folder_ / "Quilmora.ini",
                                                        .logFile = folder_ / "import.html"},
                                                       quiet_, progress_);
    // A function that returns a value cannot use the ASSERT macros, so a failed import is noted
    // here and an empty path goes back to the test.
    EXPECT_EQ(report.result, host::S_OK) << report.error;
    const std::vector<os::Path> assemblies = FilesUnder(folder_ / "sw", ".sldasm");
    EXPECT_EQ(assemblies.size(), 1u);
    return assemblies.empty() ? os::Path() : assemblies[0];
  }

  // A batch of the three example parts into "out", with its log b.html.
  host::RunReport ImportThreeParts(host::Progress& progress) {
    return addin_v5::RunImport(
        sw_,
        {.inputs = {Example("bracket.CATPart"), Example("Pin.CATPart"), Example("Plate.CATPart")},
         .outputFolder = folder_ / "out",
         .settingsFile = folder_ / "Quilmora.ini",
         .logFile = folder_ / "b.html"},
        quiet_, progress);
  }

  // Names neither document nor output: a batch gets its rows from the Add button.
  ExportDialogSetup BatchExport() {
    return {.batch = true,
            .workFolder = folder_ / "work",
            .settingsFile = folder_ / "Quilmora.ini",
            .prompt = &prompt_};
  }

  // Declared before the application, which is given its address and so must be destroyed first.
  ScriptedPrompt quiet_;
  RecordingProgress progress_;
  host::Application sw_{host::HostOptions{.prompt = &quiet_}};
};

TEST_F(FaultTest, SaveAsAndATypedNameWriteOneExtension) {
  // The same name reaches the dialog in two ways, by the Save As picker and by typing, and each
  // way has its own folder so that the files are counted apart.
  for (const bool typed : {false, true}) {
    ImportDialog model(Import(Example("bracket.CATPart")));
    auto window = Open(model);
    // The extension is in upper case and the file written has it in lower case, so an extension
    // added without regard to case would show as name.SLDPRT.sldprt.
    const std::string chosen = (folder_ / (typed ? "typed" : "saved") / "name.SLDPRT").native();
    if (typed) {
      // The field is emptied first, or the typed path would be added to whatever the dialog
      // proposed.
      QLineEdit& edit = Get<QLineEdit>(*window, kOutputEdit);
      edit.clear();
      QTest::keyClicks(&edit, QString::fromStdString(chosen));
    } else {
      // The answer has to be queued before the click, which asks for it at once.
      prompt_.saves.push_back(chosen);
      Click(*window, kOutputSaveAs);
    }
    Click(*window, kTranslate);
    ASSERT_EQ(window->result(), QDialog::Accepted);
    const host::RunReport report = addin_v5::RunImport(sw_, model.Request(), quiet_, progress_);
    ASSERT_EQ(report.result, host::S_OK) << report.error;
    const std::vector<os::Path> written =
        FilesUnder(folder_ / (typed ? "typed" : "saved"), ".sldprt");
    ASSERT_EQ(written.size(), 1u) << typed;
    EXPECT_EQ(written[0].filename(), "name.sldprt") << typed;
  }
}

TEST_F(FaultTest, TheBatchExportsFlattenBoxIsRead) {
  const os::Path assembly = SavedAssembly();
  for (const bool flatten : {true, false}) {
    // Each round writes to a folder of its own, so the products counted below come from that
    // round.
    const os::Path out = folder_ / (flatten ? "flat" : "product");
    ExportDialogSetup setup = BatchExport();
    setup.workFolder = out;
    ExportDialog model(setup);
    auto window = Open(model);
    // Two rows make a batch; one would be a single export.
    prompt_.files.push_back({assembly.native(), FilesUnder(folder_ / "sw", ".sldprt")[0].native()});
    Click(*window, kExAdd);
    ASSERT_EQ(Get<QTableWidget>(*window, kExList).rowCount(), 2);
    if (flatten) Click(*window, kExFlattenV5);
    Click(*window, kExTranslate);
    ASSERT_EQ(window->result(), QDialog::Accepted);
    host::ExportRequest request = model.Request();
    const host::RunReport report = addin_v5::exporting::RunExport(sw_, request, quiet_, progress_);
    ASSERT_EQ(report.translated, 2) << report.error << testing::PrintToString(quiet_.told);
    // With the box ticked the assembly is written without a product file; without it, exactly one
    // is made.
    EXPECT_EQ(FilesUnder(out, ".CATProduct").size(), flatten ? 0u : 1u);
    // The log's row of options: the name, and its value after it.
    const std::string log = ReadAll(report.log);
    const std::size_t row = log.find("&nbsp;Flatten Assembly&nbsp;");
    ASSERT_NE(row, log.npos);
    // Both searches start after the option's name. If the first value found there is the expected
    // one they stop at the same place; if it is the other one, the places differ.
    EXPECT_EQ(log.find("&nbsp;O", row + 1), log.find(flatten ? "&nbsp;ON" : "&nbsp;OFF", row + 1));
  }
}

TEST_F(FaultTest, AStoppedBatchSaysWhatWasTranslatedFailedAndNotStarted) {
  StoppedProgress stopped(folder_ / "out");
  const host::RunReport report = ImportThreeParts(stopped);
  // One translated and two not started make up the three files, so nothing is left over to be
  // counted as failed.
  EXPECT_EQ(report.translated, 1) << report.error << testing::PrintToString(quiet_.told);
  EXPECT_EQ(report.notStarted, 2);
  EXPECT_NE(report.result, host::S_OK);
  const std::string log = ReadAll(report.log);
  EXPECT_EQ(log.find("failed to translate"), log.npos) << "none failed";
  EXPECT_NE(log.find("not started (cancelled)&nbsp: 2"), log.npos);

  OutputInfoDialog done(prompt_, "Quilmora", "", report.log, DoneText(report));
  auto window = Open(done);
  EXPECT_EQ(Get<QLabel>(*window, OutputInfoDialog::kDone).text(),
            "Process cancelled.\nTranslated: 1, failed: 0, not started: 2.");

  // A failure among them is counted as one.
  host::RunReport failing{.taken = 3, .translated = 2};
  // The failure is not stored but worked out: 3 taken less 2 translated leaves 1.
  EXPECT_EQ(DoneText(failing),
            "Process completed with failures.\nTranslated: 2, failed: 1, "
            "not started: 0.");
}

// A progress whose user presses Cancel as the second file begins.
class CancelledInSecondFile final : public host::Progress {
 public:
  void Start(std::string_view, int) override {}
  // One file done means that the second is beginning. The flag stays set from then on, whatever
  // later steps report.
  void Step(std::string_view, int done, int) override { cancelled_ = cancelled_ || done == 1; }
  void Status(std::string_view) override {}
  bool Cancelled() const override { return cancelled_; }
  void Finish() override {}

 private:
  bool cancelled_ = false;
};

// Here the cancel falls inside a file and not between two, so that file is counted as stopped, a
// count of its own beside failed and not started.
TEST_F(FaultTest, AFileThatTheCancelCutsShortIsStoppedNotFailed) {
  CancelledInSecondFile cancelled;
  const host::RunReport report = ImportThreeParts(cancelled);
  EXPECT_EQ(report.translated, 1) << report.error;
  EXPECT_EQ(report.stopped, 1);
  EXPECT_EQ(report.notStarted, 1);
  // The stopped count is part of this text because there is one; the text for a batch stopped
  // between files leaves it out.
  EXPECT_EQ(DoneText(report),
            "Process cancelled.\nTranslated: 1, failed: 0, stopped: 1, not started: 1.");
  const std::string log = ReadAll(report.log);
  EXPECT_EQ(log.find("failed to translate"), log.npos) << "none failed";
  EXPECT_NE(log.find("No. of files stopped (cancelled)"), log.npos);
}

TEST_F(FaultTest, AModifiedExportRowIsWrittenWhereItSays) {
  const os::Path assembly = SavedAssembly();
  const std::vector<os::Path> parts = FilesUnder(folder_ / "sw", ".sldprt");
  ASSERT_FALSE(parts.empty());
  ExportDialog model(BatchExport());
  auto window = Open(model);
  // The part is picked first, yet the assembly ends up in row 0, which the extensions expected
  // below show.
  prompt_.files.push_back({parts[0].native(), assembly.native()});
  Click(*window, kExAdd);
  QTableWidget& table = Get<QTableWidget>(*window, kExList);
  ASSERT_EQ(table.rowCount(), 2);
  // The file goes into a folder named after the part of its name before the blank, with an
  // underscore, so both rows share renamed_. The second choice has no extension and takes that of
  // a product, which is what its row holds.
  const struct {
    int row;
    const char* chosen;
    const char* shown;
  } cases[] = {{1, "renamed part.CATPart", "renamed_/renamed part.CATPart"},
               {0, "renamed product", "renamed_/renamed product.CATProduct"}};
  for (const auto& c : cases) {
    // Modify works on the selected row, so the selection comes first.
    table.selectRow(c.row);
    prompt_.saves.push_back((folder_ / "out" / c.chosen).native());
    Click(*window, kExModify);
    EXPECT_EQ(table.item(c.row, 1)->text().toStdString(), (folder_ / "out" / c.shown).native());
  }
  Click(*window, kExTranslate);
  ASSERT_EQ(window->result(), QDialog::Accepted);
  const host::RunReport report =
      addin_v5::exporting::RunExport(sw_, model.Request(), quiet_, progress_);
  ASSERT_EQ(report.translated, 2) << report.error << testing::PrintToString(quiet_.told);
  // The path shown in the table must be where the file really is after the run.
  for (const auto& c : cases)
    EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / c.shown)) << c.shown;
}

// The export's V4 choices stand on a lighter grey than the dialog, its target choice on the
// dialog's own.
TEST_F(FaultTest, TheV4ChoicesOfTheExportStandOnTheirOwnGround) {
  ExportDialog model(V4ExportOfADocument());
  auto window = Open(model);
  Click(*window, kExAdvanced);
  window->show();
  // Reads the colour from the widget as it is painted, so what its style sheet and its parents
  // contribute is included.
  const auto ground = [&](int id) {
    QWidget& widget = *ControlWidget(*window, id);
    const QImage picture = widget.grab().toImage();
    // Past the caption, at the widget's right end.
    return picture.pixelColor(picture.width() - 2, picture.height() / 2).name().toStdString();
  };
  for (const int id : {kExModelFile, kExIso, kExUnixIbm, kExVolume, kExSolid})
    EXPECT_EQ(ground(id), "#efefef") << id;
  EXPECT_EQ(ground(kExTargetV4), "#dbdae0");
  Picture(*window, "export-v4-ground");
}

TEST_F(FaultTest, TheV4OutputShowsItsFormatAndItsLogIsText) {
  ExportDialog model(V4ExportOfADocument());
  auto window = Open(model);
  QLineEdit& output = Get<QLineEdit>(*window, kExOutputEdit);
  // The log proposed for a V4 export is a .log file beside the document, not the HTML page that
  // the import runs above write.
  EXPECT_TRUE(Get<QLineEdit>(*window, kExLogEdit).text().endsWith("doc.log"));
  Click(*window, kExAdvanced);
  const struct {
    int radio;
    const char* shown;
  } cases[] = {{kExExportFile, "doc.exp"}, {kExModelFile, "doc.model"}};
  // The setup begins with doc.model, so the export file is chosen first: choosing the model file
  // first would change nothing to be seen.
  for (const auto& c : cases) {
    Click(*window, c.radio);
    EXPECT_EQ(output.text().toStdString(), (folder_ / c.shown).native());
  }
  // The output's own picker; a name without extension takes the chosen format's.
  Click(*window, kExExportFile);
  prompt_.saves.push_back((folder_ / "picked").native());
  Click(*window, kExOutputSaveAs);
  EXPECT_EQ(output.text().toStdString(), (folder_ / "picked.exp").native());
  // An export file's model takes the title and comment typed.
  for (const auto& [id, text] : {std::pair{kExTitle, "BRACKET FRONT"}, {kExComment, "as built"}}) {
    // Field and model are both emptied, so what Request returns afterwards can only have come from
    // the keys typed here.
    QLineEdit& edit = Get<QLineEdit>(*window, id);
    edit.clear();
    model.Edit(id, "");
    QTest::keyClicks(&edit, text);
  }
  EXPECT_EQ(model.Request().modelTitle, "BRACKET FRONT");
  EXPECT_EQ(model.Request().modelComment, "as built");
}

TEST_F(FaultTest, TablesKeepNamesWholeAndTheProgressShowsFileAndFaceApart) {
  ImportDialog single(Import(Example("bracket.CATPart")));
  auto singleWindow = Open(single);
  QLabel& input = Get<QLabel>(*singleWindow, kInputFile);
  EXPECT_TRUE(input.isVisible());
  EXPECT_EQ(input.text().toStdString(), Example("bracket.CATPart").native());

  // 68 characters with its extension, and the folder's path is put before it in the table.
  const std::string longName = std::string(60, 'n') + ".CATPart";
  quilmora::test::WriteText(folder_ / longName, "x");
  ImportDialog batch(Import({}, true));
  auto window = Open(batch);
  prompt_.files.push_back({(folder_ / longName).native()});
  Click(*window, kAdd);
  QTableWidget& table = Get<QTableWidget>(*window, kFileList);
  ASSERT_EQ(table.rowCount(), 1);
  // A column may cut its text short on screen, so each cell repeats the whole of it as its
  // tooltip.
  for (int column = 0; column < table.columnCount(); ++column)
    EXPECT_EQ(table.item(0, column)->toolTip(), table.item(0, column)->text()) << column;
  EXPECT_EQ(table.item(0, 0)->text().toStdString(), (folder_ / longName).native());
  // The window may be made larger for long names.
  const QSize before = window->size();
  window->resize(before + QSize(300, 100));
  // Lets the layout act on the new size first; a window held to a fixed size would have sprung
  // back by the comparison.
  QApplication::processEvents();
  EXPECT_EQ(window->size(), before + QSize(300, 100));

  QtDialogViews views;
  host::Progress& progress = views.ProgressWindow();
  progress.Start("Quilmora", 2);
  progress.Step("Processing batch File 1 of 2: a.CATPart", 0, 2);
  progress.Status("Face 3 of 12");
  // The progress window need not be the active modal one, so the top-level widgets are searched if
  // it is not found that way.
  auto* shown = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
  if (!shown)
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) shown = dialog;
  ASSERT_NE(shown, nullptr);
  // Step gives the first line and Status the second, so a new face does not wipe out the name of
  // the file.
  EXPECT_EQ(shown->labelText(), "Processing batch File 1 of 2: a.CATPart\nFace 3 of 12");
  progress.Finish();
}

TEST_F(WindowTest, ALogThatNothingOpensIsSaid) {
  // The prompt now reports that nothing can open a file, which is the case under test; View Log
  // must answer with one message.
  prompt_.canOpen = false;
  OutputInfoDialog done(prompt_, "Quilmora", "", folder_ / "export.html");
  auto window = Open(done);
  Click(*window, OutputInfoDialog::kViewLog);
  ASSERT_EQ(prompt_.told.size(), 1u);
  EXPECT_NE(prompt_.told[0].find("could not be opened"), std::string::npos);
}

// The add-in's menu as it registered it: its submenu in its place, one separator between groups.
TEST_F(HostWindowTest, TheAddinsMenuKeepsItsOrder) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  QMenu* menu = nullptr;
  // The submenu is looked for under Tools, and the '&' that marks a shortcut letter is taken out
  // before names are compared.
  for (QAction* top : window.Window().menuBar()->actions())
    if (top->menu() && top->text() == "&Tools")
      for (QAction* inner : top->menu()->actions())
        if (inner->menu() && inner->text().remove('&') == "Quilmora") menu = inner->menu();
  ASSERT_NE(menu, nullptr);
  // A std::function, because it calls itself for submenus. A submenu becomes one string with its
  // items after slashes, so its place and its content are checked together.
  const std::function<std::vector<std::string>(QMenu*)> texts = [&](QMenu* of) {
    std::vector<std::string> all;
    for (QAction* action : of->actions()) {
      std::string text = action->isSeparator() ? "-" : action->text().remove('&').toStdString();
      if (action->menu())
        for (const std::string& inner : texts(action->menu())) text += " / " + inner;
      all.push_back(text);
    }
    return all;
  };
  // The whole list is compared, so a doubled separator, or one at either end, would fail as well
  // as a changed order.
  EXPECT_EQ(texts(menu), (std::vector<std::string>{
                             "Import Catia File...", "Export To Catia File...", "-",
                             "Batch Translation / Cat5ToSW / SWToCat5", "-", "Enable Logging", "-",
                             "Quilmora Help", "-", "About Quilmora..."}));
}

// The Export command asks where to write, and the file's type chooses V5 or V4.
TEST_F(HostWindowTest, ExportAsksWhereAndTellsOnce) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  // A fatal failure in a helper leaves just the helper; the wrapper makes it end this test too,
  // which needs the document for its export.
  ASSERT_NO_FATAL_FAILURE(ImportBracket());

  std::vector<std::string> titles;
  // Answers whichever dialog comes up: the export dialog is started and others are closed, with
  // the titles kept in the order of appearance.
  const auto look = [&](QDialog& dialog) {
    titles.push_back(dialog.windowTitle().toStdString());
    if (dialog.windowTitle() == "Quilmora - SOLIDWORKS To CATIA")
      Click(dialog, kExTranslate);
    else
      dialog.reject();
  };
  // Counted beforehand, since the import may already have left messages in either prompt.
  const std::size_t told = prompt_.told.size() + quiet_.told.size();
  prompt_.saves.push_back((folder_ / "out" / "bracket.CATPart").native());
  {
    // Three answers for the two dialogs expected, so that a third would be closed and counted
    // instead of blocking the test.
    ModalAnswers exporting({look, look, look});
    EXPECT_EQ(application_.RunCommand("Export To Catia File..."), host::S_OK);
    // Lets notices that are still waiting in the event queue appear while the answers are there to
    // close them.
    QApplication::processEvents();
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / "bracket.CATPart"));
  // The dialog, and one notice that it is done.
  ASSERT_EQ(titles.size(), 2u) << testing::PrintToString(titles);
  EXPECT_EQ(titles[0], "Quilmora - SOLIDWORKS To CATIA");
  // The notice is the one thing told: neither prompt has gained a message that says it again.
  EXPECT_EQ(prompt_.told.size() + quiet_.told.size(), told)
      << testing::PrintToString(prompt_.told) << testing::PrintToString(quiet_.told);

  // A .exp name chooses CATIA V4: the dialog shows the V4 choices and that output without its
  // extension, with the export-file kind that the name chose.
  prompt_.saves.push_back((folder_ / "out" / "bracket.exp").native());
  bool v4Shown = false, exportFile = false;
  std::string shownOutput;
  ModalAnswers v4({[&](QDialog& dialog) {
    // The control is asked for before its visibility, since the dialog may not have it.
    v4Shown = ControlWidget(dialog, kExTitle) && ControlWidget(dialog, kExTitle)->isVisible();
    if (auto* output = qobject_cast<QLineEdit*>(ControlWidget(dialog, kExOutputEdit)))
      shownOutput = output->text().toStdString();
    if (auto* kind = qobject_cast<QAbstractButton*>(ControlWidget(dialog, kExExportFile)))
      exportFile = kind->isChecked();
    dialog.reject();
  }});
  application_.RunCommand("Export To Catia File...");
  QApplication::processEvents();
  EXPECT_TRUE(v4Shown);
  EXPECT_EQ(shownOutput, (folder_ / "out" / "bracket").native());
  EXPECT_TRUE(exportFile);

  // A name without a type takes the proposed one; a type that is no CATIA document's does
  // nothing.
  std::vector<std::string> outputs;
  const auto seen = [&](QDialog& dialog) {
    if (auto* output = qobject_cast<QLineEdit*>(ControlWidget(dialog, kExOutputEdit)))
      outputs.push_back(output->text().toStdString());
    dialog.reject();
  };
  // Both rounds return S_FALSE, one because its dialog is dismissed and the other because none
  // opens, so the list of outputs is what tells them apart.
  for (const char* name : {"typed", "bracket.step"}) {
    prompt_.saves.push_back((folder_ / "out" / name).native());
    ModalAnswers answers({seen});
    EXPECT_EQ(application_.RunCommand("Export To Catia File..."), host::S_FALSE) << name;
    QApplication::processEvents();
  }
  ASSERT_EQ(outputs.size(), 1u) << testing::PrintToString(outputs);
  // Compared by its beginning only, because the proposed extension follows the typed name.
  EXPECT_TRUE(outputs[0].starts_with((folder_ / "out" / "typed").native())) << outputs[0];
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out" / "bracket.step"));
}

// An output folder that cannot be made is found before the import window closes, and named; a
// refusal of the run itself is shown once.
TEST_F(HostWindowTest, ImportRefusalsAreShownOnceAndAnUnwritableFolderKeepsTheWindow) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  // The import works on a copy in the test's own folder, not on the example itself.
  std::filesystem::copy_file(quilmora::test::SourceFolder() / "examples" / "bracket.CATPart",
                             folder_ / "bracket.CATPart");
  // Nothing can make a folder below /proc, whoever runs the test.
  const os::Path unwritable = "/proc/quilmora-none/out/bracket";
  bool stayed = false;
  prompt_.files.push_back({(folder_ / "bracket.CATPart").native()});
  {
    ModalAnswers importing({[&](QDialog& dialog) {
      QLineEdit& output = Get<QLineEdit>(dialog, kOutputEdit);
      output.clear();
      QTest::keyClicks(&output, QString::fromStdString(unwritable.native()));
      Click(dialog, kTranslate);
      // Read after Translate but before the reject, which would close the window in any case.
      stayed = dialog.isVisible();
      dialog.reject();
    }});
    application_.RunCommand("Import Catia File...");
    QApplication::processEvents();
  }
  EXPECT_TRUE(stayed);
  // The message names the folder of the output, so the last part of the typed path, bracket, is
  // missing from it.
  EXPECT_EQ(prompt_.told,
            (std::vector<std::string>{"Check the write permissions of Outputfile directory: "
                                      "/proc/quilmora-none/out"}));
  EXPECT_EQ(application_.GetDocumentCount(), 0);

  // A document that the reader refuses: the run says why, and the window adds nothing to it.
  quilmora::test::WriteText(folder_ / "junk.CATPart", "not a part");
  prompt_.told.clear();
  prompt_.files.push_back({(folder_ / "junk.CATPart").native()});
  {
    // The second answer is for a dialog that may follow the refusal; without it such a dialog
    // would block the test.
    ModalAnswers importing({[](QDialog& dialog) { Click(dialog, kTranslate); },
                            [](QDialog& dialog) { dialog.reject(); }});
    application_.RunCommand("Import Catia File...");
    QApplication::processEvents();
  }
  ASSERT_FALSE(prompt_.told.empty());
  // Any wording is accepted, but a text that was told twice fails.
  for (const std::string& text : prompt_.told) EXPECT_EQ(prompt_.Told(text), 1) << text;
}

// The groups reach as far right as the buttons below them, and the buttons keep their size.
TEST_F(WindowTest, TheGroupsFillTheWidthOfTheWindow) {
  ImportDialog model(Import(folder_ / "model.CATPart"));
  auto window = Open(model);
  Click(*window, kAdvanced);
  QApplication::processEvents();
  // The Close button marks the right edge that the groups have to reach, give or take one pixel.
  const int right = Get<QPushButton>(*window, kClose).geometry().right();
  for (const int id : {kInputGroup, kEntityGroup, kOutputGroup, kLogGroup, kAdvancedGroup})
    EXPECT_GE(ControlWidget(*window, id)->geometry().right(), right - 1) << id;
  const QPushButton& advanced = Get<QPushButton>(*window, kAdvanced);
  // Room gained by widening must go to the groups; a button stretched along with them would grow
  // past twice the size it asks for.
  EXPECT_LE(advanced.width(), 2 * advanced.sizeHint().width());

  // The V4 model sizes show whole in their box.
  ExportDialog exportModel({.batch = true,
                            .workFolder = folder_ / "work",
                            .settingsFile = folder_ / "Quilmora.ini",
                            .prompt = &prompt_});
  auto exportWindow = Open(exportModel);
  Click(*exportWindow, kExTargetV4);
  QApplication::processEvents();
  const QComboBox& sizes = Get<QComboBox>(*exportWindow, kExDimension);
  // Each text is measured in the box's own font, so the test holds for whatever font the desktop
  // gives.
  for (int i = 0; i < sizes.count(); ++i)
    EXPECT_GT(sizes.width(), sizes.fontMetrics().horizontalAdvance(sizes.itemText(i))) << i;
}

// The reader library names its own schema folder; an import from the window gives the host its
// own back.
TEST_F(HostWindowTest, AnImportFromTheWindowGivesTheHostItsSchemaFolderBack) {
  // The fixture's add-in is taken out first and the variable set next, so that the library loaded
  // after them finds the host's own value in place.
  application_.UnloadAddin(*loaded_);
  setenv("P_SCHEMA", "/the/host/schema", 1);
  std::string error;
  loaded_ = application_.LoadAddin({.classId = "{E6D285E0-64D0-42D6-9091-F3B096866FB6}",
                                    .title = "Quilmora",
                                    .library = os::LibraryPath("Corvantis")},
                                   error);
  ASSERT_TRUE(loaded_) << error;
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  ImportBracket();
  const char* after = std::getenv("P_SCHEMA");
  // A null pointer cannot be made into a string, so an unset variable is given a text of its own
  // to compare.
  EXPECT_EQ(std::string(after ? after : "(unset)"), "/the/host/schema");
  unsetenv("P_SCHEMA");
}

TEST(OutputFolder, IsNamedWholeEvenForANameWithoutAFolder) {
  EXPECT_EQ(addin_v5::OutputFolderOf("x"), std::filesystem::current_path());
  // The last part is taken as the file's name and dropped, and b/.. cancels out, which leaves
  // /a/c.
  EXPECT_EQ(addin_v5::OutputFolderOf("/a/b/../c/d"), os::Path("/a/c"));
}

// Help that is there but that nothing on the desktop can show says so, not that it is missing.
TEST_F(WindowTest, HelpThatNothingOpensIsNotMissing) {
  const os::Path help = folder_ / "index.html";
  quilmora::test::WriteText(help, "<html></html>");
  // The file is there and only the program to show it is missing, so the message must name the
  // path.
  prompt_.canOpen = false;
  OpenHelp(prompt_, help);
  ASSERT_EQ(prompt_.told.size(), 1u);
  EXPECT_EQ(prompt_.told[0], "The help file " + help.native() +
                                 " could not be opened: no program to show it was found.");
  prompt_.told.clear();
  // The prompt still cannot open anything, yet a missing file has its own text, so whether the
  // file exists is settled first.
  OpenHelp(prompt_, folder_ / "missing.html");
  EXPECT_EQ(prompt_.told, (std::vector<std::string>{"Help File could not be found"}));
}

// Logging switched on and off twice within a second from the menu keeps both archived traces.
TEST_F(HostWindowTest, TwoTracesArchivedInOneSecondBothStay) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  // Goes by the visible name of the item. A name that is not found fails here, but the test itself
  // goes on.
  const auto trigger = [&](const char* text) {
    for (QAction* action : AddinActions(window.Window()))
      if (action->text().remove('&') == text) return action->trigger();
    FAIL() << "no menu item " << text;
  };
  // Counts only the archived traces, which their prefix tells from other logs in the same folder.
  const auto archives = [&] {
    std::vector<os::Path> found;
    for (const os::Path& file : FilesUnder(folder_ / "data", ".log"))
      if (file.filename().native().starts_with("tvxlog_")) found.push_back(file);
    return found;
  };
  std::filesystem::copy_file(quilmora::test::SourceFolder() / "examples" / "bracket.CATPart",
                             folder_ / "bracket.CATPart");
  const std::size_t before = archives().size();
  const auto start = std::chrono::steady_clock::now();
  // A round switches logging on, runs an import that writes to the trace, and switches it off
  // again; both rounds must add an archive.
  for (int round = 0; round < 2; ++round) {
    trigger("Enable Logging");
    // An import, whose reader traces its steps while logging is on.
    prompt_.files.push_back({(folder_ / "bracket.CATPart").native()});
    ModalAnswers importing({[](QDialog& dialog) { Click(dialog, kTranslate); },
                            [](QDialog& dialog) { dialog.reject(); }});
    trigger("Import Catia File...");
    trigger("Enable Logging");
  }
  // Rounds further apart could get different names from the clock alone, and the test would then
  // pass without showing anything, so it is skipped.
  if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(900))
    GTEST_SKIP() << "the rounds took too long to fall in one second";
  EXPECT_EQ(archives().size(), before + 2)
      << testing::PrintToString(FilesUnder(folder_.GetPath(), ""));
}

// A V4 model picked in the host window reaches the V4 dialog with its model and layers listed, read
// from the file; only the translation, which needs the outside reader, is refused, once.
TEST_F(HostWindowTest, AV4ModelReachesTheV4DialogWithItsModelsListed) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  const os::Path model = folder_ / "PULLEY.model";
  // Five entries on two layers, 0 and 3, so the dialog must list two layers and not five.
  WriteV4Model(model, "PULLEY A5", {{0, 0}, {17, 0}, {5, 3}, {2, 3}, {201, 0}});
  std::vector<std::string> titles, layers;
  // The flags start at the opposite of what is expected, so they cannot pass if the dialog was
  // never looked at.
  bool solid = false, surface = false, face = true;
  const auto look = [&](QDialog& dialog) {
    const auto& list = Get<QListWidget>(dialog, kModels);
    for (int row = 0; row < list.count(); ++row)
      titles.push_back(list.item(row)->text().toStdString());
    const auto& layerList = Get<QListWidget>(dialog, kLayers);
    for (int row = 0; row < layerList.count(); ++row)
      layers.push_back(layerList.item(row)->text().toStdString());
    Click(dialog, kAdvanced);
    solid = Get<QAbstractButton>(dialog, kSolid).isEnabled();
    surface = Get<QAbstractButton>(dialog, kSurface).isEnabled();
    face = Get<QAbstractButton>(dialog, kFace).isEnabled();
    Picture(dialog, "import-v4-model");
    Click(dialog, kTranslate);
  };
  // The same file comes in by two routes, opened by its type and picked through the Import
  // command, and both must end in the same dialog.
  for (const bool fromOpen : {true, false}) {
    titles.clear();
    layers.clear();
    prompt_.told.clear();
    quiet_.told.clear();
    ModalAnswers answers({look, [](QDialog& dialog) { dialog.reject(); }});
    if (fromOpen) {
      EXPECT_EQ(application_.OpenThroughFileType(model), host::S_OK);
    } else {
      prompt_.files.push_back({model.native()});
      // The dialog ran: the command did not stop at a check.
      EXPECT_EQ(application_.RunCommand("Import Catia File..."), host::S_OK);
    }
    QApplication::processEvents();
    EXPECT_EQ(titles, std::vector<std::string>{"PULLEY A5"}) << fromOpen;
    EXPECT_EQ(layers, (std::vector<std::string>{"LAYER_0", "LAYER_3"})) << fromOpen;
    EXPECT_TRUE(solid && surface && !face) << fromOpen;
    // The message may arrive through either prompt, so the two lists are joined before it is
    // counted.
    std::vector<std::string> told = prompt_.told;
    told.insert(told.end(), quiet_.told.begin(), quiet_.told.end());
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_NE(told[0].find("needs the outside CATIA V4 reader"), std::string::npos) << told[0];
    EXPECT_EQ(application_.GetDocumentCount(), 0);
  }
}

// A V4 batch reads the picked models with the library's own reading, lists them, and refuses only
// the translation, once.
TEST_F(HostWindowTest, AV4BatchListsItsModelsAndRefusesOnlyTheTranslation) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  const os::Path first = folder_ / "PULLEY.model", second = folder_ / "GEAR.model";
  WriteV4Model(first, "PULLEY A5", {{0, 0}, {17, 0}, {5, 3}});
  WriteV4Model(second, "GEAR B2", {{0, 0}, {17, 0}});
  std::vector<std::string> inputs;
  ModalAnswers answers({[&](QDialog& dialog) {
                          // The V4 input is chosen before Add, because the files picked next are
                          // V4 models.
                          Click(dialog, kInputV4);
                          prompt_.files.push_back({first.native(), second.native()});
                          // Add takes the two names queued just above, so this order matters too.
                          Click(dialog, kAdd);
                          const auto& table = Get<QTableWidget>(dialog, kFileList);
                          for (int row = 0; row < table.rowCount(); ++row)
                            inputs.push_back(table.item(row, 0)->text().toStdString());
                          Click(dialog, kTranslate);
                          // A refused Translate leaves the window open.
                          if (dialog.isVisible()) dialog.reject();
                        },
                        [](QDialog& dialog) { dialog.reject(); }});
  application_.RunCommand("Cat5ToSW");
  QApplication::processEvents();
  // Sorted because the order of the rows is not under test; GEAR comes before PULLEY, so the
  // second file stands first below.
  std::ranges::sort(inputs);
  EXPECT_EQ(inputs, (std::vector<std::string>{second.native(), first.native()}));
  std::vector<std::string> told = prompt_.told;
  told.insert(told.end(), quiet_.told.begin(), quiet_.told.end());
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  EXPECT_NE(told[0].find("needs the outside CATIA V4 reader"), std::string::npos) << told[0];
  EXPECT_EQ(application_.GetDocumentCount(), 0);
}

// The Import command takes only CATIA files: another picked file opens no dialog.
TEST_F(HostWindowTest, TheImportCommandRefusesAFileThatIsNoCATIAFile) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  quilmora::test::WriteText(folder_ / "notes.txt", "not a part");
  prompt_.files.push_back({(folder_ / "notes.txt").native()});
  bool shown = false;
  // This answer is there to notice a dialog that should not come, and to close it so that the test
  // could still end.
  ModalAnswers answers({[&](QDialog& dialog) {
    shown = true;
    dialog.reject();
  }});
  application_.RunCommand("Import Catia File...");
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  std::vector<std::string> told = prompt_.told;
  told.insert(told.end(), quiet_.told.begin(), quiet_.told.end());
  // The whole list is compared: one message, said by one of the two prompts and not by both.
  EXPECT_EQ(told, std::vector<std::string>{"Invalid CATIA File"});
}

}  // namespace
}  // namespace quilmora::ui::test
