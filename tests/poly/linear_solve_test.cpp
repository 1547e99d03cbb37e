// linear_solve_test.cpp: the dense solvers and the guarded scaling.
#include <gtest/gtest.h>

#include "poly/linear_solve.h"

namespace quilmora::poly {
namespace {

// Entries are given row by row: in a matrix of two columns the fifth, k = 4, goes to row 2, column
// 0. The caller must not give more entries than the matrix holds.
nurbs::Matrix Of(int rows, int columns, std::initializer_list<double> entries) {
  nurbs::Matrix m(rows, columns);
  int k = 0;
  for (const double entry : entries) m(k / columns, k % columns) = entry, ++k;
  return m;
}

TEST(LinearSolve, GaussJordanLeavesTheInverseAndTheSolutions) {
  // Zero on the diagonal and a large entry off it, so that only full pivoting keeps it exact.
  const nurbs::Matrix original = Of(3, 3, {0, 2, 1, 1, 0, 3, 4, 1, 0});
  // The solver works in place and leaves the inverse in a and the solutions in b, so the original
  // is kept for the checks.
  nurbs::Matrix a = original, b = Of(3, 2, {3, 1, 4, 0, 5, 2});
  ASSERT_EQ(C5GaussJordan(a, b), 0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double product = 0;
      for (int k = 0; k < 3; ++k) product += original(i, k) * a(k, j);
      EXPECT_NEAR(product, i == j ? 1 : 0, 1e-14) << i << " " << j;
    }
    // The right-hand sides are overwritten by now, so each solution is multiplied back. The first
    // is (1, 1, 1), whose row sums are 3, 4 and 5.
    for (int column = 0; column < 2; ++column) {
      double image = 0;
      for (int k = 0; k < 3; ++k) image += original(i, k) * b(k, column);
      EXPECT_NEAR(image, (column == 0 ? std::array{3, 4, 5} : std::array{1, 0, 2})[i], 1e-14);
    }
  }
  const std::optional<nurbs::Matrix> inverse = C5InvertMatrix(original);
  ASSERT_TRUE(inverse);
  // The inverter must agree with the solver to within a few units in the last place.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ((*inverse)(i, j), a(i, j));
}

TEST(LinearSolve, SingularMatricesAreRefused) {
  struct Case {
    const char* name;
    nurbs::Matrix a;
    bool invertible;  // By the inverter, which accepts any pivot above 0.
  };
  const Case cases[] = {
      {"rows in proportion", Of(2, 2, {1, 2, 2, 4}), false},
      {"zero", Of(2, 2, {0, 0, 0, 0}), false},
      {"pivots below 1e-40", Of(2, 2, {1e-41, 0, 0, 1e-41}), true},
  };
  for (const Case& test : cases) {
    // The solver gets a copy because it overwrites its matrix; the inverter then sees the entries
    // as the table gives them.
    nurbs::Matrix a = test.a, b(2, 1);
    EXPECT_EQ(C5GaussJordan(a, b), kSingular) << test.name;
    EXPECT_EQ(C5InvertMatrix(test.a).has_value(), test.invertible) << test.name;
  }
}

TEST(LinearSolve, NormalizeLeavesAVectorShorterThanItsGuard) {
  Vec3 tiny{1e-12, 0, 0};
  EXPECT_EQ(C5Normalize(tiny), -1);
  EXPECT_EQ(tiny, (Vec3{1e-12, 0, 0}));
  // The length is 5e-11, above the guard, so the vector is scaled to 1. The one before, 1e-12
  // long, comes back unchanged with -1.
  Vec3 small{0, 3e-11, 4e-11};
  EXPECT_EQ(C5Normalize(small), 0);
  EXPECT_NEAR(Distance(small, {0, 0.6, 0.8}), 0, 1e-15);
}

}  // namespace
}  // namespace quilmora::poly
