// The dialogs through their real windows: clicks, typed text and dropped files reach the models,
// and what the models say shows. QUILMORA_SCREENSHOTS names a folder for pictures of each.
#include <QStatusBar>
#include <sstream>

#include "addin-v5/import/server.h"
#include "ui/window_fixture.h"

namespace quilmora::ui::test {
namespace {

// One window is taken through the whole test, so each step starts from what the last one left. The
// folder is new and holds no settings file, which is why the first checks see defaults. The input
// is only a name here, since no step reads the file.
TEST_F(WindowTest, TheImportWindowShowsTheDefaultsAndFollowsItsRules) {
  ImportDialog model(Import(folder_ / "model.CATPart"));
  auto window = Open(model);
  Picture(*window, "import");
  for (const int id : {kSolid, kSheet, kWires, kColours})
    EXPECT_TRUE(Get<QAbstractButton>(*window, id).isChecked()) << id;
  EXPECT_FALSE(Get<QAbstractButton>(*window, kHidden).isChecked());
  // isVisible() is true only when the widget and all its parents show. Open() has already shown
  // the window, so false here means that the control itself is hidden, and true after the click on
  // Advanced is a real change.
  EXPECT_FALSE(Get<QAbstractButton>(*window, kSewFaces).isVisible());
  EXPECT_EQ(Get<QAbstractButton>(*window, kSolid).toolTip(), "Process Solids");

  Click(*window, kAdvanced);
  EXPECT_EQ(Get<QPushButton>(*window, kAdvanced).text(), "Advanced <<");
  ASSERT_TRUE(Get<QAbstractButton>(*window, kSewFaces).isVisible());
  EXPECT_TRUE(Get<QAbstractButton>(*window, kValidateBody).isChecked());
  Picture(*window, "import-advanced");
  // Choosing to sew faces must both clear and lock the validation box. It was checked a moment
  // ago, so the two checks below see the rule at work and not a default.
  Click(*window, kSewFaces);
  EXPECT_FALSE(Get<QAbstractButton>(*window, kValidateBody).isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(*window, kValidateBody).isEnabled());

  // Click toggles, so this clears the three boxes only because they were found checked above.
  // Colours stays checked, and the refusal still comes: it does not count as an entity.
  for (const int id : {kSolid, kSheet, kWires}) Click(*window, id);
  Click(*window, kTranslate);
  EXPECT_EQ(prompt_.Told("Select at least one ENTITY."), 1);
  EXPECT_TRUE(window->isVisible());
  // 0 is also the result of a dialog that nobody has closed, so this line alone proves little.
  // Together with the window still showing, it says that Translate was refused and the person can
  // correct the choice.
  EXPECT_EQ(window->result(), 0);
}

// Two windows in turn share the settings file that Import() names in the test's folder. The first
// saves a changed choice and gives the request for a real import; the second must come up with
// that choice.
TEST_F(WindowTest, TranslateFromTheWindowProducesTheDocumentAndTheSettingsReturn) {
  const os::Path input = quilmora::test::SourceFolder() / "examples" / "bracket.CATPart";
  ScriptedPrompt quiet;
  host::Application sw{host::HostOptions{.prompt = &quiet}};
  host::InstallDefaultTemplates(sw, folder_ / "templates");
  {
    // The inner block ends the first model and its window before the second is made. What the
    // second shows can then come only from the settings file.
    ImportDialog model(Import(input));
    auto window = Open(model);
    QLineEdit& log = Get<QLineEdit>(*window, kLogEdit);
    // clear() does not emit textEdited, the signal for a person's own edits, so the model is
    // emptied by hand on the next line. Both start from nothing, and the model's text must then
    // equal exactly what was typed.
    log.clear();
    model.Edit(kLogEdit, "");
    const std::string typed = (folder_ / "typed.html").native();
    QTest::keyClicks(&log, QString::fromStdString(typed));
    EXPECT_EQ(model.Text(kLogEdit), typed);
    Click(*window, kColours);
    // Saved before Translate, because Translate closes the window. Colours was on by default, so
    // the one click before this leaves it off in the file.
    Click(*window, kSaveSettings);
    Click(*window, kTranslate);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    addin_v5::test::RecordingProgress progress;
    // Accepting the window only settles the request. The import itself is run here, with what the
    // model made of the person's choices, and the log must appear at the typed path.
    const host::RunReport report = addin_v5::RunImport(sw, model.Request(), quiet, progress);
    ASSERT_EQ(report.result, host::S_OK) << report.error;
    EXPECT_EQ(sw.GetDocumentCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(typed));
  }
  ImportDialog again(Import(input));
  auto window = Open(again);
  EXPECT_FALSE(Get<QAbstractButton>(*window, kColours).isChecked());
  // Solids was not touched, so it must return checked. This tells a restored set of choices from
  // one where each box simply came back cleared.
  EXPECT_TRUE(Get<QAbstractButton>(*window, kSolid).isChecked());
}

TEST_F(WindowTest, ADroppedFileAndAListReachTheBatchWindow) {
  const os::Path part = folder_ / "a.CATPart";
  // One letter is enough content: the files are listed and checked for being there, but no
  // translation is run on them.
  quilmora::test::WriteText(part, "x");
  quilmora::test::WriteText(folder_ / "b.CATPart", "x");
  ImportDialog model(Import({}, true));
  auto window = Open(model);
  Picture(*window, "import-batch");
  EXPECT_FALSE(Get<QPushButton>(*window, kSaveList).isEnabled());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(part.native()))});
  // As a desktop delivers it: the window first says that it takes it.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  QTableWidget& table = Get<QTableWidget>(*window, kFileList);
  ASSERT_EQ(table.rowCount(), 1) << testing::PrintToString(prompt_.told);
  EXPECT_EQ(table.item(0, 0)->text().toStdString(), part.native());
  EXPECT_EQ(Get<QLabel>(*window, kCount).text(), "1");
  EXPECT_TRUE(Get<QPushButton>(*window, kSaveList).isEnabled());

  // The prompt's queues stand in for the file pickers: an entry in files answers an open, one in
  // saves answers a save. Each is queued before the click that asks for it, since the click does
  // not return until the command is done.
  prompt_.files.push_back({(folder_ / "b.CATPart").native()});
  Click(*window, kAdd);
  // The list is saved while the table holds two rows, the dropped file and the added one. The row
  // is deleted afterwards, so the table falls to one while the saved list still names both files.
  prompt_.saves.push_back((folder_ / "list.c2w").native());
  Click(*window, kSaveList);
  table.selectRow(0);
  QTest::keyClick(&table, Qt::Key_Delete);
  EXPECT_EQ(table.rowCount(), 1);
  Click(*window, kAdvanced);
  Picture(*window, "import-batch-advanced");

  // One of the list's two files is now gone. Loading the list through the same Add button must
  // give 2 - 1 = 1 row and a single notice about what was skipped.
  std::filesystem::remove(part);
  ImportDialog loaded(Import({}, true));
  auto second = Open(loaded);
  prompt_.files.push_back({(folder_ / "list.c2w").native()});
  Click(*second, kAdd);
  EXPECT_EQ(Get<QTableWidget>(*second, kFileList).rowCount(), 1);
  EXPECT_EQ(prompt_.Told("Input file(s) which does not exists are skipped."), 1);
}

