// polygon_fill.cpp: a sweep from top to bottom cuts the polygon into pieces monotone in y, each
// piece is triangulated along its two chains, and diagonals are then turned until the
// triangulation is Delaunay within the rings.
#include "kernel/geometry/polygon_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "kernel/geometry/turn_diagonals.h"

namespace quilmora::kernel {
namespace {

using Triangle = std::array<int, 3>;

double Turn(Vec2 a, Vec2 b, Vec2 c) { return Cross(b - a, c - a); }

// The sweep's order: higher first, and leftmost first along a level.
bool Above(Vec2 a, Vec2 b) { return a.y > b.y || (a.y == b.y && a.x < b.x); }

// A number's bits as a key whose unsigned order is the number's, both zeros alike.
std::uint64_t OrderKey(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value + 0.0);
  return bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63;
}

// The points' indices in the sweep's order, points alike by index. A sort by comparison would
// grow as n log n with a plate's hundreds of thousands of points; two stable sorts by digits, by
// x and then by y, grow as n.
std::vector<int> SweepOrder(std::span<const Vec2> points) {
  const int n = static_cast<int>(points.size());
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n < 256) {
    std::ranges::sort(order, [&](int a, int b) {
      return Above(points[a], points[b]) || (!Above(points[b], points[a]) && a < b);
    });
    return order;
  }
  // The keys by point, in an array half the size of the points'.
  constexpr int kBits = 11, kPasses = (64 + kBits - 1) / kBits;
  constexpr std::uint64_t kDigit = (std::uint64_t{1} << kBits) - 1;
  std::vector<std::uint64_t> keys(n);
  std::vector<int> spare(n);
  const auto sortByKeys = [&] {
    std::vector<std::array<int, kDigit + 1>> counts(kPasses);
    for (const std::uint64_t key : keys)
      for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][key >> (kBits * pass) & kDigit];
    for (int pass = 0; pass < kPasses; ++pass) {
      std::array<int, kDigit + 1>& count = counts[pass];
      if (std::ranges::find(count, n) != count.end()) continue;  // One digit for all.
      int sum = 0;
      for (int& c : count) sum += std::exchange(c, sum);
      for (const int i : order) spare[count[keys[i] >> (kBits * pass) & kDigit]++] = i;
      order.swap(spare);
    }
  };
  for (int i = 0; i < n; ++i) keys[i] = OrderKey(points[i].x);
  sortByKeys();
  for (int i = 0; i < n; ++i) keys[i] = ~OrderKey(points[i].y);  // Higher first.
  sortByKeys();
  return order;
}

// The polygon as rings of points, each turning with the region on its left.
struct Rings {
  std::span<const Vec2> points;
  std::vector<int> next, previous;
};

// Pieces of a polygon, each by its corners anticlockwise, one after another.
struct Pieces {
  std::vector<int> corners;
  std::vector<std::size_t> ends;
};

// Cuts the region into pieces monotone in y; nothing if the sweep meets what a polygon cannot hold.
class Monotone {
 public:
  explicit Monotone(const Rings& rings) : rings_(rings) {}

  std::optional<Pieces> Cut() {
    const std::span<const Vec2> points = rings_.points;
    const int n = static_cast<int>(points.size());
    const std::vector<int> order = SweepOrder(points);
    helper_.assign(n, -1);
    crossing_.assign(n, false);
    merge_.assign(n, false);
    for (const int v : order) {
      const int p = rings_.previous[v], q = rings_.next[v];
      const bool pBelow = Above(points[v], points[p]), qBelow = Above(points[v], points[q]);
      const bool convex = Turn(points[p], points[v], points[q]) > 0;
      merge_[v] = !pBelow && !qBelow && !convex;
    }
    for (const int v : order) {
      if (points[v].y != sweep_ || std::signbit(points[v].y) != std::signbit(sweep_)) {
        sweep_ = points[v].y;
        ++level_;
      }
      const int p = rings_.previous[v], q = rings_.next[v];
      const bool pBelow = Above(points[v], points[p]), qBelow = Above(points[v], points[q]);
      const bool convex = Turn(points[p], points[v], points[q]) > 0;
      // The edge from v is named v; the edge into it, p.
      if (pBelow && qBelow) {
        if (!convex && !Split(v)) return std::nullopt;
        Insert(v);
      } else if (!pBelow && !qBelow) {
        if (!End(v, p)) return std::nullopt;
        if (!convex && !Left(v)) return std::nullopt;
      } else if (!pBelow) {  // Going down: the region lies to its right.
        if (!End(v, p)) return std::nullopt;
        Insert(v);
      } else if (!Left(v)) {
        return std::nullopt;
      }
    }
    return Trace();
  }

