// material_test.cpp: material sets written into products and parts, and read back.
#include <fmt/core.h>

#include <algorithm>

#include "model-v5/container/doc_prop.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/material/material_document.h"
#include "model-v5/product/product.h"
#include "model-v5/spec/spec_block.h"
#include "model-v5/streams/buffers.h"
#include "writer-v5/api/body_handles.h"
#include "writer-v5/entities/test_part.h"
#include "writer-v5/material/material_catalog.h"
#include "writer-v5/session_test.h"

namespace quilmora::writer {
namespace {

using v5::CC5SpecBlock;
using v5::CC5SpecObject;
using v5::SpecType;

// The analysis kind alone fixes how many values there are; no release is passed. The values are
// set to 1000.5, 1001.5, 1002.5 and so on, all different, so a first value of 1000.5 in the file
// read back shows that their order survived.
MaterialRecord MakeMaterial(std::string name, AnalysisKind kind) {
  MaterialRecord material{.name = std::move(name)};
  material.analysis.emplace(kind);
  for (std::size_t i = 0; i < material.analysis->values.size(); ++i)
    material.analysis->values[i] = 1000.5 + static_cast<double>(i);
  return material;
}

// Null means that the file did not open or holds no bytes for the material container. The tests of
// refused materials rely on the second case, so keep it apart from a block that exists but failed
// to parse, which shows in the block's status.
std::unique_ptr<CC5SpecBlock> ReadMaterialBlock(const std::string& path) {
  v5::C5File file;
  if (file.Open(path) != 0) return nullptr;
  v5::CC5DocProp links;
  // A document without this stream leaves links default-constructed, and the block is still read.
  if (const v5::C5FileDirectoryRow* row = file.FindStream("CATDocumentProperty"))
    links = v5::CC5DocProp(file.ReadStream(row));
  Bytes bytes = file.ReadContainer("CATMaterialCont");
  if (bytes.empty()) return nullptr;
  // The callback refers to the local links, so it can be called only until this function returns.
  const v5::SpecReadOptions options{false, [&](int key) { return links.FindIdentifier(key); }};
  return std::make_unique<CC5SpecBlock>(std::move(bytes), v5::SpecContainer::kMaterial, options);
}

// Where a positioned material's link keeps the identifier of the container that it names.
constexpr std::size_t kLinkedContainerAt = 2;

// Every positioned material of the document links to a material of the document's own material
// container, naming that container by its identifier as real files do.
void ExpectLinksWithinTheDocument(const std::string& path, std::size_t count) {
  // The ASSERT macros need a void function, and a failing one leaves this helper but not the test
  // that called it. A caller therefore goes on with its own checks.
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0) << file.GetError();
  const v5::C5ContainerEntry* own = file.FindContainer("CATMaterialCont");
  ASSERT_NE(own, nullptr);
  const std::unique_ptr<CC5SpecBlock> block = ReadMaterialBlock(path);
  ASSERT_NE(block, nullptr);
  std::size_t links = 0;
  for (const CC5SpecObject* object : block->GetObjects()) {
    if (object->GetName() != "PositionedMaterial") continue;
    const v5::CC5SpecAttribute* link = object->FindAttribute("MaterialLink");
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->referenceBlobs.size(), 1u);
    // One integer, zero, must stand beside the one reference blob; an extra integer fails as well
    // as a wrong one.
    EXPECT_EQ(std::vector(link->value.Ints().begin(), link->value.Ints().end()),
              std::vector<int>{0});
    const ByteView blob = link->referenceBlobs.front();
    // The size is checked first because subspan past the end of the blob is undefined.
    ASSERT_GE(blob.size(), kLinkedContainerAt + own->id.size());
    EXPECT_TRUE(std::ranges::equal(blob.subspan(kLinkedContainerAt, own->id.size()), own->id))
        << "object " << object->GetId();
    // The blob also yields the number of the record it points to, which must exist in the same
    // block. Matching the container's identifier alone would accept a link to no record.
    EXPECT_NE(block->FindEntryById(v5::ReadTaggedInt(blob)), nullptr);
    ++links;
  }
  // Without this count, a block that has no positioned material would skip the whole loop and
  // pass.
  EXPECT_EQ(links, count);
}

