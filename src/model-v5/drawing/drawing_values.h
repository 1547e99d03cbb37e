// drawing_values.h: the status codes of the drawing readers, and how they read attributes.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model-v5/spec/spec_object.h"

namespace quilmora::v5 {

// The drawing readers' own codes; the 3D annotation readers have a family of their own.
enum class DrwStatus {
  kAbsent = 0,  // A value missing, or of the wrong kind.
  kDone = 1,
  kNothingMade = 2,
  kOutOfRange = 3,
  kNoElement = 4,  // A dress-up without the element that it decorates.
  kNoObject = 5,   // No specification object, or one that is referred to is missing.
  kNoAttribute = 6,
  kNotMade = 7,  // The factory made nothing.
  kNoControlPoint = 11,
  kNoFactory = 12,
  kNoUsableValue = 14,
};

// A status with the value that goes with it; the value keeps its preset unless the status says
// that it was read.
template <class T>
struct DrwResult {
  DrwStatus status = DrwStatus::kDone;
  T value{};

  bool IsDone() const { return status == DrwStatus::kDone; }
};

// Drafting objects are of this catalogue; the sketch elements of views of catalogue 12.
inline constexpr int kDraftingCatalog = 15;

namespace drafting {
inline constexpr int kDrawing = 7;
inline constexpr int kAreaFill = 8;
inline constexpr int kSheet = 10;
inline constexpr int kDressUpContainer = 13;
inline constexpr int kView = 16;
inline constexpr int kDimension = 41;
inline constexpr int kLeader = 60;
inline constexpr int kDatumTarget = 65;
inline constexpr int kDatumFeature = 68;
inline constexpr int kRough = 69;
inline constexpr int kCoordDimension = 72;
inline constexpr int kHatchingPattern = 73;
inline constexpr int kDottingPattern = 74;
inline constexpr int kColoringPattern = 75;
inline constexpr int kAxisLine = 111;
inline constexpr int kCenterLine = 112;
inline constexpr int kThread = 113;
inline constexpr int kText = 114;
inline constexpr int kConnector = 123;
inline constexpr int kViewMakeUp = 124;
inline constexpr int kWelding = 125;
inline constexpr int kTable = 155;
inline constexpr int kArrow = 173;
inline constexpr int kGdt = 174;
inline constexpr int kBalloon = 190;
inline constexpr int kNewRough = 193;
inline constexpr int kMotifPattern = 200;
inline constexpr int kDimSystem = 225;
}  // namespace drafting

namespace sketch_element {
inline constexpr int kSolveManager = 10;
inline constexpr int kSketchSupport = 11;
inline constexpr int kPoint = 12;
inline constexpr int kLine = 13;
inline constexpr int kCircle = 14;
inline constexpr int kEllipse = 15;
inline constexpr int kParabola = 16;
inline constexpr int kHyperbola = 17;
inline constexpr int kSpline = 18;
inline constexpr int kCstPoint = 19;
inline constexpr int kCstPointTangent = 20;
inline constexpr int kPolyline = 35;
inline constexpr int kConnect = 44;
inline constexpr int kConic = 45;
}  // namespace sketch_element

// The first value of a non-empty list of that kind; nothing for a missing attribute, an empty
// list or another kind.
std::optional<int> FirstInt(const CC5SpecObject& object, std::string_view attribute);
std::optional<double> FirstDouble(const CC5SpecObject& object, std::string_view attribute);
std::optional<std::string_view> FirstString(const CC5SpecObject& object,
                                            std::string_view attribute);
// The first double of the literal that the attribute's first object is.
std::optional<double> LiteralDouble(const CC5SpecObject& object, std::string_view attribute);

// The items of an object list by their stored position; the positions of null items are gaps.
std::map<int, const CC5SpecObject*> PositionedObjects(const CC5SpecObject& object,
                                                      std::string_view attribute);

// The object's "Alias", else its name with its instance number when that is not 0.
std::string DrwObjectName(const CC5SpecObject& object);

// The stored colour word 0xRRGGBBAA; 255 alone stands for black.
struct DrwColor {
  int red = 0, green = 0, blue = 0;
  bool operator==(const DrwColor&) const = default;
};
DrwColor DecodeDrwColor(int stored);

}  // namespace quilmora::v5
