// product_document_test.cpp: products read back with their components, at every release.
#include <set>

#include "model-v5/documents/probe.h"
#include "model-v5/product/product.h"
#include "session_test.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora::writer {
namespace {

using v5::CC5ProdAsm;

// A quarter turn about z, and a shift.
constexpr double kTurned[] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20.5, -30, 1};
// The same placement as kTurned, in the form the reader returns. Elements 0-2, 4-6 and 8-10 are
// the three axes and 12-14 the origin; the fourth of each group (0, 0, 0, 1) has no counterpart
// here. Change the two together, as the tests write one and expect the other.
constexpr Transform kTurnedPlacement{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20.5, -30}};

// Fixture whose helpers leave no document open: each creates a file, closes it and returns its
// path, ready to be given as a component of the next document. That lets calls be nested, since an
// inner call has finished its file before the outer one creates its own.
class ProductDocument : public WriterAtRelease {
 protected:
  std::string WritePart(std::string_view name) {
    const std::string path = CreatePart(name, GetParam());
    Close();
    return path;
  }

  // A product that holds `component` twice: as it is, and turned under the name "Turned".
  std::string WritePair(std::string_view name, const std::string& component) {
    const std::string path = CreateProduct(name, GetParam());
    // The answer is the component's index, counted from 1, and later setters take that index. The
    // rename below therefore reaches the turned instance, and the first keeps its default name.
    EXPECT_EQ(Module::AddExistingComponent(component), 1);
    EXPECT_EQ(Module::AddExistingComponent(component, kTurned), 2);
    EXPECT_EQ(Module::SetComponentInstanceName(2, "Turned"), status::kOk);
    Close();
    return path;
  }
};

INSTANTIATE_TEST_SUITE_P(Writer, ProductDocument, kAllReleases, ReleaseName);

