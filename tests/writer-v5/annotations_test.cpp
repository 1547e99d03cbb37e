// annotations_test.cpp: 3D annotations and captures written through the API and read back by the
// annotation reader, at the releases where their layouts differ.
#include <algorithm>
#include <numbers>

#include "common/byte_cursor.h"
#include "model-v5/annotation/records.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/documents/layer_filters.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/spec/spec_block.h"
#include "rewritten_annotation.h"
#include "session_test.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_directory_rules.h"
#include "writer-v5/annotation/annotation_storage.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/entities/test_part.h"

namespace quilmora::writer {
namespace {

using v5::annotation::Kind;

struct ReadBack {
  std::vector<std::string> problems;
  std::optional<v5::annotation::AnnotationSetRecord> set;
  std::vector<const v5::CC5SpecObject*> objects;  // The tolerancing objects, by class.
};

class AnnotationsTest : public WriterSession, public testing::WithParamInterface<int> {
 protected:
  ReadBack SaveAndRead(const std::string& path) {
    Close();
    ReadBack read;
    const auto opened = v5::C5GetManager().OpenPart(path, {.readVisu = true, .readSpec = true});
    EXPECT_NE(opened.document, nullptr) << opened.error;
    if (opened.document) read.problems = opened.document->GetProblems();
    EXPECT_EQ(file_.Open(path), 0) << file_.GetError();
    const v5::annotation::DocumentAnnotations document(file_, false);
    for (const std::string& problem : document.GetProblems()) read.problems.push_back(problem);
    if (document.GetSet() != nullptr)
      read.set =
          v5::annotation::BuildAnnotationRecords(*document.GetSet(), v5::VisibilityFilter::kAll);
    part_.emplace(file_.ReadContainer("CATPrtCont"), v5::SpecContainer::kPart);
    EXPECT_EQ(part_->GetStatus(), v5::SpecReadStatus::kDone) << part_->GetError();
    EXPECT_EQ(part_->GetIrregularRecordCount(), 0);
    for (const v5::CC5SpecObject* object : part_->GetDataObjects()) {
      if (!object->GetDataClassName().starts_with("CATTPS")) continue;
      read.objects.push_back(object);
      // A block that was read from the wrong place has lost its class.
      for (const v5::CC5SpecObjectData& data : object->GetPrivateData())
        EXPECT_TRUE(data.className.starts_with("CATTPS") || data.className == "CATIAReleaseBloc")
            << object->GetName() << " " << data.name << " " << data.className;
    }
    if (const v5::C5ContainerEntry* entry = file_.FindContainer("CATDrwCont")) {
      const v5::CC5SpecBlock drafting(file_.ReadContainer(entry), v5::SpecContainer::kDrawing);
      EXPECT_EQ(drafting.GetStatus(), v5::SpecReadStatus::kDone) << drafting.GetError();
      EXPECT_EQ(drafting.GetIrregularRecordCount(), 0);
    }
    return read;
  }

  // The keys of the links of the catalogue manager in `stream` whose links' declaration begins
  // with `code`: past the name's number, the count, each link's key with its generic locator
  // and, from V5R17, its version, then the end.
  static std::vector<int> ManagerLinkKeys(const Bytes& stream, const Bytes& code, bool flat) {
    const auto at = std::ranges::search(stream, code).begin();
    if (at == stream.end()) {
      ADD_FAILURE() << "no catalogue links";
      return {};
    }
    ByteCursor in(
        ByteView(stream).subspan(static_cast<std::size_t>(at - stream.begin()) + code.size() + 1));
    const int count = in.U8() - 0x81;
    EXPECT_EQ(in.U8(), 0x81);
    std::vector<int> keys;
    for (int i = 0; i < count; ++i) {
      keys.push_back(in.U8() - 0x81);
      const ByteView locator = in.Raw(3);
      EXPECT_EQ(Bytes(locator.begin(), locator.end()), (Bytes{0xE8, 0x01, 0x6F}));
      if (!flat) {
        EXPECT_EQ(in.U8(), 0x81);
      }
    }
    EXPECT_EQ(in.U8(), 0xFE);
    return keys;
  }

  // The annotation catalogue names the document's first and third links, then counts back from
  // the last of the five that the annotations add: the 3D wireframe, 2D wireframe and drafting
  // catalogues by name.
  void ExpectAnnotationCatalogLinks(const std::vector<int>& keys) const {
    ASSERT_EQ(keys.size(), 5u);
    const int base = keys[1] + 2;
    EXPECT_EQ(keys, (std::vector<int>{1, base - 2, 3, base - 3, base - 4}));
    const v5::CC5DocProp properties(file_.ReadStream("CATDocumentProperty"));
    std::vector<std::string> files;
    for (int key = base - 4; key <= base; ++key) {
      const v5::CC5DocPropStruct* entry = properties.FindEntry(key);
      files.push_back(entry == nullptr ? "none"
                                       : entry->storedPath + (entry->id ? " by identity" : ""));
    }
    EXPECT_EQ(files,
              (std::vector<std::string>{"DraftCatalog.feat", "WF2D.feat", "WF3D.feat",
                                        "DraftCatalog.feat by identity", "WF2D.feat by identity"}));
  }

  // Saves the part with one text, "T" in `font` if one is given, and checks that it reads back.
  void SaveWithOneText(const std::string& path, const std::string& font = {});

