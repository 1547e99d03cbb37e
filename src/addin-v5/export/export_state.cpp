// export_state.cpp: the writer's callbacks, and the messages and log rows of an export.
#include "addin-v5/export/export_state.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>

#include "common/text.h"
#include "host/application.h"
#include "os/clock.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Connects a running export to the writer library, whose callbacks carry no context argument and
// so work on one state for the whole process. RegisterWriterCallbacks hands the callbacks over,
// the SetWriter functions pass paths and switches, and RunWriterTranslate makes the run during
// which the writer calls back. Status text goes to the event sinks and, in a batch, to the
// progress; errors and counts go to the log. ReportWriterError explains a negative code, falling
// back on the text that OnWriterError kept, and FinishFileLog ends the file's log entry.
ExportState& State() { return GetExportState(); }

// The lambda borrows `text` by reference, so the sinks have to be called before Fire returns.
void Fire(std::string_view text) {
  if (State().events)
    State().events->Fire([&](ExportEvents& sink) { sink.OnLPQErrorMessage(text); });
}

void BatchStatus(std::string_view text) {
  if (State().batchMode && State().progress) State().progress->Status(text);
}

// An automation client gets the raw text and counts and nothing else; other runs get a finished
// line. With "Face", 3 and 10 that line reads "Processing Face 3 of 10 Face(s)" after five spaces.
// If either count is zero or negative, the text stands alone.
void OnWriterStatus(const char* text, int current, int total) {
  // The writer calls this between entities, so a stop asked for meanwhile reaches it here.
  if (ExportCancelled())
    if (auto* abort = QUILMORA_WRITER(AbortTranslation)) abort(1);
  if (text == nullptr || *text == '\0') return;
  if (State().automationFlow) {
    if (State().events)
      State().events->Fire([&](ExportEvents& sink) { sink.OnStatusCount(text, current, total); });
    return;
  }
  const std::string line =
      current > 0 && total > 0
          ? fmt::format("     Processing {} {} of {} {}(s)", text, current, total, text)
          : fmt::format("     {}", text);
  Fire(line);
  BatchStatus(line);
}

void OnWriterVerbose(const char* text) {
  if (text == nullptr || *text == '\0') return;
  Fire(text);
  BatchStatus(text);
}

// The sign of the code picks the form: a positive code is added as an error under its number, zero
// becomes a bold row with "ERROR:" before it, and a negative one a bold row of the text alone.
void OnWriterLogInfo(int code, const char* text) {
  if (text == nullptr || *text == '\0' || !State().log) return;
  CLogFile& log = *State().log;
  if (code > 0)
    log.AddError(std::to_string(code), text);
  else if (code == 0)
    log.WriteTableRow(fmt::format("\nERROR: {}\n", text), CLogFile::Align::kLeft, true);
  else
    log.WriteTableRow(fmt::format("\n{}\n", text), CLogFile::Align::kLeft, true);
}

void OnWriterError(const char* text) {
  // Kept even when there is no log, since ReportWriterError uses it later. An empty text leaves
  // the earlier one in place.
  if (text != nullptr && *text != '\0') State().writerFailure = text;
  OnWriterLogInfo(-1, text);
}

// Folds the writer's rows by entity label into four kinds and a total. Three lines and two arcs
// found, for instance, give a Wireframe row with 5 found. A row with another label, or with none,
// enters neither a kind nor the total.
void OnWriterSummary(int count, const TranslationSummaryRow* rows) {
  if (!State().log) return;
  CLogFile& log = *State().log;
  log.FlushErrors();
  log.WriteTableRow("", CLogFile::Align::kLeft, false);
  log.WriteTableRow("Translation Summary", CLogFile::Align::kLeft, true);
  struct Sum {
    int found = 0, translated = 0, failed = 0;
  };
  Sum solids, sheets, wires, points;
  const auto add = [](Sum& sum, const TranslationSummaryRow& row) {
    sum.found += row.found;
    sum.translated += row.translated;
    sum.failed += row.failed;
  };
  // A null array counts as no rows, whatever `count` says; the table is then written with zeros.
  for (int i = 0; rows != nullptr && i < count; ++i) {
    const std::string_view label = rows[i].label ? rows[i].label : "";
    if (label == "Solid Body") add(solids, rows[i]);
    if (label == "Sheet Body") add(sheets, rows[i]);
    if (label == "Line" || label == "Arc" || label == "BCurve") add(wires, rows[i]);
    if (label == "Point") add(points, rows[i]);
  }
  Sum total;
  for (const Sum* sum : {&solids, &sheets, &wires, &points}) {
    total.found += sum->found;
    total.translated += sum->translated;
    total.failed += sum->failed;
  }
  const std::pair<const char*, Sum*> lines[] = {{"Solid Body", &solids},
                                                {"Sheet Body ", &sheets},
                                                {"Wireframe", &wires},
                                                {"Point", &points},
                                                {"Total", &total}};
  for (const auto& [name, sum] : lines)
    log.AddSummaryRow(name, sum->found, sum->translated, sum->failed);
  log.EndSummary();
  if (State().exportMode == ExportMode::kProduct && !State().batchMode) log.EndSection();
}

