// product_reader.cpp: loads a file's product container, and says where its links lead.
#include "model-v5/product/product_reader.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "common/text.h"
#include "model-v5/annotation/tps_set.h"
#include "model-v5/container/index.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

// Scenes keep product containers too. The document's own is linked to "CATCompoundCont".
const C5ContainerEntry* FindProductContainer(const C5File& file) {
  // FindContainer's answer is the fallback. The loop does not stop at a match, so if several
  // containers have the link, the last one wins.
  const C5ContainerEntry* chosen = file.FindContainer("CATProdCont");
  for (const C5ContainerEntry& entry : file.GetContainers()) {
    if (entry.name != "CATProdCont" || entry.size == 0) continue;
    for (const C5ContainerEntry* linked : file.GetLinkedContainers(entry))
      if (EqualsIgnoringCase(linked->name, "CATCompoundCont")) chosen = &entry;
  }
  return chosen;
}

// The object that holds a product's placement and its representations.
const CC5SpecObject* BagOf(const CC5SpecObject& product) {
  return product.GetObjectAttribute("_BagRepsList");
}

using Options = const C5OpenOptions&;

// A container beside the product structure, and whether it is read.
struct SideRoute {
  std::string_view name;
  SpecContainer kind;
  // Receives the open options and whether this is the file that the user opened, not one reached
  // by a link.
  bool (*wanted)(Options, bool isTop);
  std::string_view content;  // What its damage costs, in words for the user.
  int failure;               // The library state that its damage sets.
};

constexpr bool Always(Options, bool) { return true; }
constexpr bool AtTop(Options, bool isTop) { return isTop; }

// The table is walked from top to bottom, and each kind occurs once because routeOf looks rows up
// by kind. Drawings come before the tolerancing that chooses among them, so isCurrent loads that
// one early. State 1009 is shared by the sections and the six extension containers; only the text
// in problems_ tells them apart.
constexpr SideRoute kSideRoutes[] = {
    {"contsectionplane", SpecContainer::kSectionPlane, AtTop, "sections", 1009},
    {"CATSimListCont", SpecContainer::kSimulationList, AtTop, "simulations", 1010},
    {"CATDrwCont", SpecContainer::kDrawing, [](Options o, bool) { return o.readAnnotations; },
     "drawn annotations", 1004},
    {"CATTTRSCont", SpecContainer::kTolerancing, [](Options o, bool) { return o.readAnnotations; },
     "tolerances", 1005},
    {"CATMaterialCont", SpecContainer::kMaterial, [](Options o, bool) { return o.readMaterials; },
     "materials", 1006},
    {"CATCameraContainer", SpecContainer::kCamera, AtTop, "named views", 1007},
    {"CATAsdWeldCont", SpecContainer::kWeld, [](Options o, bool) { return o.readWelds; }, "welds",
     1008},
    {"CATNewSceneContainer", SpecContainer::kNewScene,
     [](Options o, bool isTop) { return o.readScenes && isTop; }, "scenes", 1011},
    {"CATWorkSceneContainer", SpecContainer::kWorkScene,
     [](Options o, bool isTop) { return o.readScenes && isTop; }, "scenes", 1012},
    {"CATWorkSceneProdContainer", SpecContainer::kWorkSceneProduct,
     [](Options o, bool isTop) { return o.readScenes && isTop; }, "scenes", 1013},
    {"CATKweProxyCont", SpecContainer::kKnowledgeProxy, AtTop, "knowledge proxies", 1014},
    {"CATPipingExtCont", SpecContainer::kPiping, Always, "piping", 1009},
    {"CATHangerExtCont", SpecContainer::kHanger, Always, "hangers", 1009},
    {"CATMultiDisciplineExtCont", SpecContainer::kMultiDiscipline, Always,
     "multi-discipline objects", 1009},
    {"CATEquipmentExtCont", SpecContainer::kEquipment, Always, "equipment", 1009},
    {"CATElectricalExtCont", SpecContainer::kElectrical, Always, "electrical objects", 1009},
    {"CATHVACExtCont", SpecContainer::kHvac, Always, "HVAC objects", 1009},
    {"CATMechProdCont", SpecContainer::kMechanicalProduct,
     [](Options o, bool) { return o.readMechanicalProduct; }, "mechanical product", 1015},
};