 private:
  // The edges crossing the sweep line, left to right; only those with the region on their right.
  // Few cross it at once, even where a face has thousands of holes, so a sorted array beats a tree.
  struct Order {
    using is_transparent = void;
    Monotone* owner;
    bool operator()(int a, int b) const {
      const double xa = owner->CrossingX(a), xb = owner->CrossingX(b);
      if (xa != xb) return xa < xb;
      const double sa = owner->Slope(a), sb = owner->Slope(b);
      if (sa != sb) return sa < sb;
      return a < b;
    }
    bool operator()(int a, double x) const { return owner->CrossingX(a) < x; }
    bool operator()(double x, int a) const { return x < owner->CrossingX(a); }
  };

  // Where an edge crosses the sweep line, found once for each level: a search of the crossing
  // edges asks of the same few edges at each corner along a level. Kept for as many edges as
  // cross at once, by the edge's number.
  double CrossingX(int edge) {
    Crossing& known = crossings_[static_cast<std::size_t>(edge) % crossings_.size()];
    if (known.edge != edge || known.level != level_) known = {edge, level_, XAt(edge)};
    return known.x;
  }

  // A level edge lies on the sweep line only at its left end's turn.
  double XAt(int edge) const {
    const Vec2 a = rings_.points[edge], b = rings_.points[rings_.next[edge]];
    if (a.y == b.y) return std::min(a.x, b.x);
    const double t = std::clamp((sweep_ - a.y) / (b.y - a.y), 0.0, 1.0);
    return a.x + t * (b.x - a.x);
  }
  // How far it runs along x as it falls.
  double Slope(int edge) const {
    const Vec2 a = rings_.points[edge], b = rings_.points[rings_.next[edge]];
    if (a.y == b.y) return kInfinity;
    return (a.x - b.x) / (a.y - b.y);
  }

  void Insert(int v) {
    status_.insert(std::ranges::lower_bound(status_, v, Order{this}), v);
    crossing_[v] = true;
    helper_[v] = v;
  }

  // The edge into v ends there.
  bool End(int v, int p) {
    if (!crossing_[p]) return false;
    if (merge_[helper_[p]]) diagonals_.emplace_back(v, helper_[p]);
    auto at = std::ranges::lower_bound(status_, p, Order{this});
    if (at == status_.end() || *at != p)
      at = std::ranges::find(status_, p);  // Out of order by rounding.
    status_.erase(at);
    crossing_[p] = false;
    return true;
  }

  // The edge next left of v takes v as its helper.
  bool Left(int v) {
    const auto right =
        std::lower_bound(status_.begin(), status_.end(), rings_.points[v].x, Order{this});
    if (right == status_.begin()) return false;
    const int edge = *std::prev(right);
    if (merge_[helper_[edge]]) diagonals_.emplace_back(v, helper_[edge]);
    helper_[edge] = v;
    return true;
  }

  bool Split(int v) {
    const auto right =
        std::lower_bound(status_.begin(), status_.end(), rings_.points[v].x, Order{this});
    if (right == status_.begin()) return false;
    const int edge = *std::prev(right);
    diagonals_.emplace_back(v, helper_[edge]);
    helper_[edge] = v;
    return true;
  }

