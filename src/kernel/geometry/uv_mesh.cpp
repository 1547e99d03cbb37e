// uv_mesh.cpp: ear clipping in (u, v), then splitting the edges along which the surface bends away.
#include "kernel/geometry/uv_mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "kernel/geometry/polygon_fill.h"
#include "kernel/geometry/turn_diagonals.h"
#include "kernel/topology/face_domain.h"

namespace quilmora::kernel {
namespace {

// Bisections of one segment of a fin, and rounds of splitting the triangles.
constexpr int kMostBisections = 12, kMostRounds = 10;
// Splitting stops before the mesh grows past this.
constexpr std::size_t kMostTriangles = 200'000;

using Polygon = std::vector<Vec2>;
using Triangle = UvMesh::Triangle;

double Turn(Vec2 a, Vec2 b, Vec2 c) { return Cross(b - a, c - a); }

double SignedArea(const Polygon& polygon) { return SignedAreaOf(polygon); }

// Appends the points after `from`, up to `to`, so that each chord stays near the fin.
void Cut(const Surface& surface, const Trace& trace, std::size_t segment, const Trace::Sample& from,
         const Trace::Sample& to, double chord, int depth, Polygon& out) {
  if (depth < kMostBisections) {
    const Trace::Sample middle = trace.At(segment, (from.t + to.t) / 2);
    const Vec3 halfway = (surface.Point(from.uv) + surface.Point(to.uv)) / 2;
    if (Distance(surface.Point(middle.uv), halfway) > chord) {
      Cut(surface, trace, segment, from, middle, chord, depth + 1, out);
      Cut(surface, trace, segment, middle, to, chord, depth + 1, out);
      return;
    }
  }
  out.push_back(to.uv);
}

Polygon PolygonOf(const Surface& surface, const LoopTrace& loop, double chord) {
  Polygon points;
  for (const Trace& trace : loop.traces) {
    points.push_back(trace.Start());
    for (std::size_t i = 0; i < trace.SegmentCount(); ++i)
      Cut(surface, trace, i, trace.samples[i], trace.samples[i + 1], chord, 0, points);
  }
  // Points that coincide make no ear.
  Polygon polygon;
  for (const Vec2 point : points)
    if (polygon.empty() || point != polygon.back()) polygon.push_back(point);
  while (polygon.size() > 1 && polygon.back() == polygon.front()) polygon.pop_back();
  return polygon;
}

bool Crosses(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  return Turn(a, b, c) * Turn(a, b, d) < 0 && Turn(c, d, a) * Turn(c, d, b) < 0;
}

bool CrossesAny(Vec2 a, Vec2 b, const Polygon& polygon) {
  for (std::size_t i = 0; i < polygon.size(); ++i)
    if (Crosses(a, b, polygon[i], polygon[(i + 1) % polygon.size()])) return true;
  return false;
}

// Joins each hole to the outer polygon along a cut that crosses no boundary, from the hole's point
// furthest along u to the nearest point that it sees, so that one polygon remains. `along`, if
// given, holds for each point whether the side that starts there lies on a loop, not on a cut.
Polygon Bridged(Polygon outer, std::vector<Polygon> holes, std::vector<bool>* along = nullptr) {
  const auto furthest = [](const Polygon& hole) {
    return std::ranges::max_element(hole, {}, &Vec2::x) - hole.begin();
  };
  std::ranges::sort(holes, [&](const Polygon& a, const Polygon& b) {
    return a[furthest(a)].x > b[furthest(b)].x;
  });
  std::vector<bool> sides(outer.size(), true);
  for (std::size_t h = 0; h < holes.size(); ++h) {
    const Polygon& hole = holes[h];
    const std::size_t from = furthest(hole);
    const Vec2 start = hole[from];
    std::vector<std::size_t> order(outer.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::sort(order, {}, [&](std::size_t i) { return SquaredLength(outer[i] - start); });
    std::size_t to = order.front();  // Where none is seen, as in a boundary that crosses itself.
    for (const std::size_t i : order) {
      const bool blocked = CrossesAny(start, outer[i], outer) ||
                           std::any_of(holes.begin() + h, holes.end(), [&](const Polygon& other) {
                             return CrossesAny(start, outer[i], other);
                           });
      if (!blocked) {
        to = i;
        break;
      }
    }
    Polygon joined(outer.begin(), outer.begin() + to + 1);
    std::vector<bool> joinedSides(sides.begin(), sides.begin() + to + 1);
    joinedSides.back() = false;
    for (std::size_t k = 0; k <= hole.size(); ++k) {
      joined.push_back(hole[(from + k) % hole.size()]);
      joinedSides.push_back(k < hole.size());
    }
    joined.insert(joined.end(), outer.begin() + to, outer.end());
    joinedSides.insert(joinedSides.end(), sides.begin() + to, sides.end());
    outer = std::move(joined);
    sides = std::move(joinedSides);
  }
  if (along) *along = std::move(sides);
  return outer;
}

// Ear clipping of a polygon that turns anticlockwise.
std::vector<Triangle> Clip(const Polygon& points) {
  const int n = static_cast<int>(points.size());
  std::vector<Triangle> triangles;
  if (n < 3) return triangles;
  std::vector<int> before(n), after(n);
  for (int i = 0; i < n; ++i) {
    before[i] = (i + n - 1) % n;
    after[i] = (i + 1) % n;
  }
  const auto isEar = [&](int a, int b, int c) {
    const Vec2 pa = points[a], pb = points[b], pc = points[c];
    if (Turn(pa, pb, pc) <= 0) return false;
    for (int k = after[c]; k != a; k = after[k]) {
      const Vec2 p = points[k];
      if (p == pa || p == pb || p == pc) continue;  // The two ends of a bridge.
      if (Turn(pa, pb, p) >= 0 && Turn(pb, pc, p) >= 0 && Turn(pc, pa, p) >= 0) return false;
    }
    return true;
  };
  const auto remove = [&](int b) {
    const int a = before[b], c = after[b];
    if (Turn(points[a], points[b], points[c]) > 0) triangles.push_back({a, b, c});
    after[a] = c;
    before[c] = a;
  };
  int left = n, at = 0, tried = 0;
  while (left > 3) {
    if (isEar(before[at], at, after[at])) {
      const int next = after[at];
      remove(at);
      at = next;
      --left;
      tried = 0;
    } else if (++tried > left) {
      // No ear: what is left is a sliver too thin to tell its sides apart, or crosses itself.
      const int next = after[at];
      remove(at);
      at = next;
      --left;
      tried = 0;
    } else {
      at = after[at];
    }
  }
  remove(at);
  return triangles;
}

std::uint64_t EdgeKey(int a, int b) {
  return static_cast<std::uint64_t>(std::min(a, b)) << 32 |
         static_cast<std::uint32_t>(std::max(a, b));
}

// Edges by their keys, with a value each, in open addressing: refining asks for every edge of the
// mesh each round, and a node apiece cost more than the tests that it kept.
class EdgeTable {
 public:
  EdgeTable() = default;
  // Room for `expected` edges before it grows: growing rehashes every edge held.
  explicit EdgeTable(std::size_t expected) {
    if (expected == 0) return;
    keys_.assign(std::max<std::size_t>(64, std::bit_ceil(2 * (expected + 1))), kEmpty);
    values_.assign(keys_.size(), 0);
  }

  // The value at `key`, and true if it was added, as `absent`, just now. The value's place holds
  // until the next addition.
  std::pair<int*, bool> TryEmplace(std::uint64_t key, int absent) {
    if (2 * (size_ + 1) > keys_.size()) Grow();
    std::size_t at = Home(key);
    while (keys_[at] != kEmpty && keys_[at] != key) at = (at + 1) & (keys_.size() - 1);
    const bool added = keys_[at] == kEmpty;
    if (added) {
      keys_[at] = key;
      values_[at] = absent;
      ++size_;
    }
    return {&values_[at], added};
  }

  const int* Find(std::uint64_t key) const {
    if (keys_.empty()) return nullptr;
    for (std::size_t at = Home(key); keys_[at] != kEmpty; at = (at + 1) & (keys_.size() - 1))
      if (keys_[at] == key) return &values_[at];
    return nullptr;
  }
  bool Contains(std::uint64_t key) const { return Find(key) != nullptr; }
  std::size_t Size() const { return size_; }

  template <class Drops>
  void EraseIf(const Drops& drops) {
    std::vector<std::uint64_t> keys = std::exchange(keys_, {});
    std::vector<int> values = std::exchange(values_, {});
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty && !drops(keys[i])) *TryEmplace(keys[i], values[i]).first = values[i];
  }

 private:
  // No edge joins a corner to itself, and corners are ints.
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  std::size_t Home(std::uint64_t key) const {
    const std::uint64_t mixed = key * 0x9E3779B97F4A7C15U;
    return static_cast<std::size_t>(mixed ^ mixed >> 32) & (keys_.size() - 1);
  }

  void Grow() {
    std::vector<std::uint64_t> keys = std::exchange(keys_, {});
    std::vector<int> values = std::exchange(values_, {});
    keys_.assign(std::max<std::size_t>(64, 2 * keys.size()), kEmpty);
    values_.assign(keys_.size(), 0);
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) *TryEmplace(keys[i], values[i]).first = values[i];
  }