TEST_F(WindowTest, AV4WireframeChoiceFromTheWindowGivesItsWords) {
  // This fixture does not redirect the data folder as HostWindowTest does, so the test does it. It
  // is put back right after Translate and before the first ASSERT, because a failing ASSERT
  // returns at once and would leave the variable set for later tests.
  setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  FakeV4Reader reader;
  for (const int type : {1, 7, 17, 28}) reader.types[type] = true;
  ImportDialogSetup setup = Import(folder_ / "part1.model");
  setup.v4 = true;
  setup.v4Reader = &reader;
  ImportDialog model(setup);
  auto window = Open(model);
  Click(*window, kAdvanced);
  Picture(*window, "import-v4");
  for (const int id : {kSolid, kVolume, kDitto, kWires}) Click(*window, id);
  Click(*window, kTranslate);
  unsetenv("XDG_DATA_HOME");
  // No RunImport is called in this test: by the time the click on Translate returns, the reader
  // has been run, and once only.
  ASSERT_EQ(reader.runs.size(), 1u);
  const std::vector<std::string>& words = reader.runs[0];
  // The list of types is a single word, commas included, that directly follows its mark. Of the
  // four types given to the reader only 1 is in it, so the expected text is not an echo of what
  // the reader holds.
  const auto mark = std::find(words.begin(), words.end(), "-!");
  ASSERT_NE(mark, words.end());
  EXPECT_EQ(*(mark + 1), "1,2,3,8,20,21,22,23,24");
  EXPECT_NE(std::find(words.begin(), words.end(), "-y"), words.end());
}

