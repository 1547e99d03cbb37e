// lazy_fit.h: a costly function of one parameter, replaced piece by piece with polynomials.
//
// A blend rests on an intersection of offsets, which may rest on further blends, and each level is
// solved by iteration. With every level fitted, the costs add up where they would multiply.
#pragma once
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <span>

#include "kernel/geometry/curve.h"

namespace quilmora::kernel {

// Threads may evaluate one fit together. Each piece is fitted from the function's values at its
// own nodes alone, so a piece, and so every answer, is the same whatever was asked before it.
class LazyFit {
 public:
  // Gives the values at the parameters of one piece, in the order given, each with a hint of where
  // it was found (a foot's parameters, say). It is told which span between the breaks is meant,
  // since derivatives may jump at them, and the hint at the first parameter from the piece that
  // this one halves, if any: that piece has the same parameter among its own.
  using Function =
      std::function<void(std::size_t span, std::span<const double> ts, std::optional<Vec2> start,
                         std::span<Vec3> values, std::span<Vec2> hints)>;

  LazyFit() = default;
  // `pure`: each value depends on its parameter alone, not on the hint it started from, so a
  // piece may take the values at the nodes it shares with the piece it halves.
  LazyFit(std::vector<double> breaks, double tolerance, Function function, bool pure = false);

  // How many values the function has been asked for.
  std::size_t Evaluations() const;

  // Fits the piece that holds `t` on first use. Beyond the breaks it goes straight on.
  CurvePoint Evaluate(double t) const;

 private:
  static constexpr int kDegree = 8;

  struct Piece {
    std::array<Vec3, kDegree + 1> coefficients;  // Of Chebyshev polynomials.
    std::array<Vec2, kDegree + 1> hints;
    std::array<double, kDegree + 1> ts;
    std::array<Vec3, kDegree + 1> values;
    double error = 0;
    bool halved = false;
    mutable std::array<std::atomic<const Piece*>, 2> halves{};
  };

  // Pieces are published through the atomic slots once whole, and live as long as the fit.
  struct Pieces {
    std::mutex lock;
    std::vector<std::atomic<const Piece*>> spans;
    std::deque<Piece> made;
    std::size_t evaluations = 0;
  };

  const Piece* Grow(std::atomic<const Piece*>& slot, std::size_t span, Interval range, int depth,
                    const Piece* parent, bool upper) const;

  std::vector<double> breaks_;
  double tolerance_ = 0;
  Function function_;
  bool pure_ = false;
  std::unique_ptr<Pieces> pieces_;
};

}  // namespace quilmora::kernel
