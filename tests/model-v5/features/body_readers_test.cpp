// body_readers_test.cpp: what the reader of a body or set says of itself and of its features, on a
// tree built in memory and checked through tables of cases.
#include <gtest/gtest.h>

#include "feature_tree.h"
#include "model-v5/documents/feature_iterator.h"
#include "model-v5/features/feature_attributes.h"
#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {
namespace {

constexpr Ref kPart = TreeBuilder::kPart;
constexpr SpecType kMechanicalTool{catalog::kMechanical, 62}, kAdd{catalog::kPartDesign, 47},
    kGsmPlane{catalog::kHybridShape, 40}, kGsmSweep{catalog::kHybridShape, 53};

class BodyReaders : public FeatureTreeTest {
 protected:
  CC5BodyReader Body(Ref body) { return CC5BodyReader(Reader(body)); }
  // A mesh seen through: colour and transparency set, at 155 of 255.
  void MakeTransparent(Ref object) { tree_.Extend(object, "VPMesh", {0x84, 3, 10, 20, 30, 155}); }
};

TEST_F(BodyReaders, ABodyIsARootUnlessAnotherBodyHoldsIt) {
  // Body.2 is added to the part body; the sets lie in the part and in the part body.
  const Ref body = tree_.Add(kMechanicalTool, "Body", kPart, 2);
  const Ref add = tree_.Add(kAdd, "Add", kPartBody);
  tree_.Set(add, "ToolList", Refs{body});
  const Ref partSet = tree_.Add(spec_type::kOpenBody, "Geometrical Set", kPart);
  const Ref innerSet = tree_.Add(spec_type::kOpenBody, "Geometrical Set", kPartBody, 2);

  const struct {
    Ref body;
    int root;
  } kCases[] = {{kPartBody, 1}, {body, 0}, {partSet, 1}, {innerSet, 0}};
  for (const auto& [body, root] : kCases) EXPECT_EQ(Body(body).IsRootBody().value, root) << body.id;
}

TEST_F(BodyReaders, EachFeatureTellsItsActivityAndVisibilityByIndex) {
  const Ref set = tree_.Add(spec_type::kOpenBody, "Geometrical Set", kPart);
  const Ref plane = tree_.Add(kGsmPlane, "Plane", set);
  const Ref hidden = tree_.Add(kGsmPlane, "Plane", set, 2);
  tree_.Hide(hidden);
  const Ref inactive = tree_.Add(kGsmPlane, "Plane", set, 3);
  tree_.Set(inactive, "Activity", 0);
  tree_.AddLiteral({catalog::kLiterals, 56}, "Length", set, 4.0);  // Not listed.
  // A set that holds only a parameter lists no feature.
  const Ref empty = tree_.Add(spec_type::kOpenBody, "Geometrical Set", kPart, 2);
  tree_.AddLiteral({catalog::kLiterals, 56}, "Length", empty, 5.0);

  const CC5BodyReader body = Body(set);
  const struct { int visible, active; } rows[] = {{1, 1}, {0, 1}, {1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(body.GetFeatureVisibility(i).value, rows[i].visible) << i;
    EXPECT_EQ(body.GetFeatureActivity(i).value, rows[i].active) << i;
    EXPECT_EQ(body.GetFeatureState(i).value->active, rows[i].active) << i;
  }
  EXPECT_EQ(body.GetFeatureVisibility(3).status, FeatureStatus::kOutOfRange);
  // The iterator holds the first feature's reader only, and only when it is of the kind asked.
  const std::unique_ptr<CC5Iterator> planes = body.GetFeatureIterator(72);
  ASSERT_NE(planes, nullptr);
  int count = -1;
  EXPECT_EQ(planes->GetReaderCount(count), CC5Iterator::kFound);
  ASSERT_EQ(count, 1);
  const CC5Shape* first = nullptr;
  ASSERT_EQ(planes->GetReader(0, first), CC5Iterator::kFound);
  EXPECT_EQ(first->GetNode(), Node(plane));
  EXPECT_EQ(body.GetFeatureIterator(4)->GetReaderCount(count), CC5Iterator::kFound);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Body(empty).IsAnyFeatureActive().value, 1);
}

// An object that a body lists but the tree lacks keeps its place: a solid body's map of its
// features has no entry there, and a set finds no object there.
TEST_F(BodyReaders, AListedObjectThatTheTreeLacksKeepsItsPlace) {
  constexpr Ref kLost{999};
  const Ref set = tree_.Add(spec_type::kOpenBody, "Geometrical Set", kPart);
  tree_.Append(set, "_FtrList", kLost);
  const Ref plane = tree_.Add(kGsmPlane, "Plane", set);
  tree_.Append(kPartBody, "_FtrList", kLost);
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);

