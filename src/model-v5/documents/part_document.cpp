// part_document.cpp: reads the containers of a part, and ties them together.
#include "model-v5/documents/part_document.h"

#include <fmt/core.h>

#include <new>
#include <set>

#include "common/lookup.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/clouds.h"
#include "model-v5/documents/feature_iterator.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/documents/node_object.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_services.h"

namespace quilmora::v5 {
namespace {

// The level of a geometry stream is its release plus this.
constexpr int kLevelOffset = 2;

// How a feature container is read and what its damage causes: `failure` goes into the part's
// state, `content` into the message.
struct SpecRoute {
  ContainerKind kind;
  SpecContainer container;
  int failure;
  std::string_view content;
};

using namespace library_state;
// ReadSpecBlock refuses a kind that has no row here, even when its bytes were stored. Damaged
// measures, for example, report kMeasureContainerFailed and "its measures cannot be read: " with
// the reader's error.
constexpr SpecRoute kSpecRoutes[] = {
    {ContainerKind::kPart, SpecContainer::kPart, kPartContainerFailed, "names and layers"},
    {ContainerKind::kProduct, SpecContainer::kProductDocument, kProductContainerFailed,
     "properties"},
    {ContainerKind::kDrawing, SpecContainer::kDrawing, kDrawingContainerFailed,
     "drawn annotations"},
    {ContainerKind::kTolerancing, SpecContainer::kTolerancing, kTolerancingContainerFailed,
     "tolerances"},
    {ContainerKind::kMeasure, SpecContainer::kMeasure, kMeasureContainerFailed, "measures"},
    {ContainerKind::kTechnoResult, SpecContainer::kTechnoResult, kTechnoResultContainerFailed,
     "technological results"},
    {ContainerKind::kMaterial, SpecContainer::kMaterial, kMaterialContainerFailed, "materials"},
    {ContainerKind::kCamera, SpecContainer::kCamera, kCameraContainerFailed, "named views"},
    {ContainerKind::kSelectionSets, SpecContainer::kSelectionSets, kLinkContainerFailed,
     "selection sets"},
    {ContainerKind::kDocLink, SpecContainer::kDocumentLink, kLinkContainerFailed,
     "links to other documents"},
};

std::string Damage(std::string_view content, std::string_view error) {
  return fmt::format("its {} cannot be read: {}", content, error);
}

}  // namespace

// Puts each container where the part needs it: geometry, mesh and layers are read at once, feature
// containers are stored for ReadSpecBlock to parse on demand, and the naming waits for FinishOpen.
// The loader owns the bytes of the naming, so it must live until FinishOpen returns.
class CC5PartInside::Loader final : public C5ContainerReader {
 public:
  explicit Loader(CC5PartInside& part) : part_(part), geometry_(part.GetContext()) {}

  // Gives the level of the geometry, not the release; ReadInPlace takes kLevelOffset off again for
  // the mesh. A level of 27 thus means release 25.
  int GetRelease() const override { return geometry_.GetLevel(); }
  // The naming refers to the feature tree, which may come after it in the file.
  ByteView GetNaming() const { return naming_.View(); }

  void Read(ContainerKind kind, Bytes bytes) override {
    // Forwarding comes before seen_ is touched; otherwise the other function would find the kind
    // there already and drop the container. Both ask IsReadInPlace, so a container cannot go back
    // and forth.
    if (IsReadInPlace(kind)) return ReadInPlace(kind, C5StreamBytes(std::move(bytes)));
    // A 2D layout has geometry and naming of its own, which come after the part's.
    if (!seen_.insert(kind).second) return;
    if (kind == ContainerKind::kDocumentProperty) {
      part_.propertyStream_ = std::move(bytes);
    } else if (kind == ContainerKind::kSeeBody) {
      if (!geometry_.StoreSeeBodyData(bytes))
        part_.problems_.push_back("its list of shown bodies is damaged");
    } else {
      ReadLayers(bytes);
    }
  }

