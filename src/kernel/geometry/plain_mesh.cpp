// plain_mesh.cpp: edges cut by the chord and angle, and faces triangulated through their points.
#include "kernel/geometry/plain_mesh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/polygon_fill.h"
#include "kernel/geometry/uv_mesh.h"
#include "kernel/topology/face_domain.h"
#include "kernel/topology/measure.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// Bridging holes and clipping ears cost the square of a face's boundary points: faces with more
// loops or points than this are filled otherwise.
constexpr std::size_t kMostLoops = 24;
constexpr std::size_t kMostBoundaryPoints = 3000;
// A grid through a long thread's columns and its rows is cheap to the last point, but a viewer
// needs no more than this.
constexpr std::size_t kMostGridPoints = 200'000;
// Edges, and seams, are cut to half the chord and half the angle, as Open CASCADE's mesher cuts
// them: the caps that their chords cut off curved faces weigh in the volume that the display
// mesh is judged by, and the faces' insides stay within the whole chord.
constexpr double kEdgeSag = 0.5;
// A face's mesh whose area strays further than this share from the face's is not kept, nor one
// with a triangle whose centre lies further than this many chords from the surface, as where
// points of a loop that lie in a line in (u, v) leave slivers that splitting cannot mend.
constexpr double kAreaShare = 0.01, kMostSag = 1.25;
constexpr double kFlatShare = 0.01;
// How far a free-form edge's points may lie from where its faces' surfaces take them.
constexpr double kExactReach = 1e-7;
constexpr int kMostSeamBisections = 10;

using Polygon = std::vector<Vec2>;

// Planes, quadrics and tori, which bend alike all along each parameter.
bool IsAnalytic(PK_CLASS_t kind) {
  return kind == PK_CLASS_plane || kind == PK_CLASS_cyl || kind == PK_CLASS_cone ||
         kind == PK_CLASS_sphere || kind == PK_CLASS_torus;
}

bool IsPlainSurface(PK_CLASS_t kind) {
  return IsAnalytic(kind) || kind == PK_CLASS_bsurf || kind == PK_CLASS_swept ||
         kind == PK_CLASS_spun || kind == PK_CLASS_blendsf || kind == PK_CLASS_offset;
}

bool IsPlainCurve(PK_CLASS_t kind) {
  return kind == PK_CLASS_line || kind == PK_CLASS_circle || kind == PK_CLASS_ellipse;
}

// The largest step of the curve's parameter that keeps a chord within `sag` of it and spanning no
// more than half of `angle`: a flat face inside 32 chords of a circle would lose 0.64% of its
// area, inside 63 of them 0.17%. None on a line.
std::optional<double> StepOf(const Curve& curve, double sag, double angle) {
  double radius = 0, turn = angle / 2;
  if (const Circle* circle = curve.As<Circle>()) {
    radius = circle->radius;
  } else if (const Ellipse* ellipse = curve.As<Ellipse>()) {
    // Its tightest bend, and the parameter turns slowest there against the tangent.
    radius = ellipse->minor * ellipse->minor / ellipse->major;
    turn = angle / 2 * ellipse->minor / ellipse->major;
  } else {
    return std::nullopt;
  }
  if (sag < radius) turn = std::min(turn, 2 * std::acos(1 - sag / radius));
  return turn;
}

// Appends the parameters after `from.t`, up to `to.t`, that keep each chord of a free-form curve
// within `sag` of it and turning by at most half the angle. The curve is tested at a third and
// two thirds of each span, since a span that bends both ways may pass through its chord's middle.
void CutFree(const Curve& curve, double low, const CurvePoint& from, double high,
             const CurvePoint& to, double sag, double angle, int depth, std::vector<double>& out) {
  if (depth < kMostSeamBisections) {
    const double middle = (low + high) / 2;
    const auto strays = [&](double fraction) {
      const Vec3 on = curve.Point(low + fraction * (high - low));
      return Distance(on, from.point + (to.point - from.point) * fraction) > sag;
    };
    if (Angle(from.derivative, to.derivative) > angle / 2 || strays(1.0 / 3) || strays(2.0 / 3)) {
      const CurvePoint at = curve.Evaluate(middle);
      CutFree(curve, low, from, middle, at, sag, angle, depth + 1, out);
      CutFree(curve, middle, at, high, to, sag, angle, depth + 1, out);
      return;
    }
  }
  out.push_back(high);
}

// A ring's parameters, halved until it has a triangle at least.
void HalveToARing(std::vector<double>& breaks) {
  while (breaks.size() < 4) {
    std::vector<double> halved{breaks.front()};
    for (std::size_t k = 1; k < breaks.size(); ++k) {
      halved.push_back((breaks[k - 1] + breaks[k]) / 2);
      halved.push_back(breaks[k]);
    }
    breaks = std::move(halved);
  }
}

// The parameters at which the edge is cut, from its start to its end, with `extra` among them.
std::vector<double> CutsOf(const Edge& edge, double chord, double angle,
                           std::span<const double> extra) {
  const Path& path = edge.path;
  const Interval range = path.range;
  std::vector<double> cuts;
  if (const auto step = StepOf(*path.curve, kEdgeSag * chord, angle);
      step || path.curve->Class() == PK_CLASS_line) {
    std::size_t pieces = step ? static_cast<std::size_t>(std::ceil(range.Length() / *step)) : 1;
    // A ring needs a triangle at least.
    if (!edge.start) pieces = std::max<std::size_t>(pieces, 3);
    cuts.reserve(pieces + 1 + extra.size());
    for (std::size_t i = 0; i <= pieces; ++i)
      cuts.push_back(range.At(static_cast<double>(i) / static_cast<double>(pieces)));
  } else {
    const Curve& curve = *path.curve;
    std::vector<double> breaks = curve.Breaks(range);
    if (breaks.size() < 2) breaks = {range.low, range.high};
    breaks.front() = range.low;
    breaks.back() = range.high;
    if (!edge.start) HalveToARing(breaks);
    cuts.push_back(breaks.front());
    CurvePoint from = curve.Evaluate(breaks.front());
    for (std::size_t k = 1; k < breaks.size(); ++k) {
      if (breaks[k] <= breaks[k - 1]) continue;
      const CurvePoint to = curve.Evaluate(breaks[k]);
      CutFree(curve, breaks[k - 1], from, breaks[k], to, kEdgeSag * chord, angle, 0, cuts);
      from = to;
    }
  }
  const double near = 1e-9 * range.Length();
  for (const double t : extra) {
    if (t <= range.low + near || t >= range.high - near) continue;
    const auto at = std::ranges::lower_bound(cuts, t);
    if (*at - t <= near || t - *(at - 1) <= near) continue;
    cuts.insert(at, t);
  }
  if (!path.forward) std::ranges::reverse(cuts);
  return cuts;
}

// The point of the trace at `t` of its curve.
Vec2 UvAt(const Trace& trace, double t) {
  const auto& samples = trace.samples;
  const bool rising = samples.back().t >= samples.front().t;
  const auto past = std::ranges::partition_point(
      samples, [&](const Trace::Sample& sample) { return rising ? sample.t <= t : sample.t >= t; });
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(samples.size()) - 2;
  const std::ptrdiff_t segment = std::clamp<std::ptrdiff_t>(past - samples.begin() - 1, 0, last);
  return trace.At(static_cast<std::size_t>(segment), t).uv;
}

