// lu.h: LU decomposition, for any matrix type whose (i, j) gives a reference to an entry.
#pragma once
#include <algorithm>
#include <span>
#include <vector>

#include "nurbs/error.h"

namespace quilmora::nurbs {

class Matrix {
 public:
  Matrix(int rows, int columns)
      : rows_(rows), columns_(columns), entries_(static_cast<std::size_t>(rows) * columns) {}
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  double& operator()(int i, int j) { return entries_[Index(i, j)]; }
  double operator()(int i, int j) const { return entries_[Index(i, j)]; }

 private:
  std::size_t Index(int i, int j) const { return static_cast<std::size_t>(i) * columns_ + j; }

  int rows_, columns_;
  std::vector<double> entries_;
};

// Square, holding the entries with |i - j| <= reach.
class BandMatrix {
 public:
  BandMatrix(int size, int reach) : band_(size, 2 * reach + 1) {}
  int Rows() const { return band_.Rows(); }
  int Reach() const { return band_.Columns() / 2; }
  double& operator()(int i, int j) { return band_(i, j - i + Reach()); }
  double operator()(int i, int j) const { return band_(i, j - i + Reach()); }

 private:
  Matrix band_;
};

// Clears column k below the diagonal as far as row and column `last`, keeping the factors.
template <class Square>
void Eliminate(Square& a, int k, int last) {
  for (int i = k + 1; i <= last; ++i) {
    const double factor = a(i, k) /= a(k, k);
    for (int j = k + 1; j <= last; ++j) a(i, j) -= factor * a(k, j);
  }
}

// In place, without row exchanges, which B-spline collocation matrices do not need. Touches only
// entries within `reach` of the diagonal.
template <class Square>
void DecomposeLu(Square& a, int reach) {
  for (int k = 0; k + 1 < a.Rows(); ++k) {
    Require(std::abs(a(k, k)) >= kPivotTolerance, ErrorCode::kSingular, "the matrix is singular",
            "M_LUDCMP");
    Eliminate(a, k, std::min(a.Rows() - 1, k + reach));
  }
}

// Turns right-hand sides into solutions: `width` systems at once, stored row by row.
template <class Square, class Value>
void SolveLu(const Square& lu, int reach, std::span<Value> sides, std::size_t width = 1,
             const char* routine = "M_FORBAC") {
  const int n = lu.Rows();
  const auto subtract = [&](int i, int k) {
    const double factor = lu(i, k);
    if (factor == 0) return;
    for (std::size_t j = 0; j < width; ++j) sides[i * width + j] -= factor * sides[k * width + j];
  };
  for (int i = 0; i < n; ++i) {
    for (int k = std::max(0, i - reach); k < i; ++k) subtract(i, k);
  }
  for (int i = n - 1; i >= 0; --i) {
    Require(CanDivide(1, lu(i, i)), ErrorCode::kSingular, "the matrix is singular", routine);
    for (int k = i + 1; k <= std::min(n - 1, i + reach); ++k) subtract(i, k);
    for (Value& value : sides.subspan(i * width, width)) value = value / lu(i, i);
  }
}

// In place, with scaled partial pivoting. Entry k of the result is the row exchanged with row k.
template <class Square>
std::vector<int> DecomposePivoted(Square& a, double smallestPivot = kPivotTolerance) {
  const int n = a.Rows();
  const auto check = [smallestPivot](double pivot) {
    Require(std::abs(pivot) >= smallestPivot, ErrorCode::kSingular, "the matrix is singular",
            "M_LUDPIV");
  };
  std::vector<double> largest(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) largest[i] = std::max(largest[i], std::abs(a(i, j)));
    check(largest[i]);
  }
  std::vector<int> exchanges(n);
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::abs(a(i, k)) / largest[i] >= std::abs(a(pivot, k)) / largest[pivot]) pivot = i;
    }
    exchanges[k] = pivot;
    for (int j = 0; j < n; ++j) std::swap(a(k, j), a(pivot, j));
    std::swap(largest[k], largest[pivot]);
    check(a(k, k));
    Eliminate(a, k, n - 1);
  }
  return exchanges;
}

template <class Square, class Value>
void SolvePivoted(const Square& lu, std::span<const int> exchanges, std::span<Value> side) {
  for (int k = 0; k < lu.Rows(); ++k) std::swap(side[k], side[exchanges[k]]);
  SolveLu(lu, lu.Rows(), side, 1, "M_RAFBPV");
}

// The x that minimises |a x - b|, through the normal equations.
template <class Tall>
std::vector<double> LeastSquares(const Tall& a, std::span<const double> b) {
  Matrix normal(a.Columns(), a.Columns());
  std::vector<double> x(a.Columns());
  for (int k = 0; k < a.Rows(); ++k) {
    for (int i = 0; i < a.Columns(); ++i) {
      x[i] += a(k, i) * b[k];
      for (int j = 0; j < a.Columns(); ++j) normal(i, j) += a(k, i) * a(k, j);
    }
  }
  const std::vector<int> exchanges = DecomposePivoted(normal);
  SolvePivoted(normal, exchanges, std::span(x));
  return x;
}

}  // namespace quilmora::nurbs