// What the document's material container applies.
v5::AppliedMaterials AppliedMaterials(const std::string& path) {
  // Each failure yields an empty result, which cannot equal the non-empty lists that the tests
  // expect, so an unreadable file still fails the comparison.
  v5::C5File file;
  if (file.Open(path) != 0) return {};
  const v5::C5ContainerEntry* own = file.FindContainer("CATMaterialCont");
  const std::unique_ptr<CC5SpecBlock> block = ReadMaterialBlock(path);
  if (own == nullptr || block == nullptr) return {};
  // The container's own identifier goes along with the block, since the links name their container
  // by it.
  return v5::C5ReadAppliedMaterials(*block, own->id);
}

// A feature is counted by the alternative its content holds, not by its name or type, so the
// catalogue's structural features stay out of the number.
std::size_t CountValues(const FeatureList& features) {
  return static_cast<std::size_t>(std::ranges::count_if(
      features.All(), [](const Feature& f) { return std::holds_alternative<Literal>(f.content); }));
}

// The search resumes one byte after each match, not after its end, so overlapping matches count:
// the pattern 01 01 occurs twice in 01 01 01.
std::size_t Occurrences(ByteView bytes, ByteView pattern) {
  std::size_t count = 0;
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end(); ++at)
    ++count;
  return count;
}

// An arbitrary identifier for the catalogues that are built in memory, with no document around
// them.
constexpr Guid kContainer{5, 6, 7, 8};

// The first set makes 14 features, 5 of them values. The second adds 13, because the
// catalogManager feature is shared: 14 + 13 = 27.
TEST(MaterialCatalog, ASecondSetRefersToTheClassesOfTheFirst) {
  constexpr Guid kMaterialCatalog{0x690B9E16, 0x1C23, 0x35DD3905, 0x4C6F9};
  constexpr Guid kLiterals{0x8086F01C, 0x6EF1, 0x35DAEBC0, 0xB71B7};
  const DocumentRelease& release = DocumentReleaseOf(5);  // Classes are described in place.
  MaterialCatalog catalog(release, kContainer);
  catalog.Add(MakeMaterial("Steel", AnalysisKind::kIsotropic), {Guid{1, 2, 3, 4}, 7});
  ASSERT_EQ(catalog.Features().All().size(), 14u);
  // Each writing gets fresh links and a fresh name table, so the second stream differs from the
  // first through the added material and not through names left over from the earlier writing.
  DocumentLinks oneLinks(DocumentKind::kProduct);
  NameTable oneNames{52, true, NameTable::OnSave::kEmpty};
  const Bytes one = catalog.Write(oneLinks, oneNames);

  catalog.Add(MakeMaterial("Brass", AnalysisKind::kIsotropic), {Guid{1, 2, 3, 4}, 9});
  ASSERT_EQ(catalog.Features().All().size(), 27u);
  EXPECT_EQ(
      std::ranges::count(catalog.Features().All(), std::string("catalogManager"), &Feature::name),
      1);
  DocumentLinks twoLinks(DocumentKind::kProduct);
  NameTable twoNames{52, true, NameTable::OnSave::kEmpty};
  const Bytes two = catalog.Write(twoLinks, twoNames);
  // Each class is described once: the second set adds no description of its own.
  for (const Guid& id : {kMaterialCatalog, kLiterals}) {
    const auto guid = id.ToBytes();
    // The first stream must contain the identifier at all; otherwise the equality below would hold
    // as 0 = 0 and prove nothing.
    EXPECT_GT(Occurrences(one, guid), 0u);
    EXPECT_EQ(Occurrences(two, guid), Occurrences(one, guid));
  }
}

