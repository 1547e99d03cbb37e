// spline_form.h: splines as flat arrays, the way both the C interface and transmit files hold them.
#pragma once
#include "kernel/store/error.h"
#include "nurbs/hpoint.h"
#include "nurbs/knot_vector.h"

namespace quilmora::kernel {

struct DistinctKnots {
  explicit DistinctKnots(const nurbs::KnotVector& knots) {
    for (const nurbs::KnotRun& run : knots.Runs()) {
      values.push_back(run.value);
      multiplicities.push_back(run.multiplicity);
    }
  }

  std::vector<double> values;
  std::vector<int> multiplicities;
};

// A vertex is its coordinates times its weight, and then the weight if it is rational.
struct VertexLayout {
  int dimension;
  bool rational;

  static VertexLayout Checked(int size, bool rational) {
    Require(size == 2 + rational || size == 3 + rational, PK_ERROR_bad_geometry,
            "a spline has neither two nor three dimensions");
    return {size - rational, rational};
  }

  int Size() const { return dimension + rational; }

  std::vector<double> Pack(std::span<const nurbs::HPoint> points) const {
    std::vector<double> flat;
    flat.reserve(points.size() * Size());
    for (const nurbs::HPoint& point : points) {
      flat.insert(flat.end(), {point.x, point.y});
      if (dimension == 3) flat.push_back(point.z);
      if (rational) flat.push_back(point.w);
    }
    return flat;
  }

  std::vector<nurbs::HPoint> Unpack(std::span<const double> flat) const {
    std::vector<nurbs::HPoint> points;
    points.reserve(flat.size() / Size());
    for (; std::ssize(flat) >= Size(); flat = flat.subspan(Size()))
      points.push_back(
          {flat[0], flat[1], dimension == 3 ? flat[2] : 0, rational ? flat[dimension] : 1});
    return points;
  }
};

}  // namespace quilmora::kernel
