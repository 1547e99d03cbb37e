// product_test.cpp: assemblies whose links are broken in every way, and real ones.
#include "model-v5/product/product.h"

#include <deque>
#include <fstream>
#include <set>

#include "../spec/spec_tree_builder.h"
#include "common/byte_cursor.h"
#include "common/byte_writer.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product_reader.h"
#include "support/corpus.h"
#include "support/files.h"
#include "writer-v5/session_test.h"

namespace quilmora::v5 {
namespace {

class Assembly : public writer::WriterSession {
 protected:
  static constexpr int kRelease = 9;

  std::string Part(std::string_view name) {
    const std::string path = CreatePart(name, kRelease);
    Close();
    return path;
  }
  std::string Product(std::string_view name, const std::vector<std::string>& components) {
    const std::string path = CreateProduct(name, kRelease);
    for (const std::string& component : components)
      EXPECT_GT(Module::AddExistingComponent(component), 0);
    Close();
    return path;
  }
  // Zeroes the middle of the product structure.
  static void Corrupt(const std::string& path) {
    C5File file;
    ASSERT_EQ(file.Open(os::Path(path)), file_status::kOk);
    const Bytes structure = file.ReadContainer("CATProdCont");
    std::string bytes(AsText(file.GetBytes()));
    bytes.replace(bytes.find(AsText(structure)) + 20, structure.size() / 2, structure.size() / 2,
                  0);
    test::WriteText(path, bytes);
  }
};

TEST_F(Assembly, KeepsEveryBadComponentInItsPlaceAndSaysWhatIsWrong) {
  const std::string good = Part("good.CATPart");
  const std::string top = Product("top.CATProduct", {Part("gone.CATPart"), Part("replaced.CATPart"),
                                                     Product("corrupt.CATProduct", {good}), good});
  std::filesystem::remove(PathOf("gone.CATPart"));
  Part("replaced.CATPart");
  Corrupt(PathOf("corrupt.CATProduct"));

  const CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  const std::vector<CC5ProdAsm>& children = product.GetRoot()->children;
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[0].linkState, LinkState::kMissing);
  EXPECT_EQ(os::StoredFileName(children[0].path), "gone.CATPart");
  EXPECT_EQ(children[1].linkState, LinkState::kOtherDocument);
  EXPECT_TRUE(children[2].error.starts_with("is damaged"));
  EXPECT_EQ(children[3].instanceName, "good.1");
  EXPECT_EQ(children[3].path, good);

  const CC5Product corrupt(PathOf("corrupt.CATProduct"));
  EXPECT_EQ(corrupt.GetRoot(), nullptr);
  EXPECT_EQ(corrupt.GetState(), library_state::kProductStructureFailed);
}

TEST_F(Assembly, StopsAtAProductThatContainsItself) {
  const std::string self = Product("self.CATProduct", {});
  const std::string other = Product("other.CATProduct", {self});
  ASSERT_EQ(Module::InitializeCATProduct(kRelease), 0);
  ASSERT_GT(Module::CreateV5File(self, /*keepIdentity=*/true), 0);
  ASSERT_GT(Module::AddExistingComponent(other), 0);
  Close();

  const CC5Product product(self);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  const CC5ProdAsm& again = product.GetRoot()->children.at(0).children.at(0);
  EXPECT_EQ(again.error, "contains itself");
  EXPECT_TRUE(again.children.empty());
  // The tree's own file, though a link leads back to it, is not one of the products it links to.
  EXPECT_NE(product.FindLinkedDocument(other), nullptr);
  EXPECT_EQ(product.FindLinkedDocument(self), nullptr);
}

TEST_F(Assembly, FindsAStaleLinkWhereALaterOneLeads) {
  for (const char* folder : {"a", "b"}) create_directories(folder_ / folder);
  const std::string stale = Part("a/pin.CATPart"), moved = PathOf("b/pin.CATPart");
  std::filesystem::copy_file(stale, moved);
  const std::string top = Product("top.CATProduct", {stale, Product("b/sub.CATProduct", {moved})});
  std::filesystem::remove(stale);
  EXPECT_EQ(CC5Product(top).GetRoot()->children.at(0).path, moved);
}

// The products that a tree links to are found by the path that a link stores and by the path
// where they were found, in any case; the tree's own file and its parts are none of them.
TEST_F(Assembly, FindsTheProductsThatItLinksToByTheirPaths) {
  create_directories(folder_ / "a");
  const std::string pin = Part("pin.CATPart");
  const std::string stored = Product("a/sub.CATProduct", {pin});
  const std::string top = Product("top.CATProduct", {stored, pin});
  const std::string moved = PathOf("sub.CATProduct");
  std::filesystem::rename(stored, moved);

  const CC5Product product(top);
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  ASSERT_EQ(product.GetRoot()->children.at(0).path, moved);
  std::string shouted = moved;
  std::ranges::transform(shouted, shouted.begin(), [](char c) { return std::toupper(c); });
  for (const std::string& path : {stored, moved, shouted}) {
    const CC5ProdApp* linked = product.FindLinkedDocument(path);
    ASSERT_NE(linked, nullptr) << path;
    EXPECT_EQ(linked->GetPath(), moved);
  }
  for (const std::string& path : {pin, top, std::string("sub.CATProduct"), std::string()})
    EXPECT_EQ(product.FindLinkedDocument(path), nullptr) << path;
}

// What this process has read through system calls so far.
std::size_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::size_t count = 0;
  io >> key >> count;  // "rchar:" comes first.
  return count;
}

