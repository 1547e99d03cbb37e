// export_to_v4.cpp: the export of one document or a batch to CATIA V4, through the V4 add-in's
// library, which translates and writes the log itself.
#include <fmt/format.h>
#include <quilmora/drevanta.h>

#include "addin-v5/export/export_steps.h"
#include "addin-v5/export/v4_options.h"
#include "os/library.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Runs a V4 export from checks to report. ExportToCatiaV4 first lets RefusalOf check the request
// and make the folders, then turns the settings into option strings, loads the library and calls
// its single or batch entry. ExportOne and ExportRows fill in the counts and outputs of the
// report, while HearLoss adds losses to it through the file-wide `hearing` pointer. Because of
// that pointer, only one such export can run at a time.
constexpr std::string_view kV4Library = "Drevanta";
constexpr std::string_view kDamaged = "The CATIA V4 add-in is damaged: it cannot export.";

// Why the run cannot start, or nothing; the folders of the log and a single output are made.
std::optional<std::string> RefusalOf(const ExportSettings& settings,
                                     const std::vector<BatchRow>& rows,
                                     const os::Path& singleOutput, const os::Path& logPath,
                                     bool batch) {
  // The checks of the request come before any folder is made, so a request refused here leaves
  // nothing on disk.
  if (batch && rows.empty()) return "Please add files for batch translation.";
  if (!settings.switches.AnyEntity() && !settings.referenceGeometry)
    return "Select at least one ENTITY";
  // A failure to make a folder is not reported here; the CanWriteIn checks below decide whether
  // the folder can be used.
  std::error_code ignored;
  std::filesystem::create_directories(logPath.parent_path(), ignored);
  if (!batch) std::filesystem::create_directories(singleOutput.parent_path(), ignored);
  if (!batch && !CanWriteIn(singleOutput.parent_path()))
    return fmt::format("Check the write permissions of output file directory: {}/",
                       singleOutput.parent_path().string());
  if (!CanWriteIn(logPath.parent_path()))
    return fmt::format("Check the write permissions of log file directory: {}/",
                       logPath.parent_path().string());
  return std::nullopt;
}

// The report that hears the V4 library's losses while it runs.
host::RunReport* hearing = nullptr;

void HearLoss(const char* input, const char* text) {
  if (hearing && input && text) hearing->losses.push_back({input, text});
}

// The pointers borrow the strings' own storage, so the vector passed in must outlive them and must
// not change meanwhile.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  return pointers;
}

// False when the library lacks the entry.
bool ExportOne(const os::Library& library, host::SldWorks& sw, std::vector<const char*>& options,
               const ExportSettings& settings, const os::Path& output, host::RunReport& report) {
  auto* translate = QUILMORA_FIND(library, tropt);
  if (translate == nullptr) return false;
  // Set only once the entry is found, so a library without it leaves the count of documents taken
  // untouched. The output path is not an argument of the call; it went into the request from which
  // the options were made.
  report.taken = 1;
  if (translate(&sw, options.data(), settings.v4Flatten ? 1 : 0) == TVX_OK) {
    report.translated = 1;
    report.outputs.push_back(V4BatchOutputPath(output, settings.fileKind));
  }
  return true;
}

// False when the library lacks the entry.
bool ExportRows(const os::Library& library, host::SldWorks& sw, std::vector<const char*>& options,
                const ExportSettings& settings, const std::vector<BatchRow>& rows,
                host::RunReport& report) {
  auto* setSchema = QUILMORA_FIND(library, SetSWSchema);
  auto* translate = QUILMORA_FIND(library, BatchMenuItemSwToCatCB);
  if (translate == nullptr) return false;
  // The temporary string lives until the end of this statement, so its pointer is good only during
  // the call.
  if (setSchema) setSchema((GetExportState().installationFolder / "schema").string().c_str());
  // Both lists are filled completely before pointers are taken, because a growing vector moves its
  // strings and would leave earlier pointers dangling. Entry i of one belongs to entry i of the
  // other.
  std::vector<std::string> inputs, outputs;
  for (const BatchRow& row : rows) {
    inputs.push_back(row.input.string());
    outputs.push_back(V4BatchOutputPath(row.output, settings.fileKind).string());
  }
  std::vector<const char*> inputPointers = Pointers(inputs), outputPointers = Pointers(outputs);
  report.taken = static_cast<int>(rows.size());
  const int written =
      translate(&sw, options.data(), inputPointers.data(), outputPointers.data(), report.taken);
  // A negative result counts as no file translated.
  report.translated = std::max(written, 0);
  std::error_code ignored;
  // The call returns only a number, not which rows succeeded, so the outputs are found by looking
  // on disk.
  for (const std::string& output : outputs)
    if (std::filesystem::exists(output, ignored)) report.outputs.push_back(output);
  return true;
}

}  // namespace

host::RunReport ExportToCatiaV4(host::SldWorks& sw, host::Prompt& prompt,
                                const ExportSettings& settings, const std::vector<BatchRow>& rows,
                                const os::Path& singleOutput, const os::Path& logPath, bool batch,
                                const std::string& title, const std::string& comment) {
  host::RunReport report;
  // Failure is the starting value, so each early return through `tell` reports it without setting
  // it again.
  report.result = host::E_FAIL;
  const auto tell = [&](std::string_view text) {
    prompt.Tell(text, kExportCaption, host::MessageIcon::Warning);
    report.error = text;
    report.errorShown = true;
    return report;
  };
  if (const std::optional<std::string> refusal =
          RefusalOf(settings, rows, singleOutput, logPath, batch))
    return tell(*refusal);
  V4Request request{.settings = settings};
  request.output = singleOutput;
  request.log = logPath;
  request.rowCount = static_cast<int>(rows.size());
  // An empty title leaves the one that the request starts with.
  if (!title.empty()) request.title = title;
  request.comment = comment;
  const std::optional<std::vector<std::string>> options = MakeV4OptionStrings(request, batch);
  if (!options) return tell("No Entities were selected.");
  // `options` owns the text behind these pointers and has to stay in scope until the translation
  // returns.
  std::vector<const char*> pointers = Pointers(*options);
  // From here on the V4 library writes the log.
  report.log = logPath;

  const os::Path libraryPath = os::LibraryPath(kV4Library, GetExportState().installationFolder);
  // Must outlive the calls through the entries found in it, including the one that takes the
  // listener away.
  const os::Library library(libraryPath);
  if (!library)
    return tell(
        fmt::format("{} is not found in the installation directory.", libraryPath.string()));
  // A library without the entry says its losses in the log alone.
  auto* listen = QUILMORA_FIND(library, SetDrevantaLossFn);
  if (listen) {
    // Set before the listener is registered, so that a loss heard at once already has a report to
    // go to.
    hearing = &report;
    listen(HearLoss);
  }
  const bool found = batch ? ExportRows(library, sw, pointers, settings, rows, report)
                           : ExportOne(library, sw, pointers, settings, singleOutput, report);
  if (listen) {
    // The listener goes before the pointer is cleared, and both before the return, since `report`
    // is a local that ends with this function.
    listen(nullptr);
    hearing = nullptr;
  }
  if (!found) return tell(kDamaged);
  // Success needs every document: with three taken and two translated the result is E_FAIL, though
  // the report still lists the outputs.
  report.result = report.translated == report.taken ? host::S_OK : host::E_FAIL;
  return report;
}

}  // namespace quilmora::addin_v5::exporting
