// walk_test.cpp: the walk over a small part, and how a loop finds the ends of its edges.
#include <gtest/gtest.h>

#include <thread>

#include "../records/stream_builder.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "recording_exporter.h"

namespace quilmora::v5 {
namespace {

using namespace record_type;

class Walk : public testing::Test {
 protected:
  Walk() {
    creator_.onExport = [this](CC5Entity& entity) {
      trace_ += "(" + std::to_string(entity.GetTypeCode());
      if (entity.GetTypeCode() == cancelAt_) cancelled_ = true;
      return entity.GetTypeCode() == refuse_ ? 7 : kExported;
    };
    creator_.onComplete = [this](CC5Entity&) {
      trace_ += ")";
      return kExported;
    };
    part_.SetEntityCreator(&creator_);
    part_.GetCallback().StopWhen(&cancelled_);
  }

  fixture::Record& Add(int type, const std::vector<int>& links = {}) {
    return stream_.Add(type, links);
  }
  int AddPlane() { return Add(kPlane).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}); }

  // An edge whose points give their places only on `curve`.
  int AddEdge(int curve, double from, double to, int startVertex, int endVertex) {
    const int map = Add(kReparam, {curve}).Count(1).Shorts({0}).Doubles({from, to, 0});
    const auto point = [&](double t) {
      return Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
    };
    return Add(kEdge, {map, startVertex, endVertex, point(from), point(to)});
  }

  // A disc of radius 2 in two halves. Their arc in (u, v) is the one that their edges refer to,
  // unless `spaceArc` is given.
  int AddDisc(int surface, int spaceArc = 0) {
    return Add(kFace, {surface, AddCircle(surface, 2, spaceArc)}).Shorts({1});
  }
  int AddCircle(int surface, double radius, int spaceArc = 0) {
    const int arc =
        Add(kEdgeArc, {surface}).Doubles({0, 0}).Ints({1, 1}).Doubles({radius, 0, 4 * kPi, 1});
    const int a = Add(kVertex, {arc}), b = Add(kVertex, {arc});
    const int curve = spaceArc != 0 ? spaceArc : arc;
    const int upper = AddEdge(curve, 0, 2 * kPi, a, b),
              lower = AddEdge(curve, 2 * kPi, 4 * kPi, b, a);
    return Add(kLoop, {arc, upper, arc, lower, surface})
        .Count(2)
        .Shorts({1, 1, -1, 1, 1, 1, 1, 1, 1});
  }
  int AddShell(const std::vector<int>& faces) {
    return Add(kShell, faces).Count(2).Shorts({1, 1, -1, 1});
  }

  void Load(const std::vector<int>& shownBodies) {
    ASSERT_EQ(part_.GetContext().Read(stream_.Build()), GeometryStatus::kOk);
    ByteWriter lists;
    lists.U32(shownBodies.size());
    for (const int id : shownBodies) lists.I32(id);
    lists.Fill(8);
    ASSERT_TRUE(part_.GetContext().StoreSeeBodyData(lists.View()));
  }

  // A shown solid with one face, and a hidden point.
  void LoadSolidAndPoint() {
    const int shell = AddShell({AddDisc(Add(kFillet, {AddPlane()}))});
    const int solid = Add(kBody, {Add(kLump, {Add(kVolume, {shell})})});
    const int point = Add(kPoint).Doubles({1, 2, 3});
    Add(kBody, {Add(kVertexDomain, {Add(kVertex, {Add(kMacroPoint, {point})})})});
    Load({solid});
  }

