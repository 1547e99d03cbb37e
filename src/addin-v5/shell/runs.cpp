// runs.cpp: the add-in's runs, as the import and export folders registered them.
#include "addin-v5/shell/runs.h"

namespace quilmora::addin_v5 {

namespace {

// Holds one function pointer for each direction and forwards the host's import and export requests
// to it. The pointers start null and are filled by the Register functions; until then a request
// gets a report with E_NOTIMPL and a text naming the absent direction.
struct RunTable final : host::TranslationRuns {
  ImportRun import = nullptr;
  ExportRun exporting = nullptr;

  host::RunReport Import(host::SldWorks& sw, const host::ImportRequest& request,
                         host::Prompt& prompt, host::Progress& progress) override {
    if (!import) return NotBuilt("import");
    return import(sw, request, prompt, progress);
  }
  host::RunReport Export(host::SldWorks& sw, const host::ExportRequest& request,
                         host::Prompt& prompt, host::Progress& progress) override {
    if (!exporting) return NotBuilt("export");
    return exporting(sw, request, prompt, progress);
  }

  static host::RunReport NotBuilt(const char* what) {
    host::RunReport report;
    report.result = host::E_NOTIMPL;
    report.error = std::string("this installation's add-in has no ") + what + " yet";
    return report;
  }
};

// Built on first use, so a static object in another source file can register its run whatever the
// order of initialisation.
RunTable& Table() {
  static RunTable table;
  return table;
}

}  // namespace

// The result lets a static bool's initialiser make the call. A null run gives false and leaves the
// direction unregistered.
bool RegisterImportRun(ImportRun run) {
  Table().import = run;
  return run != nullptr;
}

bool RegisterExportRun(ExportRun run) {
  Table().exporting = run;
  return run != nullptr;
}

host::TranslationRuns& Runs() { return Table(); }

}  // namespace quilmora::addin_v5
