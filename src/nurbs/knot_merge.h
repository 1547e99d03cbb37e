// knot_merge.h: bringing several lists of knots to one.
#pragma once
#include <span>
#include <vector>

namespace quilmora::nurbs {

// Knots of different curves that lie closer than this become one.
inline constexpr double kKnotMergeTolerance = 1e-8;

// The smallest sorted list that contains every one of `lists`. Knots less than `tolerance` apart
// are first given one value, in the lists themselves: the smallest of them, or the common end.
std::vector<double> MergeKnots(std::span<std::vector<double>> lists, double tolerance);

// What must be inserted into `knots` to give `common`; both are sorted.
std::vector<double> MissingKnots(std::span<const double> knots, std::span<const double> common);

}  // namespace quilmora::nurbs
