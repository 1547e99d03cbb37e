// drawing_document.cpp: opens a drawing and hands out its sheets, views and view make-up.
#include "model-v5/drawing/drawing_document.h"

#include <fmt/core.h>

#include "model-v5/container/dispatch.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/drawing/factory.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// The root is looked for among the first objects only.
constexpr std::size_t kRootSearchLimit = 101;
// Skipped in GetLinkCount before any look-up in the document properties, so it never takes up a
// link index.
constexpr int kNoLink = 254;

// Keeps the first non-empty container of each of the two kinds and ignores the rest. An empty one
// leaves its place open for a later one. The bytes are moved in, so the loader owns them until the
// document takes them over.
class DrawingLoader final : public C5ContainerReader {
 public:
  void Read(ContainerKind kind, Bytes bytes) override {
    if (kind == ContainerKind::kDocumentProperty && properties.empty())
      properties = std::move(bytes);
    if (kind == ContainerKind::kDrawing && drawing.empty()) drawing = std::move(bytes);
  }
  int GetRelease() const override { return 0; }

  Bytes properties, drawing;
};

// The object at position (stored - 1) of a list that counts from 1.
const CC5SpecObject* CountedFromOne(const CC5SpecObject& object, std::string_view list,
                                    int stored) {
  // The search goes by position and not by the nth entry, so a gap in the list gives null instead
  // of a neighbour. A stored 1 finds position 0, and a stored 0 looks for position -1.
  const auto positioned = PositionedObjects(object, list);
  const auto found = positioned.find(stored - 1);
  return found != positioned.end() ? found->second : nullptr;
}

// The id of the member of `list` that `current` names, counting from 1; `unreadable` is the
// status of a current number that is declared but cannot be read.
DrwResult<int> CurrentMemberId(const CC5SpecObject* owner, std::string_view current,
                               std::string_view list, Status unreadable) {
  // The result is the member's id, not its position, and -1 goes with each failure. With
  // "Current_Sheet" holding 2, the member at position 1 of "SheetList" is taken and its id
  // returned.
  if (owner == nullptr) return {Status::kNoObject, -1};
  if (!owner->HasAttribute(current)) return {Status::kNoAttribute, -1};
  const std::optional<int> number = FirstInt(*owner, current);
  if (!number) return {unreadable, -1};
  const CC5SpecObject* member = CountedFromOne(*owner, list, *number);
  if (member == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, member->GetId()};
}

// Holds ids instead of pointers, so a sheet or view is looked up in the block again when it is
// asked for. The map is sorted by position and may have gaps, so its size need not be its highest
// position plus one.
std::map<int, int> MapIds(const CC5SpecObject& object, std::string_view list) {
  std::map<int, int> ids;
  for (const auto& [position, item] : PositionedObjects(object, list))
    ids[position] = item->GetId();
  return ids;
}

}  // namespace

