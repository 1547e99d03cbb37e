// operation_readers_test.cpp: transformations, dress-ups, surface operations, Booleans and
// user-defined features, on trees built in memory.
#include <gtest/gtest.h>

#include "../naming/naming_stream.h"
#include "feature_tree.h"
#include "model-v5/features/boolean_readers.h"
#include "model-v5/features/dressup_readers.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/surface_op_readers.h"
#include "model-v5/features/transformation_readers.h"
#include "model-v5/features/udf_reader.h"
#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;
using enum FeatureStatus;

// Type 0 serves nodes that the tests tell apart by name and parent, such as "Y Axis" or
// "VDirection", so a result on them follows from those two and not from the type.
constexpr SpecType kShape{catalog::kHybridShape, 0};
constexpr SpecType kPoint{catalog::kHybridShape, 10}, kLine{catalog::kHybridShape, 17},
    kAffinity{catalog::kHybridShape, 77};

// Each test adds its nodes first and asks for readers after, because the base fixture reads the
// tree once, at the first Node, Create or Reader call. A node added later stays unseen until
// block_ is reset.
class OperationReaders : public FeatureTreeTest {
 protected:
  // Nodes added here share the name "Feature", so a test in which the name decides the outcome
  // calls tree_.Add itself.
  Ref Add(SpecType type, Ref parent = kPartBody) { return tree_.Add(type, "Feature", parent); }
  // An answer without a value gives an empty name, so a failed read shows as a mismatch in
  // EXPECT_EQ instead of dereferencing an empty optional.
  static std::string_view NameOf(const Answer<CC5Shape>& reader) {
    return reader.value ? reader.value->GetReaderName() : std::string_view();
  }
};

TEST_F(OperationReaders, ATranslationIsOfItsStoredTypeOrOfTheElementsItHolds) {
  const Ref point = Add(kPoint);
  const auto translation = [&](std::initializer_list<std::string_view> attributes) {
    const Ref node = Add(spec_type::kGsmTranslate);
    // The attributes all refer to the same point, because the type of a translation is worked out
    // from which attributes are present and not from what they refer to.
    for (const std::string_view name : attributes) tree_.Set(node, std::string(name), Refs{point});
    return node;
  };
  // The two points alone would suggest a translation by points, type 1. The stored 2 must win over
  // them.
  const Ref stored = translation({"FirstPoint", "SecondPoint"});
  tree_.Set(stored, "Type", 2);
  const Ref byDistance = translation({"Direction", "Distance"});
  // The extra Direction checks precedence: the two points still make this type 1, since a
  // Direction counts only together with a Distance.
  const Ref byPoints = translation({"FirstPoint", "SecondPoint", "Direction"});
  const Ref byCoordinates = translation({});
  for (const auto& [name, value] : {std::pair{"CoordX", 1.0}, {"CoordY", -2.0}, {"CoordZ", 3.5}})
    Literal(byCoordinates, name, kLength, value);
  // A Direction without a Distance matches none of the combinations, so the type is absent rather
  // than a default.
  const Ref none = translation({"Direction"});

  // The fallback given to Or is a number that the case does not expect, here -1, so an answer
  // without a value cannot pass by chance.
  EXPECT_EQ(CC5Translate(Reader(stored)).GetTranslationType().Or(-1), 2);
  EXPECT_EQ(CC5Translate(Reader(byDistance)).GetTranslationType().Or(-1), 0);
  EXPECT_EQ(CC5Translate(Reader(byPoints)).GetTranslationType().Or(-1), 1);
  EXPECT_EQ(CC5Translate(Reader(byCoordinates)).GetCoordinates().value, (Vector3{1.0, -2.0, 3.5}));
  EXPECT_EQ(CC5Translate(Reader(none)).GetTranslationType().status, kAbsent);
  // Only a translation by coordinates has them; a distance needs its length literal.
  EXPECT_EQ(CC5Translate(Reader(byPoints)).GetCoordinates().status, kAbsent);
  // "Distance" is set, but it refers to the shared point and not to a length literal. That is
  // kNoNode, not the kMissing of an attribute that was never set.
  EXPECT_EQ(CC5Translate(Reader(byDistance)).GetDistance().status, kNoNode);
  EXPECT_EQ(NameOf(CC5Translate(Reader(byDistance)).GetDirection()), "GSMPoint");
  // Whether the result is a solid, and where the points lie, take the part's geometry.
  EXPECT_EQ(CC5Translate(Reader(stored)).IsSolidResult().status, kNoScope);
  // SecondPoint is there, so the read gets as far as needing geometry and stops with kNoScope. The
  // translation by distance has no FirstPoint, and its read ends earlier with kMissing.
  EXPECT_EQ(CC5Translate(Reader(byPoints)).GetSecondPoint().status, kNoScope);
  EXPECT_EQ(CC5Translate(Reader(byDistance)).GetFirstPoint().status, kMissing);
}