TEST_P(ProductDocument, PartTwiceAndSubProductAlsoAfterAMove) {
  // The bolt lies in a subfolder, while the nut and the pair lie beside the top product, so links
  // both into a folder and within one are followed after the move.
  std::filesystem::create_directories(folder_ / "old/parts");
  const std::string bolt = WritePart("old/parts/bolt.CATPart");
  const std::string pair = WritePair("old/pair.CATProduct", WritePart("old/nut.CATPart"));
  CreateProduct("old/top.CATProduct", GetParam());
  // These three stop the test on failure because the setters below address the components by the
  // indexes 1, 2 and 3.
  ASSERT_EQ(Module::AddExistingComponent(bolt), 1);
  ASSERT_EQ(Module::AddExistingComponent(bolt, kTurned), 2);
  ASSERT_EQ(Module::AddExistingComponent(pair, kTurned), 3);
  EXPECT_EQ(Module::SetComponentColor(1, {200, 100, 0}), status::kOk);
  EXPECT_EQ(Module::SetComponentTransparency(1, 60), status::kOk);
  EXPECT_EQ(Module::SetComponentLineType(1, 3), status::kOk);
  EXPECT_EQ(Module::SetComponentLineThickness(1, 55), status::kOk);
  EXPECT_EQ(Module::SetComponentVisibility(2, kHidden), status::kOk);
  // The first bolt already has this name by default, from its part number and a count, so a
  // sibling may not take it. The refusal leaves component 3 free to be renamed on the next line.
  EXPECT_EQ(Module::SetComponentInstanceName(3, "bolt.1"), status::kInstanceNameTaken);
  EXPECT_EQ(Module::SetComponentInstanceName(3, "Nuts"), status::kOk);
  ASSERT_EQ(Module::SetFileProperties({.partNumber = "TOP-1",
                                       .nomenclature = "Frame",
                                       .addedProperties = {{"Lot", {.integer = 42}}}}),
            status::kOk);
  Close();

  for (const std::string_view place : {"old", "new"}) {
    SCOPED_TRACE(place);
    // The first pass renames the folder to itself, which does nothing, and reads the product where
    // it was written. The second moves it to "new", so a path stored as it was at writing time no
    // longer leads anywhere, and the components must be found from where the product now lies.
    std::filesystem::rename(folder_ / "old", folder_ / place);
    const v5::CC5Product product(folder_ / place / "top.CATProduct");
    const CC5ProdAsm* root = product.GetRoot();
    ASSERT_NE(root, nullptr) << product.GetError();
    EXPECT_EQ(root->partNumber, "TOP-1");
    EXPECT_EQ(root->specObject->GetStringAttribute("_Nomenclature"), "Frame");
    // The added property "Lot" is not an attribute of the root itself: its literal is reached
    // through the root's _BOMRefLiterals and that object's Components.
    const auto* lot =
        root->specObject->GetObjectAttribute("_BOMRefLiterals")->GetObjectAttribute("Components");
    EXPECT_EQ(lot->GetLiteralValue().Ints()[0], 42);

    // Must hold before the references below are taken, as indexing past the end of the children is
    // undefined.
    ASSERT_EQ(root->children.size(), 3u);
    const CC5ProdAsm &plain = root->children[0], &turned = root->children[1],
                     &nuts = root->children[2];
    EXPECT_EQ(plain.kind, v5::NodeKind::kPart);
    EXPECT_EQ(plain.linkState, v5::LinkState::kFound);
    EXPECT_EQ(plain.path, folder_ / place / "parts/bolt.CATPart");
    ASSERT_NE(plain.GetActiveRepresentation(), nullptr);
    EXPECT_EQ(plain.GetActiveRepresentation()->path, plain.path);
    EXPECT_EQ(plain.instanceName, "bolt.1");
    EXPECT_EQ(plain.GetTransform(), Transform{});
    EXPECT_EQ(plain.GetColor(), (Rgb{200, 100, 0}));
    EXPECT_EQ(plain.GetTransparency(), 60);
    // Line type and thickness are read from the last of the node's records, whereas colour and
    // transparency come through the node's own getters.
    EXPECT_EQ(plain.records.back().lineType, 3);
    EXPECT_EQ(plain.records.back().lineThickness, 55);
    EXPECT_TRUE(plain.IsShown());

    EXPECT_EQ(turned.path, plain.path);
    // A second instance of the same file takes the next number, which keeps the names of siblings
    // distinct.
    EXPECT_EQ(turned.instanceName, "bolt.2");
    EXPECT_EQ(turned.GetTransform(), kTurnedPlacement);
    // Colour belongs to the instance, not to the file: component 1 was coloured, and this one,
    // from the same bolt, still has none.
    EXPECT_EQ(turned.GetColor(), std::nullopt);
    EXPECT_FALSE(turned.IsShown());

    EXPECT_EQ(nuts.kind, v5::NodeKind::kProduct);
    EXPECT_EQ(nuts.instanceName, "Nuts");
    EXPECT_EQ(nuts.GetTransform(), kTurnedPlacement);
    ASSERT_EQ(nuts.children.size(), 2u);
    EXPECT_EQ(nuts.children[1].instanceName, "Turned");
    // A placement is relative to the parent node. Both the pair and the nut in it were turned, yet
    // the nut reads back with one quarter turn; two combined would make a half turn, with an x
    // axis of (-1, 0, 0).
    EXPECT_EQ(nuts.children[1].GetTransform(), kTurnedPlacement);
    EXPECT_EQ(nuts.children[1].path, folder_ / place / "nut.CATPart");
    EXPECT_EQ(nuts.children[1].linkState, v5::LinkState::kFound);
  }
}

