// driver.cpp: checks what the host has set, builds the tree, writes it and sums up.
#include "writer-v5/translator/driver.h"

#include <algorithm>

#include "common/scope_exit.h"
#include "common/text.h"
#include "os/clock.h"
#include "os/files.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "translation/message_ids.h"
#include "translation/output_names.h"
#include "translation/start_up.h"
#include "translation/tree/entity_names.h"
#include "translation/tree/tree.h"
#include "translation/work_files.h"
#include "writer-v5/translator/document_exporter.h"

namespace quilmora::writer {
namespace {

using namespace translation;

// Runs one translation from the host's settings to a result code. RunWriterTranslation has the
// settings checked and the kernel session started, then TranslateTree receives the input into an
// EntityTree, adds the host's points and hands the root to a DocumentExporter. The tree's
// statistics go to the exporter by reference, so the summary is sent after the write.
// ValidateInput goes a shorter way: it starts a session of its own and looks only at the classes
// of the parts received.
os::Path WithExtension(os::Path path, std::string_view extension) {
  // Case is ignored, so gear.catpart keeps its spelling. Another extension is replaced, not added
  // to: gear.v2 becomes gear.CATPart.
  return EqualsIgnoringCase(path.extension().native(), extension)
             ? path
             : path.replace_extension(extension);
}

// Whether a part or a product comes out is known only once the tree is built, so both names are
// held against the input here: for out/gear, out/gear.CATPart and out/gear.CATProduct.
int CheckOutputName(const Host& host) {
  const os::Path part = WithExtension(host.outputPath, kPartExtension);
  const os::Path product = WithExtension(host.outputPath, kProductExtension);
  if (!IsSoundOutputName(host.outputPath)) return TVX_BAD_OUTPUT_PATH;
  if (IsOneOf(part, std::array{host.inputPath}) || IsOneOf(product, std::array{host.inputPath}))
    return TVX_BAD_OUTPUT_PATH;
  return CheckOutputPath(part);
}

// A switch is on only at exactly 1; 0, 2 and -1 all leave its kind out.
TreeOptions OptionsOf(const Host& host) {
  return {.solids = host.switches.solids == 1,
          .sheets = host.switches.sheets == 1,
          .curves = host.switches.curves == 1,
          .points = host.switches.points == 1,
          .attributes = host.switches.attributes == 1,
          .keepAssemblies = host.productFlag != WRITER_ONE_PART,
          // Not all as scanned: the writer has the kernel make a few bodies' shapes at a time.
          .meshes = false};
}

void ReportSummary(const Messenger& messenger, const Statistics& statistics) {
  // One row may add up several types: 3 B-curves and 2 conics found give a BCurve row with 5
  // found.
  const auto row = [&](const char* label, std::initializer_list<TypeCode> types) {
    TranslationSummaryRow sum{label, 0, 0, 0};
    for (const TypeCode type : types) {
      sum.found += statistics[type].count;
      sum.translated += statistics[type].translated;
      sum.failed += statistics[type].failed;
    }
    return sum;
  };
  // Conics are written as splines.
  messenger.Summary(
      std::array{row("Point", {TypeCode::kPoint}), row("Line", {TypeCode::kLine}),
                 row("Arc", {TypeCode::kArc}), row("BCurve", {TypeCode::kBCurve, TypeCode::kConic}),
                 row("Solid Body", {TypeCode::kSolid}), row("Sheet Body", {TypeCode::kSheet})});
}

// `hasFile` is false if the host's points are all there is.
int TranslateTree(Host& host, bool hasFile) {
  Messenger& messenger = host.messenger;
  EntityTree tree(OptionsOf(host));
  // A loss numbers a face as `info` numbers those of the file, though the tree split it.
  messenger.describe = [&tree](int entity) { return tree.DescribeEntity(entity); };
  messenger.entityLossesTold.clear();
  // Declared after the tree, so it runs before the tree is destroyed: `describe` holds a reference
  // to the tree and must not outlast it. The describer that RunWriterTranslation set is put back.
  const ScopeExit forget([&] {
    messenger.describe = translation::DescribeKernelEntity;
    messenger.entityLossesTold.clear();
  });
  if (const auto parts = hasFile ? tree.Receive(host.inputPath) : std::nullopt) {
    // The bodies' display meshes come after the scan, which takes longer than the load.
    if (!parts->empty()) PK_PART_load_mesher(CountOf(*parts), parts->data());
    tree.ScanParts(*parts);
  } else {
    messenger.Error(messenger.Text(message::kNotReceived));
    // A file that could not be received ends the translation; without a file it goes on, as the
    // host's points can still be written.
    if (hasFile) return TVX_INPUT_NOT_SUPPORTED;
  }
  // A single part still becomes a product under WRITER_ALWAYS_PRODUCT. The host's points join the
  // root only if it is written as a part.
  const bool asProduct = tree.Root().IsAssembly() || host.productFlag == WRITER_ALWAYS_PRODUCT;
  if (!asProduct)
    for (const Vec3& point : host.wirePoints) tree.AddPoint(point);
  tree.ReportProblems(messenger);

  Statistics& statistics = tree.GetStatistics();
  // The host is told the count even if it is 0; the return that follows then comes before any
  // document is begun.
  if (host.entityCount) host.entityCount(statistics.TotalCount());
  if (statistics.TotalCount() == 0) return TVX_NOTHING_TO_TRANSLATE;

  const os::Path path =
      WithExtension(host.outputPath, asProduct ? kProductExtension : kPartExtension);
  // The exporter is a temporary, gone at the end of this statement, so its clean-up is over before
  // the finish is told and the summary sent.
  const bool isWritten = DocumentExporter(host, statistics).Write(tree.Root(), path, asProduct);
  messenger.Verbose(messenger.Text(message::kFinished));
  ReportSummary(messenger, statistics);
  return isWritten ? TVX_OK : TVX_NOTHING_TO_TRANSLATE;
}

}  // namespace

int RunWriterTranslation(Host& host) {
  os::RestartRandomSeeds();
  Messenger& messenger = host.messenger;
  // Runs on every way out, after the kernel session has ended, since it is declared before it.
  // Paths and switches stay for the next translation, but the points belong to this one alone.
  const ScopeExit forget([&] {
    messenger.catalogue.UnloadMessageCatalogue();
    messenger.subject.clear();
    messenger.describe = nullptr;
    host.wirePoints.clear();
  });
  int input = TVX_OK;
  // Attributes alone do not count as a choice, as they need an entity to hang on.
  const auto checkOptions = [&host]() -> int {
    const TreeOptions options = OptionsOf(host);
    const bool choosesAny = options.solids || options.sheets || options.curves || options.points;
    return choosesAny ? TVX_OK : TVX_NOTHING_TO_TRANSLATE;
  };
  KernelSession session;
  if (const int result = StartTranslation({.productCode = product_code::kOstrello,
                                           .catalogueFolder = host.catalogueFolder,
                                           // The host's points alone are something to write.
                                           .checkInput =
                                               [&] {
                                                 // The true result is kept apart from the one
                                                 // returned. With host points and an unusable file,
                                                 // the start sees TVX_OK, while `input` makes
                                                 // TranslateTree go on without the file.
                                                 input = CheckInputFile(host.inputPath);
                                                 return host.wirePoints.empty() ? input : TVX_OK;
                                               },
                                           .checkOutput = [&host] { return CheckOutputName(host); },
                                           .checkOptions = checkOptions,
                                           .installationFolder = os::InstallationFolder()},
                                          messenger.catalogue, session))
    return result;
  const ScopeExit endDisplay([&] { messenger.Status(""); });
  messenger.describe = translation::DescribeKernelEntity;
  try {
    return TranslateTree(host, input == TVX_OK);
  } catch (const ExistingFileError& error) {
    messenger.Error(error.what());
    return TVX_OUTPUT_EXISTS;
  } catch (const DocumentError& error) {
    messenger.Error(error.what());
    return TVX_DOCUMENT_NOT_WRITTEN;
  } catch (const std::exception&) {
    // The two handlers above pass on the exception's own text; here the host gets the catalogue's
    // general one.
    messenger.Log(0, message::kException);
    messenger.Error(messenger.Text(message::kException));
    return TVX_EXCEPTION;
  }
}

int ValidateInput(const os::Path& file, const os::Path& libraryFolder) {
  if (const int result = CheckInputFile(file)) return result;
  // The schema folder is set before the session starts; a failure of either step ends the look
  // before a tree is made.
  if (const int result = SetSchemaEnvironment(libraryFolder)) return result;
  KernelSession session;
  if (!session.StartKernelSession()) return TVX_KERNEL_NOT_STARTED;
  EntityTree tree({});
  const std::optional<std::vector<PK_PART_t>> parts = tree.Receive(file);
  if (!parts) return TVX_INPUT_NOT_SUPPORTED;
  // The bool becomes the 1 or 0 of the result; a file without parts gives 0. Nothing is scanned,
  // so this costs little more than the load.
  return std::ranges::any_of(
      *parts, [](PK_PART_t part) { return Ask(PK_ENTITY_ask_class, part) == PK_CLASS_assembly; });
}

}  // namespace quilmora::writer
