// openers.h: the menu commands' way into the dialogs: each opens its dialog through the host's
// views, and hands what the user chose to the run.
#pragma once
#include <functional>

#include "addin-v5/dialogs/v4_import.h"
#include "host/application.h"
#include "host/dialogs.h"
#include "host/result.h"
#include "os/paths.h"

namespace quilmora::addin_v5::dialogs {

// Sets the default templates from the template folder when they are missing; when that cannot be
// done, says how to set them and answers false.
bool TemplatesDefined(host::SldWorks& sw, host::DialogViews& views);
// An empty input opens the batch dialog, once the default templates are set. V4 files go through
// the V4 hand-over instead.
host::HResult OpenImportDialog(host::SldWorks& sw, host::DialogViews& views, const os::Path& input);
// `output` is the single export's target; empty opens the batch dialog.
// A V4 output without its extension comes with the file kind that it was chosen with.
host::HResult OpenExportDialog(host::SldWorks& sw, host::DialogViews& views, const os::Path& output,
                               bool v4, std::optional<int> v4FileKind = std::nullopt);
// A V4 file in the import dialog, feature-based first; -1 asks for the geometric retry.
int OpenV4ImportDialog(host::DialogViews& views, const os::Path& input, int featureMode);
// The same with a reader of the caller's.
int OpenV4ImportDialog(host::DialogViews& views, const os::Path& input, int featureMode,
                       V4Reader& reader, const os::Path& settingsFile);
// Runs `open` with feature mode 1 and, when it asks for it, once more with 0.
int WithGeometricRetry(const std::function<int(int featureMode)>& open);

void ShowAbout(host::DialogViews& views);
// The help page of the installation.
os::Path HelpPage();

}  // namespace quilmora::addin_v5::dialogs
