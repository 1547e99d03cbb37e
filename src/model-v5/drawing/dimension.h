// dimension.h: dimensions, whose geometry and texts lie in early objects and their data blocks.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>

#include "model-v5/drawing/annotations.h"

namespace quilmora::v5 {

// A tolerance as its block stores it.
struct DrwDimTolerance {
  int kind = 0;
  double upper = 0, lower = 0;
  std::vector<std::optional<std::string>> texts;
};

// A number as a dimension shows it: rounded to its precision, without trailing zeros.
std::string DrwFormatNumber(double value, double precision);
// How a dimension shows its value: the precision and the unit, as its value components store
// them. Lengths are stored in millimetres and angles in radians, whatever the unit shown.
struct DrwDimFormat {
  double precision = 0;
  int unit = -1;
};
// The unit codes that real drawings have been seen to use; any other shows as stored.
namespace dim_unit {
inline constexpr int kMillimetre = 1, kDegree = 6, kInch = 14, kMetre = 18;
}
// A measured value as the dimension shows it, in its unit: "20.94" for 20940.03 mm in metres,
// "63.43°" for an angle.
std::string DrwMeasureText(double measure, bool angular, const DrwDimFormat& format);
// A tolerance as shown after the value: its limits, "±0.1" or "+0.2 -0.1", or its words ("H7").
// Those of a length are in millimetres too.
std::string DrwToleranceText(const DrwDimTolerance& tolerance, const DrwDimFormat& format,
                             bool angular = false);

// Where a dimension's value sits: the middle of its dimension line, or for an angular dimension
// the point on the arc through the line's first end on the side of that middle; `flipped` says
// that the middle lay on the far side of the centre. From the 13 values of "DimMath".
struct DrwValuePosition {
  double x = 0, y = 0;
  bool flipped = false;
};
DrwValuePosition DrwDimValuePosition(std::span<const double, 13> math, bool angular);

class CC5DrwDimensionInside final : public CC5DrwAnnotationEntity {
 public:
  CC5DrwDimensionInside(const CC5SpecObject* object, const CC5DrwDocumentInside& document);
  int GetKind() const override { return annotation_kind::kDimension; }

  // The name of the dimension system that holds it, or its own in a dress-up container.
  DrwResult<std::optional<std::string>> GetName() const;
  DrwResult<int> GetStyleMode() const;
  DrwResult<int> GetDimensionType() const;
  int GetValueSelector() const { return valueSelector_; }
  bool IsAngular() const { return angleSector_ != -1; }

  // The value.
  DrwResult<double> GetMeasure() const;
  DrwResult<int> GetValueType() const;
  DrwResult<int> HasDualValue() const;
  DrwResult<int> HasTolerance() const { return HasToleranceIn("DimTolMain"); }
  DrwResult<std::optional<DrwDimTolerance>> GetTolerance() const {
    return ToleranceIn("DimTolMain");
  }
  // A value typed in place of the measure.
  DrwResult<std::optional<std::string>> GetValueText() const;
  // Before, after, above and below the value.
  DrwResult<std::array<std::optional<std::string>, 4>> GetTextList() const;
  DrwResult<std::array<std::optional<std::string>, 2>> GetTextPair() const;
  DrwResult<int> GetFormatInt(std::size_t at) const;
  // The main value's precision (or number of decimals) and unit, as stored; the dual value's.
  DrwDimFormat GetFormat() const { return FormatOf("DimValCompMain"); }
  DrwDimFormat GetDualFormat() const { return FormatOf("DimValCompDual"); }
  DrwResult<DrwValuePosition> GetValuePosition() const;

  // The style of the value's text: "DimValCompMain" with "DimValStyle".
  DrwResult<annotation::TextStyle> GetTextStyle() const;
  // The dual value, when the dimension shows one.
  DrwResult<int> HasDualTolerance() const { return HasToleranceIn("DimTolDual"); }
  DrwResult<std::optional<DrwDimTolerance>> GetDualTolerance() const {
    return ToleranceIn("DimTolDual");
  }
  DrwResult<std::optional<std::string>> GetDualValueText() const;