// Where the loops of a face pass along one fin: in the fin's direction, from its start, without
// its end, which the next fin starts at. A tolerant fin's points come with where the mesh puts
// them, the edge's own points, which lie off its face's surface by up to the tolerance; so do a
// free-form curve's, which its surfaces take only to within rounding.
struct FinPoints {
  const Trace* trace = nullptr;  // The fin's in its face's domain.
  std::vector<Vec2> uvs;
  std::vector<Vec3> points;  // Empty on an exact fin along a conic: its surface's own.
  // The points, and the corner at the fin's start vertex, lie within rounding of the surface.
  bool exact = false;
  // For each chord from a point to the next, the area of the cap between it and the edge, as it
  // lies across the fin's face's surface.
  std::vector<double> caps;
};
using FinsPoints = std::unordered_map<const Fin*, FinPoints>;

// The cap between the chord from `start` to `end` and the curve through `middle`, as a parabola:
// its area along the normal of its plane.
Vec3 CapOf(const Vec3& start, const Vec3& middle, const Vec3& end) {
  return Cross(end - start, middle - (start + end) / 2) * (2.0 / 3);
}

// The fin's caps across its face's surface at its points, from its edge's `caps`, which run the
// other way if `reversed`.
void LayCaps(const Fin& fin, std::span<const Vec3> caps, bool reversed, FinPoints& on) {
  const Surface& surface = *fin.loop->face->surface;
  const std::size_t n = std::min(caps.size(), on.uvs.size());
  on.caps.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    on.caps.push_back(
        std::abs(Dot(caps[reversed ? caps.size() - 1 - k : k], surface.Normal(on.uvs[k]))));
}

// Where the corners of a face's loops go, when its surface does not take them there: those within
// rounding of it, and those as far off as the tolerances. Each is sought only among the corners
// near enough to it, so that a tolerant corner takes none of an exact edge's points beside it.
struct Targets {
  std::vector<Vec3> exact, tolerant;
};

// The loop's points, from the start of its first fin, and where those off the surface go: the
// tolerant fins' points and tolerant vertices, and free-form edges' points.
// Adds to `caps` the area of the caps between its chords and its edges, as they lie across the
// surface: any mesh through the points gains or loses up to that whatever its inside.
std::optional<Polygon> PointsOf(const LoopTrace& loop, const FinsPoints& fins, Targets& targets,
                                double& caps) {
  Polygon points;
  for (const Trace& trace : loop.traces) {
    if (trace.samples.size() < 2) return std::nullopt;
    const auto found = fins.find(trace.fin);
    if (found == fins.end()) return std::nullopt;
    const FinPoints& along = found->second;
    for (const double cap : along.caps) caps += cap;
    const std::size_t first = points.size();
    points.insert(points.end(), along.uvs.begin(), along.uvs.end());
    // At a pole, as a cone's apex, the fin arrives along its own bearing: the loop runs along the
    // pole from one fin's bearing to the next's.
    const auto bearing = [](const Pole& pole, Vec2 at, Vec2 beside) {
      at[1 - pole.axis] = beside[1 - pole.axis];
      return at;
    };
    if (trace.startPole)
      points[first] = bearing(*trace.startPole, points[first],
                              points.size() > first + 1 ? points[first + 1] : trace.End());
    if (trace.endPole) points.push_back(bearing(*trace.endPole, trace.End(), points.back()));
    // Each face's corner at a vertex comes from the fin that leaves it, a different edge's in each:
    // exact fins' in a body along free-form edges, whose ends lie within rounding of it, and
    // tolerant vertices go to the vertex's position.
    const Vertex* start = trace.fin->Start();
    const bool tolerantFin = trace.fin->edge->IsTolerant();
    const bool tolerantStart = start && start->tolerance > 0;
    const bool atVertex = start && (tolerantStart || along.exact);
    std::vector<Vec3>& own = along.exact ? targets.exact : targets.tolerant;
    own.insert(own.end(), along.points.begin() + (atVertex && !along.points.empty() ? 1 : 0),
               along.points.end());
    if (atVertex)
      (tolerantStart || tolerantFin ? targets.tolerant : targets.exact).push_back(start->position);
  }
  Polygon polygon;
  for (const Vec2 point : points)
    if (polygon.empty() || point != polygon.back()) polygon.push_back(point);
  while (polygon.size() > 1 && polygon.back() == polygon.front()) polygon.pop_back();
  return polygon;
}

// Where a face that wraps round u is cut open: at the start of one loop that winds round, and
// where the other crosses it, which becomes a cut of that edge too.
struct Seam {
  std::size_t first = 0, second = 0;  // The two loops that wind.
  double u = 0;
};

std::optional<Seam> SeamOf(const FaceDomain& domain,
                           std::unordered_map<const Fin*, std::vector<double>>& extra) {
  const double period = domain.GetSurface().Param(kU).Period();
  std::vector<std::size_t> winding;
  for (std::size_t i = 0; i < domain.Loops().size(); ++i) {
    const LoopTrace& loop = domain.Loops()[i];
    if (!loop.Winds()) continue;
    if (loop.winding.y != 0 || std::abs(std::abs(loop.winding.x) - period) > 1e-9 * period)
      return std::nullopt;
    winding.push_back(i);
  }
  if (winding.size() != 2 || period <= 0) return std::nullopt;
  Seam seam{winding[0], winding[1], domain.Loops()[winding[0]].traces.front().Start().x};
  for (const Trace& trace : domain.Loops()[seam.second].traces) {
    for (std::size_t s = 0; s < trace.SegmentCount(); ++s) {
      const double a = trace.samples[s].uv.x, b = trace.samples[s + 1].uv.x;
      const double target = seam.u + period * std::ceil((std::min(a, b) - seam.u) / period);
      if (target > std::max(a, b)) continue;
      extra[trace.fin].push_back(trace.Reach(s, kU, target).t);
      return seam;
    }
  }
  return std::nullopt;
}

// The winding loop's points with its start again one period on, running up u.
Polygon Chain(Polygon points, Vec2 winding) {
  points.push_back(points.front() + winding);
  if (winding.x < 0) std::ranges::reverse(points);
  return points;
}

// The points between `from` and `to`, which share their u, that keep the seam's sides within the
// chord and angle of the surface.
void CutSeam(const Surface& surface, Vec2 from, Vec2 to, double chord, double angle, int depth,
             Polygon& out) {
  const Vec2 middle = (from + to) / 2;
  if (depth < kMostSeamBisections &&
      (Distance(surface.Point(middle), (surface.Point(from) + surface.Point(to)) / 2) >
           kEdgeSag * chord ||
       Angle(surface.Normal(from), surface.Normal(to)) > angle / 2)) {
    CutSeam(surface, from, middle, chord, angle, depth + 1, out);
    out.push_back(middle);
    CutSeam(surface, middle, to, chord, angle, depth + 1, out);
  }
}

