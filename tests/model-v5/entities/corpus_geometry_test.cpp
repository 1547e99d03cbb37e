// corpus_geometry_test.cpp: the geometry of real parts decodes, closes and agrees with its blocks.
#include <random>

#include "model-v5/container/file.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "recording_exporter.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

using Sense = CC5CurveSegment::Sense;

// Walks the parts of the corpus through the exporter and tests the geometry as it is handed out.
// Checker gathers the segments of a loop or wire into chain_ while they are exported and judges
// the chain when its owner completes; the sums and lengths kept for each edge last until the skin
// completes. This needs a face to be exported before its loops, and a loop before its segments,
// since each sets state that the later ones read. Further tests bound the span of arcs, expect
// later releases to be refused and export randomly damaged streams.
constexpr double kGapTolerance = 0.02;
constexpr double kSurfaceBlockTolerance = 0.002;  // 0.001 along each circle of a torus.

void Load(CC5Part& part, const C5File& file) {
  C5GeomContext& context = part.GetContext();
  ASSERT_EQ(context.Read(file.ReadContainer("CGMGeom")), GeometryStatus::kOk);
  EXPECT_EQ(context.GetError(), "");
  EXPECT_TRUE(context.StoreSeeBodyData(file.ReadContainer("CATSeeBodyCont")));
}

// How far apart the points lie that the file itself gives for a vertex.
double VertexSpread(CC5Part& part, int vertex) {
  const C5GeomContext& geometry = part.GetContext();
  Box3 box;
  for (const int point : geometry.GetLinks(geometry.GetLink(vertex, 0))) {
    const auto* data = geometry.Get<PointOnCurveRecord>(point);
    // Link i of the point names a curve and places[i] the place on that same curve, so one index
    // serves both. Where Get finds no such record, the point adds nothing to the box.
    for (int i = 0; data != nullptr && i < geometry.GetLinkCount(point); ++i)
      if (const auto curve = C5CreateCurveEntity(part, geometry.GetLink(point, i), nullptr))
        box.Add(*curve->GetPoint(curve->UnmapParameter(curve->SpanToGlobal(data->places[i]))));
  }
  return box.Diagonal();
}

struct Piece {
  Vec3 from, to;
  int lastVertex;
};

// The two senses are separate: the curve's decides which end of the range comes first, the edge's
// which vertex is reached last. With range [0, 2] and a reversed curve, from is the point at 2 and
// to the point at 0.
Piece Follow(CC5CurveSegment& segment, Sense curveSense, Sense edgeSense) {
  Interval range = segment.GetRange().value();
  if (segment.IsReversed(curveSense)) std::swap(range.low, range.high);
  const CC5Curve& curve = *segment.GetBasisCurve();
  return {curve.GetPoint(range.low).value(), curve.GetPoint(range.high).value(),
          segment.IsReversed(edgeSense) ? segment.GetStartVertex() : segment.GetEndVertex()};
}

// Checks what the walk of one part hands to its exporters.
class Checker {
 public:
  int Export(CC5Entity& entity) {
    const int code = entity.GetTypeCode();
    if (code == entity_type::kLoop || code == entity_type::kCompositeCurve) chain_.clear();
    if (entity_type::IsFace(code)) CheckFace(static_cast<CC5Face&>(entity));
    if (entity_type::IsPoint(code)) {
      EXPECT_TRUE(static_cast<CC5Point&>(entity).GetCoordinates());
    }
    if (!entity_type::IsSegment(code)) return kExported;
    auto& segment = static_cast<CC5CurveSegment&>(entity);
    if (segment.IsOwnedBy(entity_type::kLoop)) {
      chain_.push_back(Follow(segment, Sense::kCurveInLoop, Sense::kEdgeInLoop));
      // Keyed by record, so that the uses of one edge by two faces meet in one sum. The sign is
      // the sense in the loop times that of the face: 1 * 1 from one side and 1 * -1 from the
      // other leave 0.
      edgeUses_[segment.GetRecord()] += segment.GetOwnerSense() * faceSense_;
      CheckLength(segment);
    } else {
      chain_.push_back(Follow(segment, Sense::kCurveInWire, Sense::kEdgeInWire));
    }
    return kExported;
  }