// Those whose extension managers apply materials, in the order in which their links are kept.
constexpr SpecContainer kExtensionContainers[] = {
    SpecContainer::kPiping,    SpecContainer::kHanger,     SpecContainer::kMultiDiscipline,
    SpecContainer::kEquipment, SpecContainer::kElectrical, SpecContainer::kHvac};

// Gives 0 when no default is recorded, which ReadRepresentations takes as leave to use the first
// shape. A stored reference is preferred to a resolved object.
int DefaultRepresentationId(const CC5SpecObject& bag) {
  const CC5SpecAttribute* chosen = bag.FindAttribute("_DftRep");
  if (chosen == nullptr) return 0;
  if (!chosen->referenceBlobs.empty()) return ReadTaggedInt(chosen->referenceBlobs.front());
  return chosen->value.Objects().empty() ? 0 : chosen->value.Objects().front()->GetId();
}

}  // namespace

// Walks from an extension manager to its CATTPSExtension, then to the set that its TPSSets
// attribute names, and reads the document id from that set's private data. The first manager that
// passes all the tests decides; one that fails a test is passed over, and nothing is returned if
// none passes.
std::optional<std::string> C5TolerancingDocumentId(const CC5SpecBlock& tolerancing) {
  // A set names its document by a reference whose bytes 2..17 are the document's id, and which
  // holds a byte more.
  constexpr std::size_t kSetReferenceSize = 19;
  for (const CC5SpecObject* manager : tolerancing.GetObjects()) {
    if (!manager->IsOfType(spec_type::kSpecXMan)) continue;
    const CC5SpecObject* extension = manager->GetObjectAttribute("ListOfExtensions");
    if (extension == nullptr || extension->GetName() != "CATTPSExtension") continue;
    const CC5SpecAttribute* sets = extension->FindAttribute("TPSSets");
    const CC5SpecObject* set =
        sets != nullptr ? tolerancing.FindEntryById(annotation::C5TPSSetIdOf(*sets)) : nullptr;
    const CC5SpecObjectData* members = set != nullptr ? set->FindPrivateData("SetBloc") : nullptr;
    // The size is tested because a shorter reference has no room for two leading bytes, sixteen of
    // id and the one after them: 2 + 16 + 1 = 19. A reference that gives only the default id names
    // no document.
    if (members != nullptr && !members->referenceTexts.empty() &&
        !members->referenceSizes.empty() && members->referenceSizes.front() >= kSetReferenceSize &&
        members->referenceTexts.front() != C5FileFormatId(ContainerId{}))
      return members->referenceTexts.front();
  }
  return std::nullopt;
}

std::optional<std::string> C5WorkSceneDocumentId(const CC5SpecBlock& scenes) {
  constexpr SpecType kWorkScene{30, 1};
  constexpr std::size_t kIdAt = 2;
  for (const CC5SpecObject* scene : scenes.GetObjects()) {
    const CC5SpecAttribute* root =
        scene->IsOfType(kWorkScene) ? scene->FindAttribute("SceneRoot") : nullptr;
    if (root == nullptr || root->referenceBlobs.empty()) continue;
    const ByteView blob = root->referenceBlobs.front();
    ContainerId id{};
    // The blob must reach to the end of the id, or subspan would run past it. A scene with a
    // shorter blob is skipped, and the next one is tried.
    if (blob.size() < kIdAt + id.size()) continue;
    std::ranges::copy(blob.subspan(kIdAt, id.size()), id.begin());
    // The id is returned as text in the same format that isCurrent gives a container's own id, so
    // that the two can be compared.
    return C5FileFormatId(id);
  }
  return std::nullopt;
}