// The face cut open along the seam, as one polygon running up u along one winding loop, up the
// seam's far side, back along the other, and down the seam's near side.
std::optional<Polygon> Opened(const FaceDomain& domain, const Seam& seam, Polygon first,
                              Polygon second, double chord, double angle) {
  const double period = domain.GetSurface().Param(kU).Period();
  const double slack = 1e-7 * period;
  const auto periodsFrom = [&](double u) { return period * std::round((seam.u - u) / period); };
  Polygon near = Chain(std::move(first), domain.Loops()[seam.first].winding);
  const double nearShift = periodsFrom(near.front().x);
  for (Vec2& point : near) point.x += nearShift;
  // The other loop from its crossing of the seam, once round.
  Polygon far = Chain(std::move(second), domain.Loops()[seam.second].winding);
  far.pop_back();
  const std::size_t n = far.size();
  const auto cross = std::ranges::find_if(
      far, [&](Vec2 point) { return std::abs(point.x + periodsFrom(point.x) - seam.u) <= slack; });
  if (cross == far.end()) return std::nullopt;
  const std::size_t j = static_cast<std::size_t>(cross - far.begin());
  const double farShift = periodsFrom(far[j].x);
  Polygon opened;
  opened.reserve(n + 1);
  for (std::size_t m = 0; m <= n; ++m) {
    const std::size_t k = j + m;
    opened.push_back(far[k % n] + Vec2{farShift + (k >= n ? period : 0), 0});
  }
  opened.front().x = seam.u;
  opened.back().x = seam.u + period;
  for (const Polygon* chain : {&near, &opened})
    for (const Vec2 point : *chain)
      if (point.x < seam.u - slack || point.x > seam.u + period + slack) return std::nullopt;

  const Surface& surface = domain.GetSurface();
  Polygon polygon = near;
  CutSeam(surface, near.back(), opened.back(), chord, angle, 0, polygon);
  polygon.insert(polygon.end(), opened.rbegin(), opened.rend());
  CutSeam(surface, opened.front(), near.front(), chord, angle, 0, polygon);
  return polygon;
}

// The surface in its own parameters.
SurfaceMap MapOf(const Surface& surface) {
  return {[&surface](Vec2 uv) { return surface.Point(uv); },
          [&surface](Vec2 uv) { return surface.Normal(uv); }};
}

// The triangles between two chains of corners that run the same way, each from the start of the
// strip that they bound to its end, `along` giving how far along it a corner lies.
void Strip(UvMesh& mesh, std::span<const int> lower, std::span<const int> upper,
           const std::function<double(Vec2)>& along) {
  const auto add = [&](int a, int b, int c) {
    const Vec2 pa = mesh.uvs[a], pb = mesh.uvs[b], pc = mesh.uvs[c];
    if (Cross(pb - pa, pc - pa) < 0) std::swap(b, c);
    mesh.triangles.push_back({a, b, c});
  };
  std::size_t i = 0, j = 0;
  while (i + 1 < lower.size() || j + 1 < upper.size()) {
    if (j + 1 == upper.size() ||
        (i + 1 < lower.size() && along(mesh.uvs[lower[i + 1]]) <= along(mesh.uvs[upper[j + 1]]))) {
      add(lower[i], lower[i + 1], upper[j]);
      ++i;
    } else {
      add(lower[i], upper[j + 1], upper[j]);
      ++j;
    }
  }
}

// The mesh of a polygon whose sides run along u and v only: up u along the bottom, up v on the
// right, back along the top and down the left, as a fillet's or a band's face. Inside, a grid
// through the columns of the bottom or the top, whichever has more, and the rows of the left or
// the right; strips join it to the four sides. Cell by cell, it has none of the slivers that
// clipping ears across a thin tube leaves, which tilt across its tight bend.
std::optional<UvMesh> GridMesh(const Surface& surface, const Polygon& polygon, double flat) {
  const std::size_t n = polygon.size();
  if (n < 4) return std::nullopt;
  UvBox box = UvBox::Empty();
  for (const Vec2 point : polygon) box.Add(point);
  const double slack = 1e-9 * (box.u.Length() + box.v.Length());
  const auto same = [slack](double a, double b) { return std::abs(a - b) <= slack; };
  const auto corner = std::ranges::find_if(
      polygon, [&](Vec2 point) { return same(point.x, box.u.low) && same(point.y, box.v.low); });
  if (corner == polygon.end()) return std::nullopt;
  const std::size_t first = static_cast<std::size_t>(corner - polygon.begin());
  // Each side as the polygon's corners along it, running up u or v.
  std::array<std::vector<int>, 4> sides;
  std::size_t k = 0;
  for (int side = 0; side < 4; ++side) {
    const bool alongU = side % 2 == 0;
    const double sign = side < 2 ? 1 : -1;
    std::vector<int>& corners = sides[side];
    corners.push_back(static_cast<int>((first + k) % n));
    while (k < n) {
      const Vec2 step = polygon[(first + k + 1) % n] - polygon[(first + k) % n];
      const double ahead = alongU ? step.x : step.y, aside = alongU ? step.y : step.x;
      if (!same(aside, 0) || sign * ahead <= slack) break;
      corners.push_back(static_cast<int>((first + ++k) % n));
    }
    if (corners.size() < 2) return std::nullopt;
    if (side >= 2) std::ranges::reverse(corners);
  }
  if (k != n) return std::nullopt;
  const auto& [bottom, right, top, left] = sides;

  const auto u = [](Vec2 uv) { return uv.x; };
  const auto v = [](Vec2 uv) { return uv.y; };
  const auto inner = [&](const std::vector<int>& a, const std::vector<int>& b, bool alongU) {
    const std::vector<int>& more = a.size() >= b.size() ? a : b;
    std::vector<double> values;
    for (std::size_t i = 1; i + 1 < more.size(); ++i)
      values.push_back(alongU ? polygon[more[i]].x : polygon[more[i]].y);
    return values;
  };
  const std::vector<double> columns = inner(bottom, top, true), rows = inner(left, right, false);
  UvMesh mesh{MapOf(surface)};
  mesh.flat = flat;
  // As many as a polygon of n corners with g inside needs: n + g points, n + 2 g - 2 triangles.
  const std::size_t inside = columns.size() * rows.size() <= kMostGridPoints && !rows.empty()
                                 ? columns.size() * rows.size()
                                 : 0;
  mesh.uvs.reserve(n + inside);
  mesh.points.reserve(n + inside);
  mesh.triangles.reserve(n + 2 * inside);
  for (const Vec2 point : polygon) mesh.Add(point);
  if (rows.empty()) {
    Strip(mesh, bottom, top, u);
    return mesh;
  }
  if (columns.empty()) {
    Strip(mesh, left, right, v);
    return mesh;
  }
  if (columns.size() * rows.size() > kMostGridPoints) return std::nullopt;
  std::vector<int> grid;
  grid.reserve(columns.size() * rows.size());
  for (const double row : rows)
    for (const double column : columns) grid.push_back(mesh.Add({column, row}));
  const std::size_t width = columns.size();
  const auto at = [&](std::size_t i, std::size_t j) { return grid[j * width + i]; };
  for (std::size_t j = 0; j + 1 < rows.size(); ++j)
    for (std::size_t i = 0; i + 1 < width; ++i) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // Across the shorter diagonal in space.
      if (SquaredLength(mesh.points[c] - mesh.points[a]) <=
          SquaredLength(mesh.points[d] - mesh.points[b])) {
        mesh.triangles.push_back({a, b, c});
        mesh.triangles.push_back({a, c, d});
      } else {
        mesh.triangles.push_back({a, b, d});
        mesh.triangles.push_back({b, c, d});
      }
    }
  std::vector<int> firstRow, lastRow, firstColumn, lastColumn;
  for (std::size_t i = 0; i < width; ++i) {
    firstRow.push_back(at(i, 0));
    lastRow.push_back(at(i, rows.size() - 1));
  }
  for (std::size_t j = 0; j < rows.size(); ++j) {
    firstColumn.push_back(at(0, j));
    lastColumn.push_back(at(width - 1, j));
  }
  Strip(mesh, bottom, firstRow, u);
  Strip(mesh, lastRow, top, u);
  Strip(mesh, left, firstColumn, v);
  Strip(mesh, lastColumn, right, v);
  return mesh;
}

