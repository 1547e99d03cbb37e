// tps_tolerance.cpp: the readers of geometric tolerances and roughness symbols.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

// Reads position, frame, style and text of geometric tolerances and roughness symbols from the
// drafting object in annotation_. For a tolerance, "BoxNumber" describes the rows: GetBoxCount and
// GetBoxCellCount turn it into limits, and GetBoxText checks against them before taking a string
// from the flat "StringList". Roughness values can be stored in more than one form, so those
// readers try the dedicated attribute first and fall back to a packed integer or to "Texts".
// Without a drafting object these readers return kMissing; the attached dimension is instead
// sought through tolerancing_ and blocks_.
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

// There is one stored value for each row, so the number of values is the row count.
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
  // The stored number is one more than the result: a stored 3 gives 2, which GetBoxText uses as
  // the highest cell index, counting from 0. If the values are not available as integers for this
  // row, the result is 0. On an earlier return cells keeps what the caller put there.
  cells = static_cast<std::size_t>(row) <= boxes.size() ? boxes[row - 1] - 1 : 0;
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetToleranceType(int row, int& type) const {
  if (annotation_ == nullptr) return status::kMissing;
  int rows = 0;
  GetBoxCount(rows);
  // Unlike GetBoxCellCount, this lets row 0 through; the next line then returns kDone and leaves
  // type as the caller set it.
  if (row < 0 || row > rows) return status::kOutOfRange;
  if (!annotation_->HasAttribute("ToleranceType") || row < 1) return status::kDone;
  const CC5SpecVal& types = annotation_->GetValue("ToleranceType");
  if (!types.Holds<CC5SpecValInt>()) {
    type = 0;
  } else {
    const std::span<const int> values = types.Ints();
    // The type list may be shorter than the row list. With three rows and two types, row 3 gives
    // -1, while a value that is not of integer kind gives 0 for every row.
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
  // Parsed for the style alone; the returned text is dropped. The lower text and the boxes have no
  // say in the style.
  parser.Parse(*upper, &parsed);
  style = std::move(parsed);
  return status::kDone;
}

namespace {

// The upper flag matters in one case: an attribute that exists but yields no string is kAbsent for
// the upper text and kDone without text for the lower one. A missing attribute is kAbsent for
// both.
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
  // The row must be checked before GetBoxCellCount is called, because that call's status is
  // ignored.
  if (row < 1 || row > rows || cell < 0) return status::kOutOfRange;
  GetBoxCellCount(row, cells);
  // The limit is inclusive: a stored box number of 3 gives cells = 2, so cells 0, 1 and 2 pass and
  // 3 is out of range.
  if (cell > cells) return status::kOutOfRange;
  const std::span<const int> boxes = annotation_->GetValue("BoxNumber").Ints();
  // Turns the row and cell into a position in the flat string list. A cell with no position, or
  // one past the end of the list, is reported as kDone with no text.
  const std::optional<std::size_t> index = CellIndex(boxes, row, cell);
  if (!index) return status::kDone;
  if (!annotation_->HasAttribute("StringList")) return status::kAbsent;
  const std::span<const std::string_view> strings = annotation_->GetValue("StringList").Strings();
  if (*index >= strings.size()) return status::kDone;
  text = ParseText(strings[*index]);
  return status::kDone;
}

int CC5TPSGeometricToleranceInside::GetAttachedDimension(
    std::unique_ptr<CC5TPSShape>& dimension) const {
  return MakeAttachedDimension(tolerancing_, blocks_, dimension);
}

// ---- Roughness symbols ------------------------------------------------------------------------

int CC5TPSRoughnessInside::GetPosition(TPSPosition& position) const {
  if (annotation_ == nullptr) return status::kMissing;
  position = {};
  position.z = Depth();
  // Takes a number only when the attribute holds exactly one. An empty list or one with two values
  // reads as 0.0, where the tolerance reader goes through FirstDouble.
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
  // A style object takes precedence, and the texts are then not parsed at all. Otherwise the style
  // comes from the first string of "Texts", whose parsed characters are dropped.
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
  // Both attributes must exist for either to be used. If just one is there it is ignored, and both
  // codes come from the packed parameter.
  if (annotation_->HasAttribute("RoughType") && annotation_->HasAttribute("RoughContactArea")) {
    type = FirstInt(*annotation_, "RoughType").value_or(type);
    contactArea = FirstInt(*annotation_, "RoughContactArea").value_or(contactArea);
    return status::kDone;
  }
  if (!annotation_->HasAttribute("GlobalParameter")) return status::kAbsent;
  // A packed attribute without an integer leaves both codes at 1 and still gives kDone.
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
  // This choice is made apart from the one in GetRoughType, so one symbol may take its inversion
  // from its own attribute and its type from the packed parameter.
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
  // Without a stored mode, the first character of the parsed first text decides it. If the parsed
  // text is empty, the mode stays 1 with kDone.
  if (!text.chars.empty()) mode = RoughnessModeOf(text.chars.front());
  return status::kDone;
}

int CC5TPSRoughnessInside::GetSubText(int position, std::optional<RichText>& text) const {
  text.reset();
  if (annotation_ == nullptr) return status::kMissing;
  // Positions count from 1, and the index table sets the upper limit for both storage forms below.
  if (position < 1 || position > static_cast<int>(kRoughnessTextIndex.size()))
    return status::kOutOfRange;
  const SpecObjects items = annotation_->GetObjects("SubtextList");
  // The choice is made for each position: with two items in the list, positions 1 and 2 come from
  // it, and a valid position 3 falls through to "Texts".
  if (static_cast<std::size_t>(position) <= items.size()) {
    const CC5SpecObject& item = *items[static_cast<std::size_t>(position) - 1];
    if (item.GetObjectAttribute("TextString") == nullptr) return status::kMissing;
    if (const std::optional<std::string_view> sub = SubText(item)) {
      RichText plain;
      plain.chars = std::string(*sub);
      // This text is taken as it stands, without parsing, so each character gets a false flag to
      // keep symbols as long as chars.
      plain.symbols.assign(sub->size(), false);
      text = std::move(plain);
    }
    return status::kDone;
  }
  constexpr std::size_t kTexts = 9;
  const std::span<const std::string_view> texts = annotation_->GetValue("Texts").Strings();
  // All nine strings must be there, even if the one wanted lies near the front. This is the sole
  // check on the list, so values in kRoughnessTextIndex must stay from 0 to 8.
  if (texts.size() < kTexts) return status::kAbsent;
  RichText parsed = ParseText(texts[static_cast<std::size_t>(kRoughnessTextIndex[position - 1])]);
  // An empty string is reported as kDone with no text, not as an empty RichText.
  if (!parsed.chars.empty()) text = std::move(parsed);
  return status::kDone;
}

}  // namespace quilmora::v5::annotation