TEST_P(ProductDocument, OverridesReachOneInstanceDeepInside) {
  // Two pins in "two" and two of those in "four" make four pins in each component of the top
  // product, so eight places share one pin file.
  const std::string four =
      WritePair("four.CATProduct", WritePair("two.CATProduct", WritePart("pin.CATPart")));
  const std::string top = CreateProduct("top.CATProduct", GetParam());
  ASSERT_EQ(Module::AddExistingComponent(four), 1);
  ASSERT_EQ(Module::AddExistingComponent(four), 2);
  std::vector<SubComponent> inside;
  ASSERT_EQ(Module::GetSubComponents(2, inside), status::kOk);
  std::string listed;
  for (const auto& [name, id, level] : inside)
    listed += std::to_string(id) + ":" + name + "@" + std::to_string(level) + " ";
  // Ids run depth first from 1, each node before its children, and level 1 is directly below the
  // component asked about, which is not listed itself. So 1 is the first "two" with its pins 2 and
  // 3, and 4 is the turned "two" with its pins 5 and 6.
  EXPECT_EQ(listed, "1:two.1@1 2:pin.1@2 3:Turned@2 4:Turned@1 5:pin.1@2 6:Turned@2 ");
  EXPECT_EQ(Module::SetSubCompColor(2, 5, {1, 2, 3}), status::kOk);
  EXPECT_EQ(Module::SetSubCompColor(2, 5, {}), status::kOk);  // Leaves it as it is.
  EXPECT_EQ(Module::SetSubCompVisibility(2, 3, kHidden), status::kOk);
  // The component has six instances inside, so 7 is the first id that names nothing.
  EXPECT_EQ(Module::SetSubCompColor(2, 7, {1, 2, 3}), status::kRefused);
  Close();

  const v5::CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  // Indexes from 0 in the top product, in "four" and in "two". Component 2 with id 5 is pin(1, 1,
  // 0): second "four", second "two", first pin. Id 3 is pin(1, 0, 1).
  const auto pin = [&](std::size_t a, std::size_t b, std::size_t c) -> const CC5ProdAsm& {
    return product.GetRoot()->children.at(a).children.at(b).children.at(c);
  };
  EXPECT_EQ(pin(1, 1, 0).GetColor(), (Rgb{1, 2, 3}));
  // The same pin in the other "four", and on the next line in the other "two": neither may pick up
  // the colour, though all read the same files.
  EXPECT_EQ(pin(0, 1, 0).GetColor(), std::nullopt);
  EXPECT_EQ(pin(1, 0, 0).GetColor(), std::nullopt);
  EXPECT_FALSE(pin(1, 0, 1).IsShown());
  EXPECT_TRUE(pin(1, 1, 1).IsShown());
  EXPECT_EQ(pin(1, 1, 1).GetTransform(), kTurnedPlacement);
}

TEST_P(ProductDocument, ShapeFileGetsAProductAroundIt) {
  // The text is no valid shape, and the file is accepted all the same.
  test::WriteText(PathOf("skin.igs"), "any content");
  const std::string top = CreateProduct("top.CATProduct", GetParam());
  ASSERT_EQ(Module::AddExistingComponent(PathOf("skin.igs"), kTurned), 1);
  ASSERT_EQ(Module::SetComponentProductProp(1, {.partNumber = "SKIN"}), status::kOk);
  Close();

  const v5::CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  ASSERT_EQ(product.GetRoot()->children.size(), 1u);
  // The node carries the part number and the placement, and the shape file is only its
  // representation. For a real part, the node's path and its representation's path are the same.
  const CC5ProdAsm& skin = product.GetRoot()->children[0];
  EXPECT_EQ(skin.partNumber, "SKIN");
  EXPECT_EQ(skin.GetTransform(), kTurnedPlacement);
  ASSERT_NE(skin.GetActiveRepresentation(), nullptr);
  EXPECT_EQ(skin.GetActiveRepresentation()->path, PathOf("skin.igs"));
}

TEST_P(ProductDocument, DirectoryHasTheStatedSizes) {
  const std::string path = CreateProduct("a.CATProduct", GetParam());
  Close();
  v5::C5File file;
  const v5::C5ProbeResult probe = v5::C5ProbeV5File(path, file);
  ASSERT_EQ(probe.type, v5::DocumentType::kProduct) << probe.error;
  EXPECT_EQ(probe.release, 10 + GetParam());
  const int r = GetParam();
  // Expected stream sizes in bytes by directory row. Rows 1, 5, 10 and 12 are not checked. Only
  // row 11 depends on the release: release 9 gives 354, release 10 gives 547 and later ones 696.
  const std::map<std::size_t, int> sizes = {
      {0, 94}, {2, 24},  {3, 1540},
      {4, 88}, {6, 40},  {7, 12},
      {8, 7},  {9, 329}, {11, r <= 6 ? 289 : r <= 9 ? 354 : r == 10 ? 547 : 696}};
  ASSERT_EQ(file.GetStreams().size(), 13u);
  for (const auto& [row, size] : sizes)
    EXPECT_EQ(std::ssize(file.ReadStream(&file.GetStreams()[row])), size) << "row " << row;
  // No preview was given.
  EXPECT_EQ(AsText(file.GetBytes()).rfind("CATIA_V5 CB0001"), file.GetBytes().size() - 2944);
}

