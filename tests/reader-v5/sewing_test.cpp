// sewing_test.cpp: what becomes of face sheets that meet well, badly or not at all.
#include "reader-v5/kernel/shell_sewing.h"

#include "kernel_fixture.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/kernel/attributes.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/knitting.h"

namespace quilmora::reader {
namespace {

constexpr SewingOptions kSolid{
    .tolerance = 1e-4, .type = PK_BODY_sewing_solid, .check = true, .repair = true};

// A sheet of `plane` bounded by one loop of four curves over `intervals`.
PK_BODY_t FourSidedSheet(PK_SURF_t plane, const PK_CURVE_t (&tags)[4],
                         const PK_INTERVAL_t (&intervals)[4]) {
  constexpr int kLoops[4] = {};
  const PK_SURF_trim_data_t data{4, tags, intervals, kLoops};
  PK_SURF_trim_state_t state;
  PK_BODY_t sheet = PK_ENTITY_null;
  EXPECT_EQ(PK_SURF_make_sheet_trimmed(plane, &data, 1e-7, &sheet, &state), 0);
  return sheet;
}

class Sewing : public KernelTest {
 protected:
  // The faces of a 10 mm cube whose last face is lifted by `gap` millimetres.
  Bodies Cube(double gap = 0) {
    // Corner n lies at the bits of n.
    constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    Bodies sheets;
    for (int face = 0; face < 6; ++face) {
      const auto corner = [&](int i) {
        const int n = kFaces[face][i % 4];
        return Vec3{10.0 * (n & 1), 5.0 * (n & 2), 2.5 * (n & 4) + (face == 5 ? gap : 0)};
      };
      const Vec3 side = corner(1) - corner(0);
      const PK_PLANE_sf_t form{KernelFrame(corner(0), Cross(side, corner(3) - corner(0)), side)};
      const PK_SURF_t plane = Ask(PK_PLANE_create, &form);
      constexpr Vec3 kUv[] = {{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}, {0, 0}};
      PK_CURVE_t tags[4];
      for (int i = 0; i < 4; ++i) {
        const PK_CURVE_t line = UvCurveToBCurve(nurbs::Curve::Line(kUv[i], kUv[i + 1]));
        tags[i] = Ask(PK_CURVE_embed_in_surf_2, line, plane);
        const int edge = (1 << kFaces[face][i]) | (1 << kFaces[face][(i + 1) % 4]);
        curves_.RecordEdgeCurve(tags[i], {edge, face});
      }
      constexpr PK_INTERVAL_t kWhole[] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
      sheets.push_back(FourSidedSheet(plane, tags, kWhole));
    }
    return sheets;
  }

