// declarations_test.cpp: the containers that a part's "Indexe" and "Data" declare, with each of
// the groups that a part holds only when it needs them.
#include "model-v5/container/file.h"
#include "model-v5/spec/spec_block.h"
#include "writer-v5/document/data_rows.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

struct Declared {
  std::string_view name;
  std::uint32_t position, ordinal, count;
};

struct GroupCase {
  std::string_view label;
  bool sets, material, view, annotated;
  std::vector<std::uint32_t> compoundChildren;  // As the compound's row lists them.
  std::vector<std::uint32_t> partChildren;      // As the part container's row lists them.
  std::vector<Declared> declared;
  std::uint32_t dataEnd, indexEnd;  // As the settings state them.
};

// Eight of the part's own after the compound, then the groups; selection sets are the part
// container's child, declared after the part's own eight and numbered on among the compound's.
const GroupCase kGroupCases[] = {
    {"none",
     false,
     false,
     false,
     false,
     {16, 21, 26, 31, 36, 41, 46, 51},
     {},
     {{"CATCompoundCont", 7, 1, 8},
      {"CATProdCont", 16, 1, 0},
      {"CATPrtCont", 21, 2, 0},
      {"CGMGeom", 26, 3, 0},
      {"CATCGRCont", 51, 8, 0}},
     115,
     56},
    {"S",
     true,
     false,
     false,
     false,
     {16, 21, 27, 32, 37, 42, 47, 52},
     {57},
     {{"CATCompoundCont", 7, 1, 8},
      {"CATPrtCont", 21, 2, 1},
      {"CGMGeom", 27, 3, 0},
      {"CATCGRCont", 52, 8, 0},
      {"CATSelSetsCont", 57, 9, 0}},
     127,
     62},
    {"S+M",
     true,
     true,
     false,
     false,
     {17, 22, 28, 33, 38, 43, 48, 53, 63},
     {58},
     {{"CATCompoundCont", 7, 1, 9},
      {"CATPrtCont", 22, 2, 1},
      {"CGMGeom", 28, 3, 0},
      {"CATSelSetsCont", 58, 9, 0},
      {"CATMaterialCont", 63, 10, 0}},
     139,
     68},
    {"S+C",
     true,
     false,
     true,
     false,
     {17, 22, 28, 33, 38, 43, 48, 53, 63},
     {58},
     {{"CATCompoundCont", 7, 1, 9},
      {"CATSelSetsCont", 58, 9, 0},
      {"CATCameraContainer", 63, 10, 0}},
     139,
     68},
    {"S+A",
     true,
     false,
     false,
     true,
     {17, 22, 28, 33, 38, 43, 48, 53, 63},
     {58},
     {{"CATCompoundCont", 7, 1, 9},
      {"CATPrtCont", 22, 2, 1},
      {"CGMGeom", 28, 3, 0},
      {"CATSelSetsCont", 58, 9, 0},
      {"CATDrwCont", 63, 10, 5}},
     7764,
     106},
    {"S+M+C+A",
     true,
     true,
     true,
     true,
     {18, 23, 29, 34, 39, 44, 49, 54, 64, 69, 74},
     {59},
     {{"CATCompoundCont", 7, 1, 11},
      {"CATProdCont", 18, 1, 0},
      {"CATPrtCont", 23, 2, 1},
      {"CGMGeom", 29, 3, 0},
      {"CATCGRCont", 54, 8, 0},
      {"CATSelSetsCont", 59, 9, 0},
      {"CATMaterialCont", 64, 10, 0},
      {"CATCameraContainer", 69, 11, 0},
      {"CATDrwCont", 74, 12, 5}},
     7788,
     117},
};

// A container's row of "Indexe": its object number, its "Data" position and its children.
struct IndexRow {
  std::uint16_t object;
  std::uint32_t data;
  std::vector<std::uint32_t> children;
};

IndexRow IndexRowAt(const Bytes& index, std::uint32_t position) {
  ByteCursor in(ByteView(index).subspan((position - 1) * 8 + 16), ByteOrder::kLittle);
  IndexRow row{.object = in.U16()};
  in.Skip(2);
  row.data = in.U32();
  in.Skip(8);
  row.children.resize(in.U16());
  in.Skip(6);
  for (std::uint32_t& child : row.children) {
    child = in.U16();
    in.Skip(2);
  }
  return row;
}

class Declarations : public WriterAtRelease {};

// V5R11, V5R19 and V5R26.
INSTANTIATE_TEST_SUITE_P(Writer, Declarations, testing::Values(1, 9, 16), ReleaseName);

