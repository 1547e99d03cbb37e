// reading_test.cpp: the document manager, on parts that are written here as its fixtures.
#include "common/text.h"
#include "model-v5/documents/feature_iterator.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/node_object.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/entities/face.h"
#include "model-v5/material/material_document.h"
#include "support/files.h"
#include "test_part.h"

namespace quilmora::test {
namespace {

using namespace v5;
using Names = std::vector<std::string>;

// TestPart takes the release as an index, here the release number less 10: index 9 is read back by
// ProbeFile as release 19.
constexpr int kV5R14 = 4, kV5R19 = 9, kV5R26 = 16;

// Notes the solids that a walk reaches, and the bodies of the tree if it is walked by nodes.
class Walk : public CC5ExportEntityCreator {
 public:
  // The walk lives only as long as this call, so the part's pointer to it is cleared before
  // returning. Without that the part would be left pointing at a destroyed object.
  static Names Of(CC5Part& part, bool byNodes = false) {
    Walk walk(byNodes);
    part.SetEntityCreator(&walk);
    EXPECT_EQ(part.Export(), kExported);
    part.SetEntityCreator(nullptr);
    return walk.names_;
  }

  std::unique_ptr<CC5ExportEntity> CreateExporter(int type) override {
    // A solid is noted in either mode, a body or set of the tree only with byNodes. For any other
    // type no exporter is given.
    const bool node = type == node_type::kBody || type == node_type::kSet;
    if (type != entity_type::kBody && !(node && byNodes_)) return nullptr;
    return std::make_unique<Exporter>(names_, node ? "node " : "");
  }

 private:
  struct Exporter : CC5ExportEntity {
    Exporter(Names& list, std::string kind) : names(list), prefix(std::move(kind)) {}
    // An entity is noted when it is completed, not when it is entered, so a node comes after the
    // solid inside it: "Seen" precedes "node PartBody".
    int Complete() override {
      names.push_back(prefix + GetEntity()->GetName());
      return kExported;
    }
    // This refers to the list of the Walk that made the exporter, which must outlive it.
    Names& names;
    std::string prefix;
  };

  explicit Walk(bool byNodes) : byNodes_(byNodes) {}

  bool byNodes_;
  Names names_;
};

// Two boxes: "Seen" on layer 2 and "Unseen" on layer 3, with a filter "Few" for layer 2.
class TwoBoxes {
 public:
  explicit TwoBoxes(int release) : part_(release) {
    writer::CQNRSolidBody solid;
    for (const int layer : {2, 3}) {
      // The height follows the layer, 6 for "Seen" and 9 for "Unseen", so the two boxes differ in
      // size.
      const int lump = MakeLump({MakeBoxShell({{0, 0, 0}, {1, 2, 3.0 * layer}})});
      const int id = solid.CreateEntity({&lump, 1}, {}, layer == 2 ? "Seen" : "Unseen");
      if (layer == 2) seenId_ = id;
      EXPECT_EQ(solid.SetLayer(layer), 0);
    }
    // The handle now stands for the entity it made last, so only "Unseen" is hidden.
    EXPECT_EQ(solid.SetVisibility(writer::kHidden), 0);
    EXPECT_EQ(writer::CCatV5Module::CreateFilter(std::array{2}, "Few", writer::kShown), 0);
    // This writes the file that Path names. Nothing can be opened or patched before it, and what
    // it reads back is not needed here.
    part_.SaveAndRead();
  }

  std::string Path() const { return part_.Path().string(); }
  int SeenId() const { return seenId_; }

  // The file is opened again at each call, so damage done by Patch shows in parts opened after it.
  // Only the document is handed out; a test that needs the status or the error text asks the
  // manager itself.
  std::unique_ptr<CC5PartInside> Open(VisibilityFilter filter = VisibilityFilter::kShown) const {
    return C5GetManager()
        .OpenPart(Path(), {.readVisu = true, .readSpec = true, .visibility = filter})
        .document;
  }