  // The geometry, the display mesh, the naming and the feature trees are read where they lie in
  // the file, which outlives what is read from them, rather than copied first.
  void ReadInPlace(ContainerKind kind, C5StreamBytes bytes) override {
    if (!IsReadInPlace(kind)) return Read(kind, Bytes(bytes.View().begin(), bytes.View().end()));
    if (!seen_.insert(kind).second) return;
    if (kind == ContainerKind::kBrepNaming) {
      naming_ = std::move(bytes);
      return;
    }
    if (kind != ContainerKind::kGeometry && kind != ContainerKind::kCgr) {
      part_.specBlocks_[kind].bytes = std::move(bytes);
      return;
    }
    if (kind == ContainerKind::kGeometry) {
      // The records hold copies of what they need, so the file's pages go as they are made.
      const auto copied = [&bytes](ByteView part) { bytes.Release(part); };
      // The reader releases pieces as it copies them; the call after it releases the whole range,
      // which covers whatever was skipped or left after an error.
      ReadGeometry(bytes.View(), copied);
      return copied(bytes.View());
    }
    part_.cgr_ =
        C5ReadCgrContainer(std::move(bytes), {.release = GetRelease() - kLevelOffset,
                                              .order = geometry_.GetByteOrder(),
                                              .mainLayout = part_.options_.mainCgrLayout,
                                              .annotations = part_.options_.readAnnotations,
                                              .meshGeometry = part_.options_.readMeshGeometry});
  }

 private:
  // A failed read changes the state of the part. A good status with an error text means that only
  // the axis systems suffered, which adds a problem and leaves the state alone.
  void ReadGeometry(ByteView bytes, const std::function<void(ByteView)>& copied) {
    if (geometry_.Read(bytes, copied) != GeometryStatus::kOk)
      part_.Report(kLoadFailed, Damage("geometry", geometry_.GetError()));
    else if (!geometry_.GetError().empty())
      part_.problems_.push_back(Damage("axis systems", geometry_.GetError()));
  }

  // A throw inside emplace leaves layers_ empty, so the part opens without layer filters.
  // Exceptions other than FormatError go on to whoever opens the part.
  void ReadLayers(ByteView bytes) try {
    part_.layers_.emplace(bytes, part_.options_.foldToLatin1);
  } catch (const FormatError& error) {
    part_.problems_.push_back(Damage("layer filters", error.what()));
  }

  static bool IsReadInPlace(ContainerKind kind) {
    return kind != ContainerKind::kDocumentProperty && kind != ContainerKind::kSeeBody &&
           kind != ContainerKind::kStandard;
  }