// From V5R17 each material enters its three applicative names in the table again: a second
// material lists them twice, and its own texts take the places after them.
TEST(MaterialCatalog, EachMaterialListsItsApplicativeNamesAgainFromV5R17) {
  // Release indices count from V5R10, so 6, 7 and 16 are V5R16, V5R17 and V5R26: the last release
  // with a single listing, the first with two, and a late one.
  for (const auto& [releaseIndex, listed] : {std::pair{6, 1}, {7, 2}, {16, 2}}) {
    SCOPED_TRACE(releaseIndex);
    MaterialCatalog catalog(DocumentReleaseOf(releaseIndex), kContainer);
    catalog.Add(MakeMaterial("Steel", AnalysisKind::kIsotropic), {Guid{1, 2, 3, 4}, 7});
    catalog.Add(MakeMaterial("Brass", AnalysisKind::kIsotropic), {Guid{1, 2, 3, 4}, 9});
    DocumentLinks links(DocumentKind::kProduct);
    NameTable names{52, true, NameTable::OnSave::kEmpty};
    Bytes stream = catalog.Write(links, names);
    for (const std::string_view text : {"Rendering", "Drafting", "Analysis"})
      EXPECT_EQ(std::ranges::count(names.Listed(), text), listed) << text;
    const auto first = std::ranges::find(names.Listed(), "Rendering");
    // The table numbers its names from 52 by their place in the list. For a name listed twice,
    // Find must give the first place, which is also where std::ranges::find stops.
    EXPECT_EQ(names.Find("Rendering"), 52 + (first - names.Listed().begin()));
    // Repeated names use up numbers too, so the counter follows the length of the list and not the
    // number of distinct names.
    EXPECT_EQ(names.Counter(), 52 + static_cast<int>(names.Listed().size()));

    // The stream is parsed directly, without a file, so there are no document properties to search
    // and the lookup answers every key with nothing.
    const CC5SpecBlock block(std::move(stream), v5::SpecContainer::kMaterial,
                             {false, [](int) { return std::optional<v5::SpecUuid>{}; }});
    std::vector<std::string_view> labels;
    for (const CC5SpecObject* object : block.GetObjects()) {
      const v5::CC5SpecAttribute* applicative = object->FindAttribute("ApplicativeNameList");
      // Objects that have the list but no label are passed over, so the labels gathered below
      // belong to the two materials alone.
      if (applicative == nullptr || object->GetStringAttribute("Label").empty()) continue;
      const std::span<const std::string_view> texts = applicative->value.Strings();
      EXPECT_EQ(std::vector(texts.begin(), texts.end()),
                (std::vector<std::string_view>{"Rendering", "Drafting", "Analysis"}));
      labels.push_back(object->GetStringAttribute("Label"));
    }
    // Comparing the whole vector checks the order of adding as well, and fails if a material is
    // missing or appears twice.
    EXPECT_EQ(labels, (std::vector<std::string_view>{"Steel", "Brass"}));
  }
}

// MakeMaterial hands over the same record each time, so the differing counts come from what the
// catalogue does with it for the release.
TEST(MaterialCatalog, OrthotropicValuesFollowTheRelease) {
  for (const auto& [release, values] : {std::pair{0, 0u}, {1, 15u}, {2, 14u}, {3, 14u}, {4, 18u}}) {
    SCOPED_TRACE(release);
    MaterialCatalog catalog(DocumentReleaseOf(release), kContainer);
    catalog.Add(MakeMaterial("Ply", AnalysisKind::kOrthotropic2D), {Guid{1, 2, 3, 4}, 7});
    EXPECT_EQ(CountValues(catalog.Features()), values);
    // An isotropic set has 14 features with 5 values, which leaves 9 for the structure. The total
    // is then 9 at V5R10, 9 + 15 = 24 at V5R11 and 9 + 18 = 27 at V5R14.
    EXPECT_EQ(catalog.Features().All().size(), 14u - 5u + values);
  }
}

TEST(MaterialCatalog, ValuesOutOfRangeTakeTheirDefaults) {
  // The tab is a control character inside the name; the correction puts a space in its place and
  // keeps the length of 8.
  MaterialRecord material = MakeMaterial(std::string("Bad\tname", 8), AnalysisKind::kFiber);
  material.rendering.refraction = 0.5;
  material.rendering.ambient = {1.5, {300, 0, 0}};
  material.rendering.specular.coefficient = -2;
  const MaterialRecord corrected = CorrectedMaterial(material);
  EXPECT_EQ(corrected.name, "Bad name");
  EXPECT_EQ(corrected.rendering.refraction, 1.0);
  EXPECT_EQ(corrected.rendering.ambient.coefficient, 1.0);
  // One channel out of range, here 300, replaces the whole colour with white; the channel is not
  // cut to its limit.
  EXPECT_EQ(corrected.rendering.ambient.color, kWhite);
  EXPECT_EQ(corrected.rendering.specular.coefficient, 0.0);
  // The correction leaves the analysis values as they were.
  EXPECT_EQ(corrected.analysis->values, material.analysis->values);
}