TEST_F(WindowTest, TheExportWindowShowsAndHidesByModeAndTarget) {
  ExportDialog model({.batch = true, .workFolder = folder_ / "work", .prompt = &prompt_});
  auto window = Open(model);
  Picture(*window, "export-batch");
  EXPECT_TRUE(Get<QAbstractButton>(*window, kExAll).isChecked());
  EXPECT_FALSE(Get<QComboBox>(*window, kExRelease).isVisible());
  Click(*window, kExAdvanced);
  EXPECT_TRUE(Get<QComboBox>(*window, kExRelease).isVisible());
  EXPECT_EQ(Get<QComboBox>(*window, kExRelease).currentText(), "R10");
  Picture(*window, "export-batch-advanced");
  // Changing the target also folds the advanced part away: the button reads "Advanced >>" again
  // and the V5 controls are hidden. That is why Advanced is clicked a second time below before the
  // V4 controls are looked at.
  Click(*window, kExTargetV4);
  EXPECT_TRUE(Get<QRadioButton>(*window, kExTargetV4).isChecked());
  EXPECT_FALSE(Get<QRadioButton>(*window, kExTargetV5).isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(*window, kExReference).isVisible());
  EXPECT_EQ(Get<QPushButton>(*window, kExAdvanced).text(), "Advanced >>");
  Click(*window, kExAdvanced);
  EXPECT_TRUE(Get<QRadioButton>(*window, kExModelFile).isVisible());
  // The mainframe choice depends on another one: it is shown but locked until the export file is
  // chosen. Checking both states around the click shows that the click made the difference.
  EXPECT_FALSE(Get<QRadioButton>(*window, kExMainframe).isEnabled());
  Click(*window, kExExportFile);
  EXPECT_TRUE(Get<QRadioButton>(*window, kExMainframe).isEnabled());
  Picture(*window, "export-batch-v4");

  ExportDialog single({.document = folder_ / "doc.SLDPRT",
                       .output = folder_ / "doc.CATPart",
                       .workFolder = folder_ / "work",
                       .settingsFile = folder_ / "Quilmora.ini",
                       .prompt = &prompt_});
  auto singleWindow = Open(single);
  Picture(*singleWindow, "export");
  Click(*singleWindow, kExAdvanced);
  EXPECT_TRUE(Get<QComboBox>(*singleWindow, kExRelease).isVisible());
  Picture(*singleWindow, "export-advanced");
  // The file list belongs to the batch form. A single export shows the output path it was given
  // instead, even with the advanced part open.
  EXPECT_FALSE(Get<QTableWidget>(*singleWindow, kExList).isVisible());
  EXPECT_EQ(Get<QLineEdit>(*singleWindow, kExOutputEdit).text().toStdString(),
            (folder_ / "doc.CATPart").native());
}

