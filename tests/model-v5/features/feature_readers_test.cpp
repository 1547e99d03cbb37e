// feature_readers_test.cpp: the factory table and the readers, on trees built in memory.
#include <gtest/gtest.h>

#include <map>

#include "../records/stream_builder.h"
#include "feature_tree.h"
#include "model-v5/features/feature_attributes.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/part_context.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/naming/brep_block.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// Builds small feature trees in memory and checks what the factory and the readers make of them.
// Tests add nodes and attributes through tree_, fill context_ where faces matter, and then ask
// Create, Node or Reader for the nodes they added. The tests finish changing the tree before the
// first such call, and a new test should keep that order. Results are mostly compared by status as
// well as by value, because many readers answer with a value, a reason for having none, or both.
class FeatureReaders : public FeatureTreeTest {
 protected:
  // Adds a length literal below the owner and points the owner's attribute at it, so the attribute
  // holds a reference and not the number. The literal is returned so that a caller can hang a
  // tolerance, a list of values or header flags on it.
  Ref Length(Ref owner, std::string attribute, double value) {
    const Ref literal = tree_.AddLiteral(kLength, "Length", owner, value);
    tree_.Set(owner, std::move(attribute), Refs{literal});
    return literal;
  }
};

// Walks the factory's own table, so a row added there is covered without a change here. The three
// types outside it must give no reader.
TEST_F(FeatureReaders, EveryRowOfTheTableMakesItsReaderAndNothingElseMakesOne) {
  // Keyed by node id, so that the loop below can rebuild a Ref from the key and still know which
  // row made the node.
  std::map<int, FeatureKind> rows;
  for (const FeatureKind& kind : FeatureKinds())
    rows.emplace(tree_.Add(kind.type, "Feature", kPartBody).id, kind);
  // Three ways of not being in the table: an unlisted number in a known catalogue, a sketcher
  // plane, and a type of the unknown catalogue.
  const Ref unlisted = tree_.Add({catalog::kPartDesign, 99}, "Feature", kPartBody);
  const Ref wireframe = tree_.Add(spec_type::kPlane3d, "Plane", kPartBody);
  const Ref untyped = tree_.Add({catalog::kUnknown, 2}, "Feature", kPartBody);

  for (const auto& [id, kind] : rows) {
    const std::optional<CC5Shape> reader = Create({id});
    ASSERT_TRUE(reader) << kind.reader;
    EXPECT_EQ(reader->GetReaderName(), kind.reader);
    // Kinds of the result catalogue lie 111 above those of the design model. A simple hole is 9 in
    // one and 120 in the other, a counterbored hole 12 and 123.
    const bool technological = kind.type.catalog == catalog::kPartDesignResult;
    // A simple hole takes the kind of its stored type, which none of these has.
    const int shapeKind = kind.reader == "SimpleHole" ? kNoShapeKind : kind.shapeKind;
    EXPECT_EQ(reader->GetShapeKind(), shapeKind + (technological ? 111 : 0)) << kind.reader;
  }
  for (const Ref none : {unlisted, wireframe, untyped}) EXPECT_FALSE(Create(none));
  // Add is given no instance number here, and the name then ends in ".1".
  EXPECT_EQ(Create({rows.begin()->first})->GetInternalName().Or(""), "Feature.1");
}

TEST_F(FeatureReaders, ASimpleHoleReaderHasTheKindOfItsHolesType) {
  // The pairs are the stored type and the expected kind. They don't run in step: type 2 is kind 12
  // and type 3 is kind 11, so the kind can't be had by adding 9 to the type.
  const std::pair<std::optional<int>, int> rows[] = {
      {0, 9}, {1, 10}, {2, 12}, {3, 11}, {4, 13}, {5, kNoShapeKind}, {std::nullopt, kNoShapeKind}};
  std::vector<Ref> holes;
  for (const auto& [type, kind] : rows) {
    // The size is taken before the push, so the holes are numbered 0 to 6 and differ in name.
    holes.push_back(tree_.Add(spec_type::kHole, "Hole", kPartBody, static_cast<int>(holes.size())));
    // The last row leaves the attribute out altogether. It must end as the unlisted number 5 does,
    // with a reader that has no shape kind.
    if (type) tree_.Set(holes.back(), "Type", *type);
  }
  for (std::size_t i = 0; i < holes.size(); ++i)
    EXPECT_EQ(Create(holes[i])->GetShapeKind(), rows[i].second) << i;
}

// Here the stored hole type decides whether there is a reader at all. A design hole of unknown
// type still gets one without a kind, while a result hole of type 5 or -1, or of none, gets
// nothing.
TEST_F(FeatureReaders, TheHoleOfTheResultCatalogueIsReadByItsHoleType) {
  struct Case {
    // An empty optional leaves the attribute out, and a monostate stores it without a value. Both
    // make no reader, but GetHoleType tells them apart at the end of the test.
    std::optional<TreeBuilder::Value> holeType;
    std::string_view reader;  // Empty for none.
    int shapeKind;
  };
  const Case cases[] = {
      {std::nullopt, "", 0},
      {std::monostate{}, "", 0},
      {0, "SimpleHole", 120},
      {1, "TaperedHole", 121},
      {2, "CounterBoredHole", 123},
      {3, "CounterSunkHole", 122},
      {4, "CounterDrilledHole", 124},
      {5, "", 0},
      {-1, "", 0},
  };
  std::vector<Ref> holes;
  for (const Case& row : cases) {
    holes.push_back(tree_.Add(kTechnoHole, "CATTRHole", kPartBody));
    if (row.holeType) tree_.Set(holes.back(), "HoleType", *row.holeType);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::optional<CC5Shape> reader = Create(holes[i]);
    // Stops the test on a mismatch, so that the lines below don't look into a reader that isn't
    // there. Rows that rightly have none are then skipped.
    ASSERT_EQ(reader.has_value(), !cases[i].reader.empty()) << i;
    if (!reader) continue;
    EXPECT_EQ(reader->GetReaderName(), cases[i].reader);
    EXPECT_EQ(reader->GetShapeKind(), cases[i].shapeKind);
    EXPECT_EQ(reader->GetHoleModel(), HoleModel::kTechnoResult);
    // The node was added as "CATTRHole", yet it is shown under the plain name.
    EXPECT_EQ(reader->GetDisplayName().Or(""), "Hole");
  }
  // Create answers both of the first two rows with nothing. The reason can be had from the status:
  // the attribute is missing in one and empty in the other.
  EXPECT_EQ(CC5FeatureFactory::GetHoleType(*Node(holes[0])).status, FeatureStatus::kMissing);
  EXPECT_EQ(CC5FeatureFactory::GetHoleType(*Node(holes[1])).status, FeatureStatus::kNoValue);
}