// The type is that of the analysis object as read back, and the number is how many literals it
// must own at the release under test.
struct KindCase {
  AnalysisKind kind;
  SpecType type;
  std::size_t values;
};

// The orthotropic kind takes no values at V5R10, 15 at V5R11, 14 at V5R12 and V5R13, 18 later.
// From V5R23 only the isotropic kind can be written; a second one names the classes of the first.
std::vector<KindCase> Kinds(int release) {
  if (DocumentReleaseOf(release).HasTypeIdentifiers())
    return {{AnalysisKind::kIsotropic, {18, 7}, 5}, {AnalysisKind::kIsotropic, {18, 7}, 5}};
  const std::size_t orthotropic = release == 0 ? 0 : release == 1 ? 15 : release < 4 ? 14 : 18;
  // The order matters: the test adds components in this sequence, and the place of a kind here
  // becomes the set number by which its records are found.
  return {{AnalysisKind::kIsotropic, {18, 7}, 5},
          {AnalysisKind::kOrthotropic2D, {18, 8}, orthotropic},
          {AnalysisKind::kFiber, {18, 0x1E}, 14},
          {AnalysisKind::kHoneyComb, {18, 0x2D}, 7},
          {AnalysisKind::kOrthotropic3D, {18, 0x43}, 20},
          {AnalysisKind::kAnisotropic, {18, 0x34}, 13}};
}

// The type is tested first, so skip falls only at objects that match. With skip 1, the first match
// lowers it to 0 and the second is returned; with fewer matches the result is null.
const CC5SpecObject* FindOfType(const CC5SpecBlock& block, SpecType type, int skip = 0) {
  for (const CC5SpecObject* object : block.GetObjects())
    if (object->IsOfType(type) && skip-- == 0) return object;
  return nullptr;
}

// Every link of one set leads to the record it is meant for.
void ExpectLinkedSet(const CC5SpecBlock& block, int set, const KindCase& kind,
                     const std::string& name, bool late) {
  // Sets have no number in the file; the set-th material in the block's order is taken to be the
  // one added at that place.
  const CC5SpecObject* material = FindOfType(block, {6, 5}, set);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetName(), name);
  const v5::SpecObjects parts = material->GetObjects("ApplicativeSpecList");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0]->IsOfType({6, 9}));
  EXPECT_TRUE(parts[1]->IsOfType({15, 120}));
  EXPECT_TRUE(parts[2]->IsOfType(kind.type));
  for (const CC5SpecObject* part : parts) EXPECT_EQ(part->GetParent(), material);
  const CC5SpecObject* pattern = parts[1]->GetObjectAttribute("Pattern");
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->GetParent(), parts[1]);
  // From V5R23 the pattern is a hatching, as in real files of those releases.
  EXPECT_TRUE(pattern->IsOfType(late ? SpecType{15, 73} : SpecType{15, 76}));
  const v5::SpecObjects values = parts[2]->GetObjects("SonsList");
  // This must stop the helper on a mismatch, since values[0] and values[3] are indexed further
  // down.
  ASSERT_EQ(values.size(), kind.values);
  for (const CC5SpecObject* value : values) {
    EXPECT_EQ(value->GetKind(), v5::SpecObjectKind::kLiteral);
    EXPECT_EQ(value->GetParent(), parts[2]);
  }
  // The orthotropic kind has no values at V5R10, and front() of an empty list is undefined.
  if (!values.empty()) {
    EXPECT_EQ(values.front()->GetLiteralValue().Doubles()[0], 1000.5);
  }
  if (late) {
    // The Young's modulus names its slot of the analysis catalogue by the identifier real files
    // give it; the thermal expansion has no slot there.
    constexpr Guid kYoungSlot{0x80926F31, 0x07BD, 0x390FE2F6, 0x9B063};
    const auto id = kYoungSlot.ToBytes();
    const ByteView origin = values[0]->GetLinks().blockData;
    EXPECT_NE(std::search(origin.begin(), origin.end(), id.begin(), id.end()), origin.end());
    EXPECT_TRUE(values[3]->GetLinks().blockData.empty());
    EXPECT_TRUE(values[3]->IsOfType({5, 833}));
    EXPECT_EQ(values[3]->GetStringAttribute("PhysicalType"), "COEFFICIENT_OF_THERMAL_EXPANSION");
  }
  // The positioned material follows the values.
  const CC5SpecObject* positioned = FindOfType(block, {6, 6}, set);
  ASSERT_NE(positioned, nullptr);
  // The identifiers leave room for the values and one more record: with 5 values the positioned
  // material stands 7 above the analysis object, with none 2 above.
  EXPECT_EQ(positioned->GetId(), parts[2]->GetId() + 2 + static_cast<int>(kind.values));
}

