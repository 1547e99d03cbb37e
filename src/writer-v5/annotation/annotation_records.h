// annotation_records.h: the 3D annotations and captures that the write API takes for a part.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

// The plane that an annotation is drawn in, and its place there.
struct AnnotationPlacement {
  Vec3 origin{0, 0, 0};
  Vec3 xAxis{1, 0, 0};
  Vec3 yAxis{0, 1, 0};
  // Along the view's axes, in millimetres; `depth` along its normal.
  double x = 0, y = 0, depth = 0;
  double angle = 0;  // Degrees.
  bool parallelToScreen = false;
  // Each leader's points in the view, from where it leaves the annotation to what it points at.
  std::vector<std::vector<Vec2>> leaders;
};

struct AnnotationStyle {
  bool bold = false, italic = false, underline = false;
  QNRColor color{0, 0, 0};
  std::string font = "Monospac821 BT";
  double height = 3.5;  // Millimetres.
};

enum class AnnotationKind {
  kText,
  kFlagNote,
  kDatum,
  kDatumTarget,
  kTolerance,
  kRoughness,
  kDimension
};

inline constexpr std::size_t kMaxHyperlinks = 50;

struct ToleranceRow {
  int type = 0;                    // The characteristic, as the drafting standard numbers it.
  std::vector<std::string> cells;  // The first is the characteristic's symbol text.
};

// What a dimension measures and shows. Its texts name symbols between angle brackets, such as
// "<DIAMETER>".
struct DimensionValue {
  int type = 2;      // As the drafting standard numbers dimensions: 2 linear.
  double value = 0;  // Millimetres.
  // The measured points in the view, which the dimension line joins.
  std::array<Vec2, 2> ends{};
  // Before and after the value, then above and below it, as the drafting standard places them.
  std::array<std::string, 8> texts;
  std::array<std::string, 2> tolerance;  // Upper and lower, as shown; both empty for none.
};

// The kind of surface that an annotation stands on, and what locates it: each a point and a
// direction, in millimetres. The faces themselves join through their body's handle.
struct AnnotatedSurface {
  // 1 a sphere, 2 or 12 a cylinder, 3 a surface of revolution, 4 a prism, 10 or 20 a plane;
  // anything else a complex surface.
  int kind = 0;
  std::optional<std::array<double, 6>> point, line, plane;
};

struct Annotation3D {
  AnnotationKind kind = AnnotationKind::kText;
  AnnotationPlacement place;
  AnnotationStyle style;
  int frame = 0;     // Of texts and flag notes: the drafting standard's frame, 0 for none.
  std::string text;  // Texts and flag notes; what a target of no datum shows.
  std::vector<std::string> hyperlinks;  // Of a flag note; at most kMaxHyperlinks.
  std::string label;                    // Datums and datum targets.
  // Datum targets: the annotation number of their datum, and the target's size.
  int datum = 0;
  int targetShape = 1;  // 1 and 2 round, 3 rectangular.
  std::array<double, 2> sizes{0, 0};
  // Geometric tolerances.
  std::string upperText, lowerText;
  std::vector<ToleranceRow> rows;
  // Roughness symbols: the texts around the symbol.
  std::array<std::string, 6> roughness;
  DimensionValue dimension;
  AnnotatedSurface surface;  // Of an annotation that faces join.
};

// How a capture's text is drawn. A size of 0 or less is the default's, and a colour with a
// component outside 0 to 255 leaves the default colour.
struct CaptureTextStyle {
  double fontSize = 3.5;  // Millimetres.
  std::array<int, 3> fontStyle{0, 0, 0};
  std::string fontType;
  QNRColor textColor{255, 255, 255}, frameColor{255, 255, 255};
  int frame = 0;  // The drafting standard's frame; 0 for none.
};

// A saved state of the annotations: a view, a text, and what it shows.
struct CaptureRecord {
  std::optional<std::string> name;
  std::optional<std::string> hiddenText;
  // Without a plane the capture takes a named view's, or from V5R16 the XY plane.
  std::optional<AnnotationPlacement> place;
  // Where the text's leader starts in the view, and at which of its anchors.
  Vec2 leaderPosition{0, 0};
  int anchorPosition = 0;
  bool isLeader = false;
  CaptureTextStyle text;
  int namedView = 0;  // From 1; 0 for none.
  bool shown = true;
  bool threeDState = false, clippingPlane = false, activeView = false, current = false;
  int layer = kUnset;
  std::string layerName;
  bool manageHideShowBody = false;
};

}  // namespace quilmora::writer
