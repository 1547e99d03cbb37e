// window_fixture.h: the windows' tests' fixtures: an application, the dialogs' real windows, and
// answers for the modal windows that open while a command runs.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "addin-v5/dialog_script.h"
#include "addin-v5/dialogs/export_dialog.h"
#include "addin-v5/dialogs/import_dialog.h"
#include "addin-v5/dialogs/small_dialogs.h"
#include "addin-v5/import/import_run.h"
#include "host/host.h"
#include "os/files.h"
#include "os/library.h"
#include "support/corpus.h"
#include "support/files.h"
#include "ui/host_window.h"
#include "ui/views.h"

namespace quilmora::ui::test {

using namespace addin_v5::dialogs;
using addin_v5::test::FakeV4Reader;
using addin_v5::test::RecordingProgress;
using addin_v5::test::ScriptedPrompt;

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  ImportDialogSetup Import(const os::Path& input, bool batch = false) {
    return {.batch = batch,
            .input = input,
            .workFolder = folder_ / "work",
            .settingsFile = folder_ / "Quilmora.ini",
            .prompt = &prompt_};
  }

  std::unique_ptr<QDialog> Open(host::Dialog& dialog) {
    std::unique_ptr<QDialog> window = MakeDialogWindow(dialog);
    window->show();
    return window;
  }

  template <typename Widget>
  static Widget& Get(QDialog& window, int id) {
    auto* widget = qobject_cast<Widget*>(ControlWidget(window, id));
    if (!widget) throw std::runtime_error("no widget for control " + std::to_string(id));
    return *widget;
  }
  // At the left end, where a check box or radio button has its mark.
  static void Click(QDialog& window, int id) {
    QWidget* widget = ControlWidget(window, id);
    ASSERT_NE(widget, nullptr) << id;
    const bool marked = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      marked ? QPoint(6, widget->height() / 2) : widget->rect().center());
  }

  // Answers each modal window that opens, in turn, until the answers run out.
  class ModalAnswers {
   public:
    explicit ModalAnswers(std::vector<std::function<void(QDialog&)>> answers)
        : answers_(std::move(answers)) {
      QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last_.data() || next_ >= answers_.size()) return;
        last_ = dialog;
        answers_[next_++](*dialog);
      });
      timer_.start(20);
    }
    std::size_t Answered() const { return next_; }

   private:
    std::vector<std::function<void(QDialog&)>> answers_;
    std::size_t next_ = 0;
    // Guarded: the next window may take the place in memory of one already gone.
    QPointer<QDialog> last_;
    QTimer timer_;
  };

  // A picture of the window, when pictures are asked for.
  static void Picture(QWidget& window, const char* name) {
    const char* folder = std::getenv("QUILMORA_SCREENSHOTS");
    if (!folder) return;
    QApplication::processEvents();
    // Every colour as drawn, since the pictures show the skin's shades; the strongest
    // compression keeps them small.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_TRUE(image.save(QString::fromUtf8(folder) + '/' + name + ".png", "PNG", 0));
  }

  os::TemporaryFolder folder_;
  ScriptedPrompt prompt_;
};

// ---- The host window -----------------------------------------------------------------------

class HostWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    host::InstallDefaultTemplates(application_, folder_ / "templates");
    std::string error;
    loaded_ = application_.LoadAddin({.classId = "{E6D285E0-64D0-42D6-9091-F3B096866FB6}",
                                      .title = "Quilmora",
                                      .library = os::LibraryPath("Corvantis")},
                                     error);
    ASSERT_TRUE(loaded_ && loaded_->IsConnected()) << error;
  }
  void TearDown() override {
    if (loaded_) application_.UnloadAddin(*loaded_);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }

  // The example bracket imported through the Import command as a person would: the file picked,
  // Translate clicked and the notice that it is done closed.
  void ImportBracket() {
    std::filesystem::copy_file(quilmora::test::SourceFolder() / "examples" / "bracket.CATPart",
                               folder_ / "bracket.CATPart");
    prompt_.files.push_back({(folder_ / "bracket.CATPart").native()});
    ModalAnswers importing({[](QDialog& dialog) { Click(dialog, kTranslate); },
                            [](QDialog& dialog) { dialog.reject(); }});
    application_.RunCommand("Import Catia File...");
    ASSERT_EQ(application_.GetDocumentCount(), 1) << testing::PrintToString(prompt_.told);
  }

  // Every action of the add-ins' menus, by its text without access keys.
  static std::vector<QAction*> AddinActions(QMainWindow& window) {
    std::vector<QAction*> actions;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->menu())
          walk(action->menu());
        else if (!action->isSeparator())
          actions.push_back(action);
      }
    };
    for (QAction* top : window.menuBar()->actions())
      if (top->menu() && top->text() != "&File") walk(top->menu());
    return actions;
  }

  ScriptedPrompt quiet_;
  host::Application application_{host::HostOptions{.prompt = &quiet_}};
  ApplicationWindowHost owner_{application_};
  host::LoadedAddin* loaded_ = nullptr;
};

}  // namespace quilmora::ui::test