  // A line's colour and thickness.
  struct Stroke {
    DrwColor color;
    double thickness = 0;
  };
  DrwResult<Stroke> GetLineColor() const;
  DrwResult<Stroke> GetExtensionLineColor() const;
  // The symbols at the two ends of the dimension line, with their sizes.
  DrwResult<std::array<Stroke, 2>> GetSymbols() const;
  DrwResult<int> HasFunnel() const;
  // Whether the funnel is on, and its three sizes.
  struct Funnel {
    bool on = false;
    int mode = 0;
    std::array<double, 3> sizes{};
  };
  DrwResult<std::optional<Funnel>> GetFunnel() const;

  // The value's two style codes, its offsets and the dimension's angle.
  DrwResult<std::array<int, 2>> GetValueStyles() const;
  DrwResult<std::array<double, 2>> GetValueOffsets() const;
  DrwResult<double> GetAngle() const;
  // The rest of what the blocks of the dimension line, the extension lines and the value's
  // style hold, each field by its place in its block; the meaning of most is not known.
  struct LineValues {
    double double6 = 0;
    int int15 = 0, int10 = 0, int11 = 0, int12 = 0, int9 = 1, int13 = 0;
    int int0 = 1, int2 = 0;
  };
  DrwResult<LineValues> GetLineValues() const;
  struct ExtensionValues {
    std::array<int, 2> ints6And7{};
    std::array<double, 2> doubles3And4{}, doubles5And6{};
    double double7 = 0;
  };
  DrwResult<ExtensionValues> GetExtensionValues() const;
  struct DressUp {
    int style6 = 0, style2 = 0, style3 = 0, style7 = 0, style8 = 0;
    int displayModeTextBox = 1;
  };
  DrwResult<DressUp> GetDressUp() const;
  // Style code 9, which goes with the dual value.
  DrwResult<int> GetDualStyle() const;

  // The dimension line.
  DrwResult<std::array<double, 4>> GetLinePoints() const;
  DrwResult<std::array<double, 2>> GetCentre() const;
  // The extension lines: foot and end of each.
  DrwResult<std::array<std::array<double, 4>, 2>> GetExtensionLines() const;

  const CC5SpecObject* GetEarlyObject() const { return early_; }
  const CC5SpecObject* GetLinesObject() const { return lines_; }
  const CC5SpecObject* GetValueObject() const { return value_; }

 private:
  const CC5SpecObjectData* Block(const CC5SpecObject* owner, std::string_view name) const;
  DrwResult<int> HasToleranceIn(std::string_view block) const;
  DrwResult<std::optional<DrwDimTolerance>> ToleranceIn(std::string_view block) const;
  DrwDimFormat FormatOf(std::string_view block) const;

  int angleSector_ = -1;
  const CC5SpecObject* early_ = nullptr;
  const CC5SpecObject* lines_ = nullptr;
  const CC5SpecObject* value_ = nullptr;
  int valueSelector_ = 0;
};

// The dimension as it shows: before-text, symbol, value (typed, or measured in its unit), symbol,
// after-text and tolerance; then the dual value, and the texts above and below, each on a line.
std::string DrwShownText(const CC5DrwDimensionInside& dimension);

class CC5DrwCoordDimensionInside final : public CC5DrwAnnotationEntity {
 public:
  using CC5DrwAnnotationEntity::CC5DrwAnnotationEntity;
  int GetKind() const override { return annotation_kind::kCoordDimension; }

  DrwResult<int> HasThirdText() const;
  DrwResult<int> GetFrameMode() const;
  DrwResult<std::vector<std::optional<std::string>>> GetTexts() const;
  DrwResult<double> GetAngle() const;
  DrwResult<annotation::TextStyle> GetTextStyle() const {
    return CC5DrwAnnotationAttributes(object_, document_).GetTextStyle(true);
  }
  DrwResult<std::string> GetName() const;
};

}  // namespace quilmora::v5