// Callers branch on the status, so the ways of having no value must stay distinct. One node
// carries an integer, a text and an attribute without a value, and the same accessor is put to
// each of them.
TEST_F(FeatureReaders, OneAccessorTellsValueMissingNoValueAndWrongKind) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  tree_.Set(pad, "Sym", 3);
  tree_.Set(pad, "Name", std::string("Boss"));
  tree_.Set(pad, "Empty", std::monostate{});
  const CC5SpecObject* node = Node(pad);

  EXPECT_EQ(ReadInt(node, "Sym").Or(-1), 3);
  EXPECT_EQ(ReadInt(node, "Absent").status, FeatureStatus::kMissing);
  EXPECT_EQ(ReadInt(node, "Empty").status, FeatureStatus::kNoValue);
  EXPECT_EQ(ReadInt(node, "Name").status, FeatureStatus::kWrongKind);
  // A null node is a legal argument and has a status of its own, so callers may pass on the result
  // of a failed lookup.
  EXPECT_EQ(ReadInt(nullptr, "Sym").status, FeatureStatus::kNoNode);
  EXPECT_EQ(ReadString(node, "Name").Or(""), "Boss");
  // With kAbsentIfAny the same missing attribute is reported as absent. The mode changes the
  // status of a lack, and the line above without it gives kMissing.
  EXPECT_EQ(ReadInt(node, "Absent", kAbsentIfAny).status, FeatureStatus::kAbsent);
  // The pad is a feature and not a literal, so asking it for a literal's number is an error of
  // kind and not a missing value.
  EXPECT_EQ(ReadLiteralDouble(node).status, FeatureStatus::kWrongKind);
}

// Each answer takes more than one step through the tree: the sketch lies behind a profile node,
// the direction behind an axis node, and the limits' numbers behind literals.
TEST_F(FeatureReaders, APadGivesItsLimitsSketchAndDirection) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", kPartBody);
  // The pad doesn't refer to its sketch directly. "Profile" leads to this node, and its
  // "ProfileList" leads on to the sketch.
  const Ref profile = tree_.Add(kProfile, "Profile", pad);
  tree_.Set(profile, "ProfileList", Refs{sketch});
  tree_.Set(pad, "Profile", Refs{profile});
  // The two limits differ in instance number, and the pad's attributes decide which is which: the
  // first is the end and the second the start.
  const Ref first = tree_.Add(kLimit, "Limit", pad), second = tree_.Add(kLimit, "Limit", pad, 2);
  tree_.Set(pad, "EndLimit", Refs{first});
  tree_.Set(pad, "StartLimit", Refs{second});
  // The limit's type is a reference to a literal node that holds the number, unlike a hole's
  // "Type", which is stored as a plain integer.
  tree_.Set(first, "Type", Refs{tree_.AddLiteral(kPrismLimitType, "PrismLimitType", first, 0)});
  Length(first, "Length", 20.0);
  tree_.Set(second, "Type", Refs{tree_.AddLiteral(kPrismLimitType, "PrismLimitType", second, 3)});
  Length(second, "Length", 0.0);
  // Only the start limit gets an offset and a bounding element, so the end limit shows what is
  // given when both are left out.
  Length(second, "OffsetFromSurface", 1.5);
  const Ref plane = tree_.Add(spec_type::kGsmPlane, "GSMPlane", kPartBody);
  tree_.Set(second, "Init", Refs{plane});
  const Ref axis = tree_.Add(kAxis1, "Axis1", pad);
  const Ref line = tree_.Add({catalog::kHybridShape, 17}, "GSMLine", kPartBody);
  tree_.Set(axis, "Direction", Refs{line});
  // The reverse flag sits on the axis node and not on the pad, so GetReverseFlag has to follow
  // "Direction" first.
  tree_.Set(axis, "Rev", 1);
  tree_.Set(pad, "Direction", Refs{axis});

  const CC5Prism prism(*Create(pad));
  const PrismLimit end = prism.GetEndLimit().value.value();
  EXPECT_EQ(end.type, 0);
  EXPECT_EQ(end.length, 20.0);
  // The end limit has no "OffsetFromSurface", and that reads as 0.0 and not as a failure. Without
  // "Init" it likewise has no element.
  EXPECT_EQ(end.offset, 0.0);
  EXPECT_FALSE(end.element);
  const PrismLimit start = prism.GetStartLimit().value.value();
  EXPECT_EQ(start.type, 3);
  EXPECT_EQ(start.offset, 1.5);
  ASSERT_TRUE(start.element);
  EXPECT_EQ(start.element->GetReaderName(), "GSMPlane");
  EXPECT_EQ(prism.GetSketch().value.value().GetReaderName(), "Sketch");
  EXPECT_EQ(prism.GetDirectionElement().value.value().GetReaderName(), "GSMLine");
  EXPECT_EQ(prism.GetReverseFlag().Or(-1), 1);
  // "Sym" was not set on this pad. The reader reports it missing and doesn't pass off a default as
  // a stored flag.
  EXPECT_EQ(prism.GetSymmetricFlag().status, FeatureStatus::kMissing);
}

TEST_F(FeatureReaders, ACounterboredHoleGivesOneSetOfDimensionsInBothModels) {
  // The design model keeps literals below a "Hole" and its per-kind object.
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", kPartBody);
  Length(hole, "Diameter", 10.0);
  const Ref limit = tree_.Add(kHoleLimit, "HoleLimit", hole);
  Length(limit, "Length", 20.0);
  // The per-kind object is a child of the hole and is also named by its "TypeObject". It holds the
  // counterbore's own dimensions, while the bore's diameter stays on the hole.
  const Ref bore = tree_.Add(kHoleCounterBored, "HoleCounterBoredType", hole);
  tree_.Set(hole, "TypeObject", Refs{bore});
  tree_.Set(hole, "Type", 2);
  Length(bore, "Diameter", 16.0);
  Length(bore, "Depth", 5.0);
  // The result model keeps plain doubles on one node.
  const Ref result = tree_.Add(kTechnoHole, "CATTRHole", kPartBody);
  tree_.Set(result, "HoleType", 2);
  for (const auto& [name, value] :
       std::initializer_list<std::pair<std::string, double>>{{"Diameter", 10.0},
                                                             {"BottomLimitLength", 20.0},
                                                             {"CounterDiameter", 16.0},
                                                             {"CounterDepth", 5.0}})
    tree_.Set(result, name, value);

  // The design reader is made from the per-kind object on purpose. It must find its way up to the
  // "Hole", as the next line checks, or the main diameter and the limit would be out of its reach.
  const CC5Hole design(*Create(bore)), techno(*Create(result));
  EXPECT_EQ(design.GetNode(), Node(hole));
  EXPECT_EQ(design.GetHoleKind(), 12);
  // The same counterbored hole in the result model: 12 + 111 = 123.
  EXPECT_EQ(techno.GetHoleKind(), 123);
  // One set of expectations serves both readers, although the names differ: the depth is the
  // limit's "Length" in one model and "BottomLimitLength" in the other.
  for (const CC5Hole* reader : {&design, &techno}) {
    // The first value is the answer's optional, which value() unwraps, and the last is the number
    // inside the dimension, next to its tolerances.
    EXPECT_EQ(reader->GetDiameter().value.value().value, 10.0);
    EXPECT_EQ(reader->GetDepth().value.value().value, 20.0);
    EXPECT_EQ(reader->GetCounterDiameter().value.value().value, 16.0);
    EXPECT_EQ(reader->GetCounterDepth().value.value().value, 5.0);
  }
  // The "Hole" read as itself is of the kind that it stores, counterbore and all.
  EXPECT_EQ(CC5Hole(*Create(hole)).GetCounterDiameter().value.value().value, 16.0);
}

