#include "addin-v5/import/single_entry.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "os/files.h"
#include "support/files.h"

namespace quilmora::corvantis {
namespace {

TEST(SingleEntry, TheFileOpenTextNamesADocumentByItsEnd) {
  const auto part = ParseFileOpenText("/data/my part.catpart r");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->path, "/data/my part.catpart");
  EXPECT_FALSE(part->isProduct);
  EXPECT_TRUE(ParseFileOpenText("/data/car.CATProduct r")->isProduct);
  EXPECT_FALSE(ParseFileOpenText("/data/x.CATPart.d/readme.txt r"));

  EXPECT_EQ(SolidWorksYearFromRevision("22.1.0"), 2014);
  EXPECT_EQ(SolidWorksYearFromRevision("25.0.0"), 2017);
  EXPECT_EQ(SolidWorksYearFromRevision("26.0.0"), -1);
  EXPECT_EQ(SolidWorksYearFromRevision("2x"), -1);
}

class SilentPrompt final : public host::Prompt {
 public:
  host::MessageAnswer Ask(std::string_view text, std::string_view, host::MessageIcon,
                          host::MessageButtons) override {
    told.emplace_back(text);
    return host::MessageAnswer::Ok;
  }
  std::vector<std::string> told;
};

TEST(SingleEntry, TemplatesComeFromTheFirstTemplateFolder) {
  os::TemporaryFolder folder;
  SilentPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  using host::PreferenceText;
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate, "");
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate, "");
  sw.SetUserPreferenceStringValue(PreferenceText::DocumentTemplateFolders,
                                  (folder / "first/").native() + ";" + (folder / "second").native());
  CheckSetDefaultTemplates(sw, prompt);
  EXPECT_EQ(sw.GetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate),
            (folder / "first" / "Part.prtdot").native());
  EXPECT_EQ(sw.GetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate),
            (folder / "first" / "Assembly.asmdot").native());
  EXPECT_TRUE(prompt.told.empty());

  int value = 1;
  sw.SetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates, true);
  CheckTemplatePrompt(sw, value);
  EXPECT_EQ(value, 1);
  sw.SetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates, false);
  CheckTemplatePrompt(sw, value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(sw.GetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates));
}

TEST(SingleEntry, AFileOfAnotherKindIsRefused) {
  SilentPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  os::TemporaryFolder folder;
  host::InstallDefaultTemplates(sw, folder / "templates");
  struct : host::Progress {
    void Start(std::string_view, int) override {}
    void Step(std::string_view, int, int) override {}
    void Status(std::string_view) override {}
    bool Cancelled() const override { return false; }
    void Finish() override {}
  } progress;
  EXPECT_EQ(OpenCatiaV5File("/data/notes.txt r", sw, prompt, progress), 1);
  ASSERT_EQ(prompt.told.size(), 1u);
  EXPECT_EQ(prompt.told[0], "/data/notes.txt is not a CATIA V5 document.");
}

}  // namespace
}  // namespace quilmora::corvantis