  // Overwrites the bytes of a container at `offset`, or else at the first `old` in it.
  void Patch(std::string_view container, std::string_view old, std::string_view text,
             std::size_t offset = 0) const {
    C5File file;
    ASSERT_EQ(file.Open(part_.Path()), 0);
    // The container's bytes as read are searched for in the raw file, to learn where they lie
    // there.
    const Bytes content = file.ReadContainer(container);
    std::string bytes = ReadText(part_.Path());
    // The offset is added to the place where `old` is found. As many bytes are replaced as are
    // written, so nothing after them moves and the rest of the file keeps its positions.
    bytes.replace(bytes.find(AsText(content)) + AsText(content).find(old) + offset, text.size(),
                  text);
    WriteText(part_.Path(), bytes);
  }

 private:
  TestPart part_;
  int seenId_ = 0;
};

TEST(PartReading, WalksTheBodiesThatTheVisibilityFilterAdmits) {
  for (const int release : {0, kV5R14, kV5R19, kV5R26}) {
    SCOPED_TRACE(release);
    const TwoBoxes boxes(release);
    EXPECT_EQ(Walk::Of(*boxes.Open()), Names{"Seen"});
    EXPECT_EQ(C5GetLibraryState(), library_state::kClear);
    EXPECT_EQ(Walk::Of(*boxes.Open(VisibilityFilter::kHidden)), Names{"Unseen"});
    EXPECT_EQ(Walk::Of(*boxes.Open(VisibilityFilter::kAll)), (Names{"Seen", "Unseen"}));
    // The filter admits solids and not nodes: "Body.2" is still reached, although its solid is
    // hidden and is not listed.
    EXPECT_EQ(Walk::Of(*boxes.Open(), true), (Names{"Seen", "node PartBody", "node Body.2"}));
    EXPECT_EQ(Walk::Of(*boxes.Open(VisibilityFilter::kHidden), true),
              (Names{"node PartBody", "Unseen", "node Body.2"}));
  }
}

TEST(PartReading, CurrentLayerFilterDecidesWhichBodiesItAllows) {
  const TwoBoxes boxes(kV5R19);
  const auto allowed = [&] {
    const auto part = boxes.Open();
    std::vector<bool> answers;
    // The bodies come in the order of the tree, so the first answer is for the body of "Seen" and
    // the second for that of "Unseen".
    for (const CC5SpecObject* body : part->GetFeatureTree()->GetBodyTree().GetBodies())
      answers.push_back(part->GetPartData()->GetVisibility().LayerFilterAllows(*body));
    return answers;
  };
  EXPECT_EQ(allowed(), (std::vector{true, true}));
  // The current filter's name is exchanged for one of the same length. "Few" admits layer 2 alone,
  // so the body whose solid is on layer 3 is no longer allowed.
  boxes.Patch("CATStdCont", "All", "Few");
  EXPECT_EQ(allowed(), (std::vector{true, false}));
}

TEST(PartReading, DamageCostsOnlyItsContainerAndIsReported) {
  constexpr const char* kMark = "\x7F\x7F\x7F\x7F";
  const struct {
    const char *container, *text;
    std::size_t offset;
    int state;
    // Damage to the feature tree or to the naming still leaves one solid to walk, though no longer
    // under its name. Only damaged geometry leaves none.
    Names solids;
    // 1 means that an iterator was handed out, 12 that the tree or its naming is damaged. A tree
    // that was never asked for answers 16, as a later test shows.
    int iterator;  // What asking for the feature iterator answers.
    bool tree;     // Whether any of the feature tree is kept.
    bool others;   // Whether the product container and the naming, which refer to it, are read.
  } cases[] = {
      {"CATPrtCont", "XXXX", 0, library_state::kPartContainerFailed, {""}, 12, false, false},
      {"CATPrtCont", kMark, 800, library_state::kPartContainerFailed, {""}, 12, true, false},
      {"CATMFBRP", kMark, 7, library_state::kBrepNamingFailed, {""}, 12, true, true},
      {"CATStdCont", kMark, 12, library_state::kClear, {"Seen"}, 1, true, true},
      {"CGMGeom",
       "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F",
       28,
       library_state::kLoadFailed,
       {},
       1,
       true,
       true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.container) + " " + std::to_string(row.offset));
    const TwoBoxes boxes(kV5R19);
    boxes.Patch(row.container, "", row.text, row.offset);
    const auto part = boxes.Open();
    ASSERT_NE(part, nullptr);
    // The library's state is shared by all documents and tells of the last opening, so it is
    // checked before anything else is opened. The part keeps the same state for itself.
    EXPECT_EQ(C5GetLibraryState(), row.state);
    EXPECT_EQ(part->GetState(), row.state);
    // Every row reports exactly one problem, also the one for CATStdCont, whose state stays clear.
    // That damage can be learnt from the list of problems alone.
    EXPECT_EQ(part->GetProblems().size(), 1u);
    EXPECT_EQ(Walk::Of(*part), row.solids);
    std::unique_ptr<CC5Iterator> iterator;
    EXPECT_EQ(part->CreateIterator(iterator), row.iterator);
    EXPECT_EQ(iterator != nullptr, row.iterator == 1);
    // The same container gives both answers: damage at its start leaves no tree, while damage at
    // byte 800 leaves some of it. Neither remnant is enough for an iterator.
    EXPECT_EQ(part->GetFeatureTree() != nullptr, row.tree);
    EXPECT_EQ(part->GetSpecBlock(ContainerKind::kProduct) != nullptr, row.others);
    EXPECT_EQ(part->GetBrepBlock() != nullptr, row.others);
  }
}

// What survives of a damaged tree may be its root object, which does not say which product this is.
TEST(PartReading, ADamagedProductOrFeatureTreeGivesNoProductInfo) {
  constexpr const char* kMark = "\x7F\x7F\x7F\x7F";
  // An undamaged part does give its product info, so a refusal below comes from the damage.
  EXPECT_EQ(TwoBoxes(kV5R19).Open()->CreatePartProductInfo().value().GetPartNumber(), "Test");
  const struct {
    const char* container;
    std::size_t offset;
    bool rootKept;  // Whether the damaged block still has its root object.
  } cases[] = {
      {"CATProdCont", 0, false}, {"CATProdCont", 150, false}, {"CATProdCont", 180, true},
      {"CATPrtCont", 0, false},  {"CATPrtCont", 800, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.container) + " " + std::to_string(row.offset));
    const TwoBoxes boxes(kV5R19);
    boxes.Patch(row.container, "", kMark, row.offset);
    const auto part = boxes.Open();
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->CreatePartProductInfo());
    EXPECT_NE(part->GetState(), library_state::kClear);
    // The container is a C string, so one side is made a string view to compare the characters and
    // not the pointers.
    if (row.container == std::string_view("CATProdCont")) {
      const CC5SpecBlock* block = part->GetSpecBlock(ContainerKind::kProduct);
      // A block that is gone altogether counts as one without a root. At offset 180 the root is
      // kept, and the info is refused all the same.
      EXPECT_EQ(block != nullptr && block->GetRootObject() != nullptr, row.rootKept);
    }
  }
}