TEST_P(Declarations, PlaceEachGroupAndCountBothStreams) {
  int saved = 0;
  for (const GroupCase& group : kGroupCases) {
    SCOPED_TRACE(group.label);
    const std::string path =
        SavePartWith("groups" + std::to_string(++saved) + ".CATPart", GetParam(),
                     {.sets = group.sets,
                      .material = group.material,
                      .view = group.view,
                      .annotated = group.annotated});
    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0) << file.GetError();
    const Bytes index = file.ReadStream("Indexe"), data = file.ReadStream("Data");
    const std::vector<DataRow> rows = ReadRows(data);

    EXPECT_EQ(IndexRowAt(index, 7).children, group.compoundChildren);
    const std::uint32_t part = group.compoundChildren[1];
    EXPECT_EQ(IndexRowAt(index, part).children, group.partChildren);
    for (const Declared& expected : group.declared) {
      SCOPED_TRACE(expected.name);
      const auto row = std::ranges::find_if(rows, [&](const DataRow& at) {
        const Bytes* names = at.Field(8321);
        return names != nullptr && AsText(*names).starts_with(std::string(expected.name) + '\0');
      });
      ASSERT_NE(row, rows.end());
      EXPECT_EQ(row->position, expected.position);
      EXPECT_EQ(row->ordinal, expected.ordinal);
      ASSERT_NE(row->Field(108), nullptr);
      EXPECT_EQ(U32At(*row->Field(108), 0), expected.count);
    }
    if (group.sets) {
      // The first group's row, the eleventh object, whose declaration follows the part's own.
      const IndexRow sets = IndexRowAt(index, group.partChildren[0]);
      EXPECT_EQ(sets.object, 11);
      EXPECT_EQ(sets.data, 115u);
    }
    const Bytes tolerances = file.ReadStream("GesToler");
    EXPECT_EQ(U32At(tolerances, 12), group.dataEnd);
    EXPECT_EQ(U32At(tolerances, 16), group.indexEnd);
    EXPECT_EQ(data.size() / 8 + 1, group.dataEnd);
    EXPECT_EQ(index.size() / 8 + 1, group.indexEnd);
  }
}

// The drafting standard's container counts the drafting objects that the views and annotations
// made, and two more: the drafting objects' catalogue manager and their standard.
TEST_P(Declarations, TheDraftingStandardCountsTheDraftingObjects) {
  Annotation3D framed = AText();
  framed.frame = 3;
  framed.place.leaders = {{{0, 0}, {5, 5}}};
  Annotation3D datum = AText();
  datum.kind = AnnotationKind::kDatum;
  datum.label = "A";
  Annotation3D dimension = AText();
  dimension.kind = AnnotationKind::kDimension;
  dimension.dimension = {.type = 9, .value = 12.1, .ends = {{{0, 0}, {12.1, 0}}}};
  const struct {
    std::string_view label;
    std::vector<Annotation3D> annotations;
    bool capture;
    // A capture without a plane has a view, and a text in it, only from V5R16.
    std::uint64_t count, countFromV5R16;
  } cases[] = {
      // The two alone.
      {"a capture alone", {}, true, 2, 11},
      // A view of seven objects, and the text with its activity and position.
      {"one text", {AText()}, false, 12, 12},
      // Each in its own view: the text with its leader, their positions and the frame, the datum
      // with its style and label, the dimension with its three parts.
      {"several", {framed, datum, dimension}, true, 40, 49},
  };
  constexpr int kV5R16 = 6;
  int saved = 0;
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    const std::string path =
        CreatePart("drafted" + std::to_string(++saved) + ".CATPart", GetParam());
    for (const Annotation3D& annotation : item.annotations)
      ASSERT_GT(Module::CreatePartAnnotation(annotation), 0);
    if (item.capture) {
      ASSERT_GT(Module::CreateAnnotation({}), 0);
    }
    Close();
    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0) << file.GetError();
    const v5::C5ContainerEntry* standard = file.FindContainer("V4AnndCont");
    ASSERT_NE(standard, nullptr);
    const auto count = v5::C5FileFindDataField(file.GetIndexRows()[standard->indexRow], 108);
    ASSERT_TRUE(count.has_value());
    const v5::CC5SpecBlock drafting(file.ReadContainer("CATDrwCont"), v5::SpecContainer::kDrawing);
    ASSERT_EQ(drafting.GetStatus(), v5::SpecReadStatus::kDone) << drafting.GetError();
    const std::uint64_t expected = GetParam() < kV5R16 ? item.count : item.countFromV5R16;
    EXPECT_EQ(ByteCursor(*count, ByteOrder::kLittle).U64(), expected);
    EXPECT_EQ(drafting.GetEntries().size(), expected);
  }
}

}  // namespace
}  // namespace quilmora::writer