// The first readable candidate is kept as a fallback, and a later one replaces it only if it is
// current. With A, B and C, of which B is current, A is read, B replaces it and C is not read. If
// B is damaged, that is reported, A is dropped, and C is read because nothing is kept any more.
// The result is null if there are no candidates or the last one read is damaged.
std::unique_ptr<CC5SpecBlock> C5ChooseCurrentContainer(
    std::span<const C5ContainerEntry* const> candidates, const CurrentContainerRules& rules) {
  std::unique_ptr<CC5SpecBlock> kept;
  for (const C5ContainerEntry* entry : candidates) {
    // While nothing is kept, a candidate is read without asking whether it is current. isCurrent
    // may load another container, so the order of these two tests matters.
    if (kept != nullptr && !rules.isCurrent(*entry)) continue;
    std::unique_ptr<CC5SpecBlock> block = rules.read(*entry);
    if (block->GetStatus() != SpecReadStatus::kDamaged) {
      kept = std::move(block);
      continue;
    }
    // Damage to one of several that is not this document's own costs nothing; the only one is
    // the document's, whatever the tolerancing or the scene says.
    if (candidates.size() == 1 || kept != nullptr || rules.isCurrent(*entry)) rules.fail(*block);
    kept.reset();
  }
  return kept;
}

// The match is exact, including case; a name that is not in the table gives nothing.
std::optional<SpecContainer> C5ProductSideContainer(std::string_view name) {
  const SideRoute* route = std::ranges::find(kSideRoutes, name, &SideRoute::name);
  return route != std::end(kSideRoutes) ? std::optional(route->kind) : std::nullopt;
}

CC5ProdApp::CC5ProdApp(const os::Path& path, const C5OpenOptions& options, bool isTop)
    : path_(path) {
  // The file is closed when the constructor ends, so everything that the reader needs later has to
  // be taken from it here.
  C5File file;
  if (file.Open(path) < 0) {
    Fail(library_state::kProductStructureFailed, file.GetError());
  } else {
    ReadContainers(file, options, isTop);
  }
}

// Dropping the block leaves the reader without a root. kind_ is left alone, so a caller can still
// tell a damaged product from a file of another kind.
void CC5ProdApp::Fail(int state, std::string error) {
  state_ = state;
  error_ = std::move(error);
  block_.reset();
}

void CC5ProdApp::ReadContainers(const C5File& file, const C5OpenOptions& options, bool isTop) {
  problems_ = file.GetProblems();
  const bool foldNames = options.foldToLatin1;
  // A part may hold a product container as well, so the part container decides the kind. It is set
  // before the first failure below, so that a part without product structure is still known as a
  // part.
  const bool isPart = file.FindContainer("CATPrtCont") != nullptr;
  const C5ContainerEntry* container = FindProductContainer(file);
  if (isPart) kind_ = NodeKind::kPart;
  if (container == nullptr)
    return Fail(library_state::kProductStructureFailed, "has no product structure");
  if (!isPart) kind_ = NodeKind::kProduct;
  documentId_ = container->id;

  // The properties must be read before any block, because the blocks look up identifiers in them
  // through the callback. They also hold the links that FindTarget and ReadRepresentations follow,
  // so a list that cannot be read fails the whole file.
  properties_ = CC5DocProp(file.ReadStream("CATDocumentProperty"));
  if (properties_.GetStatus() != DocPropStatus::kRead) {
    const bool malformed = properties_.GetStatus() == DocPropStatus::kMalformed;
    return Fail(
        malformed ? library_state::kBadPropertyKeys : library_state::kProductStructureFailed,
        "is damaged: its list of linked documents cannot be read");
  }
  // Single damaged links are only reported; the others can still be followed.
  if (properties_.GetRefusedCount() > 0)
    problems_.push_back(fmt::format("{} of its links to other documents are damaged",
                                    properties_.GetRefusedCount()));
  block_ = std::make_unique<CC5SpecBlock>(
      file.ReadContainer(container),
      isPart ? SpecContainer::kProductDocument : SpecContainer::kProductStructure,
      SpecReadOptions{foldNames, [this](int key) { return properties_.FindIdentifier(key); }});
  if (GetRoot() == nullptr)
    return Fail(library_state::kProductStructureFailed,
                "is damaged: its product structure cannot be read");
  // MapMaterials works on the side containers, so they have to be loaded first.
  ReadSideContainers(file, options, isTop);
  MapMaterials(file);
}