TEST_F(WindowTest, TheSmallDialogsOpenTheirTargetsAsOneArgument) {
  AboutDialog about(prompt_, folder_ / "help.html");
  auto window = Open(about);
  Picture(*window, "about");
  Click(*window, AboutDialog::kClose);
  EXPECT_FALSE(window->isVisible());

  OutputInfoDialog done(prompt_, "Quilmora", "", folder_ / "Halvenro.html");
  auto doneWindow = Open(done);
  Picture(*doneWindow, "output-information");
  Click(*doneWindow, OutputInfoDialog::kViewLog);
  // The whole list is compared, not just its last entry. The log's path must arrive as one string,
  // and the About box closed above must have opened nothing.
  EXPECT_EQ(prompt_.opened, std::vector<std::string>{(folder_ / "Halvenro.html").native()});

  AddRepresentationDialog adding(prompt_);
  auto addWindow = Open(adding);
  Picture(*addWindow, "add-representation");
  // The name goes in as key presses to the real edit box, so Name() below shows that typing
  // reaches the model. Control 1 then closes the window as accepted.
  QTest::keyClicks(&Get<QLineEdit>(*addWindow, AddRepresentationDialog::kNameEdit), "Design");
  Click(*addWindow, 1);
  EXPECT_EQ(adding.Name(), "Design");
  EXPECT_EQ(addWindow->result(), QDialog::Accepted);
}

TEST_F(WindowTest, TheWindowsPromptShowsAMessageBoxAndTakesItsAnswer) {
  // Made without a prompt of its own, unlike the views in the host window's tests, so that
  // Prompt() puts up a real message box.
  QtDialogViews views;
  // Queued before Ask, because Ask does not return until the box is answered. The timer fires
  // inside the box's own event loop; started afterwards, it would come too late and the test would
  // hang.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Overwrite?");
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(views.Prompt().Ask("Overwrite?", "Quilmora", host::MessageIcon::Question,
                               host::MessageButtons::YesNo),
            host::MessageAnswer::Yes);
}

