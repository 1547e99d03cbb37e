// records_test.cpp: the encodings and the damage that real files do not show.
#include <gtest/gtest.h>

#include <numeric>

#include "common/parallel.h"
#include "model-v5/records/compressed_net.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_cursor.h"
#include "model-v5/records/surface_records.h"
#include "model-v5/records/topology_records.h"
#include "stream_builder.h"
#include "support/throw_count.h"

namespace quilmora::v5 {
namespace {

using namespace record_type;
using fixture::Format;
using fixture::StreamBuilder;
constexpr ByteOrder kBig = ByteOrder::kBig, kLittle = ByteOrder::kLittle;

// Every record is a root, as if each were a body to be walked.
C5GeomContext Read(const StreamBuilder& builder) {
  C5GeomContext context;
  EXPECT_EQ(context.Read(builder.Build()), GeometryStatus::kOk) << context.GetError();
  std::vector<int> every(static_cast<std::size_t>(context.GetRecordCount()));
  std::iota(every.begin(), every.end(), 0);
  context.DecodeAhead(every);
  return context;
}

TEST(RecordNumbers, ReadTheirValueAndLength) {
  using Reader = int (*)(ByteCursor&);
  const Reader tagged = [](ByteCursor& in) { return static_cast<int>(C5FileDecodeTag(in)); };
  const Reader packedShort = [](ByteCursor& in) -> int { return C5ReadPackedShort(in); };
  const struct {
    Reader read;
    Bytes bytes;
    int value;
  } cases[] = {
      {tagged, {0x0B, 0xC8}, 200},
      {tagged, {0x85}, 5},
      {tagged, {0x18, 0x34, 0x12}, 0x1234},
      {tagged, {0x28, 1, 2}, 0x020001},
      {C5ReadPackedInt, {2}, -1},
      {C5ReadPackedInt, {200}, 50},
      {C5ReadPackedInt, {6, 99}, -100},
      {C5ReadPackedInt, {8, 0xFF, 0x01}, 0xFF01},
      {C5ReadPackedInt, {12, 1, 2, 3}, 0x030201},  // Three bytes ignore the byte order.
      {packedShort, {0x34, 0x21}, 0x321},
      {packedShort, {0x0D}, 3},
  };
  for (const auto& row : cases) {
    ByteCursor in(row.bytes, kBig);
    EXPECT_EQ(row.read(in), row.value);
    EXPECT_TRUE(in.AtEnd()) << row.value;
  }
}

// Real files give an id or link the fewest bytes; documents written to their template, the
// four-byte form, which carries its own sign unless its complement bit is set.
TEST(RecordNumbers, LinksTakeEveryForm) {
  const std::pair<Bytes, int> cases[] = {{{0x07}, -2},
                                         {{0x0E, 0x01, 0x02, 0x03}, ~0x030201},
                                         {{0x10, 1, 0, 0, 0}, 1},
                                         {{0x10, 0xFE, 0xFF, 0xFF, 0xFF}, -2},
                                         {{0x12, 1, 0, 0, 0}, -2}};
  for (const auto& [bytes, value] : cases) {
    ByteCursor in(bytes, kLittle);
    EXPECT_EQ(C5ReadPackedLink(in), value);
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(GeometryStream, GivesTheSameValuesAtEveryLevelAndByteOrder) {
  const Format formats[] = {{10, kBig},    {12, kLittle}, {13, kBig},    {19, kBig},
                            {20, kLittle}, {22, kBig, 0}, {22, kBig, 2}, {23, kBig, 1},
                            {24, kBig, 2}, {25, kBig, 2}};
  for (const Format& format : formats) {
    SCOPED_TRACE(format.level);
    StreamBuilder builder(format);
    const int spline = builder.Add(kBSplineCurve)
                           .Knots(2, {0, 1, 3})
                           .Shorts({1})
                           .Doubles({0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 5})
                           .Doubles({1, 2, 2, 1});
    builder.Add(kPointOnCurve, {spline}).Doubles({0.5}).Ints({-70000});
    builder.Add(kBody, {builder.Add(kFace, {spline, 99}).Shorts({-1})}).Ints({7}).Flags({0});

    const C5GeomContext context = Read(builder);
    EXPECT_EQ(context.GetLevel(), format.level);
    EXPECT_EQ(context.GetModelLimit(), 1e7);
    const auto* curve = context.Get<BSplineCurveRecord>(0);
    ASSERT_NE(curve, nullptr) << context.GetDecodeError(0);
    EXPECT_EQ(curve->curve.Evaluate(3), (Vec3{4, 0, 5}));
    EXPECT_EQ(curve->curve.Points()[1].w, 2);
    EXPECT_EQ(context.Get<PointOnCurveRecord>(1)->places[0].span, -70000);
    EXPECT_EQ(context.Get<FaceRecord>(2)->sense, -1);
    EXPECT_EQ(context.GetLinkCount(2), 1) << "a link to no record is dropped";
    EXPECT_EQ(context.GetUsers(0).size(), 2u);
    ASSERT_EQ(context.GetBodies().size(), 1u);
    EXPECT_EQ(context.Get<BodyRecord>(context.GetBodies()[0])->value, 7);
  }
}

// A weight of 0 is taken as 1 and a negative one as its size, rather than losing the curve.
TEST(GeometryStream, ACurveTakesWeightsThatAreNotPositive) {
  StreamBuilder builder({20, ByteOrder::kLittle});
  builder.Add(kBSplineCurve)
      .Knots(2, {0, 1, 3})
      .Shorts({1})
      .Doubles({0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 5})
      .Doubles({0, -2, 2, 1});
  const C5GeomContext context = Read(builder);
  const auto* curve = context.Get<BSplineCurveRecord>(0);
  ASSERT_NE(curve, nullptr) << context.GetDecodeError(0);
  std::vector<double> weights;
  for (const auto& point : curve->curve.Points()) weights.push_back(point.w);
  EXPECT_EQ(weights, (std::vector<double>{1, 2, 2, 1}));
}

// A cone's limits in v are stored with its scale and offset, which both come off.
TEST(GeometryStream, AConeTakesTheOffsetOffItsLimits) {
  StreamBuilder builder({20, ByteOrder::kLittle});
  builder.Add(kCone).Doubles(
      {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, kPi / 4, 5, 0, 1, 10, 30, 1, 2, -4});
  const C5GeomContext context = Read(builder);
  const auto* cone = context.Get<ConeRecord>(0);
  ASSERT_NE(cone, nullptr) << context.GetDecodeError(0);
  EXPECT_EQ(cone->vOffset, -4);
  EXPECT_EQ(cone->limits.v.low, 7);
  EXPECT_EQ(cone->limits.v.high, 17);
}

// Surfaces evaluated through the one they link to keep what they store beside it.
TEST(GeometryStream, KeepsTheValuesOfDraftChamferAndSpecSurfaces) {
  for (const Format format : {Format{21, ByteOrder::kBig}, Format{22, ByteOrder::kBig, 2},
                              Format{24, ByteOrder::kBig, 2}}) {
    SCOPED_TRACE(format.level);
    StreamBuilder builder(format);
    const int plane = builder.Add(kPlane).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    builder.Add(kDraftSurface, {plane}).Shorts({3, -2});
    builder.Add(kChamferSurface, {plane}).Shorts({1, 2}).Flags({7}).Shorts({-300});
    builder.Add(kSpecSurface, {plane}).Shorts({5}).Doubles({0.5, -1, 2, 1e-3});

    const C5GeomContext context = Read(builder);
    const auto* draft = context.Get<DraftSurfaceRecord>(1);
    ASSERT_NE(draft, nullptr) << context.GetDecodeError(1);
    EXPECT_EQ(std::pair(draft->first, draft->second), std::pair(3, -2));
    const auto* chamfer = context.Get<ChamferSurfaceRecord>(2);
    ASSERT_NE(chamfer, nullptr) << context.GetDecodeError(2);
    EXPECT_EQ(std::tuple(chamfer->first, chamfer->second, chamfer->flag, chamfer->last),
              std::tuple(1, 2, 7, -300));
    const auto* spec = context.Get<SpecSurfaceRecord>(3);
    ASSERT_NE(spec, nullptr) << context.GetDecodeError(3);
    EXPECT_EQ(spec->value, 5);
    EXPECT_EQ(spec->values, (std::array{0.5, -1.0, 2.0, 1e-3}));
  }
}

TEST(GeometryStream, SortsRecordsByTheirIds) {
  StreamBuilder builder;
  for (const int id : {9, 5, 7}) builder.Add(kPoint).Doubles({1.0 * id, 0, 0}).id = id;
  const C5GeomContext context = Read(builder);
  EXPECT_EQ(context.FindRecord(9), 2);
  EXPECT_EQ(context.Get<PointRecord>(0)->position.x, 5);
  EXPECT_EQ(context.Get<LineRecord>(0), nullptr);
  EXPECT_EQ(context.Get<PointRecord>(3), nullptr);
  EXPECT_EQ(context.GetSupportRecord(0), kNoValue);
}

// Ids close together are found through a table by id, others by a search; both must agree on the
// first of repeated ids and on ids that name nothing, and links must find their records either way.
TEST(GeometryStream, FindsRecordsByIdWhetherIdsAreDenseOrSparse) {
  for (const std::uint32_t far : {9U, 5000000U}) {
    StreamBuilder builder;
    for (const std::uint32_t id : {5U, 6U, 6U, far}) builder.Add(kPoint).Doubles({1, 2, 3}).id = id;
    builder.Add(kFace, {static_cast<int>(far), 6}).Shorts({1}).id = far + 1;
    const C5GeomContext context = Read(builder);
    EXPECT_EQ(context.FindRecord(5), 0) << far;
    EXPECT_EQ(context.FindRecord(6), 1) << far;
    EXPECT_EQ(context.FindRecord(far), 3) << far;
    EXPECT_EQ(context.FindRecord(far + 1), 4) << far;
    for (const std::uint32_t none : {0U, 4U, 7U, far - 1, far + 2, 0xFFFFFFFFU})
      EXPECT_EQ(context.FindRecord(none), kNoValue) << far << " " << none;
    EXPECT_TRUE(std::ranges::equal(context.GetLinks(4), std::vector{3, 1})) << far;
  }
}

TEST(GeometryStream, RefusesUnknownReleasesAndEveryTruncation) {
  StreamBuilder builder;
  builder.Add(kPoint).Doubles({1, 2, 3});
  Bytes stream = builder.Build();
  C5GeomContext context;
  for (std::size_t size = 0; size < stream.size(); ++size) {
    EXPECT_EQ(context.Read(ByteView(stream).first(size)), GeometryStatus::kDamaged) << size;
    EXPECT_EQ(context.GetRecordCount(), 0);
  }
  stream[9] = 'X';
  EXPECT_EQ(context.Read(stream), GeometryStatus::kUnsupportedRelease);
  EXPECT_EQ(context.Read(StreamBuilder({7}).Build()), GeometryStatus::kUnsupportedRelease);
}

// Large tables decode at once what needs no other record, and the rest when it is asked for: points
// that follow make one of these.
void AddPoints(StreamBuilder& builder, int count) {
  for (int i = 0; i < count; ++i) builder.Add(kPoint).Doubles({1, 2, 1.0 * i});
}

TEST(GeometryStream, ADamagedRecordCostsOnlyItself) {
  for (const int padding : {0, static_cast<int>(kFewestRecordsApart)}) {
    StreamBuilder builder;
    std::vector<std::pair<int, std::string>> damaged;
    const auto expect = [&](int id, const char* error) { damaged.emplace_back(id - 1, error); };
    expect(builder.Add(kLine).Doubles({1, 2}), "data ends early");
    expect(builder.Add(kPoint).Doubles({1, NAN, 3}), "not finite");
    expect(builder.Add(kBSplineCurve).Ints({3, 0, 0, 0x7FFFFFFF, 0}), "count exceeds the data");
    expect(builder.Add(kBSplineCurve).Knots(3, {0, 2, 1}), "do not increase");
    expect(builder.Add(kBSplineCurve).Knots(3, {0, 1, 2}, 1 << 30), "bad knot multiplicity");
    for (const int degree : {0, 29})
      expect(builder.Add(kBSplineCurve).Knots(degree, {0, 1}), "degree is out of range");
    expect(builder.Add(kLoop).Count(1 << 30).Shorts({1, 1, 1}), "count exceeds the data");
    expect(builder.Add(kSphere).Doubles(std::vector<double>(18)), "is zero");
    fixture::Record& law = builder.Add(kEdgeEquCurve, {1}).Doubles({0, 1, 0, 1});
    for (int depth = 0; depth < 100000; ++depth) law.Shorts({11});
    expect(law, "nested too deeply");
    fixture::Record& face = builder.Add(kFace);
    face.Truncate(0);
    expect(face.Count(1000), "links are damaged");
    const int sound = builder.Add(kPoint).Doubles({1, 2});
    AddPoints(builder, padding);

    const C5GeomContext context = Read(builder);
    for (const auto& [index, error] : damaged)
      EXPECT_NE(context.GetDecodeError(index).find(error), std::string::npos)
          << error << ": " << context.GetDecodeError(index);
    // One value past the end is the record's padding, not its neighbour.
    EXPECT_EQ(context.Get<PointRecord>(sound - 1)->position, (Vec3{1, 2, 0}));
    EXPECT_EQ(context.GetRecordCount(), sound + padding);
  }
}

// Large tables are linked in pieces on several threads; a loop within a loop runs on one. Faces
// link to points across the pieces, and a damaged one lies among them.
TEST(GeometryStream, LinksInPiecesAsOnOneThread) {
  constexpr int kPoints = kFewestRecordsApart / 2 + 3;
  const auto linksOfFace = [](int i) { return std::vector{(i * 7) % kPoints, kPoints - 1 - i}; };
  for (const int level : {16, 25}) {
    StreamBuilder builder({level});
    for (int i = 0; i < kPoints; ++i) builder.Add(kPoint).Doubles({1.0 * i, 2, 3});
    for (int i = 0; i < kPoints; ++i) {
      const std::vector<int> links = linksOfFace(i);
      builder.Add(kFace, {links[0] + 1, links[1] + 1}).Shorts({i % 2 == 0 ? 1 : -1});
    }
    builder.Add(kFace).Truncate(0);
    builder.Add(kFace, {2, kPoints - 1}).Shorts({-1});
    const C5GeomContext spread = Read(builder);
    C5GeomContext alone;
    ParallelFor(2, [&](std::size_t i) {
      if (i == 0) alone = Read(builder);
    });
    ASSERT_EQ(spread.GetRecordCount(), 2 * kPoints + 2);
    ASSERT_EQ(alone.GetRecordCount(), spread.GetRecordCount());
    for (int index = 0; index < spread.GetRecordCount(); ++index) {
      ASSERT_TRUE(std::ranges::equal(spread.GetLinks(index), alone.GetLinks(index))) << index;
      ASSERT_TRUE(std::ranges::equal(spread.GetUsers(index), alone.GetUsers(index))) << index;
      ASSERT_EQ(spread.GetDecodeError(index), alone.GetDecodeError(index)) << index;
    }
    for (int i = 0; i < kPoints; ++i) {
      ASSERT_TRUE(std::ranges::equal(spread.GetLinks(kPoints + i), linksOfFace(i))) << i;
      ASSERT_EQ(spread.Get<FaceRecord>(kPoints + i)->sense, i % 2 == 0 ? 1 : -1) << i;
    }
    const int last = spread.GetRecordCount() - 1;
    EXPECT_TRUE(std::ranges::equal(spread.GetLinks(last), std::vector{1, kPoints - 2}));
    EXPECT_EQ(spread.Get<FaceRecord>(last)->sense, -1);
    EXPECT_NE(spread.GetDecodeError(last - 1), "");
    EXPECT_EQ(spread.GetUsers(kPoints - 2).back(), last);
    EXPECT_EQ(spread.Get<PointRecord>(kPoints - 1)->position.x, kPoints - 1);
  }
}

// Records that need others are decoded when asked for, from bytes that a large table keeps apart
// from those of the records that it decoded at once. Decoding ahead learns that they need others
// without an exception: real parts hold thousands of them.
TEST(GeometryStream, ReparametrisationsThatInheritFromEachOtherEnd) {
  const bool counts = test::CountsThrows();
  std::string alone;
  for (const int before : {0, static_cast<int>(kFewestRecordsApart)}) {
    for (const int after : {0, static_cast<int>(kFewestRecordsApart)}) {
      StreamBuilder builder({25});
      AddPoints(builder, before);
      builder.Add(kReparam, {before + 2}).Flags({4, 3});
      builder.Add(kReparam, {before + 1}).Flags({4, 3});
      AddPoints(builder, after);
      const long thrown = test::ThrowsSoFar();
      const C5GeomContext context = Read(builder);
      if (counts) {
        EXPECT_EQ(test::ThrowsSoFar(), thrown) << before << " " << after;
      }
      EXPECT_EQ(context.Get<ReparamRecord>(before)->range, Interval{});
      EXPECT_EQ(context.ResolveReparamChain(before), kNoValue);
      if (before + after == 0) alone = context.GetDecodeError(before + 1);
      EXPECT_EQ(context.GetDecodeError(before + 1), alone) << before << " " << after;
      if (before > 0) {
        EXPECT_EQ(context.Get<PointRecord>(before - 1)->position.z, before - 1);
      }
      if (after > 0) {
        EXPECT_EQ(context.Get<PointRecord>(before + 1 + after)->position.z, after - 1);
      }
    }
  }
}

// Decoding ahead follows the links of the bodies to be walked: a hidden body's records wait until
// they are asked for, and keep their bytes for it.
TEST(GeometryStream, DecodesAheadOnlyWhatTheRootsLeadTo) {
  StreamBuilder builder;
  std::vector<int> shownPoints, hiddenPoints;
  for (std::vector<int>* points : {&shownPoints, &hiddenPoints})
    for (int i = 0; i < static_cast<int>(kFewestRecordsApart); ++i)
      points->push_back(builder.Add(kPoint).Doubles({1, 2, 1.0 * i}));
  const int shown = builder.Add(kBody, shownPoints).Ints({7}).Flags({0});
  const int hidden = builder.Add(kBody, hiddenPoints).Ints({8}).Flags({0});
  for (const int roots : {1, 2}) {
    C5GeomContext context;
    ASSERT_EQ(context.Read(builder.Build()), GeometryStatus::kOk);
    ASSERT_FALSE(context.IsDecoded(shown - 1));
    context.DecodeAhead(roots == 1 ? std::vector{shown - 1} : std::vector{shown - 1, hidden - 1});
    EXPECT_TRUE(context.IsDecoded(shown - 1));
    EXPECT_TRUE(
        std::ranges::all_of(shownPoints, [&](int id) { return context.IsDecoded(id - 1); }));
    EXPECT_EQ(
        std::ranges::count_if(hiddenPoints, [&](int id) { return context.IsDecoded(id - 1); }),
        roots == 1 ? 0 : std::ssize(hiddenPoints));
    EXPECT_EQ(context.Get<PointRecord>(hiddenPoints.back() - 1)->position.z,
              kFewestRecordsApart - 1);
    EXPECT_EQ(context.Get<BodyRecord>(hidden - 1)->value, 8);
    EXPECT_EQ(context.Get<PointRecord>(shownPoints.back() - 1)->position.z,
              kFewestRecordsApart - 1);
  }
  // A few records are decoded only when asked for.
  C5GeomContext few;
  ASSERT_EQ(few.Read(builder.Build()), GeometryStatus::kOk);
  few.DecodeAhead(std::vector{shownPoints.front() - 1});
  EXPECT_FALSE(few.IsDecoded(shownPoints.front() - 1));
}

TEST(GeometryStream, ReadsTheSeeListsOfItsLevel) {
  ByteWriter lists(kBig);
  for (const int word : {2, 9, 4, 0, 1, 6, 1, 8}) lists.I32(word);
  C5GeomContext context = Read(StreamBuilder({12, kBig}));
  ASSERT_TRUE(context.StoreSeeBodyData(lists.View()));
  EXPECT_TRUE(context.IsSeeBody(4) && context.IsSeeBody(9) && context.IsSeeBody(6));
  EXPECT_FALSE(context.IsSeeBody(8));
  EXPECT_EQ(context.GetFourthSeeList()[0], 8);
  EXPECT_FALSE(context.StoreSeeBodyData(lists.View().first(10)));
}

// Real bodies have no users, but a stream may link one body to another: in either order of the
// walk, neither may lose its values while the other still needs them or is still to be walked.
TEST(GeometryStream, LetsGoOfABodyOnlyWhenItIsWalkedAndNothingLeftLinksToIt) {
  StreamBuilder builder;
  const int point = builder.Add(kPoint).Doubles({1, 2, 3});
  const int inner = builder.Add(kBody, {point}).Ints({7}).Flags({0});
  const int outer = builder.Add(kBody, {inner}).Ints({8}).Flags({0});
  for (const bool innerFirst : {true, false}) {
    SCOPED_TRACE(innerFirst ? "inner walked first" : "outer walked first");
    C5GeomContext context = Read(builder);
    ASSERT_TRUE(std::ranges::equal(context.GetBodies(), std::vector{inner - 1, outer - 1}));
    const auto kept = [&](int id) { return context.GetDecodeError(id - 1).empty(); };
    context.LetGo((innerFirst ? inner : outer) - 1);
    EXPECT_TRUE(kept(point) && kept(inner));
    EXPECT_EQ(kept(outer), innerFirst);
    ASSERT_NE(context.Get<BodyRecord>(inner - 1), nullptr);
    EXPECT_EQ(context.Get<BodyRecord>(inner - 1)->value, 7);
    context.LetGo((innerFirst ? outer : inner) - 1);
    for (const int id : {point, inner, outer})
      EXPECT_NE(context.GetDecodeError(id - 1).find("let go"), std::string::npos) << id;
  }
}

TEST(CompressedNet, PredictsByTruncating) {
  EXPECT_EQ(C5PredictParallelogram(5, 2, 4), 7);
  EXPECT_EQ(C5PredictParallelogram(-1.5, 2, 0), -3.5);
  // Rounding would give 1 in the first case, and the next double above it in the second.
  EXPECT_EQ(C5PredictParallelogram(1, 0x1p-60, 0), std::nextafter(1.0, 0.0));
  EXPECT_EQ(C5PredictParallelogram(1, 0, 0x1.8p-53), 1);
}

TEST(CompressedNet, IsCorrectedAndFollowedByItsFlagBlockAndWeights) {
  StreamBuilder builder({25, kLittle, sub_version::kCompressed25});
  fixture::Record& net = builder.Add(kBSplineSurface).Knots(1, {0, 1}).Knots(1, {0, 1});
  net.U32(11 * sizeof(double));
  net.Doubles({0, 0, 0, 0, 3, 0.25, 2, 0, 0.25});
  // x: as predicted. y: length 3, below, 4 + 1 units. z: predicted under 1, so all 64 bits.
  const auto z = std::bit_cast<std::uint64_t>(0.75);
  net.U64(std::uint64_t{0b000000'000011'1'01} << 49 | z >> 15);
  net.U64(z << 49);
  // Rational, with only the field of bit 8 and four trailing doubles.
  net.Flags({8}).U16(0xBEFD);
  net.Doubles({0, 0, 0, 0, 0}).Doubles({1, 1, 1, 2});

  const C5GeomContext context = Read(builder);
  const auto* record = context.Get<BSplineSurfaceRecord>(0);
  ASSERT_NE(record, nullptr) << context.GetDecodeError(0);
  const double y = std::bit_cast<double>(std::bit_cast<std::uint64_t>(3.0) - 5);
  EXPECT_EQ(record->surface.Point(1, 1), (Vec3{2, y, 0.75}));
  EXPECT_EQ(record->surface.At(1, 1).w, 2);
}

TEST(CloudRecords, ReadPointsAndTriples) {
  for (const Format format : {Format{21}, Format{24}}) {
    StreamBuilder builder(format);
    fixture::Record& points = builder.Add(kCloudPoints).Ints({2, 10, 11, 5});
    for (const float value : {1, 2, 3, 4, 5, 6}) points.F32(value);
    points.Doubles({0, 0, 0, 0, 0, 9});
    builder.Add(kCloudMesh, {points})
        .Flags({0, 0, 0, 0, 0})
        .Ints({1, 8})
        .Flags({1})
        .Ints({1, 0, 1, 2, -1, 4, 5});
    const C5GeomContext context = Read(builder);
    EXPECT_EQ(context.Get<C5CloudPointsValue>(0)->points[1], (Vec3{4, 5, 6}));
    EXPECT_EQ(context.Get<C5CloudPointsValue>(0)->bounds[5], 9);
    EXPECT_EQ(context.Get<C5CloudMeshValue>(1)->secondTriples.at(0), (std::array{-1, 4, 5}));
  }
}

TEST(Laws, RangeIncludesTheTurningPointsOfASum) {
  const C5Law sum{SumLaw{{1, 1}, 0, {{CosineLaw{1, 0, 1, 0}}, {CosineLaw{1, kPi / 2, 1, 0}}}}};
  const Interval range = C5LawRange(sum, {0, 5});
  EXPECT_NEAR(range.low, -std::sqrt(2), 1e-12);
  EXPECT_NEAR(range.high, std::sqrt(2), 1e-12);
}

}  // namespace
}  // namespace quilmora::v5
