// tolerancing_test.cpp: tolerancing annotations of .cgr documents written and read back through
// our reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model-v5/cgr/cgr.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

constexpr const char* kRootName = ".0123456789abcdef0123456789abcdef";

using v5::CgrPrimitiveKind;

CgrAnnotationPrimitive Text(std::string text, std::string font = "Arial.font") {
  CgrAnnotationPrimitive primitive{.type = CgrPrimitiveType::kText, .colour = {200, 10, 20}};
  primitive.text = std::move(text);
  primitive.font = std::move(font);
  for (int i = 0; i < 15; ++i) primitive.fields[i] = 0.5f * float(i + 1);
  return primitive;
}

CgrAnnotationPrimitive Shape(CgrPrimitiveType type, std::vector<float> points = {}) {
  CgrAnnotationPrimitive primitive{.type = type, .colour = {1, 2, 3}, .points = std::move(points)};
  for (int i = 0; i < 15; ++i) primitive.fields[i] = float(i + 1);
  return primitive;
}

CgrFloatMatrix Placement(float x, float y, float z) {
  CgrFloatMatrix matrix{};
  for (int i = 0; i < 4; ++i) matrix[i][i] = 1.0f;
  matrix[3] = {x, y, z, 1.0f};
  return matrix;
}

CgrOutline Outline(float offset, int markerType) {
  return {.flag = true,
          .points = {offset, 0, offset + 1, 0, offset + 1, 1},
          .marker = {1, 2, 3, 4, 5, 6},
          .markerType = markerType};
}

// Three annotations in three views: the first and third in view 1, the second in view 2, and
// view 3 empty. Between them they hold every kind of primitive and a leader.
CgrTolerancingData Fixture() {
  CgrTolerancingData data;
  CgrAnnotationRecord first{.placement = Placement(5, 6, 7), .a = 10, .b = 1, .c = 2, .d = 3};
  first.primitives = {Text("12.5"), Shape(CgrPrimitiveType::kPolyLine, {0, 0, 1, 0, 1, 1}),
                      Shape(CgrPrimitiveType::kArc)};
  first.secondPrimitives = {Shape(CgrPrimitiveType::kRectangle)};
  first.leaders = {{.colour = {4, 5, 6},
                    .points = {0, 0, 2, 2},
                    .marker = {1, 2, 3, 4, 5, 6},
                    .markerType = 14}};
  first.view = 1;
  CgrAnnotationRecord second{.placement = Placement(0, 0, 0), .a = 4};
  second.primitives = {Text("H7 <fit>"), Shape(CgrPrimitiveType::kPolygon, {0, 0, 3, 0, 3, 3}),
                       Shape(CgrPrimitiveType::kMarker)};
  second.primitives.back().markerType = 5;
  second.view = 2;
  CgrAnnotationRecord third{.placement = Placement(1, 1, 1), .a = 2};
  third.primitives = {Shape(CgrPrimitiveType::kEllipticArc), Text("n", "SYM1.font")};
  third.view = 1;
  data.annotations = {first, second, third};

  CgrViewRecord framed{.matrix = Placement(10, 20, 30), .second = Placement(0, 0, 0)};
  framed.matrix[0] = {0, 0, 1, 0};
  framed.frame = true;
  framed.outlines = {Outline(0, 14), Outline(10, 3), Outline(20, 31)};
  framed.box = true;
  framed.boxValues = {1, 2, 3, 4};
  framed.bounds = {50, 1, 2, 3};
  CgrViewRecord plain{.matrix = Placement(-1, -2, -3)};
  data.views = {framed, plain, plain};
  return data;
}

Bytes Written(int release, const CgrTolerancingData& data = Fixture()) {
  return WriteCgr({.release = release, .tolerancing = data, .rootName = kRootName});
}

std::unique_ptr<v5::CC5Cgr> Read(Bytes bytes, int releaseCode, bool annotations = true) {
  return std::make_unique<v5::CC5Cgr>(
      std::move(bytes),
      v5::CgrSource{.release = releaseCode, .standalone = true, .annotations = annotations});
}

int CodeOf(int release) { return 10 + std::min(release, 9); }

std::vector<CgrPrimitiveKind> Kinds(const v5::CC5CGRAnnotation& annotation) {
  std::vector<CgrPrimitiveKind> kinds;
  for (int i = 0; i < annotation.GetPrimitiveCount(); ++i)
    kinds.push_back(annotation.GetPrimitive(i)->kind);
  return kinds;
}

class TolerancingRoundTrip : public testing::TestWithParam<int> {};