  // A body of one face, whose loop's one edge has points that store their places only on a copy
  // of its circle in space, turned by `turn` radians: the end point lies at `endAngle` on the
  // edge's own curve, and the places map onto that curve from `mappedStart` to `mappedEnd`. The
  // edge's curve is a circle of radius 2, or the upper half of one.
  struct StoredCircle {
    double turn = 0, endAngle = 0, mappedStart = 0, mappedEnd = 0;
    bool isHalf = false, isReversed = false;
  };
  int AddStoredCircle(const StoredCircle& circle);
  // The first loop of the first face of the first group, with what holds it.
  struct FirstLoop {
    std::unique_ptr<CC5Group> group;
    std::unique_ptr<CC5Entity> skin;
    std::unique_ptr<CC5Face> face;
    std::unique_ptr<CC5Loop> loop;
  };
  FirstLoop GetFirstLoop() {
    FirstLoop first{part_.GetGroup(0)};
    first.skin = first.group->GetMember(0);
    first.face = static_cast<CC5Skin&>(*first.skin).GetFace(0);
    first.loop = first.face->GetLoop(0);
    return first;
  }
  // Of the first edge of the face of the group, without the help of the loop's other uses.
  SegmentEnds EndsOfGroup(int index) {
    const auto group = part_.GetGroup(index);
    const auto skin = group->GetMember(0);
    const auto face = static_cast<CC5Skin&>(*skin).GetFace(0);
    return face->GetLoop(0)->GetEdge(0)->ComputeParameterEntry();
  }

  fixture::StreamBuilder stream_;
  fixture::RecordingCreator creator_;
  CC5Part part_;
  std::string trace_;
  int refuse_ = 0, cancelAt_ = 0;
  std::atomic<bool> cancelled_ = false;
};

TEST_F(Walk, NestsMembersBetweenThePassesOfWhatIsShown) {
  LoadSolidAndPoint();
  EXPECT_EQ(part_.Export(), kExported);
  EXPECT_EQ(trace_, "(5000(4(1320(1310(1300(1241(241(200))(1190(1151)(1151))))))))");
  EXPECT_TRUE(part_.GetLostRecords().empty());

  trace_.clear();
  part_.SetVisibilityFilter(VisibilityFilter::kHidden);
  EXPECT_EQ(part_.Export(), kExported);
  EXPECT_EQ(trace_, "(5000(1(10)))");
}

TEST_F(Walk, CompletesEveryLevelThatIsRefusedOrCancelled) {
  LoadSolidAndPoint();
  refuse_ = kPlane;
  EXPECT_EQ(part_.Export(), kExported);
  EXPECT_EQ(trace_, "(5000(4(1320(1310(1300(1241(241(200))))))))");
  refuse_ = entity_type::kSolidGroup;
  EXPECT_EQ(part_.GetGroup(0)->Export(), 7);

  trace_.clear();
  refuse_ = 0;
  cancelAt_ = entity_type::kBody;
  part_.SetVisibilityFilter(VisibilityFilter::kAll);
  EXPECT_EQ(part_.Export(), kNotExported);
  EXPECT_EQ(trace_, "(5000(4(1320(1310))))");
  EXPECT_EQ(part_.GetCallback().GetTotal(), 0);
}

TEST_F(Walk, NamesBodiesButNothingWithinASkin) {
  struct Names : DocumentServices {
    std::optional<std::string> GetFeatureName(int, FeatureNameOptions options) override {
      return options.isSolidGroup ? "PartBody" : "Pad.1";
    }
  } names;
  part_.SetServices(&names);
  LoadSolidAndPoint();
  std::map<int, std::string> seen;
  creator_.onComplete = [&](CC5Entity& entity) {
    seen[entity.GetTypeCode()] = entity.GetName();
    return kExported;
  };
  part_.Export();
  EXPECT_EQ(seen[entity_type::kBody], "PartBody");
  EXPECT_EQ(seen[entity_type::kSkin], "");
  EXPECT_EQ(seen[entity_type::FaceOf(kFillet)], "");
}

// The three planes of an axis system are not walked, even where one cannot be made; the skin
// answers as its exporter's first pass does.
TEST_F(Walk, AnAxisSystemSkinIsNotWalked) {
  struct AxisSystems : DocumentServices {
    FeatureKind GetFeatureKind(int) override { return FeatureKind::kAxisSystem; }
  } axisSystems;
  part_.SetServices(&axisSystems);
  const int notAFace = Add(kPoint).Doubles({1, 2, 3});
  Load({Add(kBody, {AddShell({notAFace, AddDisc(AddPlane()), AddDisc(AddPlane())})})});
  creator_.onComplete = [this](CC5Entity& entity) {
    trace_ += ")";
    return entity.GetTypeCode() == entity_type::kSkin ? 5 : kExported;
  };
  EXPECT_EQ(part_.Export(), kExported);
  EXPECT_EQ(trace_, "(5000(3(1300)))");
  EXPECT_TRUE(part_.GetLostRecords().empty());
  const auto group = part_.GetGroup(0);
  const auto skin = group->GetMember(0);
  ASSERT_NE(dynamic_cast<CC5Skin*>(skin.get()), nullptr);
  EXPECT_EQ(skin->Export(), kExported);
}