TEST_F(HostWindowTest, EveryMenuCommandReachesItsDialogOrItsRun) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  window.Window().show();
  Picture(window.Window(), "host-window");
  std::vector<QString> texts;
  // Only the captions are kept, with their access keys, since the actions do not outlast a
  // command. The full caption finds the action again; the key in the results has the & taken out.
  for (QAction* action : AddinActions(window.Window())) texts.push_back(action->text());
  std::map<std::string, std::string> reached;
  for (const QString& caption : texts) {
    // Each command rebuilds the menus: find the item anew.
    QAction* action = nullptr;
    for (QAction* current : AddinActions(window.Window()))
      if (current->text() == caption) action = current;
    ASSERT_NE(action, nullptr);
    const std::string text = QString(caption).remove('&').toStdString();
    if (!action->isEnabled()) {
      reached[text] = "disabled";
      continue;
    }
    // Whatever opens is looked at and closed again.
    std::string seen = "no window";
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        seen = dialog->windowTitle().toStdString();
        dialog->reject();
      }
    });
    // The lengths of both prompts' records are noted first, so that only what this command says is
    // added to its result. An About box followed by a notice gives "About Quilmora", then ": " and
    // the notice, which is why some results are matched by their start.
    const std::size_t told = prompt_.told.size(), hostTold = quiet_.told.size();
    action->trigger();
    // For a command that opens no modal window, the timer is still waiting here. It must fire
    // before this round ends: it holds a reference to this round's text, and left over it would
    // close the next command's window.
    QApplication::processEvents();
    if (prompt_.told.size() > told) seen += ": " + prompt_.told.back();
    if (quiet_.told.size() > hostTold) seen += ": " + quiet_.told.back();
    reached[text] = seen;
  }
  std::string all;
  for (const auto& [text, seen] : reached) all += text + " -> " + seen + "\n";
  SCOPED_TRACE(all);
  // Counted before the lookups below, because the map's [] adds an empty entry for a caption that
  // is not there. The seven are the ones checked by name after this.
  ASSERT_EQ(reached.size(), 7u);
  EXPECT_EQ(reached["Cat5ToSW"], "Quilmora - CATIA To SOLIDWORKS");
  EXPECT_EQ(reached["SWToCat5"], "Quilmora - SOLIDWORKS To CATIA");
  // Once logging is on, each command ends by saying so.
  EXPECT_TRUE(reached["About Quilmora..."].starts_with("About Quilmora"));
  // The help page ships beside the add-in, and goes to the desktop's handler.
  EXPECT_TRUE(reached["Quilmora Help"].starts_with("no window")) << reached["Quilmora Help"];
  EXPECT_NE(std::ranges::find_if(prompt_.opened,
                                 [](const std::string& target) {
                                   return target.ends_with("help/index.html") &&
                                          std::filesystem::exists(target);
                                 }),
            prompt_.opened.end());
  EXPECT_EQ(reached["Export To Catia File..."], "disabled") << "there is no document";
  // The file picker was cancelled: nothing more happens.
  EXPECT_TRUE(reached["Import Catia File..."].starts_with("no window"));
  EXPECT_EQ(reached["Enable Logging"], "no window");
  for (const auto& [text, seen] : reached) EXPECT_EQ(seen.find("not built"), std::string::npos);
  bool logging = false;
  for (QAction* action : AddinActions(window.Window()))
    if (action->text() == "&Enable Logging") logging = action->isChecked();
  EXPECT_TRUE(logging);

  // With a document, Export opens its dialog.
  ASSERT_NO_FATAL_FAILURE(ImportBracket());
  // The import was run through the application and not through this window's menu. Export was
  // disabled while there was no document, and a disabled action ignores trigger().
  window.Refresh();
  std::string title;
  // The command asks where first; the file's type chooses the target.
  prompt_.saves.push_back((folder_ / "out" / "bracket.CATPart").native());
  ModalAnswers exporting({[&](QDialog& dialog) {
    title = dialog.windowTitle().toStdString();
    dialog.reject();
  }});
  for (QAction* action : AddinActions(window.Window()))
    if (action->text().remove('&') == "Export To Catia File...") action->trigger();
  EXPECT_EQ(title, "Quilmora - SOLIDWORKS To CATIA");
  EXPECT_EQ(window.Window().findChild<QListWidget*>("open-types")->count(), 2);
  EXPECT_EQ(window.Window().findChild<QListWidget*>("save-types")->count(), 5);
  // A name that its column cuts shows whole as a tip.
  for (const char* name : {"documents", "open-types", "save-types"}) {
    const QListWidget* list = window.Window().findChild<QListWidget*>(name);
    ASSERT_GT(list->count(), 0) << name;
    for (int row = 0; row < list->count(); ++row)
      EXPECT_EQ(list->item(row)->toolTip(), list->item(row)->text()) << name << row;
  }
}

TEST_F(HostWindowTest, TheFileTypesOpenTheirDialogs) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  std::filesystem::copy_file(quilmora::test::SourceFolder() / "examples" / "bracket.CATPart",
                             folder_ / "bracket.CATPart");
  std::vector<std::string> titles;
  const auto look = [&](QDialog& dialog) {
    titles.push_back(dialog.windowTitle().toStdString());
    // Import titles start with "Quilmora - CATIA" and export titles with "Quilmora - SOLIDWORKS".
    // The import is let through, since the saves need its document; the exports are cancelled.
    if (dialog.windowTitle().startsWith("Quilmora - CATIA"))
      Click(dialog, kTranslate);
    else
      dialog.reject();
  };
  // Three calls open four windows: the import dialog, the notice that it is done, and one export
  // dialog for each save. The notice's answer records no title, which leaves three in the list.
  // The order here must follow the order of the calls.
  ModalAnswers answers({look, [](QDialog& dialog) { dialog.reject(); }, look, look});
  EXPECT_EQ(application_.OpenThroughFileType(folder_ / "bracket.CATPart"), host::S_OK);
  ASSERT_EQ(application_.GetDocumentCount(), 1) << testing::PrintToString(prompt_.told);
  EXPECT_EQ(application_.SaveThroughFileType(folder_ / "out" / "bracket.model"), host::S_FALSE)
      << "cancelled";
  EXPECT_EQ(application_.SaveThroughFileType(folder_ / "out" / "bracket.CATPart"), host::S_FALSE);
  EXPECT_EQ(titles, (std::vector<std::string>{"Quilmora - CATIA To SOLIDWORKS",
                                              "Quilmora - SOLIDWORKS To CATIA",
                                              "Quilmora - SOLIDWORKS To CATIA"}));
}