// The bytes of 315 are also the marker that precedes every byte of a stored path.
TEST_F(WriterSession, CountsThatLookLikeMarkersReadBack) {
  // 315 instances of the first part bring that number up as a count of instances, and 320 further
  // files carry the number of files past it.
  constexpr int kFiles = 320, kInstances = 315;
  const std::string part = CreatePart("a.CATPart", 9);
  Close();
  const std::string top = CreateProduct("top.CATProduct", 9);
  for (int i = 0; i < kInstances; ++i) ASSERT_GT(Module::AddExistingComponent(part), 0);
  // The leading number keeps the names unique, and the run of 180 to 239 letters varies their
  // length. The longest, at i = 299, has 3 + 239 + 8 = 250 characters, within the usual limit of
  // 255 for a file name. The first copy is added 105 times and the others once.
  for (int i = 0; i < kFiles; ++i) {
    const std::string copy =
        PathOf(std::to_string(i) + std::string(180 + i % 60, 'n') + ".CATPart");
    std::filesystem::copy_file(part, copy);
    for (int n = 0; n < (i == 0 ? kInstances / 3 : 1); ++n)
      ASSERT_GT(Module::AddExistingComponent(copy), 0);
  }
  Close();

  const v5::CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  std::set<std::string> files;
  // The set merges instances of one file, so the 739 components come down to 321 paths: the 320
  // copies and the original. A path misread or a link not found would change that number.
  for (const CC5ProdAsm& child : product.GetRoot()->children)
    if (child.linkState == v5::LinkState::kFound) files.insert(child.path);
  EXPECT_EQ(files.size(), kFiles + 1u);
}

// The placements, kinds and names beneath a node.
std::string Outline(const CC5ProdAsm& node) {
  std::string text;
  for (const CC5ProdAsm& child : node.children)
    text += child.instanceName + "@" + std::to_string(child.GetTransform().origin.x) + "(" +
            std::to_string(static_cast<int>(child.kind)) + Outline(child) + ")";
  return text;
}

TEST_F(WriterSession, RealProductsCanBeComponents) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& real : test::CorpusCases("product")) {
    SCOPED_TRACE(real.path);
    // The same file name serves every pass, so a product must be closed and read before the next
    // pass creates it again.
    const std::string top = CreateProduct("top.CATProduct", 16);
    EXPECT_EQ(Module::AddExistingComponent(real.path.string()), 1);
    Close();
    const v5::CC5Product written(top), original(real.path);
    ASSERT_NE(written.GetRoot(), nullptr) << written.GetError();
    EXPECT_EQ(Outline(written.GetRoot()->children.at(0)), Outline(*original.GetRoot()));
  }
}

