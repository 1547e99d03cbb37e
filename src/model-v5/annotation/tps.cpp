// tps.cpp: the readers of the 3D annotation kinds and the factory that picks one for an object.
#include "model-v5/annotation/tps.h"

#include <algorithm>
#include <numeric>

#include "model-v5/spec/spec_release.h"

namespace quilmora::v5::annotation {
namespace {

constexpr int kDraftingCatalog = 15;
constexpr int kDressUpType = 13;
constexpr int kDraftingViewType = 16;
constexpr int kSketchCatalog = 12;
constexpr int kSketchSupportType = 11;
constexpr std::size_t kAxisValues = 9;

struct KindName {
  std::string_view type;
  Kind kind;
};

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

// Data objects keep their type name as the class of their data.
std::string_view TypeNameOf(const CC5SpecObject& object) {
  return object.GetLateTypeName().empty() ? object.GetDataClassName() : object.GetLateTypeName();
}

bool IsOfType(const CC5SpecObject* object, int catalog, int type) {
  return object != nullptr && object->GetCatalogIndex() == catalog &&
         object->GetTypeIndex() == type;
}

// The tolerancing object with that id, among those whose private data was read.
const CC5SpecObject* FindAnnotation(const TPSBlocks& blocks, int id) {
  if (blocks.annotation == nullptr) return nullptr;
  const CC5SpecObject* object = blocks.annotation->FindDataObjectById(id);
  return object != nullptr && object->HasPrivateData() ? object : nullptr;
}

const CC5SpecObject* FindAnnotationObject(const CC5SpecObject& tolerancing,
                                          const TPSBlocks& blocks) {
  if (blocks.drafting == nullptr) return nullptr;
  const CC5SpecObjectData* bloc = tolerancing.FindPrivateData("AnnotBloc");
  // An annotation shown by several drafting objects has none of its own.
  const int id = bloc != nullptr && bloc->refs.size() == 1 ? bloc->refs.front() : 0;
  return blocks.drafting->FindObjectById(id);
}

std::optional<std::string> NonEmpty(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return std::string(*text);
}

// The axis values of a drafting view: two directions and an origin.
std::span<const double> AxisData(const CC5SpecObject* view) {
  if (view == nullptr) return {};
  const CC5SpecObject* axis = view->GetObjectAttribute("AbsoluteAxis");
  if (!IsOfType(axis, kSketchCatalog, kSketchSupportType)) return {};
  return axis->GetValue("DataBloc").Doubles();
}

}  // namespace

Kind C5TPSKindOf(const CC5SpecObject& object) {
  if (object.GetName() == "DrwLeader") return Kind::kLeader;
  const std::string_view type = TypeNameOf(object);
  const auto found = std::ranges::find(kKindNames, type, &KindName::type);
  return found == std::end(kKindNames) ? Kind::kUnknown : found->kind;
}

int FirstReference(const CC5SpecObject& object, std::string_view block) {
  const CC5SpecObjectData* data = object.FindPrivateData(block);
  return data != nullptr && !data->refs.empty() ? data->refs.front() : 0;
}

int AttachedDimensionId(const CC5SpecObject& object) {
  const CC5SpecObjectData* data = object.FindPrivateData("DimsVisuBloc");
  if (data == nullptr) data = object.FindPrivateData("DimVisuBloc");
  if (data == nullptr || data->names.size() != 1 || data->names.front() <= 0) return 0;
  return data->names.front();
}

const CC5SpecObject* DraftingViewOf(const CC5SpecObject* drafting) {
  if (drafting == nullptr) return nullptr;
  const CC5SpecObject* dressUp = drafting->GetParent();
  if (!IsOfType(dressUp, kDraftingCatalog, kDressUpType)) return nullptr;
  const CC5SpecObject* view = dressUp->GetParent();
  return IsOfType(view, kDraftingCatalog, kDraftingViewType) ? view : nullptr;
}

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

// ---- Application object ----------------------------------------------------------------------

int CC5TPSAppInside::GetAnchor(int& anchor, std::array<double, 2>& position) const {
  position = {0.0, 0.0};
  if (annotation_ == nullptr) return status::kMissing;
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
  const double ratio = blocks_.annotation == nullptr              ? 0.0
                       : HasTextWidthRatio(blocks_.documentLevel) ? 100.0
                                                                  : 0.0;
  style = ReadStyleObject(*object, ratio);
  if (noScoring) return status::kDone;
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
  depth = std::accumulate(bloc->doubles.begin(), bloc->doubles.end(), 0.0);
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
  if (d.size() < 6) return status::kAbsent;
  // The cross product of the plane's two directions.
  normal = {d[1] * d[5] - d[2] * d[4], d[2] * d[3] - d[0] * d[5], d[0] * d[4] - d[1] * d[3]};
  return status::kDone;
}

int CC5TPSAppInside::FindViewId(const CC5SpecObject& annotation) const {
  if (tolerancing_ == nullptr || blocks_.annotation == nullptr) return -1;
  const CC5SpecObject* view = DraftingViewOf(&annotation);
  if (view == nullptr) return -1;
  for (const CC5SpecObject* object : blocks_.annotation->GetDataObjects()) {
    if (!object->HasPrivateData() || C5TPSKindOf(*object) != Kind::kView) continue;
    const CC5SpecObjectData* bloc = object->FindPrivateData("ViewBloc");
    if (bloc == nullptr || bloc->refs.empty()) return -1;
    if (bloc->refs.front() == view->GetId()) return object->GetId();
  }
  return -1;
}

// ---- Shared readers --------------------------------------------------------------------------

CC5TPSAnnotation::CC5TPSAnnotation(Kind kind, const CC5SpecObject& tolerancing,
                                   const TPSBlocks& blocks)
    : kind_(kind),
      tolerancing_(tolerancing),
      annotation_(FindAnnotationObject(tolerancing, blocks)),
      blocks_(blocks),
      app_(&tolerancing, annotation_, blocks) {}

int CC5TPSAnnotation::GetName(std::optional<std::string>& name) const {
  name.reset();
  if (tolerancing_.GetName().empty()) return status::kMissing;
  name = DisplayName(tolerancing_.GetName(), kind_);
  return status::kDone;
}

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
  GetLeaderCount(count);
  // An index equal to the count is past the end like any other.
  if (index < 0 || index >= count) return status::kOutOfRange;
  if (annotation_ == nullptr) return status::kMissing;
  std::unordered_set<int> visited{annotation_->GetId()};
  std::optional<Leader> read =
      ReadLeader(*annotation_->GetObjects("LeaderList")[static_cast<std::size_t>(index)], visited);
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
  std::copy_n(values.begin(), std::min(values.size(), kAxisValues), axis.begin());
  return status::kDone;
}