// Each early return leaves root_ unset, which the sheet getters report as kNoObject. The reason
// goes into problems_, after those the file itself brought, so a caller reads the outcome there
// and not from an exception.
CC5DrwDocumentInside::CC5DrwDocumentInside(const C5File& file)
    : path_(file.GetPath().string()), problems_(file.GetProblems()) {
  // The library state outlives this object, and CC5DrwSheetInside::GetName gives no name while it
  // is fatal. Without this reset, an earlier failure would hide the sheet names of the next
  // drawing.
  C5SetLibraryState(library_state::kClear);
  if (!file.GetError().empty()) {
    problems_.push_back(file.GetError());
    C5SetLibraryState(library_state::kDrawingContainerFailed);
    return;
  }
  DrawingLoader loader;
  C5FileLoadPart(file, {.readAnnotations = true}, loader, LoadMode::kDrawingOnly);
  // Has to come before the block is read, because the callback in the read options looks
  // identifiers up in docProp_. It also comes before the test for a missing drawing, so the
  // properties are kept even then.
  docProp_ = CC5DocProp(loader.properties);
  if (loader.drawing.empty()) {
    C5SetLibraryState(library_state::kDrawingContainerFailed);
    problems_.push_back("it has no drawing container");
    return;
  }
  const SpecReadOptions options{false, [this](int key) { return docProp_.FindIdentifier(key); }};
  drawing_ =
      std::make_unique<CC5SpecBlock>(std::move(loader.drawing), SpecContainer::kDrawing, options);
  // Any status but kDone is reported, but kDamaged with at least one object still goes on to the
  // geometry and the root. In the other cases drawing_ stays set while root_ does not.
  if (drawing_->GetStatus() != SpecReadStatus::kDone) {
    C5SetLibraryState(library_state::kDrawingContainerFailed);
    problems_.push_back(fmt::format("its drawing cannot be read: {}", drawing_->GetError()));
    // What was read before the damage is still shown.
    if (drawing_->GetStatus() != SpecReadStatus::kDamaged || drawing_->GetObjects().empty()) return;
  }
  // The generated geometry is only needed for the views' generated items.
  if (const Bytes geometry = file.ReadContainer("CGMGeom"); !geometry.empty()) {
    // The context is handed over only after a good read, so geometry_ is either null or completely
    // read. A failure here is noted but does not stop the drawing: sheets still open, and
    // FindMappedIndex answers -1.
    auto context = std::make_unique<C5GeomContext>();
    if (context->Read(geometry) == GeometryStatus::kOk)
      geometry_ = std::move(context);
    else
      problems_.push_back(
          fmt::format("its generated geometry cannot be read: {}", context->GetError()));
  }
  FindRoot();
}

// Takes parts that are already read. Neither the library state nor docProp_ is touched here, and a
// null or empty drawing simply leaves the document without a root.
CC5DrwDocumentInside::CC5DrwDocumentInside(std::unique_ptr<CC5SpecBlock> drawing,
                                           std::unique_ptr<C5GeomContext> geometry)
    : drawing_(std::move(drawing)), geometry_(std::move(geometry)) {
  if (drawing_ != nullptr && !drawing_->GetObjects().empty()) FindRoot();
}

CC5DrwDocumentInside::~CC5DrwDocumentInside() = default;

// Needs drawing_ to be non-null, which both constructors check first. The first object of the
// drawing type wins, and root_ then points at an object obtained from drawing_, so the block must
// not be replaced afterwards.
void CC5DrwDocumentInside::FindRoot() {
  const SpecObjects objects = drawing_->GetObjects();
  // The smaller bound wins: a block of 40 objects is searched to its end, one of 5000 stops after
  // index 100. A root further back is not found, and the document then has no sheets.
  for (std::size_t i = 0; i < std::min(objects.size(), kRootSearchLimit); ++i) {
    if (objects[i]->IsOfType({kDraftingCatalog, drafting::kDrawing})) {
      root_ = objects[i];
      break;
    }
  }
  if (root_ != nullptr) sheets_ = MapIds(*root_, "SheetList");
}

// A drawing without a root gives kNoObject, while a root with an empty list gives kDone and 0.
DrwResult<int> CC5DrwDocumentInside::GetSheetCount() const {
  if (root_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, static_cast<int>(sheets_.size())};
}

// These are the keys GetSheet accepts, in ascending order. Walk them instead of counting up to
// GetSheetCount, since positions may have gaps.
std::vector<int> CC5DrwDocumentInside::GetSheetPositions() const {
  std::vector<int> positions;
  for (const auto& [position, id] : sheets_) positions.push_back(position);
  return positions;
}

// The position is a key from GetSheetPositions, not the number counted from 1 that "Current_Sheet"
// stores. The statuses tell the steps apart: kAbsent for an unknown position, kNoObject for an id
// the block does not know, kNotMade when the factory returns null. The item is given this document
// by reference, so the document must outlive it.
DrwResult<std::unique_ptr<CC5DraftingEntity>> CC5DrwDocumentInside::GetSheet(int position) const {
  if (root_ == nullptr) return {Status::kNoObject};
  const auto entry = sheets_.find(position);
  if (entry == sheets_.end()) return {Status::kAbsent};
  const CC5SpecObject* object = drawing_->FindObjectById(entry->second);
  if (object == nullptr) return {Status::kNoObject};
  std::unique_ptr<CC5DraftingEntity> item = MakeDrawingItem(object, nullptr, *this);
  if (item == nullptr) return {Status::kNotMade};
  return {Status::kDone, std::move(item)};
}