TEST_F(FeatureReaders, AHoleReadsItsThreadDiameterLimitFaceAndTechnologicalFaces) {
  // Makes a hole that always stores a thread diameter of 6, so that what varies is whether a
  // thread type is given and what kind of element bounds the hole.
  const auto hole = [&](std::optional<int> threadType, SpecType limitType) {
    const Ref made = tree_.Add(spec_type::kHole, "Hole", kPartBody);
    if (threadType) tree_.Set(made, "ThreadType", *threadType);
    Length(made, "DiameterThread", 6.0);
    const Ref limit = tree_.Add(kHoleLimit, "HoleLimit", made);
    tree_.Set(limit, "Init", Refs{tree_.Add(limitType, "Init", limit)});
    return made;
  };
  const Ref untyped = hole(std::nullopt, spec_type::kGsmPlane);
  const Ref unthreaded = hole(0, spec_type::kFeatureRsur);
  const Ref unread = hole(1, spec_type::kGsmFillet);
  const Ref result = tree_.Add(kTechnoHole, "CATTRHole", kPartBody);
  tree_.Set(result, "HoleType", 0);
  // Three ids, so the valid indices are 0 to 2. The checks below use 3 and -1 to step just past
  // either end.
  tree_.Set(result, "TechnoResultFaces", std::vector<int>{4, 5, 6});

  const CC5Hole plane(*Create(untyped)), face(*Create(unthreaded)), other(*Create(unread));
  // Without a thread type the stored diameter stands. With type 0 the next hole reads 0.0,
  // although its tree holds 6.0 as well.
  EXPECT_EQ(plane.GetThreadDiameter().Or(-1), 6.0);
  EXPECT_EQ(face.GetThreadDiameter().Or(-1), 0.0);
  // A plane bounds the hole without a face; a face is named by the limit's scope.
  EXPECT_TRUE(plane.GetLimitFace().IsDone());
  // Done with a null face is a full answer and means that no face bounds the hole. Callers must
  // test the pointer as well as the status.
  EXPECT_EQ(plane.GetLimitFace().value, nullptr);
  // The bounding element is of a kind that is looked up by scope, and this tree has no scope for
  // it, so the status tells why no face is given.
  EXPECT_EQ(face.GetLimitFace().status, FeatureStatus::kNoScope);
  EXPECT_EQ(other.GetLimitFace().status, FeatureStatus::kNoFactoryReader);

  const CC5Hole techno(*Create(result));
  EXPECT_EQ(techno.GetTechnoResultFaceCount().Or(0), 3);
  // A bad index gives a status and doesn't touch the list. Design holes, which have no list,
  // answer in the same way below.
  EXPECT_EQ(techno.GetTechnoResultFace(3).status, FeatureStatus::kNoNode);
  EXPECT_EQ(techno.GetTechnoResultFace(-1).status, FeatureStatus::kNoNode);
  // Without the part's faces the id names none.
  EXPECT_TRUE(techno.GetTechnoResultFace(1).IsDone());
  // A hole of the design model holds no such list.
  EXPECT_EQ(plane.GetTechnoResultFace(0).status, FeatureStatus::kNoNode);
  // The count isn't given as 0 for a hole without the list, so "no list" and "empty list" stay
  // apart.
  EXPECT_EQ(plane.GetTechnoResultFaceCount().status, FeatureStatus::kNoNode);
}

TEST_F(FeatureReaders, ATaperAngleAndACounterboreTakeTheirTolerancesOneByOne) {
  using Tolerance = std::variant<std::vector<double>, std::vector<int>>;
  // Returns the per-kind object and not the hole, so the readers below start from it. The literal
  // holds 30.0 in all cases and just its "Tolerance" changes.
  const auto hole = [&](SpecType kind, bool angle, Tolerance tolerance) {
    const Ref made = tree_.Add(spec_type::kHole, "Hole", kPartBody);
    const Ref typed = tree_.Add(kind, "Type", made);
    tree_.Set(made, "TypeObject", Refs{typed});
    const Ref value = tree_.AddLiteral(angle ? kAngle : kLength, "Value", typed, 30.0);
    tree_.Set(typed, angle ? "Angle" : "Diameter", Refs{value});
    // The visit passes the vector on with its element type. The tree then stores doubles or
    // integers as given, which the wrong-kind case needs.
    std::visit([&](auto& values) { tree_.Set(value, "Tolerance", values); }, tolerance);
    return typed;
  };
  const Ref one = hole(kHoleTapered, true, std::vector<double>{0.5});
  const Ref three = hole(kHoleTapered, true, std::vector<double>{0.1, 0.2, 0.3});
  const Ref ints = hole(kHoleTapered, true, std::vector<int>{1, 2});
  const Ref bored = hole(kHoleCounterBored, false, std::vector<double>{0.5});
  const Ref sunk = hole(kHoleCounterSunk, false, std::vector<double>{0.5});

  // Looks into the optional without a check, so it is for answers that carry a value.
  const auto tolerances = [](const Answer<Dimension>& read) {
    return std::pair{read.value->upper, read.value->lower};
  };
  // A single tolerance is taken as the upper one and the lower stays 0.0. A list of three gives
  // its first two, 0.1 and 0.2, and the third is left.
  EXPECT_EQ(tolerances(CC5Hole(*Create(one)).GetTaperAngle()), std::pair(0.5, 0.0));
  EXPECT_EQ(tolerances(CC5Hole(*Create(three)).GetTaperAngle()), std::pair(0.1, 0.2));
  // Integers are no tolerances, so the status is kWrongKind. The angle of 30.0 is still handed
  // over, and a caller that wants just the angle can use it.
  const Answer<Dimension> wrong = CC5Hole(*Create(ints)).GetTaperAngle();
  EXPECT_EQ(wrong.status, FeatureStatus::kWrongKind);
  EXPECT_EQ(wrong.value->value, 30.0);
  EXPECT_EQ(tolerances(CC5Hole(*Create(bored)).GetCounterDiameter()), std::pair(0.5, 0.0));
  // A countersunk hole's list is the same as the counterbored one's above, yet its diameter comes
  // without tolerances. The two kinds must not share this step.
  EXPECT_EQ(tolerances(CC5Hole(*Create(sunk)).GetCounterDiameter()), std::pair(0.0, 0.0));
}

// An empty list of values is stored alike below a thread and below a hole, but they read it
// differently: the thread's parameter loses its 6.0 and the hole's keeps it.
TEST_F(FeatureReaders, AThreadsEmptyListOfValuesLeavesItsParameterNone) {
  const Ref thread = tree_.Add({catalog::kPartDesign, 63}, "Thread", kPartBody);
  // Without a value it keeps its place, named.
  tree_.AddLiteral(kLength, "Unset", thread, std::monostate{}, 0);
  const Ref listed = Length(thread, "Diameter", 6.0);
  tree_.Set(listed, "ListOfValues", std::vector<double>{});
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", kPartBody);
  tree_.Set(Length(hole, "Diameter", 6.0), "ListOfValues", std::vector<double>{});
  const Ref flag = tree_.AddLiteral(knowledge_type::kBoolean, "Flag", hole, 2);

  const std::vector<KnowledgeParameter> threads =
      CC5Thread(*Create(thread)).GetParameters().value.value();
  // Both literals are listed although neither has a value to give. Dropping the first would shift
  // the places of those after it.
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0].name, "Unset");
  EXPECT_TRUE(threads[0].values.empty());
  EXPECT_EQ(threads[0].status, FeatureStatus::kAbsent);
  // The kind is still real with no values left, since it doesn't depend on the list having any.
  EXPECT_EQ(threads[1].kind, ParameterKind::kReal);
  EXPECT_TRUE(threads[1].values.empty());
  // A hole keeps its value, and reads a boolean as the integer that is stored.
  const std::vector<KnowledgeParameter> holes =
      CC5Hole(*Create(hole)).GetParameters().value.value();
  ASSERT_EQ(holes.size(), 2u);
  EXPECT_EQ(holes[0].values, std::vector<ParameterValue>{6.0});
  // The hole's reader calls the flag an integer and gives the stored 2. ReadKnowledgeParameter
  // calls the same node a boolean, so the two can't be swapped.
  EXPECT_EQ(holes[1].kind, ParameterKind::kInteger);
  EXPECT_EQ(holes[1].values, std::vector<ParameterValue>{2});
  EXPECT_EQ(ReadKnowledgeParameter(*Node(flag)).value->kind, ParameterKind::kBoolean);
}