  // The faces that the rings and diagonals bound, each walked with it on the left: at each corner
  // the walk takes the first side clockwise from the one it came along.
  std::optional<Pieces> Trace() {
    const std::span<const Vec2> points = rings_.points;
    const int n = static_cast<int>(points.size());
    for (auto& [a, b] : diagonals_)
      if (a > b) std::swap(a, b);
    std::ranges::sort(diagonals_);
    diagonals_.erase(std::unique(diagonals_.begin(), diagonals_.end()), diagonals_.end());
    std::erase_if(diagonals_, [&](const std::pair<int, int>& diagonal) {
      const auto [a, b] = diagonal;
      return a == b || b == rings_.next[a] || b == rings_.previous[a];
    });
    // Each corner's sides, anticlockwise, in one list.
    std::vector<int> first(n + 1, 2);
    first[0] = 0;
    for (const auto& [a, b] : diagonals_) ++first[a + 1], ++first[b + 1];
    for (int v = 0; v < n; ++v) first[v + 1] += first[v];
    std::vector<int> sides(first[n]), filled(first.begin(), first.end() - 1);
    for (int v = 0; v < n; ++v) {
      sides[filled[v]++] = rings_.next[v];
      sides[filled[v]++] = rings_.previous[v];
    }
    for (const auto& [a, b] : diagonals_) {
      sides[filled[a]++] = b;
      sides[filled[b]++] = a;
    }
    const auto slot = [&](int v, int w) {
      return static_cast<int>(std::find(sides.begin() + first[v], sides.begin() + first[v + 1], w) -
                              sides.begin());
    };
    std::vector<bool> walked(sides.size(), false);
    for (int v = 0; v < n; ++v) {
      const Vec2 at = points[v];
      if (first[v + 1] - first[v] > 2)
        std::sort(sides.begin() + first[v], sides.begin() + first[v + 1], [&](int a, int b) {
          return std::atan2(points[a].y - at.y, points[a].x - at.x) <
                 std::atan2(points[b].y - at.y, points[b].x - at.x);
        });
      // Back along the ring is outside.
      walked[slot(v, rings_.previous[v])] = true;
    }
    Pieces pieces;
    for (int start = 0; start < n; ++start)
      for (int s = first[start]; s < first[start + 1]; ++s) {
        if (walked[s]) continue;
        const std::size_t begin = pieces.corners.size();
        int from = start, to = sides[s];
        walked[s] = true;
        pieces.corners.push_back(start);
        while (to != start) {
          if (pieces.corners.size() - begin > static_cast<std::size_t>(n)) return std::nullopt;
          pieces.corners.push_back(to);
          const int back = slot(to, from);
          const int onward = back == first[to] ? first[to + 1] - 1 : back - 1;
          if (walked[onward]) return std::nullopt;
          walked[onward] = true;
          from = to;
          to = sides[onward];
        }
        pieces.ends.push_back(pieces.corners.size());
      }
    return pieces;
  }

  const Rings& rings_;
  double sweep_ = 0;
  int level_ = 0;  // Counts the sweep line's levels so far.
  struct Crossing {
    int edge = -1, level = -1;
    double x = 0;
  };
  std::vector<Crossing> crossings_ = std::vector<Crossing>(4096);
  std::vector<int> status_;
  std::vector<int> helper_;
  std::vector<bool> crossing_;
  std::vector<bool> merge_;
  std::vector<std::pair<int, int>> diagonals_;
};

// A piece monotone in y, its corners anticlockwise, triangulated down its two chains.
bool FillMonotone(std::span<const Vec2> points, std::span<const int> piece,
                  std::vector<Triangle>& triangles) {
  const std::size_t m = piece.size();
  if (m < 3) return false;
  const auto higher = [&](int a, int b) { return Above(points[a], points[b]); };
  const std::size_t top = std::ranges::min_element(piece, higher) - piece.begin();
  const std::size_t bottom = std::ranges::max_element(piece, higher) - piece.begin();
  // Anticlockwise from the top runs the left chain down; from the bottom, the right chain up.
  std::vector<int> left, right;
  for (std::size_t i = top; i != bottom; i = (i + 1) % m) left.push_back(piece[i]);
  for (std::size_t i = (top + m - 1) % m; i != bottom; i = (i + m - 1) % m)
    right.push_back(piece[i]);
  std::vector<std::pair<int, bool>> sorted;  // Corner, and whether it is on the left chain.
  sorted.reserve(m);
  std::size_t l = 0, r = 0;
  while (l < left.size() || r < right.size()) {
    const bool takeLeft = r == right.size() || (l < left.size() && higher(left[l], right[r]));
    if (takeLeft) {
      sorted.emplace_back(left[l++], true);
    } else {
      sorted.emplace_back(right[r++], false);
    }
    if (sorted.size() > 1 && higher(sorted.back().first, sorted[sorted.size() - 2].first))
      return false;  // Not monotone.
  }
  sorted.emplace_back(piece[bottom], true);
  const auto add = [&](int a, int b, int c) {
    if (Turn(points[a], points[b], points[c]) < 0) std::swap(b, c);
    triangles.push_back({a, b, c});
  };
  std::vector<std::pair<int, bool>> stack{sorted[0], sorted[1]};
  for (std::size_t j = 2; j + 1 < m; ++j) {
    const auto [u, onLeft] = sorted[j];
    if (onLeft != stack.back().second) {
      for (std::size_t k = 0; k + 1 < stack.size(); ++k) add(u, stack[k].first, stack[k + 1].first);
      stack = {sorted[j - 1], sorted[j]};
    } else {
      std::pair<int, bool> last = stack.back();
      stack.pop_back();
      while (!stack.empty()) {
        const int before = stack.back().first;
        // The side from u to `before` lies within where the chain turns towards the piece.
        const double turn = onLeft ? Turn(points[before], points[last.first], points[u])
                                   : Turn(points[u], points[last.first], points[before]);
        if (turn <= 0) break;
        add(u, last.first, before);
        last = stack.back();
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(sorted[j]);
    }
  }
  const int lowest = sorted.back().first;
  for (std::size_t k = 0; k + 1 < stack.size(); ++k)
    add(lowest, stack[k].first, stack[k + 1].first);
  return true;
}

// Whether d lies within the circle through a, b and c, anticlockwise, by more than rounding.
bool InCircle(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const Vec2 ad = a - d, bd = b - d, cd = c - d;
  const double la = SquaredLength(ad), lb = SquaredLength(bd), lc = SquaredLength(cd);
  const double t1 = la * Cross(bd, cd), t2 = lb * Cross(cd, ad), t3 = lc * Cross(ad, bd);
  const double bound = 1e-12 * (std::abs(t1) + std::abs(t2) + std::abs(t3));
  return t1 + t2 + t3 > bound;
}

// Turns each diagonal of two triangles whose far corner lies within the other's circle until none
// does. The rings' sides have no triangle beyond them, and so stay.
void MakeDelaunay(std::span<const Vec2> points, std::vector<Triangle>& triangles) {
  TurnDiagonals(triangles, points, 20 * triangles.size() + 1000, [&](const Diagonal& diagonal) {
    return InCircle(points[diagonal.from], points[diagonal.to], points[diagonal.left],
                    points[diagonal.right]);
  });
}

}  // namespace

