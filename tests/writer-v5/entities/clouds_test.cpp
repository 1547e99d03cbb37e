// clouds_test.cpp: clouds of points and meshes read back with their records' values at every
// release.
#include "model-v5/documents/clouds.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "test_part.h"
#include "writer-v5/api/session.h"
#include "writer-v5/entities/feature_entity.h"
#include "writer-v5/part/part.h"

namespace quilmora::test {
namespace {

using namespace writer;

// 0.1 is not held exactly in single precision, and comes back as the nearest float; so does the
// box, whose lowest x it is.
constexpr std::array<Vec3, 3> kScan{{{0.1, -2.25, 1e3}, {1.5, 0, 0}, {7, 8, -9}}};
constexpr std::array<Vec3, 3> kScanStored{{{0.1F, -2.25, 1e3}, {1.5, 0, 0}, {7, 8, -9}}};
constexpr std::array<std::uint8_t, 3> kScanFlags{1, 0, 7};
constexpr std::array<Vec3, 4> kCorners{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}}};
constexpr std::array<std::array<int, 3>, 4> kFaces{{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}};
constexpr std::array<std::array<int, 3>, 4> kFaceValues{{{2, 3, 4}, {-1, 0, 9}, {7, 7, 7}, {}}};

// `points` as single precision holds them.
void ExpectPoints(const ReadCloud& cloud, std::span<const Vec3> points) {
  ASSERT_EQ(cloud.points.size(), points.size());
  Box3 box;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(cloud.points[i], points[i]);
    EXPECT_EQ(cloud.numbers[i], static_cast<int>(i + 1));
    box.Add(points[i]);
  }
  const std::array<double, 7> values{0,          box.low.x,  box.low.y, box.low.z,
                                     box.high.x, box.high.y, box.high.z};
  EXPECT_EQ(cloud.cloudValues, values);
  EXPECT_EQ(cloud.pointBox, (std::array<double, 6>{1, 0, 0, -1, 0, 0}));
}

class Clouds : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Release, Clouds, testing::Range(0, kReleaseCount));

