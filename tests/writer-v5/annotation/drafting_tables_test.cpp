// drafting_tables_test.cpp: the drafting standards' rows of a part's "Data" stream, with the
// descriptions of the fonts that its texts use.
#include <algorithm>
#include <numbers>

#include "common/byte_cursor.h"
#include "model-v5/container/file.h"
#include "writer-v5/annotation/drafting_tables.h"
#include "writer-v5/document/data_rows.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

class DraftingTables : public WriterSession, public testing::WithParamInterface<int> {};

// V5R11's form, and V5R19's.
INSTANTIATE_TEST_SUITE_P(Writer, DraftingTables, testing::Values(1, 9), ReleaseName);

TEST_P(DraftingTables, HoldTheUsedFontsDescriptionsAndCountThem) {
  const std::string path = CreatePart("fonts.CATPart", GetParam());
  // A slanted font of the table, one that the table lacks, and the first again in other case.
  for (const std::string font :
       {"Monotype Corsiva (TrueType)", "No Such Font", "monotype corsiva (truetype)"}) {
    Annotation3D text = AText();
    text.style.font = font;
    ASSERT_GT(Module::CreatePartAnnotation(text), 0);
  }
  Close();
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0) << file.GetError();
  const Bytes data = file.ReadStream("Data");
  const std::vector<DataRow> rows = ReadRows(data);

  const auto standards = std::ranges::find_if(rows, [](const DataRow& row) {
    return row.Field(281) != nullptr && row.Field(282) != nullptr;
  });
  ASSERT_NE(standards, rows.end());
  ASSERT_NE(standards + 1, rows.end());
  const DataRow& dimensions = *(standards + 1);
  // Each row follows the declaration of the last of the annotation storage's containers.
  const DataRow& last = *(standards - 1);
  ASSERT_NE(last.Field(8321), nullptr);
  EXPECT_TRUE(AsText(*last.Field(8321)).starts_with("CATMFBRP")) << AsText(*last.Field(8321));
  EXPECT_EQ(standards->position, last.position + 5);
  EXPECT_EQ(dimensions.position, standards->position + 5);

  // Two fonts: 6371 + 10 units a font, the second field 2455 + 10, counting the standard's 48.
  constexpr std::size_t kFonts = 2;
  EXPECT_EQ(standards->units, 6371 + 10 * kFonts);
  EXPECT_EQ(standards->Field(281)->size(), 31304u);
  const Bytes& table = *standards->Field(282);
  EXPECT_EQ(table.size() / 8 + 1, 2455 + 10 * kFonts);
  EXPECT_EQ(U32At(table, 12), 48 + kFonts);
  // The standard's own 48 descriptions, then the used fonts' in order, then the numbering.
  EXPECT_EQ(AsText(ByteView(table).subspan(56, 8)), "CHR_DSUS");
  EXPECT_EQ(AsText(ByteView(table).subspan(56 + 47 * 80, 8)), "NLS_ISO5");
  const ByteView corsiva = ByteView(table).subspan(3896, 80);
  EXPECT_EQ(AsText(corsiva.first(24)), "4ROS3HKF        4ROS3HKF");
  ByteCursor numbers(corsiva.subspan(24), ByteOrder::kLittle);
  EXPECT_DOUBLE_EQ(numbers.F64(), -std::numbers::pi / 12);
  EXPECT_DOUBLE_EQ(numbers.F64(), 0.2);
  const ByteView fallback = ByteView(table).subspan(3896 + 80, 80);
  EXPECT_EQ(AsText(fallback.first(24)), "1AA197QQ        1AA197QQ");
  EXPECT_DOUBLE_EQ(ByteCursor(fallback.subspan(24), ByteOrder::kLittle).F64(), 0.0);
  EXPECT_EQ(AsText(ByteView(table).subspan(3896 + 80 * kFonts, 8)), "NUM.DIMM");

  // The dimension settings name the last used font and keep a third table at every release.
  ASSERT_NE(dimensions.Field(168), nullptr);
  EXPECT_EQ(U32At(*dimensions.Field(168), 64), 48 + kFonts);
  EXPECT_EQ(dimensions.units, 1189u);
  EXPECT_NE(dimensions.Field(170), nullptr);
  // Without other groups the stream is the format's 61928 bytes and 80 a font.
  EXPECT_EQ(data.size(), 61928 + 80 * kFonts);

  // The settings' count of the "Data" stream takes both rows in.
  const Bytes tolerances = file.ReadStream("GesToler");
  EXPECT_EQ(U32At(tolerances, 12), data.size() / 8 + 1);

  // Each row is indexed by one of its own kind, and both ring with the drafting standard's
  // container, the first of the five that the drafting objects' container declares.
  const Bytes index = file.ReadStream("Indexe");
  const auto indexRow = [&](std::uint32_t position) {
    return ByteView(index).subspan((position - 1) * 8, 40);
  };
  const auto named = [&](std::string_view name) {
    return std::ranges::find_if(rows, [&](const DataRow& row) {
      return row.Field(8321) != nullptr && AsText(*row.Field(8321)).starts_with(name);
    });
  };
  const auto drafting = named("CATDrwCont");
  const auto standard = named("V4AnndCont");
  ASSERT_NE(drafting, rows.end());
  ASSERT_NE(standard, rows.end());
  EXPECT_EQ(standard->position, drafting->position + 8);
  EXPECT_EQ(standards->position, drafting->position + 33);
  const struct {
    std::uint32_t position;
    std::uint16_t kind;
    std::uint32_t before, after;
  } ring[] = {{standard->position, 46, dimensions.position, standards->position},
              {standards->position, 0x8F00, standard->position, dimensions.position},
              {dimensions.position, 0xCA02, standards->position, standard->position}};
  for (const auto& row : ring) {
    ByteCursor in(indexRow(row.position), ByteOrder::kLittle);
    in.Skip(4);
    EXPECT_EQ(in.U16(), row.kind) << row.position;
    in.Skip(14);
    const std::uint32_t dataPosition = in.U32();
    EXPECT_EQ(U32At(data, (dataPosition - 1) * 8), row.position);
    EXPECT_EQ(in.U32(), row.before) << row.position;
    EXPECT_EQ(in.U32(), row.after) << row.position;
  }
}

