// application_test.cpp: what the host keeps between runs, what it tells its sinks, and which
// manifests it trusts.
#include <gtest/gtest.h>

#include "host/host.h"
#include "support/files.h"

namespace quilmora::host {
namespace {

// Exercises the application object from outside: preferences that outlast it, events sent to an
// advised sink, and add-in manifests written, read and removed in a folder. The sink turns each
// event into a line of text in one vector, so a single comparison checks both what was heard and
// in which order. Files go to a temporary folder made by each test that needs one.
struct RecordingSink final : ApplicationEvents {
  void OnDocumentOpened(ModelDoc& document) override {
    seen.push_back("opened " + document.GetTitle());
  }
  void OnDocumentClosing(ModelDoc& document) override {
    seen.push_back("closing " + document.GetTitle());
  }
  void OnUserMessage(std::string_view text, MessageIcon) override {
    seen.push_back(std::string(text));
  }
  std::vector<std::string> seen;
};

TEST(Application, KeepsPreferencesBetweenRuns) {
  const os::TemporaryFolder folder;
  const HostOptions options{.preferencesFile = folder / "preferences.json"};
  {
    // The inner scope destroys the first application before the second is built, so the second can
    // learn the values only from the preferences file they share.
    Application first(options);
    first.SetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate, "/t/Part.prtdot");
    first.SetUserPreferenceToggle(PreferenceToggle::AlwaysUseDefaultTemplates, true);
  }
  Application second(options);
  EXPECT_EQ(second.GetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate),
            "/t/Part.prtdot");
  EXPECT_TRUE(second.GetUserPreferenceToggle(PreferenceToggle::AlwaysUseDefaultTemplates));
  // A preference that was never set reads as empty text.
  EXPECT_EQ(second.GetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate), "");
}

TEST(Application, TellsItsSinksOfDocumentsAndMessagesUntilTheyUnadvise) {
  const os::TemporaryFolder folder;
  Application application;
  const auto templates = InstallDefaultTemplates(application, folder / "templates");
  RecordingSink sink;
  const std::uint32_t cookie = application.Events().Advise(&sink);
  auto part = application.NewDocument(templates.first);
  ASSERT_NE(part, nullptr);
  application.SendMsgToUser("Hello", MessageIcon::Information, MessageButtons::Ok);
  EXPECT_TRUE(application.CloseDoc(part->GetTitle()));
  // The local pointer keeps the document alive after it is closed, so its title can still be
  // asked; closing it again finds nothing open and returns false.
  EXPECT_FALSE(application.CloseDoc(part->GetTitle()));
  EXPECT_TRUE(application.Events().Unadvise(cookie));
  application.SendMsgToUser("Unheard", MessageIcon::Information, MessageButtons::Ok);
  // "Unheard" is missing because it was sent after Unadvise, and the refused second close adds no
  // second "closing" line.
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"opened Part1", "Hello", "closing Part1"}));
  EXPECT_EQ(application.GetDocumentCount(), 0);
}

TEST(Application, TrustsOnlyManifestsThatNameTheirLibraryByAbsolutePath) {
  const os::TemporaryFolder folder;
  // The result is an error, so true means refused: "libA.so" is a bare name, while "/lib/libB.so"
  // below is absolute and is accepted.
  EXPECT_TRUE(WriteManifest(folder.GetPath(), {.classId = "{A}", .library = "libA.so"}));
  ASSERT_FALSE(
      WriteManifest(folder.GetPath(), {.classId = "{B}", .title = "B", .library = "/lib/libB.so"}));
  // Written by hand to get past the check in WriteManifest, so that ReadManifests has to reject
  // the relative library itself. D.addin shows that an unreadable file is skipped without losing
  // the good one.
  test::WriteText(folder / "C.addin",
                  R"({"classId": "{C}", "title": "C", "description": "", "library": "libC.so",)"
                  R"( "loadAtStartup": false})");
  test::WriteText(folder / "D.addin", "not a manifest");
  const std::vector<AddinManifest> manifests = ReadManifests(folder.GetPath());
  ASSERT_EQ(manifests.size(), 1u);
  EXPECT_EQ(manifests[0].classId, "{B}");

  Application application;
  std::string error;
  EXPECT_EQ(application.LoadAddin({.classId = "{B}", .library = folder / "missing.so"}, error),
            nullptr);
  EXPECT_NE(error.find("does not load"), std::string::npos) << error;
  ASSERT_FALSE(RemoveManifest(folder.GetPath(), "{B}"));
  EXPECT_TRUE(ReadManifests(folder.GetPath()).empty());
}

}  // namespace
}  // namespace quilmora::host
