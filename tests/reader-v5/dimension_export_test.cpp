// dimension_export_test.cpp: a dimension's record from its stored blocks, and its value's place.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model-v5/annotation/dimension_record.h"
#include "model-v5/spec/spec_tree_builder.h"
#include "reader-v5/report/annotation_export.h"
#include "reader-v5/report/dimension_export.h"

namespace quilmora::reader {
namespace {

namespace ann = v5::annotation;
using v5::CC5SpecObject;
using v5::SpecTreeBuilder;
using Data = SpecTreeBuilder::Data;
using Doubles = std::vector<double>;
using Objects = SpecTreeBuilder::Objects;
constexpr double kPi = std::numbers::pi;

// A block of `count` ints, each its own place plus `base`, with some set apart.
std::vector<int> Numbered(int count, int base, std::vector<std::pair<int, int>> set = {}) {
  std::vector<int> ints(count);
  for (int i = 0; i < count; ++i) ints[i] = base + i;
  for (const auto& [at, value] : set) ints[at] = value;
  return ints;
}

// A dimension in a plain view, whose blocks hold distinct numbers so that each field shows where
// it came from.
struct StoredDimension {
  SpecTreeBuilder drafting{v5::SpecContainer::kDrawing};
  SpecTreeBuilder annotations{v5::SpecContainer::kPart};
  ann::TPSBlocks blocks;

  // `format` is the dual value's setting; `type` the dimension's; the line runs from (0, 0) to
  // (`lineEnd`, 0).
  explicit StoredDimension(int format = 1, int type = 1, bool withValueStyle = true,
                           double lineEnd = 20) {
    CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
    CC5SpecObject& axis = drafting.Add(101, "SketchSupport", {12, 11}, &view);
    drafting.Set(axis, "DataBloc", Doubles{1, 0, 0, 0, 1, 0, 0, 0, 0});
    drafting.Set(view, "AbsoluteAxis", Objects{&axis});
    drafting.Set(view, "Type", std::vector<int>{1});
    CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);
    CC5SpecObject& shown = drafting.Add(120, "DrwAnnotation", {15, 114}, &dressUp);
    drafting.Set(shown, "AnnPositionX", Doubles{5});
    drafting.Set(shown, "AnnPositionY", Doubles{9});
    drafting.Set(shown, "AnnAngle", Doubles{120});
    drafting.Set(shown, "AngleSector", std::vector<int>{-1});
    // With (3, 4) as the third point and 20 as the swept number.
    Doubles math{101, 102, 103, 104, 0, 0, 0, 0, lineEnd, 0, 3, 4, 20};
    drafting.AddData(122, "Lines", "CATDrwDimLinesEarly",
                     {{.name = "DimMath", .doubles = math},
                      {.name = "DimLine",
                       .ints = Numbered(17, 300, {{13, 3}}),
                       .doubles = {0.5, 0.25, 30, 0, 0, 0, 7}},
                      {.name = "ExtensionLine",
                       .ints = Numbered(8, 400, {{5, 1}}),
                       .doubles = {1, 0, 0, 13, 14, 15, 16, 17}},
                      {.name = "Funnel", .ints = {1, 42}, .doubles = {90, 2.5, 3.5}}});
    std::vector<Data> value{
        {.name = "DimValCompMain",
         .ints = Numbered(5, 500),
         .doubles = {25.4, 2.5, 0, 1},
         .strings = {"Arial", "b", "c", "d", "e", "f", "g"}},
        {.name = "DimValCompDual",
         .ints = Numbered(5, 600),
         .doubles = {1.0, 2.5, 0, 1},
         .strings = {"", "in", "", "", "", "x"}},
        {.name = "DimValInst", .ints = {0, 0, 1}, .doubles = {0, 0, 0.75}, .strings = {"P", "Q"}},
        {.name = "DimTolMain", .ints = {0, 0, 0, 3}, .doubles = {0.1, -0.2}, .strings = {"+", "-"}},
        {.name = "DimTolDual", .ints = {0, 0, 0, 4}, .doubles = {0.01, -0.02}, .strings = {"u"}}};
    // Reference 0 along the line, mode 2 at the stored angle, and the dual setting.
    if (withValueStyle)
      value.push_back({.name = "DimValStyle",
                       .ints = Numbered(12, 700, {{4, 2}, {5, 0}, {9, format}, {10, 0}, {11, 0}})});
    drafting.AddData(123, "Value", "CATDrwDimValueEarly", value);
    CC5SpecObject& early =
        drafting.AddData(121, "Early", "CATDrwDimensionEarly",
                         {{.name = "DimInst", .names = {122, 123}, .ints = {type, 0}},
                          {.name = "DimStyle", .ints = {0, 0, 0, 0, 0, 1, 0, 0}}});
    drafting.Set(shown, "DimensionEarly", Objects{&early});

