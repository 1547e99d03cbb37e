// capture_corpus_test.cpp: a capture hands out the entities of the bodies that it manages, found
// in the part that holds it; the capture is built over a real part, whose tree holds the bodies.
#include <gtest/gtest.h>

#include "model-v5/annotation/records.h"
#include "model-v5/annotation/tps.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product.h"
#include "model-v5/spec/spec_tree_builder.h"
#include "support/corpus.h"
#include "writer-v5/document/document_links.h"
#include "writer-v5/session_test.h"

namespace quilmora::v5::annotation {
namespace {

constexpr std::string_view kCaptureName = "c0074552099b11d6be990003479ec69d.1";

// Runs on the first corpus part whose body holds entities, and compares what the capture returns
// with what the part's own data collects for that body.
TEST(CaptureCorpus, HandsOutTheEntitiesOfTheBodiesThatItManages) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    const auto part = C5GetManager().OpenPart(row.path.string(), {.readSpec = true}).document;
    // The body is a raw pointer into the part's tree, so the part has to stay open for as long as
    // the body is used.
    const CC5SpecObject* body = part != nullptr && part->GetFeatureTree() != nullptr
                                    ? part->GetFeatureTree()->GetPartBody()
                                    : nullptr;
    // A body without entities would make a successful lookup look the same as an empty one, so
    // such parts are passed over.
    if (body == nullptr || part->GetPartData() == nullptr ||
        part->GetPartData()->CollectEntities(body).empty())
      continue;
    SCOPED_TRACE(row.path);
    // Builds a tree holding a single capture, makes the shape from it and asks for bodies 0, 1 and
    // 2. Only statuses and counts leave the lambda, since the builders that the shape's blocks
    // point into end with it.
    const auto capture = [&](SpecContainer kind, bool manages) {
      SpecTreeBuilder annotations(kind), drafting(SpecContainer::kDrawing);
      // Two bodies are listed by id: the real one, and an id 100000 higher that is expected to
      // match nothing. Index 2 is then one past the end of the list.
      CC5SpecObject& object = annotations.AddData(
          50, std::string(kCaptureName), "CATTPSCapture",
          {{.name = "PartBodyBloc", .names = {body->GetId(), body->GetId() + 100000}}});
      // The attribute is left out altogether when the capture does not manage its bodies, and even
      // index 0 is then out of range.
      if (manages) annotations.Set(object, "TPSManageHideShowBody", std::vector<int>{1});
      const std::unique_ptr<CC5TPSShape> shape =
          CreateShape(object, TPSBlocks{&annotations.Block(), &drafting.Block(), 19});
      const auto* read = dynamic_cast<const CC5TPSCaptureInside*>(shape.get());
      std::vector<std::pair<int, std::size_t>> results;
      // ASSERT_NE returns without a value, which a lambda with a result cannot do. The failure is
      // recorded here instead, and three blank results keep the caller's indexing valid.
      EXPECT_NE(read, nullptr);
      if (read == nullptr) return std::vector<std::pair<int, std::size_t>>(3);
      for (const int index : {0, 1, 2}) {
        // A fresh vector for each index, so that entities of one body are not counted for the
        // next.
        std::vector<CC5Entity*> entities;
        const int status = read->GetBody(index, *part, entities);
        results.emplace_back(status, entities.size());
      }
      return results;
    };
    const auto bodies = capture(SpecContainer::kPart, true);
    EXPECT_EQ(bodies[0].first, status::kDone);
    EXPECT_EQ(bodies[0].second, part->GetPartData()->CollectEntities(body).size());
    EXPECT_EQ(bodies[1], std::pair(status::kMissing, std::size_t{0}));  // No such body.
    EXPECT_EQ(bodies[2].first, status::kOutOfRange);
    // Nothing without managing its bodies, and nothing in a product.
    EXPECT_EQ(capture(SpecContainer::kPart, false)[0].first, status::kOutOfRange);
    // The list and the attribute are the same as in the first call; only the container kind
    // differs. The answer is success with no entities, not an error.
    EXPECT_EQ(capture(SpecContainer::kTolerancing, true)[0],
              std::pair(status::kDone, std::size_t{0}));
    // One suitable part is enough. The skip below is reached only when the loop finds none.
    return;
  }
  GTEST_SKIP() << "no part with a body that holds entities";
}

