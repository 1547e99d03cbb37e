// raised_corners.h: the knots and poles of a square spline net that is flat but for its corners.
#pragma once
#include <vector>

#include "common/vec.h"

namespace quilmora::test {

// Bicubic, `side` wide, its corners `rise` above the rest; its knots, with their multiplicities in
// `runs`, go from 0 to `span`. Its poles lie at the knots' averages, so that its parameters run
// evenly over the flat, but for its first and last rows along u, drawn `pull` inwards.
struct RaisedCorners {
  static constexpr int kDegree = 3, kPoles = 9;
  std::vector<double> knots;
  std::vector<int> runs;
  std::vector<Vec3> poles;  // The v index runs fastest.

  RaisedCorners(double side, double rise, double span, double pull = 0) {
    std::vector<double> all;
    for (int i = 0; i <= kPoles - kDegree; ++i) knots.push_back(span * i / (kPoles - kDegree));
    runs.assign(knots.size(), 1);
    runs.front() = runs.back() = kDegree + 1;
    for (std::size_t i = 0; i < knots.size(); ++i) all.insert(all.end(), runs[i], knots[i]);
    const auto place = [&](int i) {
      return (all[i + 1] + all[i + 2] + all[i + 3]) / kDegree * side / span;
    };
    for (int a = 0; a < kPoles; ++a)
      for (int b = 0; b < kPoles; ++b) {
        const bool corner = (a == 0 || a == kPoles - 1) && (b == 0 || b == kPoles - 1);
        const double inwards = a == 0 ? pull : a == kPoles - 1 ? -pull : 0;
        poles.push_back({place(a) + inwards, place(b), corner ? rise : 0});
      }
  }
};

}  // namespace quilmora::test