  std::vector<std::uint64_t> keys_;
  std::vector<int> values_;
  std::size_t size_ = 0;
};

double AngleAt(const Vec3& corner, const Vec3& a, const Vec3& b) {
  return Angle(a - corner, b - corner);
}

// The angle at each triangle's corner facing its side k, or NaN until it is measured.
using FacingAngles = std::vector<std::array<double, 3>>;
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::array<double, 3> kUnmeasured{kUnknown, kUnknown, kUnknown};

// Turns the diagonal of each pair of triangles whose angles facing it, on the surface, sum to more
// than half a turn, as far as (u, v) allows: thin triangles across a curved surface would show
// more area than it has. The triangles turned are marked in `turned`, if given; `angles`, if
// given, holds what is known of the triangles' angles, and is kept so.
void Flip(UvMesh& mesh, std::vector<bool>* turned = nullptr, FacingAngles* angles = nullptr,
          const std::vector<bool>* fresh = nullptr) {
  constexpr double kSlack = 1e-9;
  // Angles on a curved surface could send the flips round in a circle, so they are capped.
  constexpr std::size_t kFlipsPerTriangle = 20;
  std::vector<Triangle>& triangles = mesh.triangles;
  const auto& p = mesh.points;
  FacingAngles own;
  if (!angles) own.assign(triangles.size(), kUnmeasured);
  FacingAngles& facing = angles ? *angles : own;
  // The angle at `corner` of triangle t, facing its side k from `from` to `to`. An angle is the
  // same from either side, as Angle is.
  const auto angleFacing = [&](int t, int k, int corner, int from, int to) {
    double& angle = facing[t][k];
    if (std::isnan(angle)) angle = AngleAt(p[corner], p[from], p[to]);
    return angle;
  };
  TurnDiagonals(
      triangles, mesh.uvs, kFlipsPerTriangle * triangles.size(),
      [&](const Diagonal& d) {
        return angleFacing(d.triangle, d.side, d.left, d.from, d.to) +
                   angleFacing(d.other, d.otherSide, d.right, d.to, d.from) >
               kPi + kSlack;
      },
      [&](int t, int u) {
        if (turned) (*turned)[t] = (*turned)[u] = true;
        facing[t] = facing[u] = kUnmeasured;
      },
      fresh);
}

}  // namespace