// The face's mesh if it folds nowhere, keeps each triangle's centre near the surface and its area
// near the face's, give or take `caps`; its (u, v) then go back to the surface's own through
// `unscaled`. A mesh that refining left `settled` passed the first two tests there.
std::optional<FaceFacets> Checked(const FaceDomain& domain, UvMesh&& mesh, double chord,
                                  double caps, const std::function<Vec2(Vec2)>& unscaled,
                                  bool settled = false) {
  if (!settled && mesh.Folds()) return std::nullopt;
  double area = 0;
  for (const auto& [a, b, c] : mesh.triangles) {
    const Vec3 &pa = mesh.points[a], &pb = mesh.points[b], &pc = mesh.points[c];
    if (!settled && Distance(mesh.map.point((mesh.uvs[a] + mesh.uvs[b] + mesh.uvs[c]) / 3),
                             (pa + pb + pc) / 3) > kMostSag * chord)
      return std::nullopt;
    area += Length(Cross(pb - pa, pc - pa)) / 2;
  }
  const double exact = Measure(domain, Accuracy::kRough).area;
  if (std::abs(area - exact) > kAreaShare * exact + chord * chord + caps) return std::nullopt;
  for (Vec2& uv : mesh.uvs) uv = unscaled(uv);
  return FacetsOf(*domain.GetFace(), domain.GetSurface(), std::move(mesh));
}

// Moves each of the first `count` corners of the mesh, its loops' own, that lies within `reach`
// of one of the targets onto the nearest, and marks it moved; corners already moved stay. False
// unless each target took a corner.
bool SnapTo(UvMesh& mesh, std::size_t count, std::vector<Vec3> targets, double reach,
            std::vector<bool>& moved) {
  if (targets.empty()) return true;
  std::ranges::sort(targets, {}, &Vec3::x);
  std::vector<bool> taken(targets.size(), false);
  for (std::size_t i = 0; i < count && i < mesh.points.size(); ++i) {
    if (moved[i]) continue;
    Vec3& point = mesh.points[i];
    const auto from = std::ranges::lower_bound(targets, point.x - reach, {}, &Vec3::x);
    std::ptrdiff_t nearest = -1;
    double best = reach;
    for (auto at = from; at != targets.end() && at->x <= point.x + reach; ++at)
      if (const double distance = Distance(*at, point); distance <= best) {
        best = distance;
        nearest = at - targets.begin();
      }
    if (nearest < 0) continue;
    point = targets[static_cast<std::size_t>(nearest)];
    taken[static_cast<std::size_t>(nearest)] = true;
    moved[i] = true;
  }
  return std::ranges::all_of(taken, [](bool is) { return is; });
}

// The exact targets first, from corners within rounding of them, then the tolerant ones.
bool Snap(UvMesh& mesh, std::size_t count, const Targets& targets, double reach) {
  std::vector<bool> moved(count, false);
  return SnapTo(mesh, count, targets.exact, std::min(reach, kExactReach), moved) &&
         SnapTo(mesh, count, targets.tolerant, reach, moved);
}

// How far a face's loops may lie from its surface: twice its edges' and vertices' tolerances.
double ReachOf(const Face& face) {
  double reach = 0;
  for (const Loop* loop : face.loops)
    for (const Fin* fin : loop->fins) {
      reach = std::max(reach, fin->edge->tolerance);
      for (const Vertex* vertex : {fin->edge->start, fin->edge->end})
        if (vertex) reach = std::max(reach, vertex->tolerance);
    }
  return 2 * reach + kResolution;
}

