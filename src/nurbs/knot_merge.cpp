// knot_merge.cpp: the union of knot lists, as multisets.
#include "nurbs/knot_merge.h"

#include <algorithm>
#include <iterator>

namespace quilmora::nurbs {

std::vector<double> MergeKnots(std::span<std::vector<double>> lists, double tolerance) {
  std::vector<double> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  if (all.empty()) return {};
  std::ranges::sort(all);

  // The smallest knot of each cluster.
  std::vector<double> leaders{all.front()};
  for (const double knot : all) {
    // Each knot is compared with its cluster's first knot, not its neighbour, so a chain cannot
    // grow: at tolerance 1, the knots 0, 0.6, 1.2 give leaders 0 and 1.2.
    if (knot - leaders.back() >= tolerance) leaders.push_back(knot);
  }

  std::vector<double> common;
  for (auto& list : lists) {
    for (double& knot : list) {
      const auto next = std::ranges::upper_bound(leaders, knot);
      // The last cluster takes its largest knot instead, so lists that end there share one exact
      // end.
      knot = next == leaders.end() ? all.back() : next[-1];
    }
    std::vector<double> merged;
    // Keeps the larger multiplicity of each value: {1, 1} with {1} gives {1, 1}.
    std::ranges::set_union(common, list, std::back_inserter(merged));
    common = std::move(merged);
  }
  return common;
}

std::vector<double> MissingKnots(std::span<const double> knots, std::span<const double> common) {
  std::vector<double> missing;
  std::ranges::set_difference(common, knots, std::back_inserter(missing));
  return missing;
}

}  // namespace quilmora::nurbs
