// seeds.h: the search for a nearest point from the best of many sampled points.
#pragma once
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "common/vec.h"

namespace quilmora::kernel {

// `At` is a curve's parameter or a surface's two.
template <class At>
struct Seed {
  At at;
  Vec3 point;
  double radius = 0;  // Of the piece of geometry that the seed stands for.
};

template <class PointAt>
std::vector<Seed<double>> SeedsAlong(const std::vector<double>& params, PointAt&& pointAt) {
  std::vector<Seed<double>> seeds;
  for (const double t : params) seeds.push_back({t, pointAt(t)});
  for (std::size_t i = 1; i < seeds.size(); ++i) {
    seeds[i].radius = Distance(seeds[i - 1].point, seeds[i].point) / 2;
    seeds[i - 1].radius = std::max(seeds[i - 1].radius, seeds[i].radius);
  }
  return seeds;
}

// A value made on first use, once, by whichever thread asks first; the others wait for it. A copy
// takes the value if it has been made.
template <class T>
class MadeOnce {
 public:
  MadeOnce() = default;
  MadeOnce(const MadeOnce& other) {
    if (other.made_.load(std::memory_order_acquire)) {
      value_ = other.value_;
      made_.store(true, std::memory_order_relaxed);
    }
  }
  MadeOnce& operator=(const MadeOnce& other) = delete;

  template <class Make>
  const T& Get(Make&& make) const {
    if (!made_.load(std::memory_order_acquire)) {
      const std::scoped_lock lock(lock_);
      if (!made_.load(std::memory_order_relaxed)) {
        value_ = make();
        made_.store(true, std::memory_order_release);
      }
    }
    return value_;
  }

 private:
  mutable std::mutex lock_;
  mutable std::atomic<bool> made_ = false;
  mutable T value_;
};

// descend(at) gives parameters and their distance from the target; the best parameters win.
//
// The nearest seeds can all lie on other branches, as on the next turns of a thread. So the search
// goes on for as long as some seed's piece might come much nearer than the best point so far.
template <class At, class Descend>
auto BestFromSeeds(const std::vector<Seed<At>>& seeds, const Vec3& target, Descend&& descend) {
  constexpr std::size_t kLeastTries = 3, kMostTries = 64;
  // A miss this small beside the size of a piece is a hit.
  constexpr double kHit = 1e-4;
  const auto squaredDistance = [&](const Seed<At>& seed) {
    return SquaredLength(seed.point - target);
  };
  const Seed<At>& nearest = *std::ranges::min_element(seeds, {}, squaredDistance);
  auto best = descend(nearest.at);
  const auto isHit = [&] { return !(best.second > kHit * nearest.radius); };
  if (isHit()) return best.first;

  std::vector<std::pair<double, const Seed<At>*>> others;
  for (const Seed<At>& seed : seeds)
    if (const double d = squaredDistance(seed); &seed != &nearest && !std::isnan(d))
      others.emplace_back(d, &seed);
  // The pairs are ordered by distance, then by place, so choosing the nearest few and sorting
  // only those gives the order that sorting all would. Choosing costs about one comparison a seed,
  // where a heap of the nearest costs several; a large spline has thousands of seeds.
  const std::size_t count = std::min(kMostTries, others.size());
  std::ranges::nth_element(others, others.begin() + count);
  std::ranges::sort(others.begin(), others.begin() + count);
  for (std::size_t i = 0; i < count && !isHit(); ++i) {
    const Seed<At>& seed = *others[i].second;
    if (i + 1 >= kLeastTries && std::sqrt(others[i].first) - seed.radius > best.second / 2)
      continue;
    const auto found = descend(seed.at);
    if (found.second < best.second) best = found;
  }
  return best.first;
}

}  // namespace quilmora::kernel
