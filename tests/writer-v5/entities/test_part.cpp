// test_part.cpp: holds a saved part to the rules of real files, walks it with the reader, and
// checks that its topology holds together.
#include "test_part.h"

#include "model-v5/documents/clouds.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/solid_topology.h"
#include "support/v5_rules.h"
#include "writer-v5/api/session.h"

namespace quilmora::test {
namespace {

using writer::CCatiaV5Session;
using writer::CCatV5Module;

// Groups with an id up to and including this one stay out of ReadPart::bodies; id 115 would be
// kept.
constexpr int kLastDefaultId = 114;
// Must stay even: Sample returns 257 points for 256 chords, and ReadLoop takes points[128] as the
// exact middle of the edge.
constexpr int kChords = 256;
constexpr double kGap = 1e-6;

// A hidden entity gives its colour through GetColorAlias, so a test can expect the same colour
// whether the entity is shown or not.
ReadLooks LooksOf(v5::CC5Entity& entity) {
  return {entity.GetName(), entity.IsShown() ? entity.GetColor() : entity.GetColorAlias(),
          entity.GetLayer(), entity.IsShown()};
}

// From the edge's start to its end.
std::vector<Vec3> Sample(v5::CC5CurveSegment& segment, int chords) {
  const Interval ends{segment.ComputeStartParam().value(), segment.ComputeEndParam().value()};
  std::vector<Vec3> points;
  // The bound is inclusive, so two chords give three points: start, middle and end. The factor 1.0
  // keeps the fraction from being cut to 0 by integer division.
  for (int i = 0; i <= chords; ++i)
    points.push_back(segment.GetBasisCurve()->GetPoint(ends.At(1.0 * i / chords)).value());
  return points;
}

// Serves one group only. The body and both maps fill up as members are read, so a second Read on
// the same object would mix two groups.
class BodyReader {
 public:
  ReadBody Read(v5::CC5Group& group) {
    body_.groupType = group.GetTypeCode();
    for (const auto& member : group.GetMembers()) ReadMember(*member);
    // Has to follow the loop, because ReadMember overwrites the name with that of each member. The
    // other looks stay those of the last member.
    body_.name = group.GetName();
    body_.edges = edgeMiddles_.size();
    body_.vertices = vertices_.size();
    return body_;
  }

 private:
  void ReadMember(v5::CC5Entity& member) {
    // Assigning through the base replaces just the four looks and keeps the points and shells
    // gathered so far.
    static_cast<ReadLooks&>(body_) = LooksOf(member);
    if (auto* point = dynamic_cast<v5::CC5Point*>(&member)) {
      body_.points.push_back(point->GetCoordinates().value());
    } else if (auto* wire = dynamic_cast<v5::CC5CompositeCurve*>(&member)) {
      for (int i = 0; i < wire->GetMemberCount(); ++i) {
        const auto piece = wire->GetMember(i);
        const std::vector<Vec3> points = Sample(*piece, 2);
        ExpectSame(vertices_, piece->GetStartVertex(), points.front());
        ExpectSame(vertices_, piece->GetEndVertex(), points.back());
        ExpectSame(edgeMiddles_, piece->GetRecord(), points[1]);
        body_.points.insert(body_.points.end(), points.begin(), points.end());
      }
    } else if (auto* skin = dynamic_cast<v5::CC5Skin*>(&member)) {
      ReadShell(*skin);
    } else {
      // The cast is to a reference, so a member of any other type throws std::bad_cast and fails
      // the test instead of being skipped.
      const auto volume = dynamic_cast<v5::CC5Solid&>(member).GetBody(0);
      body_.color = volume->GetColor();
      for (int i = 0; i < volume->GetMemberCount(); ++i) ReadShell(*volume->GetSkin(i));
    }
  }

  void ReadShell(v5::CC5Skin& skin) {
    std::vector<ReadFace>& faces = body_.shells.emplace_back();
    for (int i = 0; i < skin.GetMemberCount(); ++i) {
      const auto face = skin.GetFace(i);
      ReadFace& read = faces.emplace_back();
      read.surfaceType = face->GetSurfaceType();
      read.loops = face->GetLoopCount();
      read.reversed = face->IsReversedInSkin().value();
      read.color = face->GetColor();
      read.transparency = face->GetTransparency();
      for (int loop = 0; loop < read.loops; ++loop) ReadLoop(*face->GetLoop(loop), read);
    }
  }