// A member of a wire runs as its two stored senses say together; neither way is backwards.
TEST_F(Walk, AWireMemberRunsAsItsStoredSensesSay) {
  const struct {
    std::int16_t first, second;
    bool reversed;
  } cases[] = {{1, 1, false}, {-1, 1, true}, {1, -1, true}, {0, 1, true}, {2, 1, true}};
  std::vector<int> bodies;
  for (const auto& row : cases) {
    const int line = Add(kLine).Doubles({3, 0, 0, 0, 0, 1, 2, 0, 4});
    const int a = Add(kVertex, {line}), b = Add(kVertex, {line});
    const int edge = AddEdge(line, 0, 2, a, b);
    bodies.push_back(Add(kBody, {Add(kWire, {edge}).Count(1).Shorts({row.first, row.second})}));
  }
  Load(bodies);
  ASSERT_EQ(part_.GetGroupCount(), std::ssize(cases));
  for (int i = 0; const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.first) + " " + std::to_string(row.second));
    const auto group = part_.GetGroup(i++);
    const auto member = group->GetMember(0);
    auto* wire = dynamic_cast<CC5CompositeCurve*>(member.get());
    ASSERT_NE(wire, nullptr);
    const auto segment = wire->GetMember(0);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->IsReversed(CC5CurveSegment::Sense::kEdgeInWire), row.reversed);
  }
}

TEST_F(Walk, ACompoundGroupMakesEachMemberByItsOwnRecord) {
  const int shell = AddShell({AddDisc(Add(kFillet, {AddPlane()}))});
  const int line = Add(kLine).Doubles({3, 0, 0, 0, 0, 1, 2, 0, 4});
  const int edge = AddEdge(line, 0, 2, Add(kVertex, {line}), Add(kVertex, {line}));
  const int wire = Add(kWire, {edge}).Count(1).Shorts({1, 1});
  Load({Add(kBody, {Add(kLump, {Add(kVolume, {shell})}), wire})});
  const auto group = part_.GetGroup(0);
  ASSERT_EQ(group->GetTypeCode(), entity_type::kCompoundGroup);
  std::vector<int> types;
  for (const auto& member : group->GetMembers()) types.push_back(member->GetTypeCode());
  EXPECT_EQ(types, (std::vector{entity_type::kSolid, entity_type::kCompositeCurve}));
  EXPECT_TRUE(group->GetSpecialMembers().empty());
}

// A point group lists the members that stand for no point.
TEST_F(Walk, APointGroupListsMembersThatAreNoPoint) {
  const auto vertexOf = [&](int record) { return Add(kVertex, {Add(kMacroPoint, {record})}); };
  const int point = Add(kPoint).Doubles({1, 2, 3});
  const int line = Add(kLine).Doubles({3, 0, 0, 0, 0, 1, 2, 0, 4});
  Add(kBody, {Add(kVertexDomain, {vertexOf(point)}), Add(kVertexDomain),
              Add(kVertexDomain, {vertexOf(line)}), Add(kVertexDomain, {vertexOf(point)})});
  Load({});
  const auto group = part_.GetGroup(0);
  ASSERT_EQ(group->GetTypeCode(), entity_type::kPointGroup);
  std::vector<int> types;
  for (const auto& member : group->GetMembers())
    types.push_back(member ? member->GetTypeCode() : 0);
  EXPECT_EQ(types, (std::vector{entity_type::kPoint, 0, 0, entity_type::kPoint}));
  const auto special = group->GetSpecialMembers();
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(special[0].index, 2);
  EXPECT_EQ(special[0].recordType, kLine);
}

