// product_test.cpp: products through the loaded library, in both of their forms.
#include <map>

#include "library_fixture.h"

namespace quilmora::reader {
namespace {

// A quarter turn about z and then a shift of 100 mm along x: the point (x, y, z) goes to (100 - y,
// x, z).
constexpr Transform kTurned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 0, 0}};

class Product : public LibraryTest {
 protected:
  // Two copies of a pair of plates, one hidden plate, and a part that is then deleted.
  os::Path Machine() {
    const os::Path plate = Plate();
    const os::Path gone = test::WritePart(folder_ / "Gone.CATPart", test::MakeDrilledPlate);
    const os::Path pair =
        test::WriteProduct(folder_ / "Pair.CATProduct", {{plate}, {plate, {.origin = {0, 0, 20}}}});
    // The last two entries name the same file, so a loss written per reference instead of per file
    // would show up twice. The hidden plate sits at z = 500, so letting it through would spoil the
    // box that ExpectMachineBox checks.
    const os::Path machine = test::WriteProduct(
        folder_ / "Machine.CATProduct",
        {{pair}, {pair, kTurned}, {plate, {.origin = {0, 0, 500}}, false}, {gone}, {gone}});
    std::filesystem::remove(gone);
    return machine;
  }

  // Registers a host callback that copies each component record into nodes_, under the node's name
  // followed by its flag: Pair with flag 1 becomes "Pair1". It has to run before the translation
  // whose nodes are wanted.
  void CollectNodes() {
    // The map is static, since a captureless callback can reach no fixture object. It therefore
    // outlives a test and has to be emptied here.
    nodes_.clear();
    setenv("TMP", folder_.GetPath().c_str(), 1);
    AMBRISK(SetAssemblyInfoFnPtr)
    ([](const AssemblyNodeList* list) {
      for (const AssemblyNode* node : std::span(list->first, list->last))
        for (const AssemblyComponent* part :
             std::span(node->components.first, node->componentCount))
          nodes_[node->name + std::to_string(node->flag)].push_back(*part);
    });
  }

  // The environment belongs to the whole process, so TMP would otherwise still name this test's
  // folder in the tests after it.
  void TearDown() override {
    unsetenv("TMP");
    LibraryTest::TearDown();
  }

  // By name and flag.
  static inline std::map<std::string, std::vector<AssemblyComponent>> nodes_;
};

std::vector<PK_PART_t> PartsOf(PK_ASSEMBLY_t assembly) {
  std::vector<PK_PART_t> parts;
  for (const PK_INSTANCE_t instance : AskList(PK_ASSEMBLY_ask_instances, assembly))
    parts.push_back(Ask<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part);
  return parts;
}

// The kernel's lengths are metres. The turned pair reaches x = 100 mm, hence 0.1, and the plate
// raised by 20 mm ends at 30 mm, hence 0.03. The bound is on the sum of both corners' errors.
void ExpectMachineBox(const Box3& box) {
  EXPECT_LT(Distance(box.low, {0, 0, 0}) + Distance(box.high, {0.1, 0.04, 0.03}), 1e-7);
}

TEST_F(Product, EachFileIsTranslatedOnceAndEachMissingOneReportedOnce) {
  const os::Path machine = Machine();
  const PK_ASSEMBLY_t top = TranslateToTags(machine).at(0);
  ExpectMachineBox(FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, top)));
  const std::vector<PK_PART_t> pairs = PartsOf(top);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], pairs[1]);
  EXPECT_EQ(NameOf(pairs[0]), "Pair");
  // Plate is placed four times below the top, yet the partition holds a single body that all the
  // placings share.
  EXPECT_EQ(AskList(PK_PARTITION_ask_bodies, Ask(PK_SESSION_ask_curr_partition)).size(), 1u);
  EXPECT_NE(losses_.find("Gone.CATPart\" is missing"), std::string::npos) << losses_;
  EXPECT_EQ(std::ranges::count(losses_, '\n'), 1);

  // Flattening puts the plates directly under the top: two pairs of two give four, in the same
  // places as before, as the box shows.
  options_.flattenProduct = 1;
  const PK_ASSEMBLY_t flat = TranslateToTags(machine).at(0);
  EXPECT_EQ(PartsOf(flat).size(), 4u);
  ExpectMachineBox(FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, flat)));
}

