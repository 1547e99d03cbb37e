// annotation_test.cpp: the drawings of .cgr tolerancing annotations from hand-made records, and
// the rules of their set. Whole documents are written and read back in the writer's tests.
#include <gtest/gtest.h>

#include "common/byte_writer.h"
#include "model-v5/cgr/annotation_scene.h"
#include "model-v5/cgr/tolerancing.h"

namespace quilmora::v5 {
namespace {

constexpr std::uint32_t kColour = 0x11223344;

// Records as the drawings hold them, little-endian.
struct Records : ByteWriter {
  // `id` 0 writes a record without one; a first record of an item writes no flag at all.
  void Head(std::optional<int> id) {
    if (!id) return;
    U8(*id != 0 ? 1 : 0);
    if (*id != 0) U8(static_cast<std::uint8_t>(*id));
  }
  void Attributes() {
    U32(0xFD040400);
    U32(kColour);
  }
  void Bag3D(std::optional<int> id, int children, bool matrix = false) {
    Head(id);
    Raw({98, 0});
    Attributes();
    Fill(2 + 20);
    I32(3);   // Layer.
    I16(-2);  // Display value.
    Fill(2);
    U8(matrix ? 1 : 0);
    if (matrix)
      for (int i = 0; i < 16; ++i) F32(i % 5 == 0 ? 1.0f : i == 12 ? 4.0f : 0.0f);
    U8(static_cast<std::uint8_t>(children));
  }
  void Bag2D(std::optional<int> id, int children) {
    Head(id);
    Raw({112, 0});
    Attributes();
    Fill(2 + 20);
    U8(0);
    U8(static_cast<std::uint8_t>(children));
  }
  void Bag2DTail(bool flag) {
    U8(flag ? 1 : 0);
    Fill(12 + 3);
  }
  void Custom(std::optional<int> id, int primitives) {
    Head(id);
    Raw({113, 0, 0});
    Attributes();
    Fill(2 + 20);
    U8(static_cast<std::uint8_t>(primitives));
  }
  void Reference(int id) {
    Head(id);
    U8(1);
  }
  void Polygon(int release) {
    Raw({131, 0, 0, 0, 0, 0, 0, 0});
    if (release >= 19) U8(3);  // m
    U8(2);
    for (const float value : {1.0f, 2.0f, 3.0f, 4.0f}) F32(value);
    if (release >= 19) {
      U8(1);  // t: m + 2 values follow.
      Fill(4 * 5);
    }
    Attributes();
  }
  void TextPrimitive(std::string_view font) {
    U8(105);
    U8(static_cast<std::uint8_t>(font.size()));
    Text(font);
    U8(1);
    U16('x');
    Fill(6 + 8 + 30 + 16 + 14 + 4 + 20 + 32 + 52 + 4);  // Release 17 on.
    if (std::string_view(font) != "SYM1.font") Fill(28);
    Attributes();
  }
};

std::unique_ptr<CC5CGRReps> ReadOne(const Records& records, int release = 17) {
  ByteCursor in(records.View());
  CgrAnnotationSceneReader reader(release);
  auto root = reader.ReadItem(in);
  EXPECT_TRUE(in.AtEnd()) << in.Remaining() << " bytes left";
  return root;
}

TEST(CgrAnnotationScene, ReferencesCopyTheLatestNodeOfTheirIdWithoutItsMatrix) {
  Records records;
  records.Bag3D(std::nullopt, 4);
  records.Bag3D(7, 0);
  records.Bag3D(7, 1, true);  // Replaces the first under id 7.
  records.Custom(0, 0);
  records.Reference(7);
  records.Reference(9);  // Unknown: dropped from a 3D bag, which goes on.
  const auto root = ReadOne(records);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 3);
  const CC5CGRReps& copy = *root->GetChild(2);
  EXPECT_EQ(copy.GetChildCount(), 1);
  EXPECT_EQ(copy.layer, 3);
  EXPECT_EQ(copy.displayValue, -2);
  EXPECT_EQ(copy.attributes.dataWord, 0x000000FFu);
  EXPECT_FALSE(copy.localMatrix.has_value());
  EXPECT_EQ(copy.GetChild(0)->parent, &copy);
  // Without a matrix of their own, nodes take their ancestors'.
  EXPECT_EQ((*root->GetChild(1)->GetChild(0)->globalMatrix)[3][0], 4.0f);
  EXPECT_EQ(*root->globalMatrix, CgrIdentityMatrix());
}

TEST(CgrAnnotationScene, ASkippedBlockEndsA2DBagAndSetsItsFlag) {
  Records records;
  records.Bag2D(std::nullopt, 3);
  records.Custom(0, 0);
  // The length is complemented and counts from the end of the tag: its own five bytes and one.
  records.Raw({0, 100, 255});
  records.I32(~6);
  records.U8(0xEE);
  records.Bag2DTail(false);
  const auto root = ReadOne(records, 15);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetChildCount(), 1);
  EXPECT_TRUE(root->flag);
}