    annotations.AddData(
        1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
        {{.name = "SetBloc", .names = {33}}, {.name = "SetViewBloc", .names = {10}}});
    annotations.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                        {{.name = "ViewBloc", .refs = {100}}});
    annotations.AddData(33, "75a60f90400611d3a92c006094b99c4b.1", "CATTPSDimension",
                        {{.name = "AnnotBloc", .refs = {120}, .doubles = {2.5}}});
    blocks = {&annotations.Block(), &drafting.Block(), 19};
  }

  AnnotationData Export() const {
    AnnotationData data = NewAnnotationData();
    EXPECT_EQ(ExportAnnotationSet(ann::CC5TPSSetInside::Scan(blocks), 2, *data), 0);
    return data;
  }
};

const SC5LinearDimension& DimensionOf(const SC5AData& data) {
  EXPECT_EQ(data.viewCount, 1);
  EXPECT_EQ(data.views[0].annotationCount, 1);
  return *reinterpret_cast<const SC5LinearDimension*>(data.views[0].annotations[0]);
}

std::string Text(const char* text) { return text ? text : "(null)"; }

// Every part of the record, from the place in its block that the field is read from.
void ExpectStoredFields(const SC5LinearDimension& d) {
  EXPECT_EQ(d.dimensionType, 1);
  EXPECT_DOUBLE_EQ(d.mainNumber, 25.4);
  EXPECT_DOUBLE_EQ(d.mainNumber2, 20);
  EXPECT_EQ(Text(d.mainTexts[0]), "Arial");
  EXPECT_EQ(Text(d.mainTexts[5]), "f");
  EXPECT_EQ(d.mainValueInt1, 502);
  EXPECT_EQ(d.mainValueInt2, 503);
  EXPECT_EQ(d.mainValueFlag, static_cast<unsigned char>(504));
  EXPECT_EQ(d.mainValueStyle, static_cast<unsigned char>(706));
  EXPECT_EQ(d.mainValueMode, 707);
  EXPECT_EQ(d.mainValueInt3, 708);
  EXPECT_DOUBLE_EQ(d.entity.charHeight, 2.5);

  EXPECT_EQ(d.orientRef, 0);
  EXPECT_EQ(d.orientMode, 2);
  EXPECT_EQ(d.orientValue, -1);  // No dimension style of lines.
  EXPECT_DOUBLE_EQ(d.orientOffset, 0.0);
  EXPECT_EQ(d.hasExtraTexts, 1);
  EXPECT_EQ(Text(d.extraTexts[0]), "P");
  EXPECT_EQ(Text(d.extraTexts[1]), "Q");
  // Beyond 90 degrees the value is turned over.
  EXPECT_DOUBLE_EQ(d.valueAngle, 120 * kPi / 180 + kPi);

  EXPECT_EQ(d.hasMainTol, 1);
  EXPECT_EQ(d.mainTolFlag, 3);
  EXPECT_DOUBLE_EQ(d.mainTolValues[1], -0.2);
  EXPECT_EQ(Text(d.mainTolTexts[1]), "-");

  EXPECT_DOUBLE_EQ(d.linePoint2[0], 20);
  EXPECT_DOUBLE_EQ(d.linePoint3[0], 3);
  EXPECT_DOUBLE_EQ(d.linePoint3[1], 4);
  EXPECT_EQ(d.lineInt1, 312);
  EXPECT_EQ(d.lineInt2, 311);
  EXPECT_EQ(d.lineFlag1, static_cast<unsigned char>(310));
  EXPECT_EQ(d.lineFlag2, static_cast<unsigned char>(309));
  EXPECT_EQ(d.lineMode, 1);  // Both end symbols from one code.
  EXPECT_EQ(d.lineStyle, 2);
  EXPECT_DOUBLE_EQ(d.lineAngle, 30 * kPi / 180);
  EXPECT_EQ(d.lineSide, -1);

  EXPECT_DOUBLE_EQ(d.extValue1, 1);
  EXPECT_DOUBLE_EQ(d.extValue2, 17);
  EXPECT_EQ(d.extInt1, 1);
  EXPECT_DOUBLE_EQ(d.extValue3, 2.5);
  EXPECT_DOUBLE_EQ(d.extAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(d.extValue4, 3.5);
  EXPECT_EQ(d.extFlag, 1);
  EXPECT_EQ(d.extInt2, 42);
  EXPECT_EQ(d.ext1Kind, 406);
  EXPECT_EQ(d.ext2Kind, 407);
  EXPECT_EQ(std::vector(d.ext1, d.ext1 + 4), (Doubles{15, 13, 101, 102}));
  EXPECT_EQ(std::vector(d.ext2, d.ext2 + 4), (Doubles{16, 14, 103, 104}));

  EXPECT_EQ(d.dualMode, 1);
  EXPECT_EQ(d.dualValueInt1, 602);
  EXPECT_DOUBLE_EQ(d.dualValueNumber, 1.0);
  EXPECT_EQ(d.dualValueInt2, 603);
  EXPECT_EQ(d.dualValueFlag, static_cast<unsigned char>(604));
  EXPECT_EQ(Text(d.dualTexts[0]), "(null)");
  EXPECT_EQ(Text(d.dualTexts[1]), "in");
  EXPECT_EQ(d.hasDualTol, 1);
  EXPECT_EQ(d.dualTolFlag, 4);
  EXPECT_DOUBLE_EQ(d.dualTolValues[0], 0.01);
  EXPECT_EQ(Text(d.dualTolTexts[0]), "u");
  EXPECT_EQ(Text(d.dualTolTexts[1]), "(null)");

  EXPECT_EQ(d.dimStyle, 1);
  EXPECT_EQ(d.standard2, 1);  // The set names no standard.
}

TEST(DimensionExport, EveryFieldComesFromItsPlaceInTheStoredBlocks) {
  const AnnotationData data = StoredDimension().Export();
  ExpectStoredFields(DimensionOf(*data));
}

TEST(DimensionExport, ACopyKeepsEveryField) {
  AnnotationData copy;
  {
    const AnnotationData data = StoredDimension().Export();
    copy = CopyAnnotationData(*data);
  }
  ASSERT_TRUE(copy);
  ExpectStoredFields(DimensionOf(*copy));
}

TEST(DimensionExport, WithoutADualValueOnlyItsNumbersArePassed) {
  for (const bool withStyle : {true, false}) {
    SCOPED_TRACE(withStyle);
    const AnnotationData data = StoredDimension(0, 1, withStyle).Export();
    const SC5LinearDimension& d = DimensionOf(*data);
    EXPECT_EQ(d.dualMode, withStyle ? 0 : -1);
    EXPECT_EQ(d.dualValueInt1, 602);
    EXPECT_DOUBLE_EQ(d.dualValueNumber, 1.0);
    EXPECT_EQ(d.dualTexts[1], nullptr);
    EXPECT_EQ(d.dualValueFlag, 0);
    EXPECT_EQ(d.hasDualTol, 0);
    EXPECT_EQ(d.dualTolTexts[0], nullptr);
  }
}

TEST(DimensionExport, TypeFiveTurnsAboutItsFirstPointAndTypeEightHasNoFirstExtensionLine) {
  {
    const AnnotationData data = StoredDimension(1, 5).Export();
    const SC5LinearDimension& d = DimensionOf(*data);
    EXPECT_DOUBLE_EQ(d.linePoint3[0], 0);
    EXPECT_DOUBLE_EQ(d.linePoint3[1], 0);
    // Its value stays where it is stored.
    EXPECT_DOUBLE_EQ(d.textPoint[0], 5);
    EXPECT_DOUBLE_EQ(d.textPoint[1], 9);
  }
  const AnnotationData data = StoredDimension(1, 8).Export();
  EXPECT_EQ(DimensionOf(*data).ext1Kind, 0);
  EXPECT_EQ(DimensionOf(*data).ext2Kind, 407);
}

// A value pushed out before the first point exchanges the line's points and its extension lines.
TEST(DimensionExport, AValueBeforeTheLineSwapsItsExtensionLines) {
  const AnnotationData data = StoredDimension(1, 1, true, 3).Export();
  const SC5LinearDimension& d = DimensionOf(*data);
  EXPECT_EQ(d.valueOutside, 1);
  EXPECT_EQ(d.extSwapped, 1);
  EXPECT_DOUBLE_EQ(d.linePoint1[0], 3);
  EXPECT_EQ(d.ext1Kind, 407);
  EXPECT_EQ(d.ext2Kind, 406);
  EXPECT_EQ(std::vector(d.ext1, d.ext1 + 4), (Doubles{16, 14, 103, 104}));
  EXPECT_EQ(std::vector(d.ext2, d.ext2 + 4), (Doubles{15, 13, 101, 102}));
}

// The record's placing inputs, with the other fields as constructed.
struct Placing {
  int type = 1;
  int standard = 4;
  int at = 0;  // orientValue
  double offset = 0.0;
  double x1 = 0, y1 = 0, x2 = 6, y2 = 0;
  int side = -1;
  double centre[2] = {0, 0};
  double sweep = 0.0;
  int orientRef = 2;
  int orientMode = 0;
  double storedAngle = 0.0;
};

SC5LinearDimension Placed(const Placing& in, std::array<double, 2> stored = {50, 60}) {
  SC5LinearDimension d{};
  d.entity.charHeight = 3.5;
  d.dimensionType = static_cast<unsigned char>(in.type);
  d.standard2 = in.standard;
  d.orientValue = in.at;
  d.orientOffset = in.offset;
  d.orientRef = in.orientRef;
  d.orientMode = in.orientMode;
  d.linePoint1[0] = in.x1;
  d.linePoint1[1] = in.y1;
  d.linePoint2[0] = in.x2;
  d.linePoint2[1] = in.y2;
  d.linePoint3[0] = in.centre[0];
  d.linePoint3[1] = in.centre[1];
  d.lineSide = in.side;
  d.mainNumber2 = in.sweep;
  ann::PlaceDimensionValue(d, stored, in.storedAngle);
  return d;
}

TEST(DimensionPlacement, TheValueGoesWhereItsPlaceAndOffsetSay) {
  const struct {
    const char* what;
    Placing in;
    double x, y;  // textPoint
    double offset;
    int flipped, reversed, outside;
  } cases[] = {
      // Too short for its value: outside, 7 back along the line from the middle.
      {"short", {}, -4, 0, 0, 0, 0, 1},
      {"long enough", {.x2 = 20}, 10, 0, 0, 0, 0, 0},
      {"with an offset", {.offset = 2, .x2 = 20}, 12, 0, 2, 0, 0, 0},
      {"drawn backwards", {.offset = 2, .x1 = 20, .x2 = 0}, 8, 0, -2, 0, 1, 0},
      {"drawn downwards", {.offset = 2, .x2 = 0, .y2 = -20}, 0, -12, -2, 1, 0, 0},
      {"at the end", {.at = 2, .offset = 2, .x2 = 20}, -2, 0, 2, 0, 0, 0},
      {"at the far end under ISO", {.type = 2, .at = 2, .offset = 2, .x2 = 20}, 22, 0, 2, 0, 0, 0},
      {"in the middle", {.at = 3, .x2 = 20}, 10, 0, 0, 0, 0, 0},
      {"in the middle, offset", {.at = 3, .offset = 2, .x2 = 20}, 8, 0, 2, 0, 0, 0},
      {"by the middle", {.at = 1, .offset = 2, .x2 = 20}, 12, 0, 2, 0, 0, 0},
      {"type 5 where stored", {.type = 5, .offset = 2, .x2 = 20}, 50, 60, 2, 0, 0, 0},
      {"type 9 backwards of the middle", {.type = 9, .offset = 2, .x2 = 20}, 8, 0, 2, 0, 0, 0},
      {"type 4 where stored", {.type = 4, .offset = 2, .x2 = 20}, 50, 60, 2, 0, 0, 0},
      // A line of no length has no direction: taken as upright, never as not-a-number.
      {"of no length", {.x2 = 0}, 0, -7, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SC5LinearDimension d = Placed(c.in);
    EXPECT_NEAR(d.textPoint[0], c.x, 1e-9);
    EXPECT_NEAR(d.textPoint[1], c.y, 1e-9);
    EXPECT_TRUE(std::isfinite(d.textX) && std::isfinite(d.textY) && std::isfinite(d.lineLength));
    EXPECT_DOUBLE_EQ(d.textOffset, c.offset);
    EXPECT_EQ(d.flipped, c.flipped);
    EXPECT_EQ(d.reversed, c.reversed);
    EXPECT_EQ(d.valueOutside, c.outside);
  }
}

TEST(DimensionPlacement, AValueBeyondTheFirstPointSwapsTheLineAndMeasuresItsLength) {
  const SC5LinearDimension d = Placed({});
  EXPECT_EQ(d.auxDirection, 1);
  EXPECT_EQ(d.extSwapped, 1);
  EXPECT_DOUBLE_EQ(d.linePoint1[0], 6);
  EXPECT_DOUBLE_EQ(d.linePoint2[0], 0);
  // From (6, 0) to (-4, 0), against the line's direction.
  EXPECT_DOUBLE_EQ(d.lineLength, -10);

  // Beyond the second point: the line keeps its points.
  const SC5LinearDimension beyond = Placed({.offset = 15, .x2 = 20});
  EXPECT_EQ(beyond.auxDirection, 1);
  EXPECT_EQ(beyond.extSwapped, 0);
  EXPECT_DOUBLE_EQ(beyond.lineLength, 25);

  const SC5LinearDimension within = Placed({.x2 = 20});
  EXPECT_EQ(within.auxDirection, 0);
  EXPECT_DOUBLE_EQ(within.lineLength, 0);
}

TEST(DimensionPlacement, AValueOnAnArcGoesHalfWayRoundIt) {
  // Centre (0, 0), from (10, 0) through a quarter turn to (0, 10).
  const SC5LinearDimension d =
      Placed({.type = 4, .x1 = 10, .x2 = 0, .y2 = 10, .side = 0, .sweep = kPi / 2});
  EXPECT_NEAR(d.textX, 10 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(d.textY, 10 * std::sin(kPi / 4), 1e-9);
  EXPECT_EQ(d.auxDirection, 0);
  // An arc's value turns with its line.
  EXPECT_DOUBLE_EQ(d.valueAngle, d.lineDirection);
}

TEST(DimensionPlacement, TheValueTurnsWithItsLineAndShiftsAcrossIt) {
  // Along an upward line the value stands upright and moves off it by its offset.
  const SC5LinearDimension up = Placed({.at = 3, .offset = 2, .x2 = 0, .y2 = 20});
  EXPECT_DOUBLE_EQ(up.lineDirection, kPi / 2);
  EXPECT_DOUBLE_EQ(up.valueAngle, kPi / 2);
  // Along the line: the middle moved back by the offset, negated for an upright line.
  EXPECT_NEAR(up.textPoint[1], 12, 1e-9);
  // Across it: Z = 2 pi, and the opposite shift since the value is no more than upright.
  EXPECT_NEAR(up.textX, -2, 1e-9);
  EXPECT_NEAR(up.textY, 12, 1e-9);

  // Horizontally, whatever the line: the default shift across it.
  const SC5LinearDimension level = Placed({.at = 3, .offset = 2, .x2 = 20, .orientRef = 0});
  EXPECT_DOUBLE_EQ(level.valueAngle, 0);
  EXPECT_NEAR(level.textX, 8, 1e-9);
  EXPECT_NEAR(level.textY, 2, 1e-9);

  // At a stored angle of 180 along a slanted line: moved across by the height and the offset.
  const SC5LinearDimension over =
      Placed({.at = 3, .offset = 1, .x2 = 20, .y2 = 20, .orientMode = 2, .storedAngle = 180});
  const double across = (3.5 + 1) / std::sqrt(2.0);
  EXPECT_NEAR(over.textX - over.textPoint[0], across, 1e-9);
  EXPECT_NEAR(over.textY - over.textPoint[1], -across, 1e-9);
}

}  // namespace
}  // namespace quilmora::reader