// A hole's parameter is of the kind that its type names, whatever is stored, and lists only
// choices of that kind.
TEST_F(FeatureReaders, AHoleParameterTakesItsKindFromItsType) {
  using Values = std::vector<ParameterValue>;
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", kPartBody);
  const struct {
    SpecType type;
    const char* name;
    // Choices of monostate mean that the literal gets no "ListOfValues" at all.
    TreeBuilder::Value value, choices;
    // An instance of 0 adds nothing to the name, and any other is appended: "Depth" with 2 reads
    // as "Depth.2".
    int instance;
    const char* expectedName;
    ParameterKind kind;
    // The literal's own value comes first and the choices follow it, as in 25, 10, 20. Choices of
    // another kind empty the whole list: a count of 3 with the choice 1.5 gives nothing, not even
    // the 3.
    Values values;
  } cases[] = {
      {kLength, "Diameter", 25.0, std::vector<double>{10.0, 20.0}, 0, "Diameter",
       ParameterKind::kReal, Values{25.0, 10.0, 20.0}},
      {kInteger, "Count", 3, std::vector<double>{1.5}, 0, "Count", ParameterKind::kInteger,
       Values{}},
      {kInteger, "Count", 3, std::vector<int>{4}, 0, "Count", ParameterKind::kInteger,
       Values{3, 4}},
      {spec_type::kString, "Label", std::string(), std::vector<std::string>{"A", "B"}, 0, "Label",
       ParameterKind::kText, Values{std::string("NULL"), std::string("A"), std::string("B")}},
      {kLength, "Depth", 4.0, std::monostate{}, 2, "Depth.2", ParameterKind::kReal, Values{4.0}},
      // A length stored as an integer is named, nothing more.
      {kLength, "Odd", 7, std::monostate{}, 0, "Odd", ParameterKind::kInteger, Values{}},
      {kBoolean, "Flag", 2, std::monostate{}, 0, "Flag", ParameterKind::kInteger, Values{2}},
  };
  // Without a value it is named, and absent; it keeps its place in the list.
  const Ref unset = tree_.AddLiteral(kLength, "Unset", hole, std::monostate{}, 3);
  for (const auto& row : cases) {
    const Ref literal = tree_.AddLiteral(row.type, row.name, hole, row.value, row.instance);
    if (!std::holds_alternative<std::monostate>(row.choices))
      tree_.Set(literal, "ListOfValues", row.choices);
    // What a hole's parameter gives has no place for a tolerance.
    tree_.Set(literal, "Tolerance", std::vector<double>{-0.1, 0.1});
  }
  const std::vector<KnowledgeParameter> read = CC5Hole(*Create(hole)).GetParameters().value.value();
  // One more than the cases, for the literal without a value. The loop below indexes by place and
  // relies on this size.
  ASSERT_EQ(read.size(), std::size(cases) + 1);
  EXPECT_EQ(read[0].name, "Unset.3");
  EXPECT_TRUE(read[0].values.empty());
  EXPECT_EQ(read[0].status, FeatureStatus::kAbsent);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(read[i + 1].status, FeatureStatus::kDone) << i;
    EXPECT_EQ(read[i + 1].name, cases[i].expectedName) << i;
    EXPECT_EQ(read[i + 1].kind, cases[i].kind) << i;
    EXPECT_EQ(read[i + 1].values, cases[i].values) << i;
    EXPECT_FALSE(read[i + 1].tolerance) << i;
  }
  // The same answer comes from reading the single node as from the hole's list.
  const KnowledgeParameter absent = ReadHoleParameter(*Node(unset));
  EXPECT_EQ(absent.status, FeatureStatus::kAbsent);
  EXPECT_EQ(absent.name, "Unset.3");
}

// A technological result lists its faces, counted as listed whether the part maps them or not.
TEST_F(FeatureReaders, ATechnologicalHoleCountsTheFacesItListsAndKeepsNoCounterMode) {
  const Ref sunk = tree_.Add(kTechnoHole, "CATTRHole", kPartBody);
  tree_.Set(sunk, "HoleType", 3);
  // Face 5 is listed twice, and both entries must come back. Anything that made the list unique
  // would change the count and the indices of the faces after it.
  tree_.Set(sunk, "TechnoResultFaces", std::vector<int>{4, 5, 5, 9});
  // Offers face 7 for any node. It must not turn up below, as a result hole goes by the list on
  // its own node and not by the scope.
  context_.scopeFaces = [](const CC5SpecObject&) { return std::vector<int>{7}; };
  const CC5Shape reader = Reader(sunk);
  EXPECT_EQ(reader.GetResultFaces(), (std::vector<int>{4, 5, 5, 9}));
  const Answer<int> mode = CC5Hole(reader).GetCounterMode();
  // Having no mode is no failure here: the answer is done and holds -1, so a caller has to test
  // for that value.
  EXPECT_TRUE(mode.IsDone());
  EXPECT_EQ(mode.value, -1);
}

// Without all of them, a hole or a thread lists only the literals whose header marks them.
TEST_F(FeatureReaders, AHoleListsOnlyItsMarkedLiteralsWhenNotAskedForAll) {
  constexpr int kListed = 2;
  // Marks the diameter and leaves the depth unmarked, so the count tells which of the two sets was
  // collected.
  const auto add = [&](SpecType type) {
    const Ref feature = tree_.Add(type, "Feature", kPartBody);
    tree_.SetHeaderFlags(Length(feature, "Diameter", 6.0), kListed);
    Length(feature, "Depth", 10.0);
    return feature;
  };
  const Ref hole = add(spec_type::kHole), thread = add({catalog::kPartDesign, 63});

  const CC5Hole holes(*Create(hole));
  const CC5Thread threads(*Create(thread));
  // True asks for all the literals and false for the marked ones. Calling them in turn on one
  // reader shows that an earlier answer isn't kept and given again.
  EXPECT_EQ(holes.GetParameterNodes(true).value->size(), 2u);
  EXPECT_EQ(holes.GetParameterNodes(false).value->size(), 1u);
  // Each call collects afresh.
  EXPECT_EQ(holes.GetParameterNodes(true).value->size(), 2u);
  // The one parameter left is the marked diameter and not the depth of 10.
  EXPECT_EQ(holes.GetParameters(false).value->front().values, std::vector<ParameterValue>{6.0});
  EXPECT_EQ(threads.GetParameterNodes(true).value->size(), 2u);
  EXPECT_EQ(threads.GetParameterNodes(false).value->size(), 1u);
}