DrwResult<int> CC5DrwDocumentInside::GetCurrentSheetId() const {
  return CurrentMemberId(root_, "Current_Sheet", "SheetList", Status::kNoUsableValue);
}

int CC5DrwDocumentInside::FindMappedIndex(int recordId) const {
  // The sign is tested before the cast, since -1 would turn into 4294967295 and be searched for as
  // a real record.
  if (geometry_ == nullptr || recordId < 0) return -1;
  return geometry_->FindRecord(static_cast<std::uint32_t>(recordId));
}

// A link is returned even when its document was not located, so check the flags before using the
// path. The first is set for kFound, the second for kOtherDocument, and both are false in any
// other state. The folder of this drawing is given to the locator as a starting point.
std::optional<DrwLink> CC5DrwDocumentInside::FindLink(int key) const {
  const CC5DocPropStruct* entry = docProp_.FindEntry(key);
  if (entry == nullptr || entry->storedPath.empty()) return std::nullopt;
  const os::Path here = os::FromStoredPath(path_);
  const LocatedDocument located =
      locator_.LocateDocument(*entry, docProp_.GetTitle(), here.parent_path());
  return DrwLink{located.path, located.state == LinkState::kFound,
                 located.state == LinkState::kOtherDocument};
}

// The view ids and the format object are read once, here. With a null object nothing is read, and
// the getters answer with a failing status.
CC5DrwSheetInside::CC5DrwSheetInside(const CC5SpecObject* object,
                                     const CC5DrwDocumentInside& document)
    : object_(object), document_(document) {
  if (object == nullptr) return;
  views_ = MapIds(*object, "ViewList");
  format_ = object->GetObjectAttribute("FormatSheet");
}

// Four failures are kept apart: no format object, an attribute that is not declared, one declared
// without a value, and one whose value is empty or not a string. The text is copied, so the result
// does not depend on the block's storage.
DrwResult<std::string> CC5DrwSheetInside::FormatText(std::string_view attribute) const {
  if (format_ == nullptr) return {Status::kNoObject};
  const CC5SpecAttribute* found = format_->FindAttribute(attribute);
  if (found == nullptr) return {Status::kNoAttribute};
  if (!found->value.HasValue()) return {Status::kAbsent};
  const std::optional<std::string_view> text = FirstString(*format_, attribute);
  if (!text || text->empty()) return {Status::kNoUsableValue};
  return {Status::kDone, std::string(*text)};
}

DrwResult<int> CC5DrwSheetInside::GetOrientation() const {
  if (format_ == nullptr) return {Status::kNoObject, -1};
  if (!format_->HasAttribute("Orientation")) return {Status::kNoAttribute, -1};
  const std::optional<int> value = FirstInt(*format_, "Orientation");
  if (!value) return {Status::kAbsent, -1};
  return {Status::kDone, *value};
}

// The sheet's own attribute comes first, then that of the first sheet in the parent drawing. When
// neither declares it, or the parent is not a drawing, the status is kDone with the default value,
// so kDone does not prove that a method was stored.
DrwResult<int> CC5DrwSheetInside::GetProjectionMethod() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecObject* holder = object_;
  if (!object_->HasAttribute("ProjectionMethod")) {
    const CC5SpecObject* parent = object_->GetParent();
    if (parent == nullptr || !parent->IsOfType({kDraftingCatalog, drafting::kDrawing}))
      return {Status::kDone};
    // The first sheet decides, whichever is current.
    holder = CountedFromOne(*parent, "SheetList", 1);
    if (holder == nullptr) return {Status::kNoUsableValue};
    if (!holder->HasAttribute("ProjectionMethod")) return {Status::kDone};
  }
  const std::optional<int> value = FirstInt(*holder, "ProjectionMethod");
  if (!value) return {Status::kAbsent};
  return {Status::kDone, *value};
}