TEST_P(Clouds, ReadBackEqual) {
  TestPart part(GetParam());
  CQNRCloudOfPoint points;
  CQNRCloudMesh mesh;
  const int scan = points.CreateEntity({kScan, kScanFlags, 3}, "Scan");
  const int again = points.CreateEntity({std::span(kScan).first(1)}, "Scan");
  const int tetrahedron = mesh.CreateEntity({kCorners, kFaces, kFaceValues});
  const int plain = mesh.CreateEntity({kCorners, std::span(kFaces).first(1)}, "Facet");

  const ReadPart read = part.SaveAndRead();
  ASSERT_EQ(read.clouds.size(), 4u);
  const ReadCloud &first = read.clouds[0], &second = read.clouds[1];
  const ReadCloud &third = read.clouds[2], &fourth = read.clouds[3];
  EXPECT_EQ(first.id, scan);
  EXPECT_EQ(second.id, again);
  EXPECT_EQ(third.id, tetrahedron);
  EXPECT_EQ(fourth.id, plain);
  EXPECT_EQ(first.name, "Scan");
  EXPECT_EQ(second.name, "Scan_2");
  EXPECT_EQ(fourth.name, "Facet");
  for (const ReadCloud& cloud : read.clouds) EXPECT_TRUE(cloud.shown) << cloud.name;

  ExpectPoints(first, kScanStored);
  ASSERT_TRUE(first.flags && !first.mesh);
  EXPECT_EQ(first.flags->lead, 3);
  EXPECT_EQ(first.flags->values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(first.flags->flags, (std::vector<std::uint8_t>{1, 0, 7}));
  EXPECT_TRUE(std::ranges::equal(first.flags->bounds, std::span(first.cloudValues).subspan(1)));
  ExpectPoints(second, std::span(kScanStored).first(1));
  EXPECT_EQ(second.flags->flags, (std::vector<std::uint8_t>{0}));

  ExpectPoints(third, kCorners);
  ASSERT_TRUE(third.mesh && !third.flags);
  EXPECT_EQ(third.mesh->header, (std::array<std::uint8_t, 5>{0, 1, 1, 1, 0}));
  EXPECT_EQ(third.mesh->values, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(third.mesh->flags, (std::vector<std::uint8_t>(4, 5)));
  ASSERT_EQ(third.mesh->firstTriples.size(), kFaces.size());
  for (std::size_t i = 0; i < kFaces.size(); ++i) {
    const std::array<int, 3> corners{kFaces[i][0] + 1, kFaces[i][1] + 1, kFaces[i][2] + 1};
    EXPECT_EQ(third.mesh->firstTriples[i], corners);
    EXPECT_EQ(third.mesh->secondTriples[i], kFaceValues[i]);
  }
  ASSERT_EQ(fourth.mesh->secondTriples.size(), 1u);
  EXPECT_EQ(fourth.mesh->secondTriples[0], (std::array<int, 3>{}));
}

TEST(Clouds, RefuseWhatDoesNotFitThePoints) {
  TestPart part(16);
  const std::array<Vec3, 1> huge{{{1e39, 0, 0}}};
  const std::array<Vec3, 1> undefined{{{0, std::nan(""), 0}}};
  const std::array<std::array<int, 3>, 1> outside{{{0, 1, 4}}}, negative{{{-1, 1, 2}}};
  const struct {
    std::string_view name;
    int result;
  } cases[] = {
      {"no points", CQNRCloudOfPoint().CreateEntity({})},
      {"too large for a float", CQNRCloudOfPoint().CreateEntity({huge})},
      {"not a number", CQNRCloudOfPoint().CreateEntity({undefined})},
      {"a flag short", CQNRCloudOfPoint().CreateEntity({kScan, std::span(kScanFlags).first(2)})},
      {"mesh of no points", CQNRCloudMesh().CreateEntity({{}, {}})},
      {"corner past the points", CQNRCloudMesh().CreateEntity({kCorners, outside})},
      {"negative corner", CQNRCloudMesh().CreateEntity({kCorners, negative})},
      {"attributes short",
       CQNRCloudMesh().CreateEntity({kCorners, kFaces, std::span(kFaceValues).first(3)})},
  };
  for (const auto& row : cases) EXPECT_EQ(row.result, -1) << row.name;
  EXPECT_TRUE(part.SaveAndRead().clouds.empty());
  EXPECT_EQ(CQNRCloudOfPoint().CreateEntity({kScan}), -1) << "no part is open";
}

// Notes the type of each entity that a walk of a cloud asks an exporter for.
class TypesAsked : public v5::CC5ExportEntityCreator {
 public:
  std::unique_ptr<v5::CC5ExportEntity> CreateExporter(int type) override {
    types.push_back(type);
    return std::make_unique<Exporter>();
  }
  std::vector<int> types;

 private:
  struct Exporter : v5::CC5ExportEntity {
    int Complete() override { return v5::kExported; }
  };
};

// A part of two clouds: a scan of three points, and a mesh of four facets.
void SaveAScanAndItsFacets(TestPart& part) {
  ASSERT_GT(CQNRCloudOfPoint().CreateEntity({kScan}, "Scan"), 0);
  ASSERT_GT(CQNRCloudMesh().CreateEntity({kCorners, kFaces}, "Facets"), 0);
  ASSERT_EQ(part.SaveAndRead().clouds.size(), 2u);
}

// The point set and the mesh of the second cloud of a part, read with some options; null where
// no member is made.
struct FacetsMembers {
  v5::Opened<v5::CC5PartInside> opened;
  std::unique_ptr<v5::CC5CloudBody> body;
  std::array<std::unique_ptr<v5::CC5Entity>, 2> members;
};

FacetsMembers ReadFacetsMembers(const TestPart& part, const v5::C5OpenOptions& options) {
  FacetsMembers read{v5::C5GetManager().OpenPart(part.Path().string(), options)};
  if (read.opened.document == nullptr) return read;
  v5::CC5PartInside& document = *read.opened.document;
  read.body =
      std::make_unique<v5::CC5CloudBody>(document, document.GetContext().GetCloudBodies()[1]);
  for (int i = 0; i < 2; ++i) read.members[i] = read.body->CreateMember(i);
  return read;
}

// A cloud's point sets are walked only beside a mesh of the cloud; a link of another kind is no
// member.
TEST(Clouds, WalkPointsOnlyBesideAMesh) {
  using namespace v5::entity_type;
  TestPart part(16);
  ASSERT_NO_FATAL_FAILURE(SaveAScanAndItsFacets(part));

  const auto opened = v5::C5GetManager().OpenPart(part.Path().string());
  ASSERT_NE(opened.document, nullptr);
  v5::CC5Part& read = *opened.document;
  const std::span<const int> clouds = read.GetContext().GetCloudBodies();
  ASSERT_EQ(clouds.size(), 2u);
  const std::vector<int> expected[] = {{kCloudBody}, {kCloudBody, kCloudPointSet, kCloudMesh}};
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    TypesAsked asked;
    read.SetEntityCreator(&asked);
    v5::CC5CloudBody body(read, clouds[i]);
    EXPECT_EQ(body.Export(), v5::kExported);
    read.SetEntityCreator(nullptr);
    EXPECT_EQ(asked.types, expected[i]) << i;
    // The points' second link is the flags' record, which is no member.
    if (i == 0) {
      EXPECT_EQ(body.CreateMember(1), nullptr);
    }
  }
}

// A point set and a mesh of a part without a display mesh give no colour of their own; their
// visual colours are the defaults of their kinds, and only with the visualisation data read.
TEST(Clouds, GiveTheDefaultVisualColoursOfTheirKinds) {
  using namespace v5::entity_type;
  TestPart part(16);
  ASSERT_NO_FATAL_FAILURE(SaveAScanAndItsFacets(part));

  for (const bool visu : {true, false}) {
    SCOPED_TRACE(visu);
    const FacetsMembers read = ReadFacetsMembers(part, {.readVisu = visu, .readSpec = true});
    const struct {
      int type;
      Rgb visual;
    } members[] = {{kCloudPointSet, {0, 255, 0}}, {kCloudMesh, {190, 155, 105}}};
    for (int i = 0; i < 2; ++i) {
      const std::unique_ptr<v5::CC5Entity>& member = read.members[i];
      ASSERT_NE(member, nullptr) << i;
      ASSERT_EQ(member->GetTypeCode(), members[i].type) << i;
      EXPECT_EQ(member->GetColor(), std::nullopt) << i;
      EXPECT_EQ(member->GetTransparency(), std::nullopt) << i;
      EXPECT_EQ(member->GetColorAlias(), visu ? std::optional(members[i].visual) : std::nullopt)
          << i;
    }
  }
}

// A member's layer is its cloud feature's own, none being stored here; a cloud that no feature
// names, as when the feature tree is not read, is on layer 0.
TEST(Clouds, TakeTheLayerOfTheFeatureThatNamesThem) {
  TestPart part(16);
  ASSERT_NO_FATAL_FAILURE(SaveAScanAndItsFacets(part));

  for (const auto& [readSpec, layer] : {std::pair{true, -1}, std::pair{false, 0}}) {
    SCOPED_TRACE(readSpec);
    const FacetsMembers read = ReadFacetsMembers(part, {.readVisu = true, .readSpec = readSpec});
    for (const std::unique_ptr<v5::CC5Entity>& member : read.members) {
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetLayer(), layer) << member->GetTypeCode();
    }
  }
}