double CC5TPSAnnotation::Depth() const {
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("AnnotBloc");
  return bloc != nullptr && !bloc->doubles.empty() ? bloc->doubles.front() : 0.0;
}

RichText CC5TPSAnnotation::ParseText(std::string_view text) {
  CC5RtfParser parser;
  return parser.Parse(text);
}

// ---- Texts, flag notes and welds --------------------------------------------------------------

int CC5TPSTextInside::GetTextPosition(TextPosition& position,
                                      std::optional<TextStyle>& style) const {
  style.reset();
  if (annotation_ == nullptr) return status::kMissing;
  position = {};
  if (const CC5SpecProperty* parallel = tolerancing_.FindExtension("TPSDisplayParallelOnScreen"))
    position.parallelToScreen = parallel->value;
  position.z = Depth();
  position.x = FirstDouble(*annotation_, "AnnPositionX").value_or(0.0);
  position.y = FirstDouble(*annotation_, "AnnPositionY").value_or(0.0);
  // A flag note refuses attributes that exist without a value; a text only its angle.
  const auto valueless = [&](std::string_view name) {
    const CC5SpecAttribute* attribute = annotation_->FindAttribute(name);
    return attribute != nullptr && !attribute->value.HasValue();
  };
  if (kind_ == Kind::kFlagNote) {
    for (const std::string_view name : {"AnnPositionX", "AnnPositionY", "AnnAngle", "RTFString"})
      if (valueless(name)) return status::kNoValue;
    const CC5SpecVal& rtf = annotation_->GetValue("RTFString");
    if (rtf.Holds<CC5SpecValString>() && rtf.Strings().empty()) return status::kWrongKind;
  } else if (kind_ == Kind::kText && valueless("AnnAngle")) {
    return status::kNoValue;
  }
  position.angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  const std::string_view source = kind_ == Kind::kWeld ? "EncodedStrings" : "RTFString";
  if (const std::optional<std::string_view> text = FirstString(*annotation_, source)) {
    CC5RtfParser parser;
    TextStyle parsed;
    position.text = parser.Parse(*text, &parsed);
    style = std::move(parsed);
  }
  position.wrappingWidth = FirstDouble(*annotation_, "WrappingWidth").value_or(0.0);
  if (style) {
    style->slant = FirstDouble(*annotation_, "CharSlant").value_or(0.0);
    const int global = annotation_->GetIntAttribute("TextGlobalParameter", 0);
    style->textFlag = ((static_cast<unsigned>(global) >> 16) & 0xFF) == 1 ? 1 : 0;
  }
  return status::kDone;
}

int CC5TPSTextInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kind_ == Kind::kWeld ? kWeldFrame : kTextFrame);
  return status::kDone;
}

int CC5TPSTextInside::GetFlagText(std::optional<std::string>& text) const {
  text.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TextBloc");
  if (bloc != nullptr && !bloc->strings.empty()) text = NonEmpty(bloc->strings.front());
  return status::kDone;
}

int CC5TPSWeldInside::GetEncodedText(int index, std::optional<RichText>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("EncodedStrings")) return status::kNoAttribute;
  constexpr int kTexts = 5;
  const std::span<const std::string_view> strings =
      annotation_->GetValue("EncodedStrings").Strings();
  if (index < 0 || index >= kTexts || static_cast<std::size_t>(index) >= strings.size())
    return status::kDone;
  text = ParseText(strings[static_cast<std::size_t>(index)]);
  return text->HasSymbols() ? status::kHasSymbols : status::kDone;
}

