// blocks_test.cpp: the shared pieces of annotations: names, anchors, colours, cells and roughness.
#include "model-v5/annotation/blocks.h"

#include <gtest/gtest.h>

namespace quilmora::v5::annotation {
namespace {

// A stored name is a type id with an optional number after a dot. A recognised id is swapped for
// its display word and the number is kept, so an id ending in ".12" gives "Text.12".
TEST(AnnotationBlocks, NamesByTypeId) {
  const struct {
    std::string_view stored;
    Kind kind;
    // No value means that no name is given. The row with the capital B expects this although its
    // id differs from the Position row only in case, so ids must match exactly. The text id read
    // as a datum comes back unchanged instead.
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
  // The anchor is the units digit and the row the tens digit: 23 = 2 * 10 + 3.
  EXPECT_EQ(SplitAnchor(23).anchor, 3);
  EXPECT_EQ(SplitAnchor(23).row, 2);

  // Red sits in the top byte, then green, then blue, and the lowest byte is ignored, which is why
  // 255 reads as black. With red at 0xFF the int is negative, so a sign-extending shift must not
  // spoil the result.
  EXPECT_EQ(UnpackColor(static_cast<int>(0xFF000000u)), (std::array{255, 0, 0}));
  EXPECT_EQ(UnpackColor(255), (std::array{0, 0, 0}));
  EXPECT_EQ(UnpackColor(0x01020300), (std::array{1, 2, 3}));

  // Two rows of 3 and 2 cells, the first cell of each holding the characteristic.
  const std::vector<int> boxes{3, 2};
  // Rows count from 1 and cells from 0. Row 2 starts after the 3 cells of row 1, so its cell 1 is
  // 3 + 1 = 4.
  EXPECT_EQ(CellIndex(boxes, 2, 1), 4u);
  EXPECT_EQ(CellIndex(boxes, 1, 2), 2u);
  EXPECT_EQ(CellIndex(boxes, 1, 3), std::nullopt);
  EXPECT_EQ(CellIndex(boxes, 3, 0), std::nullopt);
  // An empty row has no cell 0, so the lookup fails rather than running on into the next row.
  EXPECT_EQ(CellIndex(std::vector{0, 2}, 1, 0), std::nullopt);
}

TEST(AnnotationBlocks, RoughnessCodes) {
  // The expected values fit 0x1D split as 1 11 01: low two bits 1 plus 1 give type 2, the next two
  // 3 plus 1 give contact area 4, and the bit above means inverted.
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

CC5SpecObjectData Block(std::vector<int> ints, std::vector<double> doubles = {}) {
  CC5SpecObjectData block;
  // The size is taken before the move below, which leaves the vector without a dependable size.
  block.rawValues.resize(ints.size());
  block.ints = std::move(ints);
  block.doubles = std::move(doubles);
  return block;
}

TEST(AnnotationBlocks, DimensionBlocks) {
  const struct {
    const char* name;
    int first;
    int level;
    int lineMode;
    bool oldLevel;
  } styles[] = {
      {"old level", 2, 51400, 2, true},
      {"later level", 2, 51401, 2, false},
      {"one and one", 1, 51400, 1, false},
  };
  for (const auto& row : styles) {
    SCOPED_TRACE(row.name);
    // The level goes in int 0 and the row's first value in int 6. The old level needs both 51400
    // and a first value of 2; changing either one clears it.
    const CC5SpecObjectData style = Block({row.level, 0, 0, 0, 0, 0, row.first, 1});
    DimLayout layout;
    ReadDimLayout(nullptr, &style, nullptr, false, layout);
    EXPECT_EQ(layout.lineMode, row.lineMode);
    EXPECT_EQ(layout.oldLevel, row.oldLevel);
  }

  // Enough ints but a single double: the doubles keep their presets.
  const CC5SpecObjectData inst = Block({0, 0, 1}, {4.0});
  const CC5SpecObjectData valueStyle = Block(std::vector<int>(12, 5));
  DimLayout layout;
  ReadDimLayout(&valueStyle, nullptr, &inst, true, layout);
  EXPECT_EQ(layout.instDouble1, 0.0);
  EXPECT_EQ(layout.instMode, 1);
  // All the ints are 5, yet 3 is expected here and 5 in the next field, so this field is not a
  // plain copy.
  EXPECT_EQ(layout.valueLayout, 3);
  EXPECT_EQ(layout.valueLayout2, 5);

  std::vector<int> lineInts(17, 0);
  // One code in int 13 sets the symbols of both ends: 3 gives 1 and 2, while 7 gives -1 for both.
  lineInts[13] = 3;
  DimLine line;
  const CC5SpecObjectData ends = Block(lineInts);
  ReadDimLine(nullptr, &ends, line);
  EXPECT_EQ(std::pair(line.symbol1, line.symbol2), std::pair(1, 2));
  lineInts[13] = 7;
  // Reset so that symbols left from the previous read cannot affect the second result.
  line = {};
  const CC5SpecObjectData unknown = Block(lineInts);
  ReadDimLine(nullptr, &unknown, line);
  EXPECT_EQ(std::pair(line.symbol1, line.symbol2), std::pair(-1, -1));

  const CC5SpecObjectData none = Block({0, 0, 0, 0}, {0.1, 0.2});
  // The doubles alone do not make a tolerance present; here the ints are all zero.
  EXPECT_EQ(ReadDimTolerance(&none).present, 0);
  const CC5SpecObjectData some = Block({0, 0, 0, 7}, {0.1, 0.2});
  EXPECT_EQ(ReadDimTolerance(&some).values, (std::array{0.1, 0.2}));

  DimValue value;
  const CC5SpecObjectData component = Block({}, {12.0, 3.5, 0.0, 0.5});
  const CC5SpecObjectData struck = Block({0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ReadDimValue(&component, &struck, value);
  // The ratio is a percentage: the fourth double, 0.5, becomes 50.
  EXPECT_DOUBLE_EQ(value.style.ratio, 50.0);
  EXPECT_DOUBLE_EQ(value.style.spacing, 20.0);
  EXPECT_TRUE(value.style.strike);
  EXPECT_EQ(value.style.scored, 0);
}

}  // namespace
}  // namespace quilmora::v5::annotation
