// trimming_test.cpp: one face from curves that are given carelessly.
#include "support/throw_count.h"
#include "workshop.h"

namespace quilmora::test {
namespace {

// Keeps the error and the state beside the body, so that a test can look at a trim that is meant
// to fail. Sheet in the workshop expects success instead.
struct Trimmed {
  PK_ERROR_code_t error;
  PK_BODY_t body;
  PK_SURF_trim_state_t state;
};

// Takes curves that already lie on the surface and uses each one over its whole interval. It
// expects nothing of the trim itself.
Trimmed Trim(PK_SURF_t surface, const Tags& curves, double tolerance) {
  std::vector<PK_INTERVAL_t> intervals;
  for (const PK_CURVE_t curve : curves) intervals.push_back(IntervalOf(curve));
  // The ids are all zero, so every curve belongs to one loop.
  const std::vector<int> loopIds(curves.size());
  const PK_SURF_trim_data_t data{static_cast<int>(curves.size()), curves.data(), intervals.data(),
                                 loopIds.data()};
  Trimmed result{};
  result.error = PK_SURF_make_sheet_trimmed(surface, &data, tolerance, &result.body, &result.state);
  return result;
}

// A polygon of two corners has a side there and a side back. The first is the segment wanted, over
// 0 to 1.
PK_CURVE_t Segment(Vec2 from, Vec2 to) { return Polygon({from, to}).front(); }

// x = u, y = v, z = u v / 10.
PK_SURF_t Saddle() { return PolynomialPatch(1, 1, {{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1}}); }

// Releases what PK_BCURVE_ask gave.
void FreeForms(std::vector<std::vector<PK_BCURVE_sf_t>>& forms) {
  // A form has three arrays to free. The pointers in the forms are left as they are, so this may
  // run once, after the last call that reads them.
  for (auto& own : forms)
    for (PK_BCURVE_sf_t& form : own)
      for (void* array :
           {static_cast<void*>(form.t.knots), static_cast<void*>(form.t.multiplicities),
            static_cast<void*>(form.vertices)})
        PK_MEMORY_free(array);
}

using Trimming = Workshop;

// Each row gives its curves in a way a careful caller would not: turned round, out of order,
// shifted by a period, or with sides that have no length on the surface. The sheet must come out
// valid all the same, with the area and edges that the shape calls for.
TEST_F(Trimming, TrustsNeitherDirectionNorOrderNorPeriod) {
  const PK_SURF_t cylinder = Cylinder({}, 1);
  const struct {
    const char* name;
    PK_SURF_t surface;
    std::vector<Tags> loops;
    // On the unit cylinder the area in u and v is the area of the face: the hole across the seam
    // is a rhombus with diagonals 2 and 1, so 3 * 2 pi - 1 is left. On the unit sphere it is the
    // width in u times the difference of the sines of v: 5 * (1 - 0) for the cap and 4 * (1 + 1)
    // for the lune.
    double area;
    // Sides that vanish leave no edge. The polygon across the seam has ten sides, of which the
    // four along the seam are joined away. A side at a pole shrinks to a point, so the cap keeps
    // three edges of four and the lune two.
    std::size_t edges;
  } cases[] = {
      {"clockwise, with a hole that runs alike",
       Plane({}),
       {Polygon({{0, 0}, {0, 3}, {3, 3}, {3, 0}}), Polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1}})},
       8,
       8},
      {"shuffled",
       Plane({}),
       {{Segment({0, 0}, {2, 0}), Segment({0, 1}, {2, 1}), Segment({0, 0}, {0, 1}),
         Segment({2, 1}, {2, 0})}},
       2,
       4},
      {"sides in other periods",
       cylinder,
       {{Segment({5, 0}, {7, 0}), Segment({7 - kTwoPi, 0}, {7 - kTwoPi, 1}),
         Segment({5 + kTwoPi, 1}, {7 + kTwoPi, 1}), Segment({5, 1}, {5, 0})}},
       2,
       4},
      {"two rings that run alike",
       cylinder,
       {{Segment({0, 2}, {kTwoPi, 2})}, {Segment({0, 0}, {kTwoPi, 0})}},
       2 * kTwoPi,
       2},
      {"a hole across the seam",
       cylinder,
       {Polygon({{0, 0},
                 {kTwoPi, 0},
                 {kTwoPi, 1},
                 {kTwoPi - 1, 1.5},
                 {kTwoPi, 2},
                 {kTwoPi, 3},
                 {0, 3},
                 {0, 2},
                 {1, 1.5},
                 {0, 1}})},
       3 * kTwoPi - 1,
       6},
      {"more than half round a pole", Sphere({}, 1), {Rectangle({0, 0}, {5, kPi / 2})}, 5, 3},
      {"a wide lune", Sphere({}, 1), {Rectangle({1, kPi / 2}, {5, -kPi / 2})}, 8, 2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Sheet gives every inner list its own loop id, which is how a hole is told from the outline.
    // It says nothing of which loop is which.
    const PK_BODY_t sheet = Sheet(row.surface, row.loops);
    ExpectValid(sheet);
    EXPECT_NEAR(AmountOf(sheet), row.area, 1e-6);
    EXPECT_EQ(Ask(PK_BODY_ask_edges, sheet).size(), row.edges);
  }
}

