// tree_corpus_test.cpp: the types of real trees, and what the readers of bodies, splits and user
// features say of real parts beside what their geometry holds.
#include <fmt/core.h>

#include <cmath>

#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/part_context.h"
#include "model-v5/features/surface_op_readers.h"
#include "model-v5/features/udf_reader.h"
#include "model-v5/product/product.h"
#include "model-v5/product/product_reader.h"
#include "model-v5/spec/spec_block.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

// Opens the parts and products of the corpus and checks that their feature trees can be read and
// agree with the geometry. The first test walks the features of each part, sends bodies, splits
// and sews, and user features to a check of their own, and adds up what was met in one Figures.
// The second checks that objects and features have a known type. Features that give no answer are
// often passed over, so the totals are printed, and the closing checks on some of them keep a run
// that compared nothing from passing.
struct Figures {
  int bodies = 0, roots = 0, withSolid = 0, resultsFound = 0;
  int splits = 0, mappedSplits = 0, userFeatures = 0, insertions = 0;
};

// The data must be that of the part the body comes from, as the body's result is looked up in its
// geometry.
void CheckBody(const CC5Shape& reader, const CC5PartData& data, Figures& figures) {
  const CC5BodyReader body(reader);
  const CC5SpecObject& node = *reader.GetNode();
  ++figures.bodies;
  const Answer<int> root = body.IsRootBody();
  // This must stop the check, since the next lines read the value. ASSERT_TRUE returns from this
  // function only, so the walk goes on with the next feature.
  ASSERT_TRUE(root.IsDone());
  figures.roots += *root.value;
  // The part body is the first body of the part, never one inserted into another.
  if (&node == node.GetBlock().GetPartBody()) {
    EXPECT_EQ(*root.value, 1);
  }
  const Answer<int> shown = body.GetShowState(), active = body.GetActiveShowState();
  if (shown.IsDone() && active.IsDone()) {
    // A body may be shown without being shown as active, but not the other way round: 0 and 1 pass
    // as active and shown, 1 and 0 fail.
    EXPECT_LE(*active.value, *shown.value) << node.GetDisplayName();
  }
  // A solid body whose last result holds a solid has that result as its entity.
  const Answer<const CC5SpecObject*> result = body.GetResultObject();
  // The order of the tests matters: the result is dereferenced last, once it is known to be there.
  // The first star takes the pointer out of the answer, the second the object it points to.
  if (!node.IsSolidBody() || !result.IsDone() || !data.GetGeometry().HasSolidResult(**result.value))
    return;
  ++figures.withSolid;
  const Answer<CC5Entity*> entity = body.GetResultEntity();
  EXPECT_TRUE(entity.IsDone()) << node.GetDisplayName();
  // Counted apart from withSolid, so the printed line shows how many entities were missed when the
  // check above fails.
  figures.resultsFound += entity.IsDone() ? 1 : 0;
}

// Takes sews as well as splits, since the caller sends both here.
void CheckSplit(const CC5Shape& reader, Figures& figures) {
  const CC5SuSplit split(reader);
  ++figures.splits;
  const Answer<std::vector<int>> faces = split.BuildResultFaceMap();
  // A split without a face map is no failure. It stays in the count of splits but not in that of
  // mapped ones.
  if (!faces.IsDone() || faces.value->empty()) return;
  ++figures.mappedSplits;
  // Every mapped face is a face of the part, in the map's order.
  for (std::size_t i = 0; i < faces.value->size(); ++i) {
    const Answer<CC5Face*> face = split.GetMappedFace(i);
    EXPECT_TRUE(face.IsDone() && *face.value != nullptr) << i;
  }
  // The index just past the last face has to answer kAbsent: with three faces, 0 to 2 give a face
  // and 3 does not.
  EXPECT_EQ(split.GetMappedFace(faces.value->size()).status, FeatureStatus::kAbsent);
}

void CheckUserFeature(const CC5Shape& reader, Figures& figures) {
  const CC5UdfFeature udf(reader);
  ++figures.userFeatures;
  const Answer<InsertionAxis> axis = udf.GetInsertionAxis();
  if (axis.IsDone()) {
    ++figures.insertions;
    const auto& [x, y, z] = axis.value->direction;
    // Squares cannot cancel each other out, so one sum covers all three components: a NaN or an
    // infinity in any of them makes it not finite, and only a direction of no length gives 0. The
    // direction need not have length 1.
    EXPECT_TRUE(std::isfinite(x * x + y * y + z * z) && x * x + y * y + z * z > 0.0);
  }
  // Read apart from the axis, so a feature that gives only one of the two still has that one
  // checked.
  if (const Answer<Vec3> point = udf.GetInsertionPoint(); point.IsDone()) {
    // Infinities of opposite sign add up to NaN, which is not finite either, so a plain sum is
    // enough here.
    EXPECT_TRUE(std::isfinite(point.value->x + point.value->y + point.value->z));
  }
}

