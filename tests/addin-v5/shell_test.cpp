// shell_test.cpp: the host loads the add-in from its manifest; it connects to revisions 22 to
// 25 only, registers its menus and file types and answers their callbacks; its trace, settings
// move and small routines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/sorvel_app.h"
#include "addin-v5/shell/trace_log.h"
#include "addin-v5/shell/utilities.h"
#include "dialog_script.h"
#include "host/host.h"
#include "os/library.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

using host::Application;

// Answers every message and keeps it.
class RecordingPrompt final : public host::Prompt {
 public:
  host::MessageAnswer Ask(std::string_view text, std::string_view, host::MessageIcon,
                          host::MessageButtons) override {
    messages.emplace_back(text);
    return host::MessageAnswer::Ok;
  }
  std::vector<std::string> messages;
};

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    // The add-in keeps its settings and trace in the user's folders.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }

  // Registers the built library, then loads it through its manifest as the host does.
  host::LoadedAddin* LoadAddin(Application& application) {
    const std::filesystem::path library = os::LibraryPath("Corvantis");
    const os::Library registrar(library);
    EXPECT_TRUE(registrar) << registrar.GetError();
    auto* registerServer = registrar.Find<AddinRegisterFunction>(host::kRegisterFunction);
    EXPECT_NE(registerServer, nullptr);
    if (!registerServer) return nullptr;
    EXPECT_EQ(registerServer((folder_ / "addins").c_str()), 0);
    const std::vector<host::AddinManifest> manifests = host::ReadManifests(folder_ / "addins");
    EXPECT_EQ(manifests.size(), 1u);
    if (manifests.size() != 1) return nullptr;
    EXPECT_EQ(manifests[0].classId, kAddinClassId);
    EXPECT_EQ(manifests[0].library, library);
    std::string error;
    return application.LoadAddin(manifests[0], error);
  }

  os::TemporaryFolder holder_;
  const std::filesystem::path folder_ = holder_.GetPath();
};

TEST_F(ShellTest, RevisionsTwentyTwoToTwentyFiveConnectAndGetTheMenuAndFileTypes) {
  for (const auto& [revision, accepted] : {std::pair{"21.5.0", false},
                                           {"22.0.0", true},
                                           {"23.1", true},
                                           {"25.4.1", true},
                                           {"26.0.0", false},
                                           {"bad", false}}) {
    RecordingPrompt prompt;
    Application application({.revision = revision, .prompt = &prompt});
    host::LoadedAddin* addin = LoadAddin(application);
    ASSERT_NE(addin, nullptr) << revision;
    EXPECT_EQ(addin->IsConnected(), accepted) << revision;
    const std::vector<host::MenuItem> menus = application.GetMenuItems();
    if (!accepted) {
      EXPECT_TRUE(menus.empty()) << revision;
      EXPECT_TRUE(application.GetFileOpenTypes().empty()) << revision;
      ASSERT_EQ(prompt.messages.size(), 1u) << revision;
      EXPECT_TRUE(prompt.messages[0].starts_with(
          "Quilmora does not support current version of SOLIDWORKS."));
      continue;
    }
    EXPECT_TRUE(prompt.messages.empty()) << revision;
    // One menu, one submenu and eleven entries for each of the four document kinds.
    EXPECT_EQ(menus.size(), 4u * 13u) << revision;
    const auto import = std::ranges::find(
        menus, std::string("Imp&ort Catia File...@Quil&mora@&Tools"), &host::MenuItem::path);
    ASSERT_NE(import, menus.end());
    EXPECT_EQ(import->callback, "FileOpenCatDoc");
    const std::vector<host::FileType> opens = application.GetFileOpenTypes();
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].extensions, "CATPart;CATProduct;CATShape");
    EXPECT_EQ(opens[1].callback, "OpenCat4CB_New");
    EXPECT_EQ(application.GetFileSaveAsTypes().size(), 5u);

    // Switched off, it takes everything back.
    application.UnloadAddin(*addin);
    EXPECT_TRUE(application.GetMenuItems().empty());
    EXPECT_TRUE(application.GetFileOpenTypes().empty());
    EXPECT_TRUE(application.GetFileSaveAsTypes().empty());
  }
}

