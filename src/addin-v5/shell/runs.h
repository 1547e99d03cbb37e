// runs.h: where the import and export folders hand their runs to the add-in object.
#pragma once
#include "host/runs.h"

namespace quilmora::addin_v5 {

using ImportRun = host::RunReport (*)(host::SldWorks& sw, const host::ImportRequest& request,
                                      host::Prompt& prompt, host::Progress& progress);
using ExportRun = host::RunReport (*)(host::SldWorks& sw, const host::ExportRequest& request,
                                      host::Prompt& prompt, host::Progress& progress);

// Each folder registers its run once, from a static object, as the library loads:
//   const bool registered = RegisterImportRun(&RunImport);
bool RegisterImportRun(ImportRun run);
bool RegisterExportRun(ExportRun run);

// The add-in's runs; those not registered answer E_NOTIMPL and say so.
host::TranslationRuns& Runs();

}  // namespace quilmora::addin_v5
