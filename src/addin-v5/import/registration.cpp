// registration.cpp: hands the import run to the add-in as the library loads.
#include "addin-v5/import/import_run.h"
#include "addin-v5/shell/runs.h"

namespace quilmora::addin_v5 {
namespace {

const bool registered = addin_v5::RegisterImportRun(&RunImport);

}  // namespace
}  // namespace quilmora::addin_v5