// Gives a cloud's feature a layer of its own; clouds are no features of the API, which has no call
// for it.
void SetCloudLayer(int cloud, int layer) {
  CCatV5Part& part = *CurrentPart();
  const auto* entity = part.Entities().Find<FeatureEntity>(cloud);
  ASSERT_NE(entity, nullptr);
  ASSERT_EQ(part.Tree().SetLayer(entity->shape, layer, ""), status::kOk);
}

// In a body on layer 3 whose last feature is on layer 5, a cloud keeps its own layer 7.
TEST(Clouds, KeepTheirOwnLayerInABodyOfAnother) {
  TestPart part(16);
  const int body = CCatV5Module::CreateCurrentBody(
      {.name = "Scans", .layer = 3, .bodyKind = BodyKind::kHybridBody}, 0);
  ASSERT_GT(body, 0);
  ASSERT_EQ(CCatV5Module::SetCurrentBody(body), status::kOk);
  const int facets = CQNRCloudMesh().CreateEntity({kCorners, kFaces}, "Facets");
  const int scan = CQNRCloudOfPoint().CreateEntity({kScan}, "Scan");
  ASSERT_NO_FATAL_FAILURE(SetCloudLayer(facets, 7));
  ASSERT_NO_FATAL_FAILURE(SetCloudLayer(scan, 5));
  ASSERT_EQ(part.SaveAndRead().clouds.size(), 2u);

  const auto opened = v5::C5GetManager().OpenPart(part.Path().string(), {.readSpec = true});
  ASSERT_NE(opened.document, nullptr);
  v5::CC5CloudBody cloud(*opened.document, opened.document->GetContext().GetCloudBodies()[0]);
  for (int i = 0; i < 2; ++i) {
    const std::unique_ptr<v5::CC5Entity> member = cloud.CreateMember(i);
    ASSERT_NE(member, nullptr) << i;
    EXPECT_EQ(member->GetLayer(), 7) << member->GetTypeCode();
  }
}