// One list of statuses is stored on a circular and on a rectangular pattern with the same counts,
// and they keep different instances. The reading of a status must therefore stay bound to the type
// of the pattern.
TEST_F(FeatureReaders, PatternsKeepTheInstancesThatTheirStatusesList) {
  const std::vector<int> posj{2, 3, 1, -1, 0, 2, 3, 5};
  const auto addPattern = [&](SpecType type, std::vector<int> statuses, bool lines) {
    const Ref pattern = tree_.Add(type, "Pattern", kPartBody);
    const Ref site = tree_.Add({catalog::kPartDesign, 52}, "Site", pattern);
    // The statuses are on the site node below the pattern, which is reached by the pattern's
    // "Site".
    tree_.Set(site, "Posj", std::move(statuses));
    tree_.Set(pattern, "Site", Refs{site});
    // Counts are references to integer literals, not plain numbers.
    const auto count = [&](std::string name, int value) {
      tree_.Set(pattern, name, Refs{tree_.AddLiteral(kInteger, "Integer", pattern, value)});
    };
    // Both naming schemes are stored on each pattern with equal numbers, so the type of the
    // pattern is what makes the results differ and not a missing count.
    count("AngularNumber", 2), count("RadialNumber", 3), count("Nb1", 2), count("Nb2", 3);
    if (lines) {
      // The part body stands in for both lines, as a node that is sure to be there.
      tree_.Set(pattern, "Line1", Refs{kPartBody});
      tree_.Set(pattern, "Line2", Refs{kPartBody});
    }
    return pattern;
  };
  const Ref circular = addPattern(spec_type::kCircPattern, posj, false);
  const Ref rectangular = addPattern(spec_type::kRectPattern, posj, true);
  // The grid's counts claim far more statuses than are stored.
  const Ref overstated = addPattern(spec_type::kCircPattern, {100000, 100000, 2, 2}, false);
  const Ref single = addPattern(spec_type::kCircPattern, {1, 1}, false);

  EXPECT_EQ(CC5Pattern(*Create(circular)).GetKeptInstances().value, std::vector<int>({2, 4}));
  // The rectangular pattern also keeps 5, which the circular one leaves out for the same statuses.
  EXPECT_EQ(CC5Pattern(*Create(rectangular)).GetKeptInstances().value, std::vector<int>({2, 4, 5}));
  // 100000 times 100000 is 10,000,000,000, too much for a 32-bit integer. Two statuses are stored
  // behind the counts, and the reading ends with them and keeps instances 1 and 2.
  EXPECT_EQ(CC5Pattern(*Create(overstated)).GetKeptInstances().value, std::vector<int>({1, 2}));
  // A grid of one by one with no statuses has no repeated instance, and that gets its own status
  // instead of an empty list.
  EXPECT_EQ(CC5Pattern(*Create(single)).GetKeptInstances().status, FeatureStatus::kNoInstances);
}

TEST_F(FeatureReaders, APatternsItemIsUnderItemWhenItsListHasNoValue) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  const Ref other = tree_.Add(spec_type::kPad, "Pad", kPartBody, 2);
  // As real patterns store it.
  const Ref stored = tree_.Add(spec_type::kCircPattern, "CircPattern", kPartBody);
  // Stored without a value, which isn't the same as left out. GetItemCount reports it as kNoValue,
  // while GetItem turns to "Item".
  tree_.Set(stored, "ListSpec", std::monostate{});
  tree_.Set(stored, "Item", Refs{pad});
  const Ref listed = tree_.Add(spec_type::kRectPattern, "RectPattern", kPartBody);
  // This pattern has both attributes and the list wins: item 0 is the first pad, though "Item"
  // names the second.
  tree_.Set(listed, "ListSpec", Refs{pad, other});
  tree_.Set(listed, "Item", Refs{other});
  const Ref unread = tree_.Add(spec_type::kGsmFillet, "GSMFillet", kPartBody);
  const Ref ofUnread = tree_.Add(spec_type::kCircPattern, "CircPattern", kPartBody, 2);
  tree_.Set(ofUnread, "ListSpec", std::monostate{});
  tree_.Set(ofUnread, "Item", Refs{unread});

  const CC5PatternCore real(*Create(stored));
  // A count that can't be given doesn't mean that there are no items, as GetItem(0) succeeds on
  // the next line. Callers can't use the count alone to decide.
  EXPECT_EQ(real.GetItemCount().status, FeatureStatus::kNoValue);
  EXPECT_EQ(real.GetItem(0).value->GetNode(), Node(pad));
  EXPECT_EQ(real.GetItem(2).status, FeatureStatus::kOutOfRange);
  // The general attribute reading must agree with the reader, so the item found by way of "Item"
  // is listed there by its name.
  const FeatureAttributes read = ReadFeatureAttributes(*Create(stored));
  const FeatureAttribute* item = read.Find("Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::get<std::vector<std::string>>(item->value), std::vector<std::string>{"Pad.1"});

  // An item of a kind that no reader reads is still named.
  EXPECT_EQ(CC5PatternCore(*Create(ofUnread)).GetItem(0).status, FeatureStatus::kNoReader);
  const FeatureAttributes unreadRead = ReadFeatureAttributes(*Create(ofUnread));
  const FeatureAttribute* named = unreadRead.Find("Item");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(std::get<std::vector<std::string>>(named->value),
            std::vector<std::string>{Node(unread)->GetDisplayName()});

  const CC5PatternCore list(*Create(listed));
  EXPECT_EQ(list.GetItemCount().Or(0), 2);
  EXPECT_EQ(list.GetItem(0).value->GetNode(), Node(pad));
  EXPECT_EQ(list.GetItem(1).value->GetNode(), Node(other));
}