// A gigabyte of nothing before the directory, as a very large part would hold geometry there.
void Enlarge(const std::string& path) {
  constexpr std::size_t kGap = std::size_t{1} << 30;
  std::string bytes = test::ReadText(path);
  const std::size_t position = ByteCursor(AsBytes(bytes).subspan(8), ByteOrder::kBig).U32();
  ByteWriter header(ByteOrder::kBig);
  header.U32(static_cast<std::uint32_t>(position + kGap));
  bytes.replace(8, 4, AsText(header.View()));
  test::WriteText(path, bytes.substr(0, position));
  std::filesystem::resize_file(path, position + kGap);
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(position);
}

TEST_F(Assembly, ReadsOnlyTheIdentifiersOfALargeCandidate) {
  const std::string path = Part("large.CATPart");
  C5File file;
  ASSERT_EQ(file.Open(os::Path(path)), file_status::kOk);
  const ContainerId id = file.GetContainers().back().id;
  Enlarge(path);

  DocumentLocator locator;
  const std::size_t before = BytesReadSoFar();
  EXPECT_EQ(locator.LocateDocument({id, path}, "", folder_.GetPath()).state, LinkState::kFound);
  EXPECT_EQ(locator.LocateDocument({ContainerId{}, path}, "", folder_.GetPath()).state,
            LinkState::kOtherDocument);
  EXPECT_LT(BytesReadSoFar() - before, 1'000'000u);
}

// The older mark is accepted as well when a document's identity is checked.
TEST_F(Assembly, TellsTheIdentityOfADocumentWithTheOlderMark) {
  const std::string path = Part("older.CATPart");
  C5File file;
  ASSERT_EQ(file.Open(os::Path(path)), file_status::kOk);
  const ContainerId id = file.GetContainers().back().id;
  std::string bytes = test::ReadText(path);
  ASSERT_TRUE(bytes.starts_with("V5_CFV2"));
  bytes[6] = '1';
  test::WriteText(path, bytes);
  EXPECT_EQ(DocumentLocator().LocateDocument({id, path}, "", folder_.GetPath()).state,
            LinkState::kFound);
}

TEST(C5RelocatePath, KeepsTheRelativePlaceOfTwoDocuments) {
  const char* referrer = "C:\\old\\proj\\asm\\top.CATProduct";
  EXPECT_EQ(C5RelocatePath(referrer, "c:\\OLD\\proj\\parts\\p.CATPart", "/new/asm"),
            "/new/parts/p.CATPart");
  EXPECT_EQ(C5RelocatePath(referrer, "C:\\old\\proj\\asm\\in\\p.CATPart", "/renamed"),
            "/renamed/in/p.CATPart");
  EXPECT_EQ(C5RelocatePath(referrer, "D:\\old\\p.CATPart", "/new/asm"), std::nullopt);
}