  EdgeCurveMap curves_;
};

TEST_F(Sewing, ClosesASolidByDistanceOrElseByV5Edges) {
  const struct {
    const char* name;
    double gap;
    bool knitFirst;
  } cases[] = {
      {"exact", 0, false}, {"wider than any sewing", 0.3, false}, {"knit first", 0.3, true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SewingOptions options = kSolid;
    options.knitFirst = row.knitFirst;
    const Bodies bodies = SewFaces(Cube(row.gap), curves_, options);
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_TRUE(IsSolid(bodies[0]));
    EXPECT_NEAR(VolumeOf(bodies[0]), 1000, 100 * row.gap + 1e-6);
  }
}

TEST_F(Sewing, NeverCallsAnOpenShellASolid) {
  Bodies sheets = Cube();
  sheets.pop_back();
  const Bodies open = SewFaces(sheets, curves_, kSolid);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_TRUE(IsSheet(open[0]));
  EXPECT_EQ(AskList(PK_BODY_ask_faces, open[0]).size(), 5u);

  EXPECT_EQ(SewFaces(Cube(0.3), EdgeCurveMap(), kSolid).size(), 2u);
}

// A 10 mm square on the plane through `corner` with sides along `u` and `v`, edged by lines, whose
// first edge stands for V5 edge 1 and the others for edges of their own.
PK_BODY_t Square(EdgeCurveMap& curves, int face, Vec3 corner, Vec3 u, Vec3 v) {
  const PK_PLANE_sf_t form{KernelFrame(corner, Cross(u, v), u)};
  const PK_SURF_t plane = Ask(PK_PLANE_create, &form);
  const Vec3 corners[] = {corner, corner + 10 * u, corner + 10 * u + 10 * v, corner + 10 * v};
  PK_CURVE_t tags[4];
  PK_INTERVAL_t intervals[4];
  for (int i = 0; i < 4; ++i) {
    const Vec3 from = corners[i] * kMetresPerMillimetre,
               to = corners[(i + 1) % 4] * kMetresPerMillimetre;
    const PK_LINE_sf_t line{{ToKernel(from), ToKernel(Normalized(to - from))}};
    tags[i] = Ask(PK_LINE_create, &line);
    intervals[i] = {0, Distance(from, to)};
    curves.RecordEdgeCurve(tags[i], {i == 0 ? 1 : 10 * face + i, face});
  }
  return FourSidedSheet(plane, tags, intervals);
}

TEST_F(Sewing, KnitsEdgesOfOneV5EdgeOnlyWhereTheyLieTogether) {
  // The second square stands up on the first one's first edge, or on its line farther along it,
  // or half a millimetre beside it, or beyond the knitting's reach.
  const struct {
    const char* name;
    Vec3 corner;
    bool knitted;
  } cases[] = {{"on the edge", {}, true},
               {"along its line", {900, 0, 0}, false},
               {"beside it", {0, -0.5, 0}, true},
               {"beyond reach", {0, -20, 0}, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EdgeCurveMap curves;
    Bodies sheets{Square(curves, 1, {}, {1, 0, 0}, {0, 1, 0}),
                  Square(curves, 2, row.corner, {1, 0, 0}, {0, 0, 1})};
    ASSERT_TRUE(curves.KnitLaminarEdges(sheets, PK_BODY_sewing_sheet));
    EXPECT_EQ(sheets.size(), row.knitted ? 1u : 2u);
    for (const PK_BODY_t sheet : sheets)
      for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, sheet))
        EXPECT_LE(Ask<double>(PK_EDGE_ask_precision, edge), 1e-3);
  }
}

// A sewing that hands back no body at all must not lose the sheets it was given.
TEST(SewingResult, IsTheSewnThenTheUnsewnOrElseTheInput) {
  const Bodies input{1, 2, 3};
  EXPECT_EQ(SewingResult(input, {}, {}), input);
  EXPECT_EQ(SewingResult(input, {7}, {2, 3}), (Bodies{7, 2, 3}));
  EXPECT_EQ(SewingResult(input, {}, {1, 2, 3}), input);
}

TEST_F(Sewing, TheHiddenTagKeepsTransparencyAndName) {
  const std::pair<const char*, const char*> cases[] = {{"", "QNR:V0"},
                                                       {"-Pad.1", "QNR:V0-Pad.1"},
                                                       {"QNR:T128-Tool", "QNR:V0|T128-Tool"},
                                                       {"QNR:V0|T40", "QNR:V0|T40"}};
  const PK_BODY_t sheet = Cube().front();
  const PK_FACE_t face = AskList(PK_BODY_ask_faces, sheet).front();
  for (const auto& [before, after] : cases) {
    SetNameText(face, before);
    PsMarkHiddenBody(sheet);
    EXPECT_EQ(NameOf(face), after);
  }
  SetNameAttribute(sheet,
                   "Pi\xC3\xA8"
                   "ce (2).a/b");
  EXPECT_EQ(NameOf(sheet),
            "Pi\xC3\xA8"
            "ce _2__a_b");
}

}  // namespace
}  // namespace quilmora::reader
