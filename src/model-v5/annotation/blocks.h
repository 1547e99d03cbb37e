// blocks.h: the pieces that 3D annotations and drawing annotations share, read into values:
// anchors, packed colours, text frames, leaders, tolerance frames, roughness codes and dimension
// blocks. Where the two kinds of document read a piece differently, a rules record says how.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model-v5/annotation/rich_text.h"
#include "model-v5/spec/spec_object.h"

namespace quilmora::v5::annotation {

// The kinds of 3D annotation shapes, by their stored codes.
enum class Kind {
  kSet = 0,
  kView = 1,
  kText = 2,
  kFlagNote = 3,
  kDatum = 4,
  kDatumTarget = 5,
  kReferenceFrame = 6,
  kTolerance = 7,
  kRoughness = 8,
  kDimension = 9,
  kCoordDimension = 10,
  kLeader = 11,
  kWeld = 12,
  kCapture = 13,
  kUnknown = 14,
};

// Status codes of the annotation readers.
namespace status {
inline constexpr int kAbsent = 0;
inline constexpr int kDone = 1;
inline constexpr int kOutOfRange = 3;
inline constexpr int kMissing = 4;
inline constexpr int kNoAttribute = 5;
inline constexpr int kNoShape = 7;
inline constexpr int kNoMember = 10;
inline constexpr int kNoValue = 13;
inline constexpr int kWrongKind = 16;
inline constexpr int kHasSymbols = 17;
}  // namespace status

// The display name of an annotation: the word for its type id followed by the stored suffix, or
// the stored name when the type id is not one of `kind`'s.
std::optional<std::string> DisplayName(std::string_view storedName, Kind kind);
// The word of a type id, whatever its kind; empty when the id is not known.
std::string_view DisplayWord(std::string_view typeId);

// Attribute values, taken only when the attribute holds a value of that kind.
std::optional<int> FirstInt(const CC5SpecObject& object, std::string_view name);
std::optional<double> FirstDouble(const CC5SpecObject& object, std::string_view name);
std::optional<std::string_view> FirstString(const CC5SpecObject& object, std::string_view name);
// The literal string of the "TextString" object of a sub-text item.
std::optional<std::string_view> SubText(const CC5SpecObject& item);

// The anchor code of a text's horizontal and vertical anchors (0 to 2 each), 1 to 9.
std::optional<int> AnchorCode(int horizontal, int vertical);

// "AnchorPos" and the like: the anchor in the units digit, the row above it.
struct AnchorSplit {
  int anchor;
  int row;
};
AnchorSplit SplitAnchor(int value);

// A packed colour with red in the top byte; 255 alone means black.
std::array<int, 3> UnpackColor(int word);
// Colour `i` of a private data block: black when int `i` is 255, else the stored colour word.
std::optional<std::array<int, 3>> BlockColor(const CC5SpecObjectData& block, std::size_t i);

// The style that a "TextStyle" object gives. Readers that have no value set -1.
TextStyle ReadStyleObject(const CC5SpecObject& style, double ratio);

// The frame around a text and how its lines are drawn.
struct TextFrame {
  int orientation = 0;
  int leaderDeltaIncreasing = 0;
  int lineThickness = 1;
  int lineType = 1;
  std::array<int, 3> color{255, 255, 255};
  double lineSpacing = 0.0;
  int frameType = 0;
  int anchor = 1;
  int anchorRow = 0;
  int justification = 1;
  int frameMode = 0;
  double subOffset = 0.2772;
  double subSize = 0.604;
  double supOffset = 0.725;
  double supSize = 0.604;
  bool fixedFrame = true;
};

// Where readers of frames differ: their defaults and which "VPLine" bytes hold what.
struct FrameRules {
  int anchor = 1;
  int anchorRow = 0;
  std::string_view anchorAttribute = "AnchorPos";
  int redByte = 2;
  int lineTypeByte = 5;
  int lineThicknessByte = 6;
  std::optional<int> frameType;  // A fixed frame type in place of "GlobalTextFrame".
  bool readsTextBox = true;      // "DisplayModeTextBox" gives the frame mode.
  bool readsParameter = true;    // "TextGlobalParameter" and "AnchorLeaderDelta".
  bool readsLayout = true;       // The fixed frame and the sub- and superscript sizes.
};
inline constexpr FrameRules kTextFrame{};
inline constexpr FrameRules kWeldFrame{.readsTextBox = false, .readsLayout = false};
inline constexpr FrameRules kToleranceFrame{.anchor = 2,
                                            .anchorAttribute = "AnchorPosition",
                                            .redByte = 3,
                                            .lineTypeByte = 6,
                                            .frameType = 81,
                                            .readsParameter = false,
                                            .readsLayout = false};
inline constexpr FrameRules kRoughnessFrame{.anchor = 6,
                                            .anchorRow = 3,
                                            .anchorAttribute = "AnchorPosition",
                                            .redByte = 3,
                                            .frameType = 81,
                                            .readsParameter = false,
                                            .readsLayout = false};
// A drawing's geometric tolerance: one "VPLine" byte gives the line's type and thickness.
inline constexpr FrameRules kDrawingToleranceFrame{.anchorAttribute = "AnchorPosition",
                                                   .redByte = 3,
                                                   .lineTypeByte = 6,
                                                   .frameType = 81,
                                                   .readsTextBox = false,
                                                   .readsParameter = false,
                                                   .readsLayout = false};
// A drawing's table: its anchor is "AnchorPoint", whole.
inline constexpr FrameRules kTableFrame{.anchorAttribute = "AnchorPoint",
                                        .frameType = 0,
                                        .readsTextBox = false,
                                        .readsParameter = false,
                                        .readsLayout = false};
TextFrame ReadTextFrame(const CC5SpecObject& annotation, const FrameRules& rules);

// Where a text lies in its view plane; `z` is the depth of the plane.
struct TextPosition {
  int parallelToScreen = 0;
  RichText text;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double angle = 0.0;  // Degrees, as stored.
  double wrappingWidth = 0.0;
};

// A leader: a polyline in the view plane from the text to the geometry, with gaps and branches.
struct LeaderAnchor {
  double x = 0.0;
  double y = 0.0;
  double delta = -10000.0;  // -10000 stands for none.
  double wrappingWidth = -10000.0;
  double delta2 = 0.0;
  double delta3 = 0.0;
};
struct Leader {
  int symbol = 0;
  int anchorPoint = -100;
  LeaderAnchor anchor;
  std::vector<std::array<double, 2>> points;  // After the anchor point.
  // The integer part of the first value numbers the segment from 1; the fractions run along it.
  std::vector<std::array<double, 2>> gaps;
  bool tailSymbol = false;
  std::array<double, 2> branchStart{0.0, 0.0};  // Where a branch leaves its parent.
  std::vector<Leader> branches;
};
// Reads a "DrwLeader" object and its branches. `visited` holds the leaders above it, so that a
// list that names a leader of its own chain is not followed again. Empty for another object.
std::optional<Leader> ReadLeader(const CC5SpecObject& leader, std::unordered_set<int>& visited);
// The leaders of an annotation's "LeaderList".
std::vector<Leader> ReadLeaders(const CC5SpecObject& annotation);

// The rows of a feature control frame: "BoxNumber" holds the cells of each row, "StringList" the
// texts of all cells in order.
// The index into "StringList" of a cell, rows counting from 1 and cells from 0; empty for a row
// without cells or a cell past its row.
std::optional<std::size_t> CellIndex(std::span<const int> boxNumbers, int row, int cell);

// Roughness symbols.
struct RoughnessCodes {
  int type = 1;
  int contactArea = 1;
  bool inverted = false;
};
RoughnessCodes DecodeRoughnessParameter(int packed);
// The lay mode of the first displayed character of the first text.
int RoughnessModeOf(char first);
// Text positions 1 to 8 of a roughness symbol, as indices into "Texts".
inline constexpr std::array<int, 8> kRoughnessTextIndex{7, 8, 5, 4, 1, 2, 6, 3};

// A dimension's value as its value object stores it.
struct DimValue {
  int componentInt2 = 0;
  int componentInt3 = 0;
  int componentInt4 = 0;
  double value = -1.0;
  double x = 0.0;
  double y = 0.0;
  double mathDouble12 = 0.0;
  std::vector<std::optional<std::string>> texts;  // Before, after, above and below the value.
  TextStyle style;
  int styleInt6 = 0;
  int styleInt7 = 0;
  int styleInt8 = 0;
};
// From a value component block ("DimValCompMain" or "DimValCompDual") and "DimValStyle".
void ReadDimValue(const CC5SpecObjectData* component, const CC5SpecObjectData* style,
                  DimValue& value);

struct DimTolerance {
  int present = 0;
  std::array<double, 2> values{0.0, 0.0};
  std::vector<std::optional<std::string>> texts;
  int toleranceKind = 0;
};
// Empty but for the kind when the block holds no tolerance.
DimTolerance ReadDimTolerance(const CC5SpecObjectData* block);

// How a dimension's value is laid out: from "DimValStyle", "DimStyle" and "DimValInst".
struct DimLayout {
  int valueLayout = 0;
  int valueLayout2 = 0;
  int lineMode = -1;
  bool oldLevel = false;
  double angle = 0.0;  // Degrees.
  double instDouble1 = 0.0;
  double instDouble2 = 0.0;
  int instMode = -1;
  std::vector<std::optional<std::string>> instTexts;
};
// `cumulated` for a dimension object that holds "DimCumul".
void ReadDimLayout(const CC5SpecObjectData* valueStyle, const CC5SpecObjectData* dimStyle,
                   const CC5SpecObjectData* inst, bool cumulated, DimLayout& layout);

// The dimension line, from "DimMath" and "DimLine".
struct DimLine {
  std::array<double, 6> math{};
  int angleSector = -1;
  std::array<int, 3> lineColor{-1, -1, -1};
  int lineInt12 = 0, lineInt11 = 0;
  double lineDouble2 = 0.0, lineDouble6 = 0.0;
  int lineInt10 = 0, lineInt9 = 0;
  int symbol1 = -1;
  std::array<int, 3> symbol1Color{-1, -1, -1};
  double symbol1Double = 0.0;
  int symbol1Int = 0;
  int symbol2 = -1;
  std::array<int, 3> symbol2Color{-1, -1, -1};
  double symbol2Double = 0.0;
  int symbol2Int = 0;
};
void ReadDimLine(const CC5SpecObjectData* math, const CC5SpecObjectData* line, DimLine& out);

// The extension lines and the funnel, from "ExtensionLine", "Funnel" and "DimMath".
struct DimExtLines {
  std::array<int, 3> color{-1, -1, -1};
  double extDouble0 = 0.0, extDouble7 = 0.0;
  int line1Int = 0;
  double line1DoubleA = 0.0, line1DoubleB = 0.0, line1X = 0.0, line1Y = 0.0;
  int line2Int = 0;
  double line2DoubleA = 0.0, line2DoubleB = 0.0, line2X = 0.0, line2Y = 0.0;
  int hasFunnel = 0;
  double funnelDouble1 = 0.0, funnelDouble0 = 0.0, funnelDouble2 = 0.0;
  bool funnelFlag = false;
  int funnelInt1 = 0;
};
void ReadDimExtLines(const CC5SpecObjectData* extension, const CC5SpecObjectData* funnel,
                     const CC5SpecObjectData* math, DimExtLines& out);

}  // namespace quilmora::v5::annotation