  CC5PartInside& part_;
  C5GeomContext& geometry_;
  C5StreamBytes naming_;
  std::set<ContainerKind> seen_;
};

CC5PartInside::CC5PartInside(const C5File& file, const C5ProbeResult& probe,
                             const C5OpenOptions& options)
    : path_(file.GetPath()), type_(probe.type), options_(options), problems_(file.GetProblems()) {
  C5SetLibraryState(kClear);
  SetVisibilityFilter(options.visibility);
  Loader loader(*this);
  // Here there are no containers to load: the loader stays unused, its naming empty, and
  // FinishOpen finds no feature tree.
  if (type_ == DocumentType::kCgr) {
    cgr_ = std::make_unique<CC5Cgr>(
        file.ViewBytes(), CgrSource{probe.release, probe.byteOrder, true, options.mainCgrLayout,
                                    options.readAnnotations});
  } else {
    C5FileLoadPart(file, options, loader);
    // Saved parts always list at least the three lists' counts.
    if (const C5ContainerEntry* shown = file.FindContainer("CATSeeBodyCont");
        shown != nullptr && shown->size == 0) {
      hasDamagedShownList_ = true;
      problems_.push_back("its list of shown bodies is empty");
    }
    // Links to materials name it; it is the one that was read.
    if (const C5ContainerEntry* materials = file.FindContainer("CATMaterialCont"))
      materialContainer_ = materials->id;
  }
  FinishOpen(loader.GetNaming());
}

CC5PartInside::~CC5PartInside() = default;

// The order matters: the tree is read before the naming, which refers to it, and the naming before
// CC5PartData is made, whose constructor picks it up. Without a feature tree there is neither
// naming nor part data, so methods that use them must test for null.
void CC5PartInside::FinishOpen(ByteView naming) {
  C5GeomContext& geometry = GetContext();
  CheckShownBodies();
  featureTree_ = ReadSpecBlock(ContainerKind::kPart);
  // A damaged tree gets no naming, even when enough of it survived for ReadSpecBlock to return it;
  // the part data is still made over what there is.
  if (featureTree_ != nullptr && !IsFeatureTreeDamaged() && !naming.empty()) {
    naming_ =
        std::make_unique<CC5MfBrpBlock>(naming, geometry.GetLevel() - kLevelOffset, *featureTree_);
    if (!naming_->GetError().empty())
      Report(kBrepNamingFailed, Damage("links from geometry to features", naming_->GetError()));
  }
  if (featureTree_ != nullptr) data_ = std::make_unique<CC5PartData>(*this);
  services_ = std::make_unique<PartServices>(*this);
  SetServices(services_.get());

  if (cgr_ != nullptr) {
    geometry.DropShowList();
    if (!cgr_->GetErrorText().empty())
      Report(kCgrFailed, Damage("display data", cgr_->GetErrorText()));
    if (cgr_->NeedsFaceIndex()) IndexPartFaces();
  }
  // Once what is shown is known: hidden bodies, which only an option asks for, stay undecoded.
  geometry.DecodeAhead(GetWalkedBodies());
}

// Damage to the record table can leave the list of shown bodies naming records that are gone;
// the part would then seem to show nothing, for no reason that the user could see.
void CC5PartInside::CheckShownBodies() {
  const C5GeomContext& geometry = GetContext();
  // Geometry that could not be read has been reported as such.
  if (state_ == kLoadFailed) return;
  for (const int id : geometry.GetSeeBodies()) {
    const int index = geometry.FindRecord(static_cast<std::uint32_t>(id));
    const int type = index < 0 ? kNoValue : geometry.GetType(index);
    if (type == record_type::kBody || type == record_type::kCloudBody) continue;
    // The first bad id ends the check, so the user gets one message however many are wrong. If 812
    // has no record, it reads "names record 812, which the file does not hold"; if it is the id of
    // a face, it ends in "is no body".
    hasDamagedShownList_ = true;
    return problems_.push_back(fmt::format("its list of shown bodies names record {}, which {}", id,
                                           index < 0 ? "the file does not hold" : "is no body"));
  }
}

// Gathers the face ids of shown bodies for the mesh, solids and skins apart: a solid's faces lie
// under lump, volume and shell, a skin's directly under a shell of the body. There must be a mesh,
// as cgr_ is used untested.
void CC5PartInside::IndexPartFaces() {
  const C5GeomContext& geometry = GetContext();
  CC5ColourScan::Ids solidFaces, skinFaces;
  const auto addFaces = [&geometry](int shell, CC5ColourScan::Ids& ids) {
    for (const int face : geometry.GetLinks(shell)) ids.insert(geometry.GetId(face));
  };
  for (int i = 0; i < GetGroupCount(); ++i) {
    const std::unique_ptr<CC5Group> group = GetGroup(i);
    if (group == nullptr || !group->IsShown()) continue;
    for (const int member : geometry.GetLinks(group->GetRecord())) {
      if (geometry.GetType(member) == record_type::kShell) {
        addFaces(member, skinFaces);
        // A plane is displayed under the id of its body.
        skinFaces.insert(group->GetId());
      }
      if (geometry.GetType(member) != record_type::kLump) continue;
      for (const int volume : geometry.GetLinks(member))
        for (const int shell : geometry.GetLinks(volume)) addFaces(shell, solidFaces);
    }
  }
  cgr_->IndexPartFaces(solidFaces, skinFaces);
}

// A part can report several failures: their states are combined into one, while the messages are
// all kept in the order in which they came.
void CC5PartInside::Report(int state, std::string problem) {
  state_ = Combine(state_, C5SetLibraryState(state));
  problems_.push_back(std::move(problem));
}

// Parses a container on the first request and returns the same block after that. Null means that
// the file lacks it, that it has no route, that the feature tree is damaged, or that nothing
// usable was read.
CC5SpecBlock* CC5PartInside::ReadSpecBlock(ContainerKind kind) {
  SpecSlot* slot = FindValue(specBlocks_, kind);
  const SpecRoute* route = std::ranges::find(kSpecRoutes, kind, &SpecRoute::kind);
  if (slot == nullptr || route == std::end(kSpecRoutes)) return nullptr;
  // The other containers refer to the feature tree: once it failed they are not read.
  if (kind != ContainerKind::kPart && IsFeatureTreeDamaged()) return nullptr;
  if (slot->block == nullptr) {
    const SpecReadOptions options{options_.foldToLatin1,
                                  [this](int key) { return GetDocProp().FindIdentifier(key); }};
    // The bytes move into the block, so this can happen only once. The block stays in its slot
    // even when damaged, so the failure is reported once too.
    slot->block = std::make_unique<CC5SpecBlock>(std::move(slot->bytes), route->container, options);
    if (slot->block->GetStatus() == SpecReadStatus::kDamaged)
      Report(route->failure, Damage(route->content, slot->block->GetError()));
  }
  // A damaged tree keeps what was read before the damage.
  const bool usable =
      slot->block->GetStatus() == SpecReadStatus::kDone ||
      (slot->block->GetStatus() == SpecReadStatus::kDamaged && !slot->block->GetObjects().empty());
  return usable ? slot->block.get() : nullptr;
}

// Can be true only after the tree has been parsed. FinishOpen does that before it reads anything
// else through ReadSpecBlock, which relies on the answer.
bool CC5PartInside::IsFeatureTreeDamaged() const {
  const SpecSlot* tree = FindValue(specBlocks_, ContainerKind::kPart);
  return tree != nullptr && tree->block != nullptr &&
         tree->block->GetStatus() == SpecReadStatus::kDamaged;
}

const CC5SpecBlock* CC5PartInside::GetSpecBlock(ContainerKind kind) { return ReadSpecBlock(kind); }

const CC5DocProp& CC5PartInside::GetDocProp() {
  return docProp_ ? *docProp_ : docProp_.emplace(propertyStream_);
}

std::optional<CC5PartProductInfo> CC5PartInside::CreatePartProductInfo() {
  // This has to precede the test of the state: it may be the call that parses the product
  // container and finds it damaged.
  const CC5SpecBlock* block = GetSpecBlock(ContainerKind::kProduct);
  // What survives of a damaged product or feature tree may name the wrong product.
  if (state_ == kProductContainerFailed || state_ == kPartContainerFailed) return std::nullopt;
  if (block == nullptr) block = featureTree_;
  if (block == nullptr || block->GetRootObject() == nullptr) return std::nullopt;
  return CC5PartProductInfo(*block->GetRootObject());
}

int CC5PartInside::CreateIterator(std::unique_ptr<CC5Iterator>& out) {
  constexpr int kMade = 1, kNoMemory = 0, kNoTree = 16, kDamaged = 12;
  out.reset();
  // Tested before the missing tree: a tree with nothing usable left is null as well, and gives 12
  // rather than 16.
  if (state_ == kPartContainerFailed || state_ == kBrepNamingFailed) return kDamaged;
  if (featureTree_ == nullptr) return kNoTree;
  try {
    out = CC5Iterator::OverPart(*this);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  return kMade;
}

// GetDisplayColor and GetMeshShow use the answer only to choose the value that they give out when
// the feature has none of its own.
bool CC5PartInside::CanReadGraphicProperties() const {
  return cgr_ == nullptr && options_.readVisu &&
         HasReadableGraphicProperties(GetContext().GetLevel());
}

// The shared start of the appearance getters. An empty result means go on, with `feature` set.
// Otherwise the caller returns the value: a fatal state n as -n, 0 without a feature tree, -1 for
// an unknown id.
std::optional<int> CC5PartInside::RefuseAppearance(int id, const CC5SpecObject*& feature) const {
  if (IsFatal(state_)) return -state_;
  if (featureTree_ == nullptr) return 0;
  feature = featureTree_->FindObjectById(id);
  if (feature == nullptr) return -1;
  return std::nullopt;
}

int CC5PartInside::GetDisplayColor(int id, Rgb& out) const {
  // Set before any refusal, so that the caller has a value in every case; it is replaced only when
  // the return is 1.
  out = CanReadGraphicProperties() ? Rgb{-1, -1, -1} : default_colour::kEntity;
  const CC5SpecObject* feature = nullptr;
  if (const std::optional<int> refused = RefuseAppearance(id, feature)) return *refused;
  const std::optional<Rgb> colour = feature->GetAnyColor();
  if (colour) out = *colour;
  return colour ? 1 : 0;
}

int CC5PartInside::GetMeshShow(int id, int& out) const {
  out = CanReadGraphicProperties() ? -1 : 0;
  const CC5SpecObject* feature = nullptr;
  if (const std::optional<int> refused = RefuseAppearance(id, feature)) return *refused;
  const std::optional<bool> shown = C5OwnMeshShow(*feature);
  if (!shown) return 0;
  out = *shown ? 1 : 0;
  return 1;
}

std::optional<bool> C5OwnMeshShow(const CC5SpecObject& feature) {
  const std::span<const CC5SpecProperty> extensions = feature.GetNamedExtensions();
  // The first extension of either name, in the order of the list, decides. One without data gives
  // no answer, which is not the same as hidden.
  const auto property = std::ranges::find_if(extensions, [](const auto& property) {
    return property.name == "VPMesh" || property.name == "VPGlobal";
  });
  if (property == extensions.end() || property->data.empty()) return std::nullopt;
  const VisibilityMode mode = property->GetVisibilityMode();
  return mode != VisibilityMode::kHidden && mode != VisibilityMode::kHiddenUnpickable;
}

int CC5PartInside::GetInheritedShow(int id, int& out) const {
  out = 0;
  const CC5SpecObject* feature = nullptr;
  if (const std::optional<int> refused = RefuseAppearance(id, feature)) return *refused;
  // Starts at the feature if it is a body, else at its owner, and climbs to the nearest body with
  // VPGlobal. If the first body lacks it and the next one out is visible, `out` is 1. When no body
  // has it, `out` stays 0 and the return is still 1.
  for (const CC5SpecObject* body = feature->IsBody() ? feature : feature->GetOwnerBody();
       body != nullptr; body = body->GetOwnerBody()) {
    if (!body->HasExtension("VPGlobal")) continue;
    out = body->IsVisible() ? 1 : 0;
    break;
  }
  return 1;
}

int CC5PartInside::GetFeatureFlags(int id, int& out) const {
  out = 0;
  const CC5SpecObject* feature = nullptr;
  if (const std::optional<int> refused = RefuseAppearance(id, feature)) return *refused;
  const CC5SpecProperty* global = feature->FindExtension("VPGlobal");
  if (global == nullptr || global->ByteAt(1) < 0) return 0;
  out = global->ByteAt(1);
  return 1;
}

std::optional<int> CC5PartInside::GetTransparency() {
  const CC5SpecObject* part = featureTree_ != nullptr ? featureTree_->GetMainObject() : nullptr;
  const SpecTransparency found = part != nullptr ? part->GetTransparency() : SpecTransparency();
  // Only the state kInherited passes its amount on. Without a main object a default value goes
  // through the same test.
  if (found.state != SpecTransparency::State::kInherited) return std::nullopt;
  return found.amount;
}

int CC5PartInside::GetNodeObjectCount() {
  return data_ != nullptr ? static_cast<int>(data_->GetNodeTree().GetTopNodes().size()) : 0;
}

std::unique_ptr<CC5Entity> CC5PartInside::CreateNodeObject(int index) {
  // The count is 0 when there is no part data, so this test also guards the use of data_ below.
  if (index < 0 || index >= GetNodeObjectCount()) return nullptr;
  return std::make_unique<CC5NodeObject>(
      *this, data_->GetNodeTree().GetTopNodes()[static_cast<std::size_t>(index)], nullptr);
}

std::unique_ptr<CC5Entity> CC5PartInside::CreateCloudBody(int index) {
  const std::span<const int> clouds = GetContext().GetCloudBodies();
  // The index is a position in the list, not a record. FindEntityForSpec may pass -1 and relies on
  // getting null.
  if (index < 0 || index >= std::ssize(clouds)) return nullptr;
  return std::make_unique<CC5CloudBody>(*this, clouds[static_cast<std::size_t>(index)]);
}

}  // namespace quilmora::v5
