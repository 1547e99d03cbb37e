// knot_vectors.cpp: knot vectors in their stored form, as shapes.h declares them.
#include "writer-v5/geometry/shapes.h"

#include <numeric>

namespace quilmora::writer {

SpanParameter FindKnotSpan(std::span<const double> knots, double t) {
  const auto above = std::upper_bound(knots.begin() + 1, knots.end(), t);
  const int span = static_cast<int>(above - knots.begin());
  if (above == knots.end()) return {span - 1, above[-1] - above[-2]};
  return {span, std::max(t - above[-1], 0.0)};
}

long long KnotVector::PoleCount() const {
  return std::accumulate(multiplicities.begin(), multiplicities.end(), 0LL) - degree - 1;
}

}  // namespace quilmora::writer