TEST_F(OperationReaders, ATranslatedHoleIsItsTypeButARotatedOneIsNot) {
  const Ref hole = Add(spec_type::kHole);
  const Ref bore = Add(kHoleCounterBored, hole);
  // The bore is reached through TypeObject. Both transformations below hold this same hole, so the
  // different reader names they give come from the transformation readers and not from the data.
  tree_.Set(hole, "TypeObject", Refs{bore});
  const Ref translation = Add(spec_type::kGsmTranslate), rotation = Add(spec_type::kGsmRotate);
  tree_.Set(translation, "ToTransfor", Refs{hole});
  tree_.Set(rotation, "ToTransfor", Refs{hole});
  // Number 99 of the part design catalog is a type for which the factory makes no reader. Other
  // tests here use it for the same purpose.
  const Ref unread = Add({catalog::kPartDesign, 99});
  const Ref scaling = Add(spec_type::kGsmScaling);
  tree_.Set(scaling, "ToTransfor", Refs{unread});
  // The element to transform cannot be read, yet the ratio must still come out as 2.5: the two
  // answers fail independently.
  Literal(scaling, "Ratio", kReal, 2.5);

  EXPECT_EQ(NameOf(CC5Translate(Reader(translation)).GetElementToTransform()), "CounterBoredHole");
  EXPECT_EQ(NameOf(CC5Rotate(Reader(rotation)).GetElementToTransform()), "SimpleHole");
  EXPECT_EQ(CC5Scaling(Reader(scaling)).GetElementToTransform().status, kNoFactoryReader);
  EXPECT_EQ(CC5Scaling(Reader(scaling)).GetRatio().Or(0.0), 2.5);
  EXPECT_EQ(CC5Scaling(Reader(scaling)).GetReference().status, kMissing);
}

