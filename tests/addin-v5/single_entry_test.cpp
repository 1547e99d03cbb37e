/*
 * Runs the add-in's template handling and an import against a host application whose prompt
 * records what it is told. The first test lets the host's folder list fill empty default
 * templates, then checks the toggle that makes the host use them. The second empties every
 * template preference and expects RunImport to stop before it makes the output folder.
 */
#include "addin-v5/import/single_entry.h"

#include "addin-v5/import/import_run.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "os/files.h"
#include "recording.h"
#include "support/files.h"

namespace quilmora::addin_v5 {
namespace {

using SilentPrompt = test::RecordingPrompt;

TEST(SingleEntry, TemplatesComeFromTheFirstTemplateFolder) {
  os::TemporaryFolder folder;
  SilentPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  using host::PreferenceText;
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate, "");
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate, "");
  // The first entry ends in a slash, so the expected paths also show that no second separator is
  // added. Neither folder is created here: the defaults are filled in although no template file
  // exists.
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
  // The value keeps the toggle as it was found, 1 for on and 0 for off, while the toggle itself
  // ends up on.
  CheckTemplatePrompt(sw, value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(sw.GetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates));
}

TEST(SingleEntry, AnImportWithoutTemplatesIsRefusedBeforeItStarts) {
  SilentPrompt prompt;
  host::Application sw(host::HostOptions{.prompt = &prompt});
  // The folder list must be emptied too, since it alone is enough to fill empty defaults.
  for (const auto which :
       {host::PreferenceText::DefaultPartTemplate, host::PreferenceText::DefaultAssemblyTemplate,
        host::PreferenceText::DocumentTemplateFolders})
    sw.SetUserPreferenceStringValue(which, "");
  test::RecordingProgress progress;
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
  // This check has to end the test on failure, because back() needs an element.
  ASSERT_FALSE(prompt.told.empty());
  EXPECT_NE(prompt.told.back().find("templates are not set"), std::string::npos);
}

}  // namespace
}  // namespace quilmora::addin_v5