int UvMesh::Add(Vec2 uv) {
  uvs.push_back(uv);
  points.push_back(map.point(uv));
  return static_cast<int>(uvs.size()) - 1;
}

bool UvMesh::Faces(const Triangle& triangle) const {
  const auto [a, b, c] = triangle;
  const Vec3 normal = Cross(points[b] - points[a], points[c] - points[a]);
  const double turn = Turn(uvs[a], uvs[b], uvs[c]);
  // Corners in a line to within rounding: the sign of the turn is noise, and splitting such a
  // sliver only makes more of them. The rounding of each difference grows with the coordinates.
  const Vec2 ua = uvs[a], ub = uvs[b], uc = uvs[c];
  const double reach = std::max({std::abs(ua.x), std::abs(ua.y), std::abs(ub.x), std::abs(ub.y),
                                 std::abs(uc.x), std::abs(uc.y)});
  const double sides = Length(ub - ua) + Length(uc - ub) + Length(ua - uc);
  if (std::abs(turn) <= 16 * std::numeric_limits<double>::epsilon() * reach * sides) return true;
  if (flat > 0 && Length(normal) <= flat * std::max({Distance(points[a], points[b]),
                                                     Distance(points[b], points[c]),
                                                     Distance(points[c], points[a])}))
    return true;
  return Dot(normal, map.normal((uvs[a] + uvs[b] + uvs[c]) / 3)) * turn >= 0;
}

