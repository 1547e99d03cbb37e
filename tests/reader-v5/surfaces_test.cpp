// surfaces_test.cpp: the kernel's analytic surfaces are V5's, point for point and side for side.
#include "kernel_fixture.h"
#include "model-v5/entities/analytic_surfaces.h"
#include "model-v5/entities/linked_surfaces.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/quintic_fits.h"
#include "model-v5/entities/spline_surfaces.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/geometry/kernel_surfaces.h"

namespace quilmora::reader {
namespace {

// The cross product of x and y is (0.36 + 0.64, 0, 0), which is z, so this frame is right-handed;
// negating z below makes the other left-handed.
constexpr Transform kRightHanded{{0, 0.6, 0.8}, {0, -0.8, 0.6}, {1, 0, 0}, {10, 20, 30}};
constexpr Transform kLeftHanded{kRightHanded.x, kRightHanded.y, -kRightHanded.z, {10, 20, 30}};

class Surfaces : public KernelTest {
 protected:
  template <class Surface, class Record, class... More>
  std::unique_ptr<v5::CC5Surface> Make(Record record, More... more) {
    // An entity only refers to its record.
    const auto kept = std::make_shared<Record>(record);
    // A shared pointer to void still destroys the record by its real type. Keeping it in the
    // fixture holds the record in place for as long as the test's surfaces refer to it.
    records_.push_back(kept);
    return std::make_unique<Surface>(*kept, part_, v5::kNoValue, nullptr, std::move(more)...);
  }

  std::unique_ptr<v5::CC5Surface> Cone(const Transform& frame, double halfAngle) {
    return Make<v5::CC5Cone>(v5::ConeRecord{.frame = frame, .halfAngle = halfAngle, .radius = 5});
  }

  std::unique_ptr<v5::CC5Surface> Torus(const Transform& frame, double major) {
    return Make<v5::CC5Torus>(
        v5::TorusRecord{.frame = frame, .majorRadius = major, .minorRadius = 20});
  }

  void ExpectSame(const char* name, const std::unique_ptr<v5::CC5Surface>& surface, Interval v,
                  PK_CLASS_t wantedClass, double tolerance = 5e-4) {
    SCOPED_TRACE(name);
    const UvBox box{{0.5, 3}, v};
    const std::optional<KernelSurface> made = MakeSurface(*surface, box);
    ASSERT_TRUE(made);
    EXPECT_EQ(Ask(PK_ENTITY_ask_class, made->tag), wantedClass);
    const auto range = FromKernel(Ask<PK_UVBOX_t>(PK_SURF_ask_uvbox, made->tag)).v;
    for (const double fraction : {0.0, 0.3, 1.0}) {
      // u rises while v falls, which gives two opposite corners of the box and a point between
      // them, so a mapping that swaps or reverses a parameter moves the points.
      const Vec2 uv{box.u.At(fraction), box.v.At(1 - fraction)}, mapped = made->Map(uv);
      const auto found = Ask<PK_VECTOR_t>(PK_SURF_eval, made->tag, PK_UV_t{mapped.x, mapped.y});
      EXPECT_LT(Distance(FromKernel(found) * 1000, *surface->GetPoint(uv)), tolerance);
      // On a periodic surface a parameter one turn away gives the same point, so the distance
      // alone would not show that v had left the kernel's range.
      EXPECT_TRUE(range.Contains(mapped.y, 1e-9)) << mapped.y;
    }
  }