TEST_F(WriterSession, ComponentsAreChecked) {
  const std::string part = CreatePart("a.CATPart", 9);
  // The part is still open here. Adding a component and changing one are refused with different
  // statuses.
  EXPECT_EQ(Module::AddExistingComponent(part), status::kComponentOutsideProduct);
  EXPECT_EQ(Module::SetComponentColor(1, {0, 0, 0}), status::kNotAProduct);
  Close();
  CreatePart("A.CATPart", 9);  // Another file, on a system that tells the two names apart.
  Close();
  // Leaves a file of this name on disk, so that adding it to the product of the same name below is
  // refused as a bad component file and not as a missing one.
  CreateProduct("top.CATProduct", 9);
  Close();
  test::WriteText(PathOf("broken.CATPart"), std::string(200, 'x'));
  test::WriteText(PathOf("notes.txt"), "text");

  const std::string top = CreateProduct("top.CATProduct", 9);
  EXPECT_EQ(Module::AddExistingComponent(PathOf("none.CATPart")), status::kComponentNotFound);
  for (const char* name : {"broken.CATPart", "notes.txt", "top.CATProduct"})
    EXPECT_EQ(Module::AddExistingComponent(PathOf(name)), status::kBadComponentFile) << name;
  EXPECT_EQ(Module::AddExistingComponent(part, {}, -1), status::kBadParentComponent);
  // Still index 1: the five refusals before it used up no number.
  ASSERT_EQ(Module::AddExistingComponent(part), 1);
  ASSERT_EQ(Module::AddExistingComponent(PathOf("A.CATPart")), 2);
  // No colour is an error here, whereas SetSubCompColor accepts it and changes nothing.
  EXPECT_EQ(Module::SetComponentColor(1, {}), status::kBadColor);
  EXPECT_EQ(Module::SetComponentColor(3, {0, 0, 0}), status::kRefused);
  EXPECT_EQ(Module::SetComponentTransparency(1, 256), status::kBadTransparency);
  EXPECT_EQ(Module::SetComponentLineType(1, 8), status::kBadLineType);
  EXPECT_EQ(Module::SetComponentLineThickness(1, kUnset), status::kBadLineThickness);
  EXPECT_EQ(Module::SetComponentInstanceName(1, ""), status::kNoInstanceName);
  EXPECT_EQ(Module::SetComponentMaterial(3, {}), status::kRefused);
  std::vector<SubComponent> inside;
  EXPECT_EQ(Module::GetSubComponents(1, inside), status::kNoSubComponents);
  Close();

  const v5::CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  ASSERT_EQ(product.GetRoot()->children.size(), 2u);
  // Names that differ only in case must stay two documents, each with its own id.
  EXPECT_NE(product.GetRoot()->children[0].documentId, product.GetRoot()->children[1].documentId);
}

