// feature_iterator_test.cpp: the bodies, names and first features that a host walks.
#include <gtest/gtest.h>

#include "../features/feature_tree.h"
#include "model-v5/documents/feature_iterator.h"
#include "model-v5/features/solid_readers.h"

namespace quilmora::v5 {
namespace {

using Names = std::vector<std::string>;

constexpr SpecType kPad{catalog::kPartDesign, 32};
constexpr SpecType kGsmPoint{catalog::kHybridShape, 10}, kGsmLine{catalog::kHybridShape, 17};
// Passed to OverFeature as the kind wanted. A body whose first feature reads as another kind gives
// an iterator with no readers.
constexpr int kCounterboredKind = 12, kSimpleHoleKind = 9, kLineKind = 49;

class FeatureIterator : public FeatureTreeTest {
 protected:
  // Call it once the tree is complete. The node itself is dropped: the call is there for its
  // effect on the fixture before block_ is dereferenced.
  std::unique_ptr<CC5Iterator> OverTree() {
    Node(kPartBody);
    return CC5Iterator::OverTree(*block_, &context_);
  }
  // Keys run from 0 to count - 1 and each lookup must answer 1. A count of 0 gives an empty list,
  // which is what a cleared iterator is compared with.
  static Names NamesOf(const CC5Iterator& iterator) {
    int count = -1;
    EXPECT_EQ(iterator.GetNameCount(count), 1);
    Names names(static_cast<std::size_t>(count));
    for (int key = 0; key < count; ++key)
      EXPECT_EQ(iterator.GetName(key, names[static_cast<std::size_t>(key)]), 1);
    return names;
  }
};

TEST_F(FeatureIterator, NamesEachBodyAndItsFirstFeature) {
  tree_.Add(kPad, "Pad", kPartBody, 1);
  const Ref set = tree_.Add(spec_type::kOpenBody, "Open_body", TreeBuilder::kPart, 0);
  tree_.Add(kGsmPoint, "GSMPoint", set, 4);
  // A body without features adds just its own name, so Left follows Body.2 directly in the list.
  tree_.Add(spec_type::kHybridBody, "HybridBody", TreeBuilder::kPart, 2);
  const Ref renamed = tree_.Add(spec_type::kMechanicalTool, "MechanicalTool", TreeBuilder::kPart);
  tree_.Set(renamed, "MMAlias", std::vector<std::string>{"Left"});
  tree_.Add(kPad, "Pad", renamed, 2);
  // An alias that names nothing leaves the body, and its feature, out of the names.
  const Ref blank = tree_.Add(spec_type::kHybridBody, "HybridBody", TreeBuilder::kPart, 3);
  tree_.Set(blank, "MMAlias", std::vector<std::string>{""});
  tree_.Add(kPad, "Pad", blank, 3);

  const auto iterator = OverTree();
  EXPECT_EQ(NamesOf(*iterator),
            (Names{"PartBody", "Pad.1", "Open_Body.0", "GSMPoint.4", "Body.2", "Left", "Pad.2"}));
  int bodies = -1;
  EXPECT_EQ(iterator->GetBodyCount(bodies), 1);
  // The body with the blank alias is counted here although it adds no name. Five bodies and seven
  // names therefore do not share an index.
  ASSERT_EQ(bodies, 5);
  const CC5Shape* body = nullptr;
  // Bodies are numbered from 0 in tree order: 0 is the part body and 1 the open body added after
  // it.
  EXPECT_EQ(iterator->GetBody(1, body), 1);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetNode(), Node(set));
}

TEST_F(FeatureIterator, AnswersOutsideItsListsAndEmptiesWhenCleared) {
  tree_.Add(kPad, "Pad", kPartBody, 1);
  const auto iterator = OverTree();
  int count = -1;
  EXPECT_EQ(iterator->GetReaderCount(count), 1);
  // An iterator made over the whole tree has names and bodies but no readers; those come from
  // OverFeature.
  EXPECT_EQ(count, 0);
  const CC5Shape body = Reader(kPartBody);
  // Starts at a real object so that the reset to null by a failed call can be seen.
  const CC5Shape* reader = &body;
  for (const int index : {-1, 0}) {
    EXPECT_EQ(iterator->GetReader(index, reader), CC5Iterator::kOutOfRange) << index;
    EXPECT_EQ(reader, nullptr);
  }
  EXPECT_EQ(iterator->GetBody(1, reader), 0);
  EXPECT_EQ(reader, nullptr);
  std::string name = "stale";
  // The names are PartBody and Pad.1, at keys 0 and 1, so 2 is the first key past the end. The
  // call must also empty the string it was given.
  EXPECT_EQ(iterator->GetName(2, name), 0);
  EXPECT_EQ(name, "");

  EXPECT_EQ(iterator->Clear(), 1);
  // Clearing leaves the iterator usable: the count calls still answer 1 and report 0.
  EXPECT_EQ(NamesOf(*iterator), Names{});
  EXPECT_EQ(iterator->GetBodyCount(count), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(FeatureIterator, OverABodyKeepsItsFirstFeatureOnlyWhenOfTheKindAsked) {
  // A hole is read as itself, which holds its result, and still gives its counterbore.
  const Ref holes = tree_.Add(spec_type::kMechanicalTool, "MechanicalTool", TreeBuilder::kPart, 2);
  const Ref hole = tree_.Add(spec_type::kHole, "Hole", holes);
  const Ref bore = tree_.Add(feature_type::kHoleCounterBored, "HoleCounterBoredType", hole);
  tree_.Set(hole, "TypeObject", Refs{bore});
  tree_.Set(hole, "Type", 2);
  Literal(bore, "Diameter", spec_type::kLength, 16.0);
  // Another feature is read as the object that gives its type.
  const Ref points = tree_.Add(spec_type::kHybridBody, "HybridBody", TreeBuilder::kPart, 3);
  const Ref point = tree_.Add(kGsmPoint, "GSMPoint", points);
  const Ref line = tree_.Add(kGsmLine, "GSMLine", point);
  tree_.Set(point, "TypeObject", Refs{line});

  // An empty read means that no reader is expected. Each body with a feature is asked once for the
  // kind it has and once for another, so the kind decides and not the mere presence of a feature.
  const struct {
    Ref body;
    int kind;
    std::optional<Ref> read;
  } cases[] = {
      {holes, kCounterboredKind, hole}, {holes, kSimpleHoleKind, std::nullopt},
      {points, kLineKind, line},        {points, 39, std::nullopt},
      {kPartBody, 4, std::nullopt},  // No features.
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << row.body.id << " " << row.kind);
    const auto iterator = CC5Iterator::OverFeature(row.kind, *Node(row.body), &context_);
    // The status of the next call is not tested, but a count left at -1 would match neither 0 nor
    // 1 and fail the assertion.
    int count = -1;
    iterator->GetReaderCount(count);
    ASSERT_EQ(count, row.read ? 1 : 0);
    if (!row.read) continue;
    const CC5Shape* reader = nullptr;
    ASSERT_EQ(iterator->GetReader(0, reader), 1);
    EXPECT_EQ(reader->GetNode(), Node(*row.read));
    if (row.kind == kCounterboredKind) {
      // The reader's node is the hole, while the 16.0 was written on the bore. The value is thus
      // found through the hole's link to its type object.
      EXPECT_EQ(CC5Hole(*reader).GetCounterDiameter().value.value().value, 16.0);
    }
  }
}

}  // namespace
}  // namespace quilmora::v5