// Covers the mirror's plane and input and the pattern's origin and rotation. For some a missing
// attribute is a normal answer and for others a failure, and the statuses must keep these apart.
TEST_F(FeatureReaders, AMirrorAndACircularPatternTellWhatTheyLackByStatus) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  // A plane of the sketcher's kind, which the factory reads no kind of.
  const Ref unread = tree_.Add(spec_type::kPlane3d, "Plane", kPartBody);
  // An empty optional leaves the attribute out. For the list this differs from a monostate, which
  // stores it without a value: the first gives kMissing, the second means that the whole body is
  // mirrored.
  const auto mirror = [&](std::optional<Ref> plane, std::optional<TreeBuilder::Value> list,
                          std::optional<Ref> input) {
    const Ref node = tree_.Add({catalog::kPartDesign, 30}, "Mirror", kPartBody);
    if (plane) tree_.Set(node, "SymPlane", Refs{*plane});
    if (list) tree_.Set(node, "ListSpec", *list);
    if (input) tree_.Set(node, "ResultIN", Refs{*input});
    return node;
  };
  // The rotation may be any stored value, so that an empty attribute and a text can be tried as
  // well as an integer.
  const auto circular = [&](std::optional<Ref> origin, std::optional<TreeBuilder::Value> turns) {
    const Ref node = tree_.Add(spec_type::kCircPattern, "CircPattern", kPartBody);
    if (origin) tree_.Set(node, "OriginPoint", Refs{*origin});
    if (turns) tree_.Set(node, "InstanceRotation", *turns);
    return node;
  };
  const Ref ofFeatures = mirror(pad, Refs{pad}, pad);
  const Ref ofBody = mirror(unread, std::monostate{}, pad);
  const Ref ofUnreadBody = mirror(pad, std::monostate{}, unread);
  const Ref unlisted = mirror(std::nullopt, std::nullopt, pad);
  const Ref noInput = mirror(std::nullopt, std::monostate{}, std::nullopt);
  const Ref plainPattern = circular(std::nullopt, std::nullopt);
  const Ref placedPattern = circular(pad, 1);
  const Ref oddPattern = circular(unread, std::monostate{});
  const Ref textPattern = circular(std::nullopt, std::string("1"));

  struct Row {
    Ref node;
    FeatureStatus plane, body;
    MirroredBody::Kind kind;
    const CC5SpecObject* input;
  };
  // The list decides first: with a value the mirror repeats features, and without one it repeats
  // its "ResultIN". Where the attribute itself is missing the input doesn't help, as the fourth
  // row shows.
  const Row rows[] = {
      {ofFeatures, FeatureStatus::kDone, FeatureStatus::kDone, MirroredBody::kFeatures, nullptr},
      {ofBody, FeatureStatus::kNoFactoryReader, FeatureStatus::kDone, MirroredBody::kBody,
       Node(pad)},
      // A body that no reader reads is still what the mirror repeats.
      {ofUnreadBody, FeatureStatus::kDone, FeatureStatus::kDone, MirroredBody::kUnreadBody,
       nullptr},
      {unlisted, FeatureStatus::kNoNode, FeatureStatus::kMissing, {}, nullptr},
      {noInput, FeatureStatus::kNoNode, FeatureStatus::kAbsent, {}, nullptr},
  };
  for (const Row& row : rows) {
    const CC5Mirror read(*Create(row.node));
    EXPECT_EQ(read.GetMirrorPlane().status, row.plane) << row.node.id;
    const Answer<MirroredBody> body = read.GetMirroredBody();
    EXPECT_EQ(body.status, row.body) << row.node.id;
    // A failed answer has no body to look into. The kind and input in those rows are fillers and
    // aren't compared.
    if (!body.IsDone()) continue;
    EXPECT_EQ(body.value->kind, row.kind) << row.node.id;
    // No reader is expected for listed features or for an unread body. These two are told apart by
    // the kind, so a null reader alone says too little.
    EXPECT_EQ(body.value->reader ? body.value->reader->GetNode() : nullptr, row.input)
        << row.node.id;
  }
  // Without a node, as without an input, there is nothing to mirror.
  const std::optional<CC5Shape> some = Create(ofFeatures);
  // Takes its kind from a real reader and has neither node nor context, so the readers must check
  // for the node before they use it.
  const CC5Shape nodeless(nullptr, some->GetKind(), nullptr);
  EXPECT_EQ(CC5Mirror(nodeless).GetMirroredBody().status, FeatureStatus::kAbsent);

  const CC5Pattern plain(*Create(plainPattern));
  // A pattern without an origin is done with an empty value, while an origin that can't be read
  // has a failing status below. Callers need to test the value even when the status is good.
  EXPECT_EQ(plain.GetOrigin().status, FeatureStatus::kDone);
  EXPECT_FALSE(plain.GetOrigin().value);
  EXPECT_EQ(plain.GetInstanceRotation().status, FeatureStatus::kDone);
  // A missing rotation counts as 0, but one that is stored without a value is kNoValue and doesn't
  // fall back to 0.
  EXPECT_EQ(plain.GetInstanceRotation().value, 0);
  const CC5Pattern placed(*Create(placedPattern));
  EXPECT_EQ(placed.GetOrigin().value->GetNode(), Node(pad));
  EXPECT_EQ(placed.GetInstanceRotation().value, 1);
  const CC5Pattern odd(*Create(oddPattern));
  EXPECT_EQ(odd.GetOrigin().status, FeatureStatus::kNoFactoryReader);
  EXPECT_EQ(odd.GetInstanceRotation().status, FeatureStatus::kNoValue);
  EXPECT_EQ(CC5Pattern(*Create(textPattern)).GetInstanceRotation().status,
            FeatureStatus::kWrongKind);
}

TEST_F(FeatureReaders, ARectangularPatternWithoutStatusesKeepsItsWholeGrid) {
  // Makes a grid of 2 by 3 without statuses. With the site the pattern has the node that would
  // hold them, but still no "Posj".
  const auto grid = [&](bool withSite) {
    const Ref pattern = tree_.Add(spec_type::kRectPattern, "RectPattern", kPartBody);
    for (const auto& [name, value] : {std::pair{"Nb1", 2}, std::pair{"Nb2", 3}})
      tree_.Set(pattern, name, Refs{tree_.AddLiteral(kInteger, "Integer", pattern, value)});
    tree_.Set(pattern, "Line1", Refs{kPartBody});
    tree_.Set(pattern, "Line2", Refs{kPartBody});
    if (withSite)
      tree_.Set(pattern, "Site", Refs{tree_.Add({catalog::kPartDesign, 52}, "Site", pattern)});
    return pattern;
  };
  const Ref noSite = grid(false), noPosj = grid(true);
  const Ref circular = tree_.Add(spec_type::kCircPattern, "CircPattern", kPartBody);

  // Six places in a 2 by 3 grid, numbered from 0. Place 0 isn't listed, which leaves 1 to 5.
  const std::vector<int> all{1, 2, 3, 4, 5};
  const auto kept = [&](Ref pattern) { return CC5Pattern(*Create(pattern)).GetKeptInstances(); };
  // The answer carries a status that tells what was lacking and the whole grid as its value. Code
  // that drops the value whenever the status isn't kDone would lose these instances.
  EXPECT_EQ(kept(noSite).status, FeatureStatus::kNoNode);
  EXPECT_EQ(kept(noSite).value, all);
  EXPECT_EQ(kept(noPosj).status, FeatureStatus::kMissing);
  EXPECT_EQ(kept(noPosj).value, all);
  // A circular pattern gets no such fallback, and here it has no counts to build a grid from
  // either.
  EXPECT_EQ(kept(circular).value, std::nullopt);
}

// The pocket has no faces under its own node, so they come from its result, and those that its
// input also has are taken away. The comparison goes by naming and not by face number.
TEST_F(FeatureReaders, ResultFacesAreTheResultsLessTheInputsAndAChainThatLoopsEnds) {
  const Ref input = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  const Ref inputSolid = tree_.Add(spec_type::kSolid, "Solid", input);
  tree_.Set(input, "ResultOUT", Refs{inputSolid});
  const Ref pocket = tree_.Add(spec_type::kPocket, "Pocket", kPartBody);
  const Ref solid = tree_.Add(spec_type::kSolid, "Solid", pocket, 2);
  tree_.Set(pocket, "ResultOUT", Refs{solid});
  tree_.Set(pocket, "ResultIN", Refs{input});
  // Two features whose results lead to each other.
  const Ref first = tree_.Add(spec_type::kPad, "Pad", kPartBody, 2);
  const Ref second = tree_.Add(spec_type::kPad, "Pad", kPartBody, 3);
  const Ref firstInput = tree_.Add(spec_type::kSolid, "Solid", first, 3);
  // The first pad leads to the second and the second back to the first, and neither has faces, so
  // following the results finds no natural end.
  tree_.Set(first, "ResultOUT", Refs{second});
  tree_.Set(first, "ResultIN", Refs{firstInput});
  tree_.Set(second, "ResultOUT", Refs{first});
  tree_.Set(second, "ResultIN", Refs{firstInput});

  // The pocket itself isn't here, which makes its reader go on to the solid. The input appears
  // twice over: its solid has face 11 and the pad itself has face 21.
  const std::map<int, std::vector<int>> scopes{
      {solid.id, {1, 2, 3}}, {inputSolid.id, {11}}, {input.id, {21}}};
  context_.scopeFaces = [&](const CC5SpecObject& node) {
    const auto found = scopes.find(node.GetId());
    return found != scopes.end() ? found->second : std::vector<int>();
  };
  // Face 1 is the input's face 11, carried over.
  context_.brepName = [](int face) { return face == 1 ? std::string("11") : std::to_string(face); };
  // Faces 1, 2 and 3 are named "11", "2" and "3", and the input solid's face 11 is named "11" too.
  // Face 1 drops out and 2 and 3 remain.
  EXPECT_EQ(Create(pocket)->GetResultFaces(), std::vector<int>({2, 3}));
  // A feature with faces of its own gives those and doesn't go on to its result, so this is 21 and
  // not the solid's 11.
  EXPECT_EQ(Create(input)->GetResultFaces(), std::vector<int>({21}));
  // Ending without faces is the expected outcome. Without a guard against nodes already seen, this
  // call would not return.
  EXPECT_EQ(Create(first)->GetResultFaces(), std::vector<int>());
}