class MaterialDocument : public WriterAtRelease {};
INSTANTIATE_TEST_SUITE_P(Writer, MaterialDocument, kAllReleases, ReleaseName);

// The same part is inserted once per kind, so each component is told apart by its number and its
// material's name, M1, M2 and so on.
TEST_P(MaterialDocument, ComponentsKeepTheirMaterialsOfEveryKind) {
  const std::string part = CreatePart("bolt.CATPart", GetParam());
  Close();
  const std::string product = CreateProduct("frame.CATProduct", GetParam());
  const std::vector<KindCase> kinds = Kinds(GetParam());
  int component = 0;
  for (const KindCase& kind : kinds) {
    // The increment happens inside the assertion, whose arguments are evaluated once; the call
    // below then uses the number just returned.
    ASSERT_EQ(Module::AddExistingComponent(part), ++component);
    EXPECT_EQ(Module::SetComponentMaterial(component,
                                           MakeMaterial(fmt::format("M{}", component), kind.kind)),
              status::kOk);
  }
  // Reading starts after Close, because the checks below open the product by its path.
  Close();

  const v5::CC5Product read(product);
  ASSERT_NE(read.GetRoot(), nullptr) << read.GetError();
  const std::unique_ptr<CC5SpecBlock> block = ReadMaterialBlock(product);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetStatus(), v5::SpecReadStatus::kDone) << block->GetError();
  // Checked before the loop, which indexes the children by set number.
  ASSERT_EQ(read.GetRoot()->children.size(), kinds.size());
  v5::AppliedMaterials expected;
  for (int set = 0; set < std::ssize(kinds); ++set) {
    SCOPED_TRACE(set);
    const std::string name = "M" + std::to_string(set + 1);
    ExpectLinkedSet(*block, set, kinds[static_cast<std::size_t>(set)], name,
                    DocumentReleaseOf(GetParam()).HasTypeIdentifiers());
    // The expected key is the component's identifier in the product's structure, so a material
    // attached to the wrong component fails even when all names are present.
    expected[read.GetRoot()->children[static_cast<std::size_t>(set)].specId] = name;
  }
  EXPECT_EQ(AppliedMaterials(product), expected);
  ExpectLinksWithinTheDocument(product, kinds.size());
  // The material storage takes four rows and 908 bytes of the directory; its storage property
  // keeps its first form and its property sets name the container's upgrade.
  v5::C5File file;
  ASSERT_EQ(file.Open(product), 0) << file.GetError();
  // Four big-endian bytes at offset 12 give the directory's length, 2944 + 908 = 3852. It is the
  // same for six materials as for two, since they share one container.
  EXPECT_EQ(ByteCursor(file.GetBytes().subspan(12, 4), ByteOrder::kBig).U32(), 2944u + 908);
  const v5::C5ContainerEntry* materials = file.FindContainer(kMaterialContainer);
  ASSERT_TRUE(materials != nullptr && materials->dataRow);
  const std::vector<v5::C5FileDirectoryRow>& rows = file.GetStreams();
  // The two rows after the data row are read below, so the row at dataRow + 2 has to exist.
  ASSERT_GT(rows.size(), *materials->dataRow + 2);
  EXPECT_EQ(file.ReadStream(&rows[*materials->dataRow + 1]).size(), 317u);
  EXPECT_EQ(file.ReadStream(&rows[*materials->dataRow + 2]).size(), 74u);
}

