// export_run.cpp: single and batch exports, with their checks, logs and end-of-file work.
#include "addin-v5/export/export_run.h"

#include <fmt/format.h>
#include <quilmora/drevanta.h>

#include "addin-v5/export/assembly_walk.h"
#include "addin-v5/export/batch_list.h"
#include "addin-v5/export/export_server.h"
#include "addin-v5/export/part_data.h"
#include "addin-v5/export/v4_options.h"
#include "addin-v5/shell/utilities.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/clock.h"
#include "os/library.h"
#include "translation/output_names.h"

namespace quilmora::addin_v5::exporting {
namespace {

ExportState& State() { return GetExportState(); }

constexpr int kLoadFailed = -3019;
constexpr int kMissingInput = -2000;
constexpr std::string_view kV4Library = "Drevanta";
constexpr std::string_view kNotSavedText =
    "A file of the product could not be saved, so none of the product is kept.";
constexpr std::string_view kStoppedText =
    "The export was stopped before it ended, and what it had written is removed.";

// A folder that a file can be written into, as far as can be told without writing one.
bool CanWriteIn(const os::Path& folder) {
  return !os::CheckWritable((folder.empty() ? os::Path(".") : folder) / "_LPQ2S.txt");
}

// The document at `path` opened for the run, closed again only if the run opened it.
class OpenedDocument {
 public:
  OpenedDocument(host::SldWorks& sw, const os::Path& path, host::DocumentType type) : sw_(sw) {
    for (host::ModelDoc* open : sw.GetDocuments())
      if (!open->GetPathName().empty() && os::IsSameFile(open->GetPathName(), path))
        wasOpen_ = true;
    int errors = 0, warnings = 0;
    document_ =
        sw.OpenDoc(path, type, static_cast<int>(host::OpenOptions::Silent), "", errors, warnings);
    if (document_) sw.ActivateDoc(document_->GetPathName());
  }
  ~OpenedDocument() {
    if (document_ && !wasOpen_) sw_.CloseDoc(document_->GetPathName());
  }
  OpenedDocument(const OpenedDocument&) = delete;
  OpenedDocument& operator=(const OpenedDocument&) = delete;

  host::ModelDoc* Get() const { return document_.get(); }