  const struct {
    Ref body, second;
    FeatureStatus feature;
  } rows[] = {{set, plane, FeatureStatus::kNoNode}, {kPartBody, pad, FeatureStatus::kNotMapped}};
  for (const auto& row : rows) {
    const CC5BodyReader body = Body(row.body);
    EXPECT_EQ(body.GetFeatures().value->size(), 2u) << row.body.id;
    EXPECT_EQ(body.GetFeature(0).status, row.feature) << row.body.id;
    EXPECT_EQ(body.GetFeatureState(0).status, row.feature) << row.body.id;
    EXPECT_EQ(body.GetFeatureActivity(0).status, FeatureStatus::kNoNode) << row.body.id;
    EXPECT_EQ(body.GetFeatureVisibility(0).status, FeatureStatus::kNoNode) << row.body.id;
    EXPECT_EQ(body.GetFeature(1).value->GetNode(), Node(row.second)) << row.body.id;
    EXPECT_EQ(body.IsAnyFeatureActive().value, 1) << row.body.id;
  }
}

TEST_F(BodyReaders, SketchesAndWireframeAreNeverSeenThrough) {
  const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", kPartBody);
  const Ref plane = tree_.Add(kGsmPlane, "Plane", kPartBody);
  const Ref sweep = tree_.Add(kGsmSweep, "Sweep", kPartBody);
  const Ref pad = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  tree_.Add(spec_type::kPad, "Pad", kPartBody, 2);                       // Opaque.
  tree_.AddLiteral({catalog::kLiterals, 56}, "Length", kPartBody, 1.0);  // Not a feature.
  for (const Ref feature : {sketch, plane, sweep, pad}) MakeTransparent(feature);
  // An opaque Boolean that adds a body seen through.
  const Ref tool = tree_.Add(kMechanicalTool, "Body", kPart, 2);
  MakeTransparent(tool);
  const Ref add = tree_.Add(kAdd, "Add", kPartBody);
  tree_.Set(add, "ToolList", Refs{tool});

  const struct {
    int index, transparent;
  } kCases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}};
  const CC5BodyReader body = Body(kPartBody);
  for (const auto& [index, transparent] : kCases)
    EXPECT_EQ(body.GetFeatureTransparency(index).value, transparent) << index;
  for (const int outside : {-1, 6})
    EXPECT_EQ(body.GetFeatureTransparency(outside).status, FeatureStatus::kOutOfRange) << outside;
}

// What `info` shows of bodies and surface operations, under the operations' names.
TEST_F(BodyReaders, TheAttributesNameWhatTheReadersRead) {
  const Ref body = tree_.Add(kMechanicalTool, "Body", kPart, 2);
  const Ref add = tree_.Add(kAdd, "Add", kPartBody);
  tree_.Set(add, "ToolList", Refs{body});
  const Ref thick = tree_.Add({catalog::kPartDesign, 58}, "ThickSurface", kPartBody);
  tree_.Set(thick, "IsensOffset", 1);

  const struct {
    Ref feature;
    std::string_view attribute;
    int value;
  } kCases[] = {{kPartBody, "IsRootBody", 1}, {body, "IsRootBody", 0}, {thick, "OffsetSense", 1}};
  for (const auto& [feature, attribute, value] : kCases) {
    const std::optional<CC5Shape> reader = Create(feature);
    ASSERT_TRUE(reader) << attribute;
    const FeatureAttributes read = ReadFeatureAttributes(*reader);
    const FeatureAttribute* found = read.Find(attribute);
    ASSERT_NE(found, nullptr) << feature.id << " " << attribute;
    EXPECT_EQ(std::get<int>(found->value), value) << feature.id << " " << attribute;
    // Without the part's data a body has no result to name.
    EXPECT_EQ(read.Find("ResultEntity"), nullptr);
  }
}

TEST_F(BodyReaders, WithoutThePartsDataABodyHasNoResult) {
  const CC5BodyReader body = Body(kPartBody);
  EXPECT_EQ(body.GetResultObject().status, FeatureStatus::kAbsent);
  EXPECT_EQ(body.GetResultEntity().status, FeatureStatus::kAbsent);
  EXPECT_EQ(body.GetActiveShowState().status, body.GetShowState().status);
}

}  // namespace
}  // namespace quilmora::v5
