// corpus_test.cpp: real documents open whole, and their separate records agree with each other.
#include "support/corpus.h"

#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/solid_topology.h"

namespace quilmora::v5 {
namespace {

// Only the document leaves the open result, and it can be null: the first two tests below assert
// on it, while the sketch test passes over such a part. Both display and feature records are asked
// for, since the tests compare one with the other.
std::unique_ptr<CC5PartInside> Open(const os::Path& path) {
  return C5GetManager().OpenPart(path.string(), {.readVisu = true, .readSpec = true}).document;
}

// Reaches the faces through the first body of a member and the first skin of that body; bodies and
// skins at index 1 or above are not visited. A member without a body, or a body without a skin,
// adds no faces and stops nothing.
template <class Visit>
void ForEachShownSolidFace(CC5PartInside& part, Visit visit) {
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const auto group = part.GetGroup(i);
    // The cast to CC5Solid below checks nothing at run time, so the type code tested here is what
    // it relies on.
    if (!group || !group->IsShown() || group->GetTypeCode() != entity_type::kSolidGroup) continue;
    for (const auto& member : group->GetMembers())
      if (const auto body = static_cast<CC5Solid&>(*member).GetBody(0))
        if (const auto skin = body->GetSkin(0))
          for (int face = 0; face < skin->GetMemberCount(); ++face) visit(*skin->GetFace(face));
  }
}

// An aircraft skin shows solids that only its history tells from hidden ones.
constexpr double kShareOpeningWhole = 370.0 / 371;

TEST(PartCorpus, EveryPartOpensWholeWithItsShownBodiesNamedAndInItsTreeAndItsMeshInItsBox) {
  SKIP_WITHOUT_CORPUS();
  // The share is a floating quotient because of its 370.0; with two integers it would be 0 and ask
  // for nothing.
  test::ExpectShareToPass(
      test::CorpusCases("part"), kShareOpeningWhole, [](const test::CorpusCase& row) {
        // An ASSERT that fails in this lambda returns from the lambda alone, so it gives up one
        // document and not the whole test.
        const auto part = Open(row.path);
        ASSERT_NE(part, nullptr);
        for (const ContainerKind kind : {ContainerKind::kPart, ContainerKind::kProduct}) {
          ASSERT_NE(part->GetSpecBlock(kind), nullptr);
          EXPECT_EQ(part->GetSpecBlock(kind)->GetIrregularRecordCount(), 0);
        }
        // The blocks are fetched and dropped, so a part that lacks one does not fail here. The
        // calls stand before the library state and the problem list are read, so that whatever
        // they report there is still caught.
        for (const ContainerKind kind :
             {ContainerKind::kMeasure, ContainerKind::kCamera, ContainerKind::kDocLink})
          part->GetSpecBlock(kind);
        EXPECT_EQ(C5GetLibraryState(), library_state::kClear);
        EXPECT_EQ(part->GetProblems(), std::vector<std::string>());
        // Layer filters are absent from some parts of early releases.
        ASSERT_TRUE(part->GetBrepBlock() && part->GetTessellation());
        EXPECT_EQ(part->GetTessellation()->GetErrorText(), "");
        // Rows without a reference box skip the comparison; the others bring their own tolerance.
        if (row.box) {
          const Box3 mesh = part->GetTessellation()->GetBox();
          for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.low[axis], row.box->low[axis], row.boxTolerance) << axis;
            EXPECT_NEAR(mesh.high[axis], row.box->high[axis], row.boxTolerance) << axis;
          }
        }
        EXPECT_NE(part->CreatePartProductInfo().value().GetPartNumber(), "");

        CC5PartData& data = *part->GetPartData();
        for (const int id : part->GetContext().GetSeeBodies())
          EXPECT_NE(data.FindGroup(id), nullptr);
        // Naming ids come from the feature tree and group ids from the group list. Collecting the
        // former once gives every shown group below a quick lookup in the other record.
        std::unordered_set<int> inTree;
        for (CC5Entity* entity : data.CollectEntities(part->GetFeatureTree()->GetMainObject()))
          inTree.insert(entity->GetNamingId());
        for (int i = 0; i < part->GetGroupCount(); ++i) {
          const auto group = part->GetGroup(i);
          if (!group || !group->IsShown()) continue;
          EXPECT_NE(group->GetName(), "");
          // Were it hidden, it would have to be told from history.
          if (group->GetTypeCode() == entity_type::kSolidGroup) {
            // Stricter than IsShown, which already holds here: a shown solid with any visibility
            // other than 1 fails.
            EXPECT_EQ(group->GetVisibility(), 1) << group->GetName();
          }
          EXPECT_TRUE(inTree.contains(group->GetId())) << group->GetName();
        }
      });
}