std::optional<FaceFacets> FaceMesh(const Face& face, const FaceDomain& domain,
                                   const std::optional<Seam>& seam, const FinsPoints& fins,
                                   double chord, double angle) {
  const Surface& surface = domain.GetSurface();
  const double period = surface.Param(kU).Period();
  std::vector<Polygon> loops;
  Targets targets;
  double caps = 0;
  std::size_t points = 0;
  for (const LoopTrace& loop : domain.Loops()) {
    std::optional<Polygon> polygon = PointsOf(loop, fins, targets, caps);
    if (!polygon) return std::nullopt;
    points += polygon->size();
    loops.push_back(std::move(*polygon));
  }
  std::optional<Polygon> outer;
  if (seam) {
    outer = Opened(domain, *seam, std::move(loops[seam->first]), std::move(loops[seam->second]),
                   chord, angle);
    if (!outer) return std::nullopt;
  }
  std::vector<Polygon> holes;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    const LoopTrace& loop = domain.Loops()[i];
    Polygon& polygon = loops[i];
    if ((seam && (i == seam->first || i == seam->second)) || polygon.size() < 3) continue;
    if (seam) {
      // Within the period that the seam opens, whole.
      const double shift = period * std::ceil((seam->u - loop.box.u.low) / period - 1e-12);
      if (loop.box.u.high + shift >= seam->u + period) return std::nullopt;
      for (Vec2& point : polygon) point.x += shift;
    }
    const bool isOuter = !seam && &loop == domain.OuterLoop();
    if ((SignedAreaOf(polygon) > 0) != isOuter) std::ranges::reverse(polygon);
    if (isOuter) {
      outer = std::move(polygon);
    } else {
      holes.push_back(std::move(polygon));
    }
  }
  if (!outer || outer->size() < 3) return std::nullopt;
  if (SignedAreaOf(*outer) < 0) std::ranges::reverse(*outer);
  // A grid's cells follow the surface's parameters, so that on planes and cylinders only its
  // loops' chords move its area by more than a share. Other surfaces bend across a cell both ways,
  // more inside than along their sides, or as a cone's, are cut more finely along one side than
  // the other, which leaves fans across the bend: their grids are split further where they stray,
  // their sides left whole.
  const double reach = ReachOf(face);
  // Triangles narrower than this face either way: within the tolerance their turn is noise, and
  // below a small share of the chord a turned one stands no further from its neighbours.
  const double flat = std::max(reach, kFlatShare * chord);
  if (holes.empty())
    if (std::optional<UvMesh> grid = GridMesh(surface, *outer, flat);
        grid && Snap(*grid, outer->size(), targets, reach)) {
      bool settled = false;
      if (const PK_CLASS_t kind = surface.Class(); kind != PK_CLASS_plane && kind != PK_CLASS_cyl) {
        std::unordered_set<std::uint64_t> sides;
        for (std::size_t k = 0; k < outer->size(); ++k) {
          // By value: std::minmax of a temporary would give a reference to it.
          const std::size_t next = (k + 1) % outer->size();
          sides.insert(static_cast<std::uint64_t>(std::min(k, next)) << 32 | std::max(k, next));
        }
        settled = Refine(*grid, {.chord = chord,
                                 .angle = angle,
                                 .whole = &sides,
                                 .edgeMiddles = false,
                                 .foldsRefused = true});
      }
      if (std::optional<FaceFacets> facets = Checked(
              domain, std::move(*grid), chord, caps, [](Vec2 uv) { return uv; }, settled))
        return facets;
    }
  // A plane's loops filled as they are, in time that grows as n log n with their points.
  if (surface.Class() == PK_CLASS_plane) {
    // Moved rather than copied, a plate's thousands of holes and all, and back if the fill fails.
    std::vector<Polygon> rings;
    rings.reserve(holes.size() + 1);
    rings.push_back(std::move(*outer));
    std::ranges::move(holes, std::back_inserter(rings));
    const auto fill = [&]() -> std::optional<FaceFacets> {
      std::optional<std::vector<std::array<int, 3>>> triangles = FillRings(rings);
      if (!triangles) return std::nullopt;
      UvMesh filled{MapOf(surface)};
      filled.flat = flat;
      std::size_t corners = 0;
      for (const Polygon& ring : rings) corners += ring.size();
      filled.uvs.reserve(corners);
      filled.points.reserve(corners);
      for (const Polygon& ring : rings)
        for (const Vec2 point : ring) filled.Add(point);
      filled.triangles = std::move(*triangles);
      if (!Snap(filled, filled.uvs.size(), targets, reach)) return std::nullopt;
      return Checked(domain, std::move(filled), chord, caps, [](Vec2 uv) { return uv; });
    };
    if (std::optional<FaceFacets> facets = fill()) return facets;
    *outer = std::move(rings.front());
    for (std::size_t i = 0; i < holes.size(); ++i) holes[i] = std::move(rings[i + 1]);
  }
  // Triangulated in parameters scaled to the lengths that they span in the middle of the face, as
  // a cylinder's angle by its radius: in (u, v) alone they would be fans of slivers that
  // splitting cannot mend.
  UvBox box = UvBox::Empty();
  for (const Vec2 point : *outer) box.Add(point);
  const SurfacePoint middle = surface.Evaluate({box.u.Middle(), box.v.Middle()});
  const Vec2 scale{Length(middle.du) > 0 ? Length(middle.du) : 1,
                   Length(middle.dv) > 0 ? Length(middle.dv) : 1};
  const auto scaled = [&](Polygon& polygon) {
    for (Vec2& point : polygon) point = {point.x * scale.x, point.y * scale.y};
  };
  scaled(*outer);
  for (Polygon& hole : holes) scaled(hole);
  const auto unscaled = [scale](Vec2 uv) { return Vec2{uv.x / scale.x, uv.y / scale.y}; };
  const SurfaceMap map{[&](Vec2 uv) { return surface.Point(unscaled(uv)); },
                       [&](Vec2 uv) { return surface.Normal(unscaled(uv)); }};
  // Filled as the loops are first, nearly equilateral from the start. Where the loops touch, as
  // filling does not take, they are bridged into one polygon and its ears clipped, unless that
  // costs the square of too many points. The mesh's first corners are the loops' points, and for a
  // bridged polygon each hole's first and the corner that it is bridged to twice.
  const bool clips = points <= kMostBoundaryPoints && holes.size() < kMostLoops;
  for (const bool fill : {true, false}) {
    if (!fill && !clips) break;
    std::size_t corners = outer->size();
    for (const Polygon& hole : holes) corners += hole.size() + (fill ? 0 : 2);
    std::optional<UvMesh> mesh = MeshPolygons(map, *outer, holes,
                                              {.chord = chord,
                                               .angle = angle,
                                               .keepLoops = true,
                                               .flatFirst = true,
                                               .fill = fill,
                                               .flat = flat,
                                               .foldsRefused = true});
    if (!mesh || !Snap(*mesh, corners, targets, reach)) continue;
    // Elsewhere than on a plane, whose mesh fills its loops' polygons exactly, the inside moves
    // the area too.
    if (std::optional<FaceFacets> facets =
            Checked(domain, std::move(*mesh), chord, surface.Class() == PK_CLASS_plane ? caps : 0,
                    unscaled))
      return facets;
  }
  return std::nullopt;
}

}  // namespace