// The writer receives a pointer into the list that the state owns, so the list must stay alive and
// unchanged while the writer reads it. Without a list the answer is zero and null.
void GetReferenceElements(int* count, RefElementRecord*** items) {
  RefElementList* list = State().referenceElements.get();
  if (count) *count = list ? list->Count() : 0;
  if (items) *items = list ? list->Records() : nullptr;
}

// The list is the export's; it frees it after the run.
void KeepReferenceElements(int, RefElementRecord**) {}

// The path and the number are ignored: whichever document is asked about, the record is the one
// held in the state, or null when there is none.
void FillDocumentProperties(const char*, FilePropertiesRecord** record, int) {
  if (record) *record = State().properties ? State().properties->Record() : nullptr;
}

void FreeDocumentProperties(const char*, FilePropertiesRecord* record) {
  // Only what the fill handed out; cleared, so that nothing reaches it again.
  if (record != nullptr && State().properties && record == State().properties->Record())
    State().properties.reset();
}

}  // namespace

ExportState& GetExportState() {
  // Built on the first call and kept until the process ends, so values of one export remain for
  // the next unless something resets them.
  static ExportState state;
  return state;
}

bool ExportCancelled() { return State().progress && State().progress->Cancelled(); }

void RestoreHostSchema() {
  // No value and an empty value differ: a variable that the host did not have is removed, while
  // one that it had empty is set to empty again.
  if (const std::optional<std::string>& schema = State().hostSchema)
    setenv("P_SCHEMA", schema->c_str(), 1);
  else
    unsetenv("P_SCHEMA");
}

void ShowExportStatus(std::string_view text, bool showBox) {
  Fire(text);
  if (!showBox) return;
  if (State().prompt) State().prompt->Tell(text, kExportCaption, host::MessageIcon::Warning);
  // Clears the status line even when there was no prompt to show the text.
  Fire("");
}

void LogRow(std::string_view text, bool bold) {
  if (State().log) State().log->WriteTableRow(text, CLogFile::Align::kLeft, bold);
}

// In a batch the log stays open for the next file, and only the section ends. Outside one the
// footer is written, the log closed and the pointer reset, so a later LogRow does nothing.
void FinishFileLog() {
  ExportState& state = State();
  if (!state.log) return;
  CLogFile& log = *state.log;
  // Whole seconds since `fileStart`, which must have been set when this file began.
  const std::time_t elapsed = os::Now() - state.fileStart;
  const std::string elapsedText = fmt::format("{} Secs", elapsed);
  if (!log.IsHtml() && !state.batchMode)
    log.WriteTableRow(std::string(76, '*'), CLogFile::Align::kLeft, false);
  log.WriteFileInfoItem(CLogFile::Item::kOutputFile, state.logOutputPath.string());
  if (!state.batchMode) log.WriteFooter(elapsedText);
  if (state.batchMode && state.batchTotal > 1)
    log.WriteTableRow(fmt::format("Translation time taken for this file {} sec.", elapsed),
                      CLogFile::Align::kLeft, true);
  log.EndSection();
  if (!state.batchMode) {
    log.Close();
    state.log.reset();
  }
}