// Each loss says what was lost and in which body, in words; the record's id only closes it.
TEST_F(Walk, ReportsFacesOnCyclicOrUnknownSurfacesAndGoesOn) {
  struct Names : DocumentServices {
    std::optional<std::string> GetFeatureName(int, FeatureNameOptions) override {
      return "Surface.1";
    }
  } names;
  part_.SetServices(&names);
  const int first = stream_.NextId();
  const int cyclicSweep = Add(kSweep, {first});
  const int profile = Add(kEdgeLine, {first + 2}).Doubles({0, 0, 1, 0, 0, 1});
  const int cyclicExtrusion =
      Add(kExtrude, {profile}).Doubles({0, 0, 1, 0, 1, 1, 0, 0, 1}).Ints({1, 1});
  const std::vector<int> lost{AddDisc(cyclicSweep), AddDisc(cyclicExtrusion), AddDisc(Add(299))};
  // A face whose boundary is cut short.
  const int plane = AddPlane();
  const int cutShort = Add(kFace, {plane, Add(kLoop, {plane})}).Shorts({1});
  Load({Add(kBody, {AddShell({lost[0], lost[1], lost[2], AddDisc(AddPlane()), cutShort})})});

  EXPECT_EQ(part_.Export(), kExported);
  EXPECT_EQ(trace_, "(5000(3(1300(1212)(1210)(1200(200)(1190(1151)(1151)))(1200(200)))))");
  ASSERT_EQ(part_.GetLostRecords().size(), lost.size() + 1);
  for (const int face : {lost[0], lost[1], lost[2], cutShort}) {
    const auto found = part_.GetLostRecords().find(face - 1);
    ASSERT_NE(found, part_.GetLostRecords().end()) << face;
    EXPECT_EQ(found->second,
              "a face of body \"Surface.1\" cannot be read (record " + std::to_string(face) + ")");
  }
}

// A type without a word of its own is named by its family; one that no row names, as unknown.
TEST(RecordTypeWord, NamesTypesForAUser) {
  const std::pair<int, std::string_view> cases[] = {
      {kFace, "a face"},
      {kLoop, "a boundary of a face"},
      {kBSplineSurface, "a surface"},
      {kEdgeArc, "a curve of an edge"},
      {kPointOnCurves, "a point"},
      {kTopology523, "a piece of a body's topology"},
      {299, "an entity of an unknown kind"},
      {kNoValue, "an entity of an unknown kind"},
  };
  for (const auto& [type, word] : cases) EXPECT_EQ(RecordTypeWord(type), word) << type;
}

TEST_F(Walk, FindsEndsThatOnlyAnotherCurveStoresAndCrossesTheSeam) {
  const int spaceArc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 4 * kPi, 1});
  const int plane = AddPlane();
  Load({Add(kBody, {AddShell({AddDisc(plane), AddDisc(plane, spaceArc)})})});
  const auto group = part_.GetGroup(0);
  const auto skin = group->GetMember(0);
  for (const int index : {0, 1}) {
    const auto face = static_cast<CC5Skin&>(*skin).GetFace(index);
    EXPECT_EQ(face->IsReversedInSkin(), index == 1);
    const auto loop = face->GetLoop(0);
    for (const int half : {0, 1}) {
      const Interval range = loop->GetEdge(half)->GetRange().value();
      EXPECT_NEAR(range.low, half * kPi, 1e-9);
      EXPECT_NEAR(range.high, (half + 1) * kPi, 1e-9);
    }
    EXPECT_NEAR(face->GetParameterBox().value().v.low, -2, 1e-12);
    EXPECT_TRUE(face->IsValid());
  }
}

// Each entity of a face takes the box that the first one measured, until the records are read
// again: then the same record may be another face.
TEST_F(Walk, AFaceIsMeasuredAgainOnlyOnceItsRecordsAreReadAgain) {
  // The box of each of two entities of the part's one face.
  const auto measureDisc = [&](CC5Part& part, double radius) {
    stream_ = fixture::StreamBuilder();
    const int plane = AddPlane();
    Add(kBody, {AddShell({Add(kFace, {plane, AddCircle(plane, radius)}).Shorts({1})})});
    EXPECT_EQ(part.GetContext().Read(stream_.Build()), GeometryStatus::kOk);
    const auto group = part.GetGroup(0);
    const auto skin = group->GetMember(0);
    std::vector<std::optional<UvBox>> boxes;
    for (int i = 0; i < 2; ++i)
      boxes.push_back(static_cast<CC5Skin&>(*skin).GetFace(0)->GetParameterBox());
    EXPECT_EQ(boxes[1], boxes[0]);
    return boxes[0].value();
  };
  const UvBox small = measureDisc(part_, 2), large = measureDisc(part_, 3);
  CC5Part fresh;
  EXPECT_EQ(large, measureDisc(fresh, 3));
  EXPECT_NEAR(small.v.low, -2, 1e-12);
  EXPECT_NE(small, large);
}