TEST_F(OperationReaders, ARotationAxisComesFromItsNameOrItsSketchSupport) {
  const Ref support = Add({catalog::kWireframe2d, 11});
  // The nine numbers are three vectors: H (1, 0, 0), V (0, 1, 0) and the origin (5, 6, 7).
  // "VDirection" under this support must therefore give direction (0, 1, 0) through (5, 6, 7).
  tree_.Set(support, "DataBloc", std::vector<double>{1, 0, 0, 0, 1, 0, 5, 6, 7});
  const Ref shortSupport = Add({catalog::kWireframe2d, 11});
  // Five numbers end inside the second vector, so neither V nor the origin is complete.
  tree_.Set(shortSupport, "DataBloc", std::vector<double>{1, 0, 0, 0, 1});
  // Every axis has the same type, so its name and parent alone choose how the rotation finds its
  // direction.
  const auto rotation = [&](std::string axisName, Ref parent) {
    const Ref axis = tree_.Add(kShape, std::move(axisName), parent);
    const Ref node = Add(spec_type::kGsmRotate);
    tree_.Set(node, "Axis", Refs{axis});
    return node;
  };
  const Ref y = rotation("Y Axis", kPartBody), vertical = rotation("VDirection", support);
  const Ref cut = rotation("VDirection", shortSupport), edge = rotation("FeatureREDGE", kPartBody);
  // "HDirection" means something only under a support that holds the vectors. Directly under the
  // part body it has none, and the axis is absent.
  const Ref loose = rotation("HDirection", kPartBody);
  const Ref border = rotation("FeatureBORDERREDGE", kPartBody);
  Literal(y, "Angle", kAngle, 30.0);
  // The missing decimal point matters: 30 is stored as an integer, where the literal above stores
  // a double. The angle reader accepts both but takes the value only from the double.
  Literal(vertical, "Angle", kAngle, 30);

  // A named main axis has no support to take an origin from, so it passes through (0, 0, 0).
  // Calling value() on an empty optional throws, which fails the test instead of reading garbage.
  const RotationAxis alongY = CC5Rotate(Reader(y)).GetAxis().value.value();
  EXPECT_EQ(alongY.direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(alongY.origin, (Vector3{0, 0, 0}));
  const RotationAxis alongV = CC5Rotate(Reader(vertical)).GetAxis().value.value();
  EXPECT_EQ(alongV.direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(alongV.origin, (Vector3{5, 6, 7}));
  // A block too short to hold the origin is not read past its end.
  EXPECT_EQ(CC5Rotate(Reader(cut)).GetAxis().status, kWrongKind);
  EXPECT_EQ(CC5Rotate(Reader(loose)).GetAxis().status, kAbsent);
  // An edge that names no curve, or any other element, is read by its result's wire in the
  // part's geometry, which this tree lacks.
  EXPECT_EQ(CC5Rotate(Reader(edge)).GetAxis().status, kNoScope);
  EXPECT_EQ(CC5Rotate(Reader(border)).GetAxis().status, kNoScope);
  EXPECT_EQ(CC5Rotate(Reader(y)).GetAngle().Or(0.0), 30.0);
  EXPECT_TRUE(CC5Rotate(Reader(vertical)).GetAngle().IsDone());  // Integers leave it at 0.
  EXPECT_EQ(CC5Rotate(Reader(vertical)).GetAngle().Or(-1.0), 0.0);
}

// A sketch gives an axis through the curve that one of exactly three nodes of its scope names.
TEST_F(OperationReaders, ARotationAboutASketchNeedsThreeNodesInItsScope) {
  const auto rotation = [&](Ref sketch) {
    const Ref node = Add(spec_type::kGsmRotate);
    tree_.Set(node, "Axis", Refs{sketch});
    return node;
  };
  // The three sketches differ in what the naming stream below holds for them: a scope of two
  // nodes, a scope of three, and no scope.
  const Ref two = tree_.Add(spec_type::kSketch, "Sketch", kPartBody);
  const Ref three = tree_.Add(spec_type::kSketch, "Sketch", kPartBody, 2);
  const Ref none = tree_.Add(spec_type::kSketch, "Sketch", kPartBody, 3);
  const Ref byTwo = rotation(two), byThree = rotation(three), byNone = rotation(none);
  // Called for its side effect: it makes the fixture read the tree, so that block_ is set when it
  // is dereferenced for the naming block below. Without it, that would dereference a null pointer.
  Node(byTwo);
  std::vector<test::NodeRecord> nodes;
  // Nodes 1 and 2 belong to scope 1, of the first sketch, and 3, 4 and 5 to scope 2, of the
  // second. This must agree with the node lists in the scope records below.
  for (int id = 1; id <= 5; ++id)
    nodes.push_back({id, id <= 2 ? 1 : 2, CC5MfBrpNode::kLeaf, {}, 0});
  const CC5MfBrpBlock naming(
      test::NamingStream(ByteOrder::kLittle,
                         {{1, two.id, 500, {1, 2}}, {2, three.id, 600, {3, 4, 5}}}, nodes),
      14, *block_);
  // The context keeps a bare pointer to a local, so it has to be set before the readers are used,
  // and they must not be used after the test body ends.
  context_.naming = &naming;

  // A scope with the wrong number of nodes is a definite "no axis", kAbsent. A sketch without a
  // scope, like the last one, gives kNoScope instead.
  EXPECT_EQ(CC5Rotate(Reader(byTwo)).GetAxis().status, kAbsent);
  // Three nodes that name no curve leave the part's geometry, which this tree lacks.
  EXPECT_EQ(CC5Rotate(Reader(byThree)).GetAxis().status, kNoScope);
  EXPECT_EQ(CC5Rotate(Reader(byNone)).GetAxis().status, kNoScope);
}

TEST_F(OperationReaders, SymmetriesAffinitiesAndAxisToAxisGiveTheirElements) {
  const Ref axisLine = tree_.Add(spec_type::kGsmAxisLine, "GSMAxisLine", kPartBody);
  const Ref symmetry = Add(spec_type::kGsmSymmetry);
  tree_.Set(symmetry, "Reference", Refs{axisLine});
  // A node of the unknown catalog gives kNoReader below, where a part design type that the factory
  // does not know gives kNoFactoryReader for a scaling.
  const Ref untyped = tree_.Add({catalog::kUnknown, 2}, "Thing", kPartBody);
  tree_.Set(symmetry, "ToTransfor", Refs{untyped});
  const Ref plane = Add(spec_type::kGsmPlane);
  const Ref affinity = Add(kAffinity);
  tree_.Set(affinity, "AxisPlane", Refs{plane});
  const Ref x = tree_.AddLiteral(kReal, "Ratio", affinity, 2.0);
  const Ref y = tree_.AddLiteral(kReal, "Ratio", affinity, 3.0);
  // The Literal helper lists a single literal under its attribute, so two ratios are added by hand
  // and set as one list, whose order is the order of the values read.
  tree_.Set(affinity, "Ratio", Refs{x, y});
  const Ref axisToAxis = Add(spec_type::kGsmAxisToAxis);
  tree_.Set(axisToAxis, "CreationMode", 0);
  tree_.Set(axisToAxis, "Axis", Refs{plane});

  const Answer<CC5Shape> reference = CC5Symmetry(Reader(symmetry)).GetReference();
  EXPECT_EQ(NameOf(reference), "GSMAxisLine");
  EXPECT_EQ(reference.value->GetShapeKind(), 58);
  EXPECT_EQ(CC5Symmetry(Reader(symmetry)).GetElementToTransform().status, kNoReader);
  EXPECT_EQ(CC5Symmetry(Reader(symmetry)).GetReferenceMember().status, kNoScope);
  const CC5Affinity read(Reader(affinity));
  EXPECT_EQ(NameOf(read.GetAxisPlane()), "GSMPlane");
  EXPECT_EQ(read.GetAxisOrigin().status, kMissing);
  // Two ratios of three: both are given, and the answer says the third is missing.
  EXPECT_EQ(read.GetRatios().status, kAbsent);
  // The answer carries a value although its status is not a success, so a caller has to look at
  // both before using or dropping it.
  EXPECT_EQ(read.GetRatios().value, (std::vector<double>{2.0, 3.0}));
  // No CreationMode was set on the affinity, and it reads as 1. The axis to axis below stores 0
  // and must give that 0, not a default.
  EXPECT_EQ(read.GetCreationMode().Or(-1), 1);
  EXPECT_EQ(CC5AxisToAxis(Reader(axisToAxis)).GetCreationMode().Or(-1), 0);
  EXPECT_EQ(NameOf(CC5AxisToAxis(Reader(axisToAxis)).GetAxis()), "GSMPlane");
}

TEST_F(OperationReaders, AChamferReadsWhatItsModeNames) {
  // One row is a ribbon's mode with the answers expected for it. angleFlag is 1 where the second
  // value is an angle and 0 where it is a length.
  struct Case {
    std::optional<int> mode;
    double first;  // -1 for none.
    double second;
    int angleFlag;
  };
  // Each ribbon carries all five literals with different values, so the number that comes back
  // shows which one was read. Mode 0 takes Length1 and Length2, mode 1 Length1 and the angle, mode
  // 2 the chordal length (3), mode 3 the height (4). An unset or unknown mode gives no first
  // length but still the angle, 45.
  const Case cases[] = {
      {0, 1.0, 2.0, 0},
      {1, 1.0, 45.0, 1},
      {2, 3.0, 45.0, 1},
      {3, 4.0, 45.0, 1},
      {std::nullopt, -1.0, 45.0, 1},
      {7, -1.0, 45.0, 1},
  };
  std::vector<Ref> chamfers;
  // All chamfers are built in this loop and read in the next. Reading one here would fix the tree
  // before the later rows were added.
  for (const Case& row : cases) {
    const Ref chamfer = Add(spec_type::kChamfer);
    const Ref ribbon = Add(kChamferRibbon, chamfer);
    if (row.mode) tree_.Set(ribbon, "Mode", *row.mode);
    Literal(ribbon, "Length1", kLength, 1.0);
    Literal(ribbon, "Length2", kLength, 2.0);
    Literal(ribbon, "ChordalLength", kLength, 3.0);
    Literal(ribbon, "Height", kLength, 4.0);
    Literal(ribbon, "Angle", kAngle, 45.0);
    tree_.Set(ribbon, "Propagation", 1);
    chamfers.push_back(chamfer);
  }
  // This chamfer has no ribbon child, and the ribbon is where the mode and the lengths are kept,
  // so its answers are kMissing and not the defaults of an unset mode.
  const Ref withoutRibbon = Add(spec_type::kChamfer);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CC5Chamfer chamfer(Reader(chamfers[i]));
    EXPECT_EQ(chamfer.GetFirstLength().Or(-1.0), cases[i].first) << i;
    EXPECT_EQ(chamfer.GetSecondValue().Or(-1.0), cases[i].second) << i;
    EXPECT_EQ(chamfer.GetAngleFlag().Or(-1), cases[i].angleFlag) << i;
    EXPECT_EQ(chamfer.GetPropagation().Or(-1), 1);
  }
  const CC5Chamfer bare(Reader(withoutRibbon));
  EXPECT_EQ(bare.GetAngleFlag().status, kMissing);
  EXPECT_EQ(bare.GetRibbonCount().status, kMissing);
}

TEST_F(OperationReaders, AnEdgeFilletTakesItsRadiusByItsType) {
  // Each radius sits in an entry node of its own, and the fillet lists the entries in order. An
  // empty vector still sets the attribute, to an empty list.
  const auto radiusSet = [&](Ref fillet, std::vector<double> radii) {
    Refs set;
    for (const double radius : radii) {
      const Ref entry = Add({catalog::kPartDesign, 19}, fillet);
      Literal(entry, "Radius", kLength, radius);
      set.push_back(entry);
    }
    tree_.Set(fillet, "FilletRadiiSet", set);
  };
  // The fillet gets its radius twice, as the ribbon's own and as the set of entries, with
  // different numbers, so that a test can see which source the type selects.
  const auto fillet = [&](std::optional<int> type, double constant, std::vector<double> radii) {
    const Ref node = Add(spec_type::kEdgeFillet);
    const Ref ribbon = Add(kCstEdgeRibbon, node);
    if (type) tree_.Set(ribbon, "FilletType", *type);
    Literal(ribbon, "Radius", kLength, constant);
    radiusSet(node, std::move(radii));
    return node;
  };
  const Ref constant = fillet(0, 5.0, {1.0, 2.0});
  const Ref untyped = fillet(std::nullopt, 5.0, {1.0, 2.0});
  const Ref variable = fillet(1, 5.0, {1.0, 2.0, 3.0});
  const Ref emptyVariable = fillet(1, 5.0, {});

  EXPECT_EQ(CC5EdgeFillet(Reader(constant)).GetRadius().Or(-1.0), 5.0);
  // Without a stored type the radius comes from the set, giving 2.0 and not the ribbon's 5.0.
  EXPECT_EQ(CC5EdgeFillet(Reader(untyped)).GetRadius().Or(-1.0), 2.0);
  EXPECT_EQ(CC5EdgeFillet(Reader(variable)).GetRadii().value, (std::vector<double>{1, 2, 3}));
  // The set does hold two entries here, but type 0 makes the fillet constant, so they are not
  // offered as radii. A variable fillet with an empty set ends with the same status.
  EXPECT_EQ(CC5EdgeFillet(Reader(constant)).GetRadii().status, kAbsent);
  EXPECT_EQ(CC5EdgeFillet(Reader(emptyVariable)).GetRadii().status, kAbsent);
  EXPECT_EQ(CC5EdgeFillet(Reader(constant)).GetVariation().Or(-1), 0);

  // A ribbon whose object no reader reads gives its initial edge.
  const Ref unread = Add({catalog::kPartDesign, 99});
  const Ref edge = Add({catalog::kMechanical, 21});
  tree_.Set(unread, "AreteInit", Refs{edge});
  const Ref ribbon = Add({catalog::kPartDesign, 16}, constant);
  tree_.Set(ribbon, "ObjectList", Refs{unread});
  tree_.Set(constant, "RibbonList", Refs{ribbon});
  // The tree was already read by the expectations above, so the nodes added since then would not
  // be seen. Dropping the block makes the next Reader call read it again. It also frees the old
  // nodes, which is harmless only because the earlier readers were temporaries.
  block_.reset();
  EXPECT_EQ(NameOf(CC5EdgeFillet(Reader(constant)).GetRibbonElement(0)), "MfRedge");
  EXPECT_EQ(CC5EdgeFillet(Reader(constant)).GetRibbonElement(1).status, kNoNode);
  EXPECT_EQ(CC5EdgeFillet(Reader(constant)).GetRibbonCount().Or(-1), 1);
}

TEST_F(OperationReaders, DraftsShellsAndThicknessesReadTheirValues) {
  const Ref draft = Add(spec_type::kDraft);
  Literal(draft, "Angle", kAngle, 3.0);
  // An integer again, in place of a double. A draft answers kWrongKind for it, unlike the rotation
  // angle, which reads as done with 0.
  Literal(draft, "Angle2", kAngle, 3);
  tree_.Set(draft, "Mode2", 4);
  const Ref pull = Add(kPullDir, draft);
  // YVector is left out on purpose. The pull direction is still given, with -1.0 in the missing
  // place: (0, -1, 1).
  tree_.Set(pull, "XVector", 0.0);
  tree_.Set(pull, "ZVector", 1.0);
  tree_.Set(draft, "PullDir", Refs{pull});
  const Ref shell = Add(spec_type::kShell);
  const Ref face = Add({catalog::kMechanical, 18});
  // The same face is listed twice. The list is not reduced to distinct faces, so the count is 2
  // and index 1 is valid.
  tree_.Set(shell, "FaceList", Refs{face, face});
  Literal(shell, "ExtOffset", kLength, 2.0);
  const Ref thickness = Add(spec_type::kThickness);
  Literal(thickness, "Thickness", kLength, 1.5);
  const Ref skin = Add({catalog::kPartDesign, 46}, thickness);
  Literal(skin, "Offset", kLength, 0.5);
  tree_.Set(skin, "InitFace", Refs{face});
  tree_.Set(thickness, "ThickSkin", Refs{skin});

  const CC5Draft read(Reader(draft));
  EXPECT_EQ(read.GetAngle(1).Or(-1.0), 3.0);
  EXPECT_EQ(read.GetAngle(2).status, kWrongKind);
  EXPECT_EQ(read.GetMode(2).Or(-1), 4);
  EXPECT_EQ(read.GetMode(3).status, kOutOfRange);
  EXPECT_EQ(read.GetPullDirection(1).value, (std::array<double, 3>{0.0, -1.0, 1.0}));
  EXPECT_EQ(read.GetPullDirection(2).status, kMissing);
  const CC5Shell shelled(Reader(shell));
  EXPECT_EQ(shelled.GetFaceCount().Or(-1), 2);
  EXPECT_EQ(NameOf(shelled.GetFace(1)), "MfFsur");
  EXPECT_EQ(shelled.GetOuterOffset().Or(0.0), 2.0);
  EXPECT_EQ(shelled.GetInnerOffset().Or(0.0), 0.0);
  // The line above cannot tell a stored 0 from the fallback 0. The status shows that no inner
  // offset exists.
  EXPECT_EQ(shelled.GetInnerOffset().status, kMissing);
  const CC5Thickness thick(Reader(thickness));
  EXPECT_EQ(thick.GetThickness().Or(0.0), 1.5);
  EXPECT_EQ(thick.GetSkinCount().Or(0), 1);
  EXPECT_EQ(thick.GetSkinOffset(0).Or(0.0), 0.5);
  EXPECT_EQ(NameOf(thick.GetSkinFace(0)), "MfFsur");
  // The face belongs to the skin and is reached through GetSkinFace. It does not count as a face
  // of the thickness itself, which has no such list.
  EXPECT_EQ(thick.GetFaceCount().status, kMissing);
}

TEST_F(OperationReaders, FaceFilletsNameTheirFaces) {
  const Ref face = Add({catalog::kMechanical, 18});
  const Ref faceFillet = Add({catalog::kPartDesign, 20});
  tree_.Set(faceFillet, "Face1", Refs{face});
  // The radius is only added under the fillet and not listed under an attribute of it, and it must
  // be found all the same.
  tree_.AddLiteral(kLength, "Radius", faceFillet, 4.0);
  const Ref tritangent = Add({catalog::kPartDesign, 21});
  tree_.Set(tritangent, "Face2", Refs{face});
  tree_.Set(tritangent, "RemoveFace", Refs{face});

  EXPECT_EQ(NameOf(CC5FaceFillet(Reader(faceFillet)).GetFace1()), "MfFsur");
  EXPECT_EQ(CC5FaceFillet(Reader(faceFillet)).GetRadius().Or(-1.0), 4.0);
  // Only Face2 is set. It must not be handed out in place of the missing Face1.
  EXPECT_EQ(CC5TritangentFillet(Reader(tritangent)).GetFace1().status, kMissing);
  EXPECT_EQ(NameOf(CC5TritangentFillet(Reader(tritangent)).GetRemoveFace()), "MfFsur");
}

TEST_F(OperationReaders, SurfaceOperationsKeepTheirOwnStatuses) {
  const Ref split = Add(spec_type::kSplit), sew = Add(spec_type::kSewSurface);
  // The attribute exists but lists nothing, which is kNoNode. The sewn surface has no SplitPlane
  // at all and gives kAbsent, though the same reader class reads both.
  tree_.Set(split, "SplitPlane", Refs{});
  tree_.Set(sew, "SplitType", 1);
  const Ref unreadSplit = Add(spec_type::kSplit);
  tree_.Set(unreadSplit, "SplitPlane", Refs{Add({catalog::kPartDesign, 99})});
  const Ref planeSplit = Add(spec_type::kSplit);
  tree_.Set(planeSplit, "SplitPlane", Refs{Add(spec_type::kGsmPlane)});
  const Ref thick = Add({catalog::kPartDesign, 58});
  Literal(thick, "TopOffset", kLength, 0.0);
  Literal(thick, "BotOffset", kLength, 1.25);
  const Ref close = Add(spec_type::kCloseSurface);
  tree_.Set(close, "CloseTolerance", 0.001);

  EXPECT_EQ(CC5SuSplit(Reader(split)).GetSplitElement().status, kNoNode);
  EXPECT_EQ(CC5SuSplit(Reader(sew)).GetSplitElement().status, kAbsent);
  EXPECT_EQ(CC5SuSplit(Reader(sew)).GetSplitType().Or(-1), 1);
  EXPECT_EQ(CC5SuSplit(Reader(unreadSplit)).GetSplitElement().status, kNoFactoryReader);
  EXPECT_EQ(NameOf(CC5SuSplit(Reader(planeSplit)).GetSplitElement()), "GSMPlane");
  // A zero offset is read and told apart from a missing one.
  const Answer<double> top = CC5ThickSurface(Reader(thick)).GetTopOffset();
  EXPECT_EQ(top.status, kAbsent);
  EXPECT_EQ(top.value, 0.0);
  EXPECT_EQ(CC5ThickSurface(Reader(thick)).GetBottomOffset().Or(0.0), 1.25);
  EXPECT_EQ(CC5ThickSurface(Reader(thick)).GetOffsetSense().status, kMissing);
  EXPECT_EQ(CC5CloseSurface(Reader(close)).GetCloseTolerance().Or(-1.0), 0.001);
  EXPECT_EQ(CC5CloseSurface(Reader(close)).GetCloseElement().status, kMissing);
}

TEST_F(OperationReaders, BooleanOperationsNameTheirOperands) {
  const Ref body = tree_.Add(spec_type::kMechanicalTool, "MechanicalTool", TreeBuilder::kPart);
  const Ref add = Add(spec_type::kAdd);
  tree_.Set(add, "ToolList", Refs{body});
  const Ref remove = Add(spec_type::kRemove);
  const Ref pad = Add(spec_type::kPad);
  tree_.Set(remove, "SecondOperand", Refs{body});
  // The remove has both SecondOperand and ToolList, with different nodes. SecondOperand must win,
  // while the add above, which has only a ToolList, takes its operand from there.
  tree_.Set(remove, "ToolList", Refs{pad});
  tree_.Set(remove, "ResultIN", Refs{pad});
  const Ref trim = Add(spec_type::kTrim);
  tree_.Set(trim, "SecondOperand", Refs{Add({catalog::kPartDesign, 99})});
  const Ref loose = Add(spec_type::kIntersect, TreeBuilder::kPart);

  const CC5BooleanOperation added(Reader(add));
  EXPECT_EQ(NameOf(added.GetOperandBody()), "MechToolFeature");
  // The reader name alone would not tell one body from another, so the nodes themselves are
  // compared. Both pointers come from the same block, as the tree is not read again in between.
  EXPECT_EQ(added.GetOperandBody().value->GetNode(), Node(body));
  // Without an input, the operation works on the body that holds it.
  EXPECT_EQ(added.GetInputBody().value->GetNode(), Node(kPartBody));
  EXPECT_EQ(added.GetActivity().Or(-1), 1);
  EXPECT_EQ(added.GetShowState().status, kWrongKind);
  const CC5BooleanOperation removed(Reader(remove));
  EXPECT_EQ(removed.GetOperandBody().value->GetNode(), Node(body));
  EXPECT_EQ(NameOf(removed.GetInputBody()), "Pad");
  EXPECT_EQ(CC5BooleanOperation(Reader(trim)).GetOperandBody().status, kNoReader);
  EXPECT_EQ(CC5BooleanOperation(Reader(loose)).GetOperandBody().status, kAbsent);
}

TEST_F(OperationReaders, ASolidCombineGivesItsProfilesAndDirections) {
  const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", kPartBody);
  const Ref line = Add(kLine);
  const Ref combine = Add({catalog::kPartDesign, 76});
  // Adds a profile around the sketch, lists it under the owner's attribute and returns it. The
  // readers are expected to look through this wrapper and give the sketch.
  const auto profile = [&](Ref owner, std::string attribute) {
    const Ref node = Add(kProfile, owner);
    tree_.Set(node, "ProfileList", Refs{sketch});
    tree_.Set(owner, std::move(attribute), Refs{node});
    return node;
  };
  profile(combine, "FirstComponentProfile");
  const Ref first = Add(kAxis1, combine), second = Add(kAxis1, combine);
  tree_.Set(first, "Direction", Refs{line});
  // Only the returned profile matters here. The helper also has to list it somewhere, and no
  // expectation depends on "Unused".
  tree_.Set(second, "Direction", Refs{profile(second, "Unused")});
  tree_.Set(combine, "FirstComponentDirection", Refs{first});
  tree_.Set(combine, "SecondComponentDirection", Refs{second});

  const CC5SolidCombine read(Reader(combine));
  EXPECT_EQ(NameOf(read.GetFirstComponentProfile()), "Sketch");
  EXPECT_EQ(read.GetSecondComponentProfile().status, kMissing);
  EXPECT_EQ(NameOf(read.GetFirstComponentDirection()), "GSMLine");
  // A direction given by a profile is its first element's.
  EXPECT_EQ(NameOf(read.GetSecondComponentDirection()), "Sketch");
}

TEST_F(OperationReaders, AUserFeatureListsItsComponentsOutputsAndInputs) {
  const Ref udf = Add(spec_type::kUdfFeature);
  // The last argument is the instance number, which makes the full name "Pad.2" for an element
  // added in the same way below.
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody, 2);
  const Ref plane = Add(spec_type::kGsmPlane);
  tree_.Set(plane, "MMAlias", std::string("Top"));
  tree_.Set(udf, "UdfComponents", Refs{pad, plane});
  tree_.Set(udf, "UdfOutputs", Refs{pad});
  const Ref byName = tree_.Add(kShape, "Pad", kPartBody, 2);
  tree_.Set(byName, "UdfOutputs", Refs{pad});
  const Ref byAlias = tree_.Add(kShape, "Output", kPartBody);
  tree_.Set(byAlias, "MMAlias", std::string("Result"));
  tree_.Set(byAlias, "UdfOutputs", Refs{plane});
  // Names are looked up among these elements, and the answer is what the element's own UdfOutputs
  // refers to, not the element. The count and the index use the feature's UdfOutputs instead,
  // which has one entry.
  tree_.Set(udf, "UdfOutputsElts", Refs{byName, byAlias});
  // The texts go in pairs and the role is the second of each: "Plane.1" with "Support". Three
  // texts make one pair, and "Line.1" is left over.
  tree_.Set(udf, "UdfInputsRole", std::vector<std::string>{"Plane.1", "Support", "Line.1"});
  tree_.Set(udf, "UdfType", std::string("Boss"));

  const CC5UdfFeature read(Reader(udf));
  EXPECT_EQ(read.GetComponentCount().Or(-1), 2);
  EXPECT_EQ(NameOf(read.GetComponent(1)), "GSMPlane");
  EXPECT_EQ(read.GetComponent(2).status, kNoNode);
  EXPECT_EQ(read.GetOutputCount().Or(-1), 1);
  EXPECT_EQ(NameOf(read.GetOutput(0)), "Pad");
  EXPECT_EQ(NameOf(read.FindOutputByName("Pad.2")), "Pad");
  EXPECT_EQ(NameOf(read.FindOutputByName("Result")), "GSMPlane");
  // An alias hides the name with its instance.
  EXPECT_EQ(read.FindOutputByName("Output.1").status, kAbsent);
  EXPECT_EQ(read.GetInputCount().Or(-1), 1);  // An odd last text makes no pair.
  EXPECT_EQ(read.GetInputRole(0).Or(""), "Support");
  EXPECT_EQ(read.GetInputRole(1).status, kAbsent);
  EXPECT_EQ(read.GetUdfType().Or(""), "Boss");
  EXPECT_EQ(NameOf(read.FindBodyFeatureByAlias("Top")), "GSMPlane");
  EXPECT_EQ(read.FindBodyFeatureByAlias("Bottom").status, kNoFactoryReader);
}

