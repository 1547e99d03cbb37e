// lazy_fit.h: a costly function of one parameter, replaced piece by piece with polynomials.
//
// A blend rests on an intersection of offsets, which may rest on further blends, and each level is
// solved by iteration. With every level fitted, the costs add up where they would multiply.
#pragma once
#include <array>
#include <functional>

#include "kernel/geometry/curve.h"

namespace quilmora::kernel {

class LazyFit {
 public:
  // Is told which span between the breaks is meant, since derivatives may jump at them.
  using Function = std::function<Vec3(std::size_t span, double t)>;

  LazyFit() = default;
  LazyFit(std::vector<double> breaks, double tolerance, Function function);

  // Fits the piece that holds `t` on first use. Beyond the breaks it goes straight on.
  CurvePoint Evaluate(double t) const;

 private:
  static constexpr int kDegree = 8;

  struct Piece {
    std::array<Vec3, kDegree + 1> coefficients;  // Of Chebyshev polynomials.
    double error = 0;
    bool halved = false;
    std::array<std::unique_ptr<Piece>, 2> halves;
  };

  std::unique_ptr<Piece> Fit(std::size_t span, Interval range, int depth, double parentError) const;

  std::vector<double> breaks_;
  double tolerance_ = 0;
  Function function_;
  mutable std::vector<std::unique_ptr<Piece>> spans_;
};

}  // namespace quilmora::kernel
