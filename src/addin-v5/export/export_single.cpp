// export_single.cpp: the export of one document to CATIA V5, a part or a product, with its checks
// and the end of its log; a batch exports each of its documents this way.
#include <fmt/format.h>

#include "addin-v5/export/assembly_walk.h"
#include "addin-v5/export/export_steps.h"
#include "addin-v5/export/part_data.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/own_files.h"
#include "writer-v5/document/document.h"

namespace quilmora::addin_v5::exporting {
namespace {

ExportState& State() { return GetExportState(); }

constexpr int kLoadFailed = -3019;
constexpr int kMissingInput = -2000;
constexpr std::string_view kNotSavedText =
    "A file of the product could not be saved, so none of the product is kept.";
constexpr std::string_view kStoppedText =
    "The export was stopped before it ended, and what it had written is removed.";

void EndLogSection() {
  if (State().log) State().log->EndSection();
}

// Each multi-byte character of the file's name becomes one "_"; its folders stay as they are.
os::Path SanitizeFileNameTail(const os::Path& path) {
  std::string name;
  for (const char c : path.filename().string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      name += c;
    else if (byte >= 0xC0)
      name += '_';
  }
  return path.parent_path() / name;
}

}  // namespace

// A folder that a file can be written into, as far as can be told without writing one.
bool CanWriteIn(const os::Path& folder) {
  return !os::CheckWritable((folder.empty() ? os::Path(".") : folder) / "_LPQ2S.txt");
}

std::optional<host::DocumentType> DocumentTypeOf(const os::Path& path) {
  return os::DocumentTypeOf<host::DocumentType>(path);
}

// Whether one document goes to a product: its output's extension says so, or else the settings.
bool WritesProduct(const os::Path& output, bool isAssembly, bool flatten) {
  // Only the name's end is an extension.
  const std::string name = output.filename().string();
  if (EndsWithIgnoringCase(name, kPartExtension)) return false;
  if (EndsWithIgnoringCase(name, kProductExtension) && isAssembly) return true;
  return isAssembly && !flatten;
}

bool NamesFile(const os::Path& output) {
  const std::string name = output.filename().string();
  return EndsWithIgnoringCase(name, kPartExtension) ||
         EndsWithIgnoringCase(name, kProductExtension);
}

namespace {

// The output of a single document before its name is made ASCII.
os::Path NamedOutputPath(os::Path output, bool isAssembly, bool flatten) {
  const std::string name = output.filename().string();
  const bool product = WritesProduct(output, isAssembly, flatten);
  if (EndsWithIgnoringCase(name, kPartExtension) ||
      (EndsWithIgnoringCase(name, kProductExtension) && isAssembly))
    output.replace_extension(product ? kProductExtension : kPartExtension);
  else
    output += product ? kProductExtension : kPartExtension;
  return output;
}

}  // namespace

os::Path SingleOutputPath(os::Path output, bool isAssembly, bool flatten) {
  return SanitizeFileNameTail(NamedOutputPath(std::move(output), isAssembly, flatten));
}

bool ExportRun::StartChecks(const os::Path& output, const os::Path& logPath, bool single) {
  if (!FitsRecord(logPath)) {
    Tell("Log file path exceeds permissible limit.Please save it to another path",
         host::MessageIcon::Information);
    return false;
  }
  if (single && !FitsRecord(output)) {
    Tell("Output file path exceeds permissible limit.Please save it to another path",
         host::MessageIcon::Information);
    return false;
  }
  std::error_code ignored;
  // A folder that the user named for the output is made, as a batch makes its own.
  if (single) ignored = os::MakeFolders(output.parent_path());
  if (single && !CanWriteIn(output.parent_path())) {
    Tell(fmt::format("Check the write permissions of output file directory: {}/",
                     output.parent_path().string()));
    return false;
  }
  std::filesystem::create_directories(logPath.parent_path(), ignored);
  if (!CanWriteIn(logPath.parent_path())) {
    Tell(fmt::format("Check the write permissions of log file directory: {}/",
                     logPath.parent_path().string()));
    return false;
  }
  if (!settings_.switches.AnyEntity() && !settings_.referenceGeometry) {
    ShowExportStatus("Select at least one ENTITY", true);
    report_.error = "Select at least one ENTITY";
    return false;
  }
  return true;
}

host::RunReport ExportRun::Single(host::ModelDoc& document, os::Path output,
                                  const os::Path& logPath) {
  ExportState& state = State();
  state.batchMode = false;
  state.batchTotal = 1;
  const bool isAssembly = document.GetType() == host::DocumentType::Assembly;
  const bool product = WritesProduct(output, isAssembly, settings_.switches.flatten);
  const os::Path named = NamedOutputPath(output, isAssembly, settings_.switches.flatten);
  output = SanitizeFileNameTail(named);
  state.exportMode = product ? ExportMode::kProduct : ExportMode::kPart;
  state.targetKind = product ? 2 : 1;
  state.inputDocumentPath = document.GetPathName();
  if (state.inputDocumentPath.empty())
    state.inputDocumentPath = document.GetTitle() + (isAssembly ? ".sldasm" : ".sldprt");
  if (!StartChecks(output, logPath, true)) {
    report_.result = host::E_FAIL;
    return report_;
  }
  if (output != named) {
    nameNote_ = ChangedNameNote(named.stem().native(), output);
    report_.notes.push_back({state.inputDocumentPath, nameNote_});
  }
  // Only a run that passed its checks writes the log it would announce.
  report_.log = logPath;
  server_.SetLogFilePath(logPath);
  report_.taken = 1;
  const int code = ExportDocument(document, output, product);
  FinishRun(code, output);
  report_.result = report_.translated == 1 ? host::S_OK : host::E_FAIL;
  return report_;
}

int ExportRun::ExportDocument(host::ModelDoc& document, const os::Path& output, bool product) {
  try {
    return product ? ExportAssembly(output) : ExportPart(document, output);
  } catch (...) {
    return TVX_FAILED;
  }
}

int ExportRun::ExportPart(host::ModelDoc& document, const os::Path& output) {
  ExportState& state = State();
  long status = 0;
  server_.LoadOstrelloDll(State().installationFolder, status);
  if (status != 0) return kLoadFailed;
  const os::Path transmit = server_.TransmitPath();
  std::error_code ignored;
  std::filesystem::remove(transmit, ignored);
  server_.SetLPQInputOptions(transmit);
  server_.SetLPQOutputOptions(output, settings_.releaseIndex);
  server_.SetLPQTransOptions(MakeOptionText(settings_.switches));
  server_.SetLPQFunctionPtrs();
  long wires = 0;
  if (settings_.switches.points) server_.SetWireFrameData(wires);
  wireCount_ = static_cast<int>(wires);
  {
    const FaceTagScope tags(document.AsPart());
    const host::SaveResult saved =
        document.SaveAs(transmit, host::SaveOptions::Silent | host::SaveOptions::Copy);
    if (!host::Succeeded(saved.result) || !saved.saved)
      sw_.SendMsgToUser("Problem saving file", host::MessageIcon::Warning,
                        host::MessageButtons::Ok);
  }
  state.referenceElements.reset();
  if (state.referenceGeometry) {
    state.referenceElements = std::make_unique<RefElementList>();
    CollectReferenceGeometry(&document, *state.referenceElements);
  }
  state.properties.reset();
  if (state.documentProperties)
    state.properties =
        CollectDocumentProperties(document, document.GetActiveConfiguration().GetName());
  const ScopeExit clear([&] {
    state.referenceElements.reset();
    state.properties.reset();
  });
  if (std::filesystem::exists(transmit, ignored) || wireCount_ > 0) {
    long result = 0;
    server_.SetLPQTranslate(result);
    // Stopped, the writer saves what it had: that part looks whole and is not.
    if (ExportCancelled()) {
      std::filesystem::remove(output, ignored);
      return kExportStopped;
    }
    return static_cast<int>(result);
  }
  if (!state.batchMode) server_.Customize_RVQLogHeader();
  server_.FreeOstrelloDll();
  return TVX_NOTHING_TO_TRANSLATE;
}

int ExportRun::ExportAssembly(const os::Path& output) {
  ExportState& state = State();
  if (!state.batchMode) {
    server_.SetLPQTransOptions(MakeOptionText(settings_.switches));
    server_.SetLPQOutputOptions(output, settings_.releaseIndex);
    server_.Customize_RVQLogHeader();
  }
  // Nothing stands under a final name until the whole product does.
  DraftedProduct drafts;
  CReadSldAsm walker(sw_, state.installationFolder, output.parent_path(), output.stem().string(),
                     settings_.switches, settings_.releaseIndex);
  const int walked = walker.Run();
  // A product without all its components would look whole, so none of it is kept.
  if (walked == kExportStopped || (walked >= 0 && ExportCancelled())) return kExportStopped;
  if (walked == kComponentExists) {
    report_.error =
        fmt::format("{} exists already, and nothing was written. --overwrite replaces it.",
                    walker.Existing().native());
    LogRow(report_.error);
    return walked;
  }
  if (walked < 0) return walked;
  // A product that lacks a part only because the disk was full would look whole.
  if (walker.WriteFailed()) {
    report_.error = kNotSavedText;
    return TVX_OUTPUT_NOT_WRITTEN;
  }
  for (const std::string& note : walker.Notes())
    report_.notes.push_back({state.inputDocumentPath, note});
  for (const std::string& lost : walker.Losses())
    report_.losses.push_back({state.inputDocumentPath, lost});
  if (walker.FailedCount() > 0) {
    const std::string lost = fmt::format(
        "{} component(s) could not be translated, and are left out.", walker.FailedCount());
    LogRow(lost);
    report_.losses.push_back({state.inputDocumentPath, lost});
  }
  CCreateCatProduct products(output.parent_path(), settings_.releaseIndex);
  products.SetTable(walker.TakeTable());
  for (const std::string& problem : products.WriteAll()) LogRow(problem);
  if (products.SaveFailed()) {
    report_.error = kNotSavedText;
    return TVX_OUTPUT_NOT_WRITTEN;
  }
  std::error_code ignored;
  if (!std::filesystem::exists(writer::WhereDocumentLies(output), ignored))
    return TVX_NOTHING_TO_TRANSLATE;
  if (ExportCancelled()) return kExportStopped;
  os::Path failed;
  if (const std::error_code error = drafts.Commit(failed)) {
    report_.error =
        fmt::format("{} could not be put in place: {}.", failed.native(), error.message());
    return TVX_OUTPUT_NOT_WRITTEN;
  }
  return 0;
}

void ExportRun::FinishRun(int code, const os::Path& output) {
  ExportState& state = State();
  std::error_code ignored;
  const os::Path transmit = server_.TransmitPath();
  if (!nameNote_.empty()) LogRow(nameNote_);
  if (code == kExportStopped) {
    LogRow(kStoppedText);
    if (report_.error.empty()) report_.error = kStoppedText;
  }
  if (code != 0) {
    state.errorOutputPath = output;
    if (code < 0 && code != kExportStopped)
      ReportWriterError(code == kMissingInput ? TVX_INPUT_NOT_FOUND : code, report_.error);
    std::filesystem::remove(transmit, ignored);
    if (state.batchMode && std::filesystem::is_empty(output.parent_path(), ignored))
      std::filesystem::remove(output.parent_path(), ignored);
    if (code < 0) EndLogSection();
    if (!state.batchMode && state.log) {
      state.log->Close();
      state.log.reset();
    }
    return;
  }
  std::filesystem::remove(transmit, ignored);
  if (!std::filesystem::exists(output, ignored)) {
    // The writer said it succeeded, yet wrote nothing: that is no translation.
    LogRow(fmt::format("The output file {} was not written.", output.string()));
    EndLogSection();
    if (!state.batchMode && state.log) {
      state.log->Close();
      state.log.reset();
    }
    return;
  }
  ++report_.translated;
  // Counted as soon as it is in place, for a run that is ended before it returns.
  if (state.progress) state.progress->DocumentDone(true);
  report_.outputs.push_back(output);
  state.logOutputPath = output;
  // The caller says that it is done, once: the host window with its output notice.
  FinishFileLog();
}

}  // namespace quilmora::addin_v5::exporting