TEST(PartReading, HandsOutAFeatureIteratorOnlyOverAFeatureTree) {
  const TwoBoxes boxes(kV5R19);
  std::unique_ptr<CC5Iterator> iterator;
  EXPECT_EQ(boxes.Open()->CreateIterator(iterator), 1);
  ASSERT_NE(iterator, nullptr);
  int count = 0;
  iterator->GetNameCount(count);
  Names names(static_cast<std::size_t>(count));
  for (int key = 0; key < count; ++key)
    iterator->GetName(key, names[static_cast<std::size_t>(key)]);
  // Each body is followed by one more entry. Body.2 is listed although its solid is hidden, so the
  // visibility filter of the opening does not narrow the iterator.
  EXPECT_EQ(names, (Names{"PartBody", "NONE.0", "Body.2", "NONE.0"}));
  const auto bare =
      C5GetManager().OpenPart(boxes.Path(), {.readVisu = true, .readSpec = false}).document;
  // The iterator passed in still holds the one from above. A refusal must reset it, so that a
  // caller cannot go on with an iterator of another document.
  EXPECT_EQ(bare->CreateIterator(iterator), 16);
  EXPECT_EQ(iterator, nullptr);
}

// What the appearance accessors answer for a feature, each as its result and its output.
struct Appearance {
  int colourResult;
  Rgb colour;
  int meshShowResult, meshShow;
  int inheritedShowResult, inheritedShow;
  int flagsResult, flags;