TEST_F(OperationReaders, AUserFeaturesParametersAreItsOwnOrPublished) {
  const Ref udf = Add(spec_type::kUdfFeature);
  const Ref depth = tree_.AddLiteral(kLength, "Depth", udf, 12.0);
  // The current value comes first and the listed ones follow it, so 12 with the list 10 and 20 is
  // read as 12, 10, 20.
  tree_.Set(depth, "ListOfValues", std::vector<double>{10.0, 20.0});
  tree_.Set(depth, "Tolerance", std::vector<double>{0.1, -0.1});
  const Ref flag = tree_.AddLiteral(knowledge_type::kBoolean, "Flag", udf, -1);
  const Ref name = tree_.AddLiteral(spec_type::kString, "Label", udf, std::string("A"));
  tree_.Set(name, "name", std::string("Label"));
  const Ref formula = tree_.AddLiteral({catalog::kLiterals, 38}, "Rel", udf, 0);
  const Ref published = tree_.AddLiteral(knowledge_type::kBoolean, "Shown", udf, 2);
  tree_.Set(published, "name", std::string("Shown"));
  tree_.Set(udf, "UdfParameters", Refs{depth, flag});
  tree_.Set(udf, "UdfParamRoles", std::vector<std::string>{"Depth", "Flag"});
  // Each component tests one rule of what is published: depth is already among the feature's own
  // parameters, formula is a relation and the part body is no parameter. What remains is name and
  // published, in this order.
  tree_.Set(udf, "UdfComponents", Refs{depth, name, formula, published, kPartBody});

  const CC5UdfFeature read(Reader(udf));
  EXPECT_EQ(read.GetParameterCount().Or(-1), 2);
  const KnowledgeParameter own = read.GetParameter(0).value.value();
  EXPECT_EQ(own.name, "Depth");
  EXPECT_EQ(own.kind, ParameterKind::kReal);
  EXPECT_EQ(own.values, (std::vector<ParameterValue>{12.0, 10.0, 20.0}));
  EXPECT_EQ(own.tolerance, (std::pair{0.1, -0.1}));
  // An unset boolean is read, and told as not done.
  const Answer<KnowledgeParameter> unset = read.GetParameter(1);
  EXPECT_EQ(unset.status, kAbsent);
  EXPECT_EQ(unset.value->values, std::vector<ParameterValue>{-1});
  EXPECT_EQ(read.GetParameter(2).status, kNoNode);

  // Its own parameters and the relations are not published; a published boolean is an integer.
  const auto nodes = read.GetPublishedParameterNodes().value.value();
  EXPECT_EQ(nodes, (std::vector{Node(name), Node(published)}));
  EXPECT_EQ(read.GetPublishedParameter(0).value->values, std::vector<ParameterValue>{"A"});
  const KnowledgeParameter shown = read.GetPublishedParameter(1).value.value();
  EXPECT_EQ(shown.kind, ParameterKind::kInteger);
  EXPECT_EQ(shown.values, std::vector<ParameterValue>{2});
  // Past the end, a published parameter answers kOutOfRange, while the feature's own parameters
  // above answer kNoNode.
  EXPECT_EQ(read.GetPublishedParameter(2).status, kOutOfRange);
}

