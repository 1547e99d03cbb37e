#include "addin-v5/import/single_entry.h"

#include "addin-v5/import/import_run.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "os/files.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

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
  sw.SetUserPreferenceStringValue(
      PreferenceText::DocumentTemplateFolders,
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

TEST(SingleEntry, AnImportWithoutTemplatesIsRefusedBeforeItStarts) {
  SilentPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  for (const auto which :
       {host::PreferenceText::DefaultPartTemplate, host::PreferenceText::DefaultAssemblyTemplate,
        host::PreferenceText::DocumentTemplateFolders})
    sw.SetUserPreferenceStringValue(which, "");
  struct : host::Progress {
    void Start(std::string_view, int) override {}
    void Step(std::string_view, int, int) override {}
    void Status(std::string_view) override {}
    bool Cancelled() const override { return false; }
    void Finish() override {}
  } progress;
  os::TemporaryFolder folder;
  const host::RunReport report = RunImport(sw,
                                           {.inputs = {folder / "a.CATPart"},
                                            .outputFolder = folder / "out",
                                            .settingsFile = folder / "none.ini",
                                            .logFile = folder / "log.html"},
                                           prompt, progress);
  EXPECT_EQ(report.result, host::E_FAIL);
  EXPECT_EQ(report.taken, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
  ASSERT_FALSE(prompt.told.empty());
  EXPECT_NE(prompt.told.back().find("templates are not set"), std::string::npos);
}

}  // namespace
}  // namespace quilmora::addin_v5
