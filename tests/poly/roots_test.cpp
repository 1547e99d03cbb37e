// roots_test.cpp: roots, their order, and the polynomial routines that rest on them.
#include "poly/polynomial_roots.h"

#include <gtest/gtest.h>

#include "poly/polynomial.h"

namespace quilmora::poly {
namespace {

using Roots = std::vector<C5Complex>;
constexpr C5Complex kI{0, 1};

// Coefficients run from the constant term upwards, so {-root, 1} is x - root. The roots 1, 2, 3
// give {-6, 11, -6, 1}, and no roots give the constant 1.
Polynomial<double> WithRoots(const std::vector<double>& roots) {
  Polynomial<double> p{1};
  for (const double root : roots) p = C5PolyMultiply(p, {-root, 1});
  return p;
}

// Roots are compared place by place, so the order in which a solver returns them is part of what
// is tested.
void ExpectRoots(const Roots& found, const Roots& wanted) {
  ASSERT_EQ(found.size(), wanted.size());
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_LT(std::abs(found[i] - wanted[i]), 1e-12) << i;
}

TEST(Roots, ClosedFormsKeepTheirOrder) {
  const C5Complex third = std::polar(1.0, kTwoPi / 3);
  // The quartics come in pairs about their centre: 1, 2, 3, 4 lie at 0.5 and 1.5 on either side of
  // 2.5, which gives 3, 2, 4, 1. For a leading coefficient of 0 the full form repeats the root, so
  // that the count still matches the written degree.
  const struct {
    const char* name;
    Polynomial<double> p;
    Roots plain, full;  // No full roots: the same.
  } cases[] = {
      {"real pair", {-1, 0, 1}, {1, -1}},
      {"complex pair", {1, 0, 1}, {kI, -kI}},
      {"three real", WithRoots({1, 2, 3}), {1, 2, 3}},
      {"one real", {-1, 0, 0, 1}, {1, third, std::conj(third)}},
      {"biquadratic", {4, 0, -5, 0, 1}, {1, -1, 2, -2}},
      {"symmetric quartic", WithRoots({1, 2, 3, 4}), {3, 2, 4, 1}},
      {"resolvent", WithRoots({1, 2, 3, 5}), {3, 2, 5, 1}},
      {"fourfold", WithRoots({1, 1, 1, 1}), {1, 1, 1, 1}},
      {"lost degree", {-4, 2, 0}, {2}, {2, 2}},
      {"negligible", {1e-16, 1e-16}, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ExpectRoots(C5PolyRoots(row.p), row.plain);
    ExpectRoots(C5PolyRootsFull(row.p), row.full.empty() ? row.plain : row.full);
  }
  // The plain quadratic formula would subtract two numbers that agree in about 13 digits and
  // divide the rest by 2e-13, which spoils the small root from the fourth digit or so.
  EXPECT_NEAR(C5PolyRoots(Polynomial<double>{-0.3, 1, 1e-13})[0].real(), 0.3, 1e-13);
}

TEST(Roots, ComplexSearch) {
  // The three ways to have no roots are told apart by the status. {2, 0} counts as a constant,
  // since its leading zero is dropped first.
  EXPECT_EQ(C5ComplexPolyRoots({}).status, RootStatus::kNoCoefficients);
  EXPECT_EQ(C5ComplexPolyRoots(Roots{0, 0}).status, RootStatus::kAllZero);
  EXPECT_EQ(C5ComplexPolyRoots(Roots{2, 0}).status, RootStatus::kConstant);
  // A zero constant term stands for a root at 0, and such roots come last.
  ExpectRoots(C5ComplexPolyRoots(Roots{0, -1, 0, 1}).roots, {1, -1, 0});
  ExpectRoots(C5ComplexPolyRoots(Roots{1, 0, 1, 0}).roots, {kI, -kI});
  ExpectRoots(C5ComplexPolyRoots(Roots{0, 0, 0, 1}).roots, {0, 0, 0});

  for (int degree = 3; degree <= 12; ++degree) {
    std::vector<double> reals;
    // The real roots lie 0.7 apart, and the last term moves them a little for each degree. The
    // factor x² - 2x + 5 adds the pair 1 ± 2i.
    for (int k = 2; k < degree; ++k) reals.push_back(0.7 * k - 4 + 0.01 * degree);
    const Polynomial<double> p = C5PolyMultiply(WithRoots(reals), {5, -2, 1});
    Roots wanted(reals.begin(), reals.end());
    wanted.insert(wanted.end(), {1.0 + 2.0 * kI, 1.0 - 2.0 * kI});
    const Roots found = C5ComplexPolyRoots(Roots(p.begin(), p.end())).roots;
    for (const C5Complex& root : wanted) {
      // The order is left open here. The roots are far further apart than 1e-9, so a count of
      // exactly one rules out both a missing root and a doubled one.
      const auto isIt = [&](const C5Complex& z) { return std::abs(z - root) < 1e-9; };
      EXPECT_EQ(std::ranges::count_if(found, isIt), 1) << degree << root;
    }
  }
  EXPECT_EQ(C5ComplexPolyRoots(Roots{1, NAN, 1, 1}).roots.size(), 3u);  // It ends.
}

TEST(Roots, RealRootsSurviveATinyLeadingCoefficient) {
  for (const double lead : {0.0, 1e-17, 1e-9, 2e-6}) {
    Polynomial<double> p = WithRoots({0.75, 0.25, 0.5});
    // The extra term adds a root near -1 / lead, for 1e-9 about a billion away, which must not
    // spoil the near ones. The range leaves out 0.25.
    p.push_back(lead);
    const std::vector<double> roots = RealRootsIn(p, {0.3, 1});
    ASSERT_EQ(roots.size(), 2u);
    // The leading term itself moves this root, by about 2e-6 at the largest lead, so the place is
    // checked loosely and the residual below tightly.
    EXPECT_NEAR(roots[0], 0.5, 1e-4);
    for (const double root : roots) EXPECT_NEAR(C5PolyEval(p, root), 0, 1e-15);
  }
}

TEST(Polynomial, RangesAndIntervals) {
  // The low end is at x = 0, inside the range; the ends alone would give 3 twice.
  EXPECT_EQ(C5PolyRange({-1, 0, 1}, {-2, 2}), (Interval{-1, 3}));
  EXPECT_EQ(C5PolyRange({7}, {0, 1}), (Interval{7, 7}));
  // x / (1 + x²) is -0.4 at the left end and has its peak of 0.5 at x = 1, while the right end
  // gives only 9 / 82.
  const Interval quotient = C5PolyRationalRange({0, 1}, {1, 0, 1}, {-0.5, 9});
  EXPECT_NEAR(quotient.low, -0.4, 1e-15);
  EXPECT_NEAR(quotient.high, 0.5, 1e-15);
  // A value on an inner break belongs to either neighbour: 1 goes to the interval above it and 2
  // to the one below. Outside the breaks the index is -1.
  for (const auto& [value, index] : {std::pair{0.0, 0}, {1, 1}, {2, 1}, {3, 2}, {3.5, -1}}) {
    EXPECT_EQ(C5FindInterval(std::array{0.0, 1.0, 2.0, 3.0}, value), index);
  }
}

TEST(Polynomial, ConstructionsReproduceTheirSource) {
  // The new parameter runs from 0 to 1 over the range: (2 + 2t)² = 4 + 8t + 4t².
  EXPECT_EQ(C5PolyReparam<double>({0, 0, 1}, {2, 4}), (Polynomial<double>{4, 8, 4}));
  const auto expectSame = [](const Polynomial<double>& found, const Polynomial<double>& wanted) {
    ASSERT_EQ(found.size(), wanted.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], wanted[i], 1e-10) << i;
  };
  const Polynomial<double> quintic{1, -2, 3, 0.5, -1, 0.25}, cubic{1, -2, 3, 0.5};
  const auto a = C5PolyDerivs<2>(quintic, 1), b = C5PolyDerivs<2>(quintic, 3);
  // Value, slope and second derivative at both ends are six conditions, which fix a quintic. The
  // derivatives are by the old parameter, so the length 2 is needed to scale them to the unit
  // range.
  expectSame(C5HermiteQuintic(2, a[0], b[0], a[1], b[1], a[2], b[2]),
             C5PolyReparam(quintic, {1, 3}));
  const auto c = C5PolyDerivs<1>(cubic, 1), d = C5PolyDerivs<1>(cubic, 3);
  expectSame(C5HermiteCubic(2, c[0], d[0], c[1], d[1]), C5PolyReparam(cubic, {1, 3}));
  std::array<double, 6> samples;
  // Six values at 0, 0.2 and so on up to 1 fix the six coefficients.
  for (int i = 0; i < 6; ++i) samples[i] = C5PolyEval(quintic, 0.2 * i);
  expectSame(C5FitQuinticSamples(samples), quintic);
}

}  // namespace
}  // namespace quilmora::poly