TEST_F(OperationReaders, AUserFeatureIsInsertedAlongItsSketchsDirection) {
  // The helper below returns the feature, but the last case must add geometry to the direction
  // node inside it. This keeps that node from the most recent call, so the output has to be the
  // last one inserted.
  Ref lastToward{0};
  const auto inserted = [&](std::string name, SpecType type, Ref parent) {
    const Ref udf = Add(spec_type::kUdfFeature);
    const Ref sketch = Add(spec_type::kSketch, udf);
    const Ref absolute = Add({catalog::kWireframe2d, 11}, sketch);
    // The sketch's own axis has H = (0, 1, 0) and V = (0, 0, 1), so its normal is (1, 0, 0). These
    // differ from the support's vectors below, which shows whose axes an answer used.
    tree_.Set(absolute, "DataBloc", std::vector<double>{0, 1, 0, 0, 0, 1, 0, 0, 0});
    tree_.Set(sketch, "AbsoluteAxis", Refs{absolute});
    const Ref toward = tree_.Add(type, std::move(name), parent);
    tree_.Set(sketch, "InsertionDirection", Refs{toward});
    lastToward = toward;
    return udf;
  };
  const Ref support = Add({catalog::kWireframe2d, 11});
  // V is (0, 0, -1) here, opposite to the V of each sketch's own axis. The vertical case must give
  // this one.
  tree_.Set(support, "DataBloc", std::vector<double>{1, 0, 0, 0, 0, -1, 0, 0, 0});
  const Ref plane = inserted("zx-plane", spec_type::kGsmPlane, kPartBody);
  const Ref vertical = inserted("VDirection", kShape, support);
  const Ref sketch = inserted("Sketch", spec_type::kSketch, kPartBody);
  const Ref face = inserted("FeatureRSUR", spec_type::kFeatureRsur, kPartBody);
  const Ref bare = Add(spec_type::kUdfFeature);
  // An output of a sketch runs from its start to its end on the sketch's own support.
  const Ref output = inserted("Output", {catalog::kWireframe2d, 51}, kPartBody);
  const Ref line = Add({catalog::kWireframe2d, 13}, lastToward);
  // The points are in the support's plane coordinates. Their difference is (3, 4), of length 5, so
  // the unit direction is 0.6 H + 0.8 V, which with H = (1, 0, 0) and V = (0, 0, -1) is (0.6, 0,
  // -0.8).
  for (const auto& [end, at] : {std::pair{"StartPoint", std::vector<double>{1, 1}},
                                std::pair{"EndPoint", std::vector<double>{4, 5}}}) {
    const Ref point = Add({catalog::kWireframe2d, 12}, line);
    tree_.Set(point, "DataBloc", at);
    tree_.Set(line, end, Refs{point});
  }
  tree_.Set(lastToward, "OutputGeometry", Refs{line});
  tree_.Set(lastToward, "OutputSupport", Refs{support});

  const InsertionAxis alongPlane = CC5UdfFeature(Reader(plane)).GetInsertionAxis().value.value();
  EXPECT_EQ(alongPlane.direction, (std::array<double, 3>{0, 1, 0}));
  // The axis is H and V of the sketch's own absolute axis, the first six of its nine numbers. The
  // origin is not part of it.
  EXPECT_EQ(alongPlane.axis, (std::array<double, 6>{0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(CC5UdfFeature(Reader(vertical)).GetInsertionAxis().value->direction,
            (std::array<double, 3>{0, 0, -1}));
  // Along a sketch: its normal, H x V, and an answer that says nothing better was found.
  const Answer<InsertionAxis> normal = CC5UdfFeature(Reader(sketch)).GetInsertionAxis();
  EXPECT_EQ(normal.status, kAbsent);
  EXPECT_EQ(normal.value->direction, (std::array<double, 3>{1, 0, 0}));
  // A face as the direction gives kNoReader, while the feature without a sketch below gives
  // kAbsent.
  EXPECT_EQ(CC5UdfFeature(Reader(face)).GetInsertionAxis().status, kNoReader);
  EXPECT_EQ(CC5UdfFeature(Reader(bare)).GetInsertionAxis().status, kAbsent);
  // From (1, 1) to (4, 5) along H = x and V = -z.
  EXPECT_EQ(CC5UdfFeature(Reader(output)).GetInsertionAxis().value->direction,
            (std::array<double, 3>{0.6, 0, -0.8}));
}

}  // namespace
}  // namespace quilmora::v5
