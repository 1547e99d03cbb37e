// run.cpp: the spine of a translation: checks, kernel session, export, result.
#include "reader-v5/run/run.h"

#include <thread>

#include "common/parallel.h"
#include "os/files.h"
#include "reader-v5/exporters/tessellation.h"
#include "reader-v5/report/annotation_export.h"
#include "reader-v5/report/parameter_records.h"
#include "reader-v5/run/product_exporter.h"
#include "translation/fields.h"
#include "translation/kernel_session.h"
#include "translation/message_ids.h"
#include "translation/output_names.h"
#include "translation/start_up.h"
#include "translation/tree/visual_attributes.h"
#include "translation/work_files.h"

namespace quilmora::reader {
namespace {

translation::StartUp StartUpOf(const Host& host, const InputDocument& document) {
  const auto checkInput = [&document]() -> int {
    if (!document.part.document && !document.product) return TVX_INPUT_NOT_SUPPORTED;
    const v5::CC5ProdAsm* root = document.product ? document.product->GetRoot() : nullptr;
    return root && root->children.empty() && !root->GetActiveRepresentation() ? TVX_EMPTY_PRODUCT
                                                                              : TVX_OK;
  };
  const auto checkOutput = [&host, &document]() -> int {
    if (!host.output) return TVX_NULL_ARGUMENT;
    if (!host.IsFileOutput()) return TVX_OK;
    const os::Path output = translation::FieldText(host.output->outputPath);
    if (const int code = translation::CheckOutputPath(output)) return code;
    return translation::IsOneOf(output, std::array{os::Path(document.path)}) ? TVX_BAD_OUTPUT_PATH
                                                                             : TVX_OK;
  };
  return {.productCode = translation::product_code::kAmbrisk,
          .catalogueFolder = host.catalogueFolder,
          .checkInput = checkInput,
          .checkOutput = checkOutput,
          .checkOptions = [&host]() -> int {
            return host.settings.choosesEntities ? TVX_OK : TVX_NOTHING_TO_TRANSLATE;
          },
          .installationFolder = host.installationFolder,
          .hostHoldsSession = host.settings.hostHoldsSession,
          .checksOutputFirst = true};
}

void ReturnTags(ReaderOutputOptions& output, const std::vector<PK_PART_t>& tags) {
  output.tagCount = CountOf(tags);
  output.tags = tags.empty() ? nullptr : new int[tags.size()];
  std::ranges::copy(tags, output.tags);
}

// For a host that assembles, a single part is a product of one component.
int ListAsComponent(Run& run, const Bodies& bodies, const std::string& name) {
  const std::optional<os::Path> file = run.TransmitPartFile(bodies, name);
  if (!file) return TVX_OUTPUT_NOT_WRITTEN;
  run.reports.nodes.Add({.name = name, .components = {{.name = *file}}});
  return TVX_OK;
}

int DeliverPart(Run& run, const Bodies& bodies, const std::string& name) {
  const Host& host = run.host;
  if (!host.IsFileOutput()) {
    // A selection tree has received the tags already.
    if (!host.assemblyCallback && (bodies.empty() || !host.selectionTree))
      ReturnTags(*host.output, bodies);
    return TVX_OK;
  }
  if (bodies.empty()) {
    if (!host.wireframeCallback) return TVX_NOTHING_TO_TRANSLATE;
    return run.reports.wireframe.IsEmpty() ? TVX_FAILED : TVX_OK;
  }
  return host.assemblyCallback ? ListAsComponent(run, bodies, name) : run.TransmitResult(bodies);
}

int TranslateSinglePart(Run& run, InputDocument& document, SelectionLevel* selection) {
  const bool isShape = document.type == v5::DocumentType::kShape;
  run.host.messenger.Verbose(isShape ? "Processing CATShape..." : "Processing CATPart...");
  // Only the walk reads a once-used part's geometry, unless the host asks for more than bodies.
  const Host& host = run.host;
  if (document.translatedOnce && !host.settings.tessellation && !host.propertyCallback &&
      !host.parametersCallback)
    document.part.document->LetGoOfWalkedGroups();
  const auto [bodies, counters] =
      run.TranslatePart(document.part, document.path, {.selection = selection});
  // A part alone is its bodies in the file: each carries the part's properties, which an export
  // gives back to the part that it writes.
  if (host.IsFileOutput() && !host.assemblyCallback)
    if (const auto properties = document.part.document->CreatePartProductInfo())
      for (const PK_PART_t body : bodies)
        translation::SetDocumentProperties(body, CarriedProperties(*properties));
  const bool damagedShownList = document.part.document->HasDamagedShownList();
  counters.ReportLeftOut(run.host.messenger);
  // Writing the bodies takes memory of its own; what a once-used document holds goes meanwhile,
  // on a thread of its own, or first where its file is large enough to raise the writing's peak.
  // A small one raises no peak worth the time that freeing it takes: it is set aside, to go with
  // the session or the next document, and a process that ends after the translation never
  // frees it.
  constexpr std::uintmax_t kLargestClosedAside = 16 << 20, kLargestSetAside = 1 << 20;
  std::jthread closing;
  if (document.translatedOnce) {
    std::error_code unknown;
    const std::uintmax_t size =
        std::filesystem::file_size(document.part.document->GetPath(), unknown);
    // On one CPU the thread would only take turns with the writing.
    if (unknown || size > kLargestClosedAside || (size >= kLargestSetAside && ParallelWidth() == 1))
      document.part.document.reset();
    else if (size < kLargestSetAside)
      document.spentPart = std::move(document.part.document);
    else
      closing =
          std::jthread([part = std::move(document.part.document)]() mutable { part.reset(); });
  }
  const int code = DeliverPart(run, bodies, PartNameOf(document.path));
  if (code == TVX_OK) counters.ReportTranslationSummary(run.host.messenger);
  // Nothing is shown because the file is damaged, which the problems logged say how.
  return code == TVX_NOTHING_TO_TRANSLATE && damagedShownList ? TVX_INPUT_NOT_SUPPORTED : code;
}

int TranslateProduct(Run& run, const v5::CC5Product& product, const std::string& path,
                     SelectionLevel* selection) {
  const Host& host = run.host;
  host.messenger.Verbose("Processing CATProduct...");
  const PK_ASSEMBLY_t top = CExpPsProduct(run).Export(*product.GetRoot(), selection);
  // The product's own set; its parts reported theirs as they were translated.
  ReportAnnotations({.callback = host.annotationCallback,
                     .visibilityOption = host.settings.visibilityMode,
                     .name = PartNameOf(path)},
                    path, true);
  if (host.assemblyCallback) return TVX_OK;
  if (host.IsFileOutput()) return top ? run.TransmitResult({top}) : TVX_NOTHING_TO_TRANSLATE;
  if (!selection) ReturnTags(*host.output, top ? Bodies{top} : Bodies{});
  return TVX_OK;
}

int Export(Host& host, InputDocument& document, EventLog& events, RunReports& reports) try {
  Run run{host, events, reports};
  std::optional<SelectionLevel> top;
  if (host.selectionTree) top.emplace(*host.selectionTree);
  SelectionLevel* selection = top ? &*top : nullptr;
  return document.product ? TranslateProduct(run, *document.product, document.path, selection)
                          : TranslateSinglePart(run, document, selection);
} catch (const std::exception&) {
  return TVX_EXCEPTION;
}

}  // namespace

int RunTranslation(Host& host, InputDocument& document, RunReports& reports) {
  // A once-used document may lack what another translation, or one that streams the display mesh
  // when opening did not ask for it, would need.
  const v5::CC5PartInside* part = document.part.document.get();
  if (document.isSpent ||
      (part && host.settings.tessellation && !part->GetOptions().readMeshGeometry))
    return TVX_FAILED;
  document.isSpent = document.translatedOnce;
  const ScopeExit reset([&host] {
    host.messenger.catalogue.UnloadMessageCatalogue();
    host.isCancelled = host.isCancelPending = false;
  });
  EventLog events(host.eventCallback);
  events.BeginTranslation(host.inputPath);
  translation::KernelSession session;
  if (const int code = translation::StartTranslation(StartUpOf(host, document),
                                                     host.messenger.catalogue, session))
    return code;

  int code = Export(host, document, events, reports);
  PK_SESSION_tidy();
  if (code == TVX_OK && !host.IsFileOutput()) session.HandOver();
  if (!session.StopKernelSession() && code == TVX_EXCEPTION) code = TVX_KERNEL_NOT_STOPPED;

  if (host.isCancelled) host.messenger.Log(0, message::kCancelled);
  if (code == TVX_OK) events.EndTranslation();
  host.messenger.Status("");
  host.messenger.Verbose("");
  return code;
}

Run::PartResult Run::TranslatePart(OpenedPart& opened, const std::string& path,
                                   const Place& place) {
  v5::CC5PartInside& part = *opened.document;
  if (!opened.firstError.empty()) host.messenger.Log(0, message::kPartlyRead, opened.firstError);
  for (const std::string& problem : part.GetProblems())
    host.messenger.Log(0, message::kPartlyRead, problem);

  const std::string name = PartNameOf(path);
  // In a file, an instance places the bodies; in a tree of tags, nothing else can.
  const bool movesBodies = place.selection && !host.IsFileOutput();
  CExpPsTranslator translator(host, name,
                              {.partition = partition,
                               .wireframe = host.wireframeCallback ? &reports.wireframe : nullptr,
                               .selection = place.selection,
                               .selectionPlacement = movesBodies ? place.placement : Transform{},
                               .filtersLayers = !place.isComponent,
                               .tracedAhead = &opened.tracedAhead});
  translator.ExportPart(part);
  partition.PsEmptyPartition();
  if (host.settings.tessellation)
    CCat5Tess(part.GetTessellation(), path, place.placement).StreamBodies(translator);

  const std::string context =
      host.IsFileOutput() ? translation::MakeUniqueFileName(GetOutputFolder() / (name + ".x_b"))
                          : "";
  translator.GetReferences().Report(host.referenceCallbacks,
                                    place.isComponent ? context.c_str() : nullptr, place.placement);
  ReportAnnotations({.callback = host.annotationCallback,
                     .visibilityOption = host.settings.visibilityMode,
                     .name = name,
                     .outputPath = context,
                     .placement = place.placement,
                     .part = &part},
                    path, false);
  ReportKnowledge(part, path, name);
  return {translator.GetBodies(), translator.GetCounters()};
}

void Run::ReportKnowledge(v5::CC5PartInside& part, const std::string& path,
                          const std::string& name) const {
  if (const auto properties = part.CreatePartProductInfo();
      properties && host.propertyCallback != nullptr) {
    ParameterRecords records;
    AddPropertyRecords(*properties, records);
    records.Send(host.propertyCallback, path);
  }
  const v5::CC5SpecBlock* tree = part.GetFeatureTree();
  if (tree == nullptr || host.parametersCallback == nullptr) return;
  const v5::FeatureContext context{.partData = part.GetPartData()};
  ParameterRecords records;
  AddParameterRecords(v5::CollectPartParameters(*tree, &context), records);
  records.Send(host.parametersCallback, (GetOutputFolder() / name).native());
}

std::string PartNameOf(std::string_view path) {
  return EnsureUtf8(os::Path(os::StoredFileName(path)).stem().native());
}

}  // namespace quilmora::reader