TEST_P(TolerancingRoundTrip, NamesKindsViewsAndPrimitivesReadBack) {
  const int release = GetParam();
  const auto cgr = Read(Written(release), CodeOf(release));
  ASSERT_EQ(cgr->GetAnnotationError(), "");
  const v5::CC5CGRAnnotationSet* set = cgr->GetAnnotationSet();
  ASSERT_NE(set, nullptr);
  // The oldest form names its set only in a way that readers do not take.
  EXPECT_EQ(set->name, release == 4 ? "" : "Annotation Set.1");
  ASSERT_EQ(set->GetAnnotationCount(), 3);
  ASSERT_EQ(set->GetViewCount(), 3);
  EXPECT_EQ(set->GetAnnotation(0)->name, "Text.1 (12.5)");
  EXPECT_EQ(set->GetAnnotation(1)->name, "Text.2 (H7__fi ...)");
  EXPECT_EQ(set->GetAnnotation(2)->name, "Text.3 (n)");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(set->GetAnnotation(i)->kind, 1);
  EXPECT_EQ(set->GetView(0)->name, "Front View.1");
  EXPECT_EQ(set->GetView(2)->name, "Front View.3");
  EXPECT_EQ(set->GetView(0)->annotations, (std::vector<int>{0, 2}));
  EXPECT_EQ(set->GetView(1)->annotations, (std::vector<int>{1}));
  EXPECT_TRUE(set->GetView(2)->annotations.empty());

  using enum CgrPrimitiveKind;
  const v5::CC5CGRAnnotation& first = *set->GetAnnotation(0);
  // The leader's line and arrow count among the primitives.
  EXPECT_EQ(Kinds(first),
            (std::vector{kText, kPolyLine, kArcCircle, kRectangle, kPolyLine, kArrowSymbol}));
  EXPECT_EQ(Kinds(*set->GetAnnotation(1)), (std::vector{kText, kPolygon, kSymbol}));
  EXPECT_EQ(Kinds(*set->GetAnnotation(2)), (std::vector{kArcEllipse, kText}));
  EXPECT_EQ(first.GetShownText(), "12.5");
  EXPECT_EQ(set->GetAnnotation(2)->GetShownText(), "n");

  const v5::CgrText& text = *first.GetPrimitive(0)->GetText();
  EXPECT_EQ(text.font, "Arial.font");
  EXPECT_EQ(text.pair, (std::array{0.5f, 1.0f}));  // Fields 1 and 2.
  EXPECT_EQ(text.value5, 7.5f);                    // Field 15.
  EXPECT_EQ(first.GetPrimitive(0)->GetColor(), (std::array{200, 10, 20, 0}));
  EXPECT_EQ(first.GetPrimitive(1)->GetPoints()->xy, (std::vector<float>{0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(first.GetPrimitive(2)->GetArc()->values, (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(first.GetPrimitive(3)->GetCorners()->first, (std::array{3.0f, 4.0f}));
  EXPECT_EQ(set->GetAnnotation(1)->GetPrimitive(1)->GetPoints()->Count(), 3);
  EXPECT_EQ(set->GetAnnotation(1)->GetPrimitive(2)->GetSymbol()->type, 5);

  ASSERT_EQ(first.GetLeaderCount(), 1);
  const v5::CC5CGRReps& leader = *first.GetLeader(0);
  ASSERT_EQ(leader.GetPrimitiveCount(), 2);
  EXPECT_EQ(leader.GetPrimitive(0)->GetPoints()->xy, (std::vector<float>{0, 0, 2, 2}));
  const v5::CgrSymbol& arrow = *leader.GetPrimitive(1)->GetSymbol();
  EXPECT_EQ(leader.GetPrimitive(1)->kind, kArrowSymbol);
  EXPECT_EQ(arrow.secondPosition, (std::array{3.0f, 4.0f}));
  EXPECT_EQ(leader.GetPrimitive(1)->GetColor(), (std::array{4, 5, 6, 0}));

  // The drawing is placed by the annotation's matrix.
  ASSERT_NE(first.GetGlobalMatrix(), nullptr);
  EXPECT_EQ((*first.GetGlobalMatrix())[3], (std::array{5.0f, 6.0f, 7.0f, 1.0f}));
  EXPECT_EQ(first.GetBoundingSphere()->radius, 10.0f);

  // A framed view's outlines are its axes; the third lies under its second branch.
  const v5::CC5CGRViewPlane& framed = *set->GetView(0);
  for (int axis = 0; axis < 3; ++axis) {
    ASSERT_NE(framed.GetAxisLine(axis), nullptr) << axis;
    EXPECT_EQ(framed.GetAxisLine(axis)->GetPoints()->xy.front(), 10.0f * float(axis)) << axis;
    ASSERT_NE(framed.GetAxisArrow(axis), nullptr) << axis;
  }
  EXPECT_EQ(framed.GetAxisArrow(0)->GetSymbol()->secondPosition, (std::array{3.0f, 4.0f}));
  EXPECT_EQ(framed.GetAxisArrow(1)->GetSymbol()->secondSize, 0.0f);
  EXPECT_EQ(framed.GetAxisLine(3), nullptr);
  EXPECT_EQ(set->GetView(1)->GetAxisLine(0), nullptr);
  EXPECT_EQ(framed.GetBoundingSphere()->radius, 50.0f);
}

// R14 to R16 keep the drawings in binary lists, from R17 in the compressed XML. R18 and R19
// differ from R17 in their records, and from R20 on every layout is that of R19.
INSTANTIATE_TEST_SUITE_P(Releases, TolerancingRoundTrip, testing::Values(4, 5, 6, 7, 8, 9, 12));

// At V5R15 and V5R16 the record states the XML's own length, and holds its bytes as they are.
TEST(Tolerancing, PlainXmlStatesItsOwnLength) {
  for (const int release : {5, 6}) {
    SCOPED_TRACE(release);
    const std::string xml = cgr::TolerancingXml(Fixture(), CgrRelease{release});
    const Bytes record = cgr::TolerancingXmlRecord(Fixture(), CgrRelease{release});
    ASSERT_EQ(record.size(), xml.size() + 5);
    EXPECT_EQ(record[0], 0xFF);
    const std::uint32_t stated = record[1] | record[2] << 8 | record[3] << 16 | record[4] << 24;
    EXPECT_EQ(stated, xml.size());
    EXPECT_EQ(std::string(record.begin() + 5, record.end()), xml);
  }
}

// Compressed drawings carry the stamp of V5R17 whatever the release, and end with the mark and
// zero bytes to whole groups of three; the XML's root names its "version".
TEST(Tolerancing, DrawingsCarryTheFirstCompressedStamp) {
  using namespace std::string_view_literals;
  const CgrTolerancingData data = Fixture();
  for (const int release : {7, 8, 9, 12, 16}) {
    SCOPED_TRACE(release);
    EXPECT_TRUE(cgr::TolerancingXml(data, CgrRelease{release})
                    .find("<Functional_Tolerancing_Annotation version=\"") != std::string::npos);
    for (const Bytes& block : {cgr::AnnotationBlock(data, CgrRelease{release}, 0),
                               cgr::ViewBlock(data, CgrRelease{release}, 0)}) {
      ASSERT_GT(block.size(), 18u);
      EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(block.data()), 18),
                "V5SceneGraph\x01\xFF\xA2\xCF\x10\x00"sv);
      EXPECT_EQ(block.size() % 3, 0u);
      const auto mark = std::find(block.rbegin(), block.rend(), 0xFF);
      EXPECT_LE(mark - block.rbegin(), 3);
    }
  }
}

// A drawing's mark is followed by two zero bytes, one or none, whichever makes whole groups of
// three; each point of a polyline adds eight bytes, so three counts of points give every case.
TEST(Tolerancing, DrawingsPadOnlyToTheNextWholeGroup) {
  for (const int release : {7, 8, 12}) {
    std::set<std::ptrdiff_t> pads;
    for (const int points : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << release << " " << points);
      CgrTolerancingData data = Fixture();
      data.annotations[0].primitives[1].points.assign(2 * static_cast<std::size_t>(points), 1.0f);
      const Bytes block = cgr::AnnotationBlock(data, CgrRelease{release}, 0);
      const auto mark = std::find(block.rbegin(), block.rend(), 0xFF);
      ASSERT_NE(mark, block.rend());
      EXPECT_TRUE(std::all_of(block.rbegin(), mark, [](std::uint8_t b) { return b == 0; }));
      EXPECT_EQ(block.size() % 3, 0u);
      pads.insert(mark - block.rbegin());
      const auto cgr = Read(Written(release, data), CodeOf(release));
      ASSERT_EQ(cgr->GetAnnotationError(), "");
      const v5::CC5CGRAnnotation& first = *cgr->GetAnnotationSet()->GetAnnotation(0);
      EXPECT_EQ(first.GetPrimitive(1)->GetPoints()->Count(), points);
      EXPECT_EQ(first.GetPrimitive(2)->kind, CgrPrimitiveKind::kArcCircle);
    }
    EXPECT_EQ(pads, (std::set<std::ptrdiff_t>{0, 1, 2})) << release;
  }
}

TEST(Tolerancing, NoneWithoutTheOptionOrOutsideTheReleasesThatHoldThem) {
  for (const int release : {6, 9}) {
    EXPECT_EQ(Read(Written(release), CodeOf(release), false)->GetAnnotationSet(), nullptr);
    for (const int code : {13, 20}) {
      const auto cgr = Read(Written(release), code);
      EXPECT_EQ(cgr->GetAnnotationSet(), nullptr) << code;
      EXPECT_EQ(cgr->GetAnnotationError(), "") << code;
    }
  }
  // Nor in a document that holds none.
  EXPECT_EQ(Read(WriteCgr({.release = 7, .rootName = kRootName}), 17)->GetAnnotationSet(), nullptr);
}

void Replace(Bytes& bytes, std::string_view from, std::string_view to) {
  ASSERT_EQ(from.size(), to.size());
  const auto found = std::ranges::search(bytes, from);
  ASSERT_FALSE(found.empty()) << from;
  std::ranges::copy(to, found.begin());
}

TEST(Tolerancing, KindZeroIsDroppedAndViewsRenumbered) {
  // V5R16 stores the XML as it is: give the annotations kinds 5, 0 and 7, and let the first
  // view also name an annotation that is not there.
  Bytes bytes = Written(6);
  Replace(bytes, R"(<Ty V="1"/><Va V="0"/><Na V="Text.1)",
          R"(<Ty V="5"/><Va V="0"/><Na V="Text.1)");
  Replace(bytes, R"(<Ty V="1"/><Va V="0"/><Na V="Text.2)",
          R"(<Ty V="0"/><Va V="0"/><Na V="Text.2)");
  Replace(bytes, R"(<Ty V="1"/><Va V="0"/><Na V="Text.3)",
          R"(<Ty V="7"/><Va V="0"/><Na V="Text.3)");
  Replace(bytes, R"(<Id V=" 1;3;"/>)", R"(<Id V="9;1;3"/>)");
  const auto cgr = Read(std::move(bytes), 16);
  const v5::CC5CGRAnnotationSet* set = cgr->GetAnnotationSet();
  ASSERT_NE(set, nullptr) << cgr->GetAnnotationError();
  ASSERT_EQ(set->GetAnnotationCount(), 2);
  EXPECT_EQ(set->GetAnnotation(0)->kind, 5);
  EXPECT_EQ(set->GetAnnotation(1)->kind, 7);
  EXPECT_EQ(set->GetAnnotation(1)->name, "Text.3 (n)");
  EXPECT_EQ(set->GetView(0)->annotations, (std::vector<int>{0, 1}));
  EXPECT_TRUE(set->GetView(1)->annotations.empty());
}