// Each face's points along its edges and seams are where its surface takes it at its own (u, v),
// within rounding of where the edge's curve and the neighbour's surface take it: all become the
// edge's own points, or the first face's, so that the faces meet exactly. Taken in turn, the
// edges' points first, each point becomes the first known point within kSame of it, looked for
// in the cells of kCell that a point so near may lie in, cell by cell and in each cell in the
// order the points became known; a point that finds none becomes known itself.
//
// A table of the body's cells would miss the cache on nearly every look-up, and a round
// coordinate lies on a cell's border, so that most look-ups go through several cells. Instead
// the points are sorted along a direction that no real face lies across: points within kSame of
// each other lie within kSame along it, and hardly any others do. The sorted points then fall
// into runs, each a step of at most kSame from the last, and a point and any that it may take lie
// in one run: each run, a few points where faces meet, is taken in turn on its own.
void ShareCorners(BodyFacets& facets) {
  constexpr double kCell = 1e-8, kSame = 1e-9;  // In metres.
  using Cell = std::array<std::int64_t, 3>;
  // The cells along one axis that a point within kSame of this coordinate may lie in: its own,
  // and its neighbour only where it lies that near their border.
  struct Span {
    std::int64_t own, low, high;
  };
  const auto spanOf = [](double coordinate) {
    const double at = coordinate / kCell, own = std::floor(at);
    const auto cell = static_cast<std::int64_t>(own);
    return Span{cell, (at - own) * kCell < kSame ? cell - 1 : cell,
                (own + 1 - at) * kCell < kSame ? cell + 1 : cell};
  };
  const auto cellOf = [&](const Vec3& point) {
    return Cell{spanOf(point.x).own, spanOf(point.y).own, spanOf(point.z).own};
  };
  // Whether the look-up from `from` goes through the cell that `to` lies in.
  const auto reaches = [&](const Vec3& from, const Vec3& to) {
    const Cell cell = cellOf(to);
    const std::array spans{spanOf(from.x), spanOf(from.y), spanOf(from.z)};
    return std::ranges::all_of(std::views::iota(0, 3), [&](int axis) {
      return spans[axis].low <= cell[axis] && cell[axis] <= spans[axis].high;
    });
  };
  // The body's arrays of points, edges' first, in the order they are taken.
  std::vector<std::span<Vec3>> owners;
  owners.reserve(facets.edges.size() + facets.faces.size());
  for (EdgeFacets& edge : facets.edges) owners.emplace_back(edge.points);
  for (FaceFacets& face : facets.faces) owners.emplace_back(face.positions);
  // The index of each array's first point.
  std::vector<std::size_t> firsts;
  firsts.reserve(owners.size());
  std::size_t count = 0;
  for (const std::span<Vec3> points : owners) {
    firsts.push_back(count);
    count += points.size();
  }
  if (count > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many mesh points to share");
  const auto forEachPoint = [&](const auto& visit) {
    std::uint32_t n = 0;
    for (std::uint32_t owner = 0; owner < owners.size(); ++owner)
      for (const Vec3& point : owners[owner]) visit(point, n++, owner);
  };
  // To the bit: a zero takes the other zero's sign.
  const auto identical = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    using Bits = std::array<std::uint64_t, 3>;
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
  };
  // Without initial values, so that the array of them need not be cleared before it is filled.
  struct Placed {
    std::array<double, 3> coordinates;
    std::uint32_t index;  // In the order the points are taken.
    std::uint32_t owner;  // Whose array it lies in.
    Vec3 Point() const { return {coordinates[0], coordinates[1], coordinates[2]}; }
  };
  const Vec3 along = Normalized({1, 0.7548776662466927, 0.5698402909980532});
  const auto atOf = [&](const Vec3& point) { return Dot(point, along); };
  double low = std::numeric_limits<double>::infinity(), high = -low;
  double farthest = 0;  // The largest sum of a point's coordinates' sizes, for rounding.
  forEachPoint([&](const Vec3& point, std::uint32_t, std::uint32_t) {
    // Which would have no cell, nor an order along the direction.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
      throw std::domain_error("a mesh point is not finite");
    low = std::min(low, atOf(point));
    high = std::max(high, atOf(point));
    farthest = std::max(farthest, std::abs(point.x) + std::abs(point.y) + std::abs(point.z));
  });
  // Placed in buckets along the direction, few enough to be filled at once within the cache, and
  // each then split again on its own into buckets of a point or two: a sort of the whole body
  // would miss the cache much as a table does, and grow faster than the points.
  const std::size_t buckets = std::clamp<std::size_t>(count / 256, 1, 4096);
  const auto bucketsOf = [&](double from, double to, std::size_t many) {
    const double scale = to > from ? static_cast<double>(many) / (to - from) : 0;
    return [=](double at) {
      // Past the last only by rounding, or where a span too narrow for its scale overflows it.
      const double where = (at - from) * scale;
      return where < static_cast<double>(many) ? static_cast<std::uint32_t>(where)
                                               : static_cast<std::uint32_t>(many - 1);
    };
  };
  const auto bucketOf = bucketsOf(low, high, buckets);
  // Each point's bucket, found once, so that counting and placing cannot disagree.
  std::vector<std::uint16_t> bucketOfPoint;
  bucketOfPoint.reserve(count);
  std::vector<std::uint32_t> starts(buckets + 1, 0);
  forEachPoint([&](const Vec3& point, std::uint32_t, std::uint32_t) {
    bucketOfPoint.push_back(static_cast<std::uint16_t>(bucketOf(atOf(point))));
    ++starts[bucketOfPoint.back() + 1];
  });
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  // Every element is written before it is read.
  const auto placed = std::make_unique_for_overwrite<Placed[]>(count);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  forEachPoint([&](const Vec3& point, std::uint32_t n, std::uint32_t owner) {
    placed[next[bucketOfPoint[n]]++] = {{point.x, point.y, point.z}, n, owner};
  });
  bucketOfPoint = {};
  next = {};
  const auto byAt = [&](const Placed& a, const Placed& b) {
    return atOf(a.Point()) < atOf(b.Point());
  };
  std::vector<Placed> split;
  std::vector<std::uint32_t> fineOf, fineStarts;
  for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
    Placed* const first = placed.get() + starts[bucket];
    const std::size_t size = starts[bucket + 1] - starts[bucket];
    if (size > 16) {
      const auto [least, most] =
          std::ranges::minmax(std::span(first, size) | std::views::transform([&](const Placed& p) {
                                return atOf(p.Point());
                              }));
      const auto fineBucketOf = bucketsOf(least, most, size);
      fineOf.resize(size);
      fineStarts.assign(size + 1, 0);
      for (std::size_t k = 0; k < size; ++k) {
        fineOf[k] = fineBucketOf(atOf(first[k].Point()));
        ++fineStarts[fineOf[k] + 1];
      }
      std::partial_sum(fineStarts.begin(), fineStarts.end(), fineStarts.begin());
      split.resize(size);
      for (std::size_t k = 0; k < size; ++k) split[fineStarts[fineOf[k]]++] = first[k];
      std::ranges::copy(split, first);
      // `fineStarts[k]` is now where fine bucket k ends.
      for (std::size_t k = 0, from = 0; k < size; from = fineStarts[k++])
        if (fineStarts[k] - from > 1) std::sort(first + from, first + fineStarts[k], byAt);
    } else {
      std::sort(first, first + size, byAt);
    }
  }
  // Within kSame along the direction, with room for rounding the two points' dot products.
  const double reach = kSame * (1 + 1e-9) + 8 * std::numeric_limits<double>::epsilon() * farthest;
  // A run's points by the order they are taken, where each lies along the direction, and whether
  // each is still known.
  std::vector<std::uint32_t> byIndex;
  std::vector<double> ats;
  std::vector<std::uint8_t> known;
  const auto share = [&](std::size_t from, std::size_t to) {
    const std::size_t size = to - from;
    byIndex.resize(size);
    std::iota(byIndex.begin(), byIndex.end(), std::uint32_t{0});
    std::ranges::sort(byIndex, {}, [&](std::uint32_t k) { return placed[from + k].index; });
    ats.resize(size);
    for (std::size_t k = 0; k < size; ++k) ats[k] = atOf(placed[from + k].Point());
    known.assign(size, 1);
    for (const std::uint32_t k : byIndex) {
      const Placed& later = placed[from + k];
      const Vec3 a = later.Point();
      // The known point that a look-up meets first: by cell, then by the order it became known.
      const Placed* first = nullptr;
      std::optional<Cell> firstCell;  // Found only once there are two to choose from.
      const auto consider = [&](std::size_t other) {
        const Placed& earlier = placed[from + other];
        if (earlier.index > later.index || !known[other]) return;
        const Vec3 b = earlier.Point();
        // Most are the same point, on an edge and on each of its faces: in one cell.
        if (a != b && (Distance(a, b) > kSame || !reaches(a, b))) return;
        if (!first) {
          first = &earlier;
          return;
        }
        if (!firstCell) firstCell = cellOf(first->Point());
        if (const Cell cell = cellOf(b);
            std::pair{cell, earlier.index} < std::pair{*firstCell, first->index}) {
          first = &earlier;
          firstCell = cell;
        }
      };
      for (std::size_t other = k; other > 0 && ats[k] - ats[other - 1] <= reach;) consider(--other);
      for (std::size_t other = k + 1; other < size && ats[other] - ats[k] <= reach;)
        consider(other++);
      if (first) {
        // Most take a point the same as their own, whose line need not be read nor written.
        if (!identical(later.coordinates, first->coordinates))
          owners[later.owner][later.index - firsts[later.owner]] = first->Point();
        known[k] = 0;
      }
    }
  };
  // Where a run's points are all the same, as half of them are, each keeps its own.
  for (std::size_t from = 0; from < count;) {
    std::size_t to = from + 1;
    bool same = true;
    for (double before = atOf(placed[from].Point()); to < count; ++to) {
      const double at = atOf(placed[to].Point());
      if (at - before > reach) break;
      before = at;
      same = same && identical(placed[to].coordinates, placed[from].coordinates);
    }
    if (!same) share(from, to);
    from = to;
  }
}