TEST_F(ShellTest, LoggingIsSwitchedByItsMenuItemAndEveryCommandThenSaysSo) {
  RecordingPrompt prompt;
  Application application({.revision = "25.0", .prompt = &prompt});
  host::LoadedAddin* addin = LoadAddin(application);
  ASSERT_TRUE(addin && addin->IsConnected());
  auto& target = dynamic_cast<host::CallbackTarget&>(addin->Object());
  long status = 0;
  ASSERT_EQ(target.InvokeForStatus("EnableLoggingStatus", &status), host::S_OK);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(target.InvokeForStatus("EnableLoggingStatus", nullptr), host::E_POINTER);
  EXPECT_EQ(target.InvokeForStatus("FileSaveCatDocStatus", &status), host::S_OK);
  EXPECT_EQ(status, 0);  // No document is open.

  ASSERT_EQ(application.RunCommand("Enable Logging"), host::S_OK);
  target.InvokeForStatus("EnableLoggingStatus", &status);
  EXPECT_EQ(status, 3);
  application.RunCommand("About Quilmora...");
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back(), "Logging operation is enabled in Quilmora.");

  // The trace of that command is archived when logging goes off.
  application.RunCommand("Enable Logging");
  prompt.messages.clear();
  application.RunCommand("About Quilmora...");
  EXPECT_EQ(prompt.messages.size(), 1u);  // The box itself, and no notice.
  EXPECT_FALSE(std::filesystem::exists(Trace().File()));
}

// Unregistering takes the add-in's own entry away and leaves the host's folder of add-ins, which
// other add-ins share, with what else it holds.
TEST_F(ShellTest, UnregisteringRemovesOnlyTheAddinsEntry) {
  const os::Library registrar(os::LibraryPath("Corvantis"));
  ASSERT_TRUE(registrar) << registrar.GetError();
  auto* registerServer = registrar.Find<AddinRegisterFunction>(host::kRegisterFunction);
  auto* unregisterServer = registrar.Find<AddinRegisterFunction>(host::kUnregisterFunction);
  ASSERT_TRUE(registerServer && unregisterServer);
  const std::filesystem::path addins = folder_ / "addins";
  ASSERT_EQ(registerServer(addins.c_str()), 0);
  quilmora::test::WriteText(addins / "other.json", "{}");
  ASSERT_EQ(host::ReadManifests(addins).size(), 1u);
  EXPECT_EQ(unregisterServer(addins.c_str()), 0);
  EXPECT_TRUE(host::ReadManifests(addins).empty());
  EXPECT_TRUE(std::filesystem::is_directory(addins));
  EXPECT_TRUE(std::filesystem::exists(addins / "other.json"));
  // Once more: there is nothing left to remove, which is no failure.
  EXPECT_EQ(unregisterServer(addins.c_str()), 0);
}

TEST_F(ShellTest, TheV4HandOverSaysWhichLibraryIsMissing) {
  RecordingPrompt prompt;
  Application application({.revision = "24.0", .prompt = &prompt});
  CSorvel_App addin;
  bool connected = true;
  ASSERT_EQ(addin.ConnectToSW(&application, 0, &connected), host::S_OK);
  TheApp().SetInstallFolder(folder_);
  EXPECT_EQ(addin.OpenCat4CB_New("/data/part1.model r"), host::S_FALSE);
  EXPECT_EQ(addin.SaveAsCat4CB_New("/data/part1.model r"), host::S_FALSE);
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0], os::LibraryPath("Drevanta", folder_).string() +
                                    " is not found in the installation directory.");
  // With the library there, a host without windows cannot show the V4 dialog: the callback
  // says it stopped.
  TheApp().SetInstallFolder(os::InstallationFolder());
  EXPECT_EQ(addin.OpenCat4CB_New("/data/part1.model r"), host::S_FALSE);
  ASSERT_EQ(prompt.messages.size(), 3u);
  EXPECT_NE(prompt.messages[2].find("shows no windows"), std::string::npos) << prompt.messages[2];

  // Every library there but the message catalogue: the batch commands name it and open nothing.
  const os::Path install = folder_ / "install";
  std::filesystem::create_directories(install);
  for (const char* library : {"Ambrisk", "Drevanta", "Ostrello", "Fennick"})
    std::filesystem::create_symlink(os::LibraryPath(library), os::LibraryPath(library, install));
  TheApp().SetInstallFolder(install);
  // Both batch commands refuse, each naming what is missing.
  const auto batchesSay = [&](const std::string& missing) {
    prompt.messages.clear();
    EXPECT_EQ(addin.BatchCat5ToSw(), host::S_FALSE);
    EXPECT_EQ(addin.BatchSwToCat5(), host::S_FALSE);
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{missing, missing}));
  };
  batchesSay((install / "tvxinteropmsgs").string() +
             " is not found in the installation directory.");
  // With the catalogue there too, the folder of the dialogs' pictures is named last.
  std::filesystem::create_symlink(os::InstallationFolder() / "tvxinteropmsgs",
                                  install / "tvxinteropmsgs");
  batchesSay((install / "images").string() + " folder is not found in the installation directory.");
  TheApp().SetInstallFolder(os::InstallationFolder());
  bool disconnected = true;
  EXPECT_EQ(addin.DisconnectFromSW(&disconnected), host::E_NOTIMPL);
  EXPECT_EQ(addin.DisconnectFromSW(nullptr), host::E_POINTER);
  TheApp().SetInstallFolder(os::InstallationFolder());
}