TEST(Tolerancing, AStatedLengthShorterThanTheHexTextDecodesNoFurther) {
  Bytes bytes = Written(4);
  // The record: FF, the length of the digits, then the digits of "<?xml".
  const auto found = std::ranges::search(bytes, std::string_view("3C3F786D6C"));
  ASSERT_FALSE(found.empty());
  const auto length = found.begin() - 4;
  ASSERT_EQ(length[-1], 0xFF);
  std::fill(length, length + 4, 0);
  length[0] = 2;
  const auto cgr = Read(std::move(bytes), 14);
  EXPECT_EQ(cgr->GetAnnotationSet(), nullptr);
  EXPECT_NE(cgr->GetAnnotationError(), "");
}

TEST(Tolerancing, TheWriteApiRefusesWhatCannotBeWritten) {
  CCatV5CGR early("early.cgr", 3);
  EXPECT_EQ(early.SetTolerancing(Fixture()), status::kNotSupported);
  CCatV5CGR later("later.cgr", 7);
  CgrTolerancingData lost = Fixture();
  lost.annotations[1].view = 4;
  EXPECT_EQ(later.SetTolerancing(lost), status::kRefused);
  EXPECT_EQ(later.SetTolerancing(Fixture()), status::kOk);
}

TEST(Tolerancing, ClosingBlockGrowsByTheAnnotationEntries) {
  // 2704 for the bodies' summary, plus six entries from R17 on and 21 before.
  for (const auto& [release, size] : {std::pair{5, 2704 + 4544}, std::pair{7, 2704 + 1304}}) {
    const CgrDocument document{
        .release = release, .surfacicReps = true, .tolerancing = Fixture(), .rootName = kRootName};
    EXPECT_EQ(CgrClosingBlockSize(document), std::size_t(size)) << release;
    const auto cgr = Read(WriteCgr(document), CodeOf(release));
    EXPECT_NE(cgr->GetAnnotationSet(), nullptr) << release << cgr->GetAnnotationError();
  }
}

}  // namespace
}  // namespace quilmora::writer