// Read as a part's are: the first of each name that holds bytes; but of several drawing or scene
// product containers, the last that the tolerancing or the scene names as this document's.
void CC5ProdApp::ReadSideContainers(const C5File& file, const C5OpenOptions& options, bool isTop) {
  const auto read = [&](const C5ContainerEntry& entry, SpecContainer kind) {
    return std::make_unique<CC5SpecBlock>(file.ReadContainer(&entry), kind,
                                          SpecReadOptions{options.foldToLatin1, [this](int key) {
                                                            return properties_.FindIdentifier(key);
                                                          }});
  };
  // Damage beside the structure does not go through Fail: the block and error_ stay as they are,
  // the tree can still be built, and only the state and the list of problems show the loss.
  const auto fail = [&](const SideRoute& route, const CC5SpecBlock& block) {
    problems_.push_back(fmt::format("its {} cannot be read: {}", route.content, block.GetError()));
    state_ = library_state::Combine(state_, route.failure);
  };
  // A scene or tolerancing container may be read early, to choose among drawings or scene
  // products; one that failed then is not read, nor its damage told, again.
  std::set<const C5ContainerEntry*> tried;
  const auto load = [&](const SideRoute& route, const C5ContainerEntry& entry) {
    // The entry is marked before it is read, so a container that turns out damaged is not read a
    // second time.
    if (!tried.insert(&entry).second) return;
    std::unique_ptr<CC5SpecBlock> block = read(entry, route.kind);
    if (block->GetStatus() == SpecReadStatus::kDamaged) return fail(route, *block);
    sideContainers_[route.kind] = std::move(block);
  };
  const auto routeOf = [](SpecContainer kind) {
    return *std::ranges::find(kSideRoutes, kind, &SideRoute::kind);
  };
  // Whether the document that the entry's container names is the one that this side names.
  const auto isCurrent = [&](const C5ContainerEntry& entry, SpecContainer side) {
    // With no side container loaded yet, the next one of that name after the entry is tried. It
    // then stays as the one of its kind, and the main loop does not load another.
    if (GetSideContainer(side) == nullptr) {
      // The subtraction gives the entry's index, so the entry must be an element of the file's own
      // list and not a copy. For index 4 the search starts at 5.
      const std::span<const C5ContainerEntry> after =
          std::span(file.GetContainers()).subspan(&entry - file.GetContainers().data() + 1);
      const auto next = std::ranges::find_if(after, [&](const C5ContainerEntry& candidate) {
        return candidate.name == routeOf(side).name && candidate.size > 0;
      });
      if (next != after.end()) load(routeOf(side), *next);
    }
    const CC5SpecBlock* block = GetSideContainer(side);
    const std::optional<std::string> named = block == nullptr ? std::nullopt
                                             : side == SpecContainer::kTolerancing
                                                 ? C5TolerancingDocumentId(*block)
                                                 : C5WorkSceneDocumentId(*block);
    // An absent name never equals a string, so without a usable side container no entry is
    // current, and the choice falls to the first one that can be read.
    return named == C5FileFormatId(entry.id);
  };
  const auto loadCurrent = [&](const SideRoute& route, SpecContainer side) {
    std::vector<const C5ContainerEntry*> candidates;
    for (const C5ContainerEntry& entry : file.GetContainers())
      if (entry.name == route.name && entry.size > 0) candidates.push_back(&entry);
    std::unique_ptr<CC5SpecBlock> chosen = C5ChooseCurrentContainer(
        candidates,
        {.read = [&](const C5ContainerEntry& entry) { return read(entry, route.kind); },
         .isCurrent = [&](const C5ContainerEntry& entry) { return isCurrent(entry, side); },
         .fail = [&](const CC5SpecBlock& block) { fail(route, block); }});
    if (chosen != nullptr) sideContainers_[route.kind] = std::move(chosen);
  };
  for (const SideRoute& route : kSideRoutes) {
    // The second test skips a scene or tolerancing container that isCurrent has already loaded.
    if (!route.wanted(options, isTop) || sideContainers_.contains(route.kind)) continue;
    if (route.kind == SpecContainer::kDrawing) {
      loadCurrent(route, SpecContainer::kTolerancing);
    } else if (route.kind == SpecContainer::kWorkSceneProduct) {
      loadCurrent(route, SpecContainer::kWorkScene);
    } else if (const C5ContainerEntry* entry = file.FindContainer(route.name)) {
      load(route, *entry);
    }
  }
  const C5FileDirectoryRow* preview = file.FindStream("CATPreview");
  // The first four bytes are not part of the preview. A stream of exactly four bytes gives an
  // empty one, and a shorter stream leaves preview_ untouched.
  if (Bytes bytes = file.ReadStream(preview); bytes.size() >= sizeof(std::int32_t))
    preview_.assign(bytes.begin() + sizeof(std::int32_t), bytes.end());
}

