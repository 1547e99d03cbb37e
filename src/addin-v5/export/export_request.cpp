// export_request.cpp: what `quilmora host export` and the add-in's commands ask for: the settings
// over the settings file, a batch's rows, the checks of the whole plan, and then the run.
#include <fmt/format.h>

#include <cstdlib>

#include "addin-v5/export/assembly_walk.h"
#include "addin-v5/export/export_run.h"
#include "addin-v5/export/export_steps.h"
#include "addin-v5/export/product_writer.h"
#include "addin-v5/export/v4_options.h"
#include "addin-v5/shell/batch_list.h"
#include "addin-v5/shell/utilities.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "os/library.h"
#include "os/own_files.h"
#include "translation/output_names.h"
#include "writer-v5/document/release.h"

namespace quilmora::addin_v5::exporting {
namespace {

// A log that the run names itself replaces no file, as an import's does not: the first of
// "stem.ext", "stem-1.ext"... that does not exist. One that the user named may be replaced.
os::Path FreeLogName(const os::Path& path) {
  const std::string extension = path.extension().native();
  const os::Path stem = os::Path(path).replace_extension();
  os::Path free = path;
  for (int number = 1; os::Exists(free); ++number)
    free = fmt::format("{}-{}{}", stem.native(), number, extension);
  return free;
}

ExportState& State() { return GetExportState(); }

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
    report.error = translation::IsOneOf(report.log, state.documentsRead)
                       ? fmt::format(
                             "The log {} is a document that the run read, and was not "
                             "written.",
                             report.log.native())
                       : fmt::format("The log {} could not be written.", report.log.native());
    report.log.clear();
  }
  return report;
}

// One request: its settings, its rows when it is a batch, and the checks of its plan.
class Request {
 public:
  Request(host::SldWorks& sw, const host::ExportRequest& request, host::Prompt& prompt)
      : sw_(sw),
        request_(request),
        prompt_(prompt),
        target_(IsV4(request.target) ? Target::kV4 : Target::kV5),
        settingsPath_(request.settingsFile.empty() ? SettingsPath() : request.settingsFile) {}

  host::RunReport Run() {
    if (auto refused = LoadSettings()) return *refused;
    if (auto refused = ReadRows()) return *refused;
    inputs_ = request_.inputs;
    inputs_.push_back(settingsPath_);
    for (const BatchRow& row : rows_) inputs_.push_back(row.input);
    State().existingFiles = request_.overwrite        ? ExistingFiles::kReplaced
                            : request_.refuseExisting ? ExistingFiles::kRefused
                                                      : ExistingFiles::kBeside;
    const ScopeExit beside([] { State().existingFiles = ExistingFiles::kBeside; });
    return batch_ ? Batch() : Single();
  }

 private:
  bool IsBatch() const {
    const std::vector<os::Path>& inputs = request_.inputs;
    return inputs.size() > 1 ||
           (inputs.size() == 1 && EqualsIgnoringCase(inputs[0].extension().string(), ".w2c"));
  }
  std::optional<host::RunReport> LoadSettings();
  // A .w2c list, or several documents, make a batch.
  std::optional<host::RunReport> ReadRows();
  // Nothing is written once one output of the plan would replace an input or an unnamed file.
  std::optional<host::RunReport> RefuseUnsafe(
      std::initializer_list<translation::PlannedOutput> plan) const {
    return RefuseUnsafe(std::span(plan.begin(), plan.size()));
  }
  std::optional<host::RunReport> RefuseUnsafe(
      std::span<const translation::PlannedOutput> plan) const {
    if (const auto problem = translation::CheckPlannedOutputs(inputs_, plan, request_.overwrite))
      return Refuse(fmt::format("{} {}.", problem->path.native(), problem->text));
    return std::nullopt;
  }
  host::RunReport Batch();
  host::RunReport Single();
  host::RunReport SingleToV4(host::ModelDoc& document, os::Path output);
  // A V4 model has no place for properties; where the run's own settings asked for them, each
  // written document that had some has lost them.
  void AddLostProperties(host::RunReport& report, host::ModelDoc& document) const;

  host::SldWorks& sw_;
  const host::ExportRequest& request_;
  host::Prompt& prompt_;
  const Target target_;
  const os::Path settingsPath_;
  ExportSettings settings_;
  std::vector<BatchRow> rows_;
  bool batch_ = false;
  std::vector<os::Path> inputs_;  // Every file that the run reads.
};