int CC5TPSWeldInside::GetWeldSymbol(int side, int& symbol) const {
  symbol = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("WeldingSymbols")) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue("WeldingSymbols").Ints();
  constexpr int kLastSymbol = 22, kOther = 23;
  if ((side == 0 || side == 1) && values.size() > static_cast<std::size_t>(side)) {
    const int code = values[static_cast<std::size_t>(side)];
    symbol = code >= 0 && code <= kLastSymbol ? code : kOther;
  }
  return status::kDone;
}

int CC5TPSWeldInside::GetWeldLowCode(int side, int& code) const {
  code = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("WeldingSymbols")) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue("WeldingSymbols").Ints();
  const std::size_t at = static_cast<std::size_t>(side) + 2;
  if ((side == 0 || side == 1) && values.size() > at) {
    const int low = values[at] % 256;
    code = low >= 0 && low <= 5 ? low : 0;
  }
  return status::kDone;
}

int CC5TPSWeldInside::GetWeldHighCode(int side, int& code) const {
  code = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("WeldingSymbols")) return status::kNoAttribute;
  const std::span<const int> values = annotation_->GetValue("WeldingSymbols").Ints();
  const std::size_t at = static_cast<std::size_t>(side) + 2;
  if ((side == 0 || side == 1) && values.size() > at) {
    const int high = values[at] / 256;
    code = high >= 0 && high <= 7 ? high : 0;
  }
  return status::kDone;
}

// ---- Geometric tolerances ---------------------------------------------------------------------

