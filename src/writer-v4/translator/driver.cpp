// driver.cpp: checks the options, fills a model from the tree, and writes it.
#include "writer-v4/translator/driver.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/scope_exit.h"
#include "os/clock.h"
#include "os/files.h"
#include "translation/fields.h"
#include "translation/kernel_session.h"
#include "translation/message_ids.h"
#include "translation/output_names.h"
#include "translation/start_up.h"
#include "translation/tree/entity_names.h"
#include "translation/tree/tree.h"
#include "translation/tree/visual_attributes.h"
#include "translation/work_files.h"
#include "writer-v4/files/reading.h"
#include "writer-v4/files/writing.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"
#include "writer-v4/translator/bodies.h"
#include "writer-v4/translator/shapes.h"

namespace quilmora::v4 {
namespace {

using namespace translation;

// In a smaller model the tolerances would be finer than V4 samples curves.
constexpr Interval kModelSizes{100, 1e6};

// Empty if the options name none.
std::optional<Format> FormatOf(const V4OutputOptions& output) {
  // The same number means different formats for the two kinds of file: 0 is ISO 8859 for a model
  // file but IBM 850 for an export file.
  constexpr Format kCodePages[] = {Format::kIso8859, Format::kIbm850};
  constexpr Format kPlatforms[] = {Format::kIbm850, Format::kMainframe, Format::kIso8859};
  std::span<const Format> formats;
  if (output.fileKind == WRZ_MODEL_FILE) formats = kCodePages;
  if (output.fileKind == WRZ_EXPORT_FILE) formats = kPlatforms;
  // An unknown file kind leaves `formats` empty, so every encoding is out of range for it.
  if (output.encoding < 0 || output.encoding >= std::ssize(formats)) return std::nullopt;
  ExportDirectory existing;
  // An export file that is appended to keeps its own format, whatever encoding was asked for,
  // though that must still be in range. If no valid export file is there yet, the encoding
  // decides.
  const bool appends = output.fileKind == WRZ_EXPORT_FILE && output.append == 1 &&
                       V4_CheckExportFile(FieldText(output.outputPath), existing) == Code::kOk;
  return appends ? existing.format : formats[output.encoding];
}

void SetComment(Context& context, std::string_view comment) {
  const std::string date = os::FormatTime(context.model.created, " %d/%m/%y ");
  std::string lines;
  for (const std::string_view paragraph : Split(comment, '\n')) {
    const std::string text = context.Text(Trim(paragraph));
    for (std::size_t at = 0; at < text.size(); at += kCommentLine - date.size()) {
      std::string line = date + text.substr(at);
      // Cuts off the text that belongs to the next line, or pads the last one, so that lines of
      // equal length can follow each other without separators.
      line.resize(kCommentLine, ' ');
      lines += line;
    }
  }
  if (!lines.empty()) V4_SetModelComment(context.model, lines);
}

// Writes the entities of one kind, each by `write`, which says whether it came out whole.
template <class Entity, class Write>
TranslationSummaryRow WriteEach(Context& context, const std::vector<Entity>& entities, int heading,
                                const std::string& label, Write write) {
  Messenger& messenger = context.messenger;
  // The row keeps only a pointer to the label's characters, so the caller's string must outlive
  // the row.
  TranslationSummaryRow row{label.c_str(), static_cast<int>(entities.size()), 0, 0};
  if (!entities.empty()) messenger.Verbose(messenger.Text(heading));
  for (const Entity& entity : entities) {
    // Counts from 1: after 2 written and 1 failed, the next is number 4.
    messenger.Status(label, row.translated + row.failed + 1, row.found);
    // Losses logged during `write` are told under this subject, and Context::Text uses it to log a
    // changed text once for the entity.
    messenger.subject = translation::BodySubject(entity.attributes.name, entity.place);
    // An entity's changed texts are said once, by its own name's change where it has one.
    context.Text(Trim(entity.attributes.name));
    ++(write(entity) ? row.translated : row.failed);
  }
  messenger.subject.clear();
  return row;
}

template <class Entity, class Create>
bool WriteWireframe(Context& context, const Entity& entity, int failure, Create create) try {
  // The name is made unique before the element exists, and the looks need the element. A runtime
  // error in any of these steps costs this entity alone; other exceptions end the translation.
  context.SetLooks(create(context.UniqueName(entity.attributes.name)), entity.attributes);
  return true;
} catch (const std::runtime_error&) {
  context.messenger.Log(entity.tag, failure);
  return false;
}

void WritePart(Context& context, const CPsPart& part, bool makeSolids) {
  const auto writeBody = [&](const CPsBrep& body) { return WriteBody(context, body, makeSolids); };
  const auto writePoint = [&](const CPsPoint& point) {
    return WriteWireframe(context, point, message::kNoPoint, [&](std::string_view name) {
      // A point without a position is passed on with an infinite coordinate.
      return V4_CreatePoint(context.model, name, GetPosition(point.tag).value_or(Vec3{kInfinity}));
    });
  };
  const auto writeCurve = [&](const CPsCurve& curve) {
    return WriteWireframe(context, curve, message::kNoCurve, [&](std::string_view name) {
      return CreateEdgeCurve(context, curve.tag, name);
    });
  };
  const Messenger& messenger = context.messenger;
  // These strings must live until Summary returns, since the rows point into them.
  const std::array labels{
      messenger.Text(message::kSolidLabel), messenger.Text(message::kSheetLabel),
      messenger.Text(message::kPointLabel), messenger.Text(message::kCurveLabel)};
  // The braces fix the order of the calls: solids, sheets, points, curves. Names are taken in that
  // order too, so a sheet that shares a solid's name is the one to get a suffix.
  messenger.Summary(
      std::array{WriteEach(context, part.solids, message::kWritingSolids, labels[0], writeBody),
                 WriteEach(context, part.sheets, message::kWritingSheets, labels[1], writeBody),
                 WriteEach(context, part.points, message::kWritingPoints, labels[2], writePoint),
                 WriteEach(context, part.curves, message::kWritingCurves, labels[3], writeCurve)});
}

// The set heads a ring of elements; when it is alone, its `next` leads back to itself.
bool HoldsGeometry(const Model& model) { return model[skeleton::kSet].next != skeleton::kSet; }

// The names of the document properties that the parts carry, which a V4 model has no place for.
std::vector<std::string> PropertyNames(std::span<const PK_PART_t> parts) {
  std::vector<std::string> names;
  for (const PK_PART_t part : parts) {
    const std::optional<DocumentProperties> properties = GetDocumentProperties(part);
    if (!properties) continue;
    const std::pair<const char*, const std::string*> standard[] = {
        {"PartNumber", &properties->partNumber},   {"Revision", &properties->revision},
        {"Definition", &properties->definition},   {"Nomenclature", &properties->nomenclature},
        {"Description", &properties->description}, {"Source", &properties->source}};
    // A standard property counts only if it has a value, while an added one is listed by its name
    // alone.
    for (const auto& [name, value] : standard)
      if (!value->empty()) names.emplace_back(name);
    for (const DocumentProperties::Added& added : properties->added) names.push_back(added.name);
  }
  // Several parts may carry the same property. Sorting brings equal names together, which `unique`
  // needs to drop the repeats.
  std::ranges::sort(names);
  names.erase(std::ranges::unique(names).begin(), names.end());
  return names;
}

std::string PropertiesNote(const std::vector<std::string>& names) {
  constexpr std::size_t kNamed = 6;
  std::string list;
  // Six names at most are spelled out: 8 give six and "and 2 more". The list must not be empty,
  // which the caller checks.
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
    list += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kNamed) list += fmt::format(" and {} more", names.size() - kNamed);
  const bool one = names.size() == 1;
  return fmt::format(
      "The propert{} {} {} not written: a V4 model has no place for document "
      "properties",
      one ? "y" : "ies", list, one ? "is" : "are");
}

void Save(const Model& model, const V4OutputOptions& output, Format format) {
  const os::Path path = FieldText(output.outputPath);
  const std::string given = FieldText(output.title);
  // Titles are EBCDIC on every platform.
  const std::string title =
      EncodeText(Trim(given).empty() ? path.stem().native() : given, Format::kMainframe);
  if (output.fileKind == WRZ_MODEL_FILE) return V4_WriteModelFileAs(model, path, title, format);
  const ExportMode mode = output.append == 1 ? ExportMode::kAppendOrCreate : ExportMode::kReplace;
  V4_WriteExportFile(model, path, title, mode, format);
}

// Checks the options, receives the file into the tree, fills a model from it and saves that last.
// Failures come back as a TVX result or as an exception, which RunTranslation turns into a result
// and a message.
int Translate(Host& host) {
  const V4TranslationOptions& options = host.options;
  const os::Path input = FieldText(host.input.inputPath);
  const std::optional<Format> format = FormatOf(host.output);
  const auto checkOutput = [&]() -> int {
    const os::Path output = FieldText(host.output.outputPath);
    // The output must not be the input file itself.
    const bool isSound = !CheckOutputPath(output) && !IsOneOf(output, std::array{input});
    return isSound ? TVX_OK : TVX_BAD_OUTPUT_PATH;
  };
  const auto checkOptions = [&]() -> int {
    // A missing format fails here, which is what the later uses of `*format` rest on. A model size
    // of 0 skips the range check; any other must lie between 100 and 1e6.
    const bool isSound =
        format && (options.modelSize == 0 || kModelSizes.Contains(options.modelSize));
    return isSound ? TVX_OK : TVX_FAILED;
  };
  // Declared before the tree, so that the session is destroyed after it.
  KernelSession session;
  if (const int result = StartTranslation({.productCode = product_code::kFennick,
                                           .checkInput = [&] { return CheckInputFile(input); },
                                           .checkOutput = checkOutput,
                                           .checkOptions = checkOptions,
                                           .installationFolder = os::InstallationFolder()},
                                          host.messenger.catalogue, session))
    return result;
  EntityTree tree({.solids = options.solids == 1,
                   .sheets = options.sheets == 1,
                   .curves = options.wireframe == 1,
                   .points = options.points == 1,
                   .attributes = options.colours == 1});
  // A loss names a face or edge as `info` numbers those of the file, though the tree split it.
  host.messenger.describe = [&tree](int entity) { return tree.DescribeEntity(entity); };
  // The messenger outlives this call, so losses told in an earlier translation must not count in
  // this one.
  host.messenger.entityLossesTold.clear();
  // `describe` refers to the local tree. Declared after the tree, this runs before the tree is
  // destroyed, on every way out.
  const ScopeExit forget([&] {
    host.messenger.describe = nullptr;
    host.messenger.entityLossesTold.clear();
  });
  const std::optional<std::vector<PK_PART_t>> parts = tree.Receive(input);
  if (!parts) return TVX_INPUT_NOT_SUPPORTED;
  tree.ScanParts(*parts);
  tree.ReportProblems(host.messenger);

  Model model = V4_OpenModel(4, "Yoltane", 1, options.modelSize);
  Context context(model, host.messenger, *format);
  WritePart(context, tree.Root(), options.makeSolids == 1);
  // Also the result when there were entities but none could be written.
  if (!HoldsGeometry(model)) return TVX_NOTHING_TO_TRANSLATE;
  SetComment(context, FieldText(host.output.comment));
  // The palette grows as looks are set, so the table is stored after all entities and before the
  // model is saved.
  context.Finish();
  Save(model, host.output, *format);
  // Comes after Save, so that a failed write is not followed by a note on properties.
  if (const std::vector<std::string> names = PropertyNames(*parts); !names.empty())
    host.messenger.Note(PropertiesNote(names));
  host.messenger.Verbose(host.messenger.Text(message::kFinished));
  return TVX_OK;
}

int ResultOf(Code code) {
  // The four failures to open or write the output become one result; every other code keeps its
  // own number.
  const bool isNotWritten = code == Code::kModelNotOpened || code == Code::kModelNotWritten ||
                            code == Code::kExportNotOpened || code == Code::kExportNotWritten;
  return isNotWritten ? TVX_OUTPUT_NOT_WRITTEN : static_cast<int>(code);
}

int MessageFor(int result) {
  switch (result) {
    case TVX_INPUT_NOT_FOUND:
    case TVX_INPUT_NOT_READABLE:
    case TVX_INPUT_NOT_SUPPORTED:
      return message::kNotReceived;
    case TVX_BAD_OUTPUT_PATH:
    case TVX_OUTPUT_NOT_WRITTEN:
      return message::kNotWritten;
    case TVX_NOTHING_TO_TRANSLATE:
      return message::kNothingFound;
    case TVX_FAILED:
      // Translate returns this result when its check of the options fails.
      return message::kBadOptions;
    case TVX_EXCEPTION:
      return message::kException;
    case WRZ_MODEL_TOO_LARGE:
      return message::kTooLarge;
    case WRZ_BAD_TITLE:
      return message::kBadTitle;
    case WRZ_TITLE_IN_USE:
      return message::kTitleInUse;
    case WRZ_FORMAT_NOT_WRITABLE:
      return message::kFormatNotWritable;
    default:
      // Takes in every code between the two ends, so the codes of the export check must stay next
      // to each other.
      const bool isOfExportCheck = result >= WRZ_NOT_AN_EXPORT_FILE && result <= WRZ_NO_SUCH_FILE;
      return isOfExportCheck ? message::kNotAnExportFile : message::kFailed;
  }
}

}  // namespace

int RunTranslation(Host& host) {
  Messenger& messenger = host.messenger;
  // Stands when Translate ends in an exception that carries no code.
  int result = TVX_EXCEPTION;
  try {
    result = Translate(host);
  } catch (const Error& error) {
    result = ResultOf(error.code);
  } catch (const std::exception&) {
    // It is reported below.
  }
  // Without its catalogue it has no words to report in.
  if (result == TVX_NO_MESSAGE_CATALOGUE) return result;
  // An exception may have left WriteEach before it cleared the subject, and the error belongs to
  // no single entity.
  messenger.subject.clear();
  messenger.Status("");
  if (result != TVX_OK) messenger.Error(messenger.Text(MessageFor(result), std::to_string(result)));
  return result;
}

}  // namespace quilmora::v4