// A gap is an answer that callers try again with a wider one: it costs no exception.
TEST_F(Trimming, ReportsGapsAndLoopsWithoutArea) {
  // A triangle whose last side stops 5e-6 short of its start: open at a tolerance of 1e-6, closed
  // at 1e-5. The curves need no embedding here, because on this plane (u, v) is the point (u, v,
  // 0).
  const Tags curves{Segment({0, 0}, {1, 0}), Segment({1, 0}, {0, 1}), Segment({0, 1}, {0, 5e-6})};
  const bool counts = CountsThrows();
  // Taken after the curves are made and right before the trim, so that the difference belongs to
  // the trim alone.
  const long thrown = ThrowsSoFar();
  const Trimmed open = Trim(Plane({}), curves, 1e-6);
  if (counts) {
    EXPECT_EQ(ThrowsSoFar(), thrown);
  }
  EXPECT_EQ(open.error, PK_ERROR_failed);
  EXPECT_STREQ(PK_ERROR_ask_last_message(), "a loop of trimming curves does not close");
  EXPECT_EQ(open.state, PK_SURF_trim_state_open_loop);
  EXPECT_EQ(open.body, PK_ENTITY_null);
  ExpectValid(Trim(Plane({}), curves, 1e-5).body);

  // Out and back along one line closes but encloses nothing. That is no error: Sheet expects the
  // call to succeed, with the state for no area and no body.
  EXPECT_EQ(Sheet(Plane({}), {Polygon({{0, 0}, {1, 1}})}), PK_ENTITY_null);
}

TEST_F(Trimming, ExtendsASplineSurfaceAndKeepsTheCurvesTags) {
  const PK_SURF_t saddle = Saddle();
  Tags curves;
  // The saddle covers 0 to 1 in both directions, and this rectangle leaves it by 0.05 on one side
  // and 0.02 on the other. The surface is extended that far, while the segment below, 0.2 beyond
  // the end, is refused.
  for (const PK_CURVE_t uv : Rectangle({-0.05, 0.2}, {1.02, 0.8}))
    ASSERT_OK(PK_CURVE_embed_in_surf_2(uv, saddle, &curves.emplace_back()));
  const PK_BODY_t sheet = Trim(saddle, curves, 1e-7).body;
  ExpectValid(sheet);
  Tags found;
  for (const PK_EDGE_t edge : Ask(PK_BODY_find_laminar_edges, sheet))
    ASSERT_OK(PK_EDGE_ask_curve(edge, &found.emplace_back()));
  // The edges must carry the very curves that were given, not copies, but they may come in any
  // order.
  EXPECT_TRUE(std::ranges::is_permutation(found, curves));

  PK_CURVE_t refused = 0;
  EXPECT_EQ(PK_CURVE_embed_in_surf_2(Segment({0, 0}, {1.2, 0}), saddle, &refused),
            PK_ERROR_not_on_geometry);
}