std::optional<std::vector<std::array<int, 3>>> FillRings(std::span<const std::vector<Vec2>> rings) {
  std::vector<Vec2> points;
  std::vector<std::size_t> firsts;
  std::vector<double> areas;
  for (const std::vector<Vec2>& ring : rings) {
    if (ring.size() < 3) return std::nullopt;
    firsts.push_back(points.size());
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      if (!IsFinite(ring[i])) return std::nullopt;
      area += Cross(ring[i], ring[(i + 1) % ring.size()]) / 2;
      points.push_back(ring[i]);
    }
    areas.push_back(area);
  }
  if (rings.empty()) return std::nullopt;
  const std::size_t outer =
      std::ranges::max_element(areas, {}, [](double a) { return std::abs(a); }) - areas.begin();
  const int n = static_cast<int>(points.size());
  Rings linked{points, std::vector<int>(n), std::vector<int>(n)};
  double expected = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const int first = static_cast<int>(firsts[r]), size = static_cast<int>(rings[r].size());
    // The outer ring anticlockwise and the holes clockwise keep the region on their left.
    const bool forward = (areas[r] > 0) == (r == outer);
    for (int i = 0; i < size; ++i) {
      const int at = first + i, after = first + (i + 1) % size;
      (forward ? linked.next[at] : linked.previous[at]) = after;
      (forward ? linked.previous[after] : linked.next[after]) = at;
    }
    expected += r == outer ? std::abs(areas[r]) : -std::abs(areas[r]);
  }
  if (!(expected > 0)) return std::nullopt;
  const auto pieces = Monotone(linked).Cut();
  if (!pieces) return std::nullopt;
  std::vector<Triangle> triangles;
  triangles.reserve(n + 2 * rings.size());
  std::size_t begin = 0;
  for (const std::size_t end : pieces->ends) {
    if (!FillMonotone(points, std::span(pieces->corners).subspan(begin, end - begin), triangles))
      return std::nullopt;
    begin = end;
  }
  // A polygon of n corners and h holes has n + 2h - 2 triangles, none turned over, which cover
  // its area once.
  if (triangles.size() != static_cast<std::size_t>(n) + 2 * (rings.size() - 1) - 2)
    return std::nullopt;
  double area = 0;
  for (const auto& [a, b, c] : triangles) {
    const double doubled = Turn(points[a], points[b], points[c]);
    if (!(doubled > 0)) return std::nullopt;
    area += doubled / 2;
  }
  if (std::abs(area - expected) > 1e-9 * expected) return std::nullopt;
  MakeDelaunay(points, triangles);
  return triangles;
}

}  // namespace quilmora::kernel
