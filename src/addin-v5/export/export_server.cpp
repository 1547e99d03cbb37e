// export_server.cpp: the export server's methods.
#include "addin-v5/export/export_server.h"

#include <fmt/format.h>

#include "addin-v5/export/assembly_walk.h"
#include "addin-v5/export/part_data.h"
#include "addin-v5/export/product_writer.h"
#include "common/text.h"
#include "host/application.h"
#include "os/clock.h"

namespace quilmora::addin_v5::exporting {
namespace {

ExportState& State() { return GetExportState(); }

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

std::string LogDateText(std::time_t time) {
  const std::string month = os::FormatTime(time, "%B").substr(0, 3);
  return fmt::format("{} {} {}", month, os::FormatTime(time, "%d, %Y"), os::FormatTime(time, "%X"));
}

CSWToCatserver::CSWToCatserver() { State().events = &Events(); }

CSWToCatserver::~CSWToCatserver() {
  if (State().events == &Events()) State().events = nullptr;
}

os::Path CSWToCatserver::TransmitPath() {
  if (!transmitFolder_) transmitFolder_.emplace();
  return *transmitFolder_ / "SWToCat5.x_t";
}

HResult CSWToCatserver::LoadOstrelloDll(const os::Path& folder, long& result) {
  State().writer = os::Library(os::LibraryPath(kWriterLibrary, folder));
  result = State().writer ? 0 : -1;
  return State().writer ? host::S_OK : host::S_FALSE;
}

HResult CSWToCatserver::FreeOstrelloDll() {
  // Cleared as well as freed, so that no later call reaches an unloaded library.
  State().writer = os::Library();
  return host::S_OK;
}

HResult CSWToCatserver::SetLPQInputOptions(const os::Path& path) {
  std::memset(&input_, 0, sizeof input_);
  if (FitsRecord(path)) std::memcpy(input_.path, path.string().c_str(), path.string().size());
  return SetWriterInput(path) ? host::S_OK : host::E_INVALIDARG;
}

HResult CSWToCatserver::SetLPQOutputOptions(const os::Path& path, int releaseIndex) {
  std::memset(&output_, 0, sizeof output_);
  if (FitsRecord(path)) std::memcpy(output_.path, path.string().c_str(), path.string().size());
  output_.releaseIndex = releaseIndex;
  return SetWriterOutput(path, releaseIndex) ? host::S_OK : host::E_INVALIDARG;
}

HResult CSWToCatserver::SetLPQTransOptions(std::string_view options) {
  switches_ = ParseOptionText(options);
  State().flatten = switches_.flatten;
  SetWriterSwitches(switches_);
  return host::S_OK;
}

HResult CSWToCatserver::SetLogFilePath(const os::Path& path) {
  logPath_ = path;
  return host::S_OK;
}

HResult CSWToCatserver::SetLPQFunctionPtrs() {
  RegisterWriterCallbacks();
  return host::S_OK;
}

HResult CSWToCatserver::SetLPQTranslate(long& result) {
  State().exportResult = 0;
  State().writerStatus = 0;
  if (!State().batchMode) Customize_RVQLogHeader();
  State().writerStatus = RunWriterTranslate();
  FreeOstrelloDll();
  State().exportResult = State().writerStatus;
  result = State().exportResult;
  return host::S_OK;
}

HResult CSWToCatserver::Customize_RVQLogHeader() {
  ExportState& state = State();
  auto log = std::make_unique<CLogFile>();
  log->SetFormat(EqualsIgnoringCase(logPath_.extension().string(), ".html") ? CLogFile::kHtml
                                                                            : CLogFile::kText);
  if (!FitsRecord(logPath_) || !log->Open(logPath_)) {
    state.log.reset();
    return host::E_FAIL;
  }
  log->ReportWriteFailureTo(&state.logWriteFailed);
  log->NeverReplace(&state.documentsRead);
  state.log = std::move(log);
  state.log->WriteHeader("Quilmora - SOLIDWORKS To CATIA ", {}, "Version " QUILMORA_VERSION);
  WriteLogOptions();
  if (state.batchMode) return host::S_OK;
  logStart_ = state.fileStart = os::Now();
  const std::string date = LogDateText(logStart_);
  if (state.exportMode == ExportMode::kPart) {
    state.log->BeginSection(false);
    state.log->WriteFileNames(state.inputDocumentPath, {}, date);
  } else {
    state.log->WriteFileInfoItem(CLogFile::Item::kInputFile, state.inputDocumentPath);
    state.log->WriteFileInfoItem(CLogFile::Item::kTranslatedOn, date);
  }
  return host::S_OK;
}

void CSWToCatserver::WriteLogOptions() {
  const ExportState& state = State();
  std::vector<CLogFile::Option> options = {
      {"Solids", OnOff(switches_.solids)},
      {"Sheets", OnOff(switches_.sheets)},
      {"Wireframe", OnOff(switches_.wireframe)},
      {"Points", OnOff(switches_.points)},
      {"Process Colors", OnOff(switches_.colours)},
      {"Process Reference Geometry", OnOff(state.referenceGeometry)},
      {"Output Version", ReleaseName(output_.releaseIndex)},
      {"Process Document Properties", OnOff(state.documentProperties)},
  };
  if (state.batchMode) options.push_back({"Flatten Assembly", OnOff(state.flatten)});
  state.log->WriteOptions(options);
}

HResult CSWToCatserver::ActxCreateLogFooter(const os::Path& output) {
  State().logOutputPath = output;
  FinishFileLog();
  return host::S_OK;
}

HResult CSWToCatserver::CheckYoltaneActiveXTranslationError(long error, const os::Path& output) {
  State().errorOutputPath = output;
  if (error < 0) {
    ReportWriterError(static_cast<int>(error));
    if (State().log) {
      State().log->Close();
      State().log.reset();
    }
  }
  return host::S_OK;
}

HResult CSWToCatserver::ConvertSldToPs(host::SldWorks& sw, const os::Path& document,
                                       host::DocumentType type, long& created) {
  const os::Path transmit = TransmitPath();
  std::error_code ignored;
  std::filesystem::remove(transmit, ignored);
  int errors = 0, warnings = 0;
  const bool wasOpen = [&] {
    for (const host::ModelDoc* open : sw.GetDocuments())
      if (os::IsSameFile(open->GetPathName(), document)) return true;
    return false;
  }();
  const std::shared_ptr<host::ModelDoc> model =
      sw.OpenDoc(document, type, static_cast<int>(host::OpenOptions::Silent), "", errors, warnings);
  if (!model) {
    created = -1;
    return host::S_OK;
  }
  {
    const FaceTagScope tags(model->AsPart());
    const host::SaveResult saved =
        model->SaveAs(transmit, host::SaveOptions::Silent | host::SaveOptions::Copy);
    if (!host::Succeeded(saved.result) || !saved.saved)
      sw.SendMsgToUser("Problem saving file", host::MessageIcon::Warning, host::MessageButtons::Ok);
  }
  // Only what this call opened is closed.
  if (!wasOpen) sw.CloseDoc(model->GetPathName());
  if (!std::filesystem::exists(transmit, ignored)) created = -1;
  if (created == 0) {
    State().automationFlow = true;
    State().inputDocumentPath = document.string();
  }
  return host::S_OK;
}

HResult CSWToCatserver::ValidateSwFile(host::SldWorks& sw, const os::Path& input,
                                       host::DocumentType type, long& result) {
  int errors = 0, warnings = 0;
  const bool wasOpen = [&] {
    for (const host::ModelDoc* open : sw.GetDocuments())
      if (os::IsSameFile(open->GetPathName(), input)) return true;
    return false;
  }();
  const auto model =
      sw.OpenDoc(input, type, static_cast<int>(host::OpenOptions::Silent), "", errors, warnings);
  result = model ? 0 : -1;
  if (model && !wasOpen) sw.CloseDoc(model->GetPathName());
  return host::S_OK;
}

HResult CSWToCatserver::SetWireFrameData(long& count) {
  count = 0;
  if (State().sw == nullptr) return host::S_OK;
  CWireFrame wires;
  if (wires.Collect(*State().sw, nullptr) != 0) return host::S_OK;
  if (auto* set = QUILMORA_WRITER(SetWiresBySturucture)) {
    set(wires.Count(), wires.Records());
    State().writerStatus = 0;
  }
  count = wires.Count();
  return host::S_OK;
}

HResult CSWToCatserver::SldASMToCATProduct(host::SldWorks& sw, const os::Path& logPath,
                                           const os::Path& output,
                                           const std::array<long, 3>& options, long& error) {
  State().sw = &sw;
  logPath_ = logPath;
  State().exportResult = State().writerStatus = 0;
  error = 0;
  SetLPQTransOptions(fmt::format("{}{}{}", options[0] == 1 ? 1 : 0, options[1] == 1 ? 1 : 0,
                                 options[2] == 1 ? 1 : 0));
  Customize_RVQLogHeader();
  productOutput_ = output;
  // Nothing stands under a final name until the whole product does.
  DraftedProduct drafts;
  CReadSldAsm walker(sw, State().installationFolder, output.parent_path(), output.stem().string(),
                     switches_, output_.releaseIndex);
  if (walker.Run() < 0) {
    // The client reads only `error`: a walk that failed must not read as a product written.
    State().exportResult = error = -1;
    return host::S_OK;
  }
  CCreateCatProduct products(output.parent_path(), output_.releaseIndex);
  products.SetTable(walker.TakeTable());
  for (const std::string& problem : products.WriteAll()) LogRow(problem);
  os::Path failed;
  if (products.SaveFailed()) {
    State().exportResult = error = -3015;
  } else if (const std::error_code problem = drafts.Commit(failed)) {
    LogRow(fmt::format("{} could not be put in place: {}.", failed.native(), problem.message()));
    State().exportResult = error = -3015;
  }
  std::error_code ignored;
  if (!std::filesystem::exists(output, ignored)) State().exportResult = error = -3015;
  return host::S_OK;
}

}  // namespace quilmora::addin_v5::exporting
