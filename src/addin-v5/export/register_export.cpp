// register_export.cpp: hands the export run to the add-in object as the library loads.
#include "addin-v5/export/export_run.h"
#include "addin-v5/shell/runs.h"

namespace quilmora::addin_v5::exporting {
namespace {

[[maybe_unused]] const bool registered = RegisterExportRun(&RunExport);

}  // namespace
}  // namespace quilmora::addin_v5::exporting