void ReportWriterError(int code, std::string_view reason) {
  // Zero and positive codes are not failures and leave no message.
  if (code >= 0) return;
  ExportState& state = State();
  const Messages messages({.prompt = state.prompt,
                           .caption = kExportCaption,
                           .status = [](std::string_view text) { Fire(text); },
                           .log = [] { return GetExportState().log.get(); },
                           .isBatch = [] { return GetExportState().batchMode; }});
  // A reason from the caller wins over the writer's last error text. That text is cleared at the
  // start of RunWriterTranslate, so it belongs to the latest run.
  messages.ReportWriterError(code, static_cast<WriterOutputKind>(state.targetKind),
                             state.errorOutputPath,
                             reason.empty() ? std::string_view(state.writerFailure) : reason);
}

void RegisterWriterCallbacks(bool flagMissingFreeProperties) {
  if (auto* set = QUILMORA_WRITER(SetStatusMessageFnPtr)) set(OnWriterStatus);
  if (auto* set = QUILMORA_WRITER(SetVerboseMessageFnPtr)) set(OnWriterVerbose);
  if (auto* set = QUILMORA_WRITER(SetSummaryFnPtr)) set(OnWriterSummary);
  if (auto* set = QUILMORA_WRITER(SetErrorMessageFnPtr)) set(OnWriterError);
  if (auto* set = QUILMORA_WRITER(SetLogFileInfoFnPtr)) set(OnWriterLogInfo);
  if (State().referenceGeometry)
    if (auto* set = QUILMORA_WRITER(SetReadRefElementFnPtrs))
      set(GetReferenceElements, KeepReferenceElements);
  if (auto* set = QUILMORA_WRITER(SetFillPropertiesFnPtr)) set(FillDocumentProperties);
  // Looked up without QUILMORA_WRITER, because that would mark the status as failed whenever the
  // entry is missing; here the caller decides whether that counts.
  auto* setFree = State().writer.Find<decltype(SetFreePropertiesFnPtr)>("SetFreePropertiesFnPtr");
  if (setFree)
    setFree(FreeDocumentProperties);
  else if (flagMissingFreeProperties)
    State().writerStatus = -1;
}

int RunWriterTranslate() {
  // This wipes a -1 left by an earlier lookup, such as one in RegisterWriterCallbacks, so a caller
  // that cares about missing entries must read the status before this call.
  State().writerStatus = 0;
  State().writerFailure.clear();
  auto* translate = QUILMORA_WRITER(Translate);
  if (translate == nullptr) return -1;
  try {
    return translate();
  } catch (...) {
    return -1;
  }
}

// The limit is strict, which leaves room for the closing null. It counts bytes, so a character
// that takes several bytes uses up more of it.
bool FitsRecord(const os::Path& path) { return path.string().size() < TVX_PATH_SIZE; }

namespace {

// The field must hold at least TVX_PATH_SIZE characters, as the length is checked against that and
// not against `size`. Clearing it first supplies the closing null and leaves an empty path on
// refusal.
template <std::size_t size>
bool CopyPath(const os::Path& path, char (&field)[size]) {
  std::memset(field, 0, size);
  if (!FitsRecord(path)) return false;
  const std::string text = path.string();
  std::memcpy(field, text.data(), text.size());
  return true;
}

}  // namespace

bool SetWriterInput(const os::Path& transmitPath) {
  WriterInputOptions input{};
  const bool fits = CopyPath(transmitPath, input.path);
  if (auto* set = QUILMORA_WRITER(SetInputOptions)) set(input);
  // Tells only whether the path fitted. A missing entry shows in `writerStatus` instead.
  return fits;
}

bool SetWriterOutput(const os::Path& outputPath, int releaseIndex) {
  WriterOutputOptions output{};
  const bool fits = CopyPath(outputPath, output.path);
  output.productFlag = WRITER_ONE_PART;
  output.releaseIndex = releaseIndex;
  if (auto* set = QUILMORA_WRITER(SetOutputOptions)) set(output);
  return fits;
}

void SetWriterSwitches(const ExportSwitches& s) {
  // The values are matched by position, so their order must stay that of the writer's record.
  if (auto* set = QUILMORA_WRITER(SetTranslationOptions))
    set({s.solids ? 1 : 0, s.sheets ? 1 : 0, s.wireframe ? 1 : 0, s.points ? 1 : 0,
         s.colours ? 1 : 0});
}

}  // namespace quilmora::addin_v5::exporting