void CC5ProdApp::MapMaterials(const C5File& file) {
  // The material block was loaded from the container that this same lookup returns, so the entry
  // is there whenever the block is.
  const C5ContainerEntry* materials = file.FindContainer("CATMaterialCont");
  if (const CC5SpecBlock* block = GetSideContainer(SpecContainer::kMaterial))
    appliedMaterials_ = C5ReadAppliedMaterials(*block, materials->id);
  for (const SpecContainer kind : kExtensionContainers) {
    const CC5SpecBlock* block = GetSideContainer(kind);
    if (block == nullptr) continue;
    for (const CC5SpecObject* manager : block->GetObjects())
      if (manager->IsOfType(spec_type::kSpecXMan))
        materialLinks_[manager->GetLinks().linkedId].push_back({kind, manager->GetId()});
  }
}

// Null covers a container that the file lacks, one that the options left out and one that was
// damaged.
const CC5SpecBlock* CC5ProdApp::GetSideContainer(SpecContainer kind) const {
  const auto found = sideContainers_.find(kind);
  return found != sideContainers_.end() ? found->second.get() : nullptr;
}

std::span<const MaterialLink> CC5ProdApp::GetMaterialLinks(int id) const {
  const auto found = materialLinks_.find(id);
  if (found == materialLinks_.end()) return {};
  return found->second;
}

const CC5SpecObject* CC5ProdApp::FindExtensionObject(SpecContainer kind, int id) const {
  // Other kinds give null even when their container is loaded.
  if (std::ranges::find(kExtensionContainers, kind) == std::end(kExtensionContainers))
    return nullptr;
  const CC5SpecBlock* block = GetSideContainer(kind);
  return block != nullptr ? block->FindObjectById(id) : nullptr;
}

// The links of an object come in the order of kExtensionContainers, and a multimap keeps equal
// keys in the order of insertion, so values under a recurring name follow that order too.
ExtensionValues CC5ProdApp::GetExtensionValues(int id) const {
  ExtensionValues values;
  for (const auto& [container, managerId] : GetMaterialLinks(id))
    if (const CC5SpecObject* manager = FindExtensionObject(container, managerId))
      AddExtensionValues(*manager, container, values);
  return values;
}

