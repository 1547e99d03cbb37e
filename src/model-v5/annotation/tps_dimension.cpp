// tps_dimension.cpp: the readers of dimensions and coordinate dimensions.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

// Gathers the parts that the getters below read from. Each early return leaves the remaining
// members at their defaults, which is why the getters test for null before using a part.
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
  // Parts are told apart by type name, not by position in the list; if two have the same type, the
  // later one is kept.
  for (const int id : inst->names) {
    const CC5SpecObject* part = blocks.drafting->FindDataObjectById(id);
    if (part == nullptr || !part->HasPrivateData()) continue;
    if (TypeNameOf(*part) == "CATDrwDimLinesEarly") lines_ = part;
    if (TypeNameOf(*part) == "CATDrwDimValueEarly") value_ = part;
  }
  // The type is the first int, but it is taken only from a block that holds at least two.
  if (inst->ints.size() > 1) dimensionType_ = inst->ints.front();
}

int CC5TPSLinearDimensionInside::GetDimensionType(int& type) const {
  constexpr int kLinear = 2, kLastType = 23;
  // Both -1 and anything above 23 are answered as linear: 23 stays 23, while 24 becomes 2.
  type = dimensionType_ == -1 || dimensionType_ > kLastType ? kLinear : dimensionType_;
  return status::kDone;
}

// The caller names the block to read. Its x and y stay as passed in when the annotation stores no
// position.
int CC5TPSLinearDimensionInside::ReadValue(std::string_view block, DimValue& value) const {
  value.texts.clear();
  value.value = -1.0;
  if (annotation_ != nullptr) {
    value.x = FirstDouble(*annotation_, "AnnPositionX").value_or(value.x);
    value.y = FirstDouble(*annotation_, "AnnPositionY").value_or(value.y);
  }
  // Both parts are required, even though the value blocks come from value_ alone. ReadDimValue
  // still runs on null blocks before kAbsent is returned.
  if (value_ == nullptr || lines_ == nullptr) {
    ReadDimValue(nullptr, nullptr, value);
    return status::kAbsent;
  }
  ReadDimValue(value_->FindPrivateData(block), value_->FindPrivateData("DimValStyle"), value);
  // Index 12 is read below, so the block must hold at least 13 doubles.
  constexpr std::size_t kMathDoubles = 13;
  if (const CC5SpecObjectData* math = lines_->FindPrivateData("DimMath");
      math != nullptr && math->doubles.size() >= kMathDoubles)
    value.mathDouble12 = math->doubles[12];
  return status::kDone;
}

// Only a missing value part is kAbsent; a value part without the named block still answers kDone.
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
  // Accepts formats 0 to 3, and only from a block of at least 12 ints, although the one read is
  // the tenth. A stored 4, or a shorter block, leaves -1 with kDone.
  if (style != nullptr && style->ints.size() >= kStyleInts && style->ints[9] >= 0 &&
      style->ints[9] <= 3)
    format = style->ints[9];
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetValueLayout(DimLayout& layout) const {
  // Set before the value part is checked, so the angle is filled in even when the answer is
  // kAbsent.
  layout.angle = annotation_ != nullptr ? FirstDouble(*annotation_, "AnnAngle").value_or(0.0) : 0.0;
  if (value_ == nullptr) {
    ReadDimLayout(nullptr, nullptr, nullptr, false, layout);
    return status::kAbsent;
  }
  // The mere presence of a DimCumul block decides this; its contents are not read.
  const bool cumulated = dimension_ != nullptr && dimension_->FindPrivateData("DimCumul");
  ReadDimLayout(value_->FindPrivateData("DimValStyle"),
                dimension_ != nullptr ? dimension_->FindPrivateData("DimStyle") : nullptr,
                value_->FindPrivateData("DimValInst"), cumulated, layout);
  return status::kDone;
}

int CC5TPSLinearDimensionInside::GetDimensionLine(DimLine& line) const {
  line = {};
  // Must follow the reset above, which would wipe it. The sector comes from the annotation, so it
  // is given even when there is no lines part.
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

// Without a dimension the caller's flag is left untouched. A style block that is missing or has
// fewer than 8 ints reads as 0 with kDone.
int CC5TPSLinearDimensionInside::GetStyleFlag(int& flag) const {
  if (dimension_ == nullptr) return status::kMissing;
  const CC5SpecObjectData* style = dimension_->FindPrivateData("DimStyle");
  constexpr std::size_t kStyleInts = 8;
  flag = style != nullptr && style->ints.size() >= kStyleInts && style->ints[5] == 1 ? 1 : 0;
  return status::kDone;
}

// Unlike GetStyleFlag, an unusable style is reported: code 0 with kDone was stored, whereas code 0
// with kAbsent means no block, too few ints or a value outside 0 to 7.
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

// A stored length takes precedence; the angle is consulted only when there is none.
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
  // Each text keeps the slot of its subtext, so a subtext without text does not shift those after
  // it. Subtexts past the third are ignored.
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
  // Only a missing attribute is an error here; one without a readable number gives 0.0 with kDone.
  if (!annotation_->HasAttribute("AnnAngle")) return status::kNoAttribute;
  angle = FirstDouble(*annotation_, "AnnAngle").value_or(0.0);
  return status::kDone;
}

// Clears only the font name before asking app_, and has no rich text to fall back on as the datum
// reader does.
int CC5TPSCoordDimensionInside::GetTextStyle(TextStyle& style) const {
  style.fontName.reset();
  if (annotation_ == nullptr) return status::kMissing;
  return app_.GetTextStyle(style, false);
}

}  // namespace quilmora::v5::annotation