// The drafting objects' container declares the storage's other five as its children, 1 to 5, and
// the compound counts the storage as one child.
TEST_P(DraftingTables, NestInTheDraftingObjectsContainer) {
  const std::string path = CreatePart("nested.CATPart", GetParam());
  ASSERT_GT(Module::CreatePartAnnotation(AText()), 0);
  Close();
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0) << file.GetError();
  const Bytes index = file.ReadStream("Indexe");
  const std::vector<DataRow> rows = ReadRows(file.ReadStream("Data"));
  const auto at = [&](std::uint32_t position) {
    return std::ranges::find(rows, position, &DataRow::position);
  };
  // A container's row: its child count, then each child's position.
  const auto children = [&](std::uint32_t position) {
    ByteCursor in(ByteView(index).subspan((position - 1) * 8 + 32), ByteOrder::kLittle);
    std::vector<std::uint32_t> positions(in.U16());
    in.Skip(6);
    for (std::uint32_t& child : positions) {
      child = in.U16();
      in.Skip(2);
    }
    return positions;
  };
  const auto count = [&](std::uint32_t position) -> std::uint32_t {
    const auto row = at(position);
    if (row == rows.end() || row->Field(108) == nullptr) return 0;
    return U32At(*row->Field(108), 0);
  };

  // Without selection sets, materials or named views: eight of the part's own and the storage.
  constexpr std::uint32_t kCompound = 7, kDrafting = 57;
  EXPECT_EQ(count(kCompound), 9u);
  ASSERT_EQ(children(kCompound).size(), 9u);
  EXPECT_EQ(children(kCompound).back(), kDrafting);
  const std::vector<std::uint32_t> expected{kDrafting + 8, kDrafting + 13, kDrafting + 18,
                                            kDrafting + 23, kDrafting + 28};
  EXPECT_EQ(children(kDrafting), expected);
  EXPECT_EQ(count(kDrafting), 5u);
  ASSERT_NE(at(kDrafting), rows.end());
  EXPECT_EQ(at(kDrafting)->ordinal, 9u);
  const char* const names[] = {"V4AnndCont", "CATGEO3D", "CATDrwDefaultCont", "CGMGeom",
                               "CATMFBRP"};
  for (std::uint32_t i = 0; i < expected.size(); ++i) {
    const auto row = at(expected[i]);
    ASSERT_NE(row, rows.end()) << names[i];
    EXPECT_TRUE(AsText(*row->Field(8321)).starts_with(names[i])) << AsText(*row->Field(8321));
    EXPECT_EQ(row->ordinal, i + 1) << names[i];
  }
}