  static Appearance Of(const CC5PartInside& part, int id) {
    // All members start from fixed values, so an output that an accessor leaves alone compares the
    // same in every run.
    Appearance found{};
    found.colourResult = part.GetDisplayColor(id, found.colour);
    found.meshShowResult = part.GetMeshShow(id, found.meshShow);
    found.inheritedShowResult = part.GetInheritedShow(id, found.inheritedShow);
    found.flagsResult = part.GetFeatureFlags(id, found.flags);
    return found;
  }
  // Results and outputs are compared in one go, so a row also fails when an accessor refuses
  // correctly but leaves the wrong output.
  bool operator==(const Appearance&) const = default;
};

// GoogleTest finds this by its name and the argument's type, and prints a failed row as "result
// (r, g, b) result/show result/show result/flags" instead of raw bytes.
void PrintTo(const Appearance& a, std::ostream* out) {
  *out << a.colourResult << " (" << a.colour.red << ", " << a.colour.green << ", " << a.colour.blue
       << ") " << a.meshShowResult << "/" << a.meshShow << " " << a.inheritedShowResult << "/"
       << a.inheritedShow << " " << a.flagsResult << "/" << a.flags;
}

TEST(PartReading, AppearanceOfFeaturesById) {
  // The part, its first body, and the hidden solid in the second body, which is shown.
  enum Feature { kPart, kBody, kUnseenSolid, kUnknown };
  constexpr Rgb kUnset{-1, -1, -1};
  // In the results, -1 stands for an id that the tree does not hold and -2002 for a damaged tree.
  const struct {
    const char* what;
    Feature feature;
    bool readVisu = true;
    bool damaged = false;
    // The values follow the order of Appearance's members. For the hidden solid, 1, 0 and then 1,
    // 1 say that its own show is off while the inherited one is on, as its body is shown.
    Appearance expected;
  } cases[] = {
      {"body", kBody, true, false, {1, default_colour::kBody, 1, 1, 1, 1, 1, 4}},
      {"hidden solid", kUnseenSolid, true, false, {0, kUnset, 1, 0, 1, 1, 1, 0xCD}},
      {"part", kPart, true, false, {0, kUnset, 0, -1, 1, 0, 0, 0}},
      {"unknown id", kUnknown, true, false, {-1, kUnset, -1, -1, -1, 0, -1, 0}},
      // Without graphic properties, colour and mesh show have other defaults.
      {"hidden solid, no visualisation",
       kUnseenSolid,
       false,
       false,
       {0, default_colour::kEntity, 1, 0, 1, 1, 1, 0xCD}},
      {"unknown id, no visualisation",
       kUnknown,
       false,
       false,
       {-1, default_colour::kEntity, -1, 0, -1, 0, -1, 0}},
      {"damaged feature tree", kBody, true, true, {-2002, kUnset, -2002, -1, -2002, 0, -2002, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const TwoBoxes boxes(kV5R19);
    // The ids, from the tree as written.
    const auto intact =
        C5GetManager().OpenPart(boxes.Path(), {.readVisu = true, .readSpec = true}).document;
    const CC5SpecBlock& tree = *intact->GetFeatureTree();
    const int unseenSolid = tree.GetBodyTree().GetBodies()[1]->GetFeatureList()[0]->GetId();
    // The order must be that of the enum Feature, whose values index this array. The last id is
    // one that the tree does not hold.
    const int ids[] = {tree.GetMainObject()->GetId(), tree.GetBodyTree().GetBodies()[0]->GetId(),
                       unseenSolid, 999999};
    // The damage is done only after the ids have been read, since a damaged tree could no longer
    // give them.
    if (row.damaged) boxes.Patch("CATPrtCont", "", "XXXX");
    const auto part = C5GetManager()
                          .OpenPart(boxes.Path(), {.readVisu = row.readVisu, .readSpec = true})
                          .document;
    EXPECT_EQ(Appearance::Of(*part, ids[row.feature]), row.expected);
  }
  // Without a feature tree there is nothing to ask.
  const TwoBoxes boxes(kV5R19);
  const auto bare =
      C5GetManager().OpenPart(boxes.Path(), {.readVisu = true, .readSpec = false}).document;
  ASSERT_EQ(bare->GetFeatureTree(), nullptr);
  // Any id would do here. A tree that was not read answers 0 throughout, unlike the -1 for an
  // unknown id or the -2002 for a damaged tree.
  EXPECT_EQ(Appearance::Of(*bare, 9), (Appearance{0, kUnset, 0, -1, 0, 0, 0, 0}));
}

TEST(PartReading, NurbsConversionModeKeepsOnlyKnownModes) {
  const TwoBoxes boxes(kV5R19);
  const auto part = boxes.Open();
  EXPECT_EQ(part->GetNurbsConversionMode(), 0);
  std::vector<int> kept;
  // Each unknown mode comes after a known one other than 0, or after 0 itself: 3 leaves 2 in
  // place, -1 leaves 1, and 7 leaves 0. An unknown mode is thus ignored and does not reset the
  // setting.
  for (const int mode : {2, 3, 1, -1, 0, 7}) {
    part->SetNurbsConversionMode(mode);
    kept.push_back(part->GetNurbsConversionMode());
  }
  EXPECT_EQ(kept, (std::vector{2, 2, 1, 1, 0, 0}));
}

TEST(PartReading, ProbesByContentAndSaysWhyItRefuses) {
  const TwoBoxes boxes(kV5R19);
  CC5Manager& manager = C5GetManager();
  // The copy is still a part in its content, and only its extension claims to be a product.
  const std::string misnamed = boxes.Path() + ".CATProduct";
  std::filesystem::copy_file(boxes.Path(), misnamed);
  const C5ProbeResult probe = manager.ProbeFile(misnamed);
  EXPECT_EQ(probe.type, DocumentType::kPart);
  EXPECT_EQ(probe.release, 19);
  EXPECT_FALSE(probe.extensionMatches);
  // value() insists that there is data for the copy, since two empty answers would also compare
  // equal.
  EXPECT_EQ(manager.GetDocumentData(misnamed).value(), manager.GetDocumentData(boxes.Path()));

  const auto shared = manager.OpenPartByName(boxes.Path());
  ASSERT_NE(shared, nullptr);
  // One document is shared by all spellings of a path: a backslash for the slash and capitals in
  // the file name still find the part that is already open.
  EXPECT_EQ(manager.OpenPartByName(ReplaceAll(boxes.Path(), "/Test.", "\\TEST.")), shared);

  EXPECT_EQ(manager.OpenPart(boxes.Path() + ".gone").status, manager_status::kFileMissing);
  // The content is kept in memory because the loop below overwrites the file at each turn.
  const std::string whole = ReadText(misnamed);
  for (const auto& [content, type] :
       {std::pair{whole.substr(0, whole.size() / 2), DocumentType::kUnreadable},
        {"", DocumentType::kUnreadable},
        {"V5_CFV1" + whole.substr(7), DocumentType::kRefused}}) {
    WriteText(misnamed, content);
    // A file that breaks off is unreadable, whereas one with only its first seven bytes changed is
    // refused. Opening either gives no document but a text that says why.
    EXPECT_EQ(manager.ProbeFile(misnamed).type, type);
    const Opened<CC5PartInside> opened = manager.OpenPart(misnamed);
    EXPECT_EQ(opened.document, nullptr);
    EXPECT_NE(opened.error, "");
  }
}

// Drawings and material catalogues are opened through the manager too: a missing file, or one of
// another type, gives no document, each with its own answer.
TEST(PartReading, OpensOnlyDrawingsAndCataloguesAsSuch) {
  const TwoBoxes boxes(kV5R19);
  CC5Manager& manager = C5GetManager();
  const std::string gone = boxes.Path() + ".gone";
  EXPECT_EQ(C5ProbeFileType(boxes.Path()), DocumentType::kPart);
  EXPECT_EQ(C5ProbeFileType(gone), DocumentType::kMissing);

  const Opened<CC5DrwDocumentInside> missing = manager.OpenDrawing(gone);
  EXPECT_EQ(missing.status, manager_status::kFileMissing);
  EXPECT_EQ(missing.document, nullptr);
  const Opened<CC5DrwDocumentInside> part = manager.OpenDrawing(boxes.Path());
  // The status is kOk even though no drawing comes back, so a caller has to test the document and
  // not the status alone.
  EXPECT_EQ(part.status, manager_status::kOk);
  EXPECT_EQ(part.document, nullptr);
  // A missing catalogue leaves the state alone, even one that any later failure replaces.
  C5SetLibraryState(library_state::kClear);
  C5SetLibraryState(library_state::kCgrFailed);
  EXPECT_EQ(manager.OpenMaterialDocument(gone).status, manager_status::kFileMissing);
  EXPECT_EQ(manager.OpenMaterialDocument(gone).document, nullptr);
  EXPECT_EQ(C5GetLibraryState(), library_state::kCgrFailed);
  // A part opened as a catalogue is one without families, and without a catalogue's identifier.
  const Opened<CC5MaterialDocumentInside> catalogue = manager.OpenMaterialDocument(boxes.Path());
  ASSERT_NE(catalogue.document, nullptr);
  EXPECT_EQ(catalogue.document->GetFamilyCount(), std::nullopt);
  EXPECT_EQ(catalogue.document->GetContainerId(), std::nullopt);
  // Unlike the missing file, an opening that succeeds clears the failure left from before.
  EXPECT_EQ(C5GetLibraryState(), library_state::kClear);
}

// What callers hand over is kept by id, found by the record of its owner group, and released by
// id at once.
TEST(PartReading, KeepsHandedOverEntitiesByIdAndOwner) {
  const TwoBoxes boxes(kV5R19);
  const auto part = boxes.Open();
  CC5PartData& data = *part->GetPartData();
  CC5Group* const group = data.FindGroup(boxes.SeenId());
  ASSERT_NE(group, nullptr);
  CC5Group& seen = *group;
  // Ids and records are different numbers: the id names an entity of the file, and the record is
  // its place in the geometry. An id without a record gives -1.
  EXPECT_EQ(data.FindMappedIndex(boxes.SeenId()), seen.GetRecord());
  EXPECT_EQ(data.FindMappedIndex(-5), -1);
  EXPECT_EQ(data.GetSpecFamily(-5), -1);
  const CC5SpecObject* feature = data.GetGeometry().FindFeature(boxes.SeenId());
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(data.GetSpecFamily(feature->GetId()), catalog::kMechanical);

  std::unique_ptr<CC5Entity> first = seen.GetMember(0);
  ASSERT_NE(first, nullptr);
  // Ownership moves to the part's data below, so the address is kept here only to tell the two
  // objects apart.
  CC5Entity* const member = first.get();
  // Each call of GetMember makes an object of its own, so two entities with the same owner are now
  // kept under id 7. The look-up must return the earlier one.
  data.MapEntity(7, seen.GetMember(0));
  data.MapEntity(7, std::move(first));
  EXPECT_NE(data.FindEntityByRecord(7, seen.GetRecord()), nullptr);
  EXPECT_NE(data.FindEntityByRecord(7, seen.GetRecord()), member) << "the first handed over";
  EXPECT_EQ(data.FindEntityByRecord(7, seen.GetRecord() + 1), nullptr);
  EXPECT_EQ(data.FindEntityByRecord(8, seen.GetRecord()), nullptr);
  // Null adds nothing but releases all that is kept under the id, so pointers found earlier under
  // id 7 must not be used after this.
  data.MapEntity(7, nullptr);
  EXPECT_EQ(data.FindEntityByRecord(7, seen.GetRecord()), nullptr);
}

// The volume of the box "Seen", as a record of the geometry.
int SeenVolume(const TwoBoxes& boxes, CC5PartInside& part) {
  const C5GeomContext& geometry = part.GetContext();
  // GetLink takes and returns records. The first link of the body leads to its lump and the lump's
  // first link to the volume. The id must be that of a solid in this part, as the group is used
  // unchecked.
  return geometry.GetLink(
      geometry.GetLink(part.GetPartData()->FindGroup(boxes.SeenId())->GetRecord(), 0), 0);
}

TEST(PartReading, FindsTheEndPointOfTheEdgeThatACurveSupports) {
  const TwoBoxes boxes(kV5R19);
  const auto part = boxes.Open();
  CC5PartData& data = *part->GetPartData();
  const C5GeomContext& geometry = part->GetContext();
  const int volume = SeenVolume(boxes, *part);
  // From the volume the first links lead to its shell and to that shell's first face. The record
  // is then turned into an id, which GetFaceEdges and the Find calls expect.
  const int face = geometry.GetId(geometry.GetLink(geometry.GetLink(volume, 0), 0));
  const std::vector<int> edges = CC5MfBrpBody(geometry, volume).GetFaceEdges(face);
  ASSERT_EQ(edges.size(), 4u);
  for (const int id : edges) {
    CC5CurveSegment& edge = *data.FindEdge(id);
    // The point is sought by the id of the curve under the edge and not by the edge's own id.
    CC5PointOnCurve* point = data.FindMappedPointOnCurve(geometry.GetId(edge.GetSupportRecord()));
    ASSERT_NE(point, nullptr) << id;
    EXPECT_LT(Distance(point->GetCoordinates().value(), edge.GetEndPoint().value()), 1e-9) << id;
  }
  // A face's id is valid but names no curve, so no point is found for it.
  EXPECT_EQ(data.FindMappedPointOnCurve(face), nullptr);
}

// Two triangles on one plane whose first sides are two edges, the first made first, on one edge
// curve and p-curve: a vertex sought by that curve's id is the first edge's end point, where no
// vertex has that id.
TEST(PartReading, AVertexIsFirstTheEndPointOfTheFirstEdgeOnACurveOfItsId) {
  using namespace writer;
  TestPart written(kV5R19);
  const int plane = CQNRPlanarSurface().CreateEntity({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const std::array<Vec2, 3> corners{{{0, 0}, {3, 0}, {3, 4}}};
  const HandMadeLoop triangle = MakeTriangleByHand(plane, corners);
  const std::array<LoopElement, 3>& first = triangle.elements;
  std::array<LoopElement, 3> second = first;
  // The second triangle gets an edge of its own for side 0, on the same curve, p-curve and
  // vertices as the first. Its other two sides keep the first triangle's edges and get new
  // p-curves instead.
  second[0].edge =
      CQNREdge().CreateEntity(triangle.curves[0], triangle.vertices[0], triangle.vertices[1]);
  for (int i = 1; i < 3; ++i)
    second[i].pcurve = Segment(plane, corners[i], corners[(i + 1) % 3]).pcurve;
  std::vector<OrientedId> faces;
  for (const auto& loop : {first, second}) {
    const int made = CQNRLoop().CreateEntityOldMethod(loop, plane, true, true);
    faces.push_back({CQNRFace().CreateEntityOldMethod(plane, {&made, 1}, true)});
  }
  const int shell = CQNRShell().CreateEntityOldMethod(faces);
  CQNRSheetBody().CreateEntity({&shell, 1});
  written.SaveAndRead();

  const auto part = C5GetManager()
                        .OpenPart(written.Path().string(), {.readVisu = true, .readSpec = true})
                        .document;
  ASSERT_NE(part, nullptr);
  CC5PartData& data = *part->GetPartData();
  const C5GeomContext& geometry = part->GetContext();
  std::vector<int> edges;
  std::map<int, std::vector<int>> bySupport;
  // Every record is tried, and those that are no edge give null. Four edges are found, on three
  // curves.
  for (int i = 0; i < geometry.GetRecordCount(); ++i)
    if (CC5CurveSegment* edge = data.FindEdge(geometry.GetId(i))) {
      edges.push_back(geometry.GetId(i));
      bySupport[geometry.GetId(edge->GetSupportRecord())].push_back(geometry.GetId(i));
    }
  // Only the curve of side 0 carries two edges; the other two curves carry one each.
  const auto shared =
      std::ranges::find_if(bySupport, [](auto& row) { return row.second.size() == 2; });
  ASSERT_NE(shared, bySupport.end());
  const int curve = shared->first;

  CC5PointOnCurve* point = data.FindMappedPointOnCurve(curve);
  ASSERT_NE(point, nullptr);
  // The lower id belongs to the edge that was made first, and the point must be that edge's.
  EXPECT_EQ(point->GetOwnerGroup(), data.FindEdge(std::ranges::min(shared->second)));
  EXPECT_EQ(data.FindVertex(curve), nullptr);
  EXPECT_EQ(data.FindResolvedCell(CellQuery::Kind::kVertex, curve), point);
  // A direct look-up names a cell, which a curve is not.
  EXPECT_EQ(data.FindResolvedCell(CellQuery::Kind::kDirect, curve), nullptr);
  // A vertex's own id still finds the vertex, asked for as one or directly.
  const int vertex = geometry.GetLink(geometry.FindRecord(edges[0]), edge_link::kStartVertex);
  for (const auto kind : {CellQuery::Kind::kVertex, CellQuery::Kind::kDirect})
    EXPECT_EQ(data.FindResolvedCell(kind, geometry.GetId(vertex)),
              data.FindVertex(geometry.GetId(vertex)));
  // Without this check the comparisons above would also pass if both sides were null.
  EXPECT_NE(data.FindVertex(geometry.GetId(vertex)), nullptr);
}

TEST(PartReading, GenericNamesResolveToTheCellsOfABox) {
  using enum CellQuery::Kind;
  const TwoBoxes boxes(kV5R19);
  const auto part = boxes.Open();
  CC5PartData& data = *part->GetPartData();
  const C5GeomContext& geometry = part->GetContext();
  const int volume = SeenVolume(boxes, *part);
  const CC5MfBrpBody body(geometry, volume);
  const CC5BrpNameResolver& resolver =
      *data.GetResolver(*data.GetGeometry().FindFeature(boxes.SeenId()));

  const int face = geometry.GetId(geometry.GetLink(geometry.GetLink(volume, 0), 0));
  const std::string name = data.GetBrepName(*data.FindFace(face));
  const std::vector<int> edges = body.GetFaceEdges(face);
  Names ring;
  // The neighbours come in the order of the face's edges, so ring[1] lies across edges[1]. The
  // checks below depend on this pairing.
  for (const int neighbour : body.GetAdjacentFaces(face))
    ring.emplace_back(resolver.NameOfId(neighbour));
  ASSERT_EQ(ring.size(), 4u);

  EXPECT_EQ(resolver.Resolve({kFaces, {{name, ring[2]}}}).ids, std::vector{face});
  // ring[0] and ring[2] are on opposite sides of the box and share no edge, so the pair names
  // nothing.
  EXPECT_TRUE(resolver.Resolve({kFaces, {{ring[0], ring[2]}}}).ids.empty());
  const Names words = {"Z", "I", "S", name, "S", ring[1]};
  // The face and its neighbour ring[1] meet in one edge alone, which is the second of the face's
  // edges.
  EXPECT_EQ(resolver.Resolve(CellQuery::FromWords(words).value()).ids, std::vector{edges[1]});
  EXPECT_EQ(data.FindResolvedCell(kEdges, edges[1])->GetId(), edges[1]);

  // Three faces that meet name a single corner, here the one between edges[0] and edges[1]. It
  // must therefore be an end of both.
  const std::vector<int> corner = resolver.Resolve({kVertex, {{name}, {ring[0]}, {ring[1]}}}).ids;
  ASSERT_EQ(corner.size(), 1u);
  for (const int edge : {edges[0], edges[1]})
    EXPECT_EQ(std::ranges::count(CollectEdgeVertexIds(geometry, edge), corner[0]), 1);

  // The chain may begin at any neighbour, here at ring[1], as long as the names go round the face
  // in order. Exchanging two of them puts opposite sides next to each other, and two names alone
  // do not go all the way round.
  EXPECT_TRUE(resolver.IsInNamedChain(face, body, {ring[1], ring[2], ring[3], ring[0]}));
  EXPECT_FALSE(resolver.IsInNamedChain(face, body, {ring[0], ring[2], ring[1], ring[3]}));
  EXPECT_FALSE(resolver.IsInNamedChain(face, body, {ring[0], ring[1]}));
}

}  // namespace
}  // namespace quilmora::test