  v5::C5File file_;
  std::optional<v5::CC5SpecBlock> part_;
};

INSTANTIATE_TEST_SUITE_P(Writer, AnnotationsTest,
                         testing::Values(0, 1, 2, 3, 5, 6, 7, 8, 9, 12, 16),
                         [](const testing::TestParamInfo<int>& info) {
                           return "V5R" + std::to_string(10 + info.param);
                         });

Annotation3D At(AnnotationKind kind, double x, double y) {
  Annotation3D annotation{.kind = kind};
  annotation.place = {
      .origin = {0, 0, 10}, .xAxis = {0, 1, 0}, .yAxis = {0, 0, 1}, .x = x, .y = y, .depth = 2.5};
  return annotation;
}

void AnnotationsTest::SaveWithOneText(const std::string& path, const std::string& font) {
  Annotation3D text = At(AnnotationKind::kText, 1, 2);
  text.text = "T";
  if (!font.empty()) text.style.font = font;
  ASSERT_GT(Module::CreatePartAnnotation(text), 0);
  const ReadBack read = SaveAndRead(path);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  ASSERT_TRUE(read.set.has_value());
  ASSERT_EQ(read.set->views.size(), 1u);
  ASSERT_EQ(read.set->views[0].annotations.size(), 1u);
  EXPECT_EQ(read.set->views[0].annotations[0].text, "T");
}

TEST_P(AnnotationsTest, EachKindKeepsItsTextKindAndPlace) {
  const std::string path = CreatePart("annotated.CATPart", GetParam());
  Annotation3D text = At(AnnotationKind::kText, 10, 20);
  text.text = "Hello {world}\nsecond line";
  text.frame = 3;
  text.place.parallelToScreen = true;
  text.place.leaders = {{{0, 0}, {5, 5}, {6, 7}}};
  Annotation3D flag = At(AnnotationKind::kFlagNote, 1, 2);
  flag.text = "see drawing";
  flag.hyperlinks = {"http://example.com/a", "http://example.com/a"};
  Annotation3D datum = At(AnnotationKind::kDatum, 3, 4);
  datum.label = "A";
  Annotation3D target = At(AnnotationKind::kDatumTarget, 5, 6);
  target.datum = 3;
  target.label = "A1";
  target.targetShape = 3;
  target.sizes = {10, 0.0000001};
  Annotation3D orphan = target;
  orphan.datum = 1;  // A text, not a datum.
  orphan.label = "B1";
  orphan.targetShape = 2;
  orphan.sizes = {4, 0};
  Annotation3D tolerance = At(AnnotationKind::kTolerance, 7, 8);
  tolerance.rows = {{.type = 11, .cells = {"P", "0.1", "A"}}};
  tolerance.upperText = "2X";
  Annotation3D roughness = At(AnnotationKind::kRoughness, 9, 10);
  roughness.roughness = {"Ra 3.2", "", "", "", "", ""};
  Annotation3D dimension = At(AnnotationKind::kDimension, 11, 12);
  dimension.dimension = {.type = 9, .value = 12.1, .ends = {{{0, 0}, {12.1, 0}}}};
  dimension.dimension.texts[4] = "<DIAMETER>";
  dimension.dimension.tolerance = {"H6", ""};
  for (const Annotation3D& annotation :
       {text, flag, datum, target, orphan, tolerance, roughness, dimension})
    EXPECT_GT(Module::CreatePartAnnotation(annotation), 0);

  const ReadBack read = SaveAndRead(path);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  ASSERT_TRUE(read.set.has_value());
  EXPECT_EQ(read.set->setName, "Annotation Set.1");
  EXPECT_EQ(read.set->standard, "ISO");
  struct Seen {
    Kind kind;
    std::string text;
    std::array<double, 3> position;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  const v5::annotation::AnnotationRecord* framed = nullptr;
  for (const auto& view : read.set->views) {
    EXPECT_EQ(view.xAxis, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(view.origin, (std::array<double, 3>{0, 0, 10}));
    for (const auto& annotation : view.annotations) {
      seen.push_back({annotation.kind, annotation.text, annotation.position});
      if (annotation.kind == Kind::kText) framed = &annotation;
    }
  }
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->frameType, 3);
  EXPECT_EQ(framed->parallelToScreen, 1);
  ASSERT_EQ(framed->leaders.size(), 1u);
  EXPECT_EQ(framed->leaders[0].points, (std::vector<std::array<double, 2>>{{5, 5}, {6, 7}}));
  const std::vector<Seen> expected{
      {Kind::kText, "Hello {world}\nsecond line", {10, 20, 2.5}},
      {Kind::kFlagNote, "see drawing", {1, 2, 2.5}},
      {Kind::kDatum, "A", {3, 4, 2.5}},
      {Kind::kDatumTarget, "10x0 A1", {5, 6, 2.5}},
      {Kind::kDatumTarget, "4 B1", {5, 6, 2.5}},
      {Kind::kTolerance, "2X\nP 0.1 A", {7, 8, 2.5}},
      {Kind::kRoughness, "Ra 3.2", {9, 10, 2.5}},
      {Kind::kDimension,
       "\u2300"
       "12.1 H6",
       {11, 12, 2.5}},
  };
  EXPECT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < std::min(seen.size(), expected.size()); ++i) {
    EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
    EXPECT_EQ(seen[i].text, expected[i].text) << i;
    // A datum's depth once, though its block holds two values from V5R18.
    EXPECT_EQ(seen[i].position, expected[i].position) << i;
  }
  for (const v5::CC5SpecObject* object : read.objects) {
    const v5::CC5SpecObjectData* annot = object->FindPrivateData("AnnotBloc");
    if (object->GetDataClassName() == "CATTPSCapture" || annot == nullptr) continue;
    ASSERT_FALSE(annot->doubles.empty()) << object->GetName();
    EXPECT_EQ(annot->doubles.front(), 2.5) << object->GetName();
  }
}

// The identifier that names a container's stream, as "Cont_" and its storage's name.
Guid StorageIdOf(std::string_view stream) {
  std::array<std::uint32_t, 4> words{};
  std::size_t at = std::string_view("Cont_").size();
  for (std::uint32_t& word : words) {
    const std::size_t end = std::min(stream.find('_', at), stream.size());
    word = static_cast<std::uint32_t>(
        std::stoul(std::string(stream.substr(at, end - at)), nullptr, 16));
    at = end + 1;
  }
  return {words[0], words[1], words[2], words[3]};
}

// The drafting objects share their storage with five containers of their own, as in real parts.
TEST_P(AnnotationsTest, TheAnnotationStorageHoldsSixContainers) {
  const std::string path = CreatePart("storage.CATPart", GetParam());
  ASSERT_NO_FATAL_FAILURE(SaveWithOneText(path));

  const std::vector<test::RawDirectoryRow> rows = test::ReadRawDirectory(file_.GetBytes());
  const auto parentOf = [&](const v5::C5ContainerEntry& entry) {
    return rows.at(entry.dataRow.value()).parent;
  };
  const v5::C5ContainerEntry* drafting = file_.FindContainer("CATDrwCont");
  ASSERT_NE(drafting, nullptr);
  std::vector<std::string> beside;
  std::vector<const v5::C5ContainerEntry*> annotationOwn;
  for (const v5::C5ContainerEntry& entry : file_.GetContainers()) {
    if (!entry.dataRow || &entry == drafting || parentOf(entry) != parentOf(*drafting)) continue;
    beside.push_back(entry.name);
    annotationOwn.push_back(&entry);
  }
  EXPECT_EQ(beside, (std::vector<std::string>{"V4AnndCont", "CATGEO3D", "CATDrwDefaultCont",
                                              "CGMGeom", "CATMFBRP"}));
  ASSERT_EQ(annotationOwn.size(), 5u);
  EXPECT_EQ(annotationOwn[1]->size, 0u);
  // One project flag through V5R16, two after.
  const auto sets = std::ranges::find_if(rows, [&](const test::RawDirectoryRow& row) {
    return row.name.ends_with("CATPropertySets") && row.parent == parentOf(*drafting);
  });
  ASSERT_NE(sets, rows.end());
  EXPECT_EQ(sets->data.size(), GetParam() <= 6 ? 72u : 94u);
  v5::C5GeomContext geometry;
  ASSERT_EQ(geometry.Read(file_.ReadContainer(annotationOwn[3])), v5::GeometryStatus::kOk)
      << geometry.GetError();
  EXPECT_EQ(geometry.GetRecordCount(), 0);
  EXPECT_EQ(file_.ReadContainer(annotationOwn[4]),
            AnnotationTailStream(DocumentReleaseOf(GetParam())));
  // The storage lists its eight streams from the last to the first, numbered down from its own
  // row's number plus eight: 38 in a part without selection sets, materials or named views.
  const Guid storage = StorageIdOf(rows.at(drafting->dataRow.value()).name);
  const auto table = std::ranges::find(rows, storage.StorageName(), &test::RawDirectoryRow::name);
  ASSERT_NE(table, rows.end());
  ASSERT_EQ(table->data.size(), 570u);
  ByteCursor in(table->data, ByteOrder::kBig);
  EXPECT_EQ(in.U32(), 570u);
  in.Skip(3);
  in.SetOrder(ByteOrder::kLittle);
  constexpr int kRow = 38;
  EXPECT_EQ(in.U16(), kRow);
  in.Skip(2);
  EXPECT_EQ(in.U32(), 8u);
  std::vector<std::string> children;
  for (int child = 8; child >= 1; --child) {
    in.Skip(4);  // The length of the record, counted from the next field.
    EXPECT_EQ(in.U16(), kRow + child);
    EXPECT_EQ(in.U32(), 2u);
    const std::size_t units = in.U16() / 2u;
    std::string name;
    for (std::size_t i = 0; i < units && in.Remaining() >= 2; ++i)
      if (const std::uint16_t unit = in.U16(); unit > 3) name += static_cast<char>(unit);
    children.push_back(name);
    if (child > 1) in.Skip(2);
  }
  std::vector<std::string> expected;
  for (const auto* entry :
       {annotationOwn[4], annotationOwn[3], annotationOwn[2], annotationOwn[1], annotationOwn[0]})
    expected.push_back("Cont_" + StorageIdOf(rows.at(entry->dataRow.value()).name).StorageName());
  expected.insert(expected.end(),
                  {"CATPropertySets", "CATStorageProperty", "Cont_" + storage.StorageName()});
  EXPECT_EQ(children, expected);

  // Each manager is identified in full, alike in every part, and states its links' version and
  // its links: the drafting standard the document's first, the annotation catalogue the first and
  // third and three that it counts back from the last of the annotations' own links. Through
  // V5R16 a manager's parent is 222.
  const bool flat = GetParam() <= 6;
  const struct {
    const v5::C5ContainerEntry* container;
    std::uint32_t serial;
    Bytes links;
    std::size_t count;
  } managers[] = {
      {annotationOwn[0], 0x94E, {0xE0, 0x67, 0xE8, 0xE0, 0x18}, 1},
      {annotationOwn[2], 0x957, {0x80, 0xD9, 0x19, 0x00, 0x00, 0xE8, 0xE0, 0x18}, 5},
  };
  for (const auto& manager : managers) {
    SCOPED_TRACE(manager.container->name);
    const Bytes stream = file_.ReadContainer(manager.container);
    const v5::CC5SpecBlock block(stream, v5::SpecContainer::kDrawing);
    EXPECT_EQ(block.GetStatus(), v5::SpecReadStatus::kDone) << block.GetError();
    Bytes identifier{0xFE, 0xF6};
    for (const std::uint8_t byte : Guid{0xAD82FA52, 0x550, 0x4435E9A9, manager.serial}.ToBytes())
      identifier.push_back(byte);
    EXPECT_NE(std::ranges::search(stream, identifier).begin(), stream.end());
    const std::vector<int> keys = ManagerLinkKeys(stream, manager.links, flat);
    // After the last object, the manager's links lead.
    if (flat) {
      const Bytes parent{0xDE, 0x04, 0xFE, 0xFE};
      EXPECT_NE(std::ranges::search(stream, parent).begin(), stream.end());
    }
    if (manager.count == 1) {
      EXPECT_EQ(keys, std::vector<int>{1});
    } else {
      ExpectAnnotationCatalogLinks(keys);
    }
  }
  // The font table follows the drafting standard's manager, not the drafting objects.
  const auto holdsTable = [](const Bytes& stream) {
    return std::ranges::search(stream, AsBytes("DrwMappingTable")).begin() != stream.end();
  };
  EXPECT_TRUE(holdsTable(file_.ReadContainer(annotationOwn[0])));
  EXPECT_FALSE(holdsTable(file_.ReadContainer(drafting)));
}

// A material's catalogues are linked before the annotations', which still count back from their
// own.
TEST_P(AnnotationsTest, AMaterialLeavesTheAnnotationsTheirOwnCatalogueLinks) {
  ApiRecord defaults;
  defaults.material = MaterialRecord{.name = "Steel"};
  const std::string path = CreatePart("material.CATPart", GetParam(), defaults);
  ASSERT_NO_FATAL_FAILURE(SaveWithOneText(path, "Arial (TrueType)"));
  ASSERT_NE(file_.FindContainer("CATMaterialCont"), nullptr);
  const v5::C5ContainerEntry* catalog = file_.FindContainer("CATDrwDefaultCont");
  ASSERT_NE(catalog, nullptr);
  ExpectAnnotationCatalogLinks(ManagerLinkKeys(file_.ReadContainer(catalog),
                                               {0x80, 0xD9, 0x19, 0x00, 0x00, 0xE8, 0xE0, 0x18},
                                               GetParam() <= 6));
  const v5::CC5SpecBlock standard(file_.ReadContainer("V4AnndCont"), v5::SpecContainer::kDrawing);
  EXPECT_EQ(standard.GetStatus(), v5::SpecReadStatus::kDone) << standard.GetError();
}

// A part's selection sets are one stream of the document's storage, which moves the annotation
// storage's row by one; the table numbers the storage by that row.
TEST_P(AnnotationsTest, TheAnnotationStorageFollowsASelectionSetsOneRow) {
  const std::string path = CreatePart("after-sets.CATPart", GetParam());
  ASSERT_EQ(Module::CreateSelectionSet("Set"), 1);
  ASSERT_NO_FATAL_FAILURE(SaveWithOneText(path));
  const std::vector<test::RawDirectoryRow> rows = test::ReadRawDirectory(file_.GetBytes());
  const v5::C5ContainerEntry* sets = file_.FindContainer("CATSelSetsCont");
  const v5::C5ContainerEntry* drafting = file_.FindContainer("CATDrwCont");
  ASSERT_TRUE(sets != nullptr && drafting != nullptr);
  // The sets' stream sits among the document's own streams, as the format's group does.
  constexpr std::uint32_t kDocumentStorage = 3;
  EXPECT_EQ(rows.at(sets->dataRow.value()).parent, kDocumentStorage);
  EXPECT_FALSE(rows.at(sets->dataRow.value() + 1).name.ends_with("CATStorageProperty"));
  const Guid storage = StorageIdOf(rows.at(drafting->dataRow.value()).name);
  const auto table = std::ranges::find(rows, storage.StorageName(), &test::RawDirectoryRow::name);
  ASSERT_NE(table, rows.end());
  ByteCursor in(table->data, ByteOrder::kBig);
  in.Skip(7);
  in.SetOrder(ByteOrder::kLittle);
  EXPECT_EQ(in.U16(), 39);
}

// The annotations' geometry stream holds no records, in the length of its release, and lists no
// default planes as shown (their three bodies would make it three bytes longer).
TEST(AnnotationGeometryStream, HasTheLengthOfItsRelease) {
  constexpr std::size_t kLengths[] = {110, 115, 124, 124, 124, 124, 124, 129, 130,
                                      130, 155, 156, 155, 157, 155, 179, 183};
  const Guid storage{0xAD82FA52, 0x550, 0x4435E9A9, 0x949};
  for (int release = 0; release <= 16; ++release) {
    SCOPED_TRACE(release + 10);
    const Bytes stream = AnnotationGeometryStream(DocumentReleaseOf(release), 0x4E51684F, storage);
    ASSERT_EQ(stream.size(), kLengths[release]);
    ByteCursor in(stream, ByteOrder::kLittle);
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U32(), stream.size() - 5);
    v5::C5GeomContext geometry;
    ASSERT_EQ(geometry.Read(stream), v5::GeometryStatus::kOk) << geometry.GetError();
    EXPECT_EQ(geometry.GetRecordCount(), 0);
    const auto identifier = storage.ToBytes();
    EXPECT_NE(std::search(stream.begin(), stream.end(), identifier.begin(), identifier.end()),
              stream.end());
  }
}

// A version by release, then nothing named.
TEST(AnnotationTailStream, FollowsTheRelease) {
  const struct {
    int release;
    std::uint8_t version;
    std::size_t size;
  } cases[] = {{10, 0x0A, 25}, {19, 0x0A, 25}, {20, 0x0C, 25}, {21, 0x0D, 29},
               {22, 0x0D, 29}, {23, 0x0E, 33}, {24, 0x0F, 33}, {26, 0x0F, 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    const Bytes tail = AnnotationTailStream(DocumentReleaseOf(c.release - 10));
    ASSERT_EQ(tail.size(), c.size);
    EXPECT_EQ(tail[0], c.version);
    EXPECT_EQ(tail[1], 0x00);
    EXPECT_EQ(tail[2], 0x01);
    EXPECT_TRUE(std::all_of(tail.begin() + 3, tail.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

TEST_P(AnnotationsTest, TargetsWithoutTheirDatumAndRepeatedHyperlinks) {
  const std::string path = CreatePart("links.CATPart", GetParam());
  Annotation3D datum = At(AnnotationKind::kDatum, 0, 0);
  datum.label = "A";
  Annotation3D target = At(AnnotationKind::kDatumTarget, 0, 0);
  target.datum = 1;
  Annotation3D lost = target;
  lost.datum = 7;
  Annotation3D flag = At(AnnotationKind::kFlagNote, 0, 0);
  flag.hyperlinks = {"http://a.example/x", "http://a.example/x"};
  Annotation3D second = flag;
  second.hyperlinks = {"http://a.example/x", "file:///b"};
  for (const Annotation3D& annotation : {datum, target, lost, flag, second})
    EXPECT_GT(Module::CreatePartAnnotation(annotation), 0);
  Annotation3D tooMany = flag;
  tooMany.hyperlinks.assign(kMaxHyperlinks + 1, "x");
  Annotation3D skewed = flag;
  skewed.place.yAxis = {0, 1, 1};
  Annotation3D noRows = At(AnnotationKind::kTolerance, 0, 0);
  Annotation3D oneTip = flag;
  oneTip.place.leaders = {{{1, 1}}};
  Annotation3D roughLeader = At(AnnotationKind::kRoughness, 0, 0);
  roughLeader.place.leaders = {{{0, 0}, {1, 1}}};
  for (const Annotation3D& refused : {tooMany, skewed, noRows, oneTip, roughLeader})
    EXPECT_EQ(Module::CreatePartAnnotation(refused), status::kRefused);

  const ReadBack read = SaveAndRead(path);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  std::vector<std::string> classes;
  std::vector<std::vector<int>> links;
  const v5::CC5SpecObject* datumObject = nullptr;
  for (const v5::CC5SpecObject* object : read.objects) {
    classes.emplace_back(object->GetDataClassName());
    if (object->GetDataClassName() == "CATTPSDatum") datumObject = object;
    if (const v5::CC5SpecObjectData* slots = object->FindPrivateData("FlagNoteBloc"))
      links.push_back(slots->ints);
  }
  // The refused ones left nothing behind: one view for each annotation written.
  EXPECT_EQ(std::ranges::count(classes, "CATTPSView"), 5);
  EXPECT_EQ(std::ranges::count(classes, "CATTPSTarget"), 1);
  EXPECT_EQ(std::ranges::count(classes, "CATTPSNonSemanticTarget"), 1);
  ASSERT_NE(datumObject, nullptr);
  const v5::CC5SpecObjectData* targets = datumObject->FindPrivateData("TargetsBloc");
  ASSERT_NE(targets, nullptr);
  ASSERT_EQ(targets->names.size(), 1u);
  EXPECT_EQ(part_->FindDataObjectById(targets->names[0])->GetDataClassName(), "CATTPSTarget");

  // One link for each text, that every slot of that text refers to.
  ASSERT_EQ(links.size(), 2u);
  ASSERT_EQ(links[0].size(), 2u);
  ASSERT_EQ(links[1].size(), 2u);
  EXPECT_EQ(links[0][0], links[0][1]);
  EXPECT_EQ(links[1][0], links[0][0]);
  EXPECT_NE(links[1][1], links[0][0]);
  const v5::CC5DocProp properties(file_.ReadStream("CATDocumentProperty"));
  std::vector<std::string> paths;
  for (int key = 1; key < 40; ++key)
    if (const v5::CC5DocPropStruct* entry = properties.FindEntry(key);
        entry != nullptr && entry->storedPath.find("example") != std::string::npos)
      paths.push_back(entry->storedPath);
  EXPECT_EQ(paths, std::vector<std::string>{"http://a.example/x"});
  EXPECT_EQ(properties.FindEntry(links[0][0])->storedPath, "http://a.example/x");
  EXPECT_EQ(properties.FindEntry(links[1][1])->storedPath, "file:///b");

  // Read back, each flag note names its documents, a repeated one as often as it was given.
  ASSERT_TRUE(read.set);
  std::vector<std::vector<std::string>> hyperlinks;
  for (const v5::annotation::AnnotationViewRecord& view : read.set->views)
    for (const v5::annotation::AnnotationRecord& annotation : view.annotations)
      if (annotation.kind == Kind::kFlagNote) hyperlinks.push_back(annotation.hyperlinks);
  EXPECT_EQ(hyperlinks,
            (std::vector<std::vector<std::string>>{{"http://a.example/x", "http://a.example/x"},
                                                   {"http://a.example/x", "file:///b"}}));
}

TEST_P(AnnotationsTest, CapturesAreNamedAndListWhatTheyShow) {
  const std::string path = CreatePart("captured.CATPart", GetParam());
  CQNRSolidBody solid;
  const int lump = test::MakeLump({test::MakeBoxShell({{0, 0, 0}, {10, 10, 10}})});
  EXPECT_GT(solid.CreateEntity(std::array{lump}), 0);
  EXPECT_EQ(Module::CreatePartNamedView({.name = "Top"}), 1);
  Annotation3D text = At(AnnotationKind::kText, 1, 1);
  text.text = "listed";
  EXPECT_EQ(Module::CreatePartAnnotation(text), 1);

  EXPECT_EQ(Module::CreateAnnotation({}), 1);
  EXPECT_EQ(Module::CreateAnnotation({.name = "Front", .hiddenText = "a {note}"}), 2);
  EXPECT_EQ(Module::CreateAnnotation({.name = "Front", .namedView = 1, .threeDState = true}), 3);
  EXPECT_EQ(Module::CreateAnnotation({.namedView = 2}), status::kBadNamedView);
  EXPECT_EQ(Module::CaptureWithAnnotations(2, std::array{1, 1, 9}), status::kOk);
  EXPECT_EQ(Module::CaptureWithAnnotations(4, std::array{1}), status::kBadCapture);
  // Body 9 is none, and a body given twice is listed once; ids that all name none are refused.
  // Before V5R16 a capture shows no body, whatever the ids.
  const bool keepsBodies = GetParam() >= 6;
  EXPECT_EQ(Module::CaptureWithBodies(3, std::array{1, 9, 1}),
            keepsBodies ? status::kOk : status::kCaptureTooEarly);
  EXPECT_EQ(Module::CaptureWithBodies(3, std::array{9, -1}),
            keepsBodies ? status::kUnknownBody : status::kCaptureTooEarly);
  EXPECT_EQ(Module::CaptureWithBodies(4, std::array{1}),
            keepsBodies ? status::kBadCapture : status::kCaptureTooEarly);
  const ReadBack read = SaveAndRead(path);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  const v5::CC5SpecBlock drafting(file_.ReadContainer("CATDrwCont"), v5::SpecContainer::kDrawing);
  const v5::CC5SpecBlock cameras(file_.ReadContainer("CATCameraContainer"),
                                 v5::SpecContainer::kCamera);
  v5::annotation::TPSBlocks tps{&*part_, &drafting, part_->GetLevel()};
  tps.camera = &cameras;
  // A capture without a text names the stream's empty text, which the first object's catalogue
  // links brought in as its third name, or from V5R19 its fourth.
  const Bytes stream = file_.ReadContainer("CATPrtCont");
  // The named view as an object of the camera container, which every part names the same: its
  // number there, behind the manager.
  Bytes namedView{0x11, 0x03, 0x22, 0x58, 0x61, 0x54, 0, 0,    0x09,
                  0x6C, 0x46, 0xD2, 0x55, 0xEC, 0,    0, 0x05, 0xFF};
  constexpr std::uint8_t kObject[] = {0x07, 0,   0,   0,   0x05, 0,    0x09, 0x02, 0, 0,   0, 0x05,
                                      'C',  'A', 'T', 'I', 'A',  0x0C, 0,    0,    0, 0,   0, 0,
                                      0,    0,   0,   0,   0x04, 0,    0,    0,    0, 0x81};
  namedView.insert(namedView.end(), std::begin(kObject), std::end(kObject));
  EXPECT_FALSE(std::ranges::search(stream, namedView).empty());
  if (GetParam() >= 7) {
    const std::uint8_t emptyText = GetParam() >= 9 ? 0x37 : 0x36;
    const Bytes noText{0x81, 0x81, 0x82, emptyText, 0x81, 0x81, 0x81,
                       0x08, 0xD5, 0x00, 0x82,      0x82, 0x81, 0x81};
    EXPECT_FALSE(std::ranges::search(stream, noText).empty());
  }

  std::vector<std::string> names;
  int textId = 0;
  for (const v5::CC5SpecObject* object : read.objects) {
    if (object->GetDataClassName() == "CATTPSText") textId = object->GetId();
    if (object->GetDataClassName() != "CATTPSCapture") continue;
    names.emplace_back(object->GetName());
    std::vector<std::string_view> blocks;
    for (const v5::CC5SpecObjectData& data : object->GetPrivateData()) blocks.push_back(data.name);
    using Blocks = std::vector<std::string_view>;
    const Blocks expected = GetParam() < 6 ? Blocks{"CaptureBloc", "CaptureViewBloc"}
                                           : Blocks{"CaptureBloc", "CaptureViewBloc", "3DView",
                                                    "AnnotBloc",   "PartBodyBloc",    "TextBloc"};
    EXPECT_EQ(blocks, expected);
    const v5::CC5SpecObjectData* text = object->FindPrivateData("TextBloc");
    if (text != nullptr && GetParam() >= 7 && names.size() == 2) {
      EXPECT_EQ(text->strings, std::vector<std::string_view>{"a {note}"});
    }
    const v5::CC5SpecObjectData* listed = object->FindPrivateData("CaptureBloc");
    ASSERT_NE(listed, nullptr);
    // From V5R16 a capture lists itself first.
    std::vector<int> annotations = listed->names;
    std::erase(annotations, object->GetId());
    EXPECT_EQ(annotations, names.size() == 2 ? std::vector<int>{textId} : std::vector<int>{})
        << object->GetName();
    // The bodies that the capture shows, by their names, as the reader of captures finds them.
    const std::unique_ptr<v5::annotation::CC5TPSShape> shape =
        v5::annotation::CreateShape(*object, tps);
    const auto* capture = dynamic_cast<const v5::annotation::CC5TPSCaptureInside*>(shape.get());
    ASSERT_NE(capture, nullptr);
    int count = 0;
    EXPECT_EQ(capture->GetBodyCount(count), v5::annotation::status::kDone);
    std::vector<std::string> bodies;
    for (int i = 0; i < count; ++i) {
      int id = 0;
      EXPECT_EQ(capture->GetBodyId(i, id), v5::annotation::status::kDone);
      const v5::CC5SpecObject* body = part_->FindEntryById(id);
      bodies.emplace_back(body != nullptr ? body->GetDisplayName() : "none");
    }
    EXPECT_EQ(bodies, names.size() == 3 && keepsBodies ? std::vector<std::string>{"PartBody"}
                                                       : std::vector<std::string>{});
    // The capture that names a view refers to its camera.
    v5::annotation::CaptureCamera camera;
    EXPECT_EQ(capture->GetCamera(camera), v5::annotation::status::kDone);
    EXPECT_EQ(
        camera.kind == 1 && camera.namedCamera != nullptr && camera.namedCamera->GetName() == "Top",
        names.size() == 3)
        << object->GetName();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Capture.1", "Front", "Front_2"}));
}

// A capture's visibility and layer, as its "VPGlobal" gives them from V5R16, and the layer it
// registers under its name. Layers outside 0 to 999 are ignored.
TEST_P(AnnotationsTest, CapturesStandOnTheirLayers) {
  const struct {
    bool shown;
    int layer;
    std::string layerName;
    v5::VisibilityMode mode;
    int readLayer;
  } cases[] = {
      {true, 300, "Dims", v5::VisibilityMode::kShown, 300},
      {false, kUnset, "", v5::VisibilityMode::kHidden, -1},
      {false, 1000, "Far", v5::VisibilityMode::kHidden, -1},
      {true, 999, "", v5::VisibilityMode::kShown, 999},
      {true, 7, "Seven/Up", v5::VisibilityMode::kShown, 7},
      {true, 8, std::string(256, 'n'), v5::VisibilityMode::kShown, 8},
  };
  const std::string path = CreatePart("layered.CATPart", GetParam());
  for (const auto& row : cases)
    ASSERT_GT(Module::CreateAnnotation(
                  {.shown = row.shown, .layer = row.layer, .layerName = row.layerName}),
              0);
  const ReadBack read = SaveAndRead(path);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  std::vector<const v5::CC5SpecObject*> captures;
  for (const v5::CC5SpecObject* object : read.objects)
    if (object->GetDataClassName() == "CATTPSCapture") captures.push_back(object);
  ASSERT_EQ(captures.size(), std::size(cases));
  const bool hasTrailer = GetParam() >= 6;
  for (std::size_t i = 0; i < captures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(captures[i]->GetLayer(), hasTrailer ? cases[i].readLayer : -1);
    // Without one a capture reads as shown.
    EXPECT_EQ(captures[i]->GetVisibilityMode(),
              hasTrailer ? cases[i].mode : v5::VisibilityMode::kShown);
  }
  std::map<int, std::string> layers;
  const v5::CC5StdBlock stored(file_.ReadContainer("CATStdCont"));
  for (const v5::CC5StdLayer& layer : stored.GetLayers()) layers[layer.number] = layer.name;
  EXPECT_EQ(layers.contains(300), hasTrailer);
  EXPECT_EQ(layers.contains(1000), false);
  if (hasTrailer) {
    EXPECT_EQ(layers.at(300), "Dims");
    EXPECT_EQ(layers.at(999), "Layer 999");
    EXPECT_EQ(layers.at(7), "Seven/Up");
    EXPECT_EQ(layers.at(8), "Layer 8");  // A name of 256 characters counts as none.
  }
}

// A capture's text is drawn in its own font and colour; from V5R16, in 3D, with its frame and its
// leader. The journal keeps every setting.
TEST_P(AnnotationsTest, CaptureTextsKeepTheirStyle) {
  CreatePart("styled.CATPart", GetParam());
  ASSERT_EQ(Module::EnableXmlJournal(std::nullopt), status::kOk);
  CaptureRecord capture{.hiddenText = "styled",
                        .leaderPosition = {1, 2},
                        .anchorPosition = 3,
                        .isLeader = true,
                        .text = {.fontSize = 5,
                                 .fontStyle = {1, 0, 0},
                                 .fontType = "SansSerif",
                                 .textColor = {255, 0, 0},
                                 .frameColor = {0, 0, 256},
                                 .frame = 2},
                        .threeDState = true,
                        .layer = 12,
                        .layerName = "Notes"};
  ASSERT_EQ(Module::CreateAnnotation(capture), 1);
  capture.threeDState = false;
  capture.hiddenText = "flat";
  ASSERT_EQ(Module::CreateAnnotation(capture), 2);
  const ReadBack read = SaveAndRead(PathOf("styled.CATPart"));
  EXPECT_EQ(read.problems, std::vector<std::string>{});

  std::map<std::string, int> counts;
  std::vector<std::string> texts;
  if (const v5::C5ContainerEntry* entry = file_.FindContainer("CATDrwCont")) {
    const v5::CC5SpecBlock drafting(file_.ReadContainer(entry), v5::SpecContainer::kDrawing);
    for (const v5::CC5SpecObject& object : drafting.GetEntries()) {
      ++counts[std::string(object.GetName())];
      if (const std::string_view rtf = object.GetStringAttribute("RTFString"); !rtf.empty())
        texts.emplace_back(rtf);
    }
  }
  const bool drawn = GetParam() >= 6;
  EXPECT_EQ(counts["DrwLeader"], drawn ? 1 : 0);
  EXPECT_EQ(counts["DrwAnnFrame"], drawn ? 1 : 0);
  ASSERT_EQ(texts.size(), drawn ? 2u : 0u);
  for (const std::string& rtf : texts) {
    EXPECT_NE(rtf.find("SansSerif"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos) << rtf;
  }

  const std::string text = test::ReadText(PathOf("styled.xml"));
  for (const char* expected :
       {"<LeaderPos>1.0000000000000000,2.0000000000000000</LeaderPos>\n<AnnotPos>",
        "<AnchorPos>3</AnchorPos>\n<IsLeader>1</IsLeader>\n</ViewSet>",
        "<Font>5.0000000000000000,1,0,0</Font>\n<Font_Type>SansSerif</Font_Type>",
        "<TextColor>255,0,0</TextColor>\n<FrameColor>0,0,256</FrameColor>\n</TextProperties>",
        "<Visibility>QNR_SHOW</Visibility>", "<LayerName>Notes</LayerName>\n<Layer>12</Layer>"})
    EXPECT_NE(text.find(expected), text.npos) << expected << " is not in " << text;
}

// The blocks of the first drafting data object of each class: their names and how many ints,
// doubles and texts each holds.
using BlockShape = std::tuple<std::string, std::size_t, std::size_t, std::size_t>;
std::map<std::string, std::vector<BlockShape>> DraftingDataShapes(const std::string& path) {
  std::map<std::string, std::vector<BlockShape>> shapes;
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::C5ContainerEntry* entry = file.FindContainer("CATDrwCont");
  if (entry == nullptr) return shapes;
  const v5::CC5SpecBlock drafting(file.ReadContainer(entry), v5::SpecContainer::kDrawing);
  for (const v5::CC5SpecObject* object : drafting.GetDataObjects()) {
    const auto [at, fresh] = shapes.try_emplace(std::string(object->GetDataClassName()));
    if (!fresh) continue;
    for (const v5::CC5SpecObjectData& data : object->GetPrivateData())
      at->second.emplace_back(data.name, data.ints.size(), data.doubles.size(),
                              data.strings.size());
  }
  return shapes;
}

class CorpusAnnotations : public WriterSession {};

// Each annotated real document: what our reader finds there, written into a new part, reads back
// with the same set, kinds, texts and places.
TEST_F(CorpusAnnotations, ReadAnnotationsAreWrittenBack) {
  SKIP_WITHOUT_CORPUS();
  const std::vector<test::CorpusCase> cases = test::CorpusCases("annotated");
  ASSERT_FALSE(cases.empty());
  int written = 0;
  // Welding symbols have no writer, so a document that holds them fails and is counted.
  test::ExpectShareToPass(cases, 0.5, [&](const test::CorpusCase& row) {
    const bool product = row.path.extension() == ".CATProduct";
    const auto original = ReadAnnotations(row.path.string(), product);
    ASSERT_TRUE(original.has_value());
    const Found expected = Flattened(*original);
    ASSERT_FALSE(expected.annotations.empty());
    // V5R10's layouts, the first with blocks, and V5R19, V5R21 and V5R26.
    for (const int release : {0, 7, 9, 11, 16}) {
      const std::string path = CreatePart(std::to_string(written++) + ".CATPart", release);
      for (const auto& view : original->views)
        for (const auto& annotation : view.annotations) {
          const std::optional<Annotation3D> rewritten = Rewritten(view, annotation);
          if (!rewritten) {
            ADD_FAILURE() << "no writer for the kind of " << annotation.name;
            continue;
          }
          EXPECT_GT(Module::CreatePartAnnotation(*rewritten), 0) << annotation.name;
        }
      Close();
      const auto back = ReadAnnotations(path, false);
      ASSERT_TRUE(back.has_value()) << release;
      const Found found = Flattened(*back);
      EXPECT_EQ(found.set, expected.set) << release;
      EXPECT_EQ(found.annotations, expected.annotations) << release;
      // What shows a dimension holds the lists that the real document's objects hold.
      EXPECT_EQ(DraftingDataShapes(path), DraftingDataShapes(row.path.string())) << release;
    }
  });
}

TEST_F(WriterSession, AnnotationsBelongToParts) {
  CreateProduct("assembly.CATProduct", 7);
  EXPECT_EQ(Module::CreatePartAnnotation({}), status::kNotAPart);
  EXPECT_EQ(Module::CreateAnnotation({}), status::kNotAPart);
  EXPECT_EQ(Module::CaptureWithAnnotations(1, std::array{1}), status::kNotAPart);
  Close();
}

}  // namespace
}  // namespace quilmora::writer
