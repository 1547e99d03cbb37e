// linear_solve.cpp: Gauss-Jordan elimination, which leaves the inverse in place of the matrix.
#include "poly/linear_solve.h"

#include <cmath>
#include <utility>
#include <vector>

namespace quilmora::poly {
namespace {

// Pivots on the largest entry left; false as soon as it is not above `least`.
bool Eliminate(nurbs::Matrix& a, nurbs::Matrix& b, double least) {
  const int n = a.Rows();
  std::vector<bool> used(n);
  std::vector<std::pair<int, int>> swaps;  // The row and the column of each pivot.
  for (int step = 0; step < n; ++step) {
    int row = -1, column = -1;
    double largest = -1;
    for (int i = 0; i < n; ++i) {
      if (used[i]) continue;
      for (int j = 0; j < n; ++j) {
        if (!used[j] && std::abs(a(i, j)) > largest)
          largest = std::abs(a(i, j)), row = i, column = j;
      }
    }
    if (!(largest > least)) return false;
    used[column] = true;
    if (row != column) {
      for (int j = 0; j < n; ++j) std::swap(a(row, j), a(column, j));
      for (int j = 0; j < b.Columns(); ++j) std::swap(b(row, j), b(column, j));
    }
    swaps.emplace_back(row, column);
    const double scale = 1 / a(column, column);
    a(column, column) = 1;
    for (int j = 0; j < n; ++j) a(column, j) *= scale;
    for (int j = 0; j < b.Columns(); ++j) b(column, j) *= scale;
    for (int i = 0; i < n; ++i) {
      if (i == column) continue;
      const double factor = a(i, column);
      a(i, column) = 0;
      for (int j = 0; j < n; ++j) a(i, j) -= factor * a(column, j);
      for (int j = 0; j < b.Columns(); ++j) b(i, j) -= factor * b(column, j);
    }
  }
  // The row exchanges become column exchanges of the inverse, undone in reverse.
  for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap) {
    if (swap->first == swap->second) continue;
    for (int i = 0; i < n; ++i) std::swap(a(i, swap->first), a(i, swap->second));
  }
  return true;
}

}  // namespace

int C5GaussJordan(nurbs::Matrix& a, nurbs::Matrix& b) {
  constexpr double kLeastPivot = 1e-40;
  return Eliminate(a, b, kLeastPivot) ? 0 : kSingular;
}

std::optional<nurbs::Matrix> C5InvertMatrix(const nurbs::Matrix& a) {
  nurbs::Matrix inverse = a, none(a.Rows(), 0);
  if (!Eliminate(inverse, none, 0)) return {};
  return inverse;
}

int C5Normalize(Vec3& v) {
  constexpr double kShortest = 1e-11;
  const double length = Length(v);
  if (!(length >= kShortest)) return -1;
  v = v / length;
  return 0;
}

}  // namespace quilmora::poly