void AddMeshes(const CC5ProdAsm& node, const Transform& parent, Box3& box) {
  if (!node.IsShown()) return;
  ASSERT_EQ(node.linkState, LinkState::kFound) << node.path;
  const Transform placement = parent * node.GetTransform();
  for (const CC5ProdAsm& child : node.children) AddMeshes(child, placement, box);
  if (node.kind != NodeKind::kPart) return;
  const auto part = C5GetManager().OpenPart(node.path, {.readVisu = true});
  ASSERT_NE(part.document, nullptr) << part.error;
  if (const CC5Cgr* mesh = part.document->GetTessellation()) box.Add(mesh->GetBox(placement));
}

TEST(CC5Product, PlacesTheMeshesOfRealAssemblies) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& real : test::CorpusCases("product")) {
    SCOPED_TRACE(real.path);
    const CC5Product product(real.path);
    ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
    Box3 box;
    AddMeshes(*product.GetRoot(), {}, box);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(box.low[axis], real.box->low[axis], real.boxTolerance);
      EXPECT_NEAR(box.high[axis], real.box->high[axis], real.boxTolerance);
    }
  }
}

// The containers beside the structure are read as a part's are, the top product's and those that
// the options ask for; their material links are mapped.
TEST(CC5ProdApp, ReadsTheContainersBesideTheStructureOfRealProducts) {
  SKIP_WITHOUT_CORPUS();
  const C5OpenOptions all{.readAnnotations = true,
                          .readMaterials = true,
                          .readWelds = true,
                          .readMechanicalProduct = true,
                          .readScenes = true};
  const struct {
    const char* name;
    SpecContainer kind;
    bool onlyAtTop;
  } sides[] = {{"contsectionplane", SpecContainer::kSectionPlane, true},
               {"CATSimListCont", SpecContainer::kSimulationList, true},
               {"CATCameraContainer", SpecContainer::kCamera, true},
               {"CATTTRSCont", SpecContainer::kTolerancing, false},
               {"CATMaterialCont", SpecContainer::kMaterial, false},
               {"CATMechProdCont", SpecContainer::kMechanicalProduct, false}};
  int seen = 0, applied = 0;
  for (const test::CorpusCase& real : test::CorpusCases("product")) {
    SCOPED_TRACE(real.path);
    C5File file;
    ASSERT_EQ(file.Open(real.path), file_status::kOk);
    const CC5ProdApp top(real.path, all, true), nested(real.path, all), plain(real.path);
    EXPECT_EQ(top.GetProblems(), std::vector<std::string>());
    for (const auto& [name, kind, onlyAtTop] : sides) {
      if (file.FindContainer(name) == nullptr) continue;
      ++seen;
      EXPECT_NE(top.GetSideContainer(kind), nullptr) << name;
      EXPECT_EQ(nested.GetSideContainer(kind) == nullptr, onlyAtTop) << name;
      EXPECT_EQ(plain.GetSideContainer(kind), nullptr) << name;
      // Only the extension containers answer for their objects by id.
      if (const CC5SpecBlock* block = top.GetSideContainer(kind)) {
        for (const CC5SpecObject* object : block->GetObjects())
          EXPECT_EQ(top.FindExtensionObject(kind, object->GetId()), nullptr) << name;
      }
    }
    const Bytes preview = file.ReadStream("CATPreview");
    EXPECT_EQ(top.GetPreview().size(), preview.empty() ? 0 : preview.size() - 4);
    applied += !top.GetAppliedMaterials().empty();
  }
  EXPECT_GT(seen, 0);
  EXPECT_GT(applied, 0);
}

