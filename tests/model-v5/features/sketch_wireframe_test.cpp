// sketch_wireframe_test.cpp: sketches, their 2D elements and the wireframe readers, on built trees.
#include <gtest/gtest.h>

#include "feature_tree.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/wireframe_readers.h"

namespace quilmora::v5 {
namespace {

using Doubles = std::vector<double>;
using enum FeatureStatus;

// Builds small feature trees in memory and checks what the sketch and wireframe readers get out of
// them, both the values they give and the status they answer when a value cannot be had. Nodes are
// added to tree_ under a parent, given attributes by name with Set, and links to other nodes go in
// as Refs. Reader(ref) then gives a node's reader, which the typed readers wrap. A tree has to be
// complete before it is read, so the tests add and link first and check afterwards.
constexpr SpecType kPoint2D{catalog::kWireframe2d, 12}, kLine2D{catalog::kWireframe2d, 13},
    kEllipse2D{catalog::kWireframe2d, 15}, kSpline2D{catalog::kWireframe2d, 18},
    kHyperbola2D{catalog::kWireframe2d, 17}, kControlPoint{catalog::kWireframe2d, 19},
    kGsmLine{catalog::kHybridShape, 17}, kGsmCircle{catalog::kHybridShape, 24},
    kAbsoluteAxis{catalog::kSketcher, 3}, kLineType{catalog::kHybridShape, 18},
    kReal{catalog::kLiterals, 56};

// Shares the tree builders of the tests below. Googletest makes a new fixture object for each
// test, so next_ starts from 1 again every time.
class SketchesAndWireframe : public FeatureTreeTest {
 protected:
  // The nine values sit on a separate node below the sketch, and the reader gets to them through
  // the sketch's link, so both the child and the link are needed. The length of the block is not
  // checked here, which lets a test pass eight or ten values on purpose.
  Ref Sketch(Doubles axis) {
    const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", kPartBody, next_++);
    const Ref absolute = tree_.Add(kAbsoluteAxis, "AbsoluteAxis", sketch);
    tree_.Set(absolute, "DataBloc", std::move(axis));
    tree_.Set(sketch, "AbsoluteAxis", Refs{absolute});
    return sketch;
  }
  // The parent need not be a sketch: tests also pass the part body, to get an element outside any
  // sketch, and a spline, to hang control points below it.
  Ref Element(SpecType type, Ref sketch, Doubles block) {
    const Ref element = tree_.Add(type, "Element", sketch, next_++);
    tree_.Set(element, "DataBloc", std::move(block));
    return element;
  }