namespace {

// True if each side of the body's triangles, between two distinct positions, is shared an even
// number of times: as often one way as the other where faces meet, and twice more where a pole's
// corners meet in a triangle with no area.
bool Closed(const BodyFacets& facets) {
  struct Hash {
    std::size_t operator()(const std::pair<Vec3, Vec3>& side) const {
      std::size_t seed = 0;
      for (const Vec3& point : {side.first, side.second})
        for (const double value : {point.x, point.y, point.z})
          seed = seed * 1099511628211U ^ std::hash<double>{}(value);
      return seed;
    }
  };
  const auto before = [](const Vec3& a, const Vec3& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  };
  std::unordered_map<std::pair<Vec3, Vec3>, int, Hash> sides;
  for (const FaceFacets& face : facets.faces)
    for (const auto& triangle : face.triangles)
      for (int k = 0; k < 3; ++k) {
        Vec3 a = face.positions[triangle[k]], b = face.positions[triangle[(k + 1) % 3]];
        if (a == b) continue;
        if (before(b, a)) std::swap(a, b);
        ++sides[{a, b}];
      }
  return std::ranges::all_of(sides, [](const auto& side) { return side.second % 2 == 0; });
}

// Appends the parameters after `from`, up to `to`, of one segment of the trace, so that each chord
// between them keeps within half the chord and turns by at most half the angle.
void CutAlong(const Surface& surface, const Trace& trace, std::size_t segment,
              const Trace::Sample& from, const Trace::Sample& to, double chord, double angle,
              int depth, std::vector<double>& out) {
  const auto tangent = [&](const Trace::Sample& sample) {
    const SurfacePoint at = surface.Evaluate(sample.uv);
    return at.du * sample.derivative.x + at.dv * sample.derivative.y;
  };
  if (depth < kMostSeamBisections) {
    const Trace::Sample middle = trace.At(segment, (from.t + to.t) / 2);
    const Vec3 start = surface.Point(from.uv), end = surface.Point(to.uv);
    if (Distance(surface.Point(middle.uv), (start + end) / 2) > kEdgeSag * chord ||
        Angle(tangent(from), tangent(to)) > angle / 2) {
      CutAlong(surface, trace, segment, from, middle, chord, angle, depth + 1, out);
      CutAlong(surface, trace, segment, middle, to, chord, angle, depth + 1, out);
      return;
    }
  }
  out.push_back(to.t);
}

// A tolerant edge has no curve of its own: its points are laid once along one of its fins, the
// lead, from where that fin's curve takes it on its face's surface, and each other fin passes
// through the same points, found on its own surface. The lead is the fin that a seam cuts or
// starts at, whose points are fixed by it. Fills each fin's points and the edge's, from its start.
bool CutTolerant(const Edge& edge, const std::unordered_map<const Fin*, std::vector<double>>& extra,
                 const std::unordered_set<const Fin*>& seamStarts, double chord, double angle,
                 FinsPoints& fins, std::vector<Vec3>& points) {
  const Fin* lead = nullptr;
  for (const Fin* fin : edge.fins)
    if (extra.contains(fin) || seamStarts.contains(fin)) {
      if (lead) return false;
      lead = fin;
    }
  if (!lead) lead = edge.fins.front();
  const auto pointsOf = [&](const Fin* fin) {
    const auto found = fins.find(fin);
    return found == fins.end() ? nullptr : &found->second;
  };
  const FinPoints* const leading = pointsOf(lead);
  if (!leading) return false;
  const Trace* const trace = leading->trace;
  const Surface& surface = *lead->loop->face->surface;
  std::vector<double> along{trace->samples.front().t};
  for (std::size_t s = 0; s < trace->SegmentCount(); ++s)
    CutAlong(surface, *trace, s, trace->samples[s], trace->samples[s + 1], chord, angle, 0, along);
  if (const auto found = extra.find(lead); found != extra.end()) {
    const bool rising = along.back() > along.front();
    const double near = 1e-9 * std::abs(along.back() - along.front());
    for (const double t : found->second) {
      const auto at = std::ranges::lower_bound(
          along, t, [&](double a, double b) { return rising ? a < b : a > b; });
      if (at == along.begin() || at == along.end() || std::abs(*at - t) <= near ||
          std::abs(*(at - 1) - t) <= near)
        continue;
      along.insert(at, t);
    }
  }
  if (!edge.start) HalveToARing(along);
  const std::size_t n = along.size();
  std::vector<Vec2> leadUvs(n);
  std::vector<Vec3> laid(n);
  for (std::size_t k = 0; k < n; ++k) {
    leadUvs[k] = k == 0 ? trace->Start() : k + 1 == n ? trace->End() : UvAt(*trace, along[k]);
    laid[k] = surface.Point(leadUvs[k]);
  }
  std::vector<Vec3> caps;
  for (std::size_t k = 0; k + 1 < n; ++k)
    caps.push_back(
        CapOf(laid[k], surface.Point(UvAt(*trace, (along[k] + along[k + 1]) / 2)), laid[k + 1]));
  for (const Fin* fin : edge.fins) {
    FinPoints* const found = pointsOf(fin);
    if (!found) return false;
    FinPoints& on = *found;
    on.points.assign(laid.begin(), laid.end() - 1);
    if (fin == lead) {
      on.uvs.assign(leadUvs.begin(), leadUvs.end() - 1);
      LayCaps(*fin, caps, false, on);
      continue;
    }
    const Trace* const other = on.trace;
    const Surface& own = *fin->loop->face->surface;
    std::vector<Vec3> ownPoints(laid);
    if (fin->positive != lead->positive) std::ranges::reverse(ownPoints);
    ownPoints.pop_back();
    std::vector<Vec3> sampled;
    for (const Trace::Sample& sample : other->samples) sampled.push_back(own.Point(sample.uv));
    on.uvs.reserve(ownPoints.size());
    for (std::size_t k = 0; k < ownPoints.size(); ++k) {
      const Vec3& point = ownPoints[k];
      if (k == 0 && edge.start) {
        on.uvs.push_back(other->Start());
        continue;
      }
      const std::size_t nearest = static_cast<std::size_t>(
          std::ranges::min_element(sampled, {},
                                   [&](const Vec3& at) { return SquaredLength(at - point); }) -
          sampled.begin());
      const Vec2 guess = other->samples[nearest].uv;
      Vec2 uv = own.InvertNear(point, guess);
      for (const int axis : {kU, kV})
        if (const double period = own.Param(axis).Period(); period > 0)
          uv[axis] += period * std::round((guess[axis] - uv[axis]) / period);
      if (Distance(own.Point(uv), point) > 2 * edge.tolerance + kResolution) return false;
      on.uvs.push_back(uv);
    }
    on.points = std::move(ownPoints);
    LayCaps(*fin, caps, fin->positive != lead->positive, on);
  }
  points = std::move(laid);
  if (!lead->positive) std::ranges::reverse(points);
  return true;
}

}  // namespace

