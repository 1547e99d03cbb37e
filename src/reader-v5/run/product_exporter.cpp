// product_exporter.cpp: walks the instances of a product, from the leaves up.
#include "reader-v5/run/product_exporter.h"

#include <fmt/core.h>

#include "common/pool/thread_pool.h"
#include "common/text.h"
#include "reader-v5/kernel/attributes.h"
#include "reader-v5/report/annotation_export.h"
#include "reader-v5/report/parameter_records.h"
#include "reader-v5/run/part_build.h"
#include "reader-v5/run/v4_component.h"
#include "translation/message_ids.h"
#include "translation/tree/visual_attributes.h"

namespace quilmora::reader {
namespace {

using v5::NodeKind;

bool HasExtension(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return std::ranges::any_of(extensions,
                             [path](auto end) { return EndsWithIgnoringCase(path, end); });
}

// The file that holds the node's own shape; empty if it has none.
std::string FindComponentFile(const v5::CC5ProdAsm& node, const std::string& representation) {
  const auto named =
      std::ranges::find(node.representations, representation, &v5::Representation::name);
  if (representation != "Default" && named != node.representations.end() && named->exists &&
      HasExtension(named->path, {".cgr", ".model", ".CATPart", ".CATShape"}))
    return named->path;
  if (node.kind == NodeKind::kPart || node.kind == NodeKind::kOther) return node.path;
  const v5::Representation* active = node.GetActiveRepresentation();
  return active ? active->path : "";
}

// Each part's translation runs its loops on the pool when it is free, so a thread for each core
// would only wait. One thread alone would build the parts in turn, as the walk does, at the cost
// of a session for each: then there are none.
std::size_t BuildingThreads() {
  constexpr std::size_t kMost = 4;
  const std::size_t threads = std::min<std::size_t>(QM_PoolWidth() / 2, kMost);
  return threads >= 2 ? threads : 0;
}

std::string NameOf(const v5::CC5ProdAsm& node) {
  if (node.kind != NodeKind::kComponent) return PartNameOf(node.path);
  return fmt::format("{}({})", node.partNumber, node.instanceName);
}

}  // namespace

PK_ASSEMBLY_t CExpPsProduct::Export(const v5::CC5ProdAsm& root, SelectionLevel* selection) {
  // A tree of tags opens a part again for each use: it is not worth opening ahead.
  if (!selection || run_.host.IsFileOutput()) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    CollectPartFiles(root, paths, seen);
    // Two ahead, so that a small part's turn does not leave the walk waiting for a large one.
    constexpr std::size_t kAhead = 2;
    const std::size_t threads = std::min(paths.size(), BuildingThreads());
    if (threads > 1 && CanBuildAhead(run_.host)) {
      // Built side by side, and held until their turn. While the walk waits for a large part, the
      // threads go on with the next ones, so that none is left to begin only once it is wanted.
      prefetch_.emplace(
          ProductPartOptions(run_.host), std::move(paths), 2 * threads + kAhead, threads,
          [host = HostForParts(run_.host)](OpenedPart& part, const std::string& path) {
            return BuildPartAhead(*host, part, path);
          });
    } else if (paths.size() > 1 && QM_PoolWidth() > 1) {  // On one CPU the walk opens them.
      prefetch_.emplace(ProductPartOptions(run_.host), std::move(paths), kAhead);
    }
  }
  run_.events.MeetComponentFile(root.path);
  Level level = WalkProduct(root, {.isComponent = true, .selection = selection});
  return FinishLevel(root, std::move(level), /*isTop=*/true).value_or(Component{}).part;
}

CExpPsProduct::Level CExpPsProduct::WalkProduct(const v5::CC5ProdAsm& node,
                                                const Run::Place& place) {
  Level level;
  if (const std::string file = FindComponentFile(node, run_.host.representation); !file.empty())
    if (const std::optional<Component> shape = FileComponent(file, place))
      level.push_back({*shape});
  for (const v5::CC5ProdAsm& child : node.children) {
    if (run_.host.isCancelled) break;
    if (IsWalked(child)) AddChild(child, place, level);
  }
  // A product level that holds nothing is told as a component that is not there.
  if (node.kind == NodeKind::kProduct && node.children.empty())
    Log(message::kComponentMissing, node.path);
  return level;
}

bool CExpPsProduct::IsWalked(const v5::CC5ProdAsm& child) const {
  return child.IsShown() || run_.host.settings.visibilityMode != ZQM_SHOWN_ONLY;
}

// The parts that the walk will open, each once, in its order.
void CExpPsProduct::CollectPartFiles(const v5::CC5ProdAsm& node, std::vector<std::string>& paths,
                                     std::set<std::string>& seen) const {
  if (std::string file = FindComponentFile(node, run_.host.representation);
      HasExtension(file, {".CATPart", ".CATShape"}) && seen.insert(file).second)
    paths.push_back(std::move(file));
  for (const v5::CC5ProdAsm& child : node.children)
    if (IsWalked(child) && child.linkState == v5::LinkState::kFound && child.error.empty())
      CollectPartFiles(child, paths, seen);
}