 private:
  host::SldWorks& sw_;
  std::shared_ptr<host::ModelDoc> document_;
  bool wasOpen_ = false;
};

void EndLogSection() {
  if (State().log) State().log->EndSection();
}

// A row of a batch file's section, which ends it.
void BatchFileRow(std::string_view text) {
  LogRow(text);
  EndLogSection();
}

std::optional<host::DocumentType> DocumentTypeOf(const os::Path& path) {
  const std::string extension = path.extension().string();
  if (EqualsIgnoringCase(extension, ".SLDPRT")) return host::DocumentType::Part;
  if (EqualsIgnoringCase(extension, ".SLDASM")) return host::DocumentType::Assembly;
  return std::nullopt;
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

// The server's status lines, on the run's progress, as the dialog shows them on its status bar.
class StatusLine final : public ExportEvents {
 public:
  void OnLPQErrorMessage(std::string_view text) override {
    if (GetExportState().progress) GetExportState().progress->Status(text);
  }
};

// Whether one document goes to a product: its output's extension says so, or else the settings.
bool WritesProduct(const os::Path& output, bool isAssembly, bool flatten) {
  // Only the name's end is an extension.
  const std::string name = output.filename().string();
  if (EndsWithIgnoringCase(name, kPartExtension)) return false;
  if (EndsWithIgnoringCase(name, kProductExtension) && isAssembly) return true;
  return isAssembly && !flatten;
}

os::Path SingleOutputPath(os::Path output, bool isAssembly, bool flatten) {
  const std::string name = output.filename().string();
  const bool product = WritesProduct(output, isAssembly, flatten);
  if (EndsWithIgnoringCase(name, kPartExtension) ||
      (EndsWithIgnoringCase(name, kProductExtension) && isAssembly))
    output.replace_extension(product ? kProductExtension : kPartExtension);
  else
    output += product ? kProductExtension : kPartExtension;
  return SanitizeFileNameTail(output);
}

class ExportRun {
 public:
  ExportRun(host::SldWorks& sw, host::Prompt& prompt, const ExportSettings& settings)
      : sw_(sw), prompt_(prompt), settings_(settings) {
    cookie_ = server_.Events().Advise(&statusLine_);
  }
  ~ExportRun() { server_.Events().Unadvise(cookie_); }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  host::RunReport Single(host::ModelDoc& document, os::Path output, const os::Path& logPath);
  host::RunReport Batch(const std::vector<BatchRow>& rows, const os::Path& logPath);

 private:
  bool StartChecks(const os::Path& output, const os::Path& logPath, bool single);
  void Tell(std::string_view text, host::MessageIcon icon = host::MessageIcon::Warning) {
    prompt_.Tell(text, kExportCaption, icon);
    if (report_.error.empty()) report_.error = text;
  }
  // Exports the document; the code of its outcome.
  int ExportDocument(host::ModelDoc& document, const os::Path& output, bool product);
  int ExportPart(host::ModelDoc& document, const os::Path& output);
  int ExportAssembly(const os::Path& output);
  void FinishRun(int code, const os::Path& output);
  // Where a batch row's output goes; its folder is not made yet.
  os::Path BatchOutputPath(const os::Path& output);

  host::SldWorks& sw_;
  host::Prompt& prompt_;
  ExportSettings settings_;
  CSWToCatserver server_;
  StatusLine statusLine_;
  std::uint32_t cookie_ = 0;
  host::RunReport report_;
  int wireCount_ = 0;
};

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
  if (single) std::filesystem::create_directories(output.parent_path(), ignored);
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
  output = SingleOutputPath(output, isAssembly, settings_.switches.flatten);
  state.exportMode = product ? ExportMode::kProduct : ExportMode::kPart;
  state.targetKind = product ? 2 : 1;
  state.inputDocumentPath = document.GetPathName();
  if (state.inputDocumentPath.empty())
    state.inputDocumentPath = document.GetTitle() + (isAssembly ? ".sldasm" : ".sldprt");
  if (!StartChecks(output, logPath, true)) {
    report_.result = host::E_FAIL;
    return report_;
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
  state.batchTotal = report_.taken = static_cast<int>(rows.size());
  const std::time_t start = os::Now();
  server_.SetLPQTransOptions(MakeOptionText(settings_.switches));
  server_.SetLPQOutputOptions({}, settings_.releaseIndex);
  if (!host::Succeeded(server_.Customize_RVQLogHeader())) {
    Tell(fmt::format("The log {} cannot be written.", logPath.string()));
    report_.result = host::E_FAIL;
    return report_;
  }
  host::Progress* progress = state.progress;
  if (progress) progress->Start("SWToCat5", report_.taken);
  // A cancelled run stops between documents, so that each is whole or not begun.
  for (std::size_t i = 0; i < rows.size() && !(progress && progress->Cancelled()); ++i) {
    const os::Path& input = rows[i].input;
    if (progress) {
      progress->Step(fmt::format("Processing batch File {} of {}", i + 1, rows.size()),
                     static_cast<int>(i), report_.taken);
      progress->Status("");
    }
    state.inputDocumentPath = input.string();
    state.log->BeginSection(rows.size() > 1);
    state.fileStart = os::Now();
    state.log->WriteFileNames(input.string(), {}, LogDateText(state.fileStart));
    std::error_code ignored;
    if (!std::filesystem::exists(input, ignored)) {
      BatchFileRow("Input file does not exist");
      continue;
    }
    if (input.extension().empty()) {
      BatchFileRow("Filename entered was invalid or of an incompatible type");
      continue;
    }
    const std::optional<host::DocumentType> type = DocumentTypeOf(input);
    if (!type) {
      BatchFileRow("Input file is not a Valid SOLIDWORKS File");
      continue;
    }
    const OpenedDocument document(sw_, input, *type);
    if (document.Get() == nullptr) {
      BatchFileRow("Error in reading input SOLIDWORKS file");
      continue;
    }
    os::Path output = rows[i].output;
    if (!FitsRecord(output)) {
      BatchFileRow("Output file path exceeds permissible limit.Please save it to another path.");
      continue;
    }
    const bool product = *type == host::DocumentType::Assembly && !settings_.switches.flatten;
    output += product ? kProductExtension : kPartExtension;
    state.exportMode = product ? ExportMode::kProduct : ExportMode::kPart;
    state.targetKind = product ? 2 : 1;
    output = BatchOutputPath(output);
    // The extension and the folder's number may have made it too long.
    if (!FitsRecord(output)) {
      BatchFileRow("Output file path exceeds permissible limit.Please save it to another path.");
      continue;
    }
    std::filesystem::create_directories(output.parent_path(), ignored);
    const int code = ExportDocument(*document.Get(), output, product);
    FinishRun(code, output);
  }
  if (progress) progress->Finish();
  if (state.log) {
    state.log->WriteBatchSummary(report_.taken, report_.translated);
    state.log->WriteFooter(fmt::format("{} Secs", os::Now() - start));
    state.log->Close();
    state.log.reset();
  }
  report_.result = report_.translated == report_.taken ? host::S_OK : host::E_FAIL;
  return report_;
}

os::Path ExportRun::BatchOutputPath(const os::Path& output) {
  const os::Path folder = output.parent_path();
  std::error_code ignored;
  if (!std::filesystem::exists(folder, ignored)) return output;
  // A folder that exists gets a numbered sibling, so that nothing in it is overwritten.
  for (int n = 1;; ++n) {
    const os::Path candidate =
        folder.parent_path() / fmt::format("{}{}", folder.filename().string(), n);
    if (!std::filesystem::exists(candidate, ignored)) return candidate / output.filename();
  }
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
  CReadSldAsm walker(sw_, state.installationFolder, output.parent_path(), output.stem().string(),
                     settings_.switches, settings_.releaseIndex);
  const int walked = walker.Run();
  // A product without all its components would look whole, so none of it is kept.
  if (walked == kExportStopped || (walked >= 0 && ExportCancelled())) {
    walker.RemoveWritten();
    return kExportStopped;
  }
  if (walked < 0) return walked;
  // A product that lacks a part only because the disk was full would look whole.
  if (walker.WriteFailed()) {
    walker.RemoveWritten();
    report_.error = kNotSavedText;
    return TVX_OUTPUT_NOT_WRITTEN;
  }
  if (walker.FailedCount() > 0) {
    const std::string lost = fmt::format(
        "{} component(s) could not be translated, and are left out.", walker.FailedCount());
    LogRow(lost);
    report_.losses.push_back({state.inputDocumentPath, lost});
  }
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  CCreateCatProduct products(output.parent_path(), settings_.releaseIndex);
  products.SetTable(walker.TakeTable());
  for (const std::string& problem : products.WriteAll()) LogRow(problem);
  if (products.SaveFailed()) {
    products.RemoveWritten();
    walker.RemoveWritten();
    report_.error = kNotSavedText;
    return TVX_OUTPUT_NOT_WRITTEN;
  }
  return std::filesystem::exists(output, ignored) ? 0 : TVX_NOTHING_TO_TRANSLATE;
}

void ExportRun::FinishRun(int code, const os::Path& output) {
  ExportState& state = State();
  std::error_code ignored;
  const os::Path transmit = server_.TransmitPath();
  if (code == kExportStopped) {
    LogRow(kStoppedText);
    if (report_.error.empty()) report_.error = kStoppedText;
  }
  if (code != 0) {
    state.errorOutputPath = output;
    if (code < 0 && code != kExportStopped)
      ReportWriterError(code == kMissingInput ? TVX_INPUT_NOT_FOUND : code);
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
  report_.outputs.push_back(output);
  state.logOutputPath = output;
  FinishFileLog();
  if (!state.batchMode)
    prompt_.Tell(fmt::format("Process completed.\nLog file: {}\nOutput file: {}",
                             report_.log.string(), output.string()),
                 kExportCaption, host::MessageIcon::Information);
}

// ---- CATIA V4 ----------------------------------------------------------------------------

host::RunReport ExportToCatiaV4(host::SldWorks& sw, host::Prompt& prompt,
                                const ExportSettings& settings, const std::vector<BatchRow>& rows,
                                const os::Path& singleOutput, const os::Path& logPath, bool batch) {
  host::RunReport report;
  report.result = host::E_FAIL;
  const auto tell = [&](const std::string& text) {
    prompt.Tell(text, kExportCaption, host::MessageIcon::Warning);
    report.error = text;
    return report;
  };
  if (batch && rows.empty()) return tell("Please add files for batch translation.");
  if (!settings.switches.AnyEntity() && !settings.referenceGeometry)
    return tell("Select at least one ENTITY");
  std::error_code ignored;
  std::filesystem::create_directories(logPath.parent_path(), ignored);
  if (!batch) std::filesystem::create_directories(singleOutput.parent_path(), ignored);
  if (!batch && !CanWriteIn(singleOutput.parent_path()))
    return tell(fmt::format("Check the write permissions of output file directory: {}/",
                            singleOutput.parent_path().string()));
  if (!CanWriteIn(logPath.parent_path()))
    return tell(fmt::format("Check the write permissions of log file directory: {}/",
                            logPath.parent_path().string()));
  V4Request request{.settings = settings};
  request.output = singleOutput;
  request.log = logPath;
  request.rowCount = static_cast<int>(rows.size());
  const std::optional<std::vector<std::string>> options = MakeV4OptionStrings(request, batch);
  if (!options) return tell("No Entities were selected.");
  std::vector<const char*> pointers;
  for (const std::string& option : *options) pointers.push_back(option.c_str());
  // From here on the V4 library writes the log.
  report.log = logPath;

  const os::Path libraryPath = os::LibraryPath(kV4Library, State().installationFolder);
  const os::Library library(libraryPath);
  if (!library)
    return tell(
        fmt::format("{} is not found in the installation directory.", libraryPath.string()));
  if (!batch) {
    auto* translate = QUILMORA_FIND(library, tropt);
    if (translate == nullptr) return tell("The CATIA V4 add-in is damaged: it cannot export.");
    report.taken = 1;
    const int code = translate(&sw, pointers.data(), settings.v4Flatten ? 1 : 0);
    if (code == TVX_OK) {
      report.translated = 1;
      report.outputs.push_back(V4BatchOutputPath(singleOutput, settings.fileKind));
    }
  } else {
    auto* setSchema = QUILMORA_FIND(library, SetSWSchema);
    auto* translate = QUILMORA_FIND(library, BatchMenuItemSwToCatCB);
    if (translate == nullptr) return tell("The CATIA V4 add-in is damaged: it cannot export.");
    if (setSchema) setSchema((State().installationFolder / "schema").string().c_str());
    std::vector<std::string> inputs, outputs;
    for (const BatchRow& row : rows) {
      inputs.push_back(row.input.string());
      outputs.push_back(V4BatchOutputPath(row.output, settings.fileKind).string());
    }
    std::vector<const char*> inputPointers, outputPointers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      inputPointers.push_back(inputs[i].c_str());
      outputPointers.push_back(outputs[i].c_str());
    }
    report.taken = static_cast<int>(rows.size());
    const int written =
        translate(&sw, pointers.data(), inputPointers.data(), outputPointers.data(), report.taken);
    report.translated = std::max(written, 0);
    for (const std::string& output : outputs)
      if (std::filesystem::exists(output, ignored)) report.outputs.push_back(output);
  }
  report.result = report.translated == report.taken ? host::S_OK : host::E_FAIL;
  return report;
}

// ---- Requests ----------------------------------------------------------------------------

bool IsV4(host::ExportTarget target) {
  return target == host::ExportTarget::V4Model || target == host::ExportTarget::V4Export;
}

host::RunReport Refuse(std::string error) {
  host::RunReport report;
  report.result = host::E_INVALIDARG;
  report.error = std::move(error);
  return report;
}

// A log that could not be written fails the run, whatever else the run did.
host::RunReport WithLog(host::RunReport report) {
  ExportState& state = State();
  if (state.log) {
    state.log->Close();
    state.log.reset();
  }
  if (std::exchange(state.logWriteFailed, false)) {
    report.result = host::E_FAIL;
    report.error = fmt::format("The log {} could not be written.", report.log.native());
    report.log.clear();
  }
  return report;
}

host::RunReport Export(host::SldWorks& sw, const host::ExportRequest& request, host::Prompt& prompt,
                       host::Progress& progress) {
  ExportState& state = State();
  state.logWriteFailed = false;
  state.sw = &sw;
  state.prompt = &prompt;
  state.progress = &progress;
  state.installationFolder = os::InstallationFolder();
  const ScopeExit forget([&] {
    state.sw = nullptr;
    state.prompt = nullptr;
    state.progress = nullptr;
    state.log.reset();
  });

  const Target target = IsV4(request.target) ? Target::kV4 : Target::kV5;
  os::IniFile ini;
  const os::Path settingsPath =
      request.settingsFile.empty() ? SettingsPath() : request.settingsFile;
  if (ini.Load(settingsPath))
    return Refuse(fmt::format("The settings file {} cannot be read.", settingsPath.string()));
  for (const auto& [key, value] : request.settings) ini.Set("LPQTranslation", key, value);
  ExportSettings settings = LoadExportSettings(ini, target, state.installationFolder);
  if (request.target == host::ExportTarget::V4Model) settings.fileKind = 0;
  if (request.target == host::ExportTarget::V4Export) settings.fileKind = 1;
  // Whether one assembly becomes one part is said by its output's extension; a batch keeps
  // assemblies as products.
  settings.switches.flatten = false;
  if (target == Target::kV5) {
    if (request.release < kFirstRelease || request.release >= kFirstRelease + kReleaseCount)
      return Refuse(fmt::format("The release must be from {} to {}.", kFirstRelease,
                                kFirstRelease + kReleaseCount - 1));
    settings.releaseIndex = WRITER_RELEASE_INDEX(request.release);
  }
  state.referenceGeometry = settings.referenceGeometry;
  state.documentProperties = settings.fileProperties;
  state.flatten = settings.switches.flatten;
  if (request.logFormat)
    settings.logFormat = *request.logFormat == host::LogFormat::Html ? ".html" : ".log";

  // A .w2c list, or several documents, make a batch.
  std::vector<BatchRow> rows;
  bool batch = request.inputs.size() > 1;
  if (request.inputs.size() == 1 &&
      EqualsIgnoringCase(request.inputs[0].extension().string(), ".w2c")) {
    batch = true;
    const BatchListRead read = ReadBatchList(request.inputs[0], rows);
    if (!read.found)
      return Refuse(fmt::format("The list {} cannot be read.", request.inputs[0].string()));
    if (rows.empty() && !read.skippedMissing) return Refuse(EmptyBatchListText(request.inputs[0]));
    if (read.skippedMissing)
      prompt.Tell("Input file(s) which does not exists are skipped.", kExportCaption,
                  host::MessageIcon::Information);
  } else if (batch) {
    const os::Path folder = request.output.empty() ? os::UserDataFolder() : request.output;
    // A V5 row whose folder exists goes to a numbered sibling of it, so each document gets a
    // folder of its own inside the one named, and is numbered there and not beside it.
    const bool chosen = request.outputs.size() == request.inputs.size();
    for (std::size_t i = 0; i < request.inputs.size(); ++i) {
      const os::Path& input = request.inputs[i];
      rows.push_back({input, chosen                  ? request.outputs[i]
                             : target == Target::kV4 ? folder / input.stem()
                                                     : folder / input.stem() / input.stem()});
    }
  }

  std::vector<os::Path> inputs = request.inputs;
  inputs.push_back(settingsPath);
  for (const BatchRow& row : rows) inputs.push_back(row.input);
  // Nothing is written once one output of the plan would replace an input or an unnamed file.
  const auto refuseUnsafe = [&](std::initializer_list<translation::PlannedOutput> plan)
      -> std::optional<host::RunReport> {
    if (const auto problem = translation::CheckPlannedOutputs(inputs, plan, request.overwrite))
      return Refuse(fmt::format("{} {}.", problem->path.native(), problem->text));
    return std::nullopt;
  };

  if (batch) {
    if (target == Target::kV4) {
      const os::Path log =
          request.logFile.empty() ? os::UserDataFolder() / "Drevanta.log" : request.logFile;
      if (auto refused = refuseUnsafe({{log, true}})) return *refused;
      return ExportToCatiaV4(sw, prompt, settings, rows, {}, log, true);
    }
    const os::Path log = request.logFile.empty()
                             ? os::UserDataFolder() / ("Corvantis" + settings.logFormat)
                             : request.logFile;
    if (auto refused = refuseUnsafe({{log, true}})) return *refused;
    ExportRun run(sw, prompt, settings);
    return WithLog(run.Batch(rows, log));
  }

  std::optional<OpenedDocument> opened;
  host::ModelDoc* document = sw.ActiveDoc();
  if (!request.inputs.empty()) {
    const std::optional<host::DocumentType> type = DocumentTypeOf(request.inputs[0]);
    if (!type)
      return Refuse(
          fmt::format("{} is not a part or an assembly of the host.", request.inputs[0].string()));
    opened.emplace(sw, request.inputs[0], *type);
    document = opened->Get();
    if (document == nullptr)
      return Refuse(fmt::format("{} cannot be opened.", request.inputs[0].string()));
  }
  if (document == nullptr) return Refuse("There is no document to export.");
  const std::string stem = document->GetPathName().empty()
                               ? document->GetTitle()
                               : os::Path(document->GetPathName()).stem().string();
  os::Path output = request.output.empty() ? os::UserDataFolder() / stem : request.output;
  if (target == Target::kV4) {
    const std::string name = output.filename().string();
    if (name.ends_with(".model") || name.ends_with(".exp")) output.replace_extension();
    const os::Path log =
        request.logFile.empty()
            ? output.parent_path() / (output.filename().string() + settings.logFormat)
            : request.logFile;
    if (auto refused = refuseUnsafe(
            {{V4BatchOutputPath(output, settings.fileKind), !request.output.empty()}, {log, true}}))
      return *refused;
    sw.ActivateDoc(document->GetPathName());
    return ExportToCatiaV4(sw, prompt, settings, {}, output, log, false);
  }
  const os::Path documentFolder = document->GetPathName().empty()
                                      ? os::Path()
                                      : os::Path(document->GetPathName()).parent_path();
  const os::Path log = request.logFile.empty()
                           ? MakeLogPath(output, settings.logPathMode, documentFolder,
                                         settings.logFolder, settings.logFormat)
                           : request.logFile;
  const bool isAssembly = document->GetType() == host::DocumentType::Assembly;
  if (auto refused = refuseUnsafe({{SingleOutputPath(output, isAssembly, settings.switches.flatten),
                                    !request.output.empty()},
                                   {log, true}}))
    return *refused;
  ExportRun run(sw, prompt, settings);
  return WithLog(run.Single(*document, output, log));
}

}  // namespace

host::RunReport RunExport(host::SldWorks& sw, const host::ExportRequest& request,
                          host::Prompt& prompt, host::Progress& progress) {
  // The run is called across the library's edge, which no exception may cross.
  try {
    return Export(sw, request, prompt, progress);
  } catch (const std::exception& failure) {
    host::RunReport report;
    report.result = host::E_FAIL;
    report.error = std::string("the export stopped: ") + failure.what();
    return report;
  }
}

int ExportCatiaV5File(const std::filesystem::path& output, host::SldWorks& sw, host::Prompt& prompt,
                      host::Progress& progress) {
  const os::Path writer = os::LibraryPath(kWriterLibrary, os::InstallationFolder());
  std::error_code ignored;
  if (!std::filesystem::exists(writer, ignored)) {
    prompt.Tell(fmt::format("{} is not found in the installation directory.", writer.string()),
                kExportCaption, host::MessageIcon::Warning);
    return 1;
  }
  host::ExportRequest request;
  request.output = output;
  request.target = EndsWithIgnoringCase(output.filename().string(), kPartExtension)
                       ? host::ExportTarget::V5Part
                       : host::ExportTarget::V5Product;
  return RunExport(sw, request, prompt, progress).result;
}

}  // namespace quilmora::addin_v5::exporting
