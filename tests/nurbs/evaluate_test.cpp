// evaluate_test.cpp: points and derivatives, and what the constructors refuse.
#include "shapes.h"

namespace quilmora::nurbs {
namespace {

// Checks evaluation against references that share none of its code: CoxDeBoor sums for points, and
// central differences for derivatives, where kStep is the distance stepped to either side. The
// tests run over several degrees, with and without weights, so that the specialized paths are
// compared as well as the general one. The last two cover the span search and the data that
// constructors must refuse.
constexpr double kStep = 1e-5;

// The textbook recursion, as an independent reference.
double CoxDeBoor(const KnotVector& knots, int i, int degree, double t) {
  // The span is closed on the left and open on the right, so neighbouring functions do not both
  // count a knot. At the upper end of the domain the result is therefore 0.
  if (degree == 0) return knots[i] <= t && t < knots[i + 1];
  // An empty range counts as 0 instead of dividing zero by zero, which happens at repeated knots.
  const auto rise = [&](int k) {
    return knots[k + degree] > knots[k] ? (t - knots[k]) / (knots[k + degree] - knots[k]) : 0;
  };
  // The falling factor of the second term is one minus the rising factor of the next function.
  // Where that range is empty the factor becomes 1, but it multiplies a function that is zero
  // there.
  return rise(i) * CoxDeBoor(knots, i, degree - 1, t) +
         (1 - rise(i + 1)) * CoxDeBoor(knots, i + 1, degree - 1, t);
}

TEST(Evaluate, MatchesTheDefinition) {
  const Surface surface = SampleSurface();
  const std::vector us{-1.0, 0.2, 0.4, 2.9}, vs{2.0, 3.5, 5.1};
  const std::vector<Vec3> grid = surface.EvaluateGrid(us, vs);
  // The grid lists its points with v running fastest, the order of the loops below, so one
  // iterator can follow along.
  auto fromGrid = grid.begin();
  for (const double u : us) {
    for (const double v : vs) {
      // Weighted points are added first and divided by the total weight once at the end; dividing
      // each term would give another point on a rational curve or surface.
      HPoint sum;
      for (int i = 0; i < surface.CountU(); ++i) {
        for (int j = 0; j < surface.CountV(); ++j) {
          sum += CoxDeBoor(surface.KnotsU(), i, 3, u) * CoxDeBoor(surface.KnotsV(), j, 2, v) *
                 surface.At(i, j);
        }
      }
      EXPECT_LT(Distance(surface.Evaluate(u, v), sum.Euclidean()), 1e-13);
      EXPECT_LT(Distance(*fromGrid++, sum.Euclidean()), 1e-13);
    }
  }
  // A clamped end rests on its control point alone, so the comparison is exact.
  const Curve curve = SampleCurve(false);
  EXPECT_EQ(curve.StartPoint(), curve.Point(0));
  EXPECT_EQ(curve.EndPoint(), curve.Point(curve.PointCount() - 1));
}

TEST(Evaluate, CurveDerivativesMatchDifferences) {
  for (const Curve& curve :
       {SampleCurve(), SampleCurve(false), SampleCurve(true, UnclampedKnots())}) {
    for (const double fraction : {0.1, 0.3, 0.8}) {
      const double t = curve.Domain().At(fraction);
      const auto exact = curve.Derivatives<5>(t);
      // Four orders on either side are enough: the difference of order k is held against order k +
      // 1, up to the fifth.
      const auto ahead = curve.Derivatives<4>(t + kStep), behind = curve.Derivatives<4>(t - kStep);
      EXPECT_EQ(exact[0], curve.Evaluate(t));
      for (int k = 0; k < 5; ++k) {
        // The allowance grows with the derivative, since high orders can be large; the 1 keeps it
        // usable near zero.
        EXPECT_LT(Distance((ahead[k] - behind[k]) / (2 * kStep), exact[k + 1]),
                  1e-6 * (1 + Length(exact[k + 1])));
      }
    }
  }
}

// Low degrees are evaluated by their own unrolled code, and a lone span is found without a search.
TEST(Evaluate, CurvesOfEachDegreeMatchTheDefinition) {
  for (int degree = 1; degree <= 5; ++degree) {
    std::vector<double> values(degree + 1, 0.0);
    // The knot at 1.5 is double, which breaks the curve itself in degree 1, its slope in degree 2
    // and only higher orders above that.
    for (const double inner : {0.7, 1.5, 1.5, 3.0}) values.push_back(inner);
    values.insert(values.end(), degree + 1, 4.0);
    for (const KnotVector& knots : {KnotVector(degree, values), KnotVector::Bezier(degree)}) {
      for (const bool rational : {false, true}) {
        const Curve curve = SampleCurve(rational, knots);
        for (const double t : {0.0, 0.3, 0.7, 1.5, 2.2, 4.0}) {
          // The Bezier vectors end at 1, so later parameters are brought back to that end.
          const double at = std::min(t, curve.Domain().high);
          HPoint sum;
          for (int i = 0; i < curve.PointCount(); ++i) {
            // The definition's last span is open at the end of the domain.
            const double inside = at == curve.Domain().high ? std::nextafter(at, 0.0) : at;
            sum += CoxDeBoor(knots, i, degree, inside) * curve.Points()[i];
          }
          const Vec3 point = curve.Evaluate(at);
          EXPECT_LT(Distance(point, sum.Euclidean()), 1e-9) << degree << " " << at;
          const auto [same, derivative] = curve.Derivatives<1>(at);
          // Asking for a derivative must not change the point by even one bit.
          EXPECT_EQ(same, point) << degree << " " << at;
          // The first order has its own code, which must give the general orders' values.
          std::array<Vec3, 3> general;
          curve.Derivatives(at, general);
          EXPECT_EQ(derivative, general[1]) << degree << " " << at;
          const Vec3 difference =
              curve.Evaluate(at + kStep, Side::kBefore) - curve.Evaluate(at - kStep);
          // A central difference needs both neighbours on one smooth stretch. The ends have just
          // one neighbour inside the domain, and at the inner knots the two sides may differ.
          if (at > 0 && at < curve.Domain().high && at != 0.7 && at != 1.5 && at != 3.0) {
            EXPECT_LT(Distance(difference / (2 * kStep), derivative),
                      1e-5 * (1 + Length(derivative)))
                << degree << " " << at;
          }
        }
      }
    }
  }
}

TEST(Evaluate, SurfaceDerivativesMatchDifferences) {
  for (const bool rational : {false, true}) {
    const Surface surface = SampleSurface(rational);
    const double u = 0.9, v = 4.7;
    const SurfacePoint at = surface.Derivatives(u, v, 2);
    // Takes a pointer to a member, so one check serves all orders: the field chosen is differenced
    // along du or dv and held against the next derivative. For duv, that is du stepped in v.
    const auto check = [&](const Vec3& exact, Vec3 SurfacePoint::*of, double du, double dv) {
      const Vec3 difference =
          surface.Derivatives(u + du, v + dv, 1).*of - surface.Derivatives(u - du, v - dv, 1).*of;
      EXPECT_LT(Distance(difference / (2 * kStep), exact), 1e-7);
    };
    check(at.du, &SurfacePoint::point, kStep, 0);
    check(at.dv, &SurfacePoint::point, 0, kStep);
    check(at.duu, &SurfacePoint::du, kStep, 0);
    check(at.duv, &SurfacePoint::du, 0, kStep);
    check(at.dvv, &SurfacePoint::dv, 0, kStep);

    std::array<Vec3, 6> table;
    // Orders 0 to 2 in u by 0 to 1 in v fill six entries, v fastest. The last, table[5], is two in
    // u and one in v, so it is checked by stepping duu in v.
    surface.Derivatives(u, v, 2, 1, table);
    const Vec3 change =
        surface.Derivatives(u, v + kStep, 2).duu - surface.Derivatives(u, v - kStep, 2).duu;
    EXPECT_LT(Distance(change / (2 * kStep), table[5]), 1e-7);
  }
}

// Bi-quintics and cubics across cubics or quadratics have their own code; the rest take the
// general code.
TEST(Evaluate, SurfacesOfEachDegreeMatchTheDefinition) {
  const auto knots = [](int degree) {
    std::vector<double> values(degree + 1, 0.0);
    for (const double inner : {0.7, 1.5, 1.5, 3.0}) values.push_back(inner);
    values.insert(values.end(), degree + 1, 4.0);
    return KnotVector(degree, values);
  };
  for (const auto& [degreeU, degreeV] : {std::pair{5, 5}, {3, 3}, {3, 2}, {2, 3}, {4, 1}}) {
    for (const bool rational : {false, true}) {
      const Surface surface = SampleSurface(rational, knots(degreeU), knots(degreeV));
      // These parameters stay clear of the inner knots 0.7, 1.5 and 3, so both neighbours of a
      // difference lie in the same span.
      for (const auto& [u, v] : {std::pair{0.3, 2.2}, {1.2, 0.2}, {2.6, 3.9}}) {
        HPoint sum;
        for (int i = 0; i < surface.CountU(); ++i) {
          for (int j = 0; j < surface.CountV(); ++j) {
            sum += CoxDeBoor(surface.KnotsU(), i, degreeU, u) *
                   CoxDeBoor(surface.KnotsV(), j, degreeV, v) * surface.At(i, j);
          }
        }
        const Vec3 point = surface.Evaluate(u, v);
        EXPECT_LT(Distance(point, sum.Euclidean()), 1e-12) << degreeU << degreeV << " " << u;
        const SurfacePoint at = surface.Derivatives(u, v, 1);
        EXPECT_EQ(at.point, point) << degreeU << degreeV << " " << u;
        const Vec3 du =
            (surface.Evaluate(u + kStep, v) - surface.Evaluate(u - kStep, v)) / (2 * kStep);
        const Vec3 dv =
            (surface.Evaluate(u, v + kStep) - surface.Evaluate(u, v - kStep)) / (2 * kStep);
        EXPECT_LT(Distance(du, at.du), 1e-6 * (1 + Length(at.du))) << degreeU << degreeV;
        EXPECT_LT(Distance(dv, at.dv), 1e-6 * (1 + Length(at.dv))) << degreeU << degreeV;
      }
    }
  }
}

TEST(KnotVector, FindsANonEmptySpanForAnyParameter) {
  // Only the spans at index 3, from 0 to 1, and index 5, from 1 to 2, have any width. At the knot
  // 1 the side decides between them; beyond the ends the nearest one is taken, and a NaN gets the
  // first.
  const KnotVector knots(2, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2});
  const struct {
    double t;
    int after, before;
  } cases[] = {{-5, 3, 3}, {0, 3, 3}, {1, 5, 3}, {1.5, 5, 5}, {2, 5, 5}, {9, 5, 5}, {NAN, 3, 3}};
  for (const auto& row : cases) {
    EXPECT_EQ(knots.FindSpan(row.t), row.after) << row.t;
    EXPECT_EQ(knots.FindSpan(row.t, Side::kBefore), row.before) << row.t;
  }
  // One span, clamped or not, is the answer wherever the parameter lies.
  for (const KnotVector& single : {KnotVector::Bezier(3), KnotVector(1, {0, 1, 2, 3})}) {
    for (const double t : {-5.0, 0.0, 1.0, 1.5, 2.0, 9.0, double{NAN}}) {
      EXPECT_EQ(single.FindSpan(t), single.Degree()) << t;
      EXPECT_EQ(single.FindSpan(t, Side::kBefore), single.Degree()) << t;
    }
  }
}

TEST(Curve, RefusesUnsoundData) {
  const std::vector<Vec3> two{{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(Refusal([] { KnotVector::Bezier(29); }), ErrorCode::kDegree);
  // The knots step back from 1 to 0.5.
  EXPECT_EQ(Refusal([] { KnotVector(1, {0, 1, 0.5, 2}); }), ErrorCode::kKnots);
  // In degree 1 the domain runs from the second knot to the third, here from 1 to 1, which leaves
  // nothing to evaluate.
  EXPECT_EQ(Refusal([] { KnotVector(1, {0, 1, 1, 2}); }), ErrorCode::kKnots);
  EXPECT_EQ(Refusal([] { KnotVector(1, {0, 0, NAN, 1, 1}); }), ErrorCode::kKnots);
  // Degree 2 on one span needs three points, and only two are given; the mismatch is reported as
  // an error of the knots.
  EXPECT_EQ(Refusal([&] { Curve(KnotVector::Bezier(2), two); }), ErrorCode::kKnots);
  EXPECT_EQ(Refusal([&] {
              // A weight of zero is refused, as the division by it would fail at that end.
              Curve(KnotVector::Bezier(1), two, std::array{1.0, 0.0});
            }),
            ErrorCode::kWeight);
  EXPECT_EQ(Refusal([] { Curve::Line({}, {kInfinity, 0, 0}); }), ErrorCode::kData);
}

}  // namespace
}  // namespace quilmora::nurbs
