// dimension.cpp: reads a dimension through its early, lines and value objects.
#include "model-v5/drawing/dimension.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model-v5/drawing/drawing_document.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// The measured value and the points of "DimMath" are there only when it has this many doubles.
constexpr std::size_t kMathDoubles = 13;

// The two limits count differently: `ints` is the highest index the caller will read, while
// `doubles` is a number of values. HasMore(style, 7) needs at least eight ints, so ints[7] can
// then be read. A null block gives false, so callers can pass the result of Block() unchecked.
bool HasMore(const CC5SpecObjectData* block, std::size_t ints, std::size_t doubles = 0) {
  return block != nullptr && block->ints.size() > ints && block->doubles.size() >= doubles;
}

// Early objects carry their type as their name.
bool IsOfLateType(const CC5SpecObject& object, std::string_view type) {
  // Either match is enough, so the same test serves objects with a late type and those that have
  // just a name.
  return object.GetLateTypeName() == type || object.GetName() == type;
}

// An index past the end and an empty string both come back as no text, so callers need no bounds
// check and cannot tell the two apart. The result is a copy and does not depend on the block
// afterwards.
std::optional<std::string> CopyText(const CC5SpecObjectData& block, std::size_t at) {
  if (at >= block.strings.size() || block.strings[at].empty()) return std::nullopt;
  return std::string(block.strings[at]);
}

}  // namespace

// Every early return leaves the remaining parts unset. The object can therefore exist with some of
// `early_`, `lines_` and `value_` missing, and the getters test the part they need.
CC5DrwDimensionInside::CC5DrwDimensionInside(const CC5SpecObject* object,
                                             const CC5DrwDocumentInside& document)
    : CC5DrwAnnotationEntity(object, document) {
  if (object == nullptr) return;
  // -1 means that the dimension has no angle sector, and later code tests for exactly that value
  // to tell an angular dimension from the others. An attribute that is present but yields no int
  // keeps the member's initial value. This runs before the early object is looked up, so it holds
  // even when that object is missing.
  angleSector_ = object->HasAttribute("AngleSector")
                     ? FirstInt(*object, "AngleSector").value_or(angleSector_)
                     : -1;
  const CC5SpecObject* early = object->GetObjectAttribute("DimensionEarly");
  if (early == nullptr || !IsOfLateType(*early, "CATDrwDimensionEarly")) return;
  early_ = early;
  const CC5SpecObjectData* inst = early->FindPrivateData("DimInst");
  const CC5SpecBlock* block = document.GetSpecBlock();
  if (inst == nullptr || block == nullptr) return;
  if (inst->ints.size() > 1) valueSelector_ = inst->ints[0];
  // The early object names its parts, which need not follow it in the block.
  for (const int id : inst->names) {
    // An id that finds no object is skipped, not treated as an error. If two parts have the same
    // type, the later one in `names` wins.
    const CC5SpecObject* part = block->FindDataObjectById(id);
    if (part == nullptr) continue;
    if (IsOfLateType(*part, "CATDrwDimLinesEarly")) lines_ = part;
    if (IsOfLateType(*part, "CATDrwDimValueEarly")) value_ = part;
  }
}

// Passing a null owner through as a null block lets the getters make one check that covers both a
// missing part and a missing block.
const CC5SpecObjectData* CC5DrwDimensionInside::Block(const CC5SpecObject* owner,
                                                      std::string_view name) const {
  return owner != nullptr ? owner->FindPrivateData(name) : nullptr;
}

// The place of the name depends on the parent's type: under a dimension system the parent carries
// it, under a dress-up container the dimension itself does. Under any other parent the answer is
// kAbsent.
DrwResult<std::optional<std::string>> CC5DrwDimensionInside::GetName() const {
  const CC5SpecObject* parent = object_ != nullptr ? object_->GetParent() : nullptr;
  if (parent == nullptr) return {Status::kNoObject};
  if (parent->GetTypeIndex() == drafting::kDimSystem)
    return {Status::kDone, parent->GetDisplayName()};
  if (parent->GetTypeIndex() == drafting::kDressUpContainer)
    return {Status::kDone, object_->GetDisplayName()};
  return {Status::kAbsent};
}

