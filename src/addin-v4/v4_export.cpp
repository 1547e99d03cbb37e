// v4_export.cpp: the V4 export of host documents.
#include "addin-v4/v4_export.h"

#include <fmt/format.h>
#include <quilmora/drevanta.h>
#include <quilmora/fennick.h>

#include <charconv>
#include <cstring>

#include "common/text.h"
#include "os/clock.h"

namespace quilmora::addin_v4 {
namespace {

// What the translator reports during a run; its callbacks are plain functions.
std::vector<std::string>* heard = nullptr;

// Copies the text, so the translator may reuse its buffer after the call. Whatever arrives while
// `heard` is null is dropped, as are empty texts.
void Hear(const char* text) {
  if (heard && text && *text) heard->emplace_back(text);
}
// Fits the signature of the loss callback; the number that comes with a loss is not kept.
void HearLoss(int, const char* text) { Hear(text); }

// Why the translation failed, in the translator's words.
std::string* heardFailure = nullptr;

// Each report replaces the one before, so Export shows the last reason given before the translator
// returned.
void HearFailure(const char* text) {
  if (heardFailure && text && *text) *heardFailure = text;
}

// Built on first use, whether SetSchemaFolder or Export comes first.
std::string& SchemaFolder() {
  static std::string folder;
  return folder;
}

// Fills a fixed field and tells whether the text fitted together with its terminating zero: a
// field of 8 takes 7 characters and refuses 8. A refused text leaves the field all zeros, not cut
// short.
template <std::size_t size>
bool CopyField(std::string_view text, char (&field)[size]) {
  std::memset(field, 0, size);
  if (text.size() >= size) return false;
  std::memcpy(field, text.data(), text.size());
  return true;
}

void (*lossListener)(const char* input, const char* text) = nullptr;

}  // namespace

void SetLossListener(void (*listener)(const char* input, const char* text)) {
  lossListener = listener;
}

// Null keeps the folder set earlier. An empty string clears it, and Export then leaves P_SCHEMA as
// the environment has it.
void SetSchemaFolder(const char* folder) {
  if (folder) SchemaFolder() = folder;
}

// Turns the positional strings into options, or returns nothing with the reason in `error`. The
// array carries no length: it must hold as many entries as the chosen layout has, though an entry
// may be null and then counts as empty.
std::optional<V4ExportOptions> ReadOptions(const char* const* strings, bool batch,
                                           std::string& error) {
  if (strings == nullptr) {
    error = "no options were given";
    return std::nullopt;
  }
  const int count = batch ? DREVANTA_BATCH_OPTION_COUNT : DREVANTA_SINGLE_OPTION_COUNT;
  std::vector<std::string_view> entry;
  for (int i = 0; i < count; ++i) entry.push_back(strings[i] ? strings[i] : "");
  V4ExportOptions options;
  const auto number = [&](int index, int& value) {
    const std::string_view text = entry[index];
    // from_chars accepts neither a leading blank nor a plus sign, and an empty entry fails, so a
    // missing number is reported and not taken as 0.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
  };
  int modelSize = 0;
  if (!number(DREVANTA_FILE_KIND, options.fileKind) || options.fileKind < 0 ||
      options.fileKind > 1 || !number(DREVANTA_ENCODING, options.encoding) ||
      !number(DREVANTA_MODEL_SIZE, modelSize) || modelSize <= 0) {
    error = "the options are damaged";
    return std::nullopt;
  }
  // A model file takes a code page, where "1" is ASCII-DS; an export file a platform.
  if (options.fileKind == 0)
    options.encoding = options.encoding == 1 ? WRZ_ASCII_DS : WRZ_ISO_8859_1;
  options.makeSolids = entry[DREVANTA_MAKE_SOLIDS] == "1";
  options.transferSketches = entry[DREVANTA_SKETCHES] == "1";
  options.title = Trim(entry[DREVANTA_TITLE]);
  options.modelSize = modelSize;
  const std::string_view entities = entry[DREVANTA_ENTITIES];
  // "all" leaves the four flags as V4ExportOptions sets them up. A list clears them first: "1,3"
  // gives solids and wireframe. Unknown entries are passed over, so a list of nothing else ends in
  // the error below.
  if (entities != "all") {
    options.solids = options.sheets = options.wireframe = options.points = false;
    for (const std::string_view kind : Split(entities, ',')) {
      if (kind == "1") options.solids = true;
      if (kind == "2") options.sheets = true;
      if (kind == "3") options.wireframe = true;
      if (kind == "4") options.points = true;
    }
    if (!options.solids && !options.sheets && !options.wireframe && !options.points) {
      error = "no kind of entity was chosen";
      return std::nullopt;
    }
  }
  // The two layouts use the same positions differently: in a batch DREVANTA_OUTPUT holds the log's
  // path and DREVANTA_LOG the switch for colours. The outputs of a batch come with each document
  // instead, and there is no comment entry.
  if (batch) {
    options.log = std::string(entry[DREVANTA_OUTPUT]);
    options.colours = entry[DREVANTA_LOG] == "1";
  } else {
    options.comment = entry[DREVANTA_COMMENT];
    options.output = std::string(entry[DREVANTA_OUTPUT]);
    options.log = std::string(entry[DREVANTA_LOG]);
    options.colours = entry[DREVANTA_COLOURS] == "1";
  }
  return options;
}

// Appends the extension and replaces none: "wing.v2" with kind 0 becomes "wing.v2.model". A name
// that ends in either extension is kept whatever the kind, so "wing.exp" stays even with kind 0.
std::filesystem::path WithV4Extension(const std::filesystem::path& output, int fileKind) {
  const std::string name = output.filename().string();
  if (EndsWithIgnoringCase(name, ".model") || EndsWithIgnoringCase(name, ".exp")) return output;
  std::filesystem::path path = output;
  path += fileKind == 1 ? ".exp" : ".model";
  return path;
}

// The heading is written once per object, so a batch gets a single one. `sw` is kept for later
// messages and must outlive the run.
V4Export::V4Export(host::SldWorks& sw, V4ExportOptions options)
    : sw_(sw), options_(std::move(options)) {
  log_ = fmt::format("Quilmora - SOLIDWORKS To CATIA V4\nTranslated on {}\n\n",
                     os::FormatTime(os::Now(), "%b %d, %Y %X"));
}

// Export clears both pointers itself once the translator returns. This covers an exception in
// between, after which they would point at destroyed locals.
V4Export::~V4Export() {
  heard = nullptr;
  heardFailure = nullptr;
}

// Saves the document as a transmit copy, has Fennick translate that copy, and records the outcome.
// May be called again for the next document; the log and the loaded library carry over. By the
// time a failure code is returned, the user has been told.
int V4Export::Export(host::ModelDoc& document, const std::filesystem::path& target) {
  const std::filesystem::path output = WithV4Extension(target, options_.fileKind);
  Row(fmt::format("Input file : {}",
                  document.GetPathName().empty() ? document.GetTitle() : document.GetPathName()));
  // Each failure from here on is logged, shown and closed with a blank row before its code is
  // returned, so callers need not report it again.
  const auto fail = [&](std::string text, int code) {
    Row(text);
    sw_.SendMsgToUser(text, host::MessageIcon::Warning, host::MessageButtons::Ok);
    Row("");
    return code;
  };
  if (document.GetType() != host::DocumentType::Part &&
      document.GetType() != host::DocumentType::Assembly)
    return fail("Empty document or drawing document can't be converted", TVX_INPUT_NOT_SUPPORTED);

  const std::filesystem::path transmit = folder_ / "model.x_t";
  std::error_code ignored;
  // As a V5 batch does, the folder that a list names for an output is made.
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ignored);
  // The documents of a batch share this file name. A copy left by an earlier one would pass the
  // exists test below even if this save wrote nothing.
  std::filesystem::remove(transmit, ignored);
  const host::SaveResult saved =
      document.SaveAs(transmit, host::SaveOptions::Silent | host::SaveOptions::Copy);
  if (!host::Succeeded(saved.result) || !saved.saved || !std::filesystem::exists(transmit, ignored))
    return fail("Problem saving file", TVX_INPUT_NOT_SUPPORTED);

