// single_entry.cpp: the default templates of an import.
#include "addin-v5/import/single_entry.h"

#include "addin-v5/shell/corvantis_app.h"
#include "addin-v5/shell/utilities.h"

namespace quilmora::addin_v5 {

void CheckSetDefaultTemplates(host::SldWorks& sw, host::Prompt& prompt) {
  using host::PreferenceText;
  if (!sw.GetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate).empty() &&
      !sw.GetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate).empty())
    return;
  const std::string folders =
      sw.GetUserPreferenceStringValue(PreferenceText::DocumentTemplateFolders);
  if (folders.empty()) {
    sw.SendMsgToUser(
        "Invalid path specified for default templates. Select valid path for default "
        "templates from the options dialog.",
        host::MessageIcon::Warning, host::MessageButtons::Ok);
    return;
  }
  const os::Path folder = folders.substr(0, folders.find(';'));
  const os::Path part = folder / "Part.prtdot", assembly = folder / "Assembly.asmdot";
  std::error_code error;
  if ((!std::filesystem::exists(part, error) || !std::filesystem::exists(assembly, error)) &&
      SolidWorksYearFromRevision(sw.RevisionNumber()) < 0) {
    prompt.Tell(
        "Invalid path specified for Default Templates. Select valid path for default "
        "templates from the Options dialog",
        kImportCaption, host::MessageIcon::Warning);
    return;
  }
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate, assembly.native());
  sw.SetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate, part.native());
}

void CheckTemplatePrompt(host::SldWorks& sw, int& value) {
  constexpr auto kToggle = host::PreferenceToggle::AlwaysUseDefaultTemplates;
  if (sw.GetUserPreferenceToggle(kToggle)) return;
  sw.SetUserPreferenceToggle(kToggle, true);
  value = 0;
}

}  // namespace quilmora::addin_v5