void AddExtensionValues(const CC5SpecObject& manager, SpecContainer container,
                        ExtensionValues& values) {
  for (const CC5SpecObject* extension : manager.GetObjects("ListOfExtensions")) {
    if (extension == nullptr) continue;
    for (const CC5SpecAttribute& attribute : extension->GetAttributes()) {
      // The entry is made before the value is known, so an attribute without a usable value is
      // still listed, holding monostate.
      ExtensionValue& value =
          values.emplace(std::string(attribute.name), ExtensionValue{container, {}})->second;
      const CC5SpecVal& held = attribute.value;
      // Integers are tried first, then doubles, then strings, and only the first value is taken:
      // an attribute that holds 4 and 5 gives 4.
      if (!held.Ints().empty())
        value.value = held.Ints().front();
      else if (!held.Doubles().empty())
        value.value = held.Doubles().front();
      else if (!held.Strings().empty())
        value.value = std::string(held.Strings().front());
    }
  }
}

// A link number is the key of a document if the link leads out of the file, else an object's id.
ComponentTarget CC5ProdApp::FindTarget(const CC5SpecObject& component) const {
  const SpecLinks& links = component.GetLinks();
  const CC5SpecObject* bag = BagOf(component);
  const bool bagIsLinked = bag != nullptr && bag->GetLinks().linkedNumber != -1;
  // The bag's link outranks the component's own whenever the bag has one.
  const SpecLinks& deciding = bagIsLinked ? bag->GetLinks() : links;
  const int number = deciding.linkedNumber;

  // Block data marks a link that leaves the file; so does a bag that repeats the component's
  // number. If both say 7, 7 is a document's key. If the component says 7 and the bag 9, without
  // block data, 9 is an object in this file.
  if (!deciding.blockData.empty() || (bagIsLinked && number == links.linkedNumber)) {
    const CC5DocPropStruct* link = properties_.FindEntry(number);
    // An entry without a stored path cannot be followed, so neither field is set and the node is
    // reported as missing.
    return {.link = link != nullptr && !link->storedPath.empty() ? link : nullptr};
  }
  const CC5SpecObject* target = block_->FindEntryById(number);
  // The bag's link leads to the bag of the target, and the product that is wanted is the object
  // above it.
  if (target != nullptr && bagIsLinked) target = target->GetParent();
  // Only an object with a bag of its own counts as a product; anything else leaves the target
  // empty.
  return {.reference = target != nullptr && BagOf(*target) != nullptr ? target : nullptr};
}

LocatedDocument CC5ProdApp::Locate(const CC5DocPropStruct& link, DocumentLocator& locator) const {
  return locator.LocateDocument(link, properties_.GetTitle(), path_.parent_path());
}

void CC5ProdApp::ReadRepresentations(const CC5SpecObject& reference, DocumentLocator& locator,
                                     CC5ProdAsm& node) const {
  const CC5SpecObject* bag = BagOf(reference);
  if (bag == nullptr) return;
  const int defaultId = DefaultRepresentationId(*bag);
  for (const CC5SpecObject* rep : bag->GetObjects("_Reps")) {
    const CC5SpecAttribute* shapes = rep->FindAttribute("_Shapes");
    if (shapes == nullptr || shapes->value.GetCount() == 0) continue;
    // The index is taken before the entry is added, so it is the place that the entry is about to
    // get. Skipped representations do not count.
    if (rep->GetId() == defaultId) node.activeRep = node.representations.size();
    Representation& added = node.representations.emplace_back();
    added.name = rep->GetStringAttribute("_Name");
    // A shape whose key has no entry lies in the file itself if this is a part. In a product its
    // path stays empty and exists stays false.
    if (const CC5DocPropStruct* link = properties_.FindEntry(rep->GetIntAttribute("_Shapes"))) {
      const LocatedDocument located = Locate(*link, locator);
      added.path = located.path;
      added.exists = located.state == LinkState::kFound;
    } else if (kind_ == NodeKind::kPart) {
      added.path = path_;
      added.exists = true;
    }
  }
  const std::size_t count = node.representations.size();
  // A single shape is active whatever the default says. Of several, the first is used only if no
  // default is recorded: with shapes 11 and 12, a default of 0 gives index 0, but a default of 15
  // leaves none active.
  if (!node.activeRep && (count == 1 || (count > 1 && defaultId < 1))) node.activeRep = 0;
}

}  // namespace quilmora::v5