// Beside a display mesh that stores no colour of theirs, a point set and a mesh take the cloud
// colour, but only when the feature tree, under whose features colours are kept, is read too; a
// mesh then has no transparency.
TEST(Clouds, TakeTheCloudColourBesideADisplayMeshWithTheFeatureTree) {
  using namespace v5::entity_type;
  TestPart part(16);
  ASSERT_EQ(CCatV5Module::EnableVisualization(), status::kOk);
  const Box3 box{{0, 0, 0}, {1, 1, 1}};
  FaceBuilder builder;
  builder.AddBox(box);
  const int lump = MakeLump({CQNRShell().CreateEntity(builder.Make(), true)});
  CQNRSolidBody solid;
  ASSERT_GT(solid.CreateEntity({&lump, 1}, QNRBox{box.low, box.high}), 0);
  FaceVisualData facet;
  facet.fans = {.lengths = {3}, .indices = {0, 1, 2}};
  ASSERT_EQ(solid.KeepDisplayMesh({.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0},
                                   .normals = {0, 0, 1, 0, 0, 1, 0, 0, 1},
                                   .faces = {facet}}),
            status::kOk);
  ASSERT_EQ(CCatV5Module::SetBoundingSphere({1, 0, 0, 0}), status::kOk);
  ASSERT_NO_FATAL_FAILURE(SaveAScanAndItsFacets(part));

  for (const bool readSpec : {true, false}) {
    SCOPED_TRACE(readSpec);
    const FacetsMembers read = ReadFacetsMembers(part, {.readVisu = true, .readSpec = readSpec});
    ASSERT_NE(read.opened.document, nullptr);
    ASSERT_NE(read.opened.document->GetTessellation(), nullptr);
    for (const std::unique_ptr<v5::CC5Entity>& member : read.members) {
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetColor(), readSpec ? std::optional(Rgb{190, 155, 105}) : std::nullopt)
          << member->GetTypeCode();
    }
    EXPECT_EQ(read.members[1]->GetTransparency(), std::nullopt);
  }
}

}  // namespace
}  // namespace quilmora::test