  int Complete(CC5Entity& entity) {
    const int code = entity.GetTypeCode();
    // The first piece, repeated at the end, makes CheckChain compare the last end with the first
    // start as well. A wire may stay open and gets no such piece. A loop without segments throws
    // in at().
    if (code == entity_type::kLoop) chain_.push_back(chain_.at(0));
    if (code == entity_type::kLoop || code == entity_type::kCompositeCurve) CheckChain(entity);
    if (code != entity_type::kSkin) return kExported;
    // Each edge of a solid is used as often one way as the other.
    if (entity.IsOwnedBy(entity_type::kBody)) {
      for (const auto& [edge, sum] : edgeUses_) EXPECT_EQ(sum, 0) << "edge record " << edge;
    }
    // Cleared after each skin, whether a body owns it or not, so that no use or length is carried
    // over into the next one.
    edgeUses_.clear();
    edgeLengths_.clear();
    return kExported;
  }

  int faces = 0, wideVertices = 0;
  double widestGap = 0;

 private:
  void CheckChain(const CC5Entity& owner) {
    for (std::size_t i = 1; i < chain_.size(); ++i) {
      const double gap = Distance(chain_[i - 1].to, chain_[i].from);
      // A wide gap is counted even when it passes. One of 0.05 passes at a vertex whose own points
      // spread over 0.06 and fails where they spread over 0.03.
      if (gap <= kGapTolerance) continue;
      ++wideVertices;
      widestGap = std::max(widestGap, gap);
      EXPECT_LE(gap, VertexSpread(owner.GetPart(), chain_[i - 1].lastVertex))
          << "in record " << owner.GetId();
    }
  }

  // A use that goes the wrong way round a circle, or once too often, still closes its loop; but
  // the face on the other side then sees an edge of another length.
  void CheckLength(CC5CurveSegment& use) {
    constexpr int kChords = 32;
    constexpr double kChordError = 0.02;
    const Interval range = use.GetRange().value();
    // i is a double so that i / kChords keeps its fraction. Over a full circle the 32 chords fall
    // short by about 0.16 percent, well inside kChordError.
    const auto at = [&](double i) { return *use.GetBasisCurve()->GetPoint(range.At(i / kChords)); };
    double length = 0;
    for (int i = 0; i < kChords; ++i) length += Distance(at(i), at(i + 1));
    // try_emplace keeps the length of the first use, and later uses of the same record are held to
    // it. With a first length of 10 they may differ by 0.02 + 0.2 = 0.22.
    const double first = edgeLengths_.try_emplace(use.GetRecord(), length).first->second;
    EXPECT_NEAR(length, first, kGapTolerance + kChordError * first) << "edge " << use.GetId();
  }

  void CheckFace(CC5Face& face) {
    // Set before the validity check, because segments exported for an invalid face also enter
    // edgeUses_ with this sign.
    faceSense_ = face.IsReversedInSkin().value() ? -1 : 1;
    if (!face.IsValid()) return;
    ++faces;
    const poly::PatchBlock* block = face.ToPolyBlock();
    ASSERT_NE(block, nullptr) << "face " << face.GetId();
    double error = 0;
    for (int i = 0; i < block->countU; ++i) {
      for (int j = 0; j < block->countV; ++j) {
        const UvBox cell{{block->breaksU[i], block->breaksU[i + 1]},
                         {block->breaksV[j], block->breaksV[j + 1]}};
        // These places run from 0 to 1 across a cell, while At counts patches from 1. In a cell
        // with u from 0 to 2, an x of 0.1 means u = 0.2.
        for (const Vec2 at : {Vec2{0.1, 0.3}, Vec2{0.6, 0.85}})
          error = std::max(
              error,
              Distance(block->At(i + 1, j + 1).Evaluate(at),
                       face.GetSurface()->GetPoint({cell.u.At(at.x), cell.v.At(at.y)}).value()));
      }
    }
    EXPECT_LE(error, kSurfaceBlockTolerance) << "face " << face.GetId();
  }

  std::vector<Piece> chain_;
  std::map<int, int> edgeUses_;
  std::map<int, double> edgeLengths_;
  int faceSense_ = 1;
};