// Both single-file imports look for the reader library before they open the dialog.
TEST_F(ShellTest, TheSingleImportSaysTheReaderIsMissingBeforeItsDialog) {
  RecordingPrompt prompt;
  Application application({.revision = "24.0", .prompt = &prompt});
  addin_v5::test::ScriptedViews views;
  application.SetDialogViews(&views);
  CSorvel_App addin;
  bool connected = true;
  ASSERT_EQ(addin.ConnectToSW(&application, 0, &connected), host::S_OK);
  TheApp().SetInstallFolder(folder_);
  const std::string missing =
      os::LibraryPath("Ambrisk", folder_).string() + " is not found in the installation directory.";
  EXPECT_EQ(addin.OpenCat5CB_New("/data/bracket.CATPart r"), host::S_FALSE);
  views.prompt.files.push_back({"/data/bracket.CATPart"});
  EXPECT_EQ(addin.Invoke("FileOpenCatDoc"), host::S_FALSE);
  TheApp().SetInstallFolder(os::InstallationFolder());
  EXPECT_EQ(views.shown, 0);
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{missing, missing}));
  EXPECT_TRUE(views.prompt.told.empty()) << testing::PrintToString(views.prompt.told);
}

TEST_F(ShellTest, AFileOpenedThroughItsTypeReachesTheAddinWithItsPathWhole) {
  RecordingPrompt prompt;
  Application application({.revision = "25.0", .prompt = &prompt});
  host::LoadedAddin* addin = LoadAddin(application);
  ASSERT_TRUE(addin && addin->IsConnected());
  EXPECT_EQ(application.OpenThroughFileType(folder_ / "part1.model.txt"), host::E_INVALIDARG);
  EXPECT_EQ(application.SaveThroughFileType(folder_ / "part1.CATPart"),
            host::E_FAIL);  // None open.
  EXPECT_TRUE(prompt.messages.empty());

  // The host adds a blank and a letter; the add-in hands the bare path on to the V4 add-in.
  const std::filesystem::path model = folder_ / "a part.session";
  quilmora::test::WriteText(model, "");
  application.OpenThroughFileType(model);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].starts_with(model.string() + " cannot be imported"))
      << prompt.messages[0];
}

TEST_F(ShellTest, TheTraceIsMaskedAppendedAndArchivedUnderItsDate) {
  TraceLog trace(folder_);
  trace.Append("AB\n");
  EXPECT_EQ(trace.Flush(), 3u);
  EXPECT_EQ(quilmora::test::ReadText(trace.File()), std::string("\xBE\xFF\xBD\xFF\xF5\xFF"));
  trace.Trace(true, "100%d");
  EXPECT_EQ(std::filesystem::file_size(trace.File()), 2u * 8u);
  EXPECT_EQ(TraceLog::Read(trace.File()), u"AB\n100%d");
  trace.Trace(false, "not this");
  EXPECT_EQ(std::filesystem::file_size(trace.File()), 2u * 8u);

  std::tm local{
      .tm_sec = 7, .tm_min = 5, .tm_hour = 9, .tm_mday = 18, .tm_mon = 10, .tm_year = 116};
  local.tm_isdst = -1;
  const std::time_t now = std::mktime(&local);
  trace.Rotate(now);
  EXPECT_EQ(quilmora::test::ListFolder(folder_),
            std::vector<std::string>{"tvxlog_2016_11_18_09_05_07.log"});
  // Two archives in one second: both stay, and nothing is archived when there is no trace.
  trace.Trace(true, "second");
  trace.Rotate(now);
  trace.Rotate(now);
  EXPECT_EQ(quilmora::test::ListFolder(folder_),
            (std::vector<std::string>{"tvxlog_2016_11_18_09_05_07.log",
                                      "tvxlog_2016_11_18_09_05_07_1.log"}));
  EXPECT_EQ(TraceLog::Read(folder_ / "tvxlog_2016_11_18_09_05_07_1.log"), u"second");
}