TEST(TreeCorpus, BodiesSplitsAndUserFeaturesAgreeWithTheGeometry) {
  // Has to come first: with no parts to open the figures stay at 0 and the last checks would fail.
  SKIP_WITHOUT_CORPUS();
  Figures figures;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    SCOPED_TRACE(row.path);
    const auto part = C5GetManager().OpenPart(row.path.string(), {.readSpec = true}).document;
    if (part == nullptr || part->GetFeatureTree() == nullptr) continue;
    // Lives as long as the walk below, which takes its context from it, and also hands the part's
    // data to CheckBody.
    const PartFeatureContext partContext(*part);
    for (const TreeFeature& feature :
         WalkPartFeatures(*part->GetFeatureTree(), partContext.Get())) {
      if (!feature.reader) continue;
      switch (feature.reader->GetFamily()) {
        case FeatureFamily::kBody:
          CheckBody(*feature.reader, *partContext.Get()->partData, figures);
          break;
        case FeatureFamily::kSurfaceOperation:
          // The family holds other surface operations too, so the reader's name decides which of
          // them are read as a split.
          if (feature.reader->GetReaderName() == "SplitSurface" ||
              feature.reader->GetReaderName() == "SewSurface")
            CheckSplit(*feature.reader, figures);
          break;
        case FeatureFamily::kUserFeature:
          CheckUserFeature(*feature.reader, figures);
          break;
        default:
          break;
      }
    }
  }
  fmt::print("bodies {}, roots {}, with a solid result {}, its entity found {}\n", figures.bodies,
             figures.roots, figures.withSolid, figures.resultsFound);
  fmt::print("splits and sews {}, with mapped faces {}; user features {}, inserted {}\n",
             figures.splits, figures.mappedSplits, figures.userFeatures, figures.insertions);
  // The checks inside the loop say nothing if no body gets that far, so at least one solid result
  // and one root body must turn up. Splits and user features are only printed, as a corpus may
  // have none.
  EXPECT_GT(figures.withSolid, 0);
  EXPECT_GT(figures.roots, 0);
}

// Not only the features: every object of a listed catalogue, in every real part and product, has
// its type in the table, whatever its release stores in place of the type's index; and no feature
// is of a catalogue that the table lacks.
TEST(TreeCorpus, EveryObjectOfAListedCatalogueHasItsType) {
  SKIP_WITHOUT_CORPUS();
  int objects = 0, outsideTheCatalogues = 0, features = 0;
  // Serves parts and products alike and adds to the same counters. The context may be null, as it
  // is for products.
  const auto check = [&](const CC5SpecBlock& tree, const FeatureContext* context) {
    for (const CC5SpecObject& object : tree.GetEntries()) {
      ++objects;
      // Such objects are counted but not checked, as there is no listed catalogue to look their
      // type up in.
      if (object.IsInCatalog(catalog::kUnknown) || object.IsInCatalog(catalog::kUnfound)) {
        ++outsideTheCatalogues;
        continue;
      }
      // Index 0 is a valid type; only a negative one means that none was found.
      EXPECT_GE(object.GetTypeIndex(), 0) << FeatureTypeName(object);
      EXPECT_FALSE(object.GetTypeName().empty()) << FeatureTypeName(object);
    }
    for (const TreeFeature& feature : WalkPartFeatures(tree, context)) {
      ++features;
      EXPECT_FALSE(feature.node->IsInCatalog(catalog::kUnknown)) << FeatureTypeName(*feature.node);
    }
  };
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    SCOPED_TRACE(row.path);
    const auto part = C5GetManager().OpenPart(row.path.string(), {.readSpec = true}).document;
    if (part == nullptr || part->GetFeatureTree() == nullptr) continue;
    const PartFeatureContext context(*part);
    check(*part->GetFeatureTree(), context.Get());
  }
  for (const test::CorpusCase& row : test::CorpusCases("product")) {
    SCOPED_TRACE(row.path);
    const CC5Product product(row.path);
    // The root is only the way in: its block holds all the entries, and those are what gets
    // checked. A product without a root is passed over.
    if (const CC5SpecObject* root = product.GetTopReader().GetRoot())
      check(root->GetBlock(), nullptr);
  }
  fmt::print("objects {}, of no listed catalogue {}; features {}\n", objects, outsideTheCatalogues,
             features);
  // Fails if every object was passed over, and also if none was read at all, since 0 is not
  // greater than 0.
  EXPECT_GT(objects, outsideTheCatalogues);
}

}  // namespace
}  // namespace quilmora::v5