TEST_P(MaterialDocument, PartAndBodiesKeepTheirMaterials) {
  // The part gets its material while it is created and the geometrical set gets another later, so
  // both ways of giving one end up in the same container.
  ApiRecord defaults{.material = MakeMaterial("Copper", AnalysisKind::kIsotropic)};
  CreatePart("plate.CATPart", GetParam(), defaults);
  ApiRecord set{.bodyKind = BodyKind::kGeometricalSet,
                .material = MakeMaterial("Zinc", AnalysisKind::kIsotropic)};
  ASSERT_GT(Module::CreateCurrentBody(set, 0), 0);
  Close();

  const std::unique_ptr<CC5SpecBlock> block = ReadMaterialBlock(PathOf("plate.CATPart"));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetStatus(), v5::SpecReadStatus::kDone) << block->GetError();
  const v5::AppliedMaterials applied = AppliedMaterials(PathOf("plate.CATPart"));
  std::vector<std::optional<std::string>> names;
  // Identifiers are dropped because the test does not predict them; the number of entries and
  // their order are still compared.
  for (const auto& [id, name] : applied) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"Copper", "Zinc"}));
  ExpectLinksWithinTheDocument(PathOf("plate.CATPart"), 2);
}

TEST_P(MaterialDocument, ASolidWithAMaterialStillOpensWhole) {
  ApiRecord defaults{.bodyKind = BodyKind::kPartBody,
                     .material = MakeMaterial("Steel", AnalysisKind::kIsotropic)};
  const std::string path = CreatePart("block.CATPart", GetParam(), defaults);
  const int lump = test::MakeLump({test::MakeBoxShell({{0, 0, 0}, {10, 20, 30}})});
  ASSERT_GT(CQNRSolidBody().CreateEntity(std::array{lump}, {}, "Block"), 0);
  Close();
  // The copy is made after Close and for V5R19 alone, so the runs for other releases do not
  // overwrite it.
  if (const char* keep = std::getenv("QUILMORA_KEEP_MATERIAL_PART"); keep && GetParam() == 9)
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

  const auto opened = v5::C5GetManager().OpenPart(path, {.readMaterials = true, .readSpec = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  EXPECT_GE(opened.document->GetGroupCount(), 1);
  const v5::CC5SpecBlock* materials = opened.document->GetSpecBlock(v5::ContainerKind::kMaterial);
  ASSERT_NE(materials, nullptr);
  const v5::CC5SpecObject* body = opened.document->GetFeatureTree()->GetPartBody();
  ASSERT_NE(body, nullptr);
  // The identifier is optional and is dereferenced in the next check, so its presence is asserted
  // first.
  ASSERT_TRUE(opened.document->GetMaterialContainerId());
  EXPECT_EQ(v5::C5ReadAppliedMaterials(*materials, *opened.document->GetMaterialContainerId()),
            (v5::AppliedMaterials{{body->GetId(), "Steel"}}));
  // The body names its material in a literal of its own.
  const CC5SpecObject* literal = body->GetObjectAttribute("MaterialLiteral");
  ASSERT_NE(literal, nullptr);
  EXPECT_EQ(literal->GetName(), "Material");
}

TEST_F(WriterSession, RefusedMaterialsLeaveTheProductAsItWas) {
  const std::string part = CreatePart("bolt.CATPart", 5);
  Close();
  const std::string product = CreateProduct("frame.CATProduct", 5);
  ASSERT_EQ(Module::AddExistingComponent(part), 1);
  // The product has one component, so number 2 does not exist and the call must be refused.
  EXPECT_EQ(Module::SetComponentMaterial(2, MakeMaterial("Steel", AnalysisKind::kIsotropic)),
            status::kRefused);
  MaterialRecord cut = MakeMaterial("Steel", AnalysisKind::kOrthotropic2D);
  // One value fewer than the kind defines is enough for a refusal, although some releases write
  // fewer values of this kind.
  cut.analysis->values.pop_back();
  EXPECT_EQ(Module::SetComponentMaterial(1, cut), status::kRefused);
  Close();
  // Null here means that neither refused call left a material container behind.
  EXPECT_EQ(ReadMaterialBlock(product), nullptr);

  // From V5R23 the kinds whose classes no file names are refused.
  const std::string late = CreateProduct("late.CATProduct", 13);
  // Component numbers start again at 1 in the new product, and a part written at V5R15 is accepted
  // in a V5R23 product.
  ASSERT_EQ(Module::AddExistingComponent(part), 1);
  EXPECT_EQ(Module::SetComponentMaterial(1, MakeMaterial("Ply", AnalysisKind::kOrthotropic2D)),
            status::kNotSupported);
  Close();
  EXPECT_EQ(ReadMaterialBlock(late), nullptr);
}

}  // namespace
}  // namespace quilmora::writer
