// fillet_skin_test.cpp: a constant-radius fillet skinned through its sections keeps its own
// parameters.
#include <numbers>

#include "kernel_fixture.h"
#include "model-v5/entities/part_entities.h"
#include "reader-v5/exporters/fillet_skin.h"
#include "reader-v5/geometry/surface_exporters.h"
#include "reader-v5/kernel/import_tolerances.h"

namespace quilmora::reader {
namespace {

constexpr double kRadius = 5;

// A line through `from` at `speed` in x on each span of the breaks, moved by `shift`.
v5::HermiteCurve Line(const v5::Breakpoints& breaks, const std::vector<double>& speeds,
                      Vec3 shift) {
  v5::HermiteCurve line;
  Vec3 at = shift;
  for (int span = 1; span <= breaks.GetSpanCount(); ++span) {
    const Vec3 rate{speeds[span - 1], 0, 0};
    line.spans.push_back({at, rate, {}, {}, {}, {}});
    at = at + rate * breaks.GetSpan(span).Length();
  }
  return line;
}

// A quarter or three quarters of a round of radius 5 about the x axis, from +y towards +z.
v5::FilletRecord Round(double opening, const std::vector<double>& speeds = {1, 1}) {
  v5::FilletRecord fillet;
  for (int k = 0; k <= std::ssize(speeds); ++k) fillet.breaks.values.push_back(10.0 * k);
  const Vec3 second{0, kRadius * std::cos(opening + std::numbers::pi / 2),
                    kRadius * std::sin(opening + std::numbers::pi / 2)};
  fillet.spine = Line(fillet.breaks, speeds, {});
  fillet.firstContact = Line(fillet.breaks, speeds, {0, kRadius, 0});
  // The second contact turns from +y by the opening, about +x.
  fillet.secondContact = Line(fillet.breaks, speeds, {0, second.z, -second.y});
  for (std::size_t k = 0; k < speeds.size(); ++k)
    fillet.openingAngle.spans.push_back({Vec3{opening, 0, 0}, {}, {}, {}, {}, {}});
  fillet.v = {0, 1};
  return fillet;
}

class FilletSkin : public KernelTest {
 protected:
  v5::CC5Part part_;
};

// How far the kernel's surface is from the fillet over a grid of the box, in millimetres.
double Distance(const KernelSurface& made, const v5::CC5Surface& fillet, const UvBox& box) {
  double worst = 0;
  for (int i = 0; i <= 8; ++i)
    for (int k = 0; k <= 8; ++k) {
      const Vec2 uv{box.u.At(i / 8.0), box.v.At(k / 8.0)}, at = made.Map(uv);
      const Vec3 found =
          FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, made.tag, PK_UV_t{at.x, at.y})) * 1000;
      worst = std::max(worst, quilmora::Distance(found, *fillet.GetPoint(uv)));
    }
  return worst;
}

TEST_F(FilletSkin, APolynomialGivesItsValueAndDerivatives) {
  // 1 + 2x + 3x^2 in every coordinate.
  const std::vector<Vec3> c{Vec3{1, 1, 1}, Vec3{2, 2, 2}, Vec3{3, 3, 3}};
  const std::optional<std::vector<Vec3>> at = EvalPolynomial(2, c, 2, 4);
  ASSERT_TRUE(at);
  const double wanted[] = {17, 14, 6, 0, 0};
  ASSERT_EQ(at->size(), 5U);
  for (int k = 0; k < 5; ++k) EXPECT_EQ((*at)[k], (Vec3{1, 1, 1} * wanted[k])) << k;
  EXPECT_EQ(EvalPolynomial(2, c, 2, 0)->size(), 1U);
  EXPECT_FALSE(EvalPolynomial(2, c, 2, -1));
  EXPECT_FALSE(EvalPolynomial(-1, c, 2, 0));
}

TEST_F(FilletSkin, ASkinIsTheFilletInItsOwnParameters) {
  const struct {
    const char* name;
    double opening;
    UvBox box;
  } cases[] = {
      {"a quarter round", std::numbers::pi / 2, {{0, 20}, {0, 1}}},
      // The section passes the far side of the axis that the ends alone would give.
      {"three quarters", 1.5 * std::numbers::pi, {{0, 20}, {0, 1}}},
      {"part of the round", std::numbers::pi / 2, {{3, 17}, {0.25, 0.75}}},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const v5::FilletRecord data = Round(one.opening);
    const v5::CC5FilletCR fillet(data, part_, v5::kNoValue, nullptr);
    const std::optional<KernelSurface> made = MakeSkinnedSurface(fillet, one.box);
    ASSERT_TRUE(made);
    EXPECT_LT(Distance(*made, fillet, one.box), kV5Resolution / kMetresPerMillimetre);
  }
}

// The skin comes first, and a fillet it does not follow is sampled instead.
TEST_F(FilletSkin, AFilletTheSkinDoesNotFollowIsSampled) {
  const struct {
    const char* name;
    std::vector<double> speeds;
    bool isSkinned;
  } cases[] = {
      {"an even spine", {1, 1}, true},
      // Its kink between pieces is more than a skin through sections can follow.
      {"a spine that speeds up", {1, 10}, false},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const v5::FilletRecord data = Round(std::numbers::pi / 2, one.speeds);
    const v5::CC5FilletCR fillet(data, part_, v5::kNoValue, nullptr);
    const UvBox box{{0, 20}, {0, 1}};
    const std::optional<KernelSurface> made = MakeSurfaceByConversion(fillet, box);
    ASSERT_TRUE(made);
    EXPECT_TRUE(Matches(*made, fillet, box));
    PK_BSURF_sf_t form{};
    ASSERT_EQ(PK_BSURF_ask(made->tag, &form), PK_ERROR_no_errors);
    EXPECT_EQ(form.is_rational, one.isSkinned);
    for (void* array : {static_cast<void*>(form.u.knots), static_cast<void*>(form.u.multiplicities),
                        static_cast<void*>(form.v.knots), static_cast<void*>(form.v.multiplicities),
                        static_cast<void*>(form.vertices)})
      PK_MEMORY_free(array);
  }
}