TEST(FeatureFaces, TheLatestScopeIsTheOneWhoseFirstIdIsGreatestUnsigned) {
  // Makes a scope with nothing set but its ids, as the choice is made by the first of them.
  const auto scope = [](std::vector<int> brepIds) {
    CC5MfBrpScope made;
    made.brepIds = std::move(brepIds);
    return made;
  };
  // The first ids are 7, 7, 9 and -2, then none and 0. The extra 1 in the first scope has no say.
  const CC5MfBrpScope early = scope({7, 1}), equal = scope({7}), later = scope({9}),
                      high = scope({-2}), none = scope({}), zero = scope({0});
  using List = std::vector<const CC5MfBrpScope*>;
  const auto latest = [](const List& scopes) { return SelectLatestScope(scopes); };
  // The result is one of the pointers passed in and is compared by address, so the scopes must
  // outlive the call.
  EXPECT_EQ(latest({&early, &later, &equal}), &later);
  // Both start with 7, and the one listed first stays. Only a greater id replaces a choice already
  // made.
  EXPECT_EQ(latest({&early, &equal}), &early);
  // As an unsigned 32-bit number -2 is 4294967294, far above 9. A signed comparison would pick the
  // later scope instead.
  EXPECT_EQ(latest({&later, &high, &early}), &high);  // Above 2^31.
  // With several scopes to choose from, one without ids and one that starts with 0 can't be
  // chosen, so the answer is null.
  EXPECT_EQ(latest({&none, &zero}), nullptr);
  EXPECT_EQ(latest({&zero}), &zero);  // A single scope stands, whatever its first id.
  EXPECT_EQ(latest({}), nullptr);
}

TEST(FeatureFaces, ABodysFacesAreThoseOfItsSolidsShellsAndOfItsSkinsInRecordOrder) {
  using namespace record_type;
  fixture::StreamBuilder stream;
  const auto face = [&] { return stream.Add(kFace).id; };
  // Declared in one statement, from left to right, so the ids are handed out in this order.
  const int a = face(), b = face(), c = face(), d = face(), unmapped = face();
  // Face b is in both shells and must be listed once, at the place where it is first met.
  const int outer = stream.Add(kShell, {a, b}), inner = stream.Add(kShell, {c, b});
  const int volume = stream.Add(kVolume, {outer, inner});
  const int lump = stream.Add(kLump, {volume});
  // A shell straight under the body, and so a skin. It carries the face that the predicate turns
  // down.
  const int skin = stream.Add(kShell, {d, unmapped});
  const int stray = stream.Add(kShell, {a});
  const int body = stream.Add(kBody, {lump, skin, stream.Add(kVolume, {stray})});
  C5GeomContext geometry;
  // An assertion, as a stream that can't be read would make all the checks below meaningless.
  ASSERT_EQ(geometry.Read(stream.Build()), GeometryStatus::kOk) << geometry.GetError();

  // Stands for the caller's own test of which ids it knows as faces. An id that it refuses is left
  // out and doesn't stop the walk.
  const auto isFace = [&](int id) { return id != unmapped; };
  // A volume straight under the body is no solid's.
  EXPECT_EQ(CollectBodyFaces(geometry, body, isFace), std::vector<int>({a, b, c, d}));
  // The lump has faces below it, but the collection starts from a body record. Another kind of
  // record, or an id without a record, gives an empty list.
  EXPECT_EQ(CollectBodyFaces(geometry, lump, isFace), std::vector<int>());
  EXPECT_EQ(CollectBodyFaces(geometry, 999, isFace), std::vector<int>());
}

// Readers of what makes no faces of its own offer none, whatever the naming records for them.
TEST_F(FeatureReaders, OnlyReadersOfWhatMakesFacesOfferResultFaces) {
  // The names are for the messages of a failing case, and the types choose the reader. Each type
  // has to be one that the factory reads, or the assertion in the loop stops the test.
  const struct {
    SpecType type;
    const char* name;
    bool offers;
  } cases[] = {
      {spec_type::kAdd, "Add", false},
      {{catalog::kPartDesign, 76}, "SolidCombine", true},
      {spec_type::kGsmSymmetry, "GSMSymmetry", false},
      {spec_type::kPad, "Pad", true},
      {spec_type::kGsmPlane, "GSMPlane", false},
      {{catalog::kHybridShape, 78}, "GSMExtrude", false},
      {{catalog::kHybridShape, 59}, "GSMLoft", true},
      {{catalog::kAxisSystem, 2}, "AxisSystem", false},
      {{catalog::kMechanical, 19}, "FeatureRSUR", false},
      {{catalog::kMechanical, 62}, "MechanicalTool", false},
      {{catalog::kUserFeature, 4}, "UserFeature", false},
      {spec_type::kSketch, "Sketch", false},
      {{catalog::kPartDesign, 63}, "Thread", false},
      {{catalog::kPartDesign, 23}, "Hole", true},
  };
  std::vector<Ref> nodes;
  for (const auto& row : cases) nodes.push_back(tree_.Add(row.type, row.name, kPartBody));
  // Hands face 7 to any node that asks. An empty result can then come only from the reader
  // declining, not from a lack of faces.
  context_.scopeFaces = [](const CC5SpecObject&) { return std::vector<int>{7}; };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::optional<CC5Shape> reader = Create(nodes[i]);
    ASSERT_TRUE(reader) << cases[i].name;
    EXPECT_EQ(reader->GetResultFaces(), cases[i].offers ? std::vector<int>{7} : std::vector<int>())
        << cases[i].name;
  }
}

// A hole of the design model has its own scope's faces only: a pad beside it would take those of
// its result that its input lacked.
TEST_F(FeatureReaders, AHoleWithoutFacesOfItsOwnTakesNoneOfItsResult) {
  const Ref input = tree_.Add(spec_type::kSolid, "Solid", kPartBody);
  const Ref result = tree_.Add(spec_type::kSolid, "Solid", kPartBody, 2);
  // The hole and the pad get the same result and the same input, so a difference in their faces
  // comes from the reader.
  const auto feature = [&](SpecType type, const char* name) {
    const Ref node = tree_.Add(type, name, kPartBody);
    tree_.Set(node, "ResultOUT", Refs{result});
    tree_.Set(node, "ResultIN", Refs{input});
    return node;
  };
  const Ref hole = feature({catalog::kPartDesign, 23}, "Hole"),
            pad = feature(spec_type::kPad, "Pad");
  // Neither feature has faces of its own, and only the shared result has one.
  context_.scopeFaces = [&](const CC5SpecObject& node) {
    return node.GetId() == result.id ? std::vector<int>{5} : std::vector<int>();
  };
  context_.brepName = [](int face) { return std::to_string(face); };
  // The pad goes on to the result: face 5, less the input's faces, of which there are none.
  EXPECT_EQ(Create(pad)->GetResultFaces(), std::vector<int>{5});
  EXPECT_EQ(Create(hole)->GetResultFaces(), std::vector<int>());
}