// Stored values are divided by 1000, so a width of 420 and a height of 297 come back as 0.42 and
// 0.297. The width is read first and is kept in the result when the height fails, so check the
// status before using either.
DrwResult<std::array<double, 2>> CC5DrwSheetInside::GetFormatSize() const {
  constexpr double kMillimetresPerMetre = 1000;
  if (format_ == nullptr) return {Status::kNoObject};
  std::array<double, 2> size{};
  const char* names[] = {"FormatWidth", "FormatHeight"};
  for (std::size_t i = 0; i < size.size(); ++i) {
    const CC5SpecObject* literal = format_->GetObjectAttribute(names[i]);
    if (literal == nullptr) return {Status::kNoUsableValue, size};
    const std::span<const double> values = literal->GetLiteralValue().Doubles();
    if (values.empty()) return {Status::kAbsent, size};
    size[i] = values[0] / kMillimetresPerMetre;
  }
  return {Status::kDone, size};
}

DrwResult<int> CC5DrwSheetInside::GetViewCount() const {
  if (object_ == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, static_cast<int>(views_.size())};
}

std::vector<int> CC5DrwSheetInside::GetViewPositions() const {
  std::vector<int> positions;
  for (const auto& [position, id] : views_) positions.push_back(position);
  return positions;
}

DrwResult<std::unique_ptr<CC5DraftingEntity>> CC5DrwSheetInside::GetView(int position) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (position < 0 || position > static_cast<int>(views_.size())) return {Status::kOutOfRange};
  const auto entry = views_.find(position);
  // A position within range but without an entry gives kDone and a null item, so callers must test
  // the pointer as well as the status.
  if (entry == views_.end()) return {Status::kDone};
  const CC5SpecBlock* block = document_.GetSpecBlock();
  if (block == nullptr) return {Status::kAbsent};
  const CC5SpecObject* view = block->FindObjectById(entry->second);
  if (view == nullptr) return {Status::kNoObject};
  std::unique_ptr<CC5DraftingEntity> item = MakeDrawingItem(view, object_, document_);
  if (item == nullptr) return {Status::kNothingMade};
  return {Status::kDone, std::move(item)};
}

DrwResult<int> CC5DrwSheetInside::GetCurrentViewId() const {
  // Unlike the current sheet, a current view number that cannot be read is reported as kAbsent.
  return CurrentMemberId(object_, "Current_View", "ViewList", Status::kAbsent);
}

// The value is 1.0 in every failing case, so it can be used as a factor without checking. A
// missing attribute counts as kDone, an unreadable one as kAbsent.
DrwResult<double> CC5DrwSheetInside::GetScale() const {
  if (object_ == nullptr) return {Status::kNoObject, 1.0};
  if (!object_->HasAttribute("Scale")) return {Status::kDone, 1.0};
  const std::optional<double> scale = FirstDouble(*object_, "Scale");
  if (!scale) return {Status::kAbsent, 1.0};
  return {Status::kDone, *scale};
}

DrwResult<std::optional<std::string>> CC5DrwSheetInside::GetName() const {
  if (object_ == nullptr) return {Status::kAbsent};
  // In a fatal library state the result is kDone with no name, so the status alone does not tell
  // whether a name was read.
  if (library_state::IsFatal(C5GetLibraryState())) return {Status::kDone};
  return {Status::kDone, DrwObjectName(*object_)};
}

// The lists are filled once, here, and the order of the calls sets the order of collection. A view
// without a "DrwDressUp" container still gets its generated items and its geometry, because those
// are collected before the container is looked for.
CC5DrwViewInside::CC5DrwViewInside(const CC5SpecObject* object, const CC5SpecObject* owner,
                                   const CC5DrwDocumentInside& document)
    : object_(object), owner_(owner), document_(document) {
  const CC5SpecBlock* block = document.GetSpecBlock();
  if (object == nullptr || block == nullptr || block->GetObjects().empty()) return;
  CollectGenerated();
  CollectGeometry();
  const CC5SpecObject* container = object->GetObjectAttribute("DrwDressUp");
  if (container == nullptr) return;
  CollectDressUp(*container);
  CollectAnnotations(*container);
}