TEST_F(FilletSkin, ARangeOutsideTheFilletOrASectionOffItsSpineMakesNoSkin) {
  const v5::FilletRecord round = Round(std::numbers::pi / 2);
  const v5::CC5FilletCR fillet(round, part_, v5::kNoValue, nullptr);
  EXPECT_FALSE(MakeSkinnedSurface(fillet, {{0, 21}, {0, 1}}));
  EXPECT_FALSE(MakeSkinnedSurface(fillet, {{0, 20}, {-0.5, 1}}));

  v5::FilletRecord off = round;
  off.spine.spans[1][0] = off.spine.spans[1][0] + Vec3{0, 0.5, 0};
  const v5::CC5FilletCR offSpine(off, part_, v5::kNoValue, nullptr);
  EXPECT_FALSE(MakeSkinnedSurface(offSpine, {{0, 20}, {0, 1}}));
}

// The skin runs through its sections, whose parameters show where they were taken.
TEST_F(FilletSkin, SectionsAreTakenOverThePiecesTheRangeMeetsAndCloserWhereTheSpacingJumps) {
  constexpr double kAngleTolerance = 1e-6, kTolerance = 0.001;
  const struct {
    const char* name;
    std::vector<double> speeds;
    Interval u;
    Interval domain;
    double between;  // Where the skin must run through the fillet.
  } cases[] = {
      {"inside the first piece", {1, 1, 1}, {3, 7}, {0, 10}, 5},
      {"inside the middle piece", {1, 1, 1}, {12, 17}, {10, 20}, 15},
      // The last piece is not searched, so the window runs on to the fillet's end.
      {"ending in the last piece", {1, 1, 1}, {12, 27}, {10, 30}, 25},
      {"a spine that speeds up tenfold", {1, 10}, {0, 20}, {0, 20}, 11},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const v5::FilletRecord data = Round(std::numbers::pi / 2, one.speeds);
    const v5::CC5FilletCR fillet(data, part_, v5::kNoValue, nullptr);
    const std::optional<SkinnedFillet> skin =
        MakeSkinnedSurface(fillet, one.u, Interval{0, 1}, kTolerance, kAngleTolerance);
    ASSERT_TRUE(skin);
    EXPECT_NEAR(skin->surface.DomainU().low, one.domain.low, 1e-12);
    EXPECT_NEAR(skin->surface.DomainU().high, one.domain.high, 1e-12);
    for (const double v : {0.0, 0.5, 1.0})
      EXPECT_LT(quilmora::Distance(skin->surface.Evaluate(one.between, v),
                                   *fillet.GetPoint({one.between, v})),
                1e-9)
          << v;
  }
}

TEST_F(FilletSkin, ASectionOfNoSizeIsAPointAndOneWithParallelEndsTurnsThroughItsMiddle) {
  constexpr double kAngleTolerance = 1e-6, kTolerance = 0.001;
  // Just over a half round, and a half round whose ends point exactly apart: the ends are
  // parallel within the angle tolerance, so only the middle says which way it turns.
  // The latter lies far from the origin, where its end's small miss of the half turn is lost.
  v5::FilletRecord exact = Round(std::numbers::pi);
  const Vec3 away{0, 0, 100};
  exact.spine = Line(exact.breaks, {1, 1}, away);
  exact.firstContact = Line(exact.breaks, {1, 1}, away + Vec3{0, kRadius, 0});
  exact.secondContact = Line(exact.breaks, {1, 1}, away - Vec3{0, kRadius, 0});
  for (const v5::FilletRecord& half : {Round(std::numbers::pi + 1e-8), exact}) {
    const v5::CC5FilletCR round(half, part_, v5::kNoValue, nullptr);
    const std::optional<nurbs::Curve> arc =
        MakeSection(round, kTolerance, kAngleTolerance, false, 4, {0, 1});
    ASSERT_TRUE(arc);
    for (const double v : {0.0, 0.25, 0.5, 0.75, 1.0})
      EXPECT_LT(quilmora::Distance(arc->Evaluate(v), *round.GetPoint({4, v})), 1e-6) << v;
  }

  // Contacts on the spine: the section has no size.
  v5::FilletRecord none = Round(std::numbers::pi / 2);
  none.firstContact = none.spine;
  none.secondContact = none.spine;
  const v5::CC5FilletCR collapsed(none, part_, v5::kNoValue, nullptr);
  const std::optional<nurbs::Curve> point =
      MakeSection(collapsed, kTolerance, kAngleTolerance, false, 4, {0, 1});
  ASSERT_TRUE(point);
  EXPECT_EQ(point->Degree(), 4);
  ASSERT_EQ(point->Points().size(), 5U);
  for (const nurbs::HPoint& each : point->Points())
    EXPECT_LT(quilmora::Distance(each.Euclidean(), Vec3{4, 0, 0}), 1e-12);
  EXPECT_FALSE(MakeSection(collapsed, kTolerance, kAngleTolerance, true, 4, {0, 1}));
}

}  // namespace
}  // namespace quilmora::reader