// Each record is judged as it must be, and a sound one is refused all the same: nothing shows how
// a product keeps it. Every answer is journalled.
TEST_F(WriterSession, ProductViewsSectionsAndScenesAreCheckedThenRefused) {
  const std::string part = CreatePart("part.CATPart", 9);
  Close();
  // Has to precede the creation of the product it is meant for. Without it, CreateScene answers
  // kNoSceneOverrides, as the end of this test shows.
  ASSERT_EQ(Module::SetNextDocumentFlag(), status::kOk);
  CreateProduct("top.CATProduct", 9);
  ASSERT_EQ(Module::EnableXmlJournal({}), status::kOk);
  // The only component, so index 1 is known to the records below and 2 is the unknown one.
  ASSERT_EQ(Module::AddExistingComponent(part), 1);

  const NamedViewRecord camera{.name = "Front", .focus = 100};
  // Takes a whole record, so a case such as {.focus = -1} starts from the defaults and not from
  // `camera`.
  const auto view = [&](NamedViewRecord changed) { return ProductNamedViewRecord{changed}; };
  const SectionViewRecord plane{.name = "Cut", .height = 10, .width = 20, .components = {1}};
  // Changes a copy of a sound record, so each case has a single fault and its status can come from
  // nothing else. The scenes below work the same way.
  const auto section = [&](auto change) {
    SectionViewRecord changed = plane;
    change(changed);
    return Module::CreateSectionView(changed);
  };
  const SceneRecord shown{.name = "Open", .camera = camera, .components = {{1, kUnset, true}}};
  const auto scene = [&](auto change) {
    SceneRecord changed = shown;
    change(changed);
    return Module::CreateScene(changed);
  };
  // Its one segment count, 2, matches its two points, which leaves the unknown component 2 as its
  // only fault.
  const SectionViewRecord::Interference touching{2, {}, {2}, {{0, 0, 0}, {1, 0, 0}}};
  // The calls run while this array is being filled, in the order listed; the loop after it only
  // compares the answers.
  const struct {
    const char* what;
    int answer, expected;
  } cases[] = {
      {"a view", Module::CreateProductNamedView(view(camera)), status::kNotSupported},
      {"a view behind its camera", Module::CreateProductNamedView(view({.focus = -1})),
       status::kNegativeFocus},
      {"a view looking up its zenith", Module::CreateProductNamedView(view({.sight = {0, 1, 0}})),
       status::kSightNotPerpendicular},
      {"a section", section([](auto&) {}), status::kNotSupported},
      {"a flat section", section([](auto& s) { s.height = 0; }), status::kBadSectionHeight},
      {"a thin section", section([](auto& s) { s.width = 0; }), status::kBadSectionWidth},
      {"skewed axes", section([](auto& s) {
         s.w = {0, 1, 1};
       }),
       status::kSectionAxesNotPerpendicular},
      {"a grid of negative height", section([](auto& s) {
         s.window = {{true, false, {{.height = -1}}}};
       }),
       status::kBadGridHeight},
      {"a grid of negative width", section([](auto& s) {
         s.window = {{true, false, {{.width = -1}}}};
       }),
       status::kBadGridWidth},
      {"a grid that is off", section([](auto& s) {
         // With the first flag false the grid is not judged, so the width of -1 passes and the
         // record meets only the final refusal.
         s.window = {{false, false, {{.width = -1}}}};
       }),
       status::kNotSupported},
      {"an interference without points", section([&](auto& s) {
         s.interferences = {{1, {}, {}, {}}};
       }),
       status::kNoInterferencePoints},
      {"segments that miss points", section([&](auto& s) {
         // A segment of 1 against two points, on a component that exists, so the mismatch alone is
         // at fault.
         s.interferences = {{1, {}, {1}, touching.points}};
       }),
       status::kInterferencePointsMismatch},
      {"an interference with no component", section([&](auto& s) { s.interferences = {touching}; }),
       status::kUnknownComponentIndex},
      {"a cut of no component", section([](auto& s) {
         // One unknown index is enough to refuse the record, even beside a known one.
         s.components = {1, 2};
       }),
       status::kUnknownComponentIndex},
      {"a scene", scene([](auto&) {}), status::kNotSupported},
      {"a scene without a camera", scene([](auto& s) { s.camera.reset(); }),
       status::kNoSceneCamera},
      {"a scene behind its camera", scene([](auto& s) { s.camera->focus = -1; }),
       status::kNegativeFocus},
      {"a scene of nothing", scene([](auto& s) { s.components.clear(); }),
       status::kBadSceneComponents},
      {"a colour that is not one", scene([](auto& s) {
         s.components[0].color = {-1, 256, -1};
       }),
       status::kBadColor},
      {"an opacity that is not one", scene([](auto& s) { s.components[0].transparency = 256; }),
       status::kBadTransparency},
      {"a scene without a target", scene([](auto& s) { s.components[0].target = false; }),
       status::kNoTargetComponent},
      {"a scene of a component to come", scene([](auto& s) { s.components[0].component = 2; }),
       status::kUnknownComponentIndex},
      {"an instance that a part lacks", scene([](auto& s) { s.components[0].subComponent = 1; }),
       status::kBadSceneSubComponent},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
  Close();
  // Read only after Close. The journal takes its name from the product, and refused records must
  // appear in it too.
  const std::string journal = test::ReadText(PathOf("top.xml"));
  for (const char* record : {"QNRProductNamedView", "QNRSectionPlane", "QNRScene"})
    EXPECT_NE(journal.find(record), std::string::npos) << record;

  // Without the flag before it, a product takes no scene; a part takes none of these.
  CreateProduct("other.CATProduct", 9);
  // The scene that was sound above: the flag covered one document and does not carry over to this
  // one.
  EXPECT_EQ(Module::CreateScene(shown), status::kNoSceneOverrides);
  Close();
  CreatePart("other.CATPart", 9);
  EXPECT_EQ(Module::CreateProductNamedView(view(camera)), status::kNotAProduct);
  // The record is judged before the kind of document: a bad focus is reported even in a part,
  // where a sound view gets kNotAProduct.
  EXPECT_EQ(Module::CreateProductNamedView(view({.focus = -1})), status::kNegativeFocus);
  EXPECT_EQ(Module::CreateSectionView(plane), status::kNotAProduct);
  EXPECT_EQ(Module::CreateScene(shown), status::kNotAProduct);
  Close();
}

}  // namespace
}  // namespace quilmora::writer