bool UvMesh::Folds() const {
  return std::ranges::any_of(triangles, [&](const Triangle& t) { return !Faces(t); });
}

AngleBound::AngleBound(double angle)
    : angle_(angle), cos_(std::cos(angle)), sin_(std::sin(angle)) {}

bool AngleBound::IsPassedBy(const Vec3& a, const Vec3& b) const {
  const double across = Length(Cross(a, b)), along = Dot(a, b);
  // Between 0 and pi, the sign of the angles' difference is that of its sine, which decides but
  // for the nearest: the margin lies far beyond the rounding of either, so every answer is the
  // arc tangent's.
  if (angle_ > 0 && angle_ < kPi) {
    const double beyond = across * cos_ - along * sin_;
    const double margin = 1e-9 * (std::abs(across) + std::abs(along));
    if (beyond > margin) return true;
    if (beyond < -margin) return false;
  }
  return std::atan2(across, along) > angle_;
}

bool Refine(UvMesh& mesh, const Refining& how) {
  static const std::unordered_set<std::uint64_t> none;
  const std::unordered_set<std::uint64_t>& whole = how.whole ? *how.whole : none;
  const auto strays = [&](Vec2 uv, const Vec3& flat) {
    return Distance(mesh.map.point(uv), flat) > how.chord;
  };
  // Each corner's normal, found once: a corner is tested along each of its edges, round after
  // round, and on a B-surface each normal costs its derivatives.
  std::vector<std::optional<Vec3>> normals;
  // By value: finding another corner's normal may grow the list under a reference.
  const auto normalAt = [&](int corner) -> Vec3 {
    const auto at = static_cast<std::size_t>(corner);
    if (normals.size() <= at) normals.resize(mesh.uvs.size());
    std::optional<Vec3>& normal = normals[at];
    if (!normal) normal = mesh.map.normal(mesh.uvs[at]);
    return *normal;
  };
  const AngleBound bound(how.angle);
  const auto turns = [&](int a, int b) {
    return how.angle < kPi && bound.IsPassedBy(normalAt(a), normalAt(b));
  };
  // A mesh has about three edges for every two triangles; a later round tests those of the
  // triangles that the round before made.
  std::size_t tested = 3 * mesh.triangles.size() / 2;
  // What a round found stays so while the corners do, since the tests look at nothing else: the
  // edges found whole, by their corners, and for each triangle in the list whether it was found
  // whole and whether it faces the surface (-1 if not yet known). Later rounds test only what is
  // new, which on a face that runs to the last round is a small share.
  EdgeTable wholeEdges(tested);
  std::vector<bool> wholeTriangles(mesh.triangles.size(), false);
  // Of those found whole, the ones that failed their test but that no split could reach.
  std::vector<bool> leftFailing(mesh.triangles.size(), false);
  std::vector<signed char> facing(mesh.triangles.size(), -1);
  FacingAngles angles(mesh.triangles.size(), kUnmeasured);
  const auto faces = [&](std::size_t t) {
    if (facing[t] < 0) facing[t] = mesh.Faces(mesh.triangles[t]) ? 1 : 0;
    return facing[t] == 1;
  };
  // Where the surface nearly collapses, splitting a folded triangle gives folded children: once a
  // round leaves more folds than it found, it is undone and only strays are split after it.
  const auto foldCount = [&] {
    std::ptrdiff_t count = 0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) count += faces(t) ? 0 : 1;
    return count;
  };
  bool mendFolds = true;
  std::ptrdiff_t folds = foldCount();
  for (int round = 0; round < kMostRounds && 4 * mesh.triangles.size() <= kMostTriangles; ++round) {
    const std::size_t kept = mesh.uvs.size();
    // The edges tested this round or split, with -1 for one that stays whole; edges missing from
    // it stay whole too.
    EdgeTable middles(tested);
    const auto key = EdgeKey;
    const auto split = [&](int a, int b) {
      if (whole.contains(key(a, b))) return;
      int& middle = *middles.TryEmplace(key(a, b), -1).first;
      if (middle < 0) middle = mesh.Add((mesh.uvs[a] + mesh.uvs[b]) / 2);
    };
    bool any = false;
    std::vector<bool> failed(mesh.triangles.size(), false);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      const Triangle& triangle = mesh.triangles[t];
      for (int k = 0; k < 3; ++k) {
        const int a = triangle[k], b = triangle[(k + 1) % 3];
        if (wholeEdges.Contains(key(a, b)) || whole.contains(key(a, b)) ||
            !middles.TryEmplace(key(a, b), -1).second)
          continue;
        if ((how.edgeMiddles &&
             strays((mesh.uvs[a] + mesh.uvs[b]) / 2, (mesh.points[a] + mesh.points[b]) / 2)) ||
            turns(a, b)) {
          split(a, b);
          any = true;
        } else {
          wholeEdges.TryEmplace(key(a, b), 0);
        }
      }
      if (wholeTriangles[t]) continue;
      const auto [a, b, c] = triangle;
      if ((mendFolds && !faces(t)) ||
          strays((mesh.uvs[a] + mesh.uvs[b] + mesh.uvs[c]) / 3,
                 (mesh.points[a] + mesh.points[b] + mesh.points[c]) / 3)) {
        split(a, b), split(b, c), split(c, a);
        failed[t] = true;
        any = true;
      }
    }
    // Every triangle passed, and faces the surface unless folds were given up on.
    if (!any) return mendFolds && std::ranges::none_of(leftFailing, std::identity{});
    // Kept to undo the round, since most rounds split nothing; what the tests found of the
    // triangles holds as long as their corners do.
    std::vector<Triangle> before = mendFolds ? mesh.triangles : std::vector<Triangle>{};
    const std::vector<bool> wholeBefore = mendFolds ? wholeTriangles : std::vector<bool>{};
    const std::vector<bool> leftBefore = mendFolds ? leftFailing : std::vector<bool>{};
    const std::vector<signed char> facingBefore = mendFolds ? facing : std::vector<signed char>{};
    const FacingAngles anglesBefore = mendFolds ? angles : FacingAngles{};
    std::vector<Triangle> finer;
    std::vector<bool> wholeFiner, untouched, leftFiner;
    std::vector<signed char> facingFiner;
    FacingAngles anglesFiner;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      const Triangle& triangle = mesh.triangles[t];
      std::array<int, 3> middle;
      int count = 0, whole = 0;
      for (int k = 0; k < 3; ++k) {
        const int* found = middles.Find(key(triangle[k], triangle[(k + 1) % 3]));
        middle[k] = found ? *found : -1;
        if (middle[k] >= 0) {
          ++count;
        } else {
          whole = k;
        }
      }
      // Turned so that the split edges come first: edge k runs from corner k to corner k + 1.
      const int turn =
          count == 1 ? std::ranges::find_if(middle, [](int m) { return m >= 0; }) - middle.begin()
                     : (whole + 1) % 3;
      const auto v = [&](int k) { return triangle[(k + turn) % 3]; };
      const auto m = [&](int k) { return middle[(k + turn) % 3]; };
      // A triangle that no split touches was judged: it passed its test, or failed where no split
      // reaches it.
      wholeFiner.resize(finer.size() + std::array{1, 2, 3, 4}[count], count == 0);
      untouched.resize(wholeFiner.size(), count == 0);
      leftFiner.resize(wholeFiner.size(), count == 0 && (leftFailing[t] || failed[t]));
      facingFiner.resize(wholeFiner.size(), count == 0 ? facing[t] : -1);
      anglesFiner.resize(wholeFiner.size(), count == 0 ? angles[t] : kUnmeasured);
      switch (count) {
        case 0:
          finer.push_back(triangle);
          break;
        case 1:
          finer.push_back({v(0), m(0), v(2)});
          finer.push_back({m(0), v(1), v(2)});
          break;
        case 2:
          finer.push_back({m(0), v(1), m(1)});
          finer.push_back({v(0), m(0), m(1)});
          finer.push_back({v(0), m(1), v(2)});
          break;
        default:
          finer.push_back({v(0), m(0), m(2)});
          finer.push_back({m(0), v(1), m(1)});
          finer.push_back({m(2), m(1), v(2)});
          finer.push_back({m(0), m(1), m(2)});
      }
    }
    mesh.triangles = std::move(finer);
    std::vector<bool> turned(mesh.triangles.size(), false);
    // After the first round, triangles that no split touched were judged with their neighbours
    // in the round before.
    std::vector<bool> fresh(untouched.size());
    for (std::size_t t = 0; t < fresh.size(); ++t) fresh[t] = !untouched[t];
    Flip(mesh, &turned, &anglesFiner, round > 0 ? &fresh : nullptr);
    tested = 3 * static_cast<std::size_t>(std::ranges::count(fresh, true)) / 2;
    angles = std::move(anglesFiner);
    for (std::size_t t = 0; t < turned.size(); ++t) {
      if (!turned[t]) continue;
      wholeFiner[t] = false;
      leftFiner[t] = false;
      facingFiner[t] = -1;
    }
    wholeTriangles = std::move(wholeFiner);
    leftFailing = std::move(leftFiner);
    facing = std::move(facingFiner);
    if (!mendFolds) continue;
    const std::ptrdiff_t left = foldCount();
    if (left > folds) {
      mesh.uvs.resize(kept);
      if (normals.size() > kept) normals.resize(kept);
      mesh.points.resize(kept);
      mesh.triangles = std::move(before);
      wholeTriangles = wholeBefore;
      leftFailing = leftBefore;
      facing = facingBefore;
      angles = anglesBefore;
      // Corners past `kept` are made again, elsewhere.
      wholeEdges.EraseIf(
          [&](std::uint64_t edge) { return (edge & 0xffffffffU) >= kept || (edge >> 32) >= kept; });
      mendFolds = false;
      if (how.foldsRefused && folds > 0) return false;
    }
    folds = left;
  }
  return false;
}

