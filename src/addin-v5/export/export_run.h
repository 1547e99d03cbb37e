// export_run.h: the export runs: the active or a given document, or a batch of them, to CATIA V5
// through the export server, or to CATIA V4 through Drevanta.
#pragma once
#include <string>

#include "host/application.h"
#include "host/runs.h"

namespace quilmora::addin_v5::exporting {

// What `quilmora host export` and the add-in's commands run.
host::RunReport RunExport(host::SldWorks& sw, const host::ExportRequest& request,
                          host::Prompt& prompt, host::Progress& progress);

// The export command of the add-in's menu and of the V5 save-as types: the active document to
// `output`, whose CATIA extension, if it ends in one, picks a part or a product. 1 when the
// writer library is not installed, else the run's result, so that a failed run is not taken for
// a success.
int ExportCatiaV5File(const std::filesystem::path& output, host::SldWorks& sw, host::Prompt& prompt,
                      host::Progress& progress);

}  // namespace quilmora::addin_v5::exporting