std::optional<host::RunReport> Request::LoadSettings() {
  os::IniFile ini;
  if (ini.Load(settingsPath_))
    return Refuse(fmt::format("The settings file {} cannot be read.", settingsPath_.string()));
  for (const auto& [key, value] : request_.settings) ini.Set("LPQTranslation", key, value);
  ExportState& state = State();
  settings_ = LoadExportSettings(ini, target_, state.installationFolder);
  if (request_.target == host::ExportTarget::V4Model) settings_.fileKind = 0;
  if (request_.target == host::ExportTarget::V4Export) settings_.fileKind = 1;
  // Whether one assembly becomes one part is said by its output's extension; a batch says it
  // for all of its assemblies through the dialog's box.
  settings_.switches.flatten = false;
  if (target_ == Target::kV5 && IsBatch())
    for (const auto& [key, value] : request_.settings)
      if (key == "Flatten assembly") settings_.switches.flatten = value == "1";
  if (target_ == Target::kV5) {
    if (!writer::IsReleaseIndex(WRITER_RELEASE_INDEX(request_.release)))
      return Refuse(fmt::format("The release must be from {} to {}.", kFirstRelease,
                                kFirstRelease + kReleaseCount - 1));
    settings_.releaseIndex = WRITER_RELEASE_INDEX(request_.release);
  }
  state.referenceGeometry = settings_.referenceGeometry;
  state.documentProperties = settings_.fileProperties;
  state.flatten = settings_.switches.flatten;
  if (request_.logFormat)
    settings_.logFormat = *request_.logFormat == host::LogFormat::Html ? ".html" : ".log";
  return std::nullopt;
}

std::optional<host::RunReport> Request::ReadRows() {
  const std::vector<os::Path>& inputs = request_.inputs;
  batch_ = inputs.size() > 1;
  const os::Path folder = request_.output.empty() ? os::UserDataFolder() : request_.output;
  // A V5 row whose folder exists goes to a numbered sibling of it, so each document gets a
  // folder of its own inside the one named, and is numbered there and not beside it.
  // A later run would remove or wait for a name of the program's own.
  const auto ownFolder = [&](const os::Path& input) {
    const os::Path stem = os::OutsideOwnName(input.stem().native());
    return target_ == Target::kV4 ? folder / stem : folder / stem / stem;
  };
  if (inputs.size() == 1 && EqualsIgnoringCase(inputs[0].extension().string(), ".w2c")) {
    batch_ = true;
    const BatchListRead read = ReadBatchList(inputs[0], rows_);
    // A row that names no output goes where the documents of a batch go.
    for (BatchRow& row : rows_)
      if (row.output.empty()) row.output = ownFolder(row.input);
    if (!read.found) return Refuse(fmt::format("The list {} cannot be read.", inputs[0].string()));
    if (rows_.empty() && !read.skippedMissing) return Refuse(EmptyBatchListText(inputs[0]));
    if (read.skippedMissing)
      prompt_.Tell(SkippedInputsText(read.missing), kExportCaption, host::MessageIcon::Information);
  } else if (batch_) {
    const bool chosen = request_.outputs.size() == inputs.size();
    for (std::size_t i = 0; i < inputs.size(); ++i)
      rows_.push_back({inputs[i], chosen ? request_.outputs[i] : ownFolder(inputs[i])});
  }
  return std::nullopt;
}

host::RunReport Request::Batch() {
  if (target_ == Target::kV4) {
    const os::Path log =
        request_.logFile.empty() ? os::UserDataFolder() / "Drevanta.log" : request_.logFile;
    if (auto refused = RefuseUnsafe({{log, true}})) return *refused;
    host::RunReport report = ExportToCatiaV4(sw_, prompt_, settings_, rows_, {}, log, true);
    for (const BatchRow& row : rows_) {
      if (const std::string stem = row.input.stem().native();
          os::BeginsAsOwnName(stem) && row.output.filename() == os::OutsideOwnName(stem))
        report.notes.push_back(
            {row.input, OwnNameNote(stem, V4BatchOutputPath(row.output, settings_.fileKind))});
      const std::optional<host::DocumentType> type = DocumentTypeOf(row.input);
      if (!type ||
          std::ranges::find(report.outputs, V4BatchOutputPath(row.output, settings_.fileKind)) ==
              report.outputs.end())
        continue;
      const OpenedDocument document(sw_, row.input, *type);
      if (document.Get()) AddLostProperties(report, *document.Get());
    }
    return report;
  }
  const os::Path log = request_.logFile.empty()
                           ? os::UserDataFolder() / ("Corvantis" + settings_.logFormat)
                           : request_.logFile;
  // A second run of the command is refused before it writes anything, or replaces what the first
  // one wrote.
  std::vector<translation::PlannedOutput> plan{{log, true}};
  if (State().existingFiles != ExistingFiles::kBeside)
    for (const BatchRow& row : rows_)
      plan.push_back(
          {BatchRowFile(row.output, DocumentTypeOf(row.input) == host::DocumentType::Assembly,
                        settings_.switches.flatten),
           NamesFile(row.output)});
  if (auto refused = RefuseUnsafe(plan)) return *refused;
  ExportRun run(sw_, prompt_, settings_);
  return WithLog(run.Batch(rows_, log));
}

