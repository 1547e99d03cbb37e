// blocks_test.cpp: the shared pieces of annotations: names, anchors, colours, cells and roughness.
#include "model-v5/annotation/blocks.h"

#include <gtest/gtest.h>

namespace quilmora::v5::annotation {
namespace {

TEST(AnnotationBlocks, NamesByTypeId) {
  const struct {
    std::string_view stored;
    Kind kind;
    std::optional<std::string> name;
  } cases[] = {
      {"f4a2d3943ddc11d3a929006094b99c4b.12", Kind::kText, "Text.12"},
      {"f4a2d3943ddc11d3a929006094b99c4b", Kind::kText, "Text"},
      {"f4a2d3943ddc11d3a929006094b99c4b.3", Kind::kDatum, "f4a2d3943ddc11d3a929006094b99c4b.3"},
      {"Text.3", Kind::kText, "Text.3"},
      {"75a60f8b400611d3a92c006094b99c4b.2", Kind::kTolerance, "Position.2"},
      {"75a60f8B400611d3a92c006094b99c4b.2", Kind::kTolerance, std::nullopt},
      {"10bdbb707a3611d3a93f006094b99c4b.1", Kind::kTolerance, "Position surfacic profile.1"},
      {"75a60f90400611d3a92c006094b99c4b.4", Kind::kDimension, "Linear Size.4"},
      {"335352e6432a11d3a92d006094b99c4b.4", Kind::kReferenceFrame, "Datum Reference Frame.4"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.stored);
    EXPECT_EQ(DisplayName(row.stored, row.kind), row.name);
  }
}

TEST(AnnotationBlocks, AnchorsColoursAndCells) {
  EXPECT_EQ(AnchorCode(1, 2), 4);
  EXPECT_EQ(AnchorCode(0, 0), 3);
  EXPECT_EQ(AnchorCode(3, 0), std::nullopt);
  EXPECT_EQ(SplitAnchor(23).anchor, 3);
  EXPECT_EQ(SplitAnchor(23).row, 2);

  EXPECT_EQ(UnpackColor(static_cast<int>(0xFF000000u)), (std::array{255, 0, 0}));
  EXPECT_EQ(UnpackColor(255), (std::array{0, 0, 0}));
  EXPECT_EQ(UnpackColor(0x01020300), (std::array{1, 2, 3}));

  // Two rows of 3 and 2 cells, the first cell of each holding the characteristic.
  const std::vector<int> boxes{3, 2};
  EXPECT_EQ(CellIndex(boxes, 2, 1), 4u);
  EXPECT_EQ(CellIndex(boxes, 1, 2), 2u);
  EXPECT_EQ(CellIndex(boxes, 1, 3), std::nullopt);
  EXPECT_EQ(CellIndex(boxes, 3, 0), std::nullopt);
  EXPECT_EQ(CellIndex(std::vector{0, 2}, 1, 0), std::nullopt);
}

TEST(AnnotationBlocks, RoughnessCodes) {
  const RoughnessCodes codes = DecodeRoughnessParameter(0x1D);
  EXPECT_EQ(codes.type, 2);
  EXPECT_EQ(codes.contactArea, 4);
  EXPECT_TRUE(codes.inverted);
  EXPECT_EQ(DecodeRoughnessParameter(0x03).type, 4);
  EXPECT_FALSE(DecodeRoughnessParameter(0x03).inverted);
  EXPECT_EQ(RoughnessModeOf('M'), 2);
  EXPECT_EQ(RoughnessModeOf('Q'), 8);
  EXPECT_EQ(RoughnessModeOf('A'), 1);
}

}  // namespace
}  // namespace quilmora::v5::annotation