std::optional<UvMesh> MeshPolygons(SurfaceMap map, std::vector<Vec2> outer,
                                   std::vector<std::vector<Vec2>> holes,
                                   const PolygonMeshing& how) {
  UvMesh mesh{std::move(map)};
  mesh.flat = how.flat;
  // The loops' own sides, by their corners.
  std::unordered_set<std::uint64_t> kept;
  if (how.fill) {
    std::vector<Polygon> rings{std::move(outer)};
    rings.insert(rings.end(), std::make_move_iterator(holes.begin()),
                 std::make_move_iterator(holes.end()));
    std::optional<std::vector<Triangle>> triangles = FillRings(rings);
    if (!triangles || triangles->empty()) return std::nullopt;
    for (const Polygon& ring : rings) {
      const int first = static_cast<int>(mesh.uvs.size()), n = static_cast<int>(ring.size());
      mesh.uvs.insert(mesh.uvs.end(), ring.begin(), ring.end());
      for (int i = 0; i < n; ++i) kept.insert(EdgeKey(first + i, first + (i + 1) % n));
    }
    mesh.triangles = std::move(*triangles);
  } else {
    std::vector<bool> along;
    const Polygon polygon = Bridged(std::move(outer), std::move(holes), &along);
    mesh.uvs = polygon;
    mesh.triangles = Clip(polygon);
    if (mesh.triangles.empty()) return std::nullopt;
    if (how.flatFirst) {
      mesh.points.reserve(polygon.size());
      for (const Vec2 uv : polygon) mesh.points.push_back({uv.x, uv.y, 0});
      Flip(mesh);
      mesh.points.clear();
    }
    for (std::size_t i = 0; i < polygon.size(); ++i)
      if (along[i])
        kept.insert(EdgeKey(static_cast<int>(i), static_cast<int>((i + 1) % polygon.size())));
  }
  mesh.points.reserve(mesh.uvs.size());
  for (const Vec2 uv : mesh.uvs) mesh.points.push_back(mesh.map.point(uv));
  Flip(mesh);
  Refine(mesh, {.chord = how.chord,
                .angle = how.angle,
                .whole = how.keepLoops ? &kept : nullptr,
                .edgeMiddles = !how.keepLoops,
                .foldsRefused = how.foldsRefused});
  return mesh;
}