TEST_F(Product, ALevelWithoutChildrenIsReported) {
  const os::Path empty = test::WriteProduct(folder_ / "Empty.CATProduct", {});
  const os::Path top = test::WriteProduct(folder_ / "Top.CATProduct", {{Plate()}, {empty}});
  // The empty product is reported in the words used for a missing file, while its sibling still
  // gives a result.
  EXPECT_EQ(TranslateToTags(top).size(), 1u);
  EXPECT_NE(losses_.find("Empty.CATProduct\" is missing"), std::string::npos) << losses_;
  EXPECT_EQ(std::ranges::count(losses_, '\n'), 1);
}

TEST_F(Product, AHostThatAssemblesGetsOneFilePerPart) {
  const os::Path machine = Machine();
  // A file already there under the plate's first choice of name must survive, so the plate goes to
  // Plate_1.x_b instead.
  test::WriteText(folder_ / "Plate.x_b", "somebody else's");
  CollectNodes();
  ASSERT_EQ(TranslateToFile(machine, folder_ / "out.x_t"), TVX_OK);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out.x_t"));
  EXPECT_EQ(test::ReadText(folder_ / "Plate.x_b"), "somebody else's");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Plate_2.x_b"));

  // Pair is placed twice in Machine, but its own contents are handed over once.
  ASSERT_EQ(nodes_.size(), 2u);
  const auto &top = nodes_["Machine0"], &pair = nodes_["Pair1"];
  ASSERT_EQ(top.size() + pair.size(), 4u);
  EXPECT_STREQ(top[1].name, "Pair");
  // The record holds the matrix by rows with the shift in metres: the first row of kTurned reads
  // x' = 0x - 1y + 0z + 0.1.
  EXPECT_EQ(std::vector(top[1].transform, top[1].transform + 4),
            (std::vector{0.0, -1.0, 0.0, 0.1}));
  for (const AssemblyComponent& plate : pair) {
    EXPECT_EQ(plate.name, folder_ / "Plate_1.x_b");
    EXPECT_EQ(plate.filePath, folder_ / "Plate.CATPart");
    EXPECT_STREQ(plate.instanceName, "Pair");
  }
  ASSERT_TRUE(session_.StartKernelSession());
  const Bodies received = AskList(PK_PART_receive, +pair[0].name, PK_transmit_format_binary);
  EXPECT_NEAR(VolumeOf(received.at(0)), test::kPlateVolume, 1e-3);
}

// The host's records have fixed fields, and a path cut to fit would name another file.
TEST_F(Product, AHostIsGivenNoPathThatItsFieldsCannotHold) {
  // With its extension the file name has 248 characters, within the 255 that common file systems
  // allow, so the part can be written although its full path is too long for the host's field.
  const std::string stem(240, 'P');
  const os::Path plate = Plate();
  const os::Path far = test::WritePart(folder_ / (stem + ".CATPart"), test::MakeDrilledPlate);
  const os::Path product = test::WriteProduct(folder_ / "Long.CATProduct", {{plate}, {far}});
  CollectNodes();
  ASSERT_EQ(TranslateToFile(product, folder_ / "out.x_t"), TVX_OK);
  ASSERT_EQ(nodes_.size(), 1u);
  const std::vector<AssemblyComponent>& components = nodes_["Long0"];
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0].filePath, plate);
  EXPECT_NE(losses_.find(stem), std::string::npos) << losses_;
  EXPECT_EQ(std::ranges::count(losses_, '\n'), 1) << losses_;
}

TEST_F(Product, ASelectionTreeGetsEachBodyInItsPlace) {
  // Captureless callbacks write here; a test run again starts from nothing.
  static Box3 box;
  static int bodyCount, componentCount;
  box = {};
  bodyCount = componentCount = 0;
  const ZQM_SelectionTree tree{
      .createItem = [](void*) -> void* { return &box; },
      .addChild = [](void*, void*) {},
      .addSibling = [](void*, void*) {},
      .setProperty = [](void*, const char* name,
                        const char*) { componentCount += name == std::string("Component"); },
      .addBody =
          [](void*, int body) {
            ++bodyCount;
            // Bodies have to arrive already placed: four unplaced plates would add up to the box
            // of just one.
            box.Add(FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, body)));
          }};
  AMBRISK(ZQM_SetESTree)(&tree);
  EXPECT_TRUE(TranslateToTags(Machine()).empty());
  EXPECT_EQ(std::pair(bodyCount, componentCount), std::pair(4, 6));
  ExpectMachineBox(box);
}

