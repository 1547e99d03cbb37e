// imprint_trimming_test.cpp: the face export's last ways to trim, which cut a sheet of the whole
// surface by the edges' curves, give the face that the curves bound.
#include "reader-v5/geometry/imprint_trimming.h"

#include "kernel_fixture.h"

namespace quilmora::reader {
namespace {

using ImprintTrimming = KernelTest;

PK_CURVE_t Segment(const Vec3& from, const Vec3& to) {
  const PK_LINE_sf_t form{{ToKernel(from), ToKernel((to - from) / Distance(from, to))}};
  return Ask(PK_LINE_create, &form);
}

PK_CURVE_t Circle(const Vec3& centre, double radius) {
  const PK_CIRCLE_sf_t form{{ToKernel(centre), {0, 0, 1}, {1, 0, 0}}, radius};
  return Ask(PK_CIRCLE_create, &form);
}

// A 40 by 30 mm plate with a hole of radius 5 mm, its curves a little above the plane.
CurvesOnSurface PlateWithHole(bool withHole) {
  const double z = 1e-4;
  const Vec3 corners[] = {{0, 0, z}, {0.04, 0, z}, {0.04, 0.03, z}, {0, 0.03, z}};
  CurvesOnSurface curves;
  for (int i = 0; i < 4; ++i) {
    curves.curves.push_back(Segment(corners[i], corners[(i + 1) % 4]));
    curves.intervals.push_back({0, Distance(corners[i], corners[(i + 1) % 4])});
    curves.loops.push_back(0);
  }
  if (withHole) {
    curves.curves.push_back(Circle({0.02, 0.015, z}, 0.005));
    curves.intervals.push_back({0, 2 * kPi});
    curves.loops.push_back(1);
  }
  return curves;
}

PK_SURF_t Plane() {
  const PK_PLANE_sf_t form{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
  return Ask(PK_PLANE_create, &form);
}

double AreaOf(PK_BODY_t sheet) {
  double area = 0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &sheet, 1, &area, nullptr), PK_ERROR_no_errors);
  return area;
}

TEST_F(ImprintTrimming, CutThePlateOutOfASheetOfItsPlane) {
  const PK_UVBOX_t box{{-0.01, 0.05}, {-0.01, 0.04}};
  const SheetCheck sound = [](PK_BODY_t) { return true; };
  const double plate = 0.04 * 0.03, hole = kPi * 0.005 * 0.005;
  const struct {
    const char* name;
    decltype(&ImprintAndTrim) method;
    bool withHole;
    double area;
  } cases[] = {
      {"imprint and delete", ImprintAndDelete, false, plate},
      {"imprint and delete, with a hole", ImprintAndDelete, true, plate - hole},
      {"imprint and trim", ImprintAndTrim, false, plate},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t sheet = row.method(Plane(), box, PlateWithHole(row.withHole), sound, nullptr);
    ASSERT_NE(sheet, PK_ENTITY_null) << PK_ERROR_ask_last_message();
    // The hole is the circle's projection, a spline within the imprint's tolerance of it.
    EXPECT_NEAR(AreaOf(sheet), row.area, 1e-5 * row.area);
    EXPECT_TRUE(AskList<PK_check_fault_t>(PK_BODY_check, sheet, 10).empty());
  }
}

TEST_F(ImprintTrimming, LeaveNothingWhenTheSheetIsRefused) {
  const PK_UVBOX_t box{{-0.01, 0.05}, {-0.01, 0.04}};
  const std::size_t before =
      AskList(PK_PARTITION_ask_bodies, Ask(PK_SESSION_ask_curr_partition)).size();
  for (const auto method : {ImprintAndDelete, ImprintAndTrim})
    EXPECT_EQ(method(
                  Plane(), box, PlateWithHole(true), [](PK_BODY_t) { return false; }, nullptr),
              PK_ENTITY_null);
  EXPECT_EQ(AskList(PK_PARTITION_ask_bodies, Ask(PK_SESSION_ask_curr_partition)).size(), before);
}

// The first imprint of all the curves is told from one method to the other: a method goes by what
// it is told instead of imprinting them again.
TEST_F(ImprintTrimming, GoByWhatTheFirstImprintGave) {
  const PK_UVBOX_t box{{-0.01, 0.05}, {-0.01, 0.04}};
  const SheetCheck refuse = [](PK_BODY_t) { return false; };
  const SheetCheck sound = [](PK_BODY_t) { return true; };
  FirstImprint first;
  EXPECT_EQ(ImprintAndDelete(Plane(), box, PlateWithHole(true), refuse, &first), PK_ENTITY_null);
  EXPECT_FALSE(first.isKnown);  // The outer loop was not all the curves.
  EXPECT_EQ(ImprintAndDelete(Plane(), box, PlateWithHole(false), refuse, &first), PK_ENTITY_null);
  EXPECT_TRUE(first.isKnown && !first.failed);
  EXPECT_EQ(first.edges, 4u);
  const PK_BODY_t sheet = ImprintAndTrim(Plane(), box, PlateWithHole(false), sound, &first);
  ASSERT_NE(sheet, PK_ENTITY_null);
  EXPECT_NEAR(AreaOf(sheet), 0.04 * 0.03, 1e-5 * 0.04 * 0.03);

  // Told that the imprint fell short, the trim goes on to the next tolerance, which takes all four;
  // told that it failed, neither method tries.
  FirstImprint fellShort{.isKnown = true, .failed = false, .edges = 3};
  EXPECT_NE(ImprintAndTrim(Plane(), box, PlateWithHole(false), sound, &fellShort), PK_ENTITY_null);
  EXPECT_EQ(fellShort.edges, 3u);
  for (const auto method : {ImprintAndDelete, ImprintAndTrim}) {
    FirstImprint failed{.isKnown = true, .failed = true};
    EXPECT_EQ(method(Plane(), box, PlateWithHole(false), sound, &failed), PK_ENTITY_null);
  }
}

TEST(JudgeTrimmedSheet, TheBoundaryMustBeAsLongAsTheCurves) {
  const double total = 0.14;
  const struct {
    const char* name;
    std::optional<SheetMeasures> measured;
    bool exact;
    TrimVerdict verdict;
  } cases[] = {
      {"as long", SheetMeasures{1e-3, 0.1405}, true, TrimVerdict::kAccept},
      {"3 % off after a match", SheetMeasures{1e-3, 0.1442}, true, TrimVerdict::kRetry},
      {"3 % off without one", SheetMeasures{1e-3, 0.1442}, false, TrimVerdict::kAccept},
      {"no area", SheetMeasures{1e-11, 0.14}, true, TrimVerdict::kRefuse},
      // Unmeasured, a sheet whose edges matched the curves is taken, and no other.
      {"unmeasured after a match", std::nullopt, true, TrimVerdict::kAccept},
      {"unmeasured without one", std::nullopt, false, TrimVerdict::kRetry},
  };
  for (const auto& row : cases)
    EXPECT_EQ(JudgeTrimmedSheet(row.measured, total, row.exact), row.verdict) << row.name;
}

}  // namespace
}  // namespace quilmora::reader
