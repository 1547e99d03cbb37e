// records.cpp: walks a set's views and reads each annotation into a record, as the host needs it.
#include "model-v5/annotation/records.h"

#include <fmt/core.h>

#include <algorithm>
#include <numbers>

#include "model-v5/container/doc_prop.h"
#include "model-v5/product/product.h"

namespace quilmora::v5::annotation {
namespace {

// Opens a document's annotation containers and turns the shapes of its annotation set into plain
// records. DocumentAnnotations reads the blocks and obtains the set; BuildAnnotationRecords then
// goes through its views and passes each member to ReadAnnotation, which picks a reader by the
// shape's class. The readers share helpers for name, leaders and placement, and build one display
// text from the separate rich texts. A reader returns nothing when a part it cannot do without is
// unreadable, and the view then goes on without that annotation. Linked parts and products are
// opened through the same block reading.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr int kThreadPrefix = 26;

template <class Shape>
const Shape* As(const std::unique_ptr<CC5TPSShape>& shape) {
  // Gives null for a shape of another class and for an empty pointer alike, so callers need only
  // one test.
  return dynamic_cast<const Shape*>(shape.get());
}

std::string NameOf(const CC5TPSShape& shape) {
  std::optional<std::string> name;
  shape.GetName(name);
  return name.value_or("");
}

void ReadCommon(const CC5TPSAnnotation& shape, AnnotationRecord& record) {
  record.kind = shape.GetKind();
  int shown = 1;
  // A shape that cannot say counts as shown.
  if (shape.IsShown(shown) == status::kDone) record.shown = shown != 0;
  shape.GetLayer(record.layer);
  record.name = NameOf(shape);
}

void ReadLeaders(const CC5TPSAnnotation& shape, AnnotationRecord& record) {
  int count = 0;
  shape.GetLeaderCount(count);
  // A leader that cannot be read is passed over, so positions in the record may differ from the
  // shape's indices.
  for (int i = 0; i < count; ++i)
    if (Leader leader; shape.GetLeader(i, leader) == status::kDone)
      record.leaders.push_back(std::move(leader));
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    // Empty parts take no separator with them: "A", "" and "B" joined by a space give "A B".
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Dimension texts name their symbols between angle brackets.
std::string ExpandSymbolNames(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('<', at);
    // Without an opening bracket, close takes the same npos, so the one test below covers both a
    // missing "<" and a missing ">" and copies the rest as it stands.
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const std::optional<int> code = SymbolCodeByName(text.substr(open + 1, close - open - 1));
    const SymbolInfo* symbol = code ? FindSymbol(*code) : nullptr;
    // A known symbol without text of its own becomes "M". An unknown name stays as written,
    // brackets included, so nothing of the text is lost.
    if (symbol != nullptr)
      out += symbol->utf8.empty() ? std::string("M") : std::string(symbol->utf8);
    else
      out += text.substr(open, close - open + 1);
    at = close + 1;
  }
  return out;
}

std::string FormatNumber(double value) {
  // Six decimals always leave a point in the text, which stops the trimming of zeros: 100 goes
  // from "100.000000" to "100." and then "100", and 12.5 gives "12.5".
  std::string text = fmt::format("{:.6f}", value);
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
  return text == "-0" ? "0" : text;
}

std::optional<AnnotationRecord> ReadText(const CC5TPSTextInside& shape) {
  AnnotationRecord record;
  ReadCommon(shape, record);
  TextPosition position;
  std::optional<TextStyle> style;
  // Place and style are both required here, while a missing frame only leaves the record's
  // defaults.
  if (shape.GetTextPosition(position, style) != status::kDone || !style) return std::nullopt;
  TextFrame frame;
  if (shape.GetTextFrame(frame) == status::kDone) {
    record.frameType = frame.frameType;
    record.anchor = frame.anchor;
    record.lineSpacing = frame.lineSpacing;
  }
  ReadLeaders(shape, record);
  record.position = {position.x, position.y, position.z};
  // Stored in degrees, passed on in radians.
  record.angle = position.angle * kRadiansPerDegree;
  record.parallelToScreen = position.parallelToScreen;
  record.wrappingWidth = position.wrappingWidth;
  record.style = std::move(style);
  record.richText = position.text;
  record.text = DisplayText(position.text);
  return record;
}

std::optional<AnnotationRecord> ReadWeld(const CC5TPSWeldInside& shape) {
  AnnotationRecord record;
  // The kind is set directly, and neither layer, place, style nor leaders are read for a weld.
  record.kind = Kind::kWeld;
  int shown = 1;
  if (shape.IsShown(shown) == status::kDone) record.shown = shown != 0;
  record.name = NameOf(shape);
  std::vector<std::string> texts;
  constexpr int kEncodedTexts = 5;
  // The test is on the text itself, not on the call's status, so absent texts leave no gap in the
  // joined line.
  for (int i = 0; i < kEncodedTexts; ++i)
    if (std::optional<RichText> text; shape.GetEncodedText(i, text), text)
      texts.push_back(DisplayText(*text));
  record.text = Joined(texts, " ");
  return record;
}

// What tolerances and roughness symbols share: the frame, the style and the place. False when the
// place cannot be read.
template <class Shape>
bool ReadFramedPlacement(const Shape& shape, AnnotationRecord& record) {
  // Frame and style are optional and only the position decides. On false the record is already
  // partly filled, so callers drop it.
  ReadCommon(shape, record);
  TextFrame frame;
  if (shape.GetTextFrame(frame) == status::kDone) {
    record.frameType = frame.frameType;
    record.anchor = frame.anchor;
  }
  if (std::optional<TextStyle> style; shape.GetTextStyle(style) == status::kDone)
    record.style = std::move(style);
  TPSPosition position;
  if (shape.GetPosition(position) != status::kDone) return false;
  record.position = {position.x, position.y, position.z};
  record.angle = position.angle * kRadiansPerDegree;
  return true;
}

std::optional<AnnotationRecord> ReadTolerance(const CC5TPSGeometricToleranceInside& shape) {
  AnnotationRecord record;
  if (!ReadFramedPlacement(shape, record)) return std::nullopt;
  std::optional<RichText> upper, lower;
  shape.GetUpperText(upper);
  shape.GetLowerText(lower);
  if (upper) record.upperText = *upper;
  if (lower) record.lowerText = *lower;
  int rows = 0;
  shape.GetBoxCount(rows);
  // The display text is built line by line: the upper text, one line for each row, then the lower
  // text. Joined leaves out the empty ones.
  std::vector<std::string> lines{DisplayText(record.upperText)};
  // Without rows it keeps its texts, style and place, but no leaders.
  if (rows <= 0) {
    lines.push_back(DisplayText(record.lowerText));
    record.text = Joined(lines, "\n");
    return record;
  }
  // Rows count from 1. Within a row, cell 0 is the first box and cells 1 to count are the others.
  for (int r = 1; r <= rows; ++r) {
    ToleranceRow row;
    shape.GetToleranceType(r, row.toleranceType);
    std::optional<RichText> cell;
    if (shape.GetBoxText(r, 0, cell); cell) row.firstBox = *cell;
    std::vector<std::string> cells{DisplayText(row.firstBox)};
    int count = 0;
    shape.GetBoxCellCount(r, count);
    for (int c = 1; c <= count; ++c) {
      shape.GetBoxText(r, c, cell);
      // An absent text still adds an empty box, so the columns keep their places in the record,
      // while the display text skips it.
      row.boxes.push_back(cell.value_or(RichText{}));
      cells.push_back(DisplayText(row.boxes.back()));
    }
    lines.push_back(Joined(cells, " "));
    record.rows.push_back(std::move(row));
  }
  lines.push_back(DisplayText(record.lowerText));
  ReadLeaders(shape, record);
  record.text = Joined(lines, "\n");
  return record;
}

std::optional<AnnotationRecord> ReadRoughness(const CC5TPSRoughnessInside& shape) {
  AnnotationRecord record;
  if (!ReadFramedPlacement(shape, record)) return std::nullopt;
  ReadLeaders(shape, record);
  std::vector<std::string> texts;
  // The sub texts count from 1, up to the size of the index table.
  for (int i = 1; i <= static_cast<int>(kRoughnessTextIndex.size()); ++i)
    if (std::optional<RichText> text; shape.GetSubText(i, text), text)
      texts.push_back(DisplayText(*text));
  record.text = Joined(texts, " ");
  return record;
}

DatumTargetRecord ReadTargetTexts(const CC5TPSDatumInside& shape) {
  DatumTargetRecord target;
  std::optional<std::string> upper, lower;
  int mark = 0;
  // The mark comes back with the upper text; any value but 0 means that a diameter sign precedes
  // it.
  shape.GetUpperText(upper, mark);
  shape.GetLowerText(lower);
  target.upper = upper.value_or("");
  target.lower = lower.value_or("");
  target.hasDiameter = mark != 0;
  return target;
}

std::string TargetText(const DatumTargetRecord& target) {
  const std::string diameter = target.hasDiameter ? std::string(FindSymbol(68)->utf8) : "";
  // The sign is attached without a space: upper "10" and lower "A1" give the sign, then "10 A1".
  return Joined({diameter + target.upper, target.lower}, " ");
}

// The part that datums and their targets share; empty when the datum's style cannot be read.
bool ReadDatumPart(const CC5TPSDatumInside& shape, AnnotationRecord& record) {
  ReadCommon(shape, record);
  TextStyle style;
  // The style is the one part required; anchor, angle, direction and leaders are read without
  // testing their results.
  if (shape.GetTextStyle(style) != status::kDone) return false;
  record.style = std::move(style);
  std::array<double, 2> position{0.0, 0.0};
  shape.GetAnchor(record.anchor, position);
  shape.GetAngle(record.angle);  // Passed on as stored.
  double depth = 0.0;
  shape.GetViewNormal(depth, record.direction);
  // The anchor gives two coordinates, and the depth along the view normal serves as the third.
  record.position = {position[0], position[1], depth};
  ReadLeaders(shape, record);
  return true;
}

std::optional<AnnotationRecord> ReadDatum(const CC5TPSDatumInside& shape) {
  AnnotationRecord record;
  // Targets and datums share one class, so only the kind tells them apart. A target fills its own
  // texts; a datum has a label and collects the texts of its targets.
  if (shape.GetKind() == Kind::kDatumTarget) {
    record.target = ReadTargetTexts(shape);
    if (!ReadDatumPart(shape, record)) return std::nullopt;
    record.text = TargetText(record.target);
    return record;
  }
  std::optional<std::string> label;
  shape.GetLabel(label);
  record.label = label.value_or("");
  int targets = 0;
  shape.GetTargetCount(targets);
  for (int i = 0; i < targets; ++i) {
    std::unique_ptr<CC5TPSShape> target;
    // A target that cannot be read, or is not of the datum class, is left out and the datum itself
    // is kept.
    if (shape.GetTarget(i, target) != status::kDone) continue;
    if (const auto* datumTarget = As<CC5TPSDatumInside>(target))
      record.targets.push_back(ReadTargetTexts(*datumTarget));
  }
  if (!ReadDatumPart(shape, record)) return std::nullopt;
  record.text = record.label;
  return record;
}

std::string DimensionText(const CC5TPSLinearDimensionInside& shape) {
  DimValue value;
  shape.GetMainValue(value);
  std::vector<std::string> parts;
  // The first text names the font; the others surround the value.
  for (std::size_t i = 1; i < value.texts.size(); ++i)
    if (value.texts[i]) parts.push_back(ExpandSymbolNames(*value.texts[i]));
  std::string number;
  // The shown value wins over the stored one. A negative stored value is not printed, and then the
  // texts stand alone.
  if (const std::optional<double> shown = shape.GetShownValue())
    number = FormatNumber(*shown);
  else if (value.value >= 0.0)
    number = FormatNumber(value.value);
  // Every text goes in front of the number: "R" with 12.5 gives "R12.5".
  std::string text = Joined(parts, "") + number;
  DimTolerance tolerance;
  shape.GetMainTolerance(tolerance);
  std::vector<std::string> tolerances;
  for (const std::optional<std::string>& part : tolerance.texts)
    if (part) tolerances.push_back(*part);
  // The numbers stand in only when the tolerance has no texts and at least one of them is not 0.
  // Values of 0.1 and -0.1 give "+0.1 -0.1", after a space behind the value.
  if (tolerances.empty() && tolerance.present &&
      (tolerance.values[0] != 0 || tolerance.values[1] != 0))
    tolerances = {fmt::format("{:+}", tolerance.values[0]),
                  fmt::format("{:+}", tolerance.values[1])};
  return Joined({text, Joined(tolerances, " ")}, " ");
}

std::optional<AnnotationRecord> ReadDimension(const CC5TPSLinearDimensionInside& shape) {
  AnnotationRecord record;
  ReadCommon(shape, record);
  DimValue value;
  // The result is not tested: a dimension gives a record even when its value cannot be read, with
  // whatever the value then holds.
  shape.GetMainValue(value);
  double depth = 0.0;
  shape.GetViewNormal(depth, record.direction);
  record.position = {value.x, value.y, depth};
  record.style = value.style;
  ReadLeaders(shape, record);
  record.text = DimensionText(shape);
  shape.GetDimensionType(record.dimensionType);
  shape.GetMainTolerance(record.dimensionTolerance);
  record.shownValue = shape.GetShownValue();
  // Moved last, because position and style are taken from the value above.
  record.dimensionValue = std::move(value);
  return record;
}

std::optional<AnnotationRecord> ReadCoordDimension(const CC5TPSCoordDimensionInside& shape) {
  AnnotationRecord record;
  ReadCommon(shape, record);
  std::array<std::optional<std::string>, 3> texts;
  shape.GetTexts(texts);
  std::array<double, 2> position{0.0, 0.0};
  shape.GetAnchor(record.anchor, position);
  shape.GetAngle(record.angle);
  double depth = 0.0;
  shape.GetViewNormal(depth, record.direction);
  record.position = {position[0], position[1], depth};
  // Unlike for a datum, an unreadable style here only leaves the style unset.
  if (TextStyle style; shape.GetTextStyle(style) == status::kDone) record.style = std::move(style);
  ReadLeaders(shape, record);
  record.text = Joined({texts[0].value_or(""), texts[1].value_or(""), texts[2].value_or("")}, " ");
  return record;
}

// Captures reach the host by their name and shown state only.
std::optional<AnnotationRecord> ReadCapture(const CC5TPSCaptureInside& shape) {
  AnnotationRecord record;
  record.kind = Kind::kCapture;
  int shown = 1;
  shape.IsShown(shown);
  record.shown = shown != 0;
  record.name = NameOf(shape);
  return record;
}

std::vector<int> GeometryIdsOf(const CC5TPSAnnotation& shape) {
  std::vector<int> ids;
  int count = 0;
  // An unreadable count gives no ids. Ids that repeat are kept once, at their first place.
  if (shape.GetGeometryCount(count) != status::kDone) return ids;
  for (int i = 0; i < count; ++i)
    if (int id = 0;
        shape.GetGeometryId(i, id) == status::kDone && std::ranges::find(ids, id) == ids.end())
      ids.push_back(id);
  return ids;
}

std::optional<AnnotationRecord> ReadAnnotationOfKind(const std::unique_ptr<CC5TPSShape>& shape) {
  // The tests run in order and the first class that fits decides.
  if (const auto* capture = As<CC5TPSCaptureInside>(shape)) return ReadCapture(*capture);
  if (const auto* weld = As<CC5TPSWeldInside>(shape)) return ReadWeld(*weld);
  if (const auto* text = As<CC5TPSTextInside>(shape)) return ReadText(*text);
  if (const auto* tolerance = As<CC5TPSGeometricToleranceInside>(shape))
    return ReadTolerance(*tolerance);
  if (const auto* roughness = As<CC5TPSRoughnessInside>(shape)) return ReadRoughness(*roughness);
  if (const auto* datum = As<CC5TPSDatumInside>(shape)) return ReadDatum(*datum);
  if (const auto* dimension = As<CC5TPSLinearDimensionInside>(shape))
    return ReadDimension(*dimension);
  if (const auto* coord = As<CC5TPSCoordDimensionInside>(shape)) return ReadCoordDimension(*coord);
  // An empty pointer ends here too, since none of the casts above succeeds on it.
  return std::nullopt;
}

std::optional<AnnotationRecord> ReadAnnotation(const std::unique_ptr<CC5TPSShape>& shape) {
  std::optional<AnnotationRecord> record = ReadAnnotationOfKind(shape);
  // Geometry ids are added in this one place for whatever reader ran, so the readers themselves
  // need not fetch them.
  if (const auto* annotation = As<CC5TPSAnnotation>(shape); record && annotation != nullptr)
    record->geometryIds = GeometryIdsOf(*annotation);
  // Links are read only for flag notes, which share the class of plain texts and differ by their
  // kind.
  if (const auto* flag = As<CC5TPSTextInside>(shape);
      record && flag != nullptr && flag->GetKind() == Kind::kFlagNote) {
    int count = 0;
    flag->GetLinkCount(count);
    for (int i = 0; i < count; ++i)
      if (std::string path; flag->GetLink(i, path) == status::kDone)
        record->hyperlinks.push_back(std::move(path));
  }
  return record;
}

std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  // Right-handed: x (1, 0, 0) and y (0, 1, 0) give (0, 0, 1), which is how a view's normal comes
  // from its axes.
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

std::optional<AnnotationRecord> ReadAnnotationRecord(const std::unique_ptr<CC5TPSShape>& shape) {
  return ReadAnnotation(shape);
}

std::string DisplayText(const RichText& text) {
  std::string out;
  for (std::size_t i = 0; i < text.Size(); ++i) {
    // The cast to unsigned keeps codes above 127 from turning negative before the lookup.
    const auto code = static_cast<std::uint8_t>(text.chars[i]);
    if (!text.IsSymbol(i)) {
      out += text.chars[i];
    } else if (code == kThreadPrefix) {
      out += 'M';
    } else if (const SymbolInfo* symbol = FindSymbol(code)) {
      out += symbol->utf8;
    }
  }
  return out;
}

std::optional<AnnotationSetRecord> BuildAnnotationRecords(const CC5TPSSetInside& set,
                                                          VisibilityFilter filter) {
  bool editorVisible = true;
  // A set that cannot say whether the editor shows it is treated as not shown.
  if (set.IsEditorVisible(editorVisible) != status::kDone || !editorVisible) return std::nullopt;
  int shown = 1;
  set.IsShown(shown);
  // The filter's own number is compared with the shown state, so its values other than kAll must
  // match the numbers that IsShown gives. Only the set is filtered; hidden views and annotations
  // stay in, marked by their shown fields.
  if (filter != VisibilityFilter::kAll && shown != static_cast<int>(filter)) return std::nullopt;
  AnnotationSetRecord record;
  record.setName = NameOf(set);
  std::optional<std::string> standard;
  set.GetStandardName(standard);
  record.standard = standard.value_or("");
  int views = 0;
  if (set.GetCount(Kind::kView, views) != status::kDone || views < 1) return std::nullopt;
  for (int v = 0; v < views; ++v) {
    std::unique_ptr<CC5TPSShape> shape;
    set.GetShape(Kind::kView, v, shape);
    const auto* view = As<CC5TPSProjectedViewInside>(shape);
    std::array<double, 9> axis{};
    // The nine numbers are the x axis, the y axis and the origin, three each. A view without them
    // cannot be placed and is skipped with all its annotations.
    if (view == nullptr || view->GetViewAxis(axis) != status::kDone) continue;
    AnnotationViewRecord viewRecord;
    viewRecord.xAxis = {axis[0], axis[1], axis[2]};
    viewRecord.yAxis = {axis[3], axis[4], axis[5]};
    viewRecord.origin = {axis[6], axis[7], axis[8]};
    viewRecord.normal = Cross(viewRecord.xAxis, viewRecord.yAxis);
    int viewShown = 1;
    view->IsShown(viewShown);
    viewRecord.shown = viewShown != 0;
    viewRecord.name = NameOf(*view);
    int count = 0;
    view->GetAnnotationCount(count);
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<CC5TPSShape> member;
      if (view->GetAnnotation(i, member) != status::kDone) continue;
      if (std::optional<AnnotationRecord> annotation = ReadAnnotation(member))
        viewRecord.annotations.push_back(std::move(*annotation));
    }
    // A view is kept even when none of its annotations could be read.
    record.views.push_back(std::move(viewRecord));
  }
  return record;
}

namespace {

// One of a document's containers as a block, null when the document has none.
std::unique_ptr<CC5SpecBlock> ReadBlock(const C5File& file, std::string_view name,
                                        SpecContainer kind, const CC5DocProp& properties) {
  // The lookup holds the properties by reference, so they have to be filled before a block is read
  // and to last as long as the lookup is used.
  const SpecReadOptions options{false, [&](int key) { return properties.FindIdentifier(key); }};
  const C5ContainerEntry* entry = file.FindContainer(name);
  // A missing container is an ordinary case and gives null; damage shows only in the status of a
  // block that was made.
  if (entry == nullptr) return nullptr;
  return std::make_unique<CC5SpecBlock>(file.ReadContainer(entry), kind, options);
}

// A part or product that a capture shows annotations of, read as the document is for its own.
class LinkedDocument final : public TPSLinkedDocument {
 public:
  LinkedDocument(const C5File& file, bool product)
      : properties_(file.ReadStream("CATDocumentProperty")),
        annotation_(product
                        ? ReadBlock(file, "CATTTRSCont", SpecContainer::kTolerancing, properties_)
                        : ReadBlock(file, "CATPrtCont", SpecContainer::kPart, properties_)),
        drafting_(ReadBlock(file, "CATDrwCont", SpecContainer::kDrawing, properties_)),
        camera_(ReadBlock(file, "CATCameraContainer", SpecContainer::kCamera, properties_)) {
    // These are plain pointers to this object's own members, so they last only as long as the
    // object does.
    blocks = {.annotation = annotation_.get(),
              .drafting = drafting_.get(),
              .documentLevel = annotation_ != nullptr ? annotation_->GetLevel() : 0,
              .properties = &properties_,
              .camera = camera_.get()};
  }