std::optional<FaceFacets> MeshInParameters(const Face& face, double chord) {
  const FaceDomain domain(&face);
  if (domain.Wraps(kU) || domain.Wraps(kV) || domain.IsWholeSurface() || !domain.OuterLoop())
    return std::nullopt;
  for (const Pole& pole : domain.Poles())
    if (domain.Covers(pole)) return std::nullopt;
  const Surface& surface = domain.GetSurface();
  Polygon outer;
  std::vector<Polygon> holes;
  for (const LoopTrace& loop : domain.Loops()) {
    Polygon polygon = PolygonOf(surface, loop, chord);
    if (polygon.size() < 3) continue;
    // Anticlockwise round the face, clockwise round its holes.
    const bool isOuter = &loop == domain.OuterLoop();
    if ((SignedArea(polygon) > 0) != isOuter) std::ranges::reverse(polygon);
    if (isOuter) {
      outer = std::move(polygon);
    } else {
      holes.push_back(std::move(polygon));
    }
  }
  if (outer.empty()) return std::nullopt;
  std::optional<UvMesh> mesh = MeshPolygons(SurfaceMap{[&](Vec2 uv) { return surface.Point(uv); },
                                                       [&](Vec2 uv) { return surface.Normal(uv); }},
                                            std::move(outer), std::move(holes), {.chord = chord});
  if (!mesh) return std::nullopt;
  return FacetsOf(face, surface, std::move(*mesh));
}

FaceFacets FacetsOf(const Face& face, const Surface& surface, UvMesh&& mesh) {
  // Anticlockwise in (u, v) is anticlockwise round du x dv.
  FaceFacets facets{&face, std::move(mesh.points), {}, std::move(mesh.triangles)};
  if (!face.sense)
    for (Triangle& triangle : facets.triangles) std::swap(triangle[1], triangle[2]);
  facets.normals.reserve(mesh.uvs.size());
  for (const Vec2 uv : mesh.uvs)
    facets.normals.push_back(surface.Normal(uv) * (face.sense ? 1 : -1));
  return facets;
}

double SignedAreaOf(std::span<const Vec2> polygon) {
  double sum = 0;
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
    sum += Turn(polygon.front(), polygon[i], polygon[i + 1]);
  return sum / 2;
}

}  // namespace quilmora::kernel
