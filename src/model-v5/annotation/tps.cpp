// tps.cpp: the kinds of 3D annotations, the factory that picks a reader for an object, and what
// every annotation reader shares.
#include "model-v5/annotation/tps.h"

#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps_shared.h"
#include "model-v5/spec/spec_release.h"

namespace quilmora::v5::annotation {
namespace {

// One row of the lookup that C5TPSKindOf makes: an exact type name and the kind it stands for.
struct KindName {
  std::string_view type;
  Kind kind;
};

// Several type names may share one kind, so a reader class serves semantic and non-semantic
// variants alike. Names must match in full, and the first match wins. A type added here still
// gives no shape until CreateShape has a case for its kind.
constexpr KindName kKindNames[] = {
    {"CATTPSSet", Kind::kSet},
    {"CATTPSView", Kind::kView},
    {"CATTPSText", Kind::kText},
    {"CATTPSFlagNote", Kind::kFlagNote},
    {"CATTPSDatum", Kind::kDatum},
    {"CATTPSNonSemanticDatum", Kind::kDatum},
    {"CATTPSTarget", Kind::kDatumTarget},
    {"CATTPSNonSemanticTarget", Kind::kDatumTarget},
    {"CATTPSReferenceFrame", Kind::kReferenceFrame},
    {"CATTPSToleranceWithDRF", Kind::kTolerance},
    {"CATTPSToleranceWithoutDRF", Kind::kTolerance},
    {"CATTPSNonSemanticGDT", Kind::kTolerance},
    {"CATTPSRoughness", Kind::kRoughness},
    {"CATTPSDimension", Kind::kDimension},
    {"CATTPSBasicDim", Kind::kDimension},
    {"CATTPSNonSemanticDimension", Kind::kDimension},
    {"CATTPSCoordDim", Kind::kCoordDimension},
    {"CATTPSWeld", Kind::kWeld},
    {"CATTPSCapture", Kind::kCapture},
};

}  // namespace

// The late type name takes precedence; the data class name counts only when the late one is empty.
std::string_view TypeNameOf(const CC5SpecObject& object) {
  return object.GetLateTypeName().empty() ? object.GetDataClassName() : object.GetLateTypeName();
}

// Accepts null and answers false for it, so callers can test the result of GetParent or
// GetObjectAttribute without a check of their own. Both numbers must agree, as a type index is
// compared only within its catalog.
bool IsOfType(const CC5SpecObject* object, int catalog, int type) {
  return object != nullptr && object->GetCatalogIndex() == catalog &&
         object->GetTypeIndex() == type;
}

// An object without private data counts as not found, because the readers take what they need from
// private data blocks. Callers therefore have one null test for a missing block, an unknown id and
// a bare object.
const CC5SpecObject* FindAnnotation(const TPSBlocks& blocks, int id) {
  if (blocks.annotation == nullptr) return nullptr;
  const CC5SpecObject* object = blocks.annotation->FindDataObjectById(id);
  return object != nullptr && object->HasPrivateData() ? object : nullptr;
}

// Follows the single reference of "AnnotBloc" into the drafting block. References {12} look up 12,
// while {12, 15} or an empty list look up 0. The result can be null, which is why the readers test
// annotation_ before they use it.
const CC5SpecObject* FindAnnotationObject(const CC5SpecObject& tolerancing,
                                          const TPSBlocks& blocks) {
  if (blocks.drafting == nullptr) return nullptr;
  const CC5SpecObjectData* bloc = tolerancing.FindPrivateData("AnnotBloc");
  // An annotation shown by several drafting objects has none of its own.
  const int id = bloc != nullptr && bloc->refs.size() == 1 ? bloc->refs.front() : 0;
  return blocks.drafting->FindObjectById(id);
}

// Folds an absent text and an empty one into the same answer. The text is copied, so the result
// doesn't depend on the storage behind the view.
std::optional<std::string> NonEmpty(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return std::string(*text);
}

// The span refers to the stored numbers and doesn't own them. It may hold fewer values than a full
// axis, or none, so callers must check its size before indexing.
std::span<const double> AxisData(const CC5SpecObject* view) {
  if (view == nullptr) return {};
  const CC5SpecObject* axis = view->GetObjectAttribute("AbsoluteAxis");
  if (!IsOfType(axis, kSketchCatalog, kSketchSupportType)) return {};
  return axis->GetValue("DataBloc").Doubles();
}

// The object's name is tested before its type, so an object named "DrwLeader" is a leader whatever
// its type name says. A type that isn't in the table gives kUnknown.
Kind C5TPSKindOf(const CC5SpecObject& object) {
  if (object.GetName() == "DrwLeader") return Kind::kLeader;
  const std::string_view type = TypeNameOf(object);
  const auto found = std::ranges::find(kKindNames, type, &KindName::type);
  return found == std::end(kKindNames) ? Kind::kUnknown : found->kind;
}

// A missing block and an empty reference list both give 0, so the caller can't tell them apart.
int FirstReference(const CC5SpecObject& object, std::string_view block) {
  const CC5SpecObjectData* data = object.FindPrivateData(block);
  return data != nullptr && !data->refs.empty() ? data->refs.front() : 0;
}

int AttachedDimensionId(const CC5SpecObject& object) {
  const CC5SpecObjectData* data = object.FindPrivateData("DimsVisuBloc");
  // The second name is tried only when the first block is absent. A "DimsVisuBloc" that is present
  // but holds two names gives 0 without a look at "DimVisuBloc".
  if (data == nullptr) data = object.FindPrivateData("DimVisuBloc");
  if (data == nullptr || data->names.size() != 1 || data->names.front() <= 0) return 0;
  return data->names.front();
}

// Climbs exactly two levels, from the drafting object to its dress-up and from there to the view,
// and checks the type at each. An object that hangs elsewhere in the tree gives null rather than
// some other ancestor.
const CC5SpecObject* DraftingViewOf(const CC5SpecObject* drafting) {
  if (drafting == nullptr) return nullptr;
  const CC5SpecObject* dressUp = drafting->GetParent();
  if (!IsOfType(dressUp, kDraftingCatalog, kDressUpType)) return nullptr;
  const CC5SpecObject* view = dressUp->GetParent();
  return IsOfType(view, kDraftingCatalog, kDraftingViewType) ? view : nullptr;
}

// The shapes keep a reference to the object and a copy of the blocks structure, whose block
// pointers still point at the originals. The object and both blocks must therefore outlive the
// shape. Null means either that a block is missing or that the kind has no reader here.
std::unique_ptr<CC5TPSShape> CreateShape(const CC5SpecObject& object, const TPSBlocks& blocks) {
  if (blocks.annotation == nullptr || blocks.drafting == nullptr) return nullptr;
  switch (C5TPSKindOf(object)) {
    case Kind::kView:
      return std::make_unique<CC5TPSProjectedViewInside>(object, blocks);
    case Kind::kText:
      return std::make_unique<CC5TPSTextInside>(object, blocks);
    case Kind::kFlagNote:
      return std::make_unique<CC5TPSTextInside>(object, blocks, Kind::kFlagNote);
    case Kind::kDatum:
      return std::make_unique<CC5TPSDatumInside>(Kind::kDatum, object, blocks);
    case Kind::kDatumTarget:
      return std::make_unique<CC5TPSDatumInside>(Kind::kDatumTarget, object, blocks);
    case Kind::kReferenceFrame:
      return std::make_unique<CC5TPSReferenceFrameInside>(object, blocks);
    case Kind::kTolerance:
      return std::make_unique<CC5TPSGeometricToleranceInside>(object, blocks);
    case Kind::kRoughness:
      return std::make_unique<CC5TPSRoughnessInside>(object, blocks);
    case Kind::kDimension:
      return std::make_unique<CC5TPSLinearDimensionInside>(object, blocks);
    case Kind::kCoordDimension:
      return std::make_unique<CC5TPSCoordDimensionInside>(object, blocks);
    case Kind::kWeld:
      return std::make_unique<CC5TPSWeldInside>(object, blocks);
    case Kind::kCapture:
      return std::make_unique<CC5TPSCaptureInside>(object, blocks);
    default:
      // Sets are made by the document, and leaders by their owners.
      return nullptr;
  }
}

int MakeAttachedDimension(const CC5SpecObject& tolerancing, const TPSBlocks& blocks,
                          std::unique_ptr<CC5TPSShape>& dimension) {
  // Clears the caller's pointer first, so that no earlier dimension survives a failure.
  dimension.reset();
  if (blocks.annotation == nullptr) return status::kMissing;
  const int id = AttachedDimensionId(tolerancing);
  // Having no attached dimension is a normal outcome: the status is kDone and the pointer stays
  // null. Callers must test the pointer as well as the status.
  if (id == 0) return status::kDone;
  const CC5SpecObject* object = FindAnnotation(blocks, id);
  if (object == nullptr) return status::kMissing;
  dimension = CreateShape(*object, blocks);
  return dimension ? status::kDone : status::kNoShape;
}

// ---- Application object ----------------------------------------------------------------------

int CC5TPSAppInside::GetAnchor(int& anchor, std::array<double, 2>& position) const {
  position = {0.0, 0.0};
  if (annotation_ == nullptr) return status::kMissing;
  // When the two attributes give no code, the caller's anchor keeps its value, yet the position is
  // still filled and the status is kDone. Set a default anchor before the call.
  if (const std::optional<int> code = AnchorCode(annotation_->GetIntAttribute("HorzAnchor"),
                                                 annotation_->GetIntAttribute("VertAnchor")))
    anchor = *code;
  position = {annotation_->GetDoubleAttribute("AnnPositionX"),
              annotation_->GetDoubleAttribute("AnnPositionY")};
  return status::kDone;
}

int CC5TPSAppInside::GetTextStyle(TextStyle& style, bool noScoring) const {
  if (annotation_ == nullptr) return status::kMissing;
  const CC5SpecObject* object = annotation_->GetObjectAttribute("TextStyle");
  if (object == nullptr) return status::kMissing;
  // The ratio is 100 only when there is an annotation block and its document level supports a
  // stored width ratio; otherwise 0 is handed to ReadStyleObject.
  const double ratio = blocks_.annotation == nullptr              ? 0.0
                       : HasTextWidthRatio(blocks_.documentLevel) ? 100.0
                                                                  : 0.0;
  style = ReadStyleObject(*object, ratio);
  if (noScoring) return status::kDone;
  // The annotation's own scoring is laid over the style just read, so it must come after
  // ReadStyleObject, which replaces the whole record. Codes 1, 2 and 3 each set one field; another
  // code leaves the style as it was read.
  switch (annotation_->GetIntAttribute("GlobalTextScoring")) {
    case 1:
      style.scored = 1;
      break;
    case 2:
      style.strike = true;
      break;
    case 3:
      style.overline = true;
      break;
    default:
      break;
  }
  return status::kDone;
}

int CC5TPSAppInside::GetViewNormal(double& depth, std::array<double, 3>& normal) const {
  depth = 0.0;
  normal = {0.0, 0.0, 0.0};
  if (tolerancing_ == nullptr) return status::kMissing;
  const CC5SpecObjectData* bloc = tolerancing_->FindPrivateData("AnnotBloc");
  if (bloc == nullptr) return status::kDone;
  // Adds up all the doubles of the block, whereas Depth() takes the first alone. Values {2.0, 3.0}
  // give 5.0 here and 2.0 there.
  depth = std::accumulate(bloc->doubles.begin(), bloc->doubles.end(), 0.0);
  // At depth zero the normal isn't worked out and stays (0, 0, 0), although the status is kDone.
  // Callers must not treat it as a unit vector.
  if (depth == 0.0) return status::kDone;
  const CC5SpecObject* dressUp = annotation_ != nullptr ? annotation_->GetParent() : nullptr;
  const CC5SpecObject* view = dressUp != nullptr ? dressUp->GetParent() : nullptr;
  if (dressUp == nullptr || dressUp->GetName() != "DrwDressUp" || view == nullptr ||
      view->GetName() != "View")
    return status::kMissing;
  const CC5SpecObject* axis = view->GetObjectAttribute("AbsoluteAxis");
  if (axis == nullptr) return status::kMissing;
  if (!axis->HasAttribute("DataBloc")) return status::kNoAttribute;
  const std::span<const double> d = axis->GetValue("DataBloc").Doubles();
  // Two directions of three numbers each are needed, and the check keeps the indices up to 5 in
  // range. Directions (1, 0, 0) and (0, 1, 0) give the normal (0, 0, 1). The result isn't
  // normalised, so its length depends on the stored directions.
  if (d.size() < 6) return status::kAbsent;
  // The cross product of the plane's two directions.
  normal = {d[1] * d[5] - d[2] * d[4], d[2] * d[3] - d[0] * d[5], d[0] * d[4] - d[1] * d[3]};
  return status::kDone;
}

int CC5TPSAppInside::FindViewId(const CC5SpecObject& annotation) const {
  if (tolerancing_ == nullptr || blocks_.annotation == nullptr) return -1;
  const CC5SpecObject* view = DraftingViewOf(&annotation);
  if (view == nullptr) return -1;
  // With an index its answer is final, and a view it doesn't list gives -1 without a scan of the
  // block. The loop below serves blocks that were not passed through Indexed.
  if (blocks_.views) {
    const auto found = blocks_.views->viewOfDraftingView.find(view->GetId());
    return found == blocks_.views->viewOfDraftingView.end() ? -1 : found->second;
  }
  for (const CC5SpecObject* object : blocks_.annotation->GetDataObjects()) {
    if (!object->HasPrivateData() || C5TPSKindOf(*object) != Kind::kView) continue;
    const CC5SpecObjectData* bloc = object->FindPrivateData("ViewBloc");
    if (bloc == nullptr || bloc->refs.empty()) return -1;
    if (bloc->refs.front() == view->GetId()) return object->GetId();
  }
  return -1;
}

namespace {

const CC5SpecObjectData* ComponentsOf(const CC5SpecObject* object) {
  return object != nullptr ? object->FindPrivateData("Components") : nullptr;
}

// The 0 for an empty list goes into an id lookup or is returned as "no geometry".
int FirstName(const CC5SpecObjectData& data) { return data.names.empty() ? 0 : data.names.front(); }

}  // namespace

// Takes two steps: the first name in "TTRSBloc" is the id of the link object, and that object
// holds the "Components" block. A break at either step gives null, which the two callers turn into
// -1.
const CC5SpecObjectData* CC5TPSAppInside::LinkComponents() const {
  if (tolerancing_ == nullptr) return nullptr;
  const CC5SpecObjectData* link = tolerancing_->FindPrivateData("TTRSBloc");
  if (link == nullptr) return nullptr;
  return ComponentsOf(FindAnnotation(blocks_, FirstName(*link)));
}

int CC5TPSAppInside::GetComponentCount() const {
  const CC5SpecObjectData* components = LinkComponents();
  if (components == nullptr) return -1;
  // The first component decides how the list is read. If it has no "Components" of its own the
  // list is flat, and {10, 11} counts 2. If it has, every entry is taken as a group: when 10
  // groups three members and 11 groups two, the count is 5.
  const CC5SpecObject* first = FindAnnotation(blocks_, FirstName(*components));
  if (first == nullptr) return 0;
  if (ComponentsOf(first) == nullptr) return static_cast<int>(components->names.size());
  // Components that group others stand for their members.
  int count = 0;
  for (const int id : components->names) {
    const CC5SpecObject* member = FindAnnotation(blocks_, id);
    // One entry that can't be found makes the whole count 0, not a partial sum.
    if (member == nullptr) return 0;
    if (const CC5SpecObjectData* own = ComponentsOf(member))
      count += static_cast<int>(own->names.size());
  }
  return count;
}

int CC5TPSAppInside::GetComponentGeometry(int index) const {
  const CC5SpecObjectData* components = LinkComponents();
  if (components == nullptr) return -1;
  const CC5SpecObject* first = FindAnnotation(blocks_, FirstName(*components));
  if (first == nullptr) return 0;
  int component = 0;
  if (index < 0) {
    component = 0;
  } else if (ComponentsOf(first) == nullptr &&
             static_cast<std::size_t>(index) < components->names.size()) {
    component = components->names[static_cast<std::size_t>(index)];
  } else {
    // Walks the groups with what is left of the index. With groups of three and two members, index
    // 4 skips the first group, leaving 1, and picks the second member of the second group. The
    // order and the counting must match GetComponentCount, or indices would no longer fit its
    // total.
    int left = index;
    for (const int id : components->names) {
      const CC5SpecObject* member = FindAnnotation(blocks_, id);
      if (member == nullptr) return 0;
      const CC5SpecObjectData* own = ComponentsOf(member);
      const int count = own != nullptr ? static_cast<int>(own->names.size()) : 0;
      // `left` is never negative, so a group count of 0 can't pass this test, and `own` is
      // therefore not null inside the branch. An index beyond the last group leaves `component` at
      // 0.
      if (left < count) {
        component = own->names[static_cast<std::size_t>(left)];
        break;
      }
      left -= count;
    }
  }
  const CC5SpecObject* object = FindAnnotation(blocks_, component);
  if (object == nullptr) return 0;
  // A component that aggregates one geometry names it; otherwise the one it refers to counts.
  if (const CC5SpecObjectData* aggregated = object->FindPrivateData("AgregatedGeom");
      aggregated != nullptr && aggregated->names.size() == 1 && aggregated->names.front() != 0)
    return aggregated->names.front();
  const CC5SpecObjectData* referenced = object->FindPrivateData("ReferencedGeom");
  return referenced != nullptr ? FirstName(*referenced) : 0;
}

// ---- Shared readers --------------------------------------------------------------------------

CC5TPSAnnotation::CC5TPSAnnotation(Kind kind, const CC5SpecObject& tolerancing,
                                   const TPSBlocks& blocks)
    : kind_(kind),
      tolerancing_(tolerancing),
      annotation_(FindAnnotationObject(tolerancing, blocks)),
      blocks_(blocks),
      app_(&tolerancing, annotation_, blocks) {}

// An unnamed object gives kMissing and an empty result; otherwise the name passes through
// DisplayName with the kind.
int CC5TPSAnnotation::GetName(std::optional<std::string>& name) const {
  name.reset();
  if (tolerancing_.GetName().empty()) return status::kMissing;
  name = DisplayName(tolerancing_.GetName(), kind_);
  return status::kDone;
}

// Without an annotation object `shown` keeps the caller's value, unlike GetLayer, which sets -1
// first.
int CC5TPSAnnotation::IsShown(int& shown) const {
  if (annotation_ == nullptr) return status::kMissing;
  shown = annotation_->IsVisible() ? 1 : 0;
  return status::kDone;
}

int CC5TPSAnnotation::GetLayer(int& layer) const {
  layer = -1;
  if (annotation_ == nullptr) return status::kMissing;
  layer = annotation_->GetLayer();
  return status::kDone;
}

int CC5TPSAnnotation::GetLeaderCount(int& count) const {
  count = 0;
  if (annotation_ == nullptr) return status::kMissing;
  count = static_cast<int>(annotation_->GetObjects("LeaderList").size());
  return status::kDone;
}

int CC5TPSAnnotation::GetLeader(int index, Leader& leader) const {
  int count = 0;
  // The status of the count is ignored on purpose of the result: without an annotation object the
  // count is 0, and the checks below still answer. With two leaders, index 2 gives kMissing, while
  // 3 and -1 give kOutOfRange.
  GetLeaderCount(count);
  // Only an index beyond the count is out of range; the one equal to it has no item.
  if (index < 0 || index > count) return status::kOutOfRange;
  if (annotation_ == nullptr || index == count) return status::kMissing;
  std::unordered_set<int> visited{annotation_->GetId()};
  std::optional<Leader> read =
      ReadLeader(*annotation_->GetObjects("LeaderList")[static_cast<std::size_t>(index)], visited);
  // The caller's leader is assigned only after a successful read, so a failure leaves it
  // unchanged.
  if (!read) return status::kNoShape;
  leader = std::move(*read);
  return status::kDone;
}

int CC5TPSAnnotation::GetView(std::unique_ptr<CC5TPSShape>& view) const {
  view.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const CC5SpecObject* object = FindAnnotation(blocks_, app_.FindViewId(*annotation_));
  if (object == nullptr) return status::kMissing;
  view = CreateShape(*object, blocks_);
  return view ? status::kDone : status::kNoShape;
}

// A missing parent gives kMissing, but a parent of another type gives kDone with an axis of zeros.
// DraftingViewOf answers null in both cases, so it can't replace these checks without changing the
// status.
int CC5TPSAnnotation::GetViewAxis(std::array<double, 9>& axis) const {
  axis.fill(0.0);
  if (annotation_ == nullptr) return status::kMissing;
  const CC5SpecObject* dressUp = annotation_->GetParent();
  if (dressUp == nullptr) return status::kMissing;
  if (!IsOfType(dressUp, kDraftingCatalog, kDressUpType)) return status::kDone;
  const CC5SpecObject* view = dressUp->GetParent();
  if (view == nullptr) return status::kMissing;
  if (!IsOfType(view, kDraftingCatalog, kDraftingViewType)) return status::kDone;
  const std::span<const double> values = AxisData(view);
  // The smaller of the two sizes bounds the copy; a short block leaves the remaining values at the
  // zeros set above.
  std::copy_n(values.begin(), std::min(values.size(), kAxisValues), axis.begin());
  return status::kDone;
}

// The -1 for a missing link also stays in `count`, so check the status before using it as a loop
// bound or a size.
int CC5TPSAnnotation::GetGeometryCount(int& count) const {
  count = app_.GetComponentCount();
  return count < 0 ? status::kMissing : status::kDone;
}

int CC5TPSAnnotation::GetGeometryId(int index, int& id) const {
  // Folds the -1 for a missing link into 0, so that the caller sees one value for "no geometry".
  id = std::max(app_.GetComponentGeometry(index), 0);
  return id > 0 ? status::kDone : status::kMissing;
}

double CC5TPSAnnotation::Depth() const {
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("AnnotBloc");
  return bloc != nullptr && !bloc->doubles.empty() ? bloc->doubles.front() : 0.0;
}

int CC5TPSAnnotation::ReadFrameMode(int& mode) const {
  if (annotation_ == nullptr) return status::kMissing;
  // The default of -1 makes an attribute that isn't stored fall through to mode 0, the same as any
  // value other than 3 or 4.
  const int box = annotation_->GetIntAttribute("DisplayModeTextBox", -1);
  mode = box == 3 ? 1 : box == 4 ? 2 : 0;
  return status::kDone;
}

// A new parser for each text keeps alignment, font and colour settings from running on from an
// earlier one, as they would if a CC5RtfParser were reused.
RichText CC5TPSAnnotation::ParseText(std::string_view text) {
  CC5RtfParser parser;
  return parser.Parse(text);
}

}  // namespace quilmora::v5::annotation
