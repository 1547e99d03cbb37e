// single_entry.cpp: the checks before a single import, and the import itself.
#include "addin-v5/import/single_entry.h"

#include <charconv>

#include "addin-v5/import/document_names.h"
#include "addin-v5/import/import_run.h"
#include "addin-v5/import/messages.h"
#include "os/library.h"

namespace quilmora::corvantis {

std::optional<FileOpenInput> ParseFileOpenText(std::string_view text) {
  if (text.size() > 2) text.remove_suffix(2);
  const os::Path path = text;
  if (HasExtension(path, ".CATPart") || HasExtension(path, ".CATShape")) return {{path, false}};
  if (HasExtension(path, ".CATProduct")) return {{path, true}};
  return std::nullopt;
}

int SolidWorksYearFromRevision(std::string_view revision) {
  int major = 0;
  const auto [end, error] = std::from_chars(revision.data(), revision.data() + revision.size(), major);
  if (error != std::errc{} || (end != revision.data() + revision.size() && *end != '.')) return -1;
  return major >= 22 && major <= 25 ? 2014 + (major - 22) : -1;
}

void CheckSetDefaultTemplates(host::SldWorks& sw, host::Prompt& prompt) {
  using host::PreferenceText;
  if (!sw.GetUserPreferenceStringValue(PreferenceText::DefaultPartTemplate).empty() &&
      !sw.GetUserPreferenceStringValue(PreferenceText::DefaultAssemblyTemplate).empty())
    return;
  const std::string folders = sw.GetUserPreferenceStringValue(PreferenceText::DocumentTemplateFolders);
  if (folders.empty()) {
    sw.SendMsgToUser("Invalid path specified for default templates. Select valid path for default "
                     "templates from the options dialog.",
                     host::MessageIcon::Warning, host::MessageButtons::Ok);
    return;
  }
  const os::Path folder = folders.substr(0, folders.find(';'));
  const os::Path part = folder / "Part.prtdot", assembly = folder / "Assembly.asmdot";
  std::error_code error;
  if ((!std::filesystem::exists(part, error) || !std::filesystem::exists(assembly, error)) &&
      SolidWorksYearFromRevision(sw.RevisionNumber()) < 0) {
    prompt.Tell("Invalid path specified for Default Templates. Select valid path for default "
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

int OpenCatiaV5File(std::string_view text, host::SldWorks& sw, host::Prompt& prompt,
                    host::Progress& progress) {
  const os::Path reader = os::LibraryPath("Ambrisk");
  std::error_code error;
  if (!std::filesystem::exists(reader, error)) {
    prompt.Tell(reader.native() + " is not found in the installation directory.", kImportCaption,
                host::MessageIcon::Warning);
    return 1;
  }
  if (sw.GetUserPreferenceStringValue(host::PreferenceText::DefaultPartTemplate).empty() ||
      sw.GetUserPreferenceStringValue(host::PreferenceText::DefaultAssemblyTemplate).empty()) {
    prompt.Tell("The default part and assembly templates are not set. Set them in the options, "
                "then import again.",
                kImportCaption, host::MessageIcon::Warning);
    return 1;
  }
  const std::optional<FileOpenInput> input = ParseFileOpenText(text);
  if (!input) {
    const std::string_view path = text.size() > 2 ? text.substr(0, text.size() - 2) : text;
    prompt.Tell(std::string(path) + " is not a CATIA V5 document.", kImportCaption,
                host::MessageIcon::Warning);
    return 1;
  }
  RunImport(sw, host::ImportRequest{.inputs = {input->path}}, prompt, progress);
  return 0;
}

}  // namespace quilmora::corvantis
