// part_document_test.cpp: a part's container and specification tree read back at every release.
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/layer_filters.h"
#include "model-v5/documents/manager.h"
#include "model-v5/spec/spec_block.h"
#include "session_test.h"
#include "writer-v5/api/wire_handles.h"
#include "writer-v5/cgr/cgr_document.h"
#include "writer-v5/part/part.h"

namespace quilmora::writer {
namespace {

using v5::CC5SpecObject;
using Names = std::vector<std::string>;

// Builds a part, saves it and reads two of its containers back. Whatever Object or a feature list
// returns points into part_ or product_, which live as long as the test.
class PartDocument : public WriterAtRelease {
 protected:
  // The tree belongs to the open part. The reference must not be used after SaveAndRead, which
  // closes that part.
  PartTree& Create(const ApiRecord& defaults = {}) {
    path_ = CreatePart("bracket.CATPart", GetParam(), defaults);
    return CurrentPart()->Tree();
  }

  // An assertion that fails in here leaves just this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void SaveAndRead() {
    Close();
    ASSERT_EQ(file_.Open(path_), 0) << file_.GetError();
    // The features are in the part's container; the part number, the properties and the
    // publications are in the product's.
    part_.emplace(file_.ReadContainer("CATPrtCont"), v5::SpecContainer::kPart);
    product_.emplace(file_.ReadContainer("CATProdCont"), v5::SpecContainer::kProductDocument);
    for (const v5::CC5SpecBlock* block : {&*part_, &*product_}) {
      ASSERT_EQ(block->GetStatus(), v5::SpecReadStatus::kDone) << block->GetError();
      ASSERT_EQ(block->GetIrregularRecordCount(), 0);
      // An object without a class name means that its link to a class was not resolved.
      for (const CC5SpecObject* object : block->GetObjects().subspan(1))
        EXPECT_NE(object->GetTypeName(), "") << "no class for " << object->GetName();
    }
  }

  // The id must be in the saved part, since the result of the search is dereferenced unchecked.
  // Ids handed out while building the part stay the same in the file.
  const CC5SpecObject& Object(FeatureId id) const { return *part_->FindEntryById(id); }

  // The aliases, or for want of one the names.
  static Names NamesOf(v5::SpecObjects objects) {
    Names names;
    for (const CC5SpecObject* object : objects) {
      const std::string_view alias = object->GetStringAttribute("MMAlias");
      names.emplace_back(alias.empty() ? object->GetName() : alias);
    }
    return names;
  }