host::RunReport Request::Single() {
  std::optional<OpenedDocument> opened;
  host::ModelDoc* document = sw_.ActiveDoc();
  if (!request_.inputs.empty()) {
    const os::Path& input = request_.inputs[0];
    const std::optional<host::DocumentType> type = DocumentTypeOf(input);
    if (!type)
      return Refuse(fmt::format("{} is not a part or an assembly of the host.", input.string()));
    opened.emplace(sw_, input, *type);
    document = opened->Get();
    if (document == nullptr) return Refuse(fmt::format("{} cannot be opened.", input.string()));
  }
  if (document == nullptr) return Refuse("There is no document to export.");
  const std::string stem = document->GetPathName().empty()
                               ? document->GetTitle()
                               : os::Path(document->GetPathName()).stem().string();
  const os::Path output =
      request_.output.empty() ? os::UserDataFolder() / os::OutsideOwnName(stem) : request_.output;
  if (target_ == Target::kV4) return SingleToV4(*document, output);
  const os::Path documentFolder = document->GetPathName().empty()
                                      ? os::Path()
                                      : os::Path(document->GetPathName()).parent_path();
  const os::Path log = request_.logFile.empty()
                           ? FreeLogName(MakeLogPath(output, settings_.logPathMode, documentFolder,
                                                     settings_.logFolder, settings_.logFormat))
                           : request_.logFile;
  const bool isAssembly = document->GetType() == host::DocumentType::Assembly;
  if (auto refused =
          RefuseUnsafe({{SingleOutputPath(output, isAssembly, settings_.switches.flatten),
                         !request_.output.empty()},
                        {log, true}}))
    return *refused;
  ExportRun run(sw_, prompt_, settings_);
  host::RunReport report = WithLog(run.Single(*document, output, log));
  if (request_.output.empty() && os::BeginsAsOwnName(stem))
    report.notes.push_back({document->GetPathName(), OwnNameNote(stem, output)});
  return report;
}

host::RunReport Request::SingleToV4(host::ModelDoc& document, os::Path output) {
  const std::string name = output.filename().string();
  if (name.ends_with(".model") || name.ends_with(".exp")) output.replace_extension();
  // The V4 library writes plain text, whatever the settings say of V5 logs.
  const os::Path log =
      request_.logFile.empty()
          ? FreeLogName(output.parent_path() / (output.filename().string() + ".log"))
          : request_.logFile;
  if (auto refused = RefuseUnsafe(
          {{V4BatchOutputPath(output, settings_.fileKind), !request_.output.empty()}, {log, true}}))
    return *refused;
  sw_.ActivateDoc(document.GetPathName());
  host::RunReport report = ExportToCatiaV4(sw_, prompt_, settings_, {}, output, log, false,
                                           request_.modelTitle, request_.modelComment);
  if (report.translated == 1) AddLostProperties(report, document);
  return report;
}

void Request::AddLostProperties(host::RunReport& report, host::ModelDoc& document) const {
  const bool asked = std::ranges::any_of(request_.settings, [](const auto& setting) {
    return setting.first == "SWFileProperty" && setting.second == "1";
  });
  const std::size_t count = document.CustomProperties().GetAll().size();
  if (!asked || count == 0) return;
  report.losses.push_back(
      {document.GetPathName(),
       fmt::format("{} document {}, asked for with SWFileProperty=1: a V4 model has no place "
                   "for them",
                   count, count == 1 ? "property is not written" : "properties are not written")});
}

host::RunReport Export(host::SldWorks& sw, const host::ExportRequest& request, host::Prompt& prompt,
                       host::Progress& progress) {
  ExportState& state = State();
  state.logWriteFailed = false;
  state.documentsRead.clear();
  state.sw = &sw;
  state.prompt = &prompt;
  state.progress = &progress;
  state.installationFolder = os::InstallationFolder();
  const char* schema = std::getenv("P_SCHEMA");
  state.hostSchema = schema ? std::optional<std::string>(schema) : std::nullopt;
  const ScopeExit forget([&] {
    RestoreHostSchema();
    state.sw = nullptr;
    state.prompt = nullptr;
    state.progress = nullptr;
    state.log.reset();
  });
  return Request(sw, request, prompt).Run();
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