void CExpPsProduct::AddChild(const v5::CC5ProdAsm& child, const Run::Place& parent, Level& level) {
  if (!CheckLink(child)) return;
  if (child.kind == NodeKind::kProduct) run_.events.MeetComponentFile(child.path);
  const Transform placement = ToKernelPlacement(child.GetTransform());
  // A sub-product keeps a set of its own, which the host is given once, where it is first met.
  if (child.kind == NodeKind::kProduct && annotatedProducts_.insert(child.path).second)
    ReportAnnotations({.callback = run_.host.annotationCallback,
                       .visibilityOption = run_.host.settings.visibilityMode,
                       .name = PartNameOf(child.path),
                       .placement = parent.placement * placement},
                      child.path, true);
  std::optional<SelectionLevel> selection;
  if (parent.selection) selection = parent.selection->AddComponentSelectionItem(NameOf(child));
  Level below = WalkProduct(child, {.isComponent = true,
                                    .placement = parent.placement * placement,
                                    .selection = selection ? &*selection : nullptr});
  if (!below.empty() && child.GetTransform().Determinant() < 0)
    Log(message::kMirrored, NameOf(child));

  const std::optional<Rgb> colour = child.GetColor();
  if (child.children.empty() || (run_.host.settings.flattenProduct && !IsHostMode())) {
    for (Placed& placed : below)
      level.push_back({std::move(placed.component), placement * placed.placement,
                       colour ? colour : placed.colour,
                       placed.instanceName.empty() ? child.instanceName : placed.instanceName});
  } else if (const auto component = FinishLevel(child, std::move(below), /*isTop=*/false)) {
    level.push_back({*component, placement, colour, child.instanceName});
  }
}

bool CExpPsProduct::CheckLink(const v5::CC5ProdAsm& node) {
  if (node.linkState == v5::LinkState::kFound && node.error.empty()) {
    // A component that moved may have been found in a place the user did not expect.
    if (!node.foundWhere.empty())
      run_.host.messenger.LogText(
          -1, "Component " + EnsureUtf8(node.path) + " found " + EnsureUtf8(node.foundWhere));
    return true;
  }
  if (!translatedFiles_.emplace("unlinked " + node.path, std::nullopt).second) return false;
  const std::string name = EnsureUtf8(os::StoredFileName(node.path));
  if (node.linkState == v5::LinkState::kMissing) {
    run_.host.messenger.Log(-1, message::kProcessing, name);
    run_.host.messenger.LogText(-1, "Component Name : " + name);
    Log(message::kComponentMissing, node.path);
  } else if (node.linkState == v5::LinkState::kOtherDocument) {
    Log(message::kOtherDocument, node.path);
  } else {
    Log(message::kComponentUnreadable, name + ": " + node.error);
  }
  return false;
}

std::optional<Component> CExpPsProduct::FinishLevel(const v5::CC5ProdAsm& node, Level level,
                                                    bool isTop) {
  if (level.empty()) return std::nullopt;
  const std::string name = NameOf(node);
  std::vector<BuiltLevel>& built =
      builtLevels_[node.kind == NodeKind::kComponent ? name : node.path];
  if (const auto same = std::ranges::find(built, level, &BuiltLevel::level); same != built.end())
    return same->component;

  const Component component = IsHostMode() ? Component{.name = ListNode(level, name, isTop)}
                                           : Component{.part = MakeAssembly(level, name)};
  // A host builds the product's own document from its node, and finds its properties by the
  // node's name, as it finds a part's by its file.
  if (IsHostMode() && node.specObject && run_.host.propertyCallback) {
    ParameterRecords records;
    AddPropertyRecords(v5::CC5PartProductInfo(*node.specObject), records);
    records.Send(run_.host.propertyCallback, component.name);
  }
  if (!IsHostMode() && component.part && node.specObject)
    translation::SetDocumentProperties(component.part,
                                       CarriedProperties(v5::CC5PartProductInfo(*node.specObject)));
  built.push_back({std::move(level), component});
  return component;
}

PK_ASSEMBLY_t CExpPsProduct::MakeAssembly(const Level& level, const std::string& name) {
  const PK_ASSEMBLY_t assembly = run_.CreateAssembly();
  // Names go as they are, so that an export can give the documents and instances theirs back.
  SetNameText(assembly, name);
  for (const auto& [component, placement, colour, instanceName] : level) {
    const PK_INSTANCE_t instance = run_.CreateInstance(assembly, component.part, placement);
    if (!instance) {
      Log(message::kNotPlaced, instanceName);
      continue;
    }
    if (!instanceName.empty()) SetNameText(instance, instanceName);
    if (colour && run_.host.settings.colours) SetColourAttribute(instance, *colour);
  }
  return assembly;
}