// A real annotated part, opened by the path that a capture's document stores, shows its texts.
TEST(CaptureCorpus, ShowsATextOfALinkedPart) {
  SKIP_WITHOUT_CORPUS();
  // A path that cannot be opened gives null instead of throwing.
  EXPECT_EQ(OpenLinkedPart("no such folder/part.CATPart"), nullptr);
  for (const test::CorpusCase& row : test::CorpusCases("annotated")) {
    if (row.path.extension() != ".CATPart") continue;
    SCOPED_TRACE(row.path);
    const std::shared_ptr<const TPSLinkedDocument> linked = OpenLinkedPart(row.path.string());
    ASSERT_NE(linked, nullptr);
    const SpecObjects objects = linked->blocks.annotation->GetDataObjects();
    const auto text = std::ranges::find_if(
        objects, [](const CC5SpecObject* object) { return C5TPSKindOf(*object) == Kind::kText; });
    if (text == objects.end()) continue;

    // The links table is written out and read back as document properties, so the capture finds
    // the path through the key that Add returned, as it would in a stored document.
    writer::DocumentLinks table(writer::DocumentKind::kPart);
    const int key = table.Add({.path = row.path.string()});
    const CC5DocProp properties(table.Write("own.CATPart", writer::DocumentReleaseOf(9)));
    // The reference names its target by object id, held in bytes 25 to 28 with the lowest byte
    // first: id 300 (0x12C) is stored as 0x2C, 0x01, 0, 0.
    Bytes reference(46);
    reference[0] = 17;
    for (int i = 0; i < 4; ++i)
      reference[25 + i] = static_cast<std::uint8_t>((*text)->GetId() >> (8 * i));
    SpecTreeBuilder annotations, drafting(SpecContainer::kDrawing);
    // The int at position i + 1 is the document key for blob i, so the single reference here pairs
    // with the key after the leading 0.
    CC5SpecObject& object =
        annotations.AddData(50, std::string(kCaptureName), "CATTPSCapture",
                            {{.name = "CaptureBloc", .ints = {0, key}, .blobs = {reference}}});
    // The last member is the function that opens the linked part by its stored path; the
    // properties supply that path from the key.
    const TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19, &properties, {}, nullptr,
                           OpenLinkedPart};
    const std::unique_ptr<CC5TPSShape> capture = CreateShape(object, blocks);
    // Casting to a reference throws if the shape is of another type, which fails the test at once.
    const auto& read = dynamic_cast<const CC5TPSCaptureInside&>(*capture);
    std::unique_ptr<CC5TPSShape> shown;
    // Must stop on failure, because the shape is dereferenced on the next line.
    ASSERT_EQ(read.GetAnnotation(0, shown), status::kDone);
    EXPECT_EQ(shown->GetKind(), Kind::kText);
    return;
  }
  GTEST_SKIP() << "no annotated part with a text";
}

using CaptureInProduct = writer::WriterSession;

// A product's capture shows an annotation of a real annotated product that the product links to,
// found through the product's own tree; a product that the tree does not link to shows nothing.
TEST_F(CaptureInProduct, ShowsAnAnnotationOfALinkedProduct) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& row : test::CorpusCases("annotated")) {
    if (row.path.extension() != ".CATProduct") continue;
    SCOPED_TRACE(row.path);
    // The same absolute, normalised string goes into the product, the opener and the links table,
    // so that all three name the linked product alike.
    const std::string linkedPath = std::filesystem::absolute(row.path).lexically_normal().string();
    const std::string top = CreateProduct("top.CATProduct", 9);
    ASSERT_GT(Module::AddExistingComponent(linkedPath), 0);
    // The session is closed before the product is read back from its path.
    Close();
    const CC5Product tree(top);
    ASSERT_NE(tree.GetRoot(), nullptr) << tree.GetError();
    const TPSPartOpener openProduct = LinkedProductsOf(tree);
    // The opener answers for products that the tree links to, not for the top product itself.
    EXPECT_EQ(openProduct(top), nullptr);
    const std::shared_ptr<const TPSLinkedDocument> linked = openProduct(linkedPath);
    ASSERT_NE(linked, nullptr);
    // Its first annotation that a shape is made of.
    int id = 0;
    // An id of 0 means nothing found yet, so the first match is kept and no further shapes are
    // built. Sets and unknown kinds are passed over before a shape is tried.
    for (const CC5SpecObject* object : linked->blocks.annotation->GetDataObjects())
      if (id == 0 && C5TPSKindOf(*object) != Kind::kUnknown && C5TPSKindOf(*object) != Kind::kSet &&
          CreateShape(*object, linked->blocks) != nullptr)
        id = object->GetId();
    ASSERT_NE(id, 0);

    writer::DocumentLinks table(writer::DocumentKind::kProduct);
    const int key = table.Add({.path = linkedPath});
    // This path has a valid key in the links table but is not a component of the top product, so
    // the key resolves while the opener has nothing to give.
    const int elsewhere = table.Add({.path = PathOf("elsewhere.CATProduct")});
    const CC5DocProp properties(table.Write("own.CATProduct", writer::DocumentReleaseOf(9)));
    Bytes reference(46);
    reference[0] = 17;
    for (int i = 0; i < 4; ++i) reference[25 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    SpecTreeBuilder annotations(SpecContainer::kTolerancing), drafting(SpecContainer::kDrawing);
    // Both blobs are the same reference, so annotations 0 and 1 differ only in their document key.
    // That pins the missing status of the second on the unlinked product, not on the id.
    CC5SpecObject& object = annotations.AddData(
        50, std::string(kCaptureName), "CATTPSCapture",
        {{.name = "CaptureBloc", .ints = {0, key, elsewhere}, .blobs = {reference, reference}}});
    TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19, &properties};
    // Only the product opener is set, so the annotation has to be reached through the product's
    // tree.
    blocks.openProduct = openProduct;
    const std::unique_ptr<CC5TPSShape> capture = CreateShape(object, blocks);
    const auto& read = dynamic_cast<const CC5TPSCaptureInside&>(*capture);
    std::unique_ptr<CC5TPSShape> shown;
    EXPECT_EQ(read.GetAnnotation(0, shown), status::kDone);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(read.GetAnnotation(1, shown), status::kMissing);
    return;
  }
  GTEST_SKIP() << "no annotated product";
}

}  // namespace
}  // namespace quilmora::v5::annotation