// A damaged container beside the structure costs only itself: the product reads on, says what is
// lost, and keeps the state that names the container.
TEST(CC5ProdApp, DamageBesideTheStructureNamesItsContainer) {
  SKIP_WITHOUT_CORPUS();
  const C5OpenOptions all{.readAnnotations = true, .readMaterials = true};
  const struct {
    const char* name;
    SpecContainer kind;
    int state;
  } sides[] = {{"CATCameraContainer", SpecContainer::kCamera, 1007},
               {"CATTTRSCont", SpecContainer::kTolerancing, 1005},
               {"CATMaterialCont", SpecContainer::kMaterial, 1006},
               {"CATDrwCont", SpecContainer::kDrawing, 1004}};
  // A part's product container has its sides too: only a part holds drawn annotations.
  std::vector<test::CorpusCase> documents = test::CorpusCases("product");
  std::ranges::copy(test::CorpusCases("part"), std::back_inserter(documents));
  const os::TemporaryFolder folder;
  int damaged = 0;
  for (const auto& [name, kind, state] : sides) {
    for (const test::CorpusCase& real : documents) {
      C5File file;
      ASSERT_EQ(file.Open(real.path), file_status::kOk);
      const Bytes side = file.ReadContainer(name);
      if (side.size() < 64) continue;
      SCOPED_TRACE(real.path.string() + " " + name);
      std::string bytes(AsText(file.GetBytes()));
      const std::size_t at = bytes.find(AsText(side));
      bytes.replace(at + 20, side.size() - 40, side.size() - 40, '\x7F');
      const os::Path copy = folder / real.path.filename();
      test::WriteText(copy.string(), bytes);

      const CC5ProdApp reader(copy, all, true);
      EXPECT_NE(reader.GetRoot(), nullptr);
      EXPECT_EQ(reader.GetSideContainer(kind), nullptr);
      EXPECT_EQ(reader.GetState(), state);
      EXPECT_EQ(reader.GetProblems().size(), 1u);
      ++damaged;
      break;
    }
  }
  EXPECT_GT(damaged, 0);
}

// Each attribute of each extension that a manager lists gives the node a value under its name: the
// first of an int, double or text list, and nothing for an empty list or one of objects. A name
// that recurs keeps every value, in order.
// A tolerancing read early, to choose between two drawings, is damaged: it is read, and told,
// once. A real document is made to hold such containers by renaming two of its own.
TEST(CC5ProdApp, ATolerancingReadToChooseADrawingIsToldOnce) {
  SKIP_WITHOUT_CORPUS();
  std::vector<test::CorpusCase> documents = test::CorpusCases("annotated");
  std::ranges::copy(test::CorpusCases("product"), std::back_inserter(documents));
  const os::TemporaryFolder folder;
  const auto replaceAll = [](std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to);
  };
  int tried = 0;
  for (const test::CorpusCase& real : documents) {
    C5File file;
    if (file.Open(real.path) != file_status::kOk) continue;
    // A drawing; after it a container whose name is as long, to be a second drawing; after that
    // one whose name has room for the tolerancing's, to be the only tolerancing, damaged.
    const auto& all = file.GetContainers();
    const auto after = [&](auto from, std::string_view name) {
      return std::find_if(from, all.end(), [&](const C5ContainerEntry& entry) {
        return entry.name == name && entry.size >= 64;
      });
    };
    const auto drawing = after(all.begin(), "CATDrwCont");
    if (drawing == all.end()) continue;
    const auto second = after(drawing, "V4AnndCont");
    if (second == all.end()) continue;
    const auto tolerancing = after(second, "CATMaterialCont");
    if (tolerancing == all.end()) continue;
    SCOPED_TRACE(real.path.string());
    const Bytes side = file.ReadContainer(&*tolerancing);
    std::string bytes(AsText(file.GetBytes()));
    const std::size_t at = bytes.find(AsText(side));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 20, side.size() - 40, side.size() - 40, '\x7F');
    replaceAll(bytes, "CATTTRSCont", "CATTTRSCunt");
    replaceAll(bytes, "V4AnndCont", "CATDrwCont");
    replaceAll(bytes, std::string_view("CATMaterialCont\0", 16),
               std::string_view("CATTTRSCont\0\0\0\0\0", 16));
    const os::Path copy = folder / real.path.filename();
    test::WriteText(copy.string(), bytes);

    const CC5ProdApp reader(copy, {.readAnnotations = true}, true);
    ASSERT_NE(reader.GetRoot(), nullptr);
    EXPECT_EQ(reader.GetSideContainer(SpecContainer::kTolerancing), nullptr);
    EXPECT_EQ(reader.GetState(), 1005);
    EXPECT_EQ(std::ranges::count_if(reader.GetProblems(),
                                    [](const std::string& problem) {
                                      return problem.starts_with("its tolerances cannot be read");
                                    }),
              1);
    ++tried;
    break;
  }
  EXPECT_GT(tried, 0);
}

