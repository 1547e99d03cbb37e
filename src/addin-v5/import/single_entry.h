// single_entry.h: importing one document that the host hands over, and the template checks that
// every import needs: its documents are made from the default templates, without a prompt.
#pragma once
#include <optional>
#include <string_view>

#include "host/application.h"
#include "host/runs.h"
#include "os/paths.h"

namespace quilmora::corvantis {

struct FileOpenInput {
  os::Path path;
  bool isProduct = false;
};

// The host's file-open text: the path, a blank and one letter. Empty unless the file name ends
// in a V5 document's extension.
std::optional<FileOpenInput> ParseFileOpenText(std::string_view text);

// Imports the document with the user's settings: 0 when the import ran, 1 when a check stopped it.
int OpenCatiaV5File(std::string_view text, host::SldWorks& sw, host::Prompt& prompt,
                    host::Progress& progress);

// Names the templates of the first template folder when no default templates are set.
void CheckSetDefaultTemplates(host::SldWorks& sw, host::Prompt& prompt);
// Turns the template prompt off for an import; `value` becomes 0 when it had been on, so that the
// caller can put it back.
void CheckTemplatePrompt(host::SldWorks& sw, int& value);
// The release year of revisions 22 to 25; -1 for any other.
int SolidWorksYearFromRevision(std::string_view revision);

}  // namespace quilmora::corvantis