  // Goes up by one for every node added with it, so no two of those nodes in a test are given the
  // same number.
  int next_ = 1;
};

TEST_F(SketchesAndWireframe, ASketchGivesItsAxisFromNineValuesExactly) {
  const Ref nine = Sketch({0, 1, 2, 3, 4, 5, 6, 7, 8});
  // The parentheses matter: Doubles(8) is eight zeros, while Doubles{8} would be a single value.
  // Eight and ten are the lengths on either side of the nine that are accepted.
  const Ref eight = Sketch(Doubles(8)), ten = Sketch(Doubles(10));
  const Ref bare = tree_.Add(spec_type::kSketch, "Sketch", kPartBody, next_++);
  // The attribute is there but holds no value, and HasDatum still answers true; a sketch without
  // the attribute answers false. Presence alone decides.
  tree_.Set(bare, "HasADatum", std::monostate{});

  const SketchAxis axis = CC5Sketch(Reader(nine)).GetAbsoluteAxis().value.value();
  // The last three values of the block come first in the result: {6, 7, 8}, then {0, 1, 2} and {3,
  // 4, 5}. Giving every value a different number makes any swap of the triples show.
  EXPECT_EQ(axis, (SketchAxis{{6, 7, 8}, {0, 1, 2}, {3, 4, 5}}));
  for (const Ref wrong : {eight, ten})
    EXPECT_EQ(CC5Sketch(Reader(wrong)).GetAbsoluteAxis().status, kWrongKind);
  // A sketch with no axis node linked answers kNoNode, which callers can tell from kWrongKind, the
  // answer for a linked block of the wrong length.
  EXPECT_EQ(CC5Sketch(Reader(bare)).GetAbsoluteAxis().status, kNoNode);
  EXPECT_EQ(CC5Sketch(Reader(bare)).HasDatum().value, true);
  EXPECT_EQ(CC5Sketch(Reader(nine)).HasDatum().value, false);
  // Without naming the sketch has no result to read.
  EXPECT_EQ(CC5Sketch(Reader(nine)).GetResultOrigin().status, kNoNode);
}

TEST_F(SketchesAndWireframe, ALineFindsItsEndsThroughItsPointsOrItsOwnBlock) {
  const Ref sketch = Sketch(Doubles(9));
  const Ref start = Element(kPoint2D, sketch, {3, 4});
  // The block holds a point and then a direction. Its point {1, 2} differs from the linked start
  // {3, 4}, so the check on GetStartPoint proves that the link wins over the block.
  const Ref line = Element(kLine2D, sketch, {1, 2, 0.6, 0.8});
  tree_.Set(line, "StartPoint", Refs{start});
  // The end is a point of the sketch's own below the 2D point that holds its values.
  const Ref end = Element(kPoint2D, sketch, {7, 8});
  // This node gets no block of its own, so the values {7, 8} can only come from its parent.
  const Ref inner = tree_.Add({catalog::kWireframe2d, 34}, "Inner", end);
  tree_.Set(line, "EndPoint", Refs{inner});
  // With no points linked, even the end point falls back to the first two values of the block, {5,
  // 6}.
  const Ref bare = Element(kLine2D, sketch, {5, 6, 1, 0});
  const Ref shortLine = Element(kLine2D, sketch, {5, 6, 1});
  // The parent is the part body and not a sketch, so GetSketch answers kAbsent.
  const Ref loose = Element(kLine2D, kPartBody, {0, 0, 1, 0});

  const CC52DLine read(Reader(line));
  EXPECT_EQ(read.GetStartPoint().value, (Vec2{3, 4}));
  EXPECT_EQ(read.GetEndPoint().value, (Vec2{7, 8}));
  EXPECT_EQ(read.GetLineData().value->direction, (Vec2{0.6, 0.8}));
  EXPECT_EQ(CC52DLine(Reader(bare)).GetEndPoint().value, (Vec2{5, 6}));
  EXPECT_EQ(CC52DLine(Reader(shortLine)).GetLineData().status, FeatureStatus::kNoValue);
  EXPECT_EQ(read.GetSketch().value->GetReaderName(), "Sketch");
  EXPECT_EQ(CC52DLine(Reader(loose)).GetSketch().status, kAbsent);
}

TEST_F(SketchesAndWireframe, APointWithoutValuesTakesThoseOfThePointsThatHoldIt) {
  const Ref sketch = Sketch(Doubles(9));
  const Ref grandparent = Element(kPoint2D, sketch, {3, 4});
  const Ref parent = tree_.Add(kPoint2D, "Point", grandparent);
  // Neither this point nor its parent has a block, so the search has to climb two levels to reach
  // {3, 4}; stopping after one would find nothing.
  const Ref point = tree_.Add(kPoint2D, "Point", parent);
  const Ref single = Element(kPoint2D, sketch, {5});
  const Ref loose = tree_.Add(kPoint2D, "Point", sketch);

  EXPECT_EQ(CC52DPoint(Reader(point)).GetCoordinates().value, (Vec2{3, 4}));
  EXPECT_EQ(CC52DPoint(Reader(grandparent)).GetCoordinates().value, (Vec2{3, 4}));
  EXPECT_EQ(CC52DPoint(Reader(single)).GetCoordinates().status, kNoValue);
  // Its parent is the sketch, which holds no point's values.
  EXPECT_EQ(CC52DPoint(Reader(loose)).GetCoordinates().status, kNoValue);
}

TEST_F(SketchesAndWireframe, ConicsHandOnTheirValuesAndRefuseShortBlocks) {
  const Ref sketch = Sketch(Doubles(9));
  // The centre is {1, 2} and the radii are 4 and 2, which gives a major axis of length 4 and a
  // ratio of 2 / 4 = 0.5. That quotient is exact in binary, so a plain comparison is enough.
  const Ref ellipse = Element(kEllipse2D, sketch, {1, 2, 0, 4, 2});
  const Ref shortEllipse = Element(kEllipse2D, sketch, {1, 2, 0, 4});
  const Ref hyperbola = Element(kHyperbola2D, sketch, {1, 2, 3, 4, 5});

  const Ellipse2D axes = CC52DEllipse(Reader(ellipse)).GetAxes().value.value();
  EXPECT_EQ(axes.center, (Vec2{1, 2}));
  EXPECT_EQ(axes.majorAxis, (Vec2{4, 0}));
  EXPECT_EQ(axes.ratio, 0.5);
  EXPECT_EQ(CC52DEllipse(Reader(ellipse)).GetMinorRadius().value, 2.0);
  EXPECT_EQ(CC52DEllipse(Reader(shortEllipse)).GetAxes().status, kWrongKind);
  // The short block lacks only the minor radius, yet GetAxes refuses it as a whole and does not
  // hand on the centre it could still read.
  EXPECT_EQ(CC52DEllipse(Reader(shortEllipse)).GetMinorRadius().status, kWrongKind);
  // The centre point is a linked node, not the centre in the block, so it is missing here although
  // GetAxes gives a centre.
  EXPECT_EQ(CC52DEllipse(Reader(ellipse)).GetCenterPoint().status, kNoNode);
  // The first two values are left out of the parameters, so {1, 2, 3, 4, 5} gives {3, 4, 5}.
  EXPECT_EQ(CC52DConic(Reader(hyperbola)).GetParameters().value->values, (Doubles{3, 4, 5}));
}

TEST_F(SketchesAndWireframe, ASplineListsEveryValueOfItsControlPointsHoweverLong) {
  const Ref sketch = Sketch(Doubles(9));
  const Ref spline = Element(kSpline2D, sketch, {1, 2, 3});
  Doubles expected;
  // A control point holds far more than the sixteen values that each was once given room for.
  for (const Doubles& block : {Doubles{1, 2}, Doubles{3, 4}, Doubles(60, 5.0)}) {
    // The control points are children of the spline, and their values are joined in the order they
    // were added: 2 + 2 + 60 = 64 values from three points. The count therefore says nothing of
    // how many values to expect.
    Element(kControlPoint, spline, block);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  // Only the presence of the attribute would make this spline closed as well, but the value is
  // what counts: 2 reads as open and 1 as closed.
  tree_.Set(spline, "Closed", 2);
  const Ref closed = Element(kSpline2D, sketch, {1, 2, 3});
  tree_.Set(closed, "Closed", 1);

  const CC52DSpline read(Reader(spline));
  EXPECT_EQ(read.GetControlPointCount().value, 3);
  EXPECT_EQ(read.GetControlPoints().value, expected);
  EXPECT_EQ(read.GetBlockValues().value, (Doubles{1, 2, 3}));
  EXPECT_EQ(read.IsClosed().value, false);
  EXPECT_EQ(CC52DSpline(Reader(closed)).IsClosed().value, true);
  EXPECT_EQ(CC52DSpline(Reader(closed)).GetControlPoints().status, kNoNode);
}

TEST_F(SketchesAndWireframe, ImportedGeometryBelongsToTheSketchOfItsSupport) {
  const Ref sketch = Sketch(Doubles(9));
  const Ref line = Element(kLine2D, sketch, {0, 0, 1, 0});
  // The support hangs below a line and not directly below the sketch, so the reader refuses it
  // with kWrongParent, even though a sketch lies one level further up.
  const Ref edge = tree_.Add({catalog::kWireframe2d, 34}, "Support", line);
  const Ref own = tree_.Add({catalog::kWireframe2d, 34}, "Support", sketch, next_++);
  const auto imported = [&](Ref support) {
    const Ref geometry = tree_.Add(spec_type::kProjectedGeomSet, "Projection", sketch, next_++);
    tree_.Set(geometry, "PlanarSupport", Refs{support});
    tree_.Set(geometry, "ImportedGeometry", Refs{line});
    return geometry;
  };
  const Ref onLine = imported(edge), onSketch = imported(own);

  EXPECT_EQ(CC52DImportedGeometry(Reader(onLine)).GetPlanarSupport().status, kWrongParent);
  const CC52DImportedGeometry read(Reader(onSketch));
  // The support linked is the node own, but the answer is its parent, the sketch.
  EXPECT_EQ(read.GetPlanarSupport().value->GetNode(), Node(sketch));
  EXPECT_EQ(read.GetImportedElement().value->GetReaderName(), "2DLine");
  // Without naming there is no scope, and so no element to count or index.
  EXPECT_EQ(read.GetElementCount().status, kNoNode);
  EXPECT_EQ(read.GetElement(0).status, kNoNode);
}

TEST_F(SketchesAndWireframe, AnAxisSystemNeedsTwelveLiterals) {
  // Each literal holds its own index, so the values read show which entries they came from: the
  // origin takes 0 to 2, the X axis 3 to 5 and the Z axis 9 to 11. With literal false, entry 2 is
  // a line in place of a number while the count stays the same.
  const auto axes = [&](int count, bool literal) {
    const Ref system = tree_.Add(spec_type::kAxisSystem, "AxisSystem", kPartBody, next_++);
    for (int i = 0; i < count; ++i)
      tree_.Append(system, "_Coord",
                   literal || i != 2 ? tree_.AddLiteral(kReal, "Real", system, double(i))
                                     : tree_.Add(kGsmLine, "GSMLine", system, next_++));
    return system;
  };
  const Ref whole = axes(12, true), short11 = axes(11, true), odd = axes(12, false);

  const CC5AxisSystemReader read(Reader(whole));
  EXPECT_EQ(read.GetOrigin().value, (Vec3{0, 1, 2}));
  EXPECT_EQ(read.GetZAxis().value, (Vec3{9, 10, 11}));
  // Entries 3 to 5 are all there, but the wrong total is enough to refuse any axis.
  EXPECT_EQ(CC5AxisSystemReader(Reader(short11)).GetXAxis().status, kWrongKind);
  EXPECT_EQ(CC5AxisSystemReader(Reader(odd)).GetOrigin().status, kWrongKind);
  // The kind of an entry matters only to the triple that uses it: the line at entry 2 spoils the
  // origin, while the X axis still reads {3, 4, 5}.
  EXPECT_EQ(CC5AxisSystemReader(Reader(odd)).GetXAxis().value, (Vec3{3, 4, 5}));
}

TEST_F(SketchesAndWireframe, WireframeFeaturesGiveTheirStoredValues) {
  // The orientation is stored on the type object, not on the line, and std::nullopt leaves the
  // attribute out altogether.
  const auto line = [&](std::optional<int> orientation) {
    const Ref feature = tree_.Add(kGsmLine, "GSMLine", kPartBody, next_++);
    const Ref type = tree_.Add(kLineType, "Type", feature);
    if (orientation) tree_.Set(type, "Orientation", *orientation);
    tree_.Set(feature, "TypeObject", Refs{type});
    return feature;
  };
  const Ref plain = line(std::nullopt), reversed = line(1);
  const Ref plane = tree_.Add(spec_type::kGsmPlane, "GSMPlane", kPartBody);
  const Ref planeType = tree_.Add(kLineType, "Type", plane);
  tree_.Set(planeType, "Orientation", 3);
  tree_.Set(plane, "TypeObject", Refs{planeType});
  tree_.Set(plane, "Position", Doubles{1, 2, 3});
  const Ref circle = tree_.Add(kGsmCircle, "GSMCircle", kPartBody);
  tree_.Set(circle, "CenterMath", Doubles{1, 2, 3, 4, 5, 6});

  EXPECT_EQ(CC5GSMLine(Reader(plain)).GetOrientation().value, 1);
  // A stored 1 means reversed and reads as -1, while a line that stores nothing reads as 1. The
  // plane's stored 3 is neither, and gives kAbsent.
  EXPECT_EQ(CC5GSMLine(Reader(reversed)).GetOrientation().value, -1);
  EXPECT_EQ(CC5GSMLine(Reader(plain)).GetDirection().status, kAbsent);
  const CC5GSMPlane readPlane(Reader(plane));
  EXPECT_EQ(readPlane.GetOrientation().status, kAbsent);
  EXPECT_EQ(readPlane.GetPosition().value, (Vec3{1, 2, 3}));
  const CC5GSMCircle readCircle(Reader(circle));
  EXPECT_EQ(readCircle.GetCenter().value, (Vec3{1, 2, 3}));
  // The centre takes the first three of the six values and this one is at index 3 counted from
  // zero, hence 4.
  EXPECT_EQ(readCircle.GetMathValue3().value, 4.0);
  EXPECT_EQ(readCircle.GetMathVector().status, kAbsent);
}

TEST_F(SketchesAndWireframe, AMultipleSelectionReadsAHoleThroughItsTypeObject) {
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", kPartBody);
  // The hole's own type does not say which kind of hole it is; the reader's name comes from the
  // linked type object, so without that link it could not be told as counterbored.
  const Ref bore = tree_.Add(feature_type::kHoleCounterBored, "HoleCounterBoredType", hole);
  tree_.Set(hole, "TypeObject", Refs{bore});
  const Ref selection = tree_.Add(spec_type::kGsmMultiSel, "GSMMultiSel", kPartBody);
  tree_.Set(selection, "_FtrList", Refs{hole});
  const Ref loft = tree_.Add(spec_type::kGsmLoft, "GSMLoft", kPartBody);
  tree_.Set(loft, "CalculatedSpine", 0);

  const CC5GSMMultiSel read(Reader(selection));
  EXPECT_EQ(read.GetItemCount().value, 1);
  EXPECT_EQ(read.GetItem(0).value->reader->GetReaderName(), "CounterBoredHole");
  // Items are counted from zero, so with one item index 1 is already past the end.
  EXPECT_EQ(read.GetItem(1).status, kNoNode);
  const CC5GSMLoft readLoft(Reader(loft));
  // The loft has no list of sections at all, which answers kMissing and not a count of 0.
  EXPECT_EQ(readLoft.GetSectionCount().status, kMissing);
  EXPECT_EQ(readLoft.GetSpine().status, kAbsent);
}

}  // namespace
}  // namespace quilmora::v5