TEST_F(HostWindowTest, ABatchRunFromTheWindowListsItsDocuments) {
  // Copies, so that the pictures show no folder of the checkout.
  std::filesystem::create_directories(folder_ / "parts");
  for (const char* name : {"bracket.CATPart", "Pin.CATPart"})
    std::filesystem::copy_file(quilmora::test::SourceFolder() / "examples" / name,
                               folder_ / "parts" / name);
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  window.Window().show();
  // One entry with two paths is one visit to the picker with two files chosen. Two entries would
  // be two visits, and the single click on Add would take only the first.
  prompt_.files.push_back({(folder_ / "parts" / "bracket.CATPart").native(),
                           (folder_ / "parts" / "Pin.CATPart").native()});
  // The progress window is not modal: it is looked for while the batch runs.
  bool progressShown = false;
  QTimer progress;
  QObject::connect(&progress, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // Inside this loop the name means the progress dialog and hides the host window. The label's
      // first line is not enough: section('\n', 1) takes all from the second line on, and that
      // must hold some text.
      auto* window = qobject_cast<QProgressDialog*>(widget);
      // Once it shows both the file and what is done to it.
      if (!progressShown && window && window->isVisible() && window->value() > 0 &&
          !window->labelText().section('\n', 1).trimmed().isEmpty()) {
        progressShown = true;
        Picture(*widget, "progress");
      }
    }
  });
  progress.start(1);
  std::string done;
  ModalAnswers answers({[](QDialog& dialog) {
                          Click(dialog, kAdd);
                          Picture(dialog, "import-batch-filled");
                          Click(dialog, kTranslate);
                        },
                        [&](QDialog& dialog) {
                          done = dialog.windowTitle().toStdString();
                          Picture(dialog, "output-information-after-batch");
                          Click(dialog, OutputInfoDialog::kCancel);
                        }});
  application_.RunCommand("Cat5ToSW");
  // Both answers must have been used. With only the first, the batch would have ended without its
  // closing window and the title below would be empty.
  EXPECT_EQ(answers.Answered(), 2u);
  EXPECT_EQ(done, "Quilmora - CATIA To SOLIDWORKS module");
  window.Refresh();
  QApplication::processEvents();
  // This pointer is used again after the next Refresh, so Refresh has to refill the list and not
  // replace the widget.
  auto* documents = window.Window().findChild<QListWidget*>("documents");
  EXPECT_EQ(application_.GetDocumentCount(), 0) << "a batch closes what it opened";
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "quilmora" / "imports" / "bracket"))
      << testing::PrintToString(prompt_.told) << testing::PrintToString(quiet_.told)
      << testing::PrintToString(quilmora::test::ListFolder(folder_ / "data"));
  int errors = 0, warnings = 0;
  // The batch left no document open, so one of its results is opened by hand to see the list go
  // from none to one. It is closed again before the batch export.
  ASSERT_TRUE(
      application_.OpenDoc(folder_ / "data" / "quilmora" / "imports" / "bracket" / "bracket.sldprt",
                           host::DocumentType::Part, 0, "", errors, warnings));
  window.Refresh();
  EXPECT_EQ(documents->count(), 1);
  Picture(window.Window(), "host-window-after-batch");
  application_.CloseDoc(
      (folder_ / "data" / "quilmora" / "imports" / "bracket" / "bracket.sldprt").native());

  // The documents made go back out as a batch.
  std::vector<std::string> parts;
  // Each input has its own folder under imports, hence the recursive walk. Two inputs must give
  // two parts; the order in which they are found is not fixed, and nothing below depends on it.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder_ / "data" / "quilmora" / "imports"))
    if (entry.path().extension() == ".sldprt") parts.push_back(entry.path().native());
  ASSERT_EQ(parts.size(), 2u) << testing::PrintToString(
      quilmora::test::ListFolder(folder_ / "data" / "quilmora" / "imports" / "bracket"));
  prompt_.files.push_back(parts);
  std::string exported;
  ModalAnswers exporting({[](QDialog& dialog) {
                            Click(dialog, kExAdd);
                            Picture(dialog, "export-batch-filled");
                            Click(dialog, kExTranslate);
                          },
                          [&](QDialog& dialog) {
                            exported = dialog.windowTitle().toStdString();
                            Click(dialog, OutputInfoDialog::kCancel);
                          }});
  application_.RunCommand("SWToCat5");
  EXPECT_EQ(exported, "Quilmora - SOLIDWORKS To CATIA module")
      << testing::PrintToString(prompt_.told);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "quilmora" / "exports" / "bracket" /
                                      "bracket.CATPart"));
}