// Just two pairs of ints 6 and 7 have a mode: (1, 1) gives 1 and (2, 1) gives 2. Any other pair,
// like a short or missing block, gives kDone with the default value.
DrwResult<int> CC5DrwDimensionInside::GetStyleMode() const {
  if (early_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* style = Block(early_, "DimStyle");
  if (!HasMore(style, 7)) return {Status::kDone};
  const int a = style->ints[6], b = style->ints[7];
  if (a == 1 && b == 1) return {Status::kDone, 1};
  if (a == 2 && b == 1) return {Status::kDone, 2};
  return {Status::kDone};
}

// Without an early object the type stays 0. A missing parent changes the status but not the value,
// so the type worked out so far is returned along with kNoObject.
DrwResult<int> CC5DrwDimensionInside::GetDimensionType() const {
  if (object_ == nullptr) return {Status::kNoObject};
  int type = 0;
  if (early_ != nullptr) {
    if (const CC5SpecObjectData* style = Block(early_, "DimStyle"); HasMore(style, 7))
      type = style->ints[5];
    // An angle sector replaces the stored type: a stored 1 becomes 3, and anything else, including
    // the 0 left by a short style block, becomes 2.
    if (angleSector_ != -1) type = type == 1 ? 3 : 2;
  }
  if (object_->GetParent() == nullptr) return {Status::kNoObject, type};
  return {Status::kDone, type};
}

// The measure is the last of the thirteen doubles, in radians for an angle and millimetres
// otherwise, as DrwMeasureText takes it. A shorter block gives kDone with the default value, so
// the status alone does not show that a measure was stored.
DrwResult<double> CC5DrwDimensionInside::GetMeasure() const {
  if (lines_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* math = Block(lines_, "DimMath");
  if (math == nullptr || math->doubles.size() < kMathDoubles) return {Status::kDone};
  return {Status::kDone, math->doubles[12]};
}

// GetValueText and GetDualValueText read this same int and return typed text just for the values 1
// and 2.
DrwResult<int> CC5DrwDimensionInside::GetValueType() const {
  if (value_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* inst = Block(value_, "DimValInst");
  return {Status::kDone, HasMore(inst, 2) ? inst->ints[2] : 0};
}

// The block must have at least twelve ints although int 9 is the one tested; a shorter one counts
// as having no dual value. GetDualStyle returns the same int unreduced.
DrwResult<int> CC5DrwDimensionInside::HasDualValue() const {
  if (value_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* style = Block(value_, "DimValStyle");
  return {Status::kDone, HasMore(style, 11) && style->ints[9] > 0 ? 1 : 0};
}

// `name` selects the block, so one test can serve more than one tolerance. Zero and negative kinds
// both mean no tolerance.
DrwResult<int> CC5DrwDimensionInside::HasToleranceIn(std::string_view name) const {
  if (value_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* block = Block(value_, name);
  return {Status::kDone, HasMore(block, 3) && block->ints[3] > 0 ? 1 : 0};
}

DrwResult<std::optional<DrwDimTolerance>> CC5DrwDimensionInside::ToleranceIn(
    std::string_view name) const {
  if (value_ == nullptr) return {Status::kNoObject};
  // A value of 1 proves that the block exists and has int 3, which the dereference and the read of
  // the kind below rely on.
  if (HasToleranceIn(name).value == 0) return {Status::kDone};
  const CC5SpecObjectData& block = *Block(value_, name);
  DrwDimTolerance tolerance;
  tolerance.kind = block.ints[3];
  // The limits are taken as a pair or not at all. They are kept in stored order here;
  // DrwToleranceText sorts them.
  if (block.doubles.size() > 1) {
    tolerance.upper = block.doubles[0];
    tolerance.lower = block.doubles[1];
  }
  // An empty string still gets an entry, so the index in `texts` matches the index in the block.
  for (std::size_t i = 0; i < block.strings.size(); ++i)
    tolerance.texts.push_back(CopyText(block, i));
  return {Status::kDone, std::move(tolerance)};
}

// String 0 holds the typed value when the value type is 1 or 2. Other types give kDone without a
// text, and DrwShownText then falls back to the measure.
DrwResult<std::optional<std::string>> CC5DrwDimensionInside::GetValueText() const {
  if (value_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* inst = Block(value_, "DimValInst");
  if (!HasMore(inst, 2) || (inst->ints[2] != 1 && inst->ints[2] != 2)) return {Status::kDone};
  return {Status::kDone, CopyText(*inst, 0)};
}

// Entries 0 to 3 are strings 1 to 4 of the block. DrwShownText puts the first before the value,
// the second after it and the other two on lines of their own.
DrwResult<std::array<std::optional<std::string>, 4>> CC5DrwDimensionInside::GetTextList() const {
  const CC5SpecObjectData* block = Block(value_, "DimValCompMain");
  if (block == nullptr) return {Status::kNoObject};
  std::array<std::optional<std::string>, 4> texts;
  // Only a block of more than eight strings holds them.
  constexpr std::size_t kTextStrings = 9;
  if (block->strings.size() >= kTextStrings)
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = CopyText(*block, i + 1);
  return {Status::kDone, std::move(texts)};
}

// These are strings 5 and 6, which DrwShownText sets directly on either side of the value, inside
// the texts from GetTextList.
DrwResult<std::array<std::optional<std::string>, 2>> CC5DrwDimensionInside::GetTextPair() const {
  const CC5SpecObjectData* block = Block(value_, "DimValCompMain");
  if (block == nullptr) return {Status::kNoObject};
  std::array<std::optional<std::string>, 2> texts;
  constexpr std::size_t kTextStrings = 9;
  if (block->strings.size() >= kTextStrings) texts = {CopyText(*block, 5), CopyText(*block, 6)};
  return {Status::kDone, std::move(texts)};
}

// -1 with kDone stands for a value that cannot be read. A block of fewer than five ints is refused
// as a whole, even when `at` lies inside it.
DrwResult<int> CC5DrwDimensionInside::GetFormatInt(std::size_t at) const {
  const CC5SpecObjectData* block = Block(value_, "DimValCompMain");
  if (!HasMore(block, 4) || at >= block->ints.size()) return {Status::kDone, -1};
  return {Status::kDone, block->ints[at]};
}

// Precision and unit are checked separately, so a block with enough doubles but too few ints still
// supplies its precision and leaves the unit at its default. The precision needs four doubles
// although the first is the one used.
DrwDimFormat CC5DrwDimensionInside::FormatOf(std::string_view name) const {
  const CC5SpecObjectData* block = Block(value_, name);
  DrwDimFormat format;
  if (block == nullptr) return format;
  if (block->doubles.size() > 3) format.precision = block->doubles[0];
  if (HasMore(block, 4)) format.unit = block->ints[3];
  return format;
}

namespace {

// A unit other than inch or metre leaves the value in millimetres. For example, 50.8 becomes 2 in
// inches and 0.0508 in metres.
double InUnit(double millimetres, int unit) {
  if (unit == dim_unit::kInch) return millimetres / 25.4;
  if (unit == dim_unit::kMetre) return millimetres / 1000;
  return millimetres;
}

}  // namespace

// An angular measure is converted from radians to degrees and the format's unit is ignored, so pi
// / 4 with precision 0.01 gives "45°".
std::string DrwMeasureText(double measure, bool angular, const DrwDimFormat& format) {
  if (angular) return DrwFormatNumber(measure * 180 / std::numbers::pi, format.precision) + "°";
  return DrwFormatNumber(InUnit(measure, format.unit), format.precision);
}

std::string DrwFormatNumber(double value, double precision) {
  // Written as a negation so that a NaN precision also falls back to 0.01, as do zero, negative
  // steps and steps above 1.
  if (!(precision > 0) || precision > 1) precision = 0.01;
  int decimals = 0;
  // Finds the fewest decimals that write the step exactly: 0.25 gives 2, since 0.25 and 2.5 are
  // not whole but 25 is. The 1e-9 margin absorbs binary rounding, and the limit of six ends the
  // loop for a step such as 1/3.
  while (decimals < 6 && std::abs(precision * std::pow(10, decimals) -
                                  std::round(precision * std::pow(10, decimals))) > 1e-9)
    ++decimals;
  const double rounded = std::round(value / precision) * precision;
  std::string text = fmt::format("{:.{}f}", rounded, decimals);
  // Zeros are trimmed just when there is a decimal point; otherwise "100" would shrink to "1".
  // "12.50" becomes "12.5", and "12.00" loses its point as well.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value can round to negative zero: -0.004 with step 0.01 is formatted as
  // "-0.00" and trimmed to "-0".
  return text == "-0" ? "0" : text;
}

std::string DrwToleranceText(const DrwDimTolerance& tolerance, const DrwDimFormat& format,
                             bool angular) {
  // A tolerance given in words, such as a fit's "H7", shows them in place of the limits.
  std::string words;
  // Texts that are missing or empty add no separator, so "H7", nothing and "g6" join to "H7 g6".
  for (const std::optional<std::string>& text : tolerance.texts)
    if (text && !text->empty()) words += (words.empty() ? "" : " ") + *text;
  if (!words.empty()) return words;
  // Files store the two limits in either order.
  const int unit = angular ? -1 : format.unit;
  // Sorting first makes `upper` the larger limit whichever way they were stored. An angular
  // tolerance passes -1 here, so its limits do not depend on the format's unit.
  const double upper = InUnit(std::max(tolerance.upper, tolerance.lower), unit);
  const double lower = InUnit(std::min(tolerance.upper, tolerance.lower), unit);
  const double precision = format.precision;
  const std::string high = DrwFormatNumber(upper, precision);
  const std::string low = DrwFormatNumber(lower, precision);
  // The limits are compared as rounded text, so a difference that would not show does not prevent
  // the short form: 0.101 and -0.099 with step 0.01 both read 0.1 and give "±0.1".
  if (high == DrwFormatNumber(-lower, precision)) return "±" + high;
  // Just the plus sign is added here, since a negative number brings its own minus: 0.2 and -0.1
  // give "+0.2 -0.1", and a zero limit has no sign.
  return fmt::format("{}{} {}{}", upper > 0 ? "+" : "", high, lower > 0 ? "+" : "", low);
}

namespace {

// "R", or a symbol by its name in angle brackets: "<DIAMETER>".
std::string SymbolText(const std::optional<std::string>& stored) {
  // Text that is not in brackets, or whose name is not a known symbol, is returned as stored. The
  // length test keeps "<>" from being looked up as an empty name.
  if (!stored) return {};
  const std::string_view text = *stored;
  if (text.size() > 2 && text.front() == '<' && text.back() == '>')
    if (const std::optional<int> code =
            annotation::SymbolCodeByName(text.substr(1, text.size() - 2)))
      if (const annotation::SymbolInfo* symbol = annotation::FindSymbol(*code))
        return std::string(symbol->utf8);
  return *stored;
}

// A value typed in place of the measure; "*Fake*" holds the place of the one of the pair that is
// not typed.
std::optional<std::string> Typed(std::optional<std::string> text) {
  // Both the placeholder and a missing text come out as nothing, so the caller's value_or puts the
  // measure in either place.
  return text == "*Fake*" ? std::nullopt : text;
}

}  // namespace

// Joins the parts in reading order: text, symbol, value, symbol, text, then the tolerance, the
// dual value and the extra lines. Statuses are not checked, so a part that could not be read
// contributes its default value.
std::string DrwShownText(const CC5DrwDimensionInside& dimension) {
  const bool angular = dimension.IsAngular();
  const DrwDimFormat format = dimension.GetFormat();
  // A typed value takes precedence over the measure and is shown as it is, without the format's
  // rounding or unit.
  const std::string value =
      Typed(dimension.GetValueText().value)
          .value_or(DrwMeasureText(dimension.GetMeasure().value, angular, format));
  const auto texts = dimension.GetTextList().value;
  const auto symbols = dimension.GetTextPair().value;
  std::string shown = texts[0].value_or("") + SymbolText(symbols[0]) + value +
                      SymbolText(symbols[1]) + texts[1].value_or("");
  if (const std::optional<DrwDimTolerance> tolerance = dimension.GetTolerance().value)
    shown += " " + DrwToleranceText(*tolerance, format, angular);
  // The dual value is the measure again, in its own unit, on a line of its own.
  if (dimension.HasDualValue().value == 1) {
    const DrwDimFormat dual = dimension.GetDualFormat();
    shown += "\n" + Typed(dimension.GetDualValueText().value)
                        .value_or(DrwMeasureText(dimension.GetMeasure().value, angular, dual));
    if (const std::optional<DrwDimTolerance> tolerance = dimension.GetDualTolerance().value)
      shown += " " + DrwToleranceText(*tolerance, dual, angular);
  }
  for (const std::size_t i : {2, 3})
    if (texts[i]) shown += "\n" + *texts[i];
  return shown;
}

// Doubles 6 to 9 are the two ends of the dimension line, and 10 and 11 the centre. A straight line
// takes the midpoint of its ends; for an angle that midpoint lies on the chord, so it is moved
// outwards onto the arc.
DrwValuePosition DrwDimValuePosition(std::span<const double, 13> d, bool angular) {
  DrwValuePosition at{(d[6] + d[8]) / 2, (d[7] + d[9]) / 2};
  if (!angular) return at;
  const double cx = d[10], cy = d[11];
  // When the middle is straight above the centre the division gives infinity, whose arc tangent is
  // pi / 2, so the point still lands one radius above the centre.
  double theta = std::atan((at.y - cy) / (at.x - cx));
  // The radius comes from the first end alone; the second end affects just the direction.
  const double r = std::hypot(d[6] - cx, d[7] - cy);
  const double w = r * std::cos(theta) + cx;
  // The arc tangent gives a half-plane; a middle left of the centre lies in the other.
  if (r <= std::abs(at.x - w)) {
    // With the centre at (0, 0) and ends (-10, 0) and (0, 10), the middle is (-5, 5), theta is
    // -45° and w is about 7.07. The distance 12.07 exceeds the radius 10, so theta becomes 135°
    // and the point (-7.07, 7.07).
    at.flipped = true;
    theta += std::numbers::pi;
    at.x = r * std::cos(theta) + cx;
  } else {
    at.x = w;
  }
  // This must follow the branch, because theta may have been turned by half a circle there.
  at.y = r * std::sin(theta) + cy;
  return at;
}

// The size check has to come before the span is built, since a span of fixed extent 13 requires
// that many doubles behind it. The angle sector decides between the arc and the straight line.
DrwResult<DrwValuePosition> CC5DrwDimensionInside::GetValuePosition() const {
  if (object_ == nullptr || lines_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* math = Block(lines_, "DimMath");
  if (math == nullptr || math->doubles.size() < kMathDoubles) return {Status::kDone};
  return {Status::kDone, DrwDimValuePosition(std::span<const double, kMathDoubles>(
                                                 math->doubles.data(), kMathDoubles),
                                             angleSector_ != -1)};
}

// The height of 3.5 is set before the block is read. Without a block the caller gets kNoObject but
// still a filled style: height 3.5, ratio 100, spacing 20 and colour 0, 0, 0.
DrwResult<annotation::TextStyle> CC5DrwDimensionInside::GetTextStyle() const {
  annotation::DimValue read;
  read.style.charHeight = 3.5;
  const CC5SpecObjectData* block = Block(value_, "DimValCompMain");
  if (block == nullptr) {
    read.style.ratio = 100.0;
    read.style.spacing = 20.0;
    read.style.color = std::array{0, 0, 0};
    return {Status::kNoObject, std::move(read.style)};
  }
  annotation::ReadDimValue(block, Block(value_, "DimValStyle"), read);
  return {Status::kDone, std::move(read.style)};
}

// The counterpart of GetValueText, reading string 1. It reports a missing text as kAbsent, where
// GetValueText answers kDone with no text.
DrwResult<std::optional<std::string>> CC5DrwDimensionInside::GetDualValueText() const {
  if (value_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* inst = Block(value_, "DimValInst");
  if (!HasMore(inst, 2) || (inst->ints[2] != 1 && inst->ints[2] != 2)) return {Status::kAbsent};
  const std::optional<std::string> text = CopyText(*inst, 1);
  if (!text) return {Status::kAbsent};
  return {Status::kDone, text};
}

DrwResult<std::array<int, 2>> CC5DrwDimensionInside::GetValueStyles() const {
  std::array<int, 2> styles{};
  if (value_ == nullptr) return {Status::kNoObject, styles};
  if (const CC5SpecObjectData* style = Block(value_, "DimValStyle"); HasMore(style, 11))
    styles = {style->ints[4], style->ints[5]};
  return {Status::kDone, styles};
}

// Besides the three doubles, the block must have at least three ints; otherwise both offsets stay
// 0 with kDone.
DrwResult<std::array<double, 2>> CC5DrwDimensionInside::GetValueOffsets() const {
  std::array<double, 2> offsets{};
  if (value_ == nullptr) return {Status::kNoObject, offsets};
  if (const CC5SpecObjectData* inst = Block(value_, "DimValInst");
      HasMore(inst, 2) && inst->doubles.size() > 2)
    offsets = {inst->doubles[1], inst->doubles[2]};
  return {Status::kDone, offsets};
}

// kAbsent means the attribute is not there. An attribute without a readable double gives kDone and
// 0.
DrwResult<double> CC5DrwDimensionInside::GetAngle() const {
  if (object_ == nullptr) return {Status::kNoObject, 0.0};
  if (!object_->HasAttribute("AnnAngle")) return {Status::kAbsent, 0.0};
  return {Status::kDone, FirstDouble(*object_, "AnnAngle").value_or(0.0)};
}

// Each group of values has its own size check, so a short block fills what it can and leaves the
// rest at their defaults. Ints 9 to 15 are taken together and need at least eighteen ints.
DrwResult<CC5DrwDimensionInside::LineValues> CC5DrwDimensionInside::GetLineValues() const {
  LineValues values;
  const CC5SpecObjectData* line = Block(lines_, "DimLine");
  if (line == nullptr) return {Status::kNoObject, values};
  if (line->doubles.size() > 7) values.double6 = line->doubles[6];
  if (line->ints.size() > 17) {
    const std::vector<int>& ints = line->ints;
    values.int15 = ints[15], values.int10 = ints[10], values.int11 = ints[11];
    values.int12 = ints[12], values.int9 = ints[9], values.int13 = ints[13];
  }
  if (!line->ints.empty()) values.int0 = line->ints[0];
  if (line->ints.size() > 2) values.int2 = line->ints[2];
  return {Status::kDone, values};
}

// A missing "ExtensionLine" block is an ordinary case here and gives the defaults with kDone,
// whereas GetLineValues reports a missing "DimLine" as kNoObject.
DrwResult<CC5DrwDimensionInside::ExtensionValues> CC5DrwDimensionInside::GetExtensionValues()
    const {
  ExtensionValues values;
  const CC5SpecObjectData* line = Block(lines_, "ExtensionLine");
  if (line == nullptr) return {Status::kDone, values};
  if (line->ints.size() > 7) values.ints6And7 = {line->ints[6], line->ints[7]};
  if (const std::vector<double>& d = line->doubles; d.size() > 7) {
    values.doubles3And4 = {d[3], d[4]};
    values.doubles5And6 = {d[5], d[6]};
    values.double7 = d[7];
  }
  return {Status::kDone, values};
}

// The status is kDone even when nothing could be read. The text box mode falls back to 1 when the
// object has no such value.
DrwResult<CC5DrwDimensionInside::DressUp> CC5DrwDimensionInside::GetDressUp() const {
  DressUp dressUp;
  if (const CC5SpecObjectData* style = Block(value_, "DimValStyle"); HasMore(style, 11)) {
    const std::vector<int>& ints = style->ints;
    dressUp.style6 = ints[6], dressUp.style2 = ints[2], dressUp.style3 = ints[3];
    dressUp.style7 = ints[7], dressUp.style8 = ints[8];
  }
  if (object_ != nullptr)
    dressUp.displayModeTextBox = FirstInt(*object_, "DisplayModeTextBox").value_or(1);
  return {Status::kDone, dressUp};
}

DrwResult<int> CC5DrwDimensionInside::GetDualStyle() const {
  if (value_ == nullptr) return {Status::kNoObject, 0};
  const CC5SpecObjectData* style = Block(value_, "DimValStyle");
  return {Status::kDone, HasMore(style, 11) ? style->ints[9] : 0};
}

// Colour and thickness are read together or not at all: a block with too few doubles or ints
// leaves both at their defaults.
DrwResult<CC5DrwDimensionInside::Stroke> CC5DrwDimensionInside::GetLineColor() const {
  const CC5SpecObjectData* line = Block(lines_, "DimLine");
  if (line == nullptr) return {Status::kNoObject};
  constexpr std::size_t kLineDoubles = 8;
  if (line->doubles.size() < kLineDoubles || line->ints.size() <= 4) return {Status::kDone};
  return {Status::kDone, {DecodeDrwColor(line->ints[4]), line->doubles[2]}};
}

// Unlike in GetLineColor, the colour and the thickness are read independently, so one can be set
// without the other.
DrwResult<CC5DrwDimensionInside::Stroke> CC5DrwDimensionInside::GetExtensionLineColor() const {
  const CC5SpecObjectData* line = Block(lines_, "ExtensionLine");
  if (line == nullptr) return {Status::kDone};
  Stroke stroke;
  if (!line->doubles.empty()) stroke.thickness = line->doubles[0];
  if (!line->ints.empty()) stroke.color = DecodeDrwColor(line->ints[0]);
  return {Status::kDone, stroke};
}

DrwResult<std::array<CC5DrwDimensionInside::Stroke, 2>> CC5DrwDimensionInside::GetSymbols() const {
  std::array<Stroke, 2> symbols;
  const CC5SpecObjectData* line = Block(lines_, "DimLine");
  if (line == nullptr) return {Status::kDone, symbols};
  for (std::size_t end = 0; end < symbols.size(); ++end) {
    // The colours are ints 1 and 3, the sizes doubles 0 and 1.
    if (line->ints.size() > 2 * end + 1)
      symbols[end].color = DecodeDrwColor(line->ints[2 * end + 1]);
    // The size of each end symbol is returned in the stroke's `thickness`.
    if (line->doubles.size() > end) symbols[end].thickness = line->doubles[end];
  }
  return {Status::kDone, symbols};
}

DrwResult<int> CC5DrwDimensionInside::HasFunnel() const {
  const CC5SpecObjectData* line = Block(lines_, "ExtensionLine");
  return {Status::kDone, line != nullptr && line->ints.size() > 5 && line->ints[5] == 1 ? 1 : 0};
}

// The flag is in "ExtensionLine" and the details are in "Funnel". If the flag is set but the
// second block is missing, the result is a funnel with its default values, not an empty one.
DrwResult<std::optional<CC5DrwDimensionInside::Funnel>> CC5DrwDimensionInside::GetFunnel() const {
  if (lines_ == nullptr) return {Status::kNoObject};
  if (HasFunnel().value == 0) return {Status::kDone};
  Funnel funnel;
  if (const CC5SpecObjectData* block = Block(lines_, "Funnel")) {
    funnel.on = !block->ints.empty() && block->ints[0] == 1;
    if (block->ints.size() > 1) funnel.mode = block->ints[1];
    if (block->doubles.size() > 2)
      funnel.sizes = {block->doubles[0], block->doubles[1], block->doubles[2]};
  }
  return {Status::kDone, funnel};
}

// These are the two ends that DrwDimValuePosition averages, as x and y pairs.
DrwResult<std::array<double, 4>> CC5DrwDimensionInside::GetLinePoints() const {
  if (lines_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* math = Block(lines_, "DimMath");
  if (math == nullptr || math->doubles.size() < kMathDoubles) return {Status::kDone};
  const std::vector<double>& d = math->doubles;
  return {Status::kDone, {d[6], d[7], d[8], d[9]}};
}

DrwResult<std::array<double, 2>> CC5DrwDimensionInside::GetCentre() const {
  if (lines_ == nullptr) return {Status::kNoObject};
  const CC5SpecObjectData* math = Block(lines_, "DimMath");
  if (math == nullptr || math->doubles.size() < kMathDoubles) return {Status::kDone};
  return {Status::kDone, {math->doubles[10], math->doubles[11]}};
}

// Each line runs from its own start, doubles 0 and 1 or 2 and 3, to one end of the dimension line,
// so its last point equals the matching one from GetLinePoints. Without enough doubles both lines
// are all zeros with kDone.
DrwResult<std::array<std::array<double, 4>, 2>> CC5DrwDimensionInside::GetExtensionLines() const {
  std::array<std::array<double, 4>, 2> lines{};
  const CC5SpecObjectData* math = Block(lines_, "DimMath");
  if (math == nullptr || math->doubles.size() < kMathDoubles) return {Status::kDone, lines};
  const std::vector<double>& d = math->doubles;
  lines[0] = {d[0], d[1], d[6], d[7]};
  lines[1] = {d[2], d[3], d[8], d[9]};
  return {Status::kDone, lines};
}

// The list must have exactly three items; a longer one gives 0 as well.
DrwResult<int> CC5DrwCoordDimensionInside::HasThirdText() const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute("SubtextList")) return {Status::kAbsent};
  return {Status::kDone, object_->GetObjects("SubtextList").size() == 3 ? 1 : 0};
}

// Mode 3 maps to 1 and mode 4 to 2. A missing attribute equals neither and gives 0 like the other
// modes.
DrwResult<int> CC5DrwCoordDimensionInside::GetFrameMode() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const std::optional<int> box = FirstInt(*object_, "DisplayModeTextBox");
  return {Status::kDone, box == 3 ? 1 : box == 4 ? 2 : 0};
}

DrwResult<std::vector<std::optional<std::string>>> CC5DrwCoordDimensionInside::GetTexts() const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute("SubtextList")) return {Status::kAbsent};
  // The size is two or three whatever the list holds. An item that is missing or has no text
  // leaves its slot empty, so the later texts keep their positions.
  std::vector<std::optional<std::string>> texts(HasThirdText().value == 1 ? 3 : 2);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const CC5SpecObject* item = object_->GetObjectAttribute("SubtextList", i);
    if (item == nullptr) continue;
    if (const std::optional<std::string_view> text = annotation::SubText(*item))
      texts[i] = std::string(*text);
  }
  return {Status::kDone, std::move(texts)};
}

DrwResult<std::string> CC5DrwCoordDimensionInside::GetName() const {
  if (object_ == nullptr) return {Status::kNoObject};
  return {Status::kDone, object_->GetDisplayName()};
}

// This reads "Angle", where the ordinary dimension reads "AnnAngle".
DrwResult<double> CC5DrwCoordDimensionInside::GetAngle() const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute("Angle")) return {Status::kAbsent};
  return {Status::kDone, FirstDouble(*object_, "Angle").value_or(0)};
}

}  // namespace quilmora::v5