// A host that is told of reference points as each part is translated has its parts built in
// turn on the walk; others, on four cores or more, have them built side by side. Both get the same
// file and losses.
TEST_F(Product, PartsBuiltSideBySideGiveWhatAWalkGivesThatBuildsThemInTurn) {
  const os::Path plate = Plate();
  const os::Path cube = test::WritePart(folder_ / "Cube.CATPart", test::MakeHiddenHollowCube);
  const os::Path torn = test::WritePart(folder_ / "Torn.CATPart", test::MakeTornBox);
  const os::Path sheet = test::WritePart(folder_ / "Sheet.CATPart", test::MakeSheet);
  const os::Path gone = test::WritePart(folder_ / "Gone.CATPart", test::MakeDrilledPlate);
  const os::Path product =
      test::WriteProduct(folder_ / "Kit.CATProduct", {{torn},
                                                      {plate},
                                                      {gone},
                                                      {cube, {.origin = {0, 0, 50}}},
                                                      {sheet},
                                                      {plate, kTurned},
                                                      {torn, {.origin = {0, 90, 0}}}});
  std::filesystem::remove(gone);
  const auto translate = [&] {
    // Both runs share one output file and one text of losses, so each starts with no losses and
    // reads its file before the next run replaces it.
    losses_.clear();
    EXPECT_EQ(TranslateToFile(product, folder_ / "Kit.x_t"), TVX_OK);
    return std::pair(test::ReadText(folder_ / "Kit.x_t"), losses_);
  };
  // The callback does nothing; its being registered is what selects building in turn, so it is
  // withdrawn before the second run.
  AMBRISK(ZQM_SetPointsInfoFnPtr)
  ([](int, const double*, const int*, const char*, const double*) {});
  const auto [inTurn, inTurnLosses] = translate();
  AMBRISK(ZQM_SetPointsInfoFnPtr)(nullptr);
  const auto [sideBySide, sideBySideLosses] = translate();
  // Both kinds of trouble must really occur, or the comparison of losses could pass on two empty
  // texts.
  EXPECT_NE(inTurnLosses.find("Gone.CATPart"), std::string::npos) << inTurnLosses;
  EXPECT_NE(inTurnLosses.find("Torn"), std::string::npos) << inTurnLosses;
  EXPECT_EQ(sideBySideLosses, inTurnLosses);
  // Two empty files would also compare equal, so the size is checked first.
  EXPECT_GT(inTurn.size(), 10000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
  EXPECT_TRUE(sideBySide == inTurn) << "the files differ";
}

TEST_F(Product, V4ModelsGoToTheV4ReaderIfThereIsOne) {
  std::vector<test::Instance> models;
  for (const char* name : {"good reported", "good", "bad", "session"}) {
    models.push_back({folder_ / (std::string(name) + ".model")});
    test::WriteText(models.back().file, "");
  }
  const os::Path product = test::WriteProduct(folder_ / "Old.CATProduct", models);
  const auto expectLosses = [&](std::string_view text, int count) {
    EXPECT_NE(losses_.find(text), std::string::npos) << losses_;
    EXPECT_EQ(std::ranges::count(std::exchange(losses_, ""), '\n'), count);
  };
  AMBRISK(SetMCCatTag)(0);
  EXPECT_TRUE(TranslateToTags(product).empty());
  expectLosses("is not being translated", 4);
  AMBRISK(SetMCCatTag)(1);
  EXPECT_TRUE(TranslateToTags(product).empty());
  expectLosses("is not installed", 4);

  // The macro has to be a string literal for this joining to compile. Creating a folder that
  // already exists is no error, so the test can run again.
  std::filesystem::create_directory(V4_READER_FOLDER "/schema");
  AMBRISK(ZQM_SetInstallationFolder)(V4_READER_FOLDER);
  EXPECT_EQ(PartsOf(TranslateToTags(product).at(0)).size(), 2u);
  expectLosses("is not a CATIA V4 model file", 2);

  // The second model is not reported, and must not take the name of the first.
  CollectNodes();
  ASSERT_EQ(TranslateToFile(product, folder_ / "out.x_t"), TVX_OK);
  EXPECT_STREQ(nodes_["Old0"].at(0).name, "reported.x_b");
  EXPECT_STREQ(nodes_["Old0"].at(1).name, "good");
}

}  // namespace
}  // namespace quilmora::reader
