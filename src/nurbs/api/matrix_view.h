// matrix_view.h: an exported matrix record as the library's matrix algorithms want to see it.
#pragma once
#include "nurbs/api/bridge.h"

namespace quilmora::nurbs::api {

class MatrixView {
 public:
  explicit MatrixView(const NurbsMatrix* record) : m_(*record) {}

  int Rows() const { return m_.r + 1; }
  int Columns() const { return m_.c + 1; }
  // How far from the diagonal entries are stored.
  int Reach() const { return m_.kind == NURBS_BANDED ? m_.width / 2 : std::max(m_.r, m_.c); }
  // The entries of row i that the kind of matrix gives a meaning.
  int First(int i) const { return m_.kind == NURBS_UPPER ? i : std::max(0, i - Reach()); }
  int Last(int i) const { return std::min(m_.c, m_.kind == NURBS_LOWER ? i : i + Reach()); }

  double& operator()(int i, int j) const {
    return m_.rows[i][m_.kind == NURBS_BANDED ? j - i + Reach() : j];
  }
  double ValueOrZero(int i, int j) const {
    return j >= First(i) && j <= Last(i) ? (*this)(i, j) : 0;
  }

  // Sets each meaningful entry to entry(i, j).
  template <class Entry>
  void Fill(Entry&& entry) const {
    for (int i = 0; i < Rows(); ++i) {
      for (int j = First(i); j <= Last(i); ++j) (*this)(i, j) = entry(i, j);
    }
  }

 private:
  NurbsMatrix m_;
};

// Forward and back substitution with a matrix from M_ludcmp; throws if its shape does not fit.
void Substitute(const NurbsMatrix* lu, std::span<HPoint> sides);

}  // namespace quilmora::nurbs::api