  std::string path_;
  v5::C5File file_;
  std::optional<v5::CC5SpecBlock> part_, product_;
};

INSTANTIATE_TEST_SUITE_P(Writer, PartDocument, kAllReleases, ReleaseName);

TEST_P(PartDocument, EmptyPartHasItsPlanesBodyLayersAndFilters) {
  Create();
  ASSERT_NO_FATAL_FAILURE(SaveAndRead());
  // Probing finds the type and the release without opening the document. Releases are stored as 10
  // plus the parameter, so 4 reads as 14.
  const v5::C5ProbeResult probe = v5::C5GetManager().ProbeFile(path_);
  EXPECT_EQ(probe.type, v5::DocumentType::kPart) << probe.error;
  EXPECT_EQ(probe.release, 10 + GetParam());
  const auto opened = v5::C5GetManager().OpenPart(path_, {.readVisu = true, .readSpec = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  EXPECT_EQ(opened.document->GetState(), 0);
  EXPECT_EQ(opened.document->GetProblems(), Names{});
  EXPECT_NE(opened.document->GetFeatureTree(), nullptr);
  EXPECT_NE(opened.document->GetBrepBlock(), nullptr);

  ASSERT_NE(part_->GetMainObject(), nullptr);
  const v5::SpecObjects planes = part_->GetMainObject()->GetObjects("_ReferencePlanes");
  EXPECT_EQ(NamesOf(planes), (Names{"xy-plane", "yz-plane", "zx-plane"}));
  for (const CC5SpecObject* plane : planes) {
    EXPECT_EQ(plane->GetTypeName(), "GSMPlane");
    EXPECT_EQ(plane->GetParent(), part_->GetMainObject());
    EXPECT_TRUE(plane->IsVisible());
  }
  ASSERT_NE(part_->GetPartBody(), nullptr);
  EXPECT_EQ(part_->GetPartBody()->GetDisplayName(), "PartBody");
  EXPECT_EQ(part_->GetPartBody()->GetMeshColor(), (Rgb{210, 210, 255}));
  // Everything an empty part holds. A set made next gets the id 15, which tests below rely on.
  EXPECT_EQ(part_->GetEntries().size(), 14u);
  ASSERT_NE(product_->GetRootObject(), nullptr);
  EXPECT_EQ(product_->GetRootObject()->GetStringAttribute("_PartNumber"), "bracket");

  const v5::CC5StdBlock layers(file_.ReadContainer("CATStdCont"));
  // Two layers and three filters are there before the user adds any, and the second filter is the
  // current one.
  ASSERT_EQ(layers.GetLayers().size(), 2u);
  EXPECT_EQ(layers.GetLayers()[1].name, "Basic geometry");
  ASSERT_EQ(layers.GetFilters().size(), 3u);
  EXPECT_EQ(layers.GetFilters()[2].expression, "$");
  EXPECT_EQ(layers.GetCurrentFilterIndex(), 1);
}

// Compares the size of many streams with what each release should give, so an added or lost byte
// shows up by its row. Rows that are not in the table are not compared.
TEST_P(PartDocument, DirectoryHasTheStatedSizes) {
  Create();
  ASSERT_NO_FATAL_FAILURE(SaveAndRead());
  const int r = GetParam();
  // One number for each of the 17 releases. Row 6 is thus 155 + 10 = 165 bytes at release 0 and
  // 155 + 140 = 295 at release 16.
  constexpr int kFlags[] = {1, 2, 3, 4, 5, 6, 6, 6, 7, 7, 9, 9, 10, 11, 12, 13, 14};
  const int flags = kFlags[r], property = r < 10 ? 300 : 240;
  // The file name has 15 characters. Up to release 9 row 39 contains it, so its size changes when
  // the part is renamed: 238 + 15 = 253 at release 0.
  const int nameSize = static_cast<int>(std::string_view("bracket.CATPart").size());
  // Where a size is a sum, its terms follow the stream's parts. Row 31 comes to 670 + 192 + 299 =
  // 1161 bytes, with 87 for each layer and 93 for each filter.
  const std::map<std::size_t, int> sizes = {
      {0, 94},
      {2, 24},
      {3, 1540},
      {4, 440},
      {5, 114 * 8},
      {6, 155 + 10 * flags},
      {7, 52 + 4 * flags},
      {8, 7},
      {9, 2 * 23 + 140},
      {11, r <= 6 ? 308 : 248},
      {12, 70},
      {13, 190},
      {15, r <= 9 ? 306 : 246},
      {16, r <= 6   ? 283
           : r == 7 ? 373
           : r <= 9 ? 391
                    : 427},
      {17, 142},
      {19, property},
      {22, property},
      {23, 190},
      {24, r == 0 ? 28 : 24},
      {25, property + 14},
      {26, r < 10 ? 75 : 100},
      {28, 40},
      {29, property + 26},
      // The frame as real parts have it, two layers and three filters.
      {31, 670 + (4 + 2 * 87 + 14) + (4 + 3 * 93 + 14 + 2)},
      {32, property + 6},
      // No display mesh without a sphere around it: a blank page.
      {34, 4096},
      {35, property + 6},
      {36, r <= 6 ? 323 : 258},
      {38, r <= 6   ? 289
           : r <= 9 ? 354
                    : 830},
      {39, r <= 6   ? 238 + nameSize
           : r <= 9 ? 231 + nameSize
                    : 231},
  };
  // The plain part's forty entries: a preview only where one is given.
  ASSERT_EQ(file_.GetStreams().size(), 40u);
  // Expectations and not assertions, so that one run names every row that is off.
  for (const auto& [row, size] : sizes)
    EXPECT_EQ(std::ssize(file_.ReadStream(&file_.GetStreams()[row])), size) << "row " << row;
}

TEST_P(PartDocument, ShapesFindTheirBodiesAndNames) {
  PartTree& tree = Create();
  // Face 3 has a colour and a transparency, face 12 a transparency alone. Both are looked up again
  // below through the solid's feature list.
  const ShapeFeature first = tree.AddSolid("", {{3, {QNRColor{1, 2, 3}, 200}}, {12, {{}, 40}}});
  // The first solid fills the PartBody; a second one needs a body of its own, which becomes
  // "Body.2".
  const ShapeFeature second = tree.AddSolid("Rib", {});
  // Enough classes that the later ones no longer fit the short form of the older links.
  for (const WireKind kind :
       {WireKind::kPoint, WireKind::kLine, WireKind::kCircle, WireKind::kSpline, WireKind::kPlane})
    tree.AddWire(kind, "");
  const ShapeFeature rail = tree.AddWire(WireKind::kSpline, "Rail");
  // The name is taken by the spline, so the point becomes "Rail_2", though it is a different kind
  // of shape.
  tree.AddWire(WireKind::kPoint, "Rail");
  tree.AddVolume("");
  // The tab is stored as a space, as the name "tab here" below shows.
  const ShapeFeature sheet = tree.AddSheet("tab\there", {});
  // The system made with false stands directly under the part and is not current. The one made
  // with true goes into the set with the wires and is the current one.
  const ShapeFeature old = tree.AddAxisSystem({.origin = {1, 2.5, -3}}, "", false);
  const ShapeFeature axes = tree.AddAxisSystem({}, "Tool", true);
  tree.SetColor(rail, {9, 8, 7});
  tree.Hide(rail);
  ASSERT_EQ(tree.SetLayer(rail, 300, "Wires"), status::kOk);
  tree.Hide(second);
  ASSERT_NO_FATAL_FAILURE(SaveAndRead());

  EXPECT_EQ(NamesOf(Object(kRootId).GetFeatureList()),
            (Names{"xy-plane", "yz-plane", "zx-plane", "PartBody", "MechanicalPartProperties",
                   "Body.2", "Open_body", "Axis System.1"}));
  EXPECT_EQ(part_->GetPartBody()->GetObjectAttribute("ResultOUT"), &Object(first.feature));
  // Wires, the volume, the sheet and the second axis system share one set, which keeps them in the
  // order they were added.
  const CC5SpecObject* set = Object(sheet.feature).GetParent();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(NamesOf(set->GetFeatureList()),
            (Names{"Point.1", "Line.1", "Circle.1", "Spline.1", "Plane.1", "Rail", "Rail_2",
                   "Volume.2", "tab here", "Tool"}));
  EXPECT_EQ(Object(axes.feature).GetParent(), set);
  EXPECT_EQ(Object(axes.feature).GetTypeName(), "AxisSystem");
  EXPECT_EQ(Object(axes.feature).GetIntAttribute("_Cur"), 1);
  EXPECT_EQ(Object(old.feature).GetIntAttribute("_Cur"), 0);
  // Index 1 is the y coordinate of the origin (1, 2.5, -3).
  EXPECT_EQ(Object(old.feature).GetObjectAttribute("_Coord", 1)->GetLiteralValue().Doubles()[0],
            2.5);

  EXPECT_EQ(Object(rail.feature).GetLineColor(), (Rgb{9, 8, 7}));
  EXPECT_EQ(Object(rail.feature).GetLayer(), 300);
  EXPECT_FALSE(Object(rail.feature).IsVisible());
  // Hiding a solid may be recorded on the solid or on its body, and either is enough to make it
  // disappear.
  EXPECT_FALSE(Object(second.feature).IsVisible() &&
               Object(second.feature).GetParent()->IsVisible());

  const v5::SpecObjects faces = Object(first.feature).GetFeatureList();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0]->GetMeshColor(), (Rgb{1, 2, 3}));
  EXPECT_EQ(faces[0]->GetOwnMeshTransparency(), 200);
  EXPECT_EQ(faces[1]->GetOwnMeshTransparency(), 40);
  const CC5SpecObject* location =
      faces[1]->GetObjectAttribute("Label")->GetObjectAttribute("_Support");
  ASSERT_NE(location, nullptr);
  // The face's tag is stored as text: a four-byte length of 2, low byte first, and then the digits
  // "1" and "2".
  EXPECT_TRUE(std::ranges::equal(location->GetMembers(), std::vector<int>{2, 0, 0, 0, '1', '2'}));
  // The location names the solid by its id, which ties the face to its shape.
  EXPECT_TRUE(std::ranges::equal(location->GetExtraIds(), std::vector{first.feature}));
}

TEST_P(PartDocument, BodiesNestAndCarryTheirLooks) {
  // Ordered sets and hybrid bodies are usable from release 4 on, so older releases run the same
  // steps with plain sets.
  const bool hybrid = GetParam() >= 4;
  // The set described by these defaults becomes body 2, beside the PartBody, which is body 1.
  Create({.name = "Main",
          .color = {10, 20, 30},
          .layer = 7,
          .bodyKind = hybrid ? BodyKind::kOrderedGeometricalSet : BodyKind::kGeometricalSet,
          .layerName = "Seven"});
  // Answers with the new body's number or with a refusal. The name is always "Main", already used
  // by the default set, so the body that is made inside it is stored as "Main_2".
  const auto create = [](BodyKind kind, int parent) {
    return Module::CreateCurrentBody({.name = "Main", .visibility = kHidden, .bodyKind = kind},
                                     parent);
  };
  EXPECT_EQ(create(BodyKind::kPartBody, 2), status::kBadBodyNesting);
  EXPECT_EQ(create(BodyKind::kGeometricalSet, 1), status::kBadBodyNesting);
  // Body 3 does not exist yet, and the refused calls before this one have not used up its number.
  EXPECT_EQ(create(BodyKind::kGeometricalSet, 3), status::kUnknownParentBody);
  // An ordered set does not take a plain set, nor a plain set an ordered one.
  EXPECT_EQ(create(hybrid ? BodyKind::kGeometricalSet : BodyKind::kOrderedGeometricalSet, 2),
            status::kBadOrderedSet);
  EXPECT_EQ(create(hybrid ? BodyKind::kHybridBody : BodyKind::kGeometricalSet, 2), 3);
  // Parent 0 puts the body at the top of the part. Before release 4 the kind itself is refused.
  EXPECT_EQ(create(BodyKind::kHybridBody, 0), hybrid ? 4 : status::kHybridBodyTooNew);
  EXPECT_EQ(Module::SetCurrentBody(9), status::kUnknownBody);
  ASSERT_EQ(Module::SetCurrentBody(3), status::kOk);
  // A hidden body hides what is added to it: the point is reported as not shown though nobody hid
  // the point itself.
  EXPECT_FALSE(CurrentPart()->Tree().AddWire(WireKind::kPoint, "").shown);
  ASSERT_EQ(Module::SetDefaultPlanesOff(), status::kOk);
  ASSERT_NO_FATAL_FAILURE(SaveAndRead());

  const CC5SpecObject& set = Object(15);
  // An ordered set hangs under the PartBody, a plain one under the part.
  EXPECT_EQ(set.GetParent(), hybrid ? part_->GetPartBody() : part_->GetMainObject());
  EXPECT_EQ(set.IsOrderedSet(), hybrid);
  EXPECT_EQ(set.GetMeshColor(), (Rgb{10, 20, 30}));
  EXPECT_EQ(set.GetLayer(), 7);
  ASSERT_EQ(NamesOf(set.GetFeatureList()), Names{"Main_2"});
  EXPECT_FALSE(set.GetFeatureList()[0]->IsVisible());
  EXPECT_FALSE(Object(3).IsVisible());
  // The container is all zeros, and four bytes longer at release 0 than later.
  EXPECT_EQ(file_.ReadContainer("CATSeeBodyCont"), Bytes(GetParam() == 0 ? 16 : 12));
  EXPECT_EQ(v5::CC5StdBlock(file_.ReadContainer("CATStdCont")).GetLayers().back().name, "Seven");
}

// The table of features with a geometric result is fixed words around their ids, as its readers
// expect it.
TEST_P(PartDocument, FeatureModeTableHasItsFixedWords) {
  // Lays each number out as four bytes, low byte first, whatever the machine's own order: 15
  // becomes 0F 00 00 00 and -1 becomes four times FF.
  const auto words = [](std::initializer_list<std::int32_t> values) {
    Bytes bytes;
    for (const std::int32_t value : values)
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    return bytes;
  };
  const Bytes kFixed = {0x01, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x00,
                        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
                        0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
                        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x39, 0x2A, 0x00, 0x00};
  // One part without a geometric result and one with three, since the table has a different form
  // when it is empty.
  const std::vector<std::string> points[] = {{}, {"P1", "P2", "P3"}};
  for (const std::vector<std::string>& names : points) {
    SCOPED_TRACE(names.size());
    const std::string path =
        CreatePart("p" + std::to_string(names.size()) + ".CATPart", GetParam());
    CQNRPoint3D point;
    for (std::size_t i = 0; i < names.size(); ++i)
      ASSERT_GT(point.CreateEntity({static_cast<double>(i), 0, 0}, names[i]), 0);
    Close();
    v5::C5File file;
    ASSERT_EQ(file.Open(path), 0) << file.GetError();
    const v5::CC5SpecBlock part(file.ReadContainer("CATPrtCont"), v5::SpecContainer::kPart);
    ASSERT_EQ(part.GetStatus(), v5::SpecReadStatus::kDone) << part.GetError();

    Bytes expected = words({2, 0, 2});
    if (names.empty()) {
      // The three words are followed by zeros up to 40 bytes.
      expected.resize(40);
    } else {
      std::ranges::copy(kFixed, std::back_inserter(expected));
      // For three points the tail is 3, their three ids, 3 again and then 15 three times. With the
      // 12 bytes of words and the 40 fixed ones that makes 84 bytes.
      std::vector<std::int32_t> tail = {static_cast<std::int32_t>(names.size())};
      for (const std::string& name : names) {
        // The id is looked up in the saved part by alias or by name, so the test does not depend
        // on how ids are given out to points.
        const auto entry = std::ranges::find_if(part.GetEntries(), [&](const CC5SpecObject& e) {
          return e.GetStringAttribute("MMAlias") == name || e.GetName() == name;
        });
        ASSERT_NE(entry, part.GetEntries().end()) << name;
        tail.push_back(entry->GetId());
      }
      tail.push_back(static_cast<std::int32_t>(names.size()));
      // One entry for each point, all with the same id 15, the first after the entries of an empty
      // part.
      tail.insert(tail.end(), names.size(), 15);
      for (const std::int32_t word : tail)
        std::ranges::copy(words({word}), std::back_inserter(expected));
    }
    EXPECT_EQ(file.ReadContainer("CATBRepModeContainer"), expected);
  }
}

TEST_P(PartDocument, PropertiesParametersAndPublicationsReadBack) {
  namespace kind = parameter_kind;
  Create();
  const int kNewest = 246;  // A magnitude that only the last two releases know.
  // The 300 characters of the description are more than a one-byte length could count. "Note" has
  // no text on purpose: an empty value must be kept, not dropped.
  const FileProperties properties{
      .partNumber = "P-100",
      .revision = "B",
      .description = std::string(300, 'd'),
      .source = ProductSource::kBought,
      .addedProperties = {{"New", {.real = 1}, kNewest},
                          {"Count", {.integer = -7}, kind::kInteger},
                          {"Maker", {.text = "Acme"}, kind::kString},
                          {"Note", {}, kind::kString},
                          {"Span", {.real = 2.5}, kind::kLength},
                          {"Coated", {.boolean = true}, kind::kBoolean}}};
  ASSERT_EQ(Module::SetFileProperties(properties), status::kOk);
  // Properties can be given once for a document; even the same ones are refused the second time.
  EXPECT_EQ(Module::SetFileProperties(properties), status::kBadFileProperties);
  // The 2 after the values of "Teeth" picks the second one, counted from 1, so 18 is the value
  // read back. The interval holds the bounds 10 and 20.
  const ParameterItem parameters[] = {
      {"Teeth", kind::kInteger, {{.integer = 12}, {.integer = 18}}, 2, Interval{10, 20}},
      {"Finish", kind::kString, {{.text = "raw"}, {.text = "polished"}}},
      {"Left", kind::kBoolean, {{.boolean = true}}},
      {"Right", kind::kBoolean, {{.boolean = false}}},
      {"Width", kind::kLength, {{.real = 4.25}}}};
  const ParameterItem withoutValue[] = {{"Empty", kind::kReal, {}}};
  // A refused list does not count as given: the valid one right after it is still accepted.
  EXPECT_EQ(Module::SetParameterDetails(withoutValue), status::kBadParameters);
  ASSERT_EQ(Module::SetParameterDetails(parameters), status::kOk);
  EXPECT_EQ(Module::PublishBody(1, "Blank"), status::kOk);
  // A body has one publication, whatever the second name is. Body 2 does not exist in this part,
  // so it gets another code.
  EXPECT_EQ(Module::PublishBody(1, "Other"), status::kAlreadyPublished);
  EXPECT_EQ(Module::PublishBody(2, "Other"), status::kBadPublishedBody);
  const Bytes image = EncodeJpeg(RenderShaded({}));
  ASSERT_EQ(Module::SetPreview(image), status::kOk);
  ASSERT_NO_FATAL_FAILURE(SaveAndRead());

  EXPECT_EQ(v5::C5ReadPreview(file_), image);
  const CC5SpecObject& root = *product_->GetRootObject();
  EXPECT_EQ(root.GetStringAttribute("_PartNumber"), "P-100");
  EXPECT_EQ(root.GetStringAttribute("_Revision"), "B");
  EXPECT_EQ(root.GetStringAttribute("_Source"), "bought");
  EXPECT_EQ(root.GetStringAttribute("_DescriptionRef"), properties.description);
  v5::SpecObjects added = root.GetObjectAttribute("_BOMRefLiterals")->GetObjects("Components");
  // Older releases leave out the property of the kind they do not know. From 15 on it is stored
  // first and is skipped here, so one list of names fits all releases.
  if (GetParam() >= 15) added = added.subspan(1);
  ASSERT_EQ(NamesOf(added), (Names{"Count", "Maker", "Note", "Span", "Coated"}));
  EXPECT_EQ(added[0]->GetLiteralValue().Ints()[0], -7);
  EXPECT_EQ(added[1]->GetLiteralValue().Strings()[0], "Acme");
  EXPECT_EQ(added[3]->GetLiteralValue().Doubles()[0], 2.5);
  EXPECT_EQ(added[3]->GetTypeName(), "LENGTH");
  // As real parts store them: 1 for false, 2 for true.
  EXPECT_EQ(added[4]->GetLiteralValue().Ints()[0], 2);
  const CC5SpecObject* publication = root.GetObjectAttribute("_PubConnectors");
  ASSERT_NE(publication, nullptr);
  EXPECT_EQ(publication->GetStringAttribute("_PubName"), "Blank");
  // Just the end of the link is compared.
  EXPECT_TRUE(publication->GetObjectAttribute("_Pointage")
                  ->FindAttribute("_TechnoLinkAttr")
                  ->textValue.ends_with("Geometry:AJAJAAAAAA!"));

  // The parameters hang under the last feature of the part, so this line relies on their being
  // added after everything else.
  const v5::SpecObjects stored = Object(kRootId).GetFeatureList().back()->GetObjects("Components");
  ASSERT_EQ(NamesOf(stored), (Names{"Teeth", "Finish", "Left", "Right", "Width"}));
  EXPECT_EQ(stored[0]->GetLiteralValue().Ints()[0], 18);
  // Each bound is followed by a 1, so the interval from 10 to 20 takes four numbers.
  EXPECT_TRUE(
      std::ranges::equal(stored[0]->GetValue("Range").Doubles(), std::vector{10, 1, 20, 1}));
  EXPECT_EQ(stored[1]->GetValue("ListOfValues").Strings()[1], "polished");
  EXPECT_EQ(stored[2]->GetLiteralValue().Ints()[0], 2);
  EXPECT_EQ(stored[3]->GetLiteralValue().Ints()[0], 1);
  EXPECT_EQ(stored[4]->GetLiteralValue().Doubles()[0], 4.25);
  EXPECT_EQ(stored[4]->GetLiteralText(), "LENGTH");
}

// Works on the table alone and reads its bytes back without a part or a file.
TEST(LayerTable, NamesStayUniqueAndFiltersUseKnownLayers) {
  LayerTable table;
  table.RegisterLayer(1, "Wires");
  table.RegisterLayer(2, "Layer 9");
  // "Wires" is taken by layer 1, so layer 3 gets its default name "Layer 3".
  table.RegisterLayer(3, "Wires");
  // The default name would be "Layer 9", but layer 2 already uses it, so this becomes "Layer 9_1".
  // Registering layer 9 again changes nothing: the first name stays.
  table.RegisterLayer(9, "");
  table.RegisterLayer(9, "Again");
  // Layer 5 was never registered. The filter is still made from 2, 3 and 9, and the code tells the
  // caller that something was left out.
  EXPECT_EQ(table.CreateFilter(std::vector{2, 3, 5, 9}, "Some", kShown), status::kFilterIncomplete);
  EXPECT_EQ(table.CreateFilter(std::vector{2, 3}, "Rest", kHidden), status::kOk);
  // "All" is refused although the test never made such a filter, so the table's own filters take
  // part in the check for names.
  EXPECT_EQ(table.CreateFilter(std::vector{2}, "All", kShown), status::kFilterExists);
  EXPECT_EQ(table.CreateFilter(std::vector{0, 1}, "Fixed", kShown), status::kBadFilter);
  // The visibility must be kShown or kHidden; 2 is neither.
  EXPECT_EQ(table.CreateFilter(std::vector{2}, "Odd", 2), status::kBadVisibility);

  const v5::CC5StdBlock stored(table.Write());
  Names names;
  for (const v5::CC5StdLayer& layer : stored.GetLayers()) names.push_back(layer.name);
  EXPECT_EQ(names, (Names{"", "Wires", "Layer 9", "Layer 3", "Layer 9_1"}));
  // The three filters every table has, and the two that were made above; the refused ones left no
  // trace.
  ASSERT_EQ(stored.GetFilters().size(), 5u);
  // A filter that shows joins its layers with "+", nested to the right. One that hides turns each
  // test into "!=" and joins them with "&".
  EXPECT_EQ(stored.GetFilters()[3].expression, "(Layer=2 + (Layer=3 + Layer=9))");
  EXPECT_EQ(stored.GetFilters()[4].expression, "(Layer!=2 & Layer!=3)");
}

}  // namespace
}  // namespace quilmora::writer