TEST(CC5ProdApp, ExtensionsGiveTheirNodeAValueForEachAttribute) {
  SpecTreeBuilder tree(SpecContainer::kElectrical);
  using Values = SpecTreeBuilder::Value;
  CC5SpecObject& first = tree.Add(1, "ElecExtension", {20, 1});
  tree.Set(first, "Length", Values{std::vector<double>{12.5, 3}});
  tree.Set(first, "Code", Values{std::vector<std::string>{"W-12"}});
  tree.Set(first, "Empty", std::nullopt);
  tree.Set(first, "Count", Values{std::vector<int>{4}});
  CC5SpecObject& second = tree.Add(2, "ElecExtension", {20, 1});
  tree.Set(second, "Count", Values{std::vector<int>{}});
  tree.Set(second, "Link", Values{SpecTreeBuilder::Objects{&first}});
  tree.Set(second, "Code", Values{std::vector<std::string>{"W-13"}});
  CC5SpecObject& manager = tree.Add(3, "CATSpecXMan", spec_type::kSpecXMan);
  tree.Set(manager, "ListOfExtensions", SpecTreeBuilder::Objects{&first, nullptr, &second});

  ExtensionValues values;
  AddExtensionValues(manager, SpecContainer::kElectrical, values);
  using Value = decltype(ExtensionValue::value);
  std::vector<std::pair<std::string, Value>> found;
  for (const auto& [name, value] : values) {
    EXPECT_EQ(value.container, SpecContainer::kElectrical) << name;
    found.emplace_back(name, value.value);
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, Value>>{{"Code", std::string("W-12")},
                                                               {"Code", std::string("W-13")},
                                                               {"Count", 4},
                                                               {"Count", std::monostate{}},
                                                               {"Empty", std::monostate{}},
                                                               {"Length", 12.5},
                                                               {"Link", std::monostate{}}}));
}

}  // namespace
}  // namespace quilmora::v5