// The display mesh is an independent witness of the rules that colour hidden faces. They cannot
// agree everywhere: materials and sheet-metal features also colour what is displayed.
TEST(PartCorpus, FeatureHistoryGivesTheDisplayedColours) {
  SKIP_WITHOUT_CORPUS();
  int coloured = 0, agreeing = 0;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    const auto part = Open(row.path);
    // This stands in the test body itself, so one part that does not open ends the test before the
    // totals are judged.
    ASSERT_NE(part, nullptr);
    bool hasColour = false, agrees = true;
    ForEachShownSolidFace(*part, [&](CC5Face& face) {
      agrees = agrees && face.GetColor() == face.GetColorAlias();
      // Relies on agrees being updated first. If history gives kBody but the display has another
      // colour, agrees is false and the part still counts as coloured; otherwise that disagreement
      // would drop out of the ratio.
      hasColour = hasColour || !agrees || face.GetColor() != default_colour::kBody;
    });
    coloured += hasColour;
    agreeing += hasColour && agrees;
  }
  RecordProperty("coloured", coloured);
  RecordProperty("agreeing", agreeing);
  // With 10 coloured parts the bound is 8.5, so 9 must agree. With none it is 0 and the test
  // passes, which the recorded totals make visible.
  EXPECT_GE(agreeing, 0.85 * coloured);
}

TEST(PartCorpus, PointsOfASketchGoByTheirOwnNames) {
  SKIP_WITHOUT_CORPUS();
  int points = 0;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    const auto part = Open(row.path);
    for (int i = 0; part != nullptr && i < part->GetGroupCount(); ++i) {
      const auto group = part->GetGroup(i);
      if (!group || !group->IsSketch() || group->GetTypeCode() != entity_type::kPointGroup)
        continue;
      const auto point = group->GetMember(0);
      if (!point || !entity_type::IsPoint(point->GetTypeCode())) continue;
      // The point that places a hole has no number to be found by.
      const auto sketch = part->GetPartData()->GetGeometry().FindFeature(group->GetId());
      const auto isNumbered = [](auto e) { return e->GetIntAttribute("ReportName") >= 0; };
      if (std::ranges::none_of(sketch->GetFeatureList(), isNumbered)) continue;
      ++points;
      EXPECT_NE(point->GetPointName(), point->BuildProducerName()) << row.path;
    }
  }
  RecordProperty("points", points);
  // Every filter above skips silently, so without this a run that compared no point at all would
  // pass.
  EXPECT_GT(points, 0);
}

TEST(PartCorpus, ProbeTellsTypeAndRelease) {
  SKIP_WITHOUT_CORPUS();
  for (const auto& [kind, type] : {std::pair{"part", DocumentType::kPart},
                                   {"product", DocumentType::kProduct},
                                   {"later release", DocumentType::kRefused}}) {
    for (const test::CorpusCase& row : test::CorpusCases(kind)) {
      SCOPED_TRACE(row.path);
      const C5ProbeResult probe = C5GetManager().ProbeFile(row.path.string());
      const int savedBy = C5GetManager().GetSummary(row.path.string()).release;
      EXPECT_EQ(probe.type, type);
      // A later release is named where the summary names it.
      if (type == DocumentType::kRefused)
        EXPECT_EQ(probe.release, savedBy > kLastRelease ? savedBy : kLaterRelease);
      else
        EXPECT_EQ(probe.release, savedBy);
    }
  }
}

}  // namespace
}  // namespace quilmora::v5