std::string CExpPsProduct::ListNode(const Level& level, const std::string& name, bool isTop) {
  const std::string unique = run_.reports.nodes.MakeUniqueNodeName(name);
  NodeRecord node{.name = unique, .isBelowTop = !isTop};
  for (const auto& [component, placement, colour, instanceName] : level) {
    const bool isPlain = component.whiteMeansNoColour && colour == Rgb{255, 255, 255};
    const ComponentRecord record{component.name, component.filePath,
                                 isPlain ? std::nullopt : colour, ToMatrix(placement),
                                 instanceName};
    if (record.Fits()) {
      node.components.push_back(record);
    } else {
      Log(message::kPathTooLong, component.filePath.empty() ? component.name : component.filePath);
    }
  }
  run_.reports.nodes.Add(std::move(node));
  return unique;
}

std::optional<Component> CExpPsProduct::FileComponent(const std::string& path,
                                                      const Run::Place& place) {
  run_.events.MeetComponentFile(path);
  if (const auto known = translatedFiles_.find(path); known != translatedFiles_.end())
    return known->second;
  const std::optional<Component> component = TranslateFile(path, place);
  // A tree of tags has no instances, so there each use of a part needs bodies of its own.
  if (!place.selection || run_.host.IsFileOutput()) translatedFiles_[path] = component;
  return component;
}

std::optional<Component> CExpPsProduct::TranslateFile(const std::string& path,
                                                      const Run::Place& place) {
  using Kind = EventLog::ComponentKind;
  translation::Messenger& messenger = run_.host.messenger;
  const std::string name = EnsureUtf8(os::StoredFileName(path));
  messenger.Log(-1, message::kProcessing, name);
  const auto translate = [&](Kind kind, auto work) {
    messenger.subject = name;
    const ScopeExit forget([&] { messenger.subject.clear(); });
    run_.events.BeginComponent(kind);
    std::optional<Component> component = work();
    run_.events.EndComponent(kind);
    return component;
  };

  if (!os::FindExisting(path)) {
    Log(message::kComponentMissing, path);
  } else if (HasExtension(path, {".CATPart", ".CATShape"})) {
    return translate(Kind::kPart, [&] { return ExportPartComponent(path, place); });
  } else if (HasExtension(path, {".model"})) {
    if (run_.host.translateV4)
      return translate(Kind::kV4Model, [&] { return TranslateV4Component(run_, path); });
    Log(message::kV4Off, path);
  } else if (HasExtension(path, {".cgr"})) {
    if (IsHostMode()) return Component{.name = path};
    Log(message::kMeshOnly, path);
  } else {
    Log(message::kNoDocument, path);
  }
  return std::nullopt;
}

std::optional<Component> CExpPsProduct::ExportPartComponent(const std::string& path,
                                                            const Run::Place& place) try {
  auto [probed, part] =
      prefetch_ ? prefetch_->Open(path) : OpenPartFile(ProductPartOptions(run_.host), path);
  if (!part.document) {
    Log(probed == TVX_INPUT_NOT_FOUND ? message::kNotReadable : message::kNotAPart);
    return std::nullopt;
  }
  run_.host.messenger.Verbose("");
  std::optional<Run::PartResult> built;
  if (part.builtAhead) built = TakeBuiltPart(run_, *std::exchange(part.builtAhead, nullptr));
  const auto [bodies, counters] = built ? std::move(*built) : run_.TranslatePart(part, path, place);
  std::optional<translation::DocumentProperties> properties;
  if (const auto info = part.document->CreatePartProductInfo())
    properties = CarriedProperties(*info);
  if (prefetch_) prefetch_->Close(std::move(part));
  counters.ReportLeftOut(run_.host.messenger);
  if (place.selection && !run_.host.IsFileOutput()) return std::nullopt;
  // A part whose bodies the settings all left out, hidden ones say, or that holds none, as one of
  // nothing but datum planes, keeps its place in the tree as an empty part, as CATIA shows it:
  // the user expects the component back.
  const bool leftOutWhole =
      bodies.empty() &&
      (counters.FoundNothing() || !(counters.hidden.IsEmpty() && counters.offLayer.IsEmpty()));
  if (bodies.empty() && !leftOutWhole) {
    Log(message::kNothingFound);
    return std::nullopt;
  }

  const std::string name = PartNameOf(path);
  Component component;
  if (!IsHostMode()) {
    // One part, however many bodies it has: an export writes it as one document again, with the
    // part's properties.
    component.part = leftOutWhole ? run_.CreateAssembly() : run_.AssembleBodies(bodies);
    if (component.part) {
      SetNameText(component.part, name);
      MarkMultiBodyPart(component.part);
      if (properties) translation::SetDocumentProperties(component.part, *properties);
    }
  } else if (const std::optional<os::Path> file = run_.TransmitPartFile(bodies, name)) {
    component = {.name = *file, .filePath = path};
  }
  if (component == Component{}) {
    Log(message::kNotPlaced, name);
    return std::nullopt;
  }
  counters.ReportTranslationSummary(run_.host.messenger);
  return component;
} catch (const std::exception&) {
  Log(message::kException);
  return std::nullopt;
}

void CExpPsProduct::Log(int id, std::string_view argument) const {
  run_.host.messenger.Log(0, id, EnsureUtf8(argument));
}

}  // namespace quilmora::reader