TEST(CorpusGeometry, DecodesAndEveryShownFaceClosesAndMatchesItsBlock) {
  SKIP_WITHOUT_CORPUS();
  Checker checker;
  fixture::RecordingCreator creator;
  creator.onExport = [&](CC5Entity& entity) { return checker.Export(entity); };
  creator.onComplete = [&](CC5Entity& entity) { return checker.Complete(entity); };
  for (const test::CorpusCase& item : test::CorpusCases("part")) {
    SCOPED_TRACE(item.path);
    C5File file;
    ASSERT_EQ(file.Open(item.path), 0) << file.GetError();
    CC5Part part;
    Load(part, file);
    for (int record = 0; record < part.GetContext().GetRecordCount(); ++record)
      ASSERT_EQ(part.GetContext().GetDecodeError(record), "") << "record " << record;
    const int before = checker.faces;
    part.SetEntityCreator(&creator);
    EXPECT_EQ(part.Export(), kExported);
    EXPECT_TRUE(part.GetLostRecords().empty());
    // A part listed with a box must add at least one face to the running total; one without a box
    // may add none.
    EXPECT_TRUE(checker.faces > before || !item.box);
  }
  RecordProperty("faces", checker.faces);
  RecordProperty("wideVertices", checker.wideVertices);
  RecordProperty("widestGap", std::to_string(checker.widestGap));
}

// The earlier results in this part store the two ends of some arcs in different turns.
TEST(CorpusGeometry, NoArcGoesRoundMoreThanOnce) {
  SKIP_WITHOUT_CORPUS();
  C5File file;
  ASSERT_EQ(file.Open(test::CorpusFolder() / "shirnschall+useless-box/finger.CATPart"), 0);
  CC5Part part;
  Load(part, file);
  double longest = 0;
  fixture::RecordingCreator creator;
  creator.onExport = [&](CC5Entity& entity) {
    if (auto* arc = dynamic_cast<CC5EdgeArcSegment*>(&entity))
      longest = std::max(longest, arc->GetRange().value().Length());
    return kExported;
  };
  part.SetEntityCreator(&creator);
  for (int i = 0; i < part.GetGroupCount(); ++i)
    if (const auto group = part.GetGroup(i)) group->Export();
  EXPECT_GT(longest, 0);
  EXPECT_LE(longest, kTwoPi + 1e-9);
}

TEST(CorpusGeometry, OfLaterReleasesIsRefused) {
  SKIP_WITHOUT_CORPUS();
  for (const test::CorpusCase& item : test::CorpusCases("later release")) {
    C5File file;
    ASSERT_EQ(file.Open(item.path), 0) << file.GetError();
    // A product holds no geometry of its own.
    if (file.FindContainer("CGMGeom") == nullptr) continue;
    EXPECT_EQ(C5GeomContext().Read(file.ReadContainer("CGMGeom")),
              GeometryStatus::kUnsupportedRelease);
  }
}

// It must neither throw nor hang; the sanitizers see the rest.
TEST(CorpusGeometry, SurvivesDamage) {
  SKIP_WITHOUT_CORPUS();
  constexpr std::size_t kLargestStream = 60000, kBytesPerFault = 1500;
  fixture::RecordingCreator creator;
  creator.onExport = [](CC5Entity& entity) {
    if (entity_type::IsFace(entity.GetTypeCode())) static_cast<CC5Face&>(entity).ToPolyBlock();
    if (entity_type::IsSegment(entity.GetTypeCode())) {
      static_cast<CC5CurveSegment&>(entity).ToPolyBlock();
      static_cast<CC5CurveSegment&>(entity).ToUVPolyBlock();
    }
    return kExported;
  };
  std::mt19937 random(GTEST_FLAG_GET(random_seed));
  std::size_t losses = 0;
  for (const test::CorpusCase& item : test::CorpusCases("part")) {
    C5File file;
    ASSERT_EQ(file.Open(item.path), 0);
    Bytes stream = file.ReadContainer("CGMGeom");
    if (stream.size() > kLargestStream) continue;
    // One byte is overwritten for every 1500 begun, so 4000 bytes get three faults, which may fall
    // on the same place. An empty stream skips the loop and never reaches the remainder by zero.
    for (std::size_t i = 0; i < stream.size(); i += kBytesPerFault)
      stream[random() % stream.size()] = static_cast<std::uint8_t>(random());
    CC5Part part;
    if (part.GetContext().Read(stream) != GeometryStatus::kOk) continue;
    part.SetEntityCreator(&creator);
    part.SetVisibilityFilter(VisibilityFilter::kAll);
    EXPECT_NO_THROW(part.Export()) << item.path;
    losses += part.GetLostRecords().size();
  }
  // Shows that some damage got past Read and cost records during the export; without this the test
  // could pass with every stream refused.
  EXPECT_GT(losses, 0u);
}

}  // namespace
}  // namespace quilmora::v5