// Curves and sheets planned ahead answer as the calls would alone, and only the call of the same
// trim takes a sheet's plan.
TEST_F(Trimming, PlansAheadOnlyWhatIsAskedAgain) {
  const PK_SURF_t plane = Plane({}), cylinder = Cylinder({}, 1), saddle = Saddle();
  // The order of the rows matters: the end of this test takes rows 0, 2 and 4 by their index, for
  // the square, the open loop and the curve that leaves the surface.
  const struct {
    const char* name;
    PK_SURF_t surface;
    Tags uv;
    double tolerance;
  } trims[] = {
      {"a square", plane, Rectangle({0, 0}, {2, 2}), 1e-7},
      {"a ring", cylinder, {Segment({0, 2}, {kTwoPi, 2}), Segment({0, 0}, {kTwoPi, 0})}, 1e-7},
      {"a loop left open",
       plane,
       {Segment({0, 0}, {1, 0}), Segment({1, 0}, {0, 1}), Segment({0, 1}, {0, 5e-6})},
       1e-6},
      {"a loop that encloses nothing", plane, Polygon({{0, 0}, {1, 1}}), 1e-7},
      {"a curve that leaves the surface", saddle, Rectangle({0, 0}, {1.2, 1}), 1e-7},
  };
  // One list for each trim, one form for each of its curves. The plan's data points into these
  // lists, and plan is called again further down, so the arrays are freed at the very end.
  std::vector<std::vector<PK_BCURVE_sf_t>> forms;
  for (const auto& trim : trims) {
    auto& own = forms.emplace_back();
    for (const PK_CURVE_t uv : trim.uv) ASSERT_OK(PK_BCURVE_ask(uv, &own.emplace_back()));
  }
  // Compared member by member, the amount without any tolerance: a planned sheet must have exactly
  // the area of one made alone. An amount of -1 says there was no sheet.
  struct Answer {
    std::vector<PK_ERROR_code_t> curves;
    PK_ERROR_code_t error = PK_ERROR_no_errors;
    PK_SURF_trim_state_t state = 0;
    double amount = -1;
    bool operator==(const Answer&) const = default;
  };
  // Each curve embedded by `embed`, then the sheet trimmed by those that were made.
  const auto answer = [&](std::size_t i, const auto& embed, Tags& made) {
    Answer found;
    for (std::size_t k = 0; k < forms[i].size(); ++k) {
      PK_CURVE_t curve = PK_ENTITY_null;
      found.curves.push_back(embed(k, &curve));
      // A curve that was refused stays null and is left out, so the sheet is then tried with the
      // rest. The caller gets the list too and can ask for the same trim again.
      if (curve) made.push_back(curve);
    }
    const Trimmed sheet = Trim(trims[i].surface, made, trims[i].tolerance);
    found.error = sheet.error;
    found.state = sheet.state;
    if (sheet.body) found.amount = AmountOf(sheet.body);
    return found;
  };
  std::vector<Answer> alone;
  for (std::size_t i = 0; i < std::size(trims); ++i) {
    Tags made;
    // The answers to measure against, from calls made before anything is planned.
    alone.push_back(answer(
        i,
        [&](std::size_t k, PK_CURVE_t* curve) {
          return PK_BCURVE_embed_in_surf(&forms[i][k], trims[i].surface, curve);
        },
        made));
  }
  EXPECT_EQ(alone[4].curves[1], PK_ERROR_not_on_geometry);

  std::vector<std::vector<PK_INTERVAL_t>> intervals;
  std::vector<std::vector<int>> loops;
  std::vector<PK_SURF_t> surfaces;
  std::vector<PK_SURF_trim_forms_t> data;
  std::vector<double> tolerances;
  for (std::size_t i = 0; i < std::size(trims); ++i) {
    auto& ranges = intervals.emplace_back();
    for (const PK_CURVE_t uv : trims[i].uv) ranges.push_back(IntervalOf(uv));
    // Makes as many zeros as there are curves, so each trim is a single loop, as it is in Trim.
    loops.emplace_back(trims[i].uv.size());
    surfaces.push_back(trims[i].surface);
    tolerances.push_back(trims[i].tolerance);
  }
  for (std::size_t i = 0; i < std::size(trims); ++i)
    data.push_back({static_cast<int>(forms[i].size()), forms[i].data(), intervals[i].data(),
                    loops[i].data(), true});
  const auto plan = [&] {
    // Plans all the trims in one call. Curves are then asked for by the index of the trim and that
    // of the curve within it.
    ASSERT_OK(PK_SURF_plan_sheets_embedded(static_cast<int>(surfaces.size()), surfaces.data(),
                                           data.data(), tolerances.data()));
  };
  plan();
  std::vector<Tags> planned(std::size(trims));
  for (std::size_t i = 0; i < std::size(trims); ++i) {
    SCOPED_TRACE(trims[i].name);
    const auto embed = [&](std::size_t k, PK_CURVE_t* curve) {
      return PK_BCURVE_embed_planned(static_cast<int>(i), static_cast<int>(k), trims[i].surface,
                                     curve);
    };
    // The curves are taken from the plan here, and the Trim inside `answer` is the first with
    // exactly these curves and this tolerance, so it is the one that may take the planned sheet.
    EXPECT_EQ(answer(i, embed, planned[i]), alone[i]);
    PK_CURVE_t again = PK_ENTITY_null;
    // A planned curve is given once. Asking for it a second time is an error, though which one is
    // left open.
    EXPECT_NE(embed(0, &again), PK_ERROR_no_errors);
    // Once taken, the sheet's plan is gone; the call still answers alike.
    EXPECT_EQ(Trim(trims[i].surface, planned[i], trims[i].tolerance).error, alone[i].error);
  }
  PK_CURVE_t elsewhere = PK_ENTITY_null;
  plan();
  // Trim 0 was planned on the plane, so its curve is not handed out for the cylinder.
  EXPECT_NE(PK_BCURVE_embed_planned(0, 0, cylinder, &elsewhere), PK_ERROR_no_errors);

  // A run of curves given at once stops before the first that met an error, given alone.
  plan();
  // Looks for the first refusal among the answers given alone, so that no index is written down
  // twice. Side 0 already runs to u = 1.2 on the saddle, so here the run stops before any curve is
  // made.
  const auto failing = std::ranges::find_if(
      alone[4].curves, [](PK_ERROR_code_t error) { return error != PK_ERROR_no_errors; });
  const int first = static_cast<int>(failing - alone[4].curves.begin());
  Tags run(forms[4].size(), PK_ENTITY_null);
  // Starts at -1, so that a count of 0 must come from the call.
  int given = -1;
  // The run itself succeeds although a curve in it does not: the count tells how far it came. The
  // failing curve stays in the plan, and asked for alone it gives its own error.
  ASSERT_OK(
      PK_BCURVE_embed_planned_run(4, 0, static_cast<int>(run.size()), saddle, run.data(), &given));
  EXPECT_EQ(given, first);
  EXPECT_EQ(PK_BCURVE_embed_planned(4, first, saddle, &run[first]), *failing);
  // By now curve 0 has been taken, so a run that starts there is an error and gives nothing.
  EXPECT_NE(PK_BCURVE_embed_planned_run(4, 0, 1, saddle, run.data(), &given), PK_ERROR_no_errors);
  EXPECT_EQ(given, 0);

  // Another tolerance, or fewer curves, make other trims.
  plan();
  Tags open;
  // Planned at 1e-6, where this loop is open. The trim at 1e-5 must not take that answer, since
  // there the loop closes.
  for (int k = 0; k < 3; ++k) ASSERT_OK(PK_BCURVE_embed_planned(2, k, plane, &open.emplace_back()));
  ExpectValid(Trim(plane, open, 1e-5).body);
  Tags square;
  for (int k = 0; k < 4; ++k)
    ASSERT_OK(PK_BCURVE_embed_planned(0, k, plane, &square.emplace_back()));
  // Three sides of the planned square, at the tolerance it was planned with. If the plan were
  // taken on the tolerance alone, this would come out as a closed sheet.
  EXPECT_EQ(Trim(plane, {square.begin(), square.end() - 1}, 1e-7).state,
            PK_SURF_trim_state_open_loop);

  FreeForms(forms);
}