TEST_F(ShellTest, TheOldSettingsFileMovesOnceAndGoesOnlyWhenNothingIsLost) {
  const auto old = folder_ / "old" / "Quilmora.ini";
  const auto own = folder_ / "own" / "MORVELTX" / "Quilmora" / "Quilmora.ini";
  std::filesystem::create_directories(old.parent_path());

  quilmora::test::WriteText(old, "[QPLTranslation]\nold=1\n");
  MoveSettingsFile(old, own);
  EXPECT_EQ(quilmora::test::ReadText(own), "[QPLTranslation]\nold=1\n");
  EXPECT_FALSE(std::filesystem::exists(old));

  // The user's own file wins, and the old one goes.
  quilmora::test::WriteText(old, "[QPLTranslation]\nolder=1\n");
  MoveSettingsFile(old, own);
  EXPECT_EQ(quilmora::test::ReadText(own), "[QPLTranslation]\nold=1\n");
  EXPECT_FALSE(std::filesystem::exists(old));

  // When the copy cannot be made, the old file stays.
  quilmora::test::WriteText(old, "[QPLTranslation]\nkept=1\n");
  const auto blocked = folder_ / "blocked";
  quilmora::test::WriteText(blocked, "a file where the folder should be");
  MoveSettingsFile(old, blocked / "MORVELTX" / "Quilmora" / "Quilmora.ini");
  EXPECT_EQ(quilmora::test::ReadText(old), "[QPLTranslation]\nkept=1\n");
}

TEST(ShellUtilities, NamesPathsAndRevisions) {
  EXPECT_EQ(SanitizeFileName("C:\\Dateien\\Gr\xC3\xB6\xC3\x9F"
                             "e 1.CATPart",
                             true),
            "C:\\Dateien\\Gr__e_1.CATPart");
  EXPECT_EQ(SanitizeFileName("/Gr\xC3\xB6\xC3\x9F"
                             "e/a b.x_t",
                             false),
            "/Gr\xC3\xB6\xC3\x9F"
            "e/a b.x_t");
  for (const auto& [revision, year] : {std::pair{"22.0", 2014},
                                       {"25.1", 2017},
                                       {"26.0", -1},
                                       {"21", -1},
                                       {"", -1},
                                       {"2x.0", -1}}) {
    EXPECT_EQ(SolidWorksYearFromRevision(revision), year) << revision;
  }
  // Only the file name's end counts.
  EXPECT_TRUE(HasExtension("/data/part1.MODEL", ".model"));
  EXPECT_FALSE(HasExtension("/data/x.model/part1.CATPart", ".model"));
  EXPECT_FALSE(HasExtension("/data/.model", ".model"));
  EXPECT_EQ(WithoutCallbackSuffix("/data/part1.model r"), "/data/part1.model");
  // A V4 save-as target is cut at the first ".model", else the first ".exp", in any case.
  for (const auto& [path, cut, kind] : {std::tuple{"/d/a.MODEL", "/d/a", 0},
                                        {"/d/a.exp", "/d/a", 1},
                                        {"/d/a.exp.model", "/d/a.exp", 0},
                                        {"/d/a.Exp.bak", "/d/a", 1},
                                        {"/d/a.CATPart", "/d/a.CATPart", -1}}) {
    const V4Target target = CutAtV4Extension(path);
    EXPECT_EQ(target.path, cut) << path;
    EXPECT_EQ(target.fileKind, kind) << path;
  }
  EXPECT_GE(FileClock().ElapsedSeconds(), 0.0);
  EXPECT_LT(FileClock().ElapsedSeconds(), 60.0);  // Started when made, not at 1970.
}

}  // namespace
}  // namespace quilmora::addin_v5