int CC5TPSGeometricToleranceInside::GetPosition(TPSPosition& position) const {
  if (annotation_ == nullptr) return status::kMissing;
  position = {};
  position.z = Depth();
  position.x = FirstDouble(*annotation_, "AnnPositionX").value_or(0.0);
  position.y = FirstDouble(*annotation_, "AnnPositionY").value_or(0.0);
  position.angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kToleranceFrame);
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetBoxCount(int& rows) const {
  rows = 0;
  if (annotation_ == nullptr) return status::kMissing;
  rows = static_cast<int>(annotation_->GetValue("BoxNumber").GetCount());
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetBoxCellCount(int row, int& cells) const {
  if (annotation_ == nullptr) return status::kMissing;
  int rows = 0;
  GetBoxCount(rows);
  // Rows count from 1.
  if (row < 1 || row > rows) return status::kOutOfRange;
  if (!annotation_->HasAttribute("BoxNumber")) return status::kDone;
  const std::span<const int> boxes = annotation_->GetValue("BoxNumber").Ints();
  cells = static_cast<std::size_t>(row) <= boxes.size() ? boxes[row - 1] - 1 : 0;
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetToleranceType(int row, int& type) const {
  if (annotation_ == nullptr) return status::kMissing;
  int rows = 0;
  GetBoxCount(rows);
  if (row < 0 || row > rows) return status::kOutOfRange;
  if (!annotation_->HasAttribute("ToleranceType") || row < 1) return status::kDone;
  const CC5SpecVal& types = annotation_->GetValue("ToleranceType");
  if (!types.Holds<CC5SpecValInt>()) {
    type = 0;
  } else {
    const std::span<const int> values = types.Ints();
    type = static_cast<std::size_t>(row) <= values.size() ? values[row - 1] : -1;
  }
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetTextStyle(std::optional<TextStyle>& style) const {
  style.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const std::optional<std::string_view> upper = FirstString(*annotation_, "UpperText");
  if (!upper) return status::kAbsent;
  CC5RtfParser parser;
  TextStyle parsed;
  parser.Parse(*upper, &parsed);
  style = std::move(parsed);
  return status::kDone;
}

namespace {

int ReadFrameText(const CC5SpecObject* annotation, std::string_view name, bool upper,
                  std::optional<RichText>& text) {
  text.reset();
  if (annotation == nullptr) return status::kMissing;
  if (!annotation->HasAttribute(name)) return status::kAbsent;
  const std::optional<std::string_view> stored = FirstString(*annotation, name);
  if (!stored) return upper ? status::kAbsent : status::kDone;
  CC5RtfParser parser;
  text = parser.Parse(*stored);
  return status::kDone;
}

}  // namespace

int CC5TPSGeometricToleranceInside::GetUpperText(std::optional<RichText>& text) const {
  return ReadFrameText(annotation_, "UpperText", true, text);
}

int CC5TPSGeometricToleranceInside::GetLowerText(std::optional<RichText>& text) const {
  return ReadFrameText(annotation_, "LowerText", false, text);
}

int CC5TPSGeometricToleranceInside::GetBoxText(int row, int cell,
                                               std::optional<RichText>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  int rows = 0, cells = 0;
  GetBoxCount(rows);
  if (row < 1 || row > rows || cell < 0) return status::kOutOfRange;
  GetBoxCellCount(row, cells);
  if (cell > cells) return status::kOutOfRange;
  const std::span<const int> boxes = annotation_->GetValue("BoxNumber").Ints();
  const std::optional<std::size_t> index = CellIndex(boxes, row, cell);
  if (!index) return status::kDone;
  if (!annotation_->HasAttribute("StringList")) return status::kAbsent;
  const std::span<const std::string_view> strings = annotation_->GetValue("StringList").Strings();
  if (*index >= strings.size()) return status::kDone;
  text = ParseText(strings[*index]);
  return status::kDone;
}

namespace {

int MakeAttachedDimension(const CC5SpecObject& tolerancing, const TPSBlocks& blocks,
                          std::unique_ptr<CC5TPSShape>& dimension) {
  dimension.reset();
  if (blocks.annotation == nullptr) return status::kMissing;
  const int id = AttachedDimensionId(tolerancing);
  if (id == 0) return status::kDone;
  const CC5SpecObject* object = FindAnnotation(blocks, id);
  if (object == nullptr) return status::kMissing;
  dimension = CreateShape(*object, blocks);
  return dimension ? status::kDone : status::kNoShape;
}

}  // namespace

int CC5TPSGeometricToleranceInside::GetAttachedDimension(
    std::unique_ptr<CC5TPSShape>& dimension) const {
  return MakeAttachedDimension(tolerancing_, blocks_, dimension);
}

// ---- Roughness symbols ------------------------------------------------------------------------

int CC5TPSRoughnessInside::GetPosition(TPSPosition& position) const {
  if (annotation_ == nullptr) return status::kMissing;
  position = {};
  position.z = Depth();
  const auto single = [&](std::string_view name) {
    const std::span<const double> values = annotation_->GetValue(name).Doubles();
    return values.size() == 1 ? values.front() : 0.0;
  };
  position.x = single("AnnPositionX");
  position.y = single("AnnPositionY");
  position.angle = single("AnnAngle");
  return status::kDone;
}

int CC5TPSRoughnessInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kRoughnessFrame);
  return status::kDone;
}

int CC5TPSRoughnessInside::GetTextStyle(std::optional<TextStyle>& style) const {
  style.reset();
  if (annotation_ == nullptr) return status::kMissing;
  if (const CC5SpecObject* object = annotation_->GetObjectAttribute("TextStyle")) {
    style = ReadStyleObject(*object, 100.0);
    return status::kDone;
  }
  const std::optional<std::string_view> first = FirstString(*annotation_, "Texts");
  if (!first) return status::kAbsent;
  CC5RtfParser parser;
  TextStyle parsed;
  parser.Parse(*first, &parsed);
  style = std::move(parsed);
  return status::kDone;
}

int CC5TPSRoughnessInside::GetRoughType(int& type, int& contactArea) const {
  type = contactArea = 1;
  if (annotation_ == nullptr) return status::kMissing;
  if (annotation_->HasAttribute("RoughType") && annotation_->HasAttribute("RoughContactArea")) {
    type = FirstInt(*annotation_, "RoughType").value_or(type);
    contactArea = FirstInt(*annotation_, "RoughContactArea").value_or(contactArea);
    return status::kDone;
  }
  if (!annotation_->HasAttribute("GlobalParameter")) return status::kAbsent;
  if (const std::optional<int> packed = FirstInt(*annotation_, "GlobalParameter")) {
    const RoughnessCodes codes = DecodeRoughnessParameter(*packed);
    type = codes.type;
    contactArea = codes.contactArea;
  }
  return status::kDone;
}

int CC5TPSRoughnessInside::GetInvert(int& inverted) const {
  inverted = 0;
  if (annotation_ == nullptr) return status::kMissing;
  if (annotation_->HasAttribute("RoughInvert")) {
    inverted = FirstInt(*annotation_, "RoughInvert").value_or(0);
    return status::kDone;
  }
  if (!annotation_->HasAttribute("GlobalParameter")) return status::kAbsent;
  if (const std::optional<int> packed = FirstInt(*annotation_, "GlobalParameter"))
    inverted = DecodeRoughnessParameter(*packed).inverted ? 1 : 0;
  return status::kDone;
}

int CC5TPSRoughnessInside::GetRoughMode(int& mode) const {
  mode = 1;
  if (annotation_ == nullptr) return status::kMissing;
  if (annotation_->HasAttribute("RoughMode")) {
    mode = FirstInt(*annotation_, "RoughMode").value_or(mode);
    return status::kDone;
  }
  const std::optional<std::string_view> first = FirstString(*annotation_, "Texts");
  if (!first) return status::kAbsent;
  const RichText text = ParseText(*first);
  if (!text.chars.empty()) mode = RoughnessModeOf(text.chars.front());
  return status::kDone;
}

int CC5TPSRoughnessInside::GetSubText(int position, std::optional<RichText>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  if (position < 1 || position > static_cast<int>(kRoughnessTextIndex.size()))
    return status::kOutOfRange;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (static_cast<std::size_t>(position) <= items.size()) {
    const CC5SpecObject& item = *items[static_cast<std::size_t>(position) - 1];
    if (item.GetObjectAttribute("TextString") == nullptr) return status::kMissing;
    if (const std::optional<std::string_view> sub = SubText(item)) {
      RichText plain;
      plain.chars = std::string(*sub);
      plain.symbols.assign(sub->size(), false);
      text = std::move(plain);
    }
    return status::kDone;
  }
  constexpr std::size_t kTexts = 9;
  const std::span<const std::string_view> texts = annotation_->GetValue("Texts").Strings();
  if (texts.size() < kTexts) return status::kAbsent;
  RichText parsed = ParseText(texts[static_cast<std::size_t>(kRoughnessTextIndex[position - 1])]);
  if (!parsed.chars.empty()) text = std::move(parsed);
  return status::kDone;
}

// ---- Datums and datum targets -----------------------------------------------------------------

int CC5TPSDatumInside::GetTextStyle(TextStyle& style) const {
  style.fontName.reset();
  style.color.reset();
  const int found = app_.GetTextStyle(style, true);
  if (found == status::kDone || kind_ == Kind::kDatum) return found;
  if (annotation_ == nullptr) return status::kMissing;
  const std::optional<std::string_view> text = FirstString(*annotation_, "RTFString");
  if (!text) return status::kMissing;
  CC5RtfParser parser;
  parser.Parse(*text, &style);
  return status::kDone;
}

int CC5TPSDatumInside::GetAnchor(int& anchor, std::array<double, 2>& position) const {
  return app_.GetAnchor(anchor, position);
}

int CC5TPSDatumInside::GetViewNormal(double& depth, std::array<double, 3>& normal) const {
  return app_.GetViewNormal(depth, normal);
}

int CC5TPSDatumInside::GetAngle(double& angle) const {
  angle = 0.0;
  if (annotation_ == nullptr) return status::kMissing;
  const CC5SpecAttribute* stored = annotation_->FindAttribute("AnnAngle");
  if (stored == nullptr) return status::kNoAttribute;
  if (!stored->value.HasValue() && kind_ == Kind::kDatum) return status::kNoValue;
  angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  return status::kDone;
}

int CC5TPSDatumInside::GetFrameMode(int& mode) const {
  if (annotation_ == nullptr) return status::kMissing;
  const int box = annotation_->GetIntAttribute("DisplayModeTextBox", -1);
  mode = box == 3 ? 1 : box == 4 ? 2 : 0;
  return status::kDone;
}

int CC5TPSDatumInside::GetLabel(std::optional<std::string>& label) const {
  label.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (items.empty()) return status::kMissing;
  const CC5SpecObject* text = items.front()->GetObjectAttribute("TextString");
  if (text == nullptr) return status::kMissing;
  const CC5SpecVal& value = text->GetLiteralValue();
  if (!value.HasValue()) return status::kNoValue;
  if (!value.Holds<CC5SpecValString>()) return status::kWrongKind;
  if (!value.Strings().empty()) label = std::string(value.Strings().front());
  return status::kDone;
}

int CC5TPSDatumInside::GetTargetCount(int& count) const {
  count = 0;
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TargetsBloc");
  if (bloc == nullptr) return status::kMissing;
  count = static_cast<int>(bloc->names.size());
  return status::kDone;
}

int CC5TPSDatumInside::GetTarget(int index, std::unique_ptr<CC5TPSShape>& target) const {
  target.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TargetsBloc");
  if (bloc == nullptr) return status::kMissing;
  if (index < 0 || static_cast<std::size_t>(index) > bloc->names.size()) return status::kOutOfRange;
  const int id = static_cast<std::size_t>(index) < bloc->names.size() ? bloc->names[index] : -1;
  const CC5SpecObject* object = FindAnnotation(blocks_, id);
  if (object == nullptr) return status::kMissing;
  target = CreateShape(*object, blocks_);
  return target ? status::kDone : status::kAbsent;
}

int CC5TPSDatumInside::GetAttachedDimension(std::unique_ptr<CC5TPSShape>& dimension) const {
  return MakeAttachedDimension(tolerancing_, blocks_, dimension);
}

namespace {

constexpr int kDiameterCode = 68;
constexpr int kSquareCode = 25;

bool IsSymbolAt(const RichText& text, std::size_t i, int code) {
  return i < text.Size() && text.IsSymbol(i) && static_cast<std::uint8_t>(text.chars[i]) == code;
}

std::optional<std::string_view> StoredRichText(const CC5SpecObject& annotation) {
  return FirstString(annotation, "RTFString");
}

}  // namespace

int CC5TPSDatumInside::GetUpperText(std::optional<std::string>& text, int& diameterMark) const {
  text.reset();
  diameterMark = 0;
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (!items.empty()) {
    if (items.front()->GetObjectAttribute("TextString") == nullptr) return status::kDone;
    if (const std::optional<std::string_view> sub = SubText(*items.front()))
      text = std::string(*sub);
    diameterMark = FirstInt(*annotation_, "HasDiameter").value_or(0);
    return status::kDone;
  }
  const std::optional<std::string_view> stored = StoredRichText(*annotation_);
  if (!stored) return status::kMissing;
  CC5RtfParser parser;
  const RichText parsed = parser.ParsePlain(*stored);
  if (parsed.chars.empty() || parsed.chars.front() == '\n') return status::kMissing;
  std::size_t at = 0;
  if (IsSymbolAt(parsed, at, kDiameterCode)) {
    diameterMark = 1;
    ++at;
  }
  if (at < parsed.Size() && parsed.chars[at] == '\n') return status::kMissing;
  if (IsSymbolAt(parsed, at, kSquareCode)) {
    diameterMark = 2;
    ++at;
  }
  const std::size_t lastBreak = parsed.chars.rfind('\n');
  if (at >= parsed.Size() || parsed.chars[at] == '\n' || lastBreak == std::string::npos ||
      lastBreak < at)
    return status::kMissing;
  text = parsed.chars.substr(at, lastBreak - at);
  return status::kDone;
}

int CC5TPSDatumInside::GetLowerText(std::optional<std::string>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  if (items.size() > 1) {
    if (const std::optional<std::string_view> sub = SubText(*items[1])) text = std::string(*sub);
    return status::kDone;
  }
  if (!annotation_->HasAttribute("RTFString")) return status::kMissing;
  const std::optional<std::string_view> stored = StoredRichText(*annotation_);
  if (!stored) return status::kAbsent;
  CC5RtfParser parser;
  const RichText parsed = parser.ParsePlain(*stored);
  const std::size_t firstBreak = parsed.chars.find('\n');
  if (firstBreak == std::string::npos) return status::kMissing;
  text = parsed.chars.substr(firstBreak + 1);
  return status::kDone;
}

// ---- Datum reference frames -------------------------------------------------------------------

int CC5TPSReferenceFrameInside::GetName(std::optional<std::string>& name) const {
  name.reset();
  if (tolerancing_.GetName().empty()) return status::kMissing;
  name = DisplayName(tolerancing_.GetName(), Kind::kReferenceFrame);
  return status::kDone;
}

int CC5TPSReferenceFrameInside::GetDatumLabels(
    std::array<std::optional<std::string>, 3>& labels) const {
  labels = {};
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("FrameBoxBloc");
  if (bloc == nullptr || blocks_.annotation == nullptr) return status::kDone;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int id = i < bloc->names.size() ? bloc->names[i] : -1;
    const CC5SpecObject* literal = blocks_.annotation->FindEntryById(id);
    if (literal == nullptr) return status::kDone;
    const CC5SpecVal& value = literal->GetLiteralValue();
    if (!value.HasValue()) return status::kNoValue;
    if (!value.Holds<CC5SpecValString>()) return status::kWrongKind;
    if (!value.Strings().empty()) labels[i] = std::string(value.Strings().front());
  }
  return status::kDone;
}