// A planned sheet may come checked, and turned over: then PK_BODY_check finds no fault in it
// either, and it is the sheet that the calls apart make.
TEST_F(Trimming, ChecksAPlannedSheetAsTheCheckWould) {
  const PK_SURF_t plane = Plane({});
  // The outline and the hole go in one list, and the loop ids 0 and 1 in the table keep them
  // apart.
  Tags holed = Rectangle({0, 0}, {4, 4});
  for (const PK_CURVE_t curve : Rectangle({1, 1}, {2, 2})) holed.push_back(curve);
  const struct {
    const char* name;
    Tags uv;
    std::vector<int> loops;
    bool isSound;
  } cases[] = {
      {"a square", Rectangle({0, 0}, {2, 2}), {0, 0, 0, 0}, true},
      {"a square with a hole", holed, {0, 0, 0, 0, 1, 1, 1, 1}, true},
      {"a square beyond the modelling space", Rectangle({600, 0}, {602, 2}), {0, 0, 0, 0}, false},
  };
  std::vector<std::vector<PK_BCURVE_sf_t>> forms(std::size(cases));
  std::vector<std::vector<PK_INTERVAL_t>> intervals(std::size(cases));
  std::vector<PK_SURF_trim_forms_t> data;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const PK_CURVE_t uv : cases[i].uv) {
      ASSERT_OK(PK_BCURVE_ask(uv, &forms[i].emplace_back()));
      intervals[i].push_back(IntervalOf(uv));
    }
    data.push_back({static_cast<int>(forms[i].size()), forms[i].data(), intervals[i].data(),
                    cases[i].loops.data(), true});
  }
  const std::vector<PK_SURF_t> surfaces(std::size(cases), plane);
  const std::vector<double> tolerances(std::size(cases), 1e-7);
  ASSERT_OK(PK_SURF_plan_sheets_embedded(static_cast<int>(std::size(cases)), surfaces.data(),
                                         data.data(), tolerances.data()));
  // What one trim gave: the body, whether the call vouches for it, the number of faults
  // PK_BODY_check finds, and the file, which serves to compare two sheets as a whole.
  struct Made {
    PK_BODY_t body;
    bool isSound;
    int faults;
    std::string file;  // The sheet transmitted.
  };
  const auto trim = [&](std::size_t i, const Tags& curves, bool turn) {
    std::vector<PK_INTERVAL_t> ranges;
    for (const PK_CURVE_t curve : curves) ranges.push_back(IntervalOf(curve));
    const PK_SURF_trim_data_t given{static_cast<int>(curves.size()), curves.data(), ranges.data(),
                                    cases[i].loops.data()};
    PK_SURF_trim_state_t state = 0;
    // The values to start with, true and -1, are ones the checks below would notice if a call left
    // them unwritten.
    Made made{PK_ENTITY_null, true, -1, ""};
    EXPECT_OK(
        PK_SURF_make_sheet_trimmed_2(plane, &given, 1e-7, turn, &made.body, &state, &made.isSound));
    PK_check_fault_t* faults = nullptr;
    EXPECT_OK(PK_BODY_check(made.body, 10, &made.faults, &faults));
    PK_MEMORY_free(faults);
    made.file = Transmitted({made.body});
    return made;
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    Tags planned;
    for (std::size_t k = 0; k < forms[i].size(); ++k)
      ASSERT_OK(PK_BCURVE_embed_planned(static_cast<int>(i), static_cast<int>(k), plane,
                                        &planned.emplace_back()));
    // The first trim takes the plan, so the second, with the same curves, has to do without. That
    // order gives one sheet of each kind to compare.
    const Made ahead = trim(i, planned, true);
    EXPECT_EQ(ahead.isSound, cases[i].isSound);
    EXPECT_EQ(ahead.faults == 0, cases[i].isSound);
    // Without a plan the check and the turn are left to the caller, and come out the same.
    const Made alone = trim(i, planned, true);
    EXPECT_FALSE(alone.isSound);
    EXPECT_EQ(alone.faults, ahead.faults);
    // Two empty files would be equal and prove nothing.
    ASSERT_FALSE(ahead.file.empty());
    // A sheet that is not sound is not turned either, so its file matches at once. A sound one has
    // been turned, and the sheet made alone must be reversed before the two agree.
    EXPECT_EQ(alone.file == ahead.file, !ahead.isSound);
    if (ahead.isSound) {
      ASSERT_OK(PK_BODY_reverse_orientation(alone.body));
    }
    EXPECT_EQ(Transmitted({alone.body}), ahead.file);
  }
  FreeForms(forms);
}