  // Joins the sampled edges into one border, turning an edge round when exactly one of the two
  // conditions holds: a negative sign, or IsFirstValueUnset. Vertices and middles are compared
  // before that, while the points still run from the edge's own start to its end.
  void ReadLoop(v5::CC5Loop& loop, ReadFace& face) {
    std::vector<Vec3> border;
    for (int i = 0; i < loop.GetEdgeCount(); ++i) {
      const auto edge = loop.GetEdge(i);
      std::vector<Vec3> points = Sample(*edge, kChords);
      ExpectSame(vertices_, edge->GetStartVertex(), points.front());
      ExpectSame(vertices_, edge->GetEndVertex(), points.back());
      ExpectSame(edgeMiddles_, edge->GetRecord(), points[kChords / 2]);
      ExpectNear(edge->GetStartPoint().value(), points.front(), kGap);

      // The uses are stored in the caller's order, which is backwards for a reversed face.
      if ((loop.GetEdgeSign(i) < 0) != loop.IsFirstValueUnset()) std::ranges::reverse(points);
      if (!border.empty()) ExpectNear(points.front(), border.back(), kGap);
      border.insert(border.end(), points.begin(), points.end());
    }
    ExpectNear(border.front(), border.back(), kGap);
    // Starting at 1 loses nothing from the box, since the first point was just checked to lie
    // within kGap of the last. The perimeter sums chords, so it falls slightly short on curves: a
    // unit circle in 256 equal chords gives about 6.28303, not 6.28319.
    for (std::size_t i = 1; i < border.size(); ++i) {
      face.perimeter += Distance(border[i - 1], border[i]);
      face.box.Add(border[i]);
    }
  }

  // The first call for a record stores its place and compares it with itself; later calls compare
  // with that stored place, so small gaps can't add up from face to face.
  static void ExpectSame(std::map<int, Vec3>& places, int record, const Vec3& place) {
    ExpectNear(place, places.try_emplace(record, place).first->second, kGap);
  }

  ReadBody body_;
  std::map<int, Vec3> vertices_, edgeMiddles_;
};

}  // namespace

void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance) {
  // A NaN coordinate makes the distance NaN, which fails this comparison too.
  EXPECT_LE(Distance(actual, expected), tolerance)
      << actual.x << ' ' << actual.y << ' ' << actual.z << " is not " << expected.x << ' '
      << expected.y << ' ' << expected.z;
}

TestPart::TestPart(int release) {
  CCatiaV5Session::InitializeV5Session();
  EXPECT_EQ(CCatV5Module::InitializeCATPart({}, release), 0);
  EXPECT_GT(CCatV5Module::CreateV5File(Path().string()), 0);
}

// Also runs after SaveAndRead has ended the session, so the result is not checked here. The folder
// is a member and outlives this call.
TestPart::~TestPart() { CCatiaV5Session::TerminateV5Session(); }

os::Path TestPart::Path(std::string_view extension) const {
  return folder_ / ("Test" + std::string(extension));
}

// Ends the session before it opens the file, so a test must create and dress its entities first.
ReadPart TestPart::SaveAndRead() {
  EXPECT_EQ(CCatiaV5Session::TerminateV5Session(), 0);
  ExpectRealFileRules(Path());
  const auto opened =
      v5::C5GetManager().OpenPart(Path().string(), {.readVisu = true, .readSpec = true});
  // Throws because the next line dereferences the document, and a failed EXPECT would carry on.
  if (!opened.document) throw std::runtime_error(opened.error);
  v5::CC5Part& part = *opened.document;

  ReadPart read;
  const v5::C5GeomContext& records = part.GetContext();
  read.recordCount = records.GetRecordCount();
  for (int i = 0; i < read.recordCount; ++i) EXPECT_EQ(records.GetDecodeError(i), "");
  for (int i = 0; i < part.GetGroupCount(); ++i)
    if (const auto group = part.GetGroup(i); group->GetId() > kLastDefaultId)
      read.bodies[group->GetId()] = BodyReader().Read(*group);
  for (const int index : records.GetCloudBodies()) {
    ReadCloud& cloud = read.clouds.emplace_back();
    v5::CC5CloudBody body(part, index);
    static_cast<ReadLooks&>(cloud) = LooksOf(body);
    cloud.id = records.GetId(index);
    cloud.cloudValues = records.Get<v5::CloudBodyRecord>(index)->values;
    // A cloud body links to its point record and then to a flags or mesh record, which must link
    // back to the same point record.
    EXPECT_EQ(records.GetLinkCount(index), 2);
    const int pointRecord = records.GetLink(index, 0), last = records.GetLink(index, 1);
    const auto* points = records.Get<v5::C5CloudPointsValue>(pointRecord);
    cloud.points = points->points;
    cloud.numbers = points->values;
    EXPECT_EQ(points->extra, std::ssize(points->points));
    cloud.pointBox = points->bounds;
    EXPECT_EQ(records.GetLinks(last).size(), 1u);
    EXPECT_EQ(records.GetLink(last, 0), pointRecord);
    if (const auto* flags = records.Get<v5::C5Cloud401Value>(last)) cloud.flags = *flags;
    if (const auto* mesh = records.Get<v5::C5CloudMeshValue>(last)) cloud.mesh = *mesh;
  }
  // Keeps the order of the axis records, by which the tests match them to what they created.
  for (int i = 0; i < part.GetAxisRecordCount(); ++i) {
    const auto axes = part.CreateAxisEntity(i);
    read.axisSystems.push_back({LooksOf(*axes), axes->GetFrame().value()});
  }
  return read;
}

}  // namespace quilmora::test