bool MeshesPlainly(const Body& body) {
  const std::vector<const Face*> faces = FacesOf(&body);
  if (faces.empty()) return false;
  for (const Face* face : faces) {
    if (!IsPlainSurface(face->surface->Class())) return false;
    if (face->loops.empty()) return false;
    for (const Loop* loop : face->loops) {
      // A lone vertex, as at a cone's apex, is taken over by the edges that split the face at its
      // seam, as an export does before it meshes; unsplit, the face covers its pole and the mesh
      // below gives nothing.
      if (loop->fins.empty() && !loop->vertex) return false;
      for (const Fin* fin : loop->fins) {
        const Edge& edge = *fin->edge;
        if (edge.IsTolerant() ? !fin->path || fin->path.curve->Class() != PK_CLASS_spcurve
                              : fin->path || !edge.path)
          return false;
      }
    }
  }
  return true;
}

std::optional<BodyFacets> MeshPlainly(const Body& body, double chord, double angle,
                                      const KnownDomain& known) {
  const std::vector<const Face*> faces = FacesOf(&body);
  try {
    std::vector<std::shared_ptr<const FaceDomain>> domains;
    std::vector<std::optional<Seam>> seams;
    domains.reserve(faces.size());
    std::unordered_map<const Fin*, std::vector<double>> extra;
    // Each fin's points, and first its trace.
    FinsPoints fins;
    // The fins that a seam starts at: their own points must come first.
    std::unordered_set<const Fin*> seamStarts;
    // Sized once: a plate's thousands of holes would otherwise rehash the tables keyed by fin.
    std::size_t finCount = 0;
    for (const Face* face : faces)
      for (const Loop* loop : face->loops) finCount += loop->fins.size();
    fins.reserve(finCount);
    for (const Face* face : faces) {
      std::shared_ptr<const FaceDomain> found = known ? known(face) : nullptr;
      const FaceDomain& domain = *domains.emplace_back(
          found ? std::move(found) : std::make_shared<const FaceDomain>(face));
      if (domain.IsWholeSurface() || domain.Wraps(kV)) return std::nullopt;
      for (const Pole& pole : domain.Poles())
        if (domain.Covers(pole)) return std::nullopt;
      seams.push_back(domain.Wraps(kU) ? SeamOf(domain, extra) : std::nullopt);
      if (domain.Wraps(kU) ? !seams.back() : !domain.OuterLoop()) return std::nullopt;
      if (seams.back()) seamStarts.insert(domain.Loops()[seams.back()->first].traces.front().fin);
      for (const LoopTrace& loop : domain.Loops())
        for (const Trace& trace : loop.traces)
          if (!fins.try_emplace(trace.fin, FinPoints{.trace = &trace}).second)
            return std::nullopt;  // Through a pole.
    }
    // Along free-form edges, blends and offsets, which their surfaces take only to within rounding,
    // every exact edge ends at its vertices and the mesh must close. Conics and tolerant edges
    // alone meet within rounding of each other, a little further than the corners are shared.
    const bool freeForm =
        std::ranges::any_of(faces,
                            [](const Face* face) {
                              const PK_CLASS_t kind = face->surface->Class();
                              return kind == PK_CLASS_blendsf || kind == PK_CLASS_offset;
                            }) ||
        std::ranges::any_of(EdgesOf(&body), [](const Edge* edge) {
          return !edge->IsTolerant() && !IsPlainCurve(edge->path.curve->Class());
        });
    BodyFacets result;
    for (const Edge* edge : EdgesOf(&body)) {
      EdgeFacets& points = result.edges.emplace_back(EdgeFacets{edge, {}});
      if (edge->IsTolerant()) {
        if (!CutTolerant(*edge, extra, seamStarts, chord, angle, fins, points.points))
          return std::nullopt;
      } else {
        std::vector<double> along;
        for (const Fin* fin : edge->fins)
          if (const auto found = extra.find(fin); found != extra.end())
            along.insert(along.end(), found->second.begin(), found->second.end());
        along = CutsOf(*edge, chord, angle, along);
        points.points.reserve(along.size());
        for (const double t : along) points.points.push_back(edge->path.curve->Point(t));
        if (freeForm) {  // Where the faces' corners are.
          if (edge->start) points.points.front() = edge->start->position;
          if (edge->end) points.points.back() = edge->end->position;
        }
        const std::size_t n = along.size();
        std::vector<Vec3> caps;
        for (std::size_t k = 0; k + 1 < n; ++k)
          caps.push_back(CapOf(points.points[k],
                               edge->path.curve->Point((along[k] + along[k + 1]) / 2),
                               points.points[k + 1]));
        for (const Fin* fin : edge->fins) {
          const auto found = fins.find(fin);
          if (found == fins.end()) return std::nullopt;
          FinPoints& on = found->second;
          const Trace* const trace = on.trace;
          on.uvs.reserve(n > 0 ? n - 1 : 0);
          for (std::size_t k = 0; k + 1 < n; ++k)
            on.uvs.push_back(k == 0 ? trace->Start()
                                    : UvAt(*trace, along[fin->positive ? k : n - 1 - k]));
          LayCaps(*fin, caps, !fin->positive, on);
          // A free-form curve's points are found on each face's surface only to within
          // rounding of the inversion: the faces take the curve's own.
          on.exact = freeForm;
          if (IsPlainCurve(edge->path.curve->Class())) continue;
          if (fin->positive) {
            on.points.assign(points.points.begin(), points.points.end() - 1);
          } else {
            on.points.assign(points.points.rbegin(), points.points.rend() - 1);
          }
        }
      }
      // Where a vertex is tolerant, its faces and edges meet at its own position.
      if (edge->start && edge->start->tolerance > 0) points.points.front() = edge->start->position;
      if (edge->end && edge->end->tolerance > 0) points.points.back() = edge->end->position;
    }
    result.faces.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      std::optional<FaceFacets> facets =
          FaceMesh(*faces[i], *domains[i], seams[i], fins, chord, angle);
      if (!facets) return std::nullopt;
      result.faces.push_back(std::move(*facets));
      // Each fin's points serve its own face alone: freed, they make room for the next faces'.
      for (const LoopTrace& loop : domains[i]->Loops())
        for (const Trace& trace : loop.traces) fins.erase(trace.fin);
    }
    // And the faces' domains, before the corners are shared through the body's largest array.
    domains = {};
    ShareCorners(result);
    // A solid's mesh that leaves a crack, where a sliver's faces do not meet as their edges do.
    if (body.type == PK_BODY_type_solid && freeForm && !Closed(result)) return std::nullopt;
    return result;
  } catch (const std::exception&) {  // A fin that cannot be followed: Open CASCADE's mesher.
    return std::nullopt;
  }
}

}  // namespace quilmora::kernel
