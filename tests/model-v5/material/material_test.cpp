// material_test.cpp: a material catalogue built as a tree, and the materials that a part applies.
#include <gtest/gtest.h>

#include <algorithm>

#include "../spec/spec_tree_builder.h"
#include "../spec/tree_builder.h"
#include "common/text.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/material/material_document.h"
#include "model-v5/streams/buffers.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

using test::TreeBuilder;
using Refs = TreeBuilder::Refs;

constexpr SpecType kFamily{catalog::kMaterial, 4};

TEST(MaterialCatalog, ListsItsFamiliesWithTheirMaterialsInOrder) {
  TreeBuilder tree;
  const auto root = tree.Add(material_type::kRoot, "Library", TreeBuilder::kPart);
  const auto metals = tree.Add(kFamily, "Metals", root);
  tree.Set(metals, "Label", "Metals");
  const auto steel = tree.Add(material_type::kMaterial, "Steel", metals);
  const auto copper = tree.Add(material_type::kMaterial, "Copper", metals);
  tree.Set(metals, "MaterialList", Refs{steel, copper});
  const auto numbered = tree.Add(kFamily, "Numbered", root);
  tree.Set(numbered, "Label", 7);
  tree.Set(root, "FamilyList", Refs{metals, numbered});
  const CC5MaterialDocumentInside catalog(tree.Read());

  ASSERT_EQ(catalog.GetFamilyCount(), 2);
  const CC5MaterialFamilyInside first = catalog.GetFamily(0).value();
  EXPECT_EQ(first.GetLabel(), "Metals");
  ASSERT_EQ(first.GetMaterialCount(), 2);
  EXPECT_EQ(first.GetMaterial(1)->GetName(), "Copper");
  EXPECT_EQ(first.GetMaterial(2), std::nullopt);
  // A label that is a number is no label, and a family without a list has no count.
  EXPECT_EQ(catalog.GetFamily(1)->GetLabel(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(1)->GetMaterialCount(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(2), std::nullopt);

  EXPECT_EQ(catalog.GetMaterial(steel.id).value()->GetName(), "Steel");
  // The id of a family names no material, and an unknown id nothing at all.
  EXPECT_EQ(catalog.GetMaterial(metals.id).value(), std::nullopt);
  EXPECT_EQ(catalog.GetMaterial(999), std::nullopt);
}

TEST(MaterialCatalog, WithoutARootHasNoFamilies) {
  const CC5MaterialDocumentInside catalog(TreeBuilder().Read());
  EXPECT_EQ(catalog.GetFamilyCount(), std::nullopt);
  EXPECT_EQ(catalog.GetFamily(0), std::nullopt);
}

// A document's own material container, a catalogue that it keeps under key 20 of its links,
// and a material container of some other document.
constexpr ContainerId kOwnMaterials{0x12, 0x10, 0x5D, 0xAB, 0x41, 0x51, 0, 0, 0x08, 0xA3};
constexpr ContainerId kCatalog{0x94, 0xEB, 0x38, 0xF4, 0, 0, 0, 0xD6, 0x36, 0xC2, 0xD7, 0x19};
constexpr ContainerId kOtherMaterials{0, 0, 0, 0, 0, 0, 0x11, 0x18, 0x46, 0xE9, 0x1C, 0x35};
// What our writer named in every link before it named its own container.
constexpr ContainerId kEarlierWrittenLink{0,    0,    0,    0,    0, 0, 0x11, 0x18,
                                          0x46, 0xE9, 0x1C, 0x35, 0, 0, 0x0A, 0x53};
constexpr int kCatalogKey = 20;

// A reference to object `id` of `container`, laid out as the files lay out a material's link.
Bytes Reference(const ContainerId& container, int id) {
  Bytes blob{kIdentifierTag, 3};
  blob.insert(blob.end(), container.begin(), container.end());
  blob.insert(blob.end(), {7, 0, 0, 0, 5, 0, 9});
  for (const int shift : {0, 8, 16, 24}) blob.push_back(static_cast<std::uint8_t>(id >> shift));
  return blob;
}

TEST(AppliedMaterials, FollowOnlyTheLinksWithinTheDocument) {
  constexpr int kPart = 2, kPartBody = 3, kCopper = 10, kAluminium = 11;
  enum class Where { kHere, kInCatalog, kElsewhere, kWrittenEarlier };
  struct Application {
    int target;  // 0 for a preview that no extension manager attaches.
    int material;
    Where where = Where::kHere;
  };
  const struct {
    const char* name;
    std::vector<Application> applications;
    AppliedMaterials applied;
  } cases[] = {
      {"the part and its body each have their own",
       {{kPartBody, kCopper}, {kPart, kAluminium}},
       {{kPart, "Aluminium"}, {kPartBody, "Copper"}}},
      {"a later application replaces an earlier",
       {{kPartBody, kCopper}, {kPartBody, kAluminium}},
       {{kPartBody, "Aluminium"}}},
      {"a preview applies nothing", {{0, kAluminium}}, {}},
      // The catalogue's object 10 is not the copper of this document: applied, but unnamed.
      {"a link kept to a catalogue", {{kPartBody, kCopper, Where::kInCatalog}}, {{kPartBody, {}}}},
      {"a catalogue's material replaces one of the document",
       {{kPartBody, kCopper}, {kPartBody, kCopper, Where::kInCatalog}},
       {{kPartBody, {}}}},
      {"a link within the document to another container",
       {{kPartBody, kCopper, Where::kElsewhere}, {kPart, kAluminium}},
       {{kPart, "Aluminium"}}},
      {"a link to what is no material", {{kPartBody, kPart}}, {}},
      {"a link that our writer made before it named the container",
       {{kPartBody, kCopper, Where::kWrittenEarlier}},
       {{kPartBody, "Copper"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SpecTreeBuilder tree(SpecContainer::kMaterial);
    tree.Add(kCopper, "Copper", material_type::kMaterial);
    tree.Add(kAluminium, "Aluminium", material_type::kMaterial);
    int id = 100;
    for (const Application& application : row.applications) {
      CC5SpecObject& positioned = tree.Add(++id, "PositionedMaterial", {catalog::kMaterial, 6});
      const bool inCatalog = application.where == Where::kInCatalog;
      const ContainerId& container = inCatalog                           ? kCatalog
                                     : application.where == Where::kHere ? kOwnMaterials
                                     : application.where == Where::kWrittenEarlier
                                         ? kEarlierWrittenLink
                                         : kOtherMaterials;
      tree.SetReference(positioned, "MaterialLink", inCatalog ? kCatalogKey : 0,
                        Reference(container, application.material));
      if (application.target == 0) continue;
      CC5SpecObject& extension = tree.Add(++id, "PositionedMaterialExtension", {19, 2});
      tree.Set(extension, "PositionedMaterialLink", SpecTreeBuilder::Objects{&positioned});
      CC5SpecObject& manager = tree.Add(++id, "CATSpecXMan", spec_type::kSpecXMan);
      tree.Set(manager, "ListOfExtensions", SpecTreeBuilder::Objects{&extension});
      tree.Attach(manager, application.target);
    }
    EXPECT_EQ(C5ReadAppliedMaterials(tree.Block(), kOwnMaterials), row.applied);
  }
}

// A part and a body with their own materials, a set whose surfaces have one of their own or
// none, and bodies whose material is kept in a catalogue, which their "Material" parameter names.
TEST(AppliedMaterials, NameWhatEachObjectOfThePartIsMadeOf) {
  SpecTreeBuilder tree;
  const CC5SpecObject& part = tree.Add(2, "Part1", spec_type::kMechanicalPart);
  const CC5SpecObject& body = tree.Add(3, "PartBody", spec_type::kMechanicalTool, &part);
  const CC5SpecObject& pad = tree.Add(4, "Pad", spec_type::kPad, &body);
  const CC5SpecObject& set = tree.Add(5, "HybridBody", spec_type::kHybridBody, &part);
  const CC5SpecObject& trim = tree.Add(6, "GSMTrim", {0, 69}, &set);
  tree.Add(7, "GSMAssemble", {0, 66}, &set);
  CC5SpecObject& named = tree.Add(8, "MechanicalTool", spec_type::kMechanicalTool, &part);
  tree.Set(named, "MaterialLiteral", SpecTreeBuilder::Objects{&tree.AddLiteral(9, "Fir")});
  CC5SpecObject& blank = tree.Add(10, "MechanicalTool", spec_type::kMechanicalTool, &part);
  tree.Set(blank, "MaterialLiteral", SpecTreeBuilder::Objects{&tree.AddLiteral(11, "")});
  const CC5SpecObject& unnamed = tree.Add(12, "MechanicalTool", spec_type::kMechanicalTool, &part);
  tree.Add(13, "Pad", spec_type::kPad, &unnamed);

  const AppliedMaterials applied{{part.GetId(), "Aluminium"},   {body.GetId(), "Copper"},
                                 {trim.GetId(), "Floor"},       {named.GetId(), std::nullopt},
                                 {blank.GetId(), std::nullopt}, {unnamed.GetId(), std::nullopt}};
  // Neither the set nor the join has one, nor the pad of the body that names none; a body does
  // not take the part's.
  EXPECT_EQ(C5NameAppliedMaterials(applied, tree.Block()),
            (std::map<int, std::string>{{part.GetId(), "Aluminium"},
                                        {body.GetId(), "Copper"},
                                        {pad.GetId(), "Copper"},
                                        {trim.GetId(), "Floor"},
                                        {named.GetId(), "Fir"}}));
}

// Real documents name, in each link within the document, their own material container, and in a
// link kept to a catalogue the identifier that their links hold under its key.
TEST(AppliedMaterials, RealLinksNameTheContainerThatHoldsTheMaterial) {
  SKIP_WITHOUT_CORPUS();
  constexpr std::size_t kIdentifierAt = 2;  // After the tag and one byte.
  int within = 0;
  for (const auto& found : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    const std::string extension = found.path().extension().string();
    if (!EqualsIgnoringCase(extension, ".CATPart") && !EqualsIgnoringCase(extension, ".CATProduct"))
      continue;
    SCOPED_TRACE(found.path());
    C5File file;
    // Damaged and foreign files are the refusal suites' to judge.
    if (file.Open(found.path()) != file_status::kOk) continue;
    const C5ContainerEntry* own = file.FindContainer("CATMaterialCont");
    if (own == nullptr) continue;
    const CC5DocProp links(file.ReadStream("CATDocumentProperty"));
    const SpecReadOptions options{false, [&](int key) { return links.FindIdentifier(key); }};
    const CC5SpecBlock block(file.ReadContainer(own), SpecContainer::kMaterial, options);
    ASSERT_EQ(block.GetStatus(), SpecReadStatus::kDone) << block.GetError();
    for (const CC5SpecObject& object : block.GetEntries()) {
      const CC5SpecAttribute* link = object.FindAttribute("MaterialLink");
      if (link == nullptr || link->referenceBlobs.empty()) continue;
      SCOPED_TRACE(object.GetId());
      const ByteView reference = link->referenceBlobs.front();
      ASSERT_GE(reference.size(), kIdentifierAt + own->id.size());
      ContainerId named{};
      std::ranges::copy(reference.subspan(kIdentifierAt, named.size()), named.begin());
      ASSERT_FALSE(link->value.Ints().empty());
      const int key = link->value.Ints().front();
      if (key != 0) {
        EXPECT_EQ(links.FindIdentifier(key), named);
        continue;
      }
      EXPECT_EQ(named, own->id);
      ++within;
    }
  }
  // A corpus without such links would keep the rule without showing it.
  EXPECT_GT(within, 0);
  RecordProperty("links within the document", within);
}

// A real catalogue, opened as the manager opens it, has families and its container's identifier.
TEST(MaterialCatalog, RealCataloguesOpenWithTheirIdentifier) {
  SKIP_WITHOUT_CORPUS();
  int opened = 0;
  for (const test::CorpusCase& real : test::CorpusCases("material")) {
    SCOPED_TRACE(real.path);
    C5File file;
    ASSERT_EQ(file.Open(real.path), file_status::kOk);
    const Opened<CC5MaterialDocumentInside> catalog =
        C5GetManager().OpenMaterialDocument(real.path.string());
    ASSERT_NE(catalog.document, nullptr);
    EXPECT_GT(catalog.document->GetFamilyCount().value_or(0), 0);
    EXPECT_EQ(catalog.document->GetContainerId(), file.FindContainer("CATMaterialCont")->id);
    ++opened;
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace quilmora::v5