void CC5DrwViewInside::CollectGenerated() {
  const CC5SpecObject* hlr = object_->GetObjectAttribute("HlrViewattr");
  if (hlr == nullptr) return;
  for (const CC5SpecObject* item : hlr->GetObjects("GeneratedGeometry")) {
    CC5DrwViewEntityInside entity = CC5DrwViewEntityInside::Generated(*item, document_);
    // The entity works out its own class while it is built. One with a record goes to the geometry
    // list, a plain item to the other, and any other class is dropped.
    if (entity.GetClass() == DrwGeneratedClass::kWithRecord)
      Add(DrwViewList::kGeneratedGeometry, std::move(entity));
    else if (entity.GetClass() == DrwGeneratedClass::kItem)
      Add(DrwViewList::kGeneratedItems, std::move(entity));
  }
}

void CC5DrwViewInside::CollectGeometry() {
  using namespace sketch_element;
  for (const CC5SpecObject* item : object_->GetFeatureList()) {
    // A type is a catalogue together with an index, as in FindRoot, so the index is compared only
    // once the catalogue is known to match.
    if (!item->IsInCatalog(catalog::kWireframe2d)) continue;
    const int type = item->GetTypeIndex();
    if (type == kSolveManager || type == kSketchSupport || type == kPolyline) continue;
    Add(DrwViewList::kGeometry, {*item, document_, DrwOrigin::kSketchElement});
  }
}

void CC5DrwViewInside::CollectDressUp(const CC5SpecObject& container) {
  using namespace drafting;
  const auto add = [this](const CC5SpecObject& item) {
    Add(DrwViewList::kDressUp, {item, document_, DrwOrigin::kDressUp});
  };
  for (const CC5SpecObject* item : container.GetObjects("CenterAxisLine")) {
    const int type = item->GetTypeIndex();
    if (type != kAxisLine && type != kCenterLine && type != kThread) continue;
    // Hidden when negative or when its low byte is set.
    const int noShow = FirstInt(*item, "AppNoShow").value_or(0);
    // Both tests are needed: -256 has a low byte of 0 but is negative. A value of 256 is shown,
    // 257 is hidden, and a missing attribute counts as 0 and is shown. Area fills and arrows below
    // are added without this test.
    if (noShow < 0 || (noShow & 0xFF) != 0) continue;
    add(*item);
  }
  for (const CC5SpecObject* item : container.GetObjects("AreaFillList"))
    if (item->GetTypeIndex() == kAreaFill) add(*item);
  for (const CC5SpecObject* item : container.GetObjects("DrwArrowList"))
    if (item->GetTypeIndex() == kArrow) add(*item);
}

void CC5DrwViewInside::CollectAnnotations(const CC5SpecObject& container) {
  using namespace drafting;
  // A view may have dimensions without having any text.
  const CC5SpecAttribute* list = container.FindAttribute("DrwTextList");
  // An absent list, or one that holds something other than objects, becomes an empty one, so the
  // loops over dimensions below still run.
  const SpecObjects texts = list != nullptr && list->value.Holds<CC5SpecValSpecObject>()
                                ? list->value.Objects()
                                : SpecObjects();
  const auto add = [this](const CC5SpecObject& item) {
    Add(DrwViewList::kAnnotations, {item, document_, DrwOrigin::kAnnotation});
  };
  // Coordinate dimensions are left out here on purpose of order: they come from the same text
  // list, but a second pass adds them after the plain dimensions.
  constexpr int kListed[] = {kDatumTarget, kDatumFeature, kRough,   kText,    kWelding,
                             kTable,       kGdt,          kBalloon, kNewRough};
  for (const CC5SpecObject* item : texts)
    if (std::ranges::find(kListed, item->GetTypeIndex()) != std::end(kListed)) add(*item);
  for (const CC5SpecObject* item : container.GetObjects("DimensionList"))
    if (item->GetTypeIndex() == kDimension) add(*item);
  for (const CC5SpecObject* item : texts)
    if (item->GetTypeIndex() == kCoordDimension) add(*item);
  for (const CC5SpecObject* system : container.GetObjects("DimSystemList")) {
    if (system->GetTypeIndex() != kDimSystem) continue;
    for (const CC5SpecObject* item : system->GetObjects("DimensionList"))
      if (item->GetTypeIndex() == kDimension) add(*item);
  }
}