 private:
  v5::CC5Part part_;
  std::vector<std::shared_ptr<void>> records_;
};

TEST_F(Surfaces, StayAnalyticWhateverTheirFrameAndSheet) {
  ExpectSame("cone", Cone(kRightHanded, 0.4), {-3, 8}, PK_CLASS_cone);
  ExpectSame("left-handed cone", Cone(kLeftHanded, 0.4), {-3, 8}, PK_CLASS_cone);
  ExpectSame("narrowing cone", Cone(kRightHanded, -0.4), {-3, 8}, PK_CLASS_cone);
  ExpectSame("obtuse cone", Cone(kLeftHanded, 2), {-3, 8}, PK_CLASS_cone);
  // The circle of radius 5 is 5 / tan 0.4 = 11.8 mm from the apex along the axis and 12.8 mm along
  // the side, so v from -40 to -20 lies beyond it by either measure.
  ExpectSame("cone beyond its apex", Cone(kRightHanded, 0.4), {-40, -20}, PK_CLASS_cone);
  ExpectSame("ring", Torus(kLeftHanded, 50), {0, 2}, PK_CLASS_torus);
  // A minor radius of 20 against a major one of 10 makes the torus cross itself. Where 10 + 20 cos
  // v is negative, for v between 2.09 and 4.19, lies the inner lemon; the rest is the apple. Here
  // v also runs past a full turn, 7 being the same as 0.72.
  ExpectSame("apple, a turn away", Torus(kRightHanded, 10), {5.5, 7}, PK_CLASS_torus);
  ExpectSame("lemon", Torus(kLeftHanded, 10), {2.5, 3.5}, PK_CLASS_torus);
  ExpectSame("sphere", Torus(kLeftHanded, 0), {-1, 1.5}, PK_CLASS_sphere);
}

TEST_F(Surfaces, DerivedOnesLandOnTheRightSide) {
  const auto offset = [&](auto base) {
    return Make<v5::CC5ProcOffsetSurface>(v5::ProcOffsetRecord{.distance = 2}, std::move(base));
  };
  // Turning or mirroring leaves a cone a cone. A threefold stretch along x alone makes its circles
  // ellipses, which the kernel's circular cone cannot hold, so that case expects a spline.
  const auto moved = [&](const Transform& map) {
    return Make<v5::CC5LinTrfSurface>(v5::LinTrfRecord{.transform = map}, Cone(kRightHanded, 0.4));
  };
  ExpectSame("offset", offset(Cone(kRightHanded, 0.4)), {0, 8}, PK_CLASS_offset);
  ExpectSame("offset of a reversed base", offset(Cone(kLeftHanded, 0.4)), {0, 8}, PK_CLASS_offset);
  ExpectSame("turned", moved(kRightHanded), {0, 8}, PK_CLASS_cone);
  ExpectSame("mirrored", moved(kLeftHanded), {0, 8}, PK_CLASS_cone);
  // Made from its block, which follows the cone's circles within the arc tolerance.
  ExpectSame("stretched", moved({.x = {3, 0, 0}}), {0, 8}, PK_CLASS_bsurf, v5::kArcTolerance);
}

// A face on part of a spline gets the part of it that it uses, unless the spline closes that way.
TEST_F(Surfaces, ASplineIsCutToItsFaceExceptWhereItCloses) {
  // Degree 3 over three spans with single inner knots takes 3 + 1 + 2 = 6 poles, the length of the
  // loop below.
  const nurbs::KnotVector u = nurbs::KnotVector::FromBreaks(3, std::vector<double>{0, 1, 2, 3}, 1);
  const struct {
    const char* name;
    double lastX;
    Interval used;
  } cases[] = {{"open", 3, {1, 2}}, {"closed", 0, {0, 3}}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A loop of six poles whose last is the first where it closes, swept 10 mm in z.
    const Vec3 loop[] = {{0, 0, 0},  {10, 0, 0}, {10, 10, 0},
                         {0, 10, 0}, {-5, 5, 0}, {row.lastX, 0, 0}};
    std::vector<Vec3> net;
    for (const Vec3& pole : loop)
      for (const double z : {0.0, 10.0}) net.push_back(pole + Vec3{0, 0, z});
    const nurbs::Surface spline(u, nurbs::KnotVector::Bezier(1), net);
    const auto surface =
        Make<v5::CC5BSplineSurface>(v5::BSplineSurfaceRecord{spline, {{0, 1, 2, 3}}, {{0, 1}}});
    // Both rows ask for u from 1 to 2: the open spline is cut to that, and the closed one keeps
    // its whole range of 0 to 3.
    const std::optional<KernelSurface> made = MakeSurface(*surface, {{1, 2}, {0, 1}});
    ASSERT_TRUE(made && made->tag);
    EXPECT_FALSE(made->isFitted);
    const PK_UVBOX_t box = Ask<PK_UVBOX_t>(PK_SURF_ask_uvbox, made->tag);
    EXPECT_NEAR(box.u.low, row.used.low, 1e-9);
    EXPECT_NEAR(box.u.high, row.used.high, 1e-9);
  }
}

// Only the first parameter has a period, 10. A step along it alone loses whole periods: 25 leaves
// 5, but 20 leaves 10, since 0 would shrink the line to a point. A step that also moves in the
// second parameter is kept whole.
TEST(UvLines, GoRoundAtMostOnce) {
  const std::pair<Vec3, Vec3> cases[] = {
      {{25, 0}, {5, 0}},                 // Two and a half turns.
      {{-25, 0}, {-5, 0}},               // Backwards.
      {{20, 0}, {10, 0}},                // Whole turns leave one.
      {{10 + 1e-9, 0}, {10 + 1e-9, 0}},  // One turn and a rounding error.
      {{25, 1}, {25, 1}},                // A helix.
      {{0, 25}, {0, 25}},                // Along the parameter without a period.
  };
  constexpr Vec3 kStart{1, 2};
  for (const auto& [step, kept] : cases) {
    const nurbs::Curve line = ClampPeriodicLine(nurbs::Curve::Line(kStart, kStart + step), {10, 0});
    EXPECT_LT(Distance(line.EndPoint(), kStart + kept), 1e-12) << step.x << ' ' << step.y;
  }
}

}  // namespace
}  // namespace quilmora::reader
