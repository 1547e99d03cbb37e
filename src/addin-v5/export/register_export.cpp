// register_export.cpp: hands the export run to the add-in object as the library loads.
#include "addin-v5/export/export_run.h"
#include "addin-v5/shell/runs.h"

namespace quilmora::corvantis::exporting {
namespace {

[[maybe_unused]] const bool registered = addin_v5::RegisterExportRun(&RunExport);

}  // namespace
}  // namespace quilmora::corvantis::exporting