// The form goes on the surface as its B-curve would, and is refused where that would be.
TEST_F(Trimming, EmbedsAFormAsItsBCurve) {
  const PK_SURF_t saddle = Saddle();
  const auto embed = [&](PK_CURVE_t uv, PK_CURVE_t* spcurve) {
    PK_BCURVE_sf_t form{};
    EXPECT_OK(PK_BCURVE_ask(uv, &form));
    // The arrays are freed right after this call, before the caller evaluates the curve, so the
    // curve must not depend on them.
    const PK_ERROR_code_t error = PK_BCURVE_embed_in_surf(&form, saddle, spcurve);
    for (void* array : {static_cast<void*>(form.t.knots), static_cast<void*>(form.t.multiplicities),
                        static_cast<void*>(form.vertices)})
      PK_MEMORY_free(array);
    return error;
  };
  // Runs from (0.1, 0.2) to (0.5, 0.7), well inside the saddle.
  const PK_CURVE_t uv = Polynomial({{0.1, 0.2}, {0.7, 0.1}, {-0.3, 0.4}});
  PK_CURVE_t fromTag = 0, fromForm = 0;
  ASSERT_OK(PK_CURVE_embed_in_surf_2(uv, saddle, &fromTag));
  ASSERT_OK(embed(uv, &fromForm));
  EXPECT_EQ(IntervalOf(fromForm).low, IntervalOf(fromTag).low);
  EXPECT_EQ(IntervalOf(fromForm).high, IntervalOf(fromTag).high);
  for (const double t : {0.0, 0.3, 1.0}) {
    const Vec3 expected = PointOn(fromTag, t), found = PointOn(fromForm, t);
    // Equal to the last bit, not just near: both ways must lead to the same curve.
    EXPECT_EQ(found.x, expected.x);
    EXPECT_EQ(found.y, expected.y);
    EXPECT_EQ(found.z, expected.z);
  }
  PK_SPCURVE_sf_t onSaddle{};
  ASSERT_OK(PK_SPCURVE_ask(fromForm, &onSaddle));
  EXPECT_EQ(onSaddle.surf, saddle);

  // Starts as something other than null, so the call has to clear it when it refuses.
  PK_CURVE_t refused = 1;
  EXPECT_EQ(embed(Segment({0, 0}, {1.2, 0}), &refused), PK_ERROR_not_on_geometry);
  EXPECT_EQ(refused, PK_ENTITY_null);
}