// ---- Dimensions -------------------------------------------------------------------------------

CC5TPSLinearDimensionInside::CC5TPSLinearDimensionInside(const CC5SpecObject& tolerancing,
                                                         const TPSBlocks& blocks)
    : CC5TPSAnnotation(Kind::kDimension, tolerancing, blocks) {
  if (annotation_ == nullptr) return;
  angleSector_ = FirstInt(*annotation_, "AngleSector").value_or(-1);
  const CC5SpecObject* early = annotation_->GetObjectAttribute("DimensionEarly");
  if (early == nullptr || TypeNameOf(*early) != "CATDrwDimensionEarly") return;
  dimension_ = early;
  const CC5SpecObjectData* inst = early->FindPrivateData("DimInst");
  if (inst == nullptr) return;
  for (const int id : inst->names) {
    const CC5SpecObject* part = blocks.drafting->FindDataObjectById(id);
    if (part == nullptr || !part->HasPrivateData()) continue;
    if (TypeNameOf(*part) == "CATDrwDimLinesEarly") lines_ = part;
    if (TypeNameOf(*part) == "CATDrwDimValueEarly") value_ = part;
  }
  if (inst->ints.size() > 1) dimensionType_ = inst->ints.front();
}

int CC5TPSLinearDimensionInside::GetDimensionType(int& type) const {
  constexpr int kLinear = 2, kLastType = 23;
  type = dimensionType_ == -1 || dimensionType_ > kLastType ? kLinear : dimensionType_;
  return status::kDone;
}

