// geometry_stream_test.cpp: literal bytes and real files, against errors that the reader would
// share.
#include "writer-v5/geometry/geometry_stream.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model-v5/container/file.h"
#include "model-v5/records/geom_context.h"
#include "support/corpus.h"
#include "writer-v5/geometry/datum_plane.h"
#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/geometry/topology_records.h"

namespace quilmora::writer {
namespace {

const StreamProfile& V5R(int number) { return StreamProfileFor(number - 10); }

std::string Hex(ByteView bytes) { return fmt::format("{:02X}", fmt::join(bytes, "")); }

// As the record with the id 400 that follows 399.
std::string Written(int v5r, const GeometryRecord& record) {
  return Hex(RecordWriter(V5R(v5r)).Record(record, 400, 399).View());
}

TEST(GeometryRecords, HaveTheirLiteralBytes) {
  const std::array lumps{5, 300};
  const std::array<OrientedId, 5> faces{{{1}, {2}, {3}, {4}, {5, false}}};
  const std::array<LoopElement, 4> elements{{{1, 2}, {3, 4}, {5, 6}, {7, 8, false, false}}};
  const EdgeLinks edge{390, 398, 399, 391, 402};
  const struct {
    const char* name;
    std::string actual, expected;
  } cases[] = {
      {"old header", Written(19, EncodeVertex(V5R(19), 256)),
       "E50D03FE01"
       "04000000"
       "90010000"
       "81"
       "1001"
       "00"},
      // Two lumps, 5 and 300, of a solid 400: 24 bytes, with the length and the id in four.
      {"four-byte header", Written(20, EncodeSolidBody(V5R(20), lumps, {})),
       "A8135B"
       "0D000000"
       "90010000"
       "8285182C01"
       "1002000000"
       "00"
       "1400"},
      // 30 bytes: the id's difference from the one before, and each link's from the id, in five.
      {"relative ids", Written(21, EncodeSolidBody(V5R(21), lumps, {})),
       "A9135B"
       "12000000"
       "1001000000"
       "82"
       "108B010000"
       "1064000000"
       "02000000"
       "000001"},
      // A link to a later record is negative: -2 is 10 FE FF FF FF.
      {"edge without its curve", Written(21, EncodeEdge(V5R(21), edge)),
       "A9035E"
       "15000000"
       "1001000000"
       "1002000000"
       "1001000000"
       "1009000000"
       "10FEFFFFFF"
       "21"},
      {"sense bits of a loop", Hex(EncodeLoop(V5R(22), 9, elements, true, true).values),
       "8441FF0501"},
      {"reversed inner loop", Hex(EncodeLoop(V5R(21), 9, elements, false, false).values),
       "84D0FF050000"},
      {"sense bits of a shell", Hex(EncodeShell(V5R(22), faces, true).values), "F10003"},
      {"sense words of a shell", Hex(EncodeShell(V5R(19), faces, false).values),
       "85"
       "0300"
       "0100010001000100FFFF"
       "FFFF"},
      {"box of a body", Hex(EncodeBody(V5R(26), lumps, {{}, {0, 0, 1}}).values),
       "0501" + std::string(40, '0') +
           "0000803F"
           "1400"},
  };
  for (const auto& row : cases) EXPECT_EQ(row.actual, row.expected) << row.name;
}

// A composite curve writes its circles and ellipses without the window's double before V5R20,
// and its splines' rational flag in two bytes from V5R23, where the curves alone differ.
TEST(GeometryRecords, CompositeMembersHaveTheirOwnForms) {
  const CircleData circle{{1, 2, 3}, {{}, {1, 0, 0}, {0, 1, 0}}, 2, {0, 90}};
  const EllipseData ellipse{{1, 2, 3}, {{}, {1, 0, 0}, {0, 1, 0}}, 4, 2, {0, 90}};
  constexpr std::array knots{0.0, 1.0};
  constexpr std::array multiplicities{2, 2};
  constexpr std::array<Vec3, 2> poles{{{0, 0, 0}, {1, 1, 0}}};
  const BSplineCurveData spline{{1, knots, multiplicities}, poles, {}};
  const auto sizes = [](auto encode, int v5r) {
    return std::pair{encode(MemberProfile(V5R(v5r))).values.size(), encode(V5R(v5r)).values.size()};
  };
  const auto circles = [&](const StreamProfile& p) { return EncodeCircle(p, circle); };
  const auto ellipses = [&](const StreamProfile& p) { return EncodeEllipse(p, ellipse); };
  const auto splines = [&](const StreamProfile& p) { return EncodeBSplineCurve(p, spline); };
  const struct {
    const char* name;
    std::pair<std::size_t, std::size_t> actual;
    std::size_t member, alone;
  } cases[] = {
      // Up to V5R20 the record's payload has one byte more, its count of links (none).
      {"circle at V5R15", sizes(circles, 15), 104, 112},
      {"ellipse at V5R15", sizes(ellipses, 15), 112, 120},
      {"circle at V5R10", sizes(circles, 10), 104, 104},
      {"circle at V5R20", sizes(circles, 20), 112, 112},
      {"circle at V5R21", sizes(circles, 21), 112, 112},
      {"ellipse at V5R26", sizes(ellipses, 26), 120, 120},
  };
  for (const auto& row : cases) EXPECT_EQ(row.actual, std::pair(row.member, row.alone)) << row.name;
  for (const int v5r : {20, 22, 23, 26}) {
    const auto [member, alone] = sizes(splines, v5r);
    EXPECT_EQ(member, alone + (v5r >= 23 ? 2 : 0)) << v5r;
  }
}

// The values of a free point's and a line's records, after their links, change form at V5R17, where
// a point's body loses its build word, and at V5R20 and from V5R22, which have compact forms.
TEST(GeometryRecords, PointsAndLinesEndTheirRecordsAsEachReleaseDoes) {
  const std::array edges{7};
  const struct {
    int v5r;
    const char *pointBody, *pointDomain, *lineBody, *lineWire;
  } cases[] = {
      {10, "01000000000001", "0300", "01000000000001", "810100010001000300"},
      {16, "01000000000001", "0300", "01000000000001", "810100010001000300"},
      {17, "0100000000FFFF", "0300", "01000000000001", "810100010001000300"},
      {19, "0100000000FFFF", "0300", "01000000000001", "810100010001000300"},
      {20, "10010000000003", "03", "05001400", "8101000100050D"},
      {21, "0100000000FFFF", "FFFF", "01000000000001", "810100010001000300"},
      {22, "10010000000003", "03", "05001400", "8101000100050D"},
      {26, "10010000000003", "03", "05001400", "8101000100050D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v5r);
    const StreamProfile& profile = V5R(c.v5r);
    EXPECT_EQ(Hex(EncodePointBody(profile, 402).values), c.pointBody);
    EXPECT_EQ(Hex(EncodeVertexDomain(profile, 404).values), c.pointDomain);
    EXPECT_EQ(Hex(EncodeBody(profile, edges).values), c.lineBody);
    EXPECT_EQ(Hex(EncodeWire(profile, edges).values), c.lineWire);
  }
}

GeometryStream EmptyPart(int v5r) {
  GeometryStream geometry(V5R(v5r));
  NamingStreams naming(V5R(v5r));
  AddDefaultPlanes(geometry, naming);
  return geometry;
}

TEST(GeometryStream, DefaultPlanesHaveTheSizeOfEachRelease) {
  // From V5R20 every header states a four-byte length, and from V5R21 every id and link takes
  // five bytes.
  const std::array<std::size_t, 17> sizes{3972, 3864, 3864, 3864, 3864, 3864, 3864, 3864, 3579,
                                          3579, 3120, 3660, 3546, 2436, 2436, 2436, 2436};
  for (int v5r = 10; v5r <= 26; ++v5r) {
    SCOPED_TRACE(v5r);
    const GeometryStream geometry = EmptyPart(v5r);
    ASSERT_EQ(geometry.LastId(), 114);
    v5::C5GeomContext read;
    ASSERT_EQ(read.Read(geometry.Serialize()), v5::GeometryStatus::kOk) << read.GetError();
    ASSERT_EQ(read.GetRecordCount(), 99);
    EXPECT_EQ(read.GetLevel(), v5r + 2);
    EXPECT_EQ(read.GetModelLimit(), kModelLimit);

    RecordWriter block(V5R(v5r));
    for (int i = 0; i < read.GetRecordCount(); ++i) {
      EXPECT_EQ(read.GetDecodeError(i), "");
      block.Record(geometry.Get(read.GetId(i)), read.GetId(i), i == 0 ? 0 : read.GetId(i - 1));
    }
    EXPECT_EQ(block.Size(), sizes[v5r - 10]);
    // The stream states its size after the byte order, and that of its records before them.
    const Bytes stream = geometry.Serialize();
    const auto dword = [](auto at) {
      return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
             std::uint32_t{at[3]} << 24;
    };
    EXPECT_EQ(dword(stream.begin() + 1), stream.size() - 5);
    const auto records = std::ranges::search(stream, block.View()).begin();
    ASSERT_NE(records, stream.end());
    EXPECT_EQ(dword(records - 4), block.Size());
  }
}

// All but the bodies, which may hold a box and do hold the build of the program that saved them. A
// part whose author moved a default plane holds other values, so each level needs one real part to
// agree, and a level that several parts show needs it too.
TEST(GeometryStream, DefaultPlanesHaveTheValuesOfRealParts) {
  SKIP_WITHOUT_CORPUS();
  std::map<int, int> candidates;
  std::set<int> matched;
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    v5::C5File file;
    if (file.Open(part.path) != 0) continue;
    const Bytes stream = file.ReadContainer("CGMGeom");
    const int level = v5::C5GeomReadStreamLevel(stream);
    if (level < 12 || matched.contains(level)) continue;

    const GeometryStream geometry = EmptyPart(level - 2);
    v5::C5GeomContext real;
    ASSERT_EQ(real.Read(stream), v5::GeometryStatus::kOk);
    if (real.GetRecordCount() < 33 || real.GetType(32) != record_type::kPointOnCurves) continue;
    ++candidates[level];
    bool same = true;
    for (int id = 1, index = 0; id <= 38 && same; ++id) {
      if (id == 2 || (4 <= id && id <= 7)) continue;
      const GeometryRecord& record = geometry.Get(id);
      const v5::C5GeomRecord& expected = *real.GetRecord(index++);
      same = record.type == expected.type && record.flags == expected.flags;
      if (!same || record.type == record_type::kBody) continue;
      same = record.values.size() == expected.size &&
             AsText(stream).substr(0, 1500).find(AsText(record.values)) != std::string_view::npos;
    }
    if (same) matched.insert(level);
  }
  for (const auto& [level, count] : candidates) {
    if (count < 3) continue;
    EXPECT_TRUE(matched.contains(level)) << "level " << level << ", " << count;
  }
  EXPECT_GE(matched.size(), 5u);
}

}  // namespace
}  // namespace quilmora::writer