// The settings' two counts are the ends of "Data" and "Indexe", with each group beside the
// annotations, as the format counts them at every release.
TEST_P(DraftingTables, CountBothStreamsWithEachGroup) {
  const struct {
    bool sets, material, view;
  } cases[] = {{false, false, false},
               {true, false, false},
               {false, true, false},
               {false, false, true},
               {false, true, true}};
  int saved = 0;
  for (const auto& group : cases) {
    SCOPED_TRACE(testing::Message() << group.sets << group.material << group.view);
    const std::string path = SavePartWith(
        "counted" + std::to_string(++saved) + ".CATPart", GetParam(),
        {.sets = group.sets, .material = group.material, .view = group.view, .annotated = true});
    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0) << file.GetError();

    // One annotation in one font, no names.
    const std::uint32_t s = group.sets, optional = group.material + group.view;
    const std::uint32_t c = 56 + 5 * s + 5 * optional + 43, e = optional + 1;
    // Selection sets are the part container's child, whose row grows a unit.
    const std::uint32_t indexEnd = c + s + (e + 1) / 2;
    const std::uint32_t dataEnd = 115 + 12 * s + 12 * optional + 10 + 7627;
    const Bytes tolerances = file.ReadStream("GesToler");
    EXPECT_EQ(U32At(tolerances, 12), dataEnd);
    EXPECT_EQ(U32At(tolerances, 16), indexEnd);
    EXPECT_EQ(file.ReadStream("Data").size() / 8 + 1, dataEnd);
    EXPECT_EQ(file.ReadStream("Indexe").size() / 8 + 1, indexEnd);
  }
}

// Without a used font the count is the standard's and the dimensions name its first font.
TEST_P(DraftingTables, WithoutUsedFontsNameTheStandardsOwn) {
  const DataTables tables = DraftingStandardTables(DocumentReleaseOf(GetParam()), {});
  ASSERT_EQ(tables.tables.size(), 2u);
  const auto field = [&](std::size_t table, int id) -> const Bytes& {
    return std::ranges::find(tables.tables[table].fields, id,
                             &std::pair<std::uint16_t, Bytes>::first)
        ->second;
  };
  EXPECT_EQ(field(0, 282).size() / 8 + 1, 2455u);
  EXPECT_EQ(U32At(field(0, 282), 12), 48u);
  EXPECT_EQ(AsText(ByteView(field(0, 282)).subspan(3896, 8)), "NUM.DIMM");
  EXPECT_EQ(U32At(field(1, 168), 64), 1u);
}

// A part without annotations has neither row.
TEST_F(WriterSession, APartWithoutAnnotationsHasNoDraftingTables) {
  const std::string path = CreatePart("bare.CATPart", 9);
  Close();
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0) << file.GetError();
  for (const DataRow& row : ReadRows(file.ReadStream("Data")))
    EXPECT_EQ(row.Field(281), nullptr) << row.position;
}

}  // namespace
}  // namespace quilmora::writer