// Though const, this rebuilds linkKeys_, which GetLink then indexes. Keys without a usable stored
// path are left out: for keys 254, 7 and 9, where 9 has an empty path, the count is 1 and
// linkKeys_ holds just 7.
DrwResult<int> CC5DrwViewInside::GetLinkCount() const {
  const CC5SpecObject* hlr =
      object_ != nullptr ? object_->GetObjectAttribute("HlrViewattr") : nullptr;
  const CC5SpecObject* links = hlr != nullptr ? hlr->GetObjectAttribute("ViewLinks") : nullptr;
  const CC5SpecAttribute* positive =
      links != nullptr ? links->FindAttribute("PositiveLinks") : nullptr;
  if (positive == nullptr || !positive->value.HasValue()) return {Status::kAbsent};
  const std::span<const int> keys = positive->value.Ints();
  if (keys.empty()) return {Status::kDone};
  linkKeys_.clear();
  for (const int key : keys) {
    if (key == kNoLink) continue;
    const CC5DocPropStruct* entry = document_.GetDocProp().FindEntry(key);
    if (entry == nullptr || entry->storedPath.empty() || entry->storedPath == "CATUnloadable")
      continue;
    linkKeys_.push_back(key);
  }
  return {Status::kDone, static_cast<int>(linkKeys_.size())};
}

DrwResult<DrwLink> CC5DrwViewInside::GetLink(int index) const {
  // The count is taken first because that call fills linkKeys_. The index refers to the filtered
  // keys, not to places in "PositiveLinks".
  const int count = GetLinkCount().value;
  if (index < 0 || index >= count) return {Status::kOutOfRange};
  if (object_ == nullptr) return {Status::kNoObject};
  const std::optional<DrwLink> link =
      document_.FindLink(linkKeys_[static_cast<std::size_t>(index)]);
  if (!link) return {Status::kNoObject};
  return {Status::kDone, *link};
}

// Visibility is read from the owner, not from the make-up object itself: 1 for shown, 0 for
// hidden, -1 without an owner.
DrwResult<int> CC5DrwViewMakeUpInside::IsShown() const {
  if (owner_ == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, owner_->IsVisible() ? 1 : 0};
}

// The attribute must refer to a literal object, not hold the number itself. A missing object and a
// missing attribute both give kNoObject, while a literal that yields no number gives
// kNoUsableValue.
DrwResult<double> CC5DrwViewMakeUpInside::LiteralOf(std::string_view attribute) const {
  if (object_ == nullptr || object_->GetObjectAttribute(attribute) == nullptr)
    return {Status::kNoObject};
  const std::optional<double> value = LiteralDouble(*object_, attribute);
  if (!value) return {Status::kNoUsableValue};
  return {Status::kDone, *value};
}

// Read directly from the attribute, not through a literal as X and Y are. There is no fallback to
// 1.0 as in the sheet's GetScale, so check the status before multiplying.
DrwResult<double> CC5DrwViewMakeUpInside::GetScaleFactor() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecAttribute* factor = object_->FindAttribute("ScaleFactor");
  if (factor == nullptr) return {Status::kNoAttribute};
  if (!factor->value.HasValue()) return {Status::kAbsent};
  const std::optional<double> value = FirstDouble(*object_, "ScaleFactor");
  if (!value) return {Status::kNoUsableValue};
  return {Status::kDone, *value};
}

// The status of the first coordinate that fails is passed on. When Y fails, X is already filled
// in, so a failed result may hold half a position.
DrwResult<std::array<double, 2>> CC5DrwViewMakeUpInside::GetPosition() const {
  std::array<double, 2> xy{};
  const DrwResult<double> x = LiteralOf("X");
  if (!x.IsDone()) return {x.status, xy};
  xy[0] = x.value;
  const DrwResult<double> y = LiteralOf("Y");
  if (!y.IsDone()) return {y.status, xy};
  xy[1] = y.value;
  return {Status::kDone, xy};
}

}  // namespace quilmora::v5
