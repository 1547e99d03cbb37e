// curves_test.cpp: members of a composite curve joined into one B-curve.
#include "kernel_fixture.h"
#include "reader-v5/exporters/wireframe_exporters.h"
#include "reader-v5/geometry/kernel_curves.h"

namespace quilmora::reader {
namespace {

class CompositeCurves : public KernelTest {
 protected:
  static KernelCurve Line(const Vec3& from, const Vec3& to) {
    const PK_LINE_sf_t form{{ToKernel(from), ToKernel(Normalized(to - from))}};
    return {Ask(PK_LINE_create, &form), {0, Distance(from, to)}};
  }
  static double LengthOf(PK_CURVE_t curve) {
    return Ask<double>(PK_CURVE_find_length, curve,
                       Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, curve));
  }
};

TEST_F(CompositeCurves, MembersThatRunEitherWayAreTurnedIntoOneChain) {
  constexpr Vec3 kA{0, 0, 0}, kB{0.01, 0, 0}, kC{0.02, 0, 0}, kD{0.02, 0.01, 0};
  struct Case {
    const char* name;
    std::vector<KernelCurve> members;
  };
  const Case cases[] = {
      {"in order", {Line(kA, kB), Line(kB, kC), Line(kC, kD)}},
      {"the second turned", {Line(kA, kB), Line(kC, kB), Line(kC, kD)}},
      {"the first turned", {Line(kB, kA), Line(kB, kC), Line(kD, kC)}},
      {"the first two turned", {Line(kB, kA), Line(kC, kB), Line(kC, kD)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const PK_CURVE_t joined = CombineIntoOneBCurve(test.members);
    ASSERT_NE(joined, PK_ENTITY_null);
    EXPECT_NEAR(LengthOf(joined), 0.03, 1e-9);
  }
}

TEST_F(CompositeCurves, MembersApartAreNotJoined) {
  const std::vector members{Line({0, 0, 0}, {0.01, 0, 0}), Line({0.0101, 0, 0}, {0.02, 0, 0})};
  EXPECT_EQ(CombineIntoOneBCurve(members), PK_ENTITY_null);
}

TEST(ConicWireValues, AnglesStartWithinATurn) {
  const v5::CanonicalConic arc{v5::CanonicalConic::Kind::kEllipse, {}, 2, 2, {-kPi / 2, kPi / 2}};
  const auto [kind, values] = ConicWireValues(arc);
  EXPECT_EQ(kind, ZQM_WIRE_ARC);
  ASSERT_GE(values.size(), 2u);
  EXPECT_NEAR(values[values.size() - 2], 270, 1e-12);
  EXPECT_NEAR(values.back(), 450, 1e-12);
}

}  // namespace
}  // namespace quilmora::reader