// An arc's end past its range moves onto the range's end where its vertex lies, as any curve's.
TEST_F(Walk, AnArcsEndPastItsRangeSnapsToItsVertex) {
  const int spaceArc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 4 * kPi, 1});
  Load({Add(kBody, {AddShell({AddDisc(AddPlane(), spaceArc)})})});
  const FirstLoop first = GetFirstLoop();
  const auto lower = first.loop->GetEdge(1);
  const Interval ends = lower->AdjustRange({kPi, 2 * kPi + 1e-4}).value();
  EXPECT_EQ(ends.low, kPi);
  EXPECT_NEAR(ends.high, 2 * kPi, 1e-12);
}

// Where no turn of the curve makes the range run as the loop asks, the range stands as it is,
// the short arc between its ends, less any whole turns; it is not made the long way round.
TEST_F(Walk, AnArcsRangeThatNoSearchTurnsKeepsItsEnds) {
  // The edge's points lie off its circle, so that no projection finds them.
  const int spaceArc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2.5, 0, 5 * kPi, 1});
  Load({Add(kBody, {AddShell({AddDisc(AddPlane(), spaceArc)})})});
  const FirstLoop first = GetFirstLoop();
  const auto lower = first.loop->GetEdge(1);
  ASSERT_FALSE(lower->IsReversed());
  const struct {
    Interval given, adjusted;
  } cases[] = {
      {{1.5 * kPi, 1.2 * kPi}, {1.5 * kPi, 1.2 * kPi}},
      {{3.5 * kPi, 0.2 * kPi}, {3.5 * kPi, 2.2 * kPi}},
  };
  for (const auto& [given, adjusted] : cases) {
    const Interval ends = lower->AdjustRange(given).value();
    EXPECT_NEAR(ends.low, adjusted.low, 1e-12) << given.low;
    EXPECT_NEAR(ends.high, adjusted.high, 1e-12) << given.low;
  }
}

// A range needs ends that can be read, even one that already lies on the curve the right way.
TEST_F(Walk, ARangeOfAnEdgeWhoseEndPointCannotBeReadIsNone) {
  const int plane = AddPlane();
  const int spaceArc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 4 * kPi, 1});
  const int arc = Add(kEdgeArc, {plane}).Doubles({0, 0}).Ints({1, 1}).Doubles({2, 0, 4 * kPi, 1});
  const int a = Add(kVertex, {arc}), b = Add(kVertex, {arc});
  const int map = Add(kReparam, {spaceArc}).Count(1).Shorts({0}).Doubles({2 * kPi, 4 * kPi, 0});
  const int start = Add(kPointOnCurves, {map}).Count(1).Doubles({2 * kPi}).Ints({1});
  const int lower = Add(kEdge, {map, b, a, start, Add(kPoint)});
  const int loop = Add(kLoop, {arc, AddEdge(spaceArc, 0, 2 * kPi, a, b), arc, lower, plane})
                       .Count(2)
                       .Shorts({1, 1, -1, 1, 1, 1, 1, 1, 1});
  Load({Add(kBody, {AddShell({Add(kFace, {plane, loop}).Shorts({1})})})});
  const FirstLoop first = GetFirstLoop();
  const Interval inside{1.2 * kPi, 1.8 * kPi};
  EXPECT_EQ(first.loop->GetEdge(1)->AdjustRange(inside), std::nullopt);
  EXPECT_EQ(first.loop->GetEdge(0)->AdjustRange(inside), inside);
}

