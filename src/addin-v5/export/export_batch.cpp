// export_batch.cpp: a batch of documents exported to CATIA V5 under one log, each into a folder
// of its own.
#include <fmt/format.h>

#include "addin-v5/export/assembly_walk.h"
#include "addin-v5/export/export_steps.h"
#include "addin-v5/export/product_writer.h"
#include "addin-v5/shell/utilities.h"
#include "os/clock.h"
#include "os/own_files.h"

namespace quilmora::addin_v5::exporting {
namespace {

ExportState& State() { return GetExportState(); }

// A row of a batch file's section, which ends it.
void BatchFileRow(std::string_view text) {
  LogRow(text);
  if (State().log) State().log->EndSection();
}

}  // namespace

os::Path BatchRowFile(const os::Path& output, bool isAssembly, bool flatten) {
  if (NamesFile(output)) return SingleOutputPath(output, isAssembly, flatten);
  return os::Path(output).concat(WritesProduct(output, isAssembly, flatten) ? kProductExtension
                                                                            : kPartExtension);
}

host::RunReport ExportRun::Batch(const std::vector<BatchRow>& rows, const os::Path& logPath) {
  ExportState& state = State();
  state.batchMode = true;
  if (rows.empty()) {
    Tell("Please add files for batch translation.");
    report_.result = host::E_FAIL;
    return report_;
  }
  if (!StartChecks({}, logPath, false)) {
    report_.result = host::E_FAIL;
    return report_;
  }
  report_.log = logPath;
  server_.SetLogFilePath(logPath);
  state.batchTotal = static_cast<int>(rows.size());
  const std::time_t start = os::Now();
  server_.SetLPQTransOptions(MakeOptionText(settings_.switches));
  server_.SetLPQOutputOptions({}, settings_.releaseIndex);
  if (!host::Succeeded(server_.Customize_RVQLogHeader())) {
    Tell(fmt::format("The log {} cannot be written.", logPath.string()));
    report_.result = host::E_FAIL;
    return report_;
  }
  host::Progress* progress = state.progress;
  if (progress) progress->Start("SWToCat5", state.batchTotal);
  // A cancelled run stops between documents, so that each is whole or not begun.
  for (std::size_t i = 0; i < rows.size() && !(progress && progress->Cancelled()); ++i) {
    if (progress) {
      progress->Step(BatchFileLine(i, rows.size(), rows[i].input), static_cast<int>(i),
                     state.batchTotal);
      progress->Status("");
    }
    ++report_.taken;
    const int translated = report_.translated;
    ExportBatchRow(rows[i], rows.size() > 1);
    if (report_.translated > translated) continue;
    // A document that the cancel cut short did not fail: the user stopped it.
    if (progress && progress->Cancelled()) ++report_.stopped;
    if (progress) progress->DocumentDone(false);
  }
  report_.notStarted = state.batchTotal - report_.taken;
  if (progress) progress->Finish();
  if (state.log) {
    state.log->WriteBatchSummary(state.batchTotal, report_.translated, report_.notStarted,
                                 report_.stopped);
    state.log->WriteFooter(fmt::format("{} Secs", os::Now() - start));
    state.log->Close();
    state.log.reset();
  }
  report_.result =
      report_.translated == report_.taken && report_.notStarted == 0 ? host::S_OK : host::E_FAIL;
  return report_;
}

void ExportRun::ExportBatchRow(const BatchRow& row, bool several) {
  ExportState& state = State();
  const os::Path& input = row.input;
  state.inputDocumentPath = input.string();
  state.log->BeginSection(several);
  state.fileStart = os::Now();
  state.log->WriteFileNames(input.string(), {}, LogDateText(state.fileStart));
  std::error_code ignored;
  if (!std::filesystem::exists(input, ignored)) return BatchFileRow("Input file does not exist");
  if (input.extension().empty())
    return BatchFileRow("Filename entered was invalid or of an incompatible type");
  const std::optional<host::DocumentType> type = DocumentTypeOf(input);
  if (!type) return BatchFileRow("Input file is not a Valid SOLIDWORKS File");
  const OpenedDocument document(sw_, input, *type);
  if (document.Get() == nullptr) return BatchFileRow("Error in reading input SOLIDWORKS file");
  constexpr std::string_view kTooLong =
      "Output file path exceeds permissible limit.Please save it to another path.";
  os::Path output = row.output;
  if (!FitsRecord(output)) return BatchFileRow(kTooLong);
  const bool isAssembly = *type == host::DocumentType::Assembly;
  const bool product = WritesProduct(output, isAssembly, settings_.switches.flatten);
  // A file the user chose is written where the row says.
  output = NamesFile(output)
               ? BatchRowFile(output, isAssembly, settings_.switches.flatten)
               : BatchOutputPath(BatchRowFile(output, isAssembly, settings_.switches.flatten));
  state.exportMode = product ? ExportMode::kProduct : ExportMode::kPart;
  state.targetKind = product ? 2 : 1;
  // The extension and the folder's number may have made it too long.
  if (!FitsRecord(output)) return BatchFileRow(kTooLong);
  // A name that the list gives is the user's, which a later run would remove.
  if (os::BeginsAsOwnName(output.filename().native()))
    return BatchFileRow(
        fmt::format("The output {} begins with \"{}\", as the program's own names do, which "
                    "a later run would remove. Choose another name.",
                    output.native(), os::kOwnPrefix));
  if (const std::string stem = input.stem().native();
      os::BeginsAsOwnName(stem) && output.stem() == os::OutsideOwnName(stem)) {
    report_.notes.push_back({input, OwnNameNote(stem, output)});
    LogRow(report_.notes.back().text);
  }
  // Noted, so that a run that a signal ends removes it if it stays empty.
  ignored = os::MakeFolders(output.parent_path());
  FinishRun(ExportDocument(*document.Get(), output, product), output);
}

os::Path ExportRun::BatchOutputPath(const os::Path& output) {
  const os::Path folder = output.parent_path();
  std::error_code ignored;
  // A run of the command gives the same files again, or none.
  if (State().existingFiles != ExistingFiles::kBeside) return output;
  if (!std::filesystem::exists(folder, ignored)) return output;
  // A folder that exists gets a numbered sibling, so that nothing in it is overwritten.
  for (int n = 1;; ++n) {
    const os::Path candidate =
        folder.parent_path() / fmt::format("{}{}", folder.filename().string(), n);
    if (!std::filesystem::exists(candidate, ignored)) return candidate / output.filename();
  }
}

}  // namespace quilmora::addin_v5::exporting