// The reader's progress and its texts reach the host's status bar while an import runs.
TEST_F(HostWindowTest, AnImportShowsItsProgressInTheStatusBar) {
  // The percentage is rounded, not cut: 0.4567 is 45.67 and gives 46%. The ends must come out as
  // plain 0% and 100%, and each text starts with a carriage return.
  for (const auto& [fraction, text] : {std::pair{0.4567, "\rTranslation Progress: 46%"},
                                       {0.0, "\rTranslation Progress: 0%"},
                                       {1.0, "\rTranslation Progress: 100%"}})
    EXPECT_EQ(addin_v5::TranslationProgressText(fraction), text) << fraction;
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  struct Texts final : host::ApplicationEvents {
    // Each text is copied into a string, because a view need not outlive the call that passes it.
    void OnStatusBarText(std::string_view text) override { all.emplace_back(text); }
    std::vector<std::string> all;
  } texts;
  const std::uint32_t cookie = application_.Events().Advise(&texts);
  addin_v5::test::RecordingProgress progress;
  const host::RunReport report = addin_v5::RunImport(
      application_,
      {.inputs = {quilmora::test::SourceFolder() / "examples" / "bracket.CATPart"},
       .outputFolder = folder_ / "out",
       .settingsFile = folder_ / "Quilmora.ini",
       .logFile = folder_ / "log.html"},
      quiet_, progress);
  // The listener is a local object known to the application by its address, so it is taken off
  // before it goes out of scope. This stands before the first ASSERT, which could otherwise return
  // with it still registered.
  application_.Events().Unadvise(cookie);
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  EXPECT_NE(std::ranges::find(texts.all, "\rTranslation Progress: 100%"), texts.all.end())
      << testing::PrintToString(texts.all);
  ASSERT_FALSE(texts.all.empty());
  // Whatever text came last must be the one that the window shows. The leading carriage return is
  // trimmed from the expected text, as the status bar shows the words without it.
  EXPECT_EQ(window.Window().statusBar()->currentMessage().toStdString(),
            QString::fromStdString(texts.all.back()).trimmed().toStdString());
}

// Parameters, checked in the import window, bring a real part's knowledge parameters into the
// document that the import opens, each named in the file beside it.
TEST_F(HostWindowTest, ParametersFromTheWindowComeIntoTheDocument) {
  SKIP_WITHOUT_CORPUS();
  const os::Path input = folder_ / "CUP.CATPart";
  std::filesystem::copy_file(
      quilmora::test::CorpusFolder() / "ManishSingla-321+CAD-Drawings" / "CUP.CATPart", input);
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  prompt_.files.push_back({input.native()});
  ModalAnswers answers({[](QDialog& dialog) {
                          Click(dialog, kAdvanced);
                          Click(dialog, kParameters);
                          Click(dialog, kTranslate);
                        },
                        [](QDialog& dialog) { dialog.reject(); }});
  for (QAction* action : AddinActions(window.Window()))
    if (action->text().remove('&') == "Import Catia File...") action->trigger();
  host::ModelDoc* document = application_.ActiveDoc();
  ASSERT_NE(document, nullptr) << testing::PrintToString(prompt_.told);
  const os::Path file = os::Path(document->GetPathName()).replace_extension(".txt");
  std::istringstream lines(quilmora::test::ReadText(file));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The name is what stands before the first tab. In a line without a tab, find gives npos and
    // the whole line is taken as the name.
    const std::string name = line.substr(0, line.find('\t'));
    EXPECT_TRUE(document->CustomProperties().Get(name).has_value()) << name;
  }
  // With an empty file the loop would check nothing and the test would pass, so at least one
  // parameter is required.
  EXPECT_GT(count, 0) << file;
}

