// feature_corpus_test.cpp: the feature tree of every real part is read through its readers.
#include "support/corpus.h"

#include <algorithm>

#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/product/product.h"

namespace quilmora::v5 {
namespace {

bool Holds(ByteView bytes, std::string_view text) {
  return std::ranges::search(bytes, text, {}, {}, [](char c) { return std::uint8_t(c); }).begin() !=
         bytes.end();
}

// What the readers of each family answer for a real feature; a read that fails says why.
void ReadThroughFamily(const CC5Shape& reader) {
  const std::string name = reader.GetDisplayName().Or("");
  EXPECT_FALSE(name.empty()) << reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kPrism: {
      const CC5Prism prism(reader);
      EXPECT_TRUE(prism.GetEndLimit().IsDone()) << name;
      prism.GetSketch(), prism.GetDirectionElement(), prism.GetStartLimit();
      break;
    }
    case FeatureFamily::kHole: {
      const CC5Hole hole(reader);
      EXPECT_TRUE(hole.GetDiameter().IsDone()) << name;
      hole.GetDepth(), hole.GetCounterDiameter(), hole.GetCounterDepth();
      break;
    }
    case FeatureFamily::kPattern:
      if (reader.GetReaderName() != "UserPatt") {
        const auto kept = CC5Pattern(reader).GetKeptInstances();
        EXPECT_NE(kept.status, FeatureStatus::kWrongKind) << name;
      }
      break;
    case FeatureFamily::kBody: {
      // An empty set's list has no value.
      const CC5BodyReader body(reader);
      for (const FeatureStatus status : {body.GetFeatures().status, body.GetParameters().status})
        EXPECT_TRUE(status == FeatureStatus::kDone || status == FeatureStatus::kNoValue) << name;
      break;
    }
    default:
      break;
  }
}

struct Walked {
  int features = 0, unread = 0, relations = 0;
  int withRelations = 0, emptyRelationSets = 0;  // Of the parts that name relations.
};

void WalkPart(const os::Path& path, Walked& total) {
  SCOPED_TRACE(path);
  C5File file;
  ASSERT_GE(file.Open(path), 0);
  const Bytes tree = file.ReadContainer("CATPrtCont");
  const auto part = C5GetManager().OpenPart(path.string(), {.readSpec = true}).document;
  ASSERT_NE(part, nullptr);
  ASSERT_NE(part->GetFeatureTree(), nullptr);
  const FeatureContext context{.partData = part->GetPartData()};
  for (const TreeFeature& feature : WalkPartFeatures(*part->GetFeatureTree(), &context)) {
    ++total.features;
    const std::string_view type = FeatureTypeName(*feature.node);
    EXPECT_FALSE(type.empty());
    // Nothing is reported that the part does not hold.
    EXPECT_TRUE(Holds(tree, type) || Holds(file.GetBytes(), type)) << type;
    if (feature.reader)
      ReadThroughFamily(*feature.reader);
    else
      ++total.unread;
  }
  CollectPartParameters(*part->GetFeatureTree(), &context);
  const std::size_t relations = CollectRelations(*part->GetFeatureTree()).size();
  total.relations += static_cast<int>(relations);
  // CATIA keeps the set of relations once one has been made, also when all are deleted again.
  std::size_t stored = 0;
  for (const CC5SpecObject& object : part->GetFeatureTree()->GetEntries())
    if (object.IsOfType(knowledge_type::kRelationSet))
      stored += object.GetObjects("Components").size();
    else if (object.IsOfType({catalog::kLiterals, 35}))
      ++stored;
  if (Holds(file.GetBytes(), "Formula") || Holds(file.GetBytes(), "RelationSet") ||
      Holds(tree, "Formula") || Holds(tree, "RelationSet")) {
    EXPECT_TRUE(relations > 0 || stored == 0);
    ++(relations > 0 ? total.withRelations : total.emptyRelationSets);
  }
}

void CollectParts(const CC5ProdAsm& node, std::vector<os::Path>& into) {
  if (node.kind == NodeKind::kPart && node.linkState == LinkState::kFound)
    into.emplace_back(node.path);
  for (const CC5ProdAsm& child : node.children) CollectParts(child, into);
}

TEST(FeatureCorpus, EveryPartsTreeIsWalkedThroughItsReaders) {
  SKIP_WITHOUT_CORPUS();
  Walked total;
  for (const test::CorpusCase& row : test::CorpusCases("part")) WalkPart(row.path, total);
  for (const test::CorpusCase& row : test::CorpusCases("product")) {
    const CC5Product product(row.path);
    ASSERT_NE(product.GetRoot(), nullptr) << row.path;
    std::vector<os::Path> parts;
    CollectParts(*product.GetRoot(), parts);
    for (const os::Path& part : parts) WalkPart(part, total);
  }
  EXPECT_GT(total.features, 0);
  EXPECT_GT(total.relations, 0);
  RecordProperty("features", total.features);
  RecordProperty("unread", total.unread);
  RecordProperty("withRelations", total.withRelations);
  RecordProperty("emptyRelationSets", total.emptyRelationSets);
}

}  // namespace
}  // namespace quilmora::v5