// Names are made from the sets around a parameter, joined by a backslash, and values are read by
// the kind of the literal.
TEST_F(FeatureReaders, ParametersAreNamedByTheirSetsAndReadByKind) {
  const Ref outer = tree_.Add(knowledge_type::kParameterSet, "ParameterSet", kPartBody);
  tree_.Set(outer, "CkeAliasName", std::string("Set"));
  // The inner set is a child of the outer one and is also listed in its "Components", which the
  // alias path follows down to the length.
  const Ref inner = tree_.Add(knowledge_type::kParameterSet, "ParameterSet", outer, 2);
  tree_.Set(inner, "CkeAliasName", std::string("Params"));
  const Ref length = tree_.AddLiteral(kLength, "Length", inner, 12.5);
  tree_.Set(length, "name", std::string("Length.1"));
  tree_.Set(outer, "Components", Refs{inner});
  tree_.Set(inner, "Components", Refs{length});
  const Ref flag = tree_.AddLiteral(knowledge_type::kBoolean, "Flag", kPartBody, 1);
  const Ref count = tree_.AddLiteral(knowledge_type::kInteger, "Count", kPartBody, 7);
  // A single real number is stored where a list belongs, and on an integer. It still counts as one
  // choice, cut down to 2.
  tree_.Set(count, "ListOfValues", 2.7);

  const CC5BodyReader body(*Create(kPartBody));
  const std::vector<KnowledgeParameter> parameters = body.GetParameters().value.value();
  // The body has two sets and three literals, and just the literals are counted as parameters.
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[0].name, "Set\\Params\\Length.1");
  EXPECT_EQ(parameters[0].values, std::vector<ParameterValue>{12.5});
  EXPECT_EQ(parameters[1].kind, ParameterKind::kBoolean);
  EXPECT_EQ(parameters[1].values, std::vector<ParameterValue>{0});  // A stored 1 is false.
  // The flag's status is absent, though the list above shows a 0 for it. A caller that goes by the
  // values alone would take that for a plain false.
  EXPECT_EQ(ReadKnowledgeParameter(*Node(flag)).status, FeatureStatus::kAbsent);
  EXPECT_EQ(parameters[2].kind, ParameterKind::kInteger);
  EXPECT_EQ(parameters[2].values, (std::vector<ParameterValue>{7, 2}));
  // Parameters and the sets that hold them are no features of the body.
  EXPECT_EQ(body.GetFeatures().value.value().size(), 0u);
}

TEST_F(FeatureReaders, ASetThatHoldsItselfIsOpenedOnce) {
  const Ref set = tree_.Add(knowledge_type::kParameterSet, "ParameterSet", kPartBody);
  const Ref length = tree_.AddLiteral(kLength, "Length", set, 1.0);
  // The set lists itself ahead of the length. Going into it again would not end, and skipping it
  // must not lose the length that follows.
  tree_.Set(set, "Components", Refs{set, length});
  EXPECT_EQ(CollectParameterNodes(*Node(kPartBody)), std::vector{Node(length)});
}

TEST_F(FeatureReaders, SetsNestedBeyondTheBoundAreNotOpened) {
  // Deep enough to exhaust the stack if every set were opened.
  constexpr int kDepth = 200'000;
  const Ref top = tree_.Add(knowledge_type::kParameterSet, "ParameterSet", kPartBody);
  const Ref shallow = tree_.AddLiteral(kLength, "Length", top, 1.0);
  Ref holder = top;
  // The first set holds the shallow length as well as the next set. The ones after it hold just
  // their successor, as the list is emptied on each round.
  Refs held{shallow};
  // Starts at 2, since the top set is the first level.
  for (int level = 2; level <= kDepth; ++level) {
    const Ref set = tree_.Add(knowledge_type::kParameterSet, "ParameterSet", holder, level);
    held.push_back(set);
    tree_.Set(holder, "Components", held);
    held.clear();
    holder = set;
  }
  // The deepest set gets a parameter of its own, which would show up in the result if the walk
  // came this far.
  tree_.Set(holder, "Components", Refs{tree_.AddLiteral(kLength, "Deep", holder, 2.0)});
  // Reaching the bound costs the deep parameter and nothing else. What was found above it is still
  // returned.
  EXPECT_EQ(CollectParameterNodes(*Node(kPartBody)), std::vector{Node(shallow)});
}

// The text stored in a formula refers to its inputs by number, and the reading puts their full
// names in place of them.
TEST_F(FeatureReaders, AFormulaReadsWithItsParametersByName) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  const Ref limit = tree_.Add(kLimit, "Limit", pad);
  // An alias replaces the node's own name in a path, so the limit appears as "FirstLimit".
  tree_.Set(limit, "MMAlias", std::string("FirstLimit"));
  const Ref depth = Length(limit, "Length", 20.0);
  const Ref width = tree_.AddLiteral(kLength, "Width", kPartBody, 4.0);
  const Ref formula = tree_.Add({catalog::kLiterals, 35}, "Formula", kPartBody);
  // "#1_" stands for the first entry of "paramin", here the width, and the rest of the text is
  // kept as it is.
  tree_.Set(formula, "body", std::string("#1_ * 2"));
  const Ref relation = tree_.Add({catalog::kLiterals, 38}, "rel", kPartBody, 0);
  tree_.Set(relation, "expression", Refs{formula});
  tree_.Set(relation, "paramin", Refs{width});
  tree_.Set(relation, "paramout", Refs{depth});
  // Called for its effect and not its result, before block_ is used on the next line.
  Node(relation);

  const std::vector<Relation> relations = CollectRelations(*block_);
  ASSERT_EQ(relations.size(), 1u);
  // The relation takes the name of the formula node behind its "expression", not its own name
  // "rel".
  EXPECT_EQ(relations[0].name, "Formula.1");
  // The output stands to the left of the equals sign, and the text with its names put in stands to
  // the right.
  EXPECT_EQ(relations[0].text, "PartBody\\Pad.1\\FirstLimit\\Length = PartBody\\Width * 2");
}

// The walk gives the body first and then its features in the order in which they were added. A
// node without a reader keeps its place in it.
TEST_F(FeatureReaders, TheTreeIsWalkedBodyByBodyAndUnknownKindsStayListed) {
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", kPartBody);
  // The per-kind object makes the hole read as counterbored, but it must not turn up as a feature
  // of its own.
  const Ref bore = tree_.Add(kHoleCounterBored, "HoleCounterBoredType", hole);
  tree_.Set(hole, "TypeObject", Refs{bore});
  const Ref odd = tree_.Add({catalog::kPartDesign, 99}, "Odd", kPartBody);
  // A literal straight under the body is a parameter, so it isn't among the nodes expected below.
  tree_.AddLiteral(kLength, "Length", kPartBody, 1.0);
  // As with the formula above, the node is asked for before block_ is used.
  Node(pad);

  const std::vector<TreeFeature> walked = WalkPartFeatures(*block_, &context_);
  std::vector<std::pair<const CC5SpecObject*, std::string_view>> seen;
  for (const TreeFeature& feature : walked)
    seen.emplace_back(feature.node, feature.reader ? feature.reader->GetReaderName() : "");
  // Compares node and reader name together. The empty name marks the type that the factory has no
  // reader for: such a feature is listed with its node and without a reader.
  const decltype(seen) expected{{Node(kPartBody), "MechToolFeature"},
                                {Node(pad), "Pad"},
                                {Node(hole), "CounterBoredHole"},
                                {Node(odd), ""}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace quilmora::v5