int CC5TPSLinearDimensionInside::ReadValue(std::string_view block, DimValue& value) const {
  value.texts.clear();
  value.value = -1.0;
  if (annotation_ != nullptr) {
    value.x = FirstDouble(*annotation_, "AnnPositionX").value_or(value.x);
    value.y = FirstDouble(*annotation_, "AnnPositionY").value_or(value.y);
  }
  if (value_ == nullptr || lines_ == nullptr) {
    ReadDimValue(nullptr, nullptr, value);
    return status::kAbsent;
  }
  ReadDimValue(value_->FindPrivateData(block), value_->FindPrivateData("DimValStyle"), value);
  constexpr std::size_t kMathDoubles = 13;
  if (const CC5SpecObjectData* math = lines_->FindPrivateData("DimMath");
      math != nullptr && math->doubles.size() >= kMathDoubles)
    value.mathDouble12 = math->doubles[12];
  return status::kDone;
}

int CC5TPSLinearDimensionInside::ReadTolerance(std::string_view block,
                                               DimTolerance& tolerance) const {
  tolerance = {};
  if (value_ == nullptr) return status::kAbsent;
  tolerance = ReadDimTolerance(value_->FindPrivateData(block));
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetValueFormat(int& format) const {
  format = -1;
  if (value_ == nullptr) return status::kAbsent;
  constexpr std::size_t kStyleInts = 12;
  const CC5SpecObjectData* style = value_->FindPrivateData("DimValStyle");
  if (style != nullptr && style->ints.size() >= kStyleInts && style->ints[9] >= 0 &&
      style->ints[9] <= 3)
    format = style->ints[9];
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetValueLayout(DimLayout& layout) const {
  layout.angle = annotation_ != nullptr ? FirstDouble(*annotation_, "AnnAngle").value_or(0.0) : 0.0;
  if (value_ == nullptr) {
    ReadDimLayout(nullptr, nullptr, nullptr, false, layout);
    return status::kAbsent;
  }
  const bool cumulated = dimension_ != nullptr && dimension_->FindPrivateData("DimCumul");
  ReadDimLayout(value_->FindPrivateData("DimValStyle"),
                dimension_ != nullptr ? dimension_->FindPrivateData("DimStyle") : nullptr,
                value_->FindPrivateData("DimValInst"), cumulated, layout);
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetDimensionLine(DimLine& line) const {
  line = {};
  line.angleSector = angleSector_;
  if (lines_ == nullptr) return status::kAbsent;
  ReadDimLine(lines_->FindPrivateData("DimMath"), lines_->FindPrivateData("DimLine"), line);
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetExtensionLines(DimExtLines& lines) const {
  if (lines_ == nullptr) {
    ReadDimExtLines(nullptr, nullptr, nullptr, lines);
    return status::kAbsent;
  }
  ReadDimExtLines(lines_->FindPrivateData("ExtensionLine"), lines_->FindPrivateData("Funnel"),
                  lines_->FindPrivateData("DimMath"), lines);
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetStyleFlag(int& flag) const {
  if (dimension_ == nullptr) return status::kMissing;
  const CC5SpecObjectData* style = dimension_->FindPrivateData("DimStyle");
  constexpr std::size_t kStyleInts = 8;
  flag = style != nullptr && style->ints.size() >= kStyleInts && style->ints[5] == 1 ? 1 : 0;
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetStyleCode(int& code) const {
  if (dimension_ == nullptr) return status::kMissing;
  code = 0;
  const CC5SpecObjectData* style = dimension_->FindPrivateData("DimStyle");
  constexpr int kLastCode = 7;
  if (style == nullptr || style->ints.size() < 2 || style->ints[1] < 0 ||
      style->ints[1] > kLastCode)
    return status::kAbsent;
  code = style->ints[1];
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetViewNormal(double& depth, std::array<double, 3>& normal) const {
  return app_.GetViewNormal(depth, normal);
}

std::optional<double> CC5TPSLinearDimensionInside::GetShownValue() const {
  if (annotation_ == nullptr) return std::nullopt;
  if (const std::optional<double> length = FirstDouble(*annotation_, "ValueAsLength"))
    return length;
  return FirstDouble(*annotation_, "ValueAsAngle");
}

int CC5TPSCoordDimensionInside::GetTexts(std::array<std::optional<std::string>, 3>& texts) const {
  texts = {};
  if (annotation_ == nullptr) return status::kMissing;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  for (std::size_t i = 0; i < texts.size() && i < items.size(); ++i)
    texts[i] = NonEmpty(SubText(*items[i]));
  return status::kDone;
}

int CC5TPSCoordDimensionInside::GetAnchor(int& anchor, std::array<double, 2>& position) const {
  return app_.GetAnchor(anchor, position);
}

int CC5TPSCoordDimensionInside::GetAngle(double& angle) const {
  angle = 0.0;
  if (annotation_ == nullptr) return status::kMissing;
  if (!annotation_->HasAttribute("AnnAngle")) return status::kNoAttribute;
  angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  return status::kDone;
}

int CC5TPSCoordDimensionInside::GetTextStyle(TextStyle& style) const {
  style.fontName.reset();
  if (annotation_ == nullptr) return status::kMissing;
  return app_.GetTextStyle(style, false);
}

// ---- Captures --------------------------------------------------------------------------------

namespace {

// Whether int `index` of a private data block is 1; false when the block holds fewer.
bool IntIsOne(const CC5SpecObject& object, std::string_view block, std::size_t index) {
  const CC5SpecObjectData* data = object.FindPrivateData(block);
  return data != nullptr && index < data->ints.size() && data->ints[index] == 1;
}

}  // namespace

int CC5TPSCaptureInside::IsShown(int& shown) const {
  shown = (annotation_ != nullptr ? annotation_->IsVisible() : tolerancing_.IsVisible()) ? 1 : 0;
  return status::kDone;
}

int CC5TPSCaptureInside::GetTextFrame(TextFrame& frame) const {
  if (annotation_ == nullptr) return status::kMissing;
  frame = ReadTextFrame(*annotation_, kTextFrame);
  return status::kDone;
}

int CC5TPSCaptureInside::Is3DView(bool& is3d) const {
  is3d = IntIsOne(tolerancing_, "3DView", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption1(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 1);
  return status::kDone;
}

int CC5TPSCaptureInside::GetViewOption2(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureViewBloc", 2);
  return status::kDone;
}

int CC5TPSCaptureInside::GetCaptureOption(bool& option) const {
  option = IntIsOne(tolerancing_, "CaptureBloc", 0);
  return status::kDone;
}

int CC5TPSCaptureInside::GetText(std::optional<std::string>& text) const {
  text.reset();
  const CC5SpecObjectData* bloc = tolerancing_.FindPrivateData("TextBloc");
  if (bloc != nullptr && !bloc->strings.empty()) text = std::string(bloc->strings.front());
  return status::kDone;
}

int CC5TPSCaptureInside::ManagesBodies(bool& manages) const {
  manages = tolerancing_.GetIntAttribute("TPSManageHideShowBody", 0) == 1;
  return status::kDone;
}

// ---- Projected views --------------------------------------------------------------------------

CC5TPSProjectedViewInside::CC5TPSProjectedViewInside(const CC5SpecObject& tolerancing,
                                                     const TPSBlocks& blocks)
    : tolerancing_(tolerancing), blocks_(blocks) {
  if (blocks.drafting != nullptr)
    draftingView_ = blocks.drafting->FindObjectById(FirstReference(tolerancing, "ViewBloc"));
  if (draftingView_ == nullptr || blocks.annotation == nullptr) return;

  const auto decoded = [&] {
    std::vector<const CC5SpecObject*> objects;
    for (const CC5SpecObject* object : blocks.annotation->GetDataObjects())
      if (object->HasPrivateData()) objects.push_back(object);
    return objects;
  }();
  // Dimensions that a datum or tolerance shows are reached through it, not through the view.
  std::unordered_set<int> attached;
  for (const CC5SpecObject* object : decoded) {
    const Kind kind = C5TPSKindOf(*object);
    if (kind == Kind::kTolerance || kind == Kind::kDatum)
      if (const int id = AttachedDimensionId(*object); id > 0) attached.insert(id);
  }
  for (const CC5SpecObject* object : decoded) {
    const Kind kind = C5TPSKindOf(*object);
    if (kind < Kind::kText || kind > Kind::kCapture || kind == Kind::kReferenceFrame ||
        kind == Kind::kLeader)
      continue;
    if ((kind == Kind::kDimension || kind == Kind::kCoordDimension) &&
        attached.contains(object->GetId()))
      continue;
    const CC5SpecObject* shown =
        blocks.drafting->FindObjectById(FirstReference(*object, "AnnotBloc"));
    const CC5SpecObject* view = DraftingViewOf(shown);
    if (view == nullptr || view->GetId() != draftingView_->GetId()) continue;
    members_.push_back(object->GetId());
    byKind_.emplace(kind, object->GetId());
  }
}

int CC5TPSProjectedViewInside::GetName(std::optional<std::string>& name) const {
  name.reset();
  const std::string_view stored = tolerancing_.GetName();
  if (stored.empty()) return status::kMissing;
  const std::size_t dot = stored.rfind('.');
  const std::string_view stem = stored.substr(0, dot);
  const std::string_view suffix = dot == std::string_view::npos ? "" : stored.substr(dot);
  constexpr std::string_view kStems[] = {"83ac740f150011d4949b0004ac96129fSectView",
                                         "83ac740f150011d4949b0004ac96129fSCutView",
                                         "83ac740f150011d4949b0004ac96129fProjView"};
  if (std::ranges::find(kStems, stem) == std::end(kStems)) {
    name = std::string(stored);
    return status::kDone;
  }
  if (draftingView_ == nullptr) return status::kMissing;
  const std::optional<int> type = FirstInt(*draftingView_, "Type");
  if (!type) return status::kDone;
  constexpr int kFront = 1, kSection = 9, kSectionCut = 10;
  const std::string_view word = *type == kFront        ? "Front View"
                                : *type == kSection    ? "Section View"
                                : *type == kSectionCut ? "Section Cut View"
                                                       : "View";
  name = std::string(word) + std::string(suffix);
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetViewAxis(std::array<double, 9>& axis) const {
  if (draftingView_ == nullptr) return status::kNoShape;
  const std::span<const double> values = AxisData(draftingView_);
  if (values.size() != kAxisValues) return status::kAbsent;
  std::ranges::copy(values, axis.begin());
  return status::kDone;
}

int CC5TPSProjectedViewInside::IsShown(int& shown) const {
  shown = tolerancing_.IsVisible() ? 1 : 0;
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotationCount(int& count) const {
  count = static_cast<int>(members_.size());
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotation(int index,
                                             std::unique_ptr<CC5TPSShape>& annotation) const {
  annotation.reset();
  if (index < 0 || static_cast<std::size_t>(index) > members_.size()) return status::kOutOfRange;
  if (static_cast<std::size_t>(index) == members_.size()) return status::kNoMember;
  const CC5SpecObject* object = FindAnnotation(blocks_, members_[static_cast<std::size_t>(index)]);
  if (object == nullptr) return status::kMissing;
  annotation = CreateShape(*object, blocks_);
  return annotation ? status::kDone : status::kNoShape;
}

int CC5TPSProjectedViewInside::GetAnnotationCountOfKind(Kind kind, int& count) const {
  count = static_cast<int>(byKind_.count(kind));
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotationOfKind(Kind kind, int index,
                                                   std::unique_ptr<CC5TPSShape>& annotation) const {
  annotation.reset();
  const auto [first, last] = byKind_.equal_range(kind);
  const auto count = std::distance(first, last);
  if (index < 0 || index > count) return status::kOutOfRange;
  if (index == count) return status::kMissing;
  const CC5SpecObject* object = FindAnnotation(blocks_, std::next(first, index)->second);
  if (object == nullptr) return status::kMissing;
  annotation = CreateShape(*object, blocks_);
  return annotation ? status::kDone : status::kNoShape;
}

}  // namespace quilmora::v5::annotation