TEST_F(Walk, AnEdgeEndsAtItsVertexWhereItsEndPointWasLeftPartWay) {
  const int plane = AddPlane();
  const int arc = Add(kEdgeArc, {plane}).Doubles({0, 0}).Ints({1, 1}).Doubles({2, 0, 4 * kPi, 1});
  const auto vertexAt = [&](double x) {
    return Add(kVertex, {Add(kMacroPoint, {Add(kPoint).Doubles({x, 0, 0})})});
  };
  const int a = vertexAt(2), b = vertexAt(-2);
  // The lower half's end point stops a quarter turn short of its vertex, which the upper half
  // starts at.
  const int map = Add(kReparam, {arc}).Count(1).Shorts({0}).Doubles({2 * kPi, 4 * kPi, 0});
  const auto point = [&](double t) {
    return Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
  };
  const int lower = Add(kEdge, {map, b, a, point(2 * kPi), point(3 * kPi)});
  const int loop = Add(kLoop, {arc, AddEdge(arc, 0, 2 * kPi, a, b), arc, lower, plane})
                       .Count(2)
                       .Shorts({1, 1, -1, 1, 1, 1, 1, 1, 1});
  Load({Add(kBody, {AddShell({Add(kFace, {plane, loop}).Shorts({1})})})});
  const auto group = part_.GetGroup(0);
  const auto skin = group->GetMember(0);
  const auto face = static_cast<CC5Skin&>(*skin).GetFace(0);
  const Interval range = face->GetLoop(0)->GetEdge(1)->GetRange().value();
  EXPECT_NEAR(range.low, kPi, 1e-9);
  EXPECT_NEAR(range.high, 2 * kPi, 1e-9);
}

int Walk::AddStoredCircle(const StoredCircle& circle) {
  const auto [turn, endAngle, mappedStart, mappedEnd, isHalf, isReversed] = circle;
  constexpr double kRadius = 2, kTolerance = 0.01;
  const int plane = AddPlane();
  const double length = (isHalf ? kPi : 2 * kPi) * kRadius;
  const int arc =
      Add(kEdgeArc, {plane}).Doubles({0, 0}).Ints({1, 1}).Doubles({kRadius, 0, length, 1});
  const int copy = Add(kArc).Doubles({0, 0, 0, std::cos(turn), std::sin(turn), 0, -std::sin(turn),
                                      std::cos(turn), 0, kRadius, 0, 2 * kPi * kRadius, 1});
  // Places along the copy, which map onto the edge's curve as the end's place says.
  const double endPlace = (endAngle - turn) * kRadius;
  const int map = Add(kReparam, {copy})
                      .Count(1)
                      .Shorts({2})
                      .Doubles({0, endPlace, 0, mappedStart * kRadius, mappedEnd * kRadius, 0,
                                endPlace, kTolerance});
  const auto point = [&](double place) {
    return Add(kPointOnCurves, {map}).Count(1).Doubles({place}).Ints({1}).id;
  };
  const int a = Add(kVertex, {arc}), b = Add(kVertex, {arc});
  const int edge = Add(kEdge, {map, a, b, point(0), point(endPlace)});
  const int sign = isReversed ? -1 : 1;
  const int loop = Add(kLoop, {arc, edge, plane}).Count(1).Shorts({1, 1, -1, 1, 1, sign});
  return Add(kBody, {AddShell({Add(kFace, {plane, loop}).Shorts({1})})});
}

// An open curve's end within the vertex's tolerance is its end, unless the stored place is
// elsewhere and just as near: then the stored place is the end, and the curve's end the other.
TEST_F(Walk, AnOpenCurveEndsAtItsOwnEndUnlessTheStoredPlaceIsAsNear) {
  constexpr double kTurn = 0.002;
  const struct {
    const char* what;
    double mappedEnd, end;
  } cases[] = {
      {"as near, elsewhere", kPi - 2 * kTurn, kPi - 2 * kTurn},
      {"nearer", kPi - kTurn, kPi},
      {"farther", kPi - 3 * kTurn, kPi},
  };
  std::vector<int> bodies;
  for (const auto& row : cases)
    bodies.push_back(AddStoredCircle(
        {.turn = kTurn, .endAngle = kPi - kTurn, .mappedEnd = row.mappedEnd, .isHalf = true}));
  Load(bodies);
  for (int i = 0; const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_NEAR(EndsOfGroup(i++).end.parameter.value(), row.end, 1e-9);
  }
}