  // Loaded for the first document that gets this far and kept for the rest of the run. After a
  // failed load the next document tries again.
  if (!fennick_) {
    fennick_ = os::Library(os::LibraryPath("Fennick", os::InstallationFolder()));
    if (!fennick_)
      return fail(fmt::format("The CATIA V4 translator cannot be loaded: {}", fennick_.GetError()),
                  TVX_FAILED);
  }
  // All five functions are looked up before one is called, so a library that lacks one is refused
  // before any of its settings are changed.
  auto* translate = QUILMORA_FIND(fennick_, yoltane);
  auto* setErrors = QUILMORA_FIND(fennick_, WRZ_SetErrorMessageFnPtr);
  auto* setLosses = QUILMORA_FIND(fennick_, WRZ_SetLossFnPtr);
  auto* setVerbose = QUILMORA_FIND(fennick_, WRZ_SetVerboseMessageFnPtr);
  auto* setNotes = QUILMORA_FIND(fennick_, WRZ_SetNoteFnPtr);
  if (!translate || !setErrors || !setLosses || !setVerbose || !setNotes)
    return fail("The CATIA V4 translator is damaged. Install Quilmora again.", TVX_FAILED);

  V4InputOptions input{};
  V4OutputOptions outputOptions{};
  if (!CopyField(transmit.string(), input.inputPath) ||
      !CopyField(output.string(), outputOptions.outputPath))
    return fail(fmt::format("The path {} is too long.", output.string()), TVX_BAD_OUTPUT_PATH);
  outputOptions.fileKind = options_.fileKind;
  outputOptions.encoding = options_.encoding;
  // Without a title the field gets a single blank instead of staying empty.
  if (!CopyField(options_.title.empty() ? std::string(" ") : options_.title, outputOptions.title) ||
      !CopyField(options_.comment, outputOptions.comment))
    return fail("The model's title or comment is too long.", TVX_FAILED);
  const auto on = [](bool value) { return value ? 1 : 0; };
  const V4TranslationOptions translation{.solids = on(options_.solids),
                                         .sheets = on(options_.sheets),
                                         .wireframe = on(options_.wireframe),
                                         .points = on(options_.points),
                                         .colours = on(options_.colours),
                                         .makeSolids = on(options_.makeSolids),
                                         .modelSize = options_.modelSize};
  std::vector<std::string> messages;
  std::string failure;
  // Both point at locals of this call, so they are set just before the translation and cleared as
  // soon as it returns.
  heard = &messages;
  heardFailure = &failure;
  setErrors(HearFailure);
  setLosses(HearLoss);
  setVerbose(nullptr);
  // The document's own properties are told below, rather than those that its save carries.
  setNotes(nullptr);
  // Must come before the translation that is to see it. The 1 overwrites a value already there,
  // and the setting stays in the environment of the whole process afterwards.
  if (!SchemaFolder().empty()) setenv("P_SCHEMA", SchemaFolder().c_str(), 1);
  const int code = translate(input, outputOptions, translation);
  heard = nullptr;
  heardFailure = nullptr;
  std::filesystem::remove(transmit, ignored);
  const std::string source =
      document.GetPathName().empty() ? document.GetTitle() : document.GetPathName();
  // The messages reach the log even if the translation failed, but the listener only if it
  // succeeded. Both pointers it gets are valid only during its call.
  for (const std::string& message : messages) {
    Row("  " + message);
    // The host's run reports them too, so that a changed name is not in the log alone.
    if (lossListener && code == TVX_OK) lossListener(source.c_str(), message.c_str());
  }
  // The reason alone: a bare "failed" before it, or a code after it, tells a user nothing.
  if (code != TVX_OK) return fail(failure.empty() ? "Translation Failed." : failure, code);
  // Counted only after a successful translation, so a failed document says nothing about its
  // properties.
  if (const std::size_t count = document.CustomProperties().GetAll().size(); count > 0) {
    const std::string text =
        fmt::format("{} document {} not written: a V4 model has no place for document properties.",
                    count, count == 1 ? "property is" : "properties are");
    Row("  " + text);
    // Said once a run, which in a batch may find them in every document.
    if (!std::exchange(toldProperties_, true))
      sw_.SendMsgToUser(text, host::MessageIcon::Information, host::MessageButtons::Ok);
  }
  Row(fmt::format("Output file : {}", output.string()));
  Row("");
  return TVX_OK;
}

// Writes the rows gathered so far, so it belongs after the last Export. Having no log to write
// counts as success, and tropt then shows no warning.
bool V4Export::WriteLog() {
  if (options_.log.empty()) return true;
  std::error_code ignored;
  std::filesystem::create_directories(options_.log.parent_path(), ignored);
  // WriteFile's result is true when writing failed, hence the negation.
  return !os::WriteFile(options_.log, AsBytes(log_));
}

}  // namespace quilmora::addin_v4
