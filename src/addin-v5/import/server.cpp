// server.cpp: the calls into the V5 reader, in the order it expects, and its callbacks.
#include "addin-v5/import/server.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "addin-v5/shell/trace_log.h"
#include "common/text.h"

namespace quilmora::addin_v5 {
namespace {

// The reader's callbacks are plain functions, so they find the server here.
CCat5ToSWServer* current = nullptr;

// Refuses a text that does not fit: cut short, a path would name another file.
template <std::size_t kSize>
bool CopyToField(char (&field)[kSize], std::string_view text) {
  // A field of N characters takes at most N - 1 from `text`, which leaves room for the closing
  // NUL. On refusal the field is left as it was.
  if (text.size() >= kSize) return false;
  // `copy` returns how many characters it wrote, and that is the index where the NUL belongs;
  // `copy` itself writes none.
  field[text.copy(field, kSize - 1)] = '\0';
  return true;
}

// The view spans the whole array, so a field that the reader filled to its last character is still
// read within its bounds.
template <std::size_t kSize>
std::string FieldText(const char (&field)[kSize]) {
  return std::string(BeforeNul({field, kSize}));
}

// Null and "" count alike as no text, so the callbacks below need a single test before they use
// what the reader passed.
bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Running sums for one line of the summary table; OnReaderSummary adds every reader row of the
// same group to it.
struct Group {
  int available = 0, translated = 0, failed = 0;
  void Add(const TranslationSummaryRow& row) {
    available += row.found;
    translated += row.translated;
    failed += row.failed;
  }
};

// True when at least one word occurs anywhere in the label. The search respects case, so a word
// that appears in two spellings has to be listed twice.
bool Contains(std::string_view label, std::initializer_list<std::string_view> words) {
  return std::ranges::any_of(words,
                             [&](std::string_view w) { return label.find(w) != label.npos; });
}

}  // namespace

// The month's full name is cut to three characters by "{:.3}", so "November" gives "Nov". The time
// comes from "%X" and so follows the C locale in force.
std::string FormatLogDate(RunState::Clock::time_point time) {
  const std::time_t seconds = RunState::Clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char month[32] = {}, day[32] = {}, clock[32] = {};
  std::strftime(month, sizeof month, "%B", &local);
  std::strftime(day, sizeof day, "%d, %Y", &local);
  std::strftime(clock, sizeof clock, "%X", &local);
  return fmt::format("{:.3} {} {}", month, day, clock);
}

// The fraction is scaled and rounded to a whole percentage: 0.456 becomes 45.6 and shows as "46%".
// The text is not clamped, so a fraction above 1 shows more than 100%.
std::string TranslationProgressText(double progress) {
  return fmt::format("\rTranslation Progress: {:.0f}%", progress * 100);
}

// `current` is set here, before a reader function can be given a callback, because the callbacks
// reach the server through it alone. A second server would take the first one's reports.
CCat5ToSWServer::CCat5ToSWServer(RunState& state, ServerEvents& events)
    : state_(state), events_(events) {
  current = this;
}

// The session is stopped while `current` still points here, so reports made during the closing
// reach a whole object. The pointer is then cleared only if it is still this server's.
CCat5ToSWServer::~CCat5ToSWServer() {
  StopSession();
  if (current == this) current = nullptr;
}

// Calls a reader function if the library has it, and otherwise records kMissingFunction. The
// function's own result is dropped, so methods that need it call through the pointer themselves. A
// successful call does not reset the last status: an earlier -1 stays until a method sets it anew.
template <class Function, class... Arguments>
void CCat5ToSWServer::Call(Function* function, Arguments... arguments) {
  if (function)
    function(arguments...);
  else
    lastStatus_ = kMissingFunction;
}

// The failure value is 9, which is not negative, so a caller has to compare with 0 here rather
// than test for a value below it.
int CCat5ToSWServer::LoadCatiaDll(const os::Path& folder) {
  library_ = os::Library(os::LibraryPath("Ambrisk", folder));
  return library_ ? 0 : kLibraryNotLoaded;
}

// The status doubles as the document kind: 1 becomes kPart and 2 becomes kProduct. A path of
// TVX_PATH_SIZE bytes or more gets TVX_INPUT_NOT_FOUND without reaching the reader, and a library
// without the function gives -1. After a negative status the library is unloaded and must be
// loaded again before the next file.
int CCat5ToSWServer::ValidateInputFile(const os::Path& path) {
  lastStatus_ = 0;
  int status = kMissingFunction;
  if (auto* validate = QUILMORA_FIND(library_, ZQM_ValidateInputFile))
    status = path.native().size() >= TVX_PATH_SIZE ? TVX_INPUT_NOT_FOUND
                                                   : validate(path.native().c_str());
  lastStatus_ = status;
  if (status < 0) {
    FreeAmbriskDll();
  } else {
    state_.documentKind = static_cast<DocumentKind>(status);
  }
  return status;
}

bool CCat5ToSWServer::SetQPLInputOptions(const os::Path& path) {
  input_ = {};
  if (!CopyToField(input_.inputPath, path.native())) return false;
  // Kept only once the path has fitted, since the log header names the input from here. The true
  // that follows means that the path was accepted; a missing reader function shows only in the
  // last status.
  inputPath_ = path;
  Call(QUILMORA_FIND(library_, ZQM_SetInputOptions), input_);
  return true;
}

// The options are kept in two forms: the characters in the run state, from which the log's table
// is worked out, and the reader's structure, which NoteSwitchedOff consults later. The conversion
// depends on batchMode, so that has to be set first.
void CCat5ToSWServer::SetQPLTransOptions(const OptionCharacters& options) {
  state_.options = options;
  translation_ = ToTranslationOptions(options, state_.batchMode);
  Call(QUILMORA_FIND(library_, ZQM_SetTranslationOptions), translation_);
}

void CCat5ToSWServer::SetQPLProcessRepresention(std::string_view name) {
  // Unlike a path, a name that is too long is shortened rather than refused. The copy also gives
  // the reader a closing NUL, which a string_view does not promise.
  const std::string text(Utf8Prefix(name, TVX_PATH_SIZE - 1));
  Call(QUILMORA_FIND(library_, ZQM_SetProcessRepresenation), text.c_str());
}

// The reader takes plain function pointers, so each lambda captures nothing and the leading +
// converts it. Those that report to the server look up `current` at the time of the call and do
// nothing when it is null. traceEnabled and processGdt are read here, so changing them afterwards
// has no effect until this runs again.
void CCat5ToSWServer::SetFunctionPtrs() {
  Call(
      QUILMORA_FIND(library_, ZQM_SetLogFileInfoFnPtr), +[](int code, const char* text) {
        if (current) current->OnReaderLogFileInfo(code, text);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetErrorMessageFnPtr), +[](const char* text) {
        if (current) current->OnReaderError(text);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetLossFnPtr), +[](int, const char* text) {
        if (current) current->OnReaderLoss(text);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetNoteFnPtr), +[](const char* text) {
        if (current) current->OnReaderNote(text);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetVerboseMessageFnPtr), +[](const char* text) {
        if (current) current->OnReaderVerbose(text);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetStatusMessageFnPtr),
      +[](const char* text, int done, int total) {
        if (current) current->OnReaderStatus(text, done, total);
      });
  Call(
      QUILMORA_FIND(library_, ZQM_SetSummaryFnPtr),
      +[](int count, const TranslationSummaryRow* rows) {
        if (current) current->OnReaderSummary(count, rows);
      });
  Call(
      QUILMORA_FIND(library_, SetAssemblyInfoFnPtr), +[](const AssemblyNodeList* nodes) {
        if (current) current->OnReaderAssemblyInfo(nodes);
      });
  // The reader's own account of its steps goes to the trace while logging is on.
  Call(QUILMORA_FIND(library_, ZQM_SetLogTranslationEventFnPtr),
       state_.traceEnabled ? +[](const char* text) {
         if (IsEmpty(text)) return;
         Trace().Append(text);
         // Flushed after every text, so that the trace already shows the latest step if the
         // process ends inside the reader.
         Trace().Flush();
       }
                           : nullptr);
  // The pointer is held in a typed variable and handed over only when annotations are wanted;
  // otherwise the reader is given null. The callback's second argument is not used.
  AnnotationInfoFn annotations = +[](const SC5AData* data, const char*, const double* transform) {
    if (current) current->OnReaderAnnotationInfo(data, transform);
  };
  Call(QUILMORA_FIND(library_, ZQM_SetAnnotationInfoFnPtr),
       state_.processGdt ? annotations : nullptr);
}

// Registers the callbacks that collect each part's data, then opens the session. The process
// switches in the run state are read here and must be set before. The four lists are emptied first
// because their callbacks only append, and would otherwise add this file's data to the last one's.
int CCat5ToSWServer::StartCAT5Session() {
  lastStatus_ = 0;
  state_.references.clear();
  state_.properties.clear();
  state_.parameters.clear();
  state_.annotations.clear();
  Call(QUILMORA_FIND(library_, ZQM_SetParametersInfoFnPtr),
       state_.processParameters ? +[](const char* path, int count, const ZQM_Parameter* records) {
         if (current) current->state_.parameters.push_back(CopyParameters(path, count, records));
       }
                                : nullptr);
  Call(
      QUILMORA_FIND(library_, ZQM_SetPartProdPropertyFnPtr),
      +[](const char* document, int count, const ZQM_Parameter* records) {
        if (current) current->OnReaderProperties(document, count, records);
      });
  // While the reader lists points, they do not become bodies; so they are asked for only when
  // they are to become reference geometry.
  const bool references = state_.processRefEntities;
  // The three reference callbacks share one handler and differ in the kind they pass: 0, 1 or 2.
  // Points come without names, so theirs passes null for them.
  Call(QUILMORA_FIND(library_, ZQM_SetPointsInfoFnPtr),
       references ? +[](int count, const double* values, const int* shown, const char* context,
                        const double*) {
         if (current) current->OnReaderReferences(0, count, values, shown, context, nullptr);
       }
                  : nullptr);
  Call(QUILMORA_FIND(library_, ZQM_SetAxisSystemsInfoFnPtr),
       references ? +[](int count, const double* values, const int* shown, const char* context,
                        const char* const* names, const double*) {
         if (current) current->OnReaderReferences(1, count, values, shown, context, names);
       }
                  : nullptr);
  Call(QUILMORA_FIND(library_, ZQM_SetPlanesInfoFnPtr),
       references ? +[](int count, const double* values, const int* shown, const char* context,
                        const char* const* names, const double*) {
         if (current) current->OnReaderReferences(2, count, values, shown, context, names);
       }
                  : nullptr);
  auto* start = QUILMORA_FIND(library_, ZQM_StartCATIAV5Session);
  lastStatus_ = start ? start() : kMissingFunction;
  // Only a negative status counts as a failure and becomes the file's error. If the reader
  // returned 3, this method would return 0 while GetLastStatus gave 3.
  if (lastStatus_ < 0) state_.fileError = lastStatus_;
  return lastStatus_ < 0 ? lastStatus_ : 0;
}

bool CCat5ToSWServer::SetQPLOutputOptions(const os::Path& path) {
  // The structure is filled anew for every file. It is a member, so the address passed below stays
  // valid for as long as this server lives.
  output_ = {.mode = ZQM_WRITE_FILE, .transmitVersion = 21, .binary = 1};
  if (!CopyToField(output_.outputPath, path.native())) return false;
  Call(QUILMORA_FIND(library_, ZQM_SetOutputOptions), &output_);
  return true;
}

// Runs the translation with the options set before. The previous file's error and failure text are
// cleared first, so that what is found afterwards belongs to this file. Outside a batch each file
// starts its own log here; in a batch the current log goes on.
int CCat5ToSWServer::SetQPLTranslate() {
  state_.fileError = 0;
  state_.readerFailure.clear();
  if (!state_.batchMode) Customize_ZQMLogHeader();
  lastStatus_ = 0;
  Call(QUILMORA_FIND(library_, SetMCCatTag), 1);
  auto* translate = QUILMORA_FIND(library_, ZQM_Translate);
  lastStatus_ = translate ? translate() : kMissingFunction;
  // The header opens a section for a part, and a reader's message may have opened one since. If
  // neither did, it is opened now, so that rows written after the translation have a section to
  // stand in.
  if (state_.currentLog && !state_.fileSectionBegun) {
    state_.currentLog->BeginSection(false);
    state_.fileSectionBegun = true;
  }
  state_.fileError = lastStatus_;
  return lastStatus_;
}

// Success is judged by the picture on disk, not by the reader's result: if the reader returned 5
// and the picture exists, this returns 0 and the last status is 5. The reader is given `preview`
// as it stands, while the file looked for has the extension ".jpeg".
int CCat5ToSWServer::GetPreview(const os::Path& document, const os::Path& preview) {
  // An older picture must not pass for this document's.
  const os::Path written = os::Path(preview).replace_extension(".jpeg");
  std::error_code ignored;
  std::filesystem::remove(written, ignored);
  lastStatus_ = 0;
  auto* get = QUILMORA_FIND(library_, ZQM_GetPreview);
  lastStatus_ = get ? get(document.c_str(), preview.c_str()) : kMissingFunction;
  return lastStatus_ != kMissingFunction && std::filesystem::exists(written, ignored)
             ? 0
             : kMissingFunction;
}

// The session is closed before the library is unloaded, since the closing function lives in that
// library. Calling this again, as the destructor does after an explicit stop, only sets the last
// status to -1.
void CCat5ToSWServer::StopSession() {
  // Without a reader there is nothing to close or free, which the last status says.
  Call(library_ ? QUILMORA_FIND(library_, ZQM_StopCATIAV5Session) : nullptr);
  FreeAmbriskDll();
}

// Needs the log path, and for a single file also the input path and the document kind, so it comes
// after the calls that set them. The log takes the place of the one before.
void CCat5ToSWServer::Customize_ZQMLogHeader() {
  state_.currentLog = std::make_unique<CLogFile>();
  state_.fileSectionBegun = false;
  CLogFile& log = *state_.currentLog;
  // The format follows the extension, without regard to case: "run.HTML" gives an HTML log,
  // "run.log" a text one.
  log.SetFormat(EndsWithIgnoringCase(logPath_.native(), ".html") ? CLogFile::kHtml
                                                                 : CLogFile::kText);
  if (!log.Open(logPath_)) {
    // A log that cannot be opened does not stop the import. The pointer is left null, and the
    // callbacks that write to the log test for that.
    state_.currentLog.reset();
    return;
  }
  // Both calls hand over addresses inside the run state, so the state must stay in place while the
  // log is in use. Components listed later are added to the same vector.
  log.ReportWriteFailureTo(&state_.logWriteFailed);
  log.NeverReplace(&state_.documentsRead);
  log.WriteHeader("Quilmora - CATIA To SOLIDWORKS", "", "Version " QUILMORA_VERSION);
  state_.translationStartTime = RunState::Clock::now();
  WriteOptionsTable();
  if (state_.batchMode) return;
  const std::string date = FormatLogDate(state_.translationStartTime);
  // A part gets its section at once. A product gets only its file items here, because each
  // component opens a section of its own when the reader announces it. A document of unknown kind
  // gets neither.
  if (state_.documentKind == DocumentKind::kPart) {
    log.BeginSection(false);
    state_.fileSectionBegun = true;
    log.WriteFileNames(inputPath_.native(), "", date);
  } else if (state_.documentKind == DocumentKind::kProduct) {
    log.WriteFileInfoItem(CLogFile::Item::kInputFile, inputPath_.native());
    log.WriteFileInfoItem(CLogFile::Item::kTranslatedOn, date);
  }
}

void CCat5ToSWServer::WriteOptionsTable() {
  const auto onOff = [](bool on) { return std::string(on ? "ON" : "OFF"); };
  // Converted again from the run state's characters, so the table shows the settings in the form
  // the reader gets them, not as the user's characters put them.
  const ReaderTranslationOptions options = ToTranslationOptions(state_.options, state_.batchMode);
  std::vector<CLogFile::Option> rows = {
      {"Solids", onOff(options.solids == 1)},
      {"Sheets", onOff(options.surfaces == 1)},
      {"Wireframe", onOff(options.freeFormCurves == 1)},
      {"CATIA colors", onOff(options.colours == 1)},
      {"Process Hidden", onOff(options.visibilityMode == ZQM_SHOWN_AND_HIDDEN)},
      {"Sew Faces", onOff(options.bodyMode == ZQM_SEW_FACES)},
      {"Validate Sewn Body", onOff(options.checkSewnBodies == 1)},
      {"Process FTA", onOff(state_.processGdt)},
      {"Process Parameters", onOff(state_.processParameters)},
      {"Process Reference Entity", onOff(state_.processRefEntities)},
  };
  if (state_.logIsProduct || state_.logIsBatch)
    rows.push_back({"Representation", state_.representationName});
  state_.currentLog->WriteOptions(rows);
}

// The sign of the code decides where the text goes: negative is a plain row or a component's
// heading, positive is an error filed under its number, and zero is a failure of the file. Without
// a log the text is dropped.
void CCat5ToSWServer::OnReaderLogFileInfo(int code, const char* text) {
  CLogFile* log = state_.currentLog.get();
  if (IsEmpty(text) || !log) return;
  const std::string line = fmt::format("{}\n", text);
  const auto beginFileSection = [&] {
    if (state_.fileSectionBegun) return;
    log->BeginSection(false);
    state_.fileSectionBegun = true;
  };
  if (code < 0) {
    // Only a product translated on its own is split into component sections; in a batch, or for a
    // part, the same message stays an ordinary row.
    const bool singleProduct =
        !state_.batchMode && code == -1 && state_.documentKind == DocumentKind::kProduct;
    if (!singleProduct) {
      log->WriteTableRow(line, CLogFile::Align::kLeft, true);
      return;
    }
    constexpr std::string_view kProcessing = "Processing ";
    std::string_view rest = text;
    if (!EqualsIgnoringCase(rest.substr(0, kProcessing.size()), kProcessing)) {
      beginFileSection();
      log->WriteTableRow(line, CLogFile::Align::kLeft, true);
      return;
    }
    // "Processing NAME...": a new section for the component.
    while (rest.ends_with('.')) rest.remove_suffix(1);
    // The prefix is 11 characters long, so 12 means that at least one character of a name follows.
    // "Processing bolt..." loses its dots, then its prefix, and leaves "bolt"; "Processing ..."
    // has no name and is kept as "Processing ".
    if (rest.size() >= 12) rest.remove_prefix(kProcessing.size());
    // The section of the component before, if one is open, has to be closed before the next one
    // begins.
    if (state_.fileSectionBegun) log->EndSection();
    log->BeginSection(true);
    state_.fileSectionBegun = true;
    log->WriteFileInfoItem(CLogFile::Item::kComponent, EnsureUtf8(rest));
  } else if (code > 0) {
    log->AddError(std::to_string(code), text);
  } else {
    beginFileSection();
    log->AddFailure(fmt::format("\nERROR: {}\n", text));
  }
}

void CCat5ToSWServer::OnReaderError(const char* text) {
  if (IsEmpty(text)) return;
  // Stored before the log is tried, so that the reason for a failure is known even when there is
  // no log. A later error replaces it.
  state_.readerFailure = text;
  const std::string line = fmt::format("ERROR - {}", text);
  OnReaderLogFileInfo(0, line.c_str());
}

void CCat5ToSWServer::OnReaderLoss(const char* text) {
  if (!IsEmpty(text)) state_.losses.emplace_back(text);
}

void CCat5ToSWServer::OnReaderNote(const char* text) {
  if (!IsEmpty(text)) state_.notes.emplace_back(text);
}

// Works from the part that the reader has open and from the options last sent to it, so it has to
// run before the session is stopped.
void CCat5ToSWServer::NoteSwitchedOff() {
  auto* count = QUILMORA_FIND(library_, ZQM_GetCATEntityCount);
  int points = 0, lines = 0, curves = 0, faces = 0, solids = 0, solidGroups = 0, sheetGroups = 0;
  constexpr int kShownOnly = 1, kBoth = 0;
  // Hidden elements are counted only if they would have been translated. Otherwise the note would
  // blame a kind's switch for elements that the visibility setting leaves out anyway.
  const int visibility = translation_.visibilityMode == ZQM_SHOWN_ONLY ? kShownOnly : kBoth;
  // A product's parts are not open here; each part's own run would have to say it.
  if (!count || state_.documentKind != DocumentKind::kPart ||
      count(&points, &lines, &curves, &faces, &solids, &solidGroups, &sheetGroups, visibility) !=
          TVX_OK)
    return;
  // Writes nothing for a count of zero. One solid with Solids off gives "Left out by the settings
  // (Solids is OFF): 1 solid". The text goes to the run's notes even when there is no log to take
  // the row.
  const auto note = [&](int found, std::string_view kind, std::string_view setting) {
    if (found == 0) return;
    const std::string text =
        fmt::format("Left out by the settings ({} is OFF): {} {}", setting, found, kind);
    state_.notes.push_back(text);
    state_.LogRow(text);
  };
  if (translation_.solids != 1) note(solids, solids == 1 ? "solid" : "solids", "Solids");
  if (translation_.surfaces != 1) note(faces, faces == 1 ? "sheet" : "sheets", "Sheets");
  if (translation_.freeFormCurves != 1)
    note(lines + curves, lines + curves == 1 ? "curve" : "curves", "Wireframe");
}

void CCat5ToSWServer::OnReaderVerbose(const char* text) {
  if (!IsEmpty(text)) events_.OnQPLErrorMessage(text);
}

// Inside this method `current` is the step number and hides the server pointer of the same name.
// An automation client gets the raw numbers and nothing else.
void CCat5ToSWServer::OnReaderStatus(const char* text, int current, int total) {
  if (IsEmpty(text)) return;
  if (state_.automationFlow) return events_.OnStatusText(text, current, total);
  // Counted steps also say how far the reader is, for the host's status bar.
  if (current > 0 && total > 0) events_.OnStatusMessage(static_cast<double>(current) / total, 0);
  // The text serves as both the verb's object and the unit: "face", 3 and 12 give "Processing face
  // 3 of 12 face(s)", indented by five spaces. Without usable counts it stands alone.
  events_.OnQPLErrorMessage(
      current <= 0 || total <= 0
          ? fmt::format("     {}", text)
          : fmt::format("     Processing {} {} of {} {}(s)", text, current, total, text));
}

void CCat5ToSWServer::OnReaderSummary(int rowCount, const TranslationSummaryRow* rows) {
  CLogFile* log = state_.currentLog.get();
  if (!log) return;
  // Errors gathered so far are written out first, so that they stand above the summary and not
  // inside it.
  log->FlushErrors();
  log->WriteTableRow("", CLogFile::Align::kLeft, false);
  log->WriteTableRow("Translation Summary", CLogFile::Align::kLeft, true);
  Group solids, sheets, wires;
  // A null row pointer skips the loop, and the table then shows zeros.
  for (int i = 0; rows && i < rowCount; ++i) {
    const std::string_view label = rows[i].label ? rows[i].label : "";
    // The first match decides, so a label with both "Solid" and "Curve" counts as a solid. A label
    // that matches no group is left out of the total as well.
    if (Contains(label, {"Solid"}))
      solids.Add(rows[i]);
    else if (Contains(label, {"Sheet"}))
      sheets.Add(rows[i]);
    else if (Contains(label, {"Line", "Point", "Curve", "curve", "Circle", "Ellipse", "Parabola",
                              "Hyperbola", "Wireframe"}))
      wires.Add(rows[i]);
  }
  const Group total{solids.available + sheets.available + wires.available,
                    solids.translated + sheets.translated + wires.translated,
                    solids.failed + sheets.failed + wires.failed};
  // The first element spells out the pair type, and the braces after it are read as the same type.
  for (const auto& [name, group] : {std::pair{"Solid Body", solids},
                                    {"Sheet Body ", sheets},
                                    {"Wireframe ", wires},
                                    {"Total", total}})
    log->AddSummaryRow(name, group.available, group.translated, group.failed);
  log->EndSummary();
}

void CCat5ToSWServer::OnReaderAnnotationInfo(const SC5AData* data, const double* transform) {
  if (data) state_.annotations.push_back(ConvertAnnotations(*data, transform));
}

void CCat5ToSWServer::OnReaderProperties(const char* document, int count,
                                         const ZQM_Parameter* records) {
  state_.properties.push_back(CopyProperties(document, count, records));
}

// Points, axis systems and planes of a part arrive in separate calls and are brought together in
// one set by their context. A call without values creates no set.
void CCat5ToSWServer::OnReaderReferences(int kind, int count, const double* values,
                                         const int* shown, const char* context,
                                         const char* const* names) {
  if (values == nullptr || count <= 0) return;
  const std::string key = context != nullptr ? context : "";
  // The context must match exactly; null stands for "", the key of a single part. `insert` returns
  // the new set's position, which is needed because the vector may have moved its elements.
  auto set = std::ranges::find(state_.references, key, &ReferenceSet::context);
  if (set == state_.references.end())
    set = state_.references.insert(set, ReferenceSet{.context = key});
  std::vector<ReferenceItem>& items = kind == 0   ? set->points
                                      : kind == 1 ? set->axisSystems
                                                  : set->planes;
  // A point has three numbers, a frame nine, so the third plane starts at value 18. The six places
  // that a point does not fill stay zero.
  const std::size_t size = kind == 0 ? 3 : 9;
  for (int i = 0; i < count; ++i) {
    // Without a list of flags every element counts as shown. A skipped element still advances the
    // index, which keeps values, flags and names in step.
    const int flag = shown != nullptr ? shown[i] : 1;
    // A flag other than 0 or 1 marks an element that is not to be made.
    if (flag != 0 && flag != 1) continue;
    ReferenceItem item{.shown = flag == 1};
    std::copy_n(values + size * static_cast<std::size_t>(i), size, item.values.begin());
    if (names != nullptr && names[i] != nullptr) item.name = names[i];
    items.push_back(std::move(item));
  }
}

void CCat5ToSWServer::OnReaderAssemblyInfo(const AssemblyNodeList* nodes) {
  // Each call replaces the list of nodes, and a null list leaves it empty. documentsRead is not
  // cleared, so it goes on gathering inputs.
  state_.nodes.clear();
  if (!nodes) return;
  for (AssemblyNode* const* node = nodes->first; node != nodes->last; ++node) {
    if (!*node) continue;
    NodeEntry entry{.name = FieldText((*node)->name), .flag = (*node)->flag};
    const AssemblyComponentList& list = (*node)->components;
    // The count is the reader's, but never more than the list holds.
    const auto held = static_cast<int>(list.last - list.first);
    // With a count of 5 and a list of 3, three are read; a negative count reads none.
    for (int i = 0; i < std::min((*node)->componentCount, held); ++i) {
      const AssemblyComponent* component = list.first[i];
      if (!component) continue;
      // Recorded for the log's sake, which must not be written over a file that the import has
      // read.
      state_.documentsRead.push_back(FieldText(component->filePath));
      ComponentEntry copy{.name = FieldText(component->name),
                          .filePath = FieldText(component->filePath),
                          .red = component->red,
                          .green = component->green,
                          .blue = component->blue,
                          .instanceName = FieldText(component->instanceName),
                          .ownName = FieldText(component->ownName)};
      std::ranges::copy(component->transform, copy.transform.begin());
      entry.components.push_back(std::move(copy));
    }
    state_.nodes.push_back(std::move(entry));
  }
}

}  // namespace quilmora::addin_v5