namespace quilmora::v5 {
namespace {

// Of several drawing containers, the first that reads is kept until the document's own replaces
// it; damage costs the document only in its own, in a replacement, or in its only one.
TEST(CC5ProdApp, KeepsTheFirstDrawingThatReadsUntilTheDocumentsOwnReplacesIt) {
  std::vector<C5ContainerEntry> entries(3, C5ContainerEntry{.name = "CATDrwCont", .size = 1});
  for (std::uint8_t i = 0; i < entries.size(); ++i) entries[i].id[15] = i;
  const auto indexOf = [&](const C5ContainerEntry& entry) {
    return static_cast<int>(&entry - entries.data());
  };
  constexpr int kNone = -1;
  const struct {
    const char* what;
    int count;  // Of the entries, from the first.
    std::set<int> damaged, current;
    int kept;
    std::vector<int> read;
    int failures;
  } cases[] = {
      {"the first is kept", 2, {}, {}, 0, {0}, 0},
      {"the document's own replaces it", 3, {}, {1}, 1, {0, 1}, 0},
      {"a failed replacement leaves none", 2, {1}, {1}, kNone, {0, 1}, 1},
      {"damage to another costs nothing", 2, {0}, {}, 1, {0, 1}, 0},
      {"damage to the document's own first", 2, {0}, {0}, 1, {0, 1}, 1},
      {"damage to the only one", 1, {0}, {}, kNone, {0}, 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    std::deque<SpecTreeBuilder> trees;
    std::map<const CC5SpecBlock*, int> blocks;
    std::vector<int> read;
    int failures = 0;
    const CurrentContainerRules rules{
        .read =
            [&](const C5ContainerEntry& entry) {
              read.push_back(indexOf(entry));
              std::unique_ptr<CC5SpecBlock> block;
              if (row.damaged.contains(indexOf(entry))) {
                block = std::make_unique<CC5SpecBlock>(Bytes(64, 0x7F), SpecContainer::kDrawing);
                EXPECT_EQ(block->GetStatus(), SpecReadStatus::kDamaged);
              } else {
                trees.emplace_back(SpecContainer::kDrawing).Add(1, "Sheet");
                block = trees.back().TakeBlock();
              }
              blocks[block.get()] = indexOf(entry);
              return block;
            },
        .isCurrent =
            [&](const C5ContainerEntry& entry) { return row.current.contains(indexOf(entry)); },
        .fail = [&](const CC5SpecBlock&) { ++failures; }};
    std::vector<const C5ContainerEntry*> candidates;
    for (int i = 0; i < row.count; ++i) candidates.push_back(&entries[static_cast<std::size_t>(i)]);
    const std::unique_ptr<CC5SpecBlock> kept = C5ChooseCurrentContainer(candidates, rules);
    EXPECT_EQ(kept != nullptr ? blocks.at(kept.get()) : kNone, row.kept);
    EXPECT_EQ(read, row.read);
    EXPECT_EQ(failures, row.failures);
  }
}

// Of several drawing or scene containers, a product keeps the one of the document that its
// tolerancing's first set, or its work scene's root, belongs to.
TEST(CC5ProdApp, TellsTheDocumentThatATolerancingOrASceneBelongsTo) {
  const std::string document =
      C5FileFormatId(ContainerId{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  SpecTreeBuilder tolerancing(SpecContainer::kTolerancing);
  using Objects = SpecTreeBuilder::Objects;
  const auto setOf = [&](int id, std::string reference, std::size_t size = 33) -> CC5SpecObject& {
    return tolerancing.AddData(id, "Set." + std::to_string(id), "CATTPSSet",
                               {{.name = "SetBloc",
                                 .names = {id + 1},
                                 .referenceTexts = {reference},
                                 .referenceSizes = {size}}});
  };
  const auto managerOf = [&](int id, const CC5SpecObject& set, std::string extension) {
    CC5SpecObject& sets = tolerancing.Add(id + 1, std::move(extension), {20, 1});
    tolerancing.Set(sets, "TPSSets", Objects{&set});
    tolerancing.Set(tolerancing.Add(id, "CATSpecXMan", spec_type::kSpecXMan), "ListOfExtensions",
                    Objects{&sets});
  };
  // The first chain that holds is taken: a manager of another extension, or one whose set keeps
  // no identifier, or one too short to hold the byte after it, is passed over.
  managerOf(10, setOf(1, C5FileFormatId(ContainerId{9})), "CATOtherExtension");
  managerOf(20, setOf(2, C5FileFormatId(ContainerId{})), "CATTPSExtension");
  managerOf(40, setOf(4, C5FileFormatId(ContainerId{8}), 18), "CATTPSExtension");
  managerOf(30, setOf(3, document, 19), "CATTPSExtension");
  EXPECT_EQ(C5TolerancingDocumentId(tolerancing.Block()), document);
  EXPECT_EQ(C5TolerancingDocumentId(SpecTreeBuilder(SpecContainer::kTolerancing).Block()),
            std::nullopt);

  SpecTreeBuilder scenes(SpecContainer::kWorkScene);
  Bytes root(18);
  for (std::size_t i = 0; i < 16; ++i) root[2 + i] = static_cast<std::uint8_t>(i + 1);
  scenes.SetReference(scenes.Add(1, "Scene", {30, 2}), "SceneRoot", 0, Bytes(root));
  scenes.SetReference(scenes.Add(2, "Scene", {30, 1}), "SceneRoot", 0, Bytes(17));
  EXPECT_EQ(C5WorkSceneDocumentId(scenes.Block()), std::nullopt);
  scenes.SetReference(scenes.Add(3, "Scene", {30, 1}), "SceneRoot", 0, root);
  EXPECT_EQ(C5WorkSceneDocumentId(scenes.Block()), document);
}

}  // namespace
}  // namespace quilmora::v5