// Without default templates an import says how to set them, and opens no import dialog.
TEST_F(HostWindowTest, MissingTemplatesOpenTheTemplateInformation) {
  QtDialogViews views(nullptr, &prompt_);
  HostWindow window(owner_, views);
  for (const auto which :
       {host::PreferenceText::DefaultPartTemplate, host::PreferenceText::DefaultAssemblyTemplate,
        host::PreferenceText::DocumentTemplateFolders})
    application_.SetUserPreferenceStringValue(which, "");
  // The batch and the single import alike; the single one has its file picked first.
  for (const char* command : {"Cat5ToSW", "Import Catia File..."}) {
    SCOPED_TRACE(command);
    prompt_.files.push_back(
        {(quilmora::test::SourceFolder() / "examples" / "bracket.CATPart").native()});
    std::vector<std::string> seen;
    ModalAnswers answers({[&](QDialog& dialog) {
      seen.push_back(dialog.windowTitle().toStdString());
      seen.push_back(Get<QLabel>(dialog, TemplateInfoDialog::kFirstText).text().toStdString());
      Picture(dialog, "template-information");
      Click(dialog, TemplateInfoDialog::kOk);
    }});
    EXPECT_EQ(application_.RunCommand(command), host::S_FALSE);
    // Each window adds its title and its first text, so two entries mean one window. Checked
    // before the entries are read, since a command that opened nothing would leave none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Quilmora");
    EXPECT_TRUE(seen[1].starts_with("Quilmora requires default templates")) << seen[1];
    EXPECT_EQ(application_.GetDocumentCount(), 0);
    // A command that stops before it asks for a file leaves its entry in the queue. Emptying it
    // keeps one round's file from answering the next.
    prompt_.files.clear();
  }
}

// The About box moves with a press anywhere on it, as the skinned dialogs did.
TEST_F(WindowTest, TheAboutBoxMovesWithADragAndOtherDialogsStay) {
  AboutDialog about(prompt_, folder_ / "help.html");
  auto window = Open(about);
  window->move(100, 100);
  QApplication::processEvents();
  // The position is read back after the events have run and not taken as 100, 100, because the
  // window system may place the window elsewhere. The drag is measured from here.
  const QPoint start = window->pos();
  const QPoint inside(5, 5);
  QTest::mousePress(window.get(), Qt::LeftButton, {}, inside);
  // The move is built by hand because QTest::mouseMove takes no button. Here the left one is held:
  // the pointer goes from 5, 5 to 45, 35 within the window, so the window must travel by 40, 30.
  QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(40, 30)),
                   QPointF(window->mapToGlobal(inside + QPoint(40, 30))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &move);
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, inside + QPoint(40, 30));
  EXPECT_EQ(window->pos(), start + QPoint(40, 30));
  // A dialog that does not ask for it stays where it is.
  OutputInfoDialog done(prompt_, "Quilmora", "", folder_ / "log.html");
  auto still = Open(done);
  still->move(100, 100);
  QApplication::processEvents();
  const QPoint at = still->pos();
  QTest::mousePress(still.get(), Qt::LeftButton, {}, inside);
  QMouseEvent other(QEvent::MouseMove, QPointF(inside + QPoint(40, 30)),
                    QPointF(still->mapToGlobal(inside + QPoint(40, 30))), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The same press and move as on the About box, so the only difference is the dialog.
  QApplication::sendEvent(still.get(), &other);
  EXPECT_EQ(still->pos(), at);
}

}  // namespace
}  // namespace quilmora::ui::test