  bool HoldsAnnotations() const { return annotation_ != nullptr && drafting_ != nullptr; }

 private:
  // Declared first on purpose of order: members are initialised in the order of declaration, and
  // the blocks read below it already use the properties.
  CC5DocProp properties_;
  std::unique_ptr<CC5SpecBlock> annotation_, drafting_, camera_;
};

std::shared_ptr<const TPSLinkedDocument> OpenLinkedDocument(const os::Path& path, bool product) {
  C5File file;
  // The file lives only in this function; what the linked document needs is taken from it during
  // construction.
  if (file.Open(path) != file_status::kOk) return nullptr;
  auto linked = std::make_shared<const LinkedDocument>(file, product);
  // Both blocks are needed, so a document with only one of them counts as not found.
  return linked->HoldsAnnotations() ? linked : nullptr;
}

}  // namespace

std::shared_ptr<const TPSLinkedDocument> OpenLinkedPart(std::string_view path) {
  return OpenLinkedDocument(os::Path(std::string(path)), false);
}

TPSPartOpener LinkedProductsOf(const CC5Product& product) {
  // The product is held by reference, so the returned opener must not outlive it.
  return [&product](std::string_view path) -> std::shared_ptr<const TPSLinkedDocument> {
    const CC5ProdApp* linked = product.FindLinkedDocument(path);
    return linked != nullptr ? OpenLinkedDocument(linked->GetPath(), true) : nullptr;
  };
}

DocumentAnnotations::DocumentAnnotations(const C5File& file, bool product,
                                         TPSPartOpener openProduct) {
  // Has to come first, because every later block looks its identifiers up here.
  properties_ = CC5DocProp(file.ReadStream("CATDocumentProperty"));
  const auto read = [&](std::string_view name, SpecContainer kind) {
    return ReadBlock(file, name, kind, properties_);
  };
  const auto damage = [&](std::string_view name, const CC5SpecBlock& block) {
    problems_.push_back(fmt::format("annotations: {} is damaged: {}", name, block.GetError()));
  };
  // A part's feature tree is read, and its damage reported, with the part itself.
  const std::string_view source = product ? "CATTTRSCont" : "CATPrtCont";
  annotation_ = read(source, product ? SpecContainer::kTolerancing : SpecContainer::kPart);
  // A document without the source container has no annotations, which is not a problem to report,
  // so set_ is left as it was.
  if (annotation_ == nullptr) return;
  if (product && annotation_->GetStatus() == SpecReadStatus::kDamaged) damage(source, *annotation_);
  drafting_ = read("CATDrwCont", SpecContainer::kDrawing);
  camera_ = read("CATCameraContainer", SpecContainer::kCamera);
  // The blocks point at this object's members, so whatever keeps these pointers depends on the
  // object staying alive and in place.
  const TPSBlocks blocks{.annotation = annotation_.get(),
                         .drafting = drafting_.get(),
                         .documentLevel = annotation_->GetLevel(),
                         .properties = &properties_,
                         .camera = camera_.get(),
                         .openPart = OpenLinkedPart,
                         .openProduct = std::move(openProduct)};
  CC5TPSSetInside set = product ? CC5TPSSetInside::Link(blocks) : CC5TPSSetInside::Scan(blocks);
  // Tested before the drafting block, so a document without a set is not reported for lacking
  // drafting objects.
  if (!set.HasSetObject()) return;
  if (drafting_ == nullptr) {
    problems_.push_back("annotations: the document has no drafting objects to show them");
    return;
  }
  // Damage is reported but does not stop the set from being used, so whatever could be read still
  // shows.
  if (drafting_->GetStatus() == SpecReadStatus::kDamaged) damage("CATDrwCont", *drafting_);
  set_ = std::move(set);
}

}  // namespace quilmora::v5::annotation