// A stored place a turn off and away from the vertex is sought again on the curve only when the
// curve runs against its edge; a forward one is looked for where the place maps, and left to the
// adjustment of the range.
TEST_F(Walk, AStoredPlaceATurnOffIsSoughtOnTheCurveOnlyWhenItRunsBackwards) {
  const StoredCircle circle{
      .turn = 0.05, .endAngle = 1.5 * kPi, .mappedStart = 2 * kPi, .mappedEnd = 3.5 * kPi + 0.1};
  StoredCircle reversed = circle;
  reversed.isReversed = true;
  Load({AddStoredCircle(circle), AddStoredCircle(reversed)});
  EXPECT_NEAR(EndsOfGroup(0).end.parameter.value(), 3.5 * kPi, 1e-6);
  EXPECT_NEAR(EndsOfGroup(1).end.parameter.value(), 1.5 * kPi, 1e-6);
}

TEST_F(Walk, EachLoopOfAFaceKeepsItsOwnEdgeEndsInWhateverOrderTheyAreRead) {
  const int plane = AddPlane();
  const int ring = Add(kFace, {plane, AddCircle(plane, 2), AddCircle(plane, 1)}).Shorts({1});
  Load({Add(kBody, {AddShell({ring})})});
  const auto group = part_.GetGroup(0);
  const auto skin = group->GetMember(0);
  const auto endsOf = [](CC5Loop& loop) {
    std::vector<double> ends;
    for (int i = 0; i < loop.GetEdgeCount(); ++i) {
      const SegmentEnds& use = *loop.GetParameterEntry(i);
      ends.insert(ends.end(), {use.start.uv.x, use.start.uv.y, use.end.uv.x, use.end.uv.y});
    }
    return ends;
  };
  const auto outerFirst = static_cast<CC5Skin&>(*skin).GetFace(0);
  const auto innerFirst = static_cast<CC5Skin&>(*skin).GetFace(0);
  const std::vector<double> outer = endsOf(*outerFirst->GetLoop(0)),
                            inner = endsOf(*innerFirst->GetLoop(1));
  EXPECT_NE(outer, inner);
  EXPECT_EQ(endsOf(*innerFirst->GetLoop(0)), outer);
  EXPECT_EQ(endsOf(*outerFirst->GetLoop(1)), inner);
  // A loop read again takes what the first reading found.
  EXPECT_EQ(endsOf(*outerFirst->GetLoop(0)), outer);
}

TEST_F(Walk, AnOffsetFaceSumsTheOffsetsBeneathIt) {
  const int base = AddPlane(), shape = AddPlane();
  const int inner = Add(kOffsetSurface, {shape, base}).Doubles({2});
  const int face = AddDisc(Add(kOffsetSurface, {shape, inner}).Doubles({3}));
  const int cyclic = AddDisc(Add(kOffsetSurface, {shape, stream_.NextId()}).Doubles({1}));
  Load({});
  const auto baseOf = [&](int id) {
    return CC5OffsetFace(part_, id - 1, nullptr).GetBaseSurface();
  };
  EXPECT_EQ(baseOf(face).distance, 5);
  EXPECT_EQ(baseOf(face).surface->GetId(), base);
  EXPECT_EQ(baseOf(cyclic).surface, nullptr);
}

TEST_F(Walk, MakesTheFacesOfOnePartOnSeveralThreadsAtOnce) {
  // A fillet rests on its plane: making it nests.
  const int plane = AddPlane();
  Load({Add(kBody, {AddShell({AddDisc(Add(kFillet, {plane})), AddDisc(plane)})})});
  const auto group = part_.GetGroup(0);
  const auto member = group->GetMember(0);
  auto& skin = static_cast<CC5Skin&>(*member);
  // Decoding is left to the thread that reads first, so it is done here.
  const std::array boxes{skin.GetFace(0)->GetParameterBox(), skin.GetFace(1)->GetParameterBox()};
  ASSERT_TRUE(boxes[0] && boxes[1]);

  constexpr int kThreads = 8, kRounds = 5000;
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        const std::unique_ptr<CC5Face> face = skin.GetFace(round % 2);
        if (!face || !face->GetSurface() || face->GetParameterBox() != boxes[round % 2]) ++failures;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_NE(skin.GetFace(0)->GetSurface(), nullptr);
}

}  // namespace
}  // namespace quilmora::v5
