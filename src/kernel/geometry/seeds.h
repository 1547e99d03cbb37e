// seeds.h: the search for a nearest point from the best few of many sampled points.
#pragma once
#include <algorithm>
#include <array>

#include "kernel/geometry/curve.h"

namespace quilmora::kernel {

// descend(seed) gives parameters and their distance from the target; the best parameters win.
// The nearest seed can lie on another branch, so several are tried unless one hits the target.
template <class Seed, class Descend>
auto BestFromSeeds(const std::vector<Seed>& seeds, const Vec3& target, Descend&& descend) {
  constexpr std::size_t kTries = 4;
  std::array<std::pair<double, std::size_t>, kTries> nearest;
  nearest.fill({kInfinity, 0});
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::pair entry(SquaredLength(seeds[i].point - target), i);
    if (!(entry.first < nearest.back().first)) continue;
    for (auto& held : nearest)
      if (entry < held) std::swap(entry, held);
  }

  auto best = descend(seeds[nearest[0].second]);
  for (std::size_t i = 1; i < std::min(kTries, seeds.size()) && best.second > kResolution; ++i) {
    const auto found = descend(seeds[nearest[i].second]);
    if (found.second < best.second) best = found;
  }
  return best.first;
}

}  // namespace quilmora::kernel
