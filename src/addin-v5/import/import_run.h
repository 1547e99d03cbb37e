// import_run.h: the import command: one CATIA V5 document, or a batch of them, into documents of
// the host, with the translation log.
#pragma once
#include "host/application.h"
#include "host/runs.h"

namespace quilmora::addin_v5 {

// Settings come from the request's file (or the user's) with the request's values over them; a
// batch takes fixed defaults in place of the file. Nothing is asked that the prompt cannot answer.
host::RunReport RunImport(host::SldWorks& sw, const host::ImportRequest& request,
                          host::Prompt& prompt, host::Progress& progress);

}  // namespace quilmora::addin_v5