TEST_F(Trimming, ProjectionFollowsCurvesOverSeamsPolesAndBoundaries) {
  // With this axis the circle is (cos t, 0, sin t), so t is the latitude on the sphere. The pole
  // is passed at pi / 2, where the longitude jumps by half a turn, which is why 0.2 to 2.5 needs
  // two pieces.
  const Frame meridian{{}, {0, -1, 0}};
  const struct {
    const char* name;
    PK_CURVE_t curve;
    PK_INTERVAL_t interval;
    PK_SURF_t surface;
    int pieces;
  } cases[] = {
      {"over a seam", Circle({{0, 0, 0.3}}, 1), {-2, 3}, Cylinder({}, 1), 1},
      {"along a seam, from pole to pole",
       Circle(meridian, 1),
       {-kPi / 2, kPi / 2},
       Sphere({}, 1),
       1},
      {"through a pole", Circle(meridian, 1), {0.2, 2.5}, Sphere({}, 1), 2},
      {"tilted", Circle({{}, {0, 0.6, 0.8}}, 1), {0, kTwoPi}, Sphere({}, 1), 1},
      {"along a boundary", Line({1, 0, 0}, {0, 1, 0.1}), {0, 1}, Saddle(), 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    int count = 0;
    PK_CURVE_t* pieces = nullptr;
    ASSERT_OK(
        PK_CURVE_make_spcurves_2(row.curve, row.interval, row.surface, 1e-6, &count, &pieces));
    ASSERT_EQ(count, row.pieces);
    // The pieces keep the parameters of the curve, so the first starts and the last ends exactly
    // at the interval. That also lets the samples below compare points at the same t.
    EXPECT_EQ(IntervalOf(pieces[0]).low, row.interval.low);
    EXPECT_EQ(IntervalOf(pieces[count - 1]).high, row.interval.high);
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k <= 100; ++k) {
        const double t =
            std::lerp(IntervalOf(pieces[i]).low, IntervalOf(pieces[i]).high, k / 100.0);
        ASSERT_LT(Distance(PointOn(pieces[i], t), PointOn(row.curve, t)), 1e-6) << t;
      }
    }
    PK_MEMORY_free(pieces);
  }
  int count = 0;
  PK_CURVE_t* pieces = nullptr;
  // The circle lies 1e-3 outside the cylinder, ten times the tolerance.
  EXPECT_EQ(
      PK_CURVE_make_spcurves_2(Circle({}, 1.001), {0, 1}, Cylinder({}, 1), 1e-4, &count, &pieces),
      PK_ERROR_not_on_geometry);
}

}  // namespace
}  // namespace quilmora::test