TEST(CgrAnnotationScene, RecordsFollowTheRelease) {
  struct Case {
    int release;
    std::string_view font;
  };
  for (const Case& c : {Case{18, "SYM1.font"}, Case{19, "SYM1.font"}, Case{19, "sym1.font"}}) {
    Records records;
    records.Custom(std::nullopt, 2);
    records.Polygon(c.release);
    records.TextPrimitive(c.font);
    const auto root = ReadOne(records, c.release);
    ASSERT_EQ(root->GetPrimitiveCount(), 2) << c.release;
    EXPECT_EQ(root->GetPrimitive(0)->GetPoints()->xy, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(root->GetPrimitive(1)->GetText()->text, "x");
    EXPECT_EQ(root->GetPrimitive(1)->GetColor(), (std::array{0x11, 0x22, 0x33, 187}));
  }
}

TEST(CgrAnnotationScene, DeepNestingAndCopiesOfCopiesAreRefused) {
  Records deep;
  for (int i = 0; i < 1000; ++i) deep.Bag3D(i == 0 ? std::nullopt : std::optional(0), i < 999);
  ByteCursor in(deep.View());
  EXPECT_THROW(CgrAnnotationSceneReader(17).ReadItem(in), FormatError);

  // Each level refers twice to the one below, so the copies double at every level.
  Records doubling;
  doubling.Bag3D(std::nullopt, 40);
  doubling.Bag3D(1, 0);
  for (int level = 2; level <= 40; ++level) {
    doubling.Bag3D(level, 2);
    doubling.Reference(level - 1);
    doubling.Reference(level - 1);
  }
  ByteCursor copies(doubling.View());
  EXPECT_THROW(CgrAnnotationSceneReader(17).ReadItem(copies), FormatError);
}

TEST(CgrAnnotationSet, CompactionDropsKindZeroAndRenumbersTheViews) {
  CC5CGRAnnotationSet set;
  for (const int kind : {5, 0, 7}) {
    set.annotations.push_back(std::make_unique<CC5CGRAnnotation>());
    set.annotations.back()->kind = kind;
  }
  set.views.push_back(std::make_unique<CC5CGRViewPlane>());
  set.views.back()->annotations = {0, 1, 2};
  EXPECT_EQ(set.CompactAnnotations(), 2);
  EXPECT_EQ(set.GetAnnotation(1)->kind, 7);
  EXPECT_EQ(set.GetView(0)->annotations, (std::vector<int>{0, 1}));
  EXPECT_EQ(set.GetAnnotation(2), nullptr);
  EXPECT_EQ(set.GetAnnotation(-1), nullptr);
}

TEST(CgrAnnotationSet, QueriesOfTreesOfAnotherShapeAnswerNothing) {
  CC5CGRViewPlane view;
  view.root = std::make_unique<CC5CGRReps>();
  for (int i = 0; i < 3; ++i) view.root->children.push_back(std::make_unique<CC5CGRReps>());
  EXPECT_EQ(view.GetMatrices(), (std::array<const CgrMatrix*, 2>{}));
  EXPECT_EQ(view.GetFrame(), nullptr);
  EXPECT_EQ(view.GetAxisLine(-1), nullptr);
  CC5CGRAnnotation annotation;
  annotation.root = std::make_unique<CC5CGRReps>();
  EXPECT_EQ(annotation.GetPrimitiveCount(), 0);
  EXPECT_EQ(annotation.GetPrimitive(0), nullptr);
}

TEST(CgrTolerancingXml, DrawingTextsAndTypes) {
  EXPECT_EQ(DecodeText64("YWJj"), (Bytes{'a', 'b', 'c', 0}));
  // A partial group comes first.
  EXPECT_EQ(DecodeText64("AQYWJj"), (Bytes{0x10, 'a', 'b', 'c', 0}));
  EXPECT_EQ(DecodeText64("Y:Jj"), DecodeText64("Y+Jj"));
  EXPECT_TRUE(DecodeText64("YWJjY").empty());
  EXPECT_TRUE(DecodeText64("YW=j").empty());
  EXPECT_EQ(CgrKindOfType(6), 24);
  EXPECT_EQ(CgrKindOfType(35), 24);
  EXPECT_EQ(CgrKindOfType(26), 8);
  EXPECT_EQ(CgrKindOfType(3), 0);
}

}  // namespace
}  // namespace quilmora::v5
