// wires.cpp: chains of curves.
#include "kernel/modelling/wires.h"

#include <utility>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/splines.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/store/error.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

// Turns loose curves into a wire body, and offers joining and meeting tests for curves. MakeWire
// splits splines at their corners, orders the stretches into one chain, and then walks it, making
// a vertex at each joint and an edge for each stretch. Meetings samples the distance between two
// paths and narrows in on each low sample with Trough.
constexpr int kMeetingSamplesPerSpan = 8;
// Each narrowing keeps 0.6 of the interval, so 80 of them leave about 2e-18 of its width, finer
// than a double resolves.
constexpr int kNarrowings = 80;

// An edge's curve must be smooth throughout and three-dimensional, so a spline that is not gives a
// curve of its own to each smooth stretch.
std::vector<Path> SmoothStretches(const Path& path) {
  const auto* bcurve = path.curve->As<BCurve>();
  if (bcurve == nullptr) return {path};
  const Interval whole = bcurve->Param().range;
  // Corners are sought on the whole curve, not just the path's range, because the edge would carry
  // the whole curve.
  if (bcurve->dimension == 3 && whole.Contains(path.range.low) && whole.Contains(path.range.high) &&
      Corners(*bcurve, whole).empty()) {
    return {path};
  }
  const BCurve cut(*ExactSpline(*bcurve, path.range));
  std::vector<double> ends = Corners(cut, path.range);
  ends.push_back(path.range.high);
  std::vector<Path> stretches;
  double from = path.range.low;
  for (const double to : ends) {
    // Each stretch starts where the last one ended: corners at 1 and 2 on a range of 0 to 3 give 0
    // to 1, 1 to 2 and 2 to 3.
    const Interval range{std::exchange(from, to), to};
    stretches.push_back({std::make_shared<BCurve>(*ExactSpline(cut, range)), range});
  }
  return stretches;
}

const Vertex* VertexBetween(Store& store, const Vec3& a, const Vec3& b) {
  const double gap = Distance(a, b);
  // The vertex lies half the gap from either end, so a tolerance of the full gap covers both. Ends
  // that coincide within the resolution give an exact vertex, marked by 0.
  return &MakeVertex(store, Lerp(a, b, 0.5),
                     gap > kResolution ? std::max(kLeastTolerance, gap) : 0);
}

// The place within `range` where a function with one trough there is least.
template <class Function>
double Trough(Interval range, const Function& function) {
  // With a single trough, the part beyond the higher of the two inner samples cannot hold it. On 0
  // to 10, a lower value at 4 than at 6 leaves 0 to 6.
  for (int i = 0; i < kNarrowings; ++i) {
    const double left = range.At(0.4), right = range.At(0.6);
    range =
        function(left) < function(right) ? Interval{range.low, right} : Interval{left, range.high};
  }
  return range.Middle();
}

}  // namespace

// The curves are checked and chained before the first vertex is made, so curves that are refused
// add nothing to the store.
const Body* MakeWire(Store& store, std::span<const Path> paths, double tolerance) {
  std::vector<Strand> strands;
  for (const Path& path : paths) {
    Require(path.range.low < path.range.high, PK_ERROR_bad_interval, "an interval is empty");
    for (Path& stretch : SmoothStretches(path)) strands.emplace_back(std::move(stretch));
  }
  // Written as a negation so that a length that is not a number is dropped too.
  std::erase_if(strands, [](const Strand& strand) { return !(strand.length > kResolution); });
  Require(!strands.empty(), PK_ERROR_bad_geometry, "the curves have no length");
  const std::vector<std::vector<Link>> chains = Chains(strands, tolerance);
  Require(chains.size() == 1, PK_ERROR_curves_dont_meet, "the curves do not make one chain");
  std::vector<Strand> chain;
  for (const auto [strand, forward] : chains.front())
    chain.push_back(forward ? strands[strand] : strands[strand].Reversed());

  const Vec3 &start = chain.front().start, &end = chain.back().end;
  // One or two short curves can have their ends within tolerance without going round anything. At
  // a tolerance of 0.01, a lone curve 0.015 long stays open, while one 0.03 long may close.
  const bool closed = Distance(start, end) <= tolerance &&
                      (chain.size() > 2 || chain.front().length > 2 * tolerance);
  // A full turn of a periodic curve makes an edge without vertices, so `first` is null and serves
  // as both ends of the edge.
  const bool ring = closed && chain.size() == 1 && chain.front().path.curve->Param().periodic &&
                    Distance(start, end) <= kResolution;
  const Vertex* first = ring ? nullptr : VertexBetween(store, start, closed ? end : start);

  const Body* body = &MakeBody(store, PK_BODY_type_wire);
  Shell& shell = AddShell(store, body->regions.front());
  const Vertex* from = first;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // The last edge of a closed chain returns to the vertex the first one left, which was placed
    // between the two loose ends for that reason.
    const Vertex* to = i + 1 < chain.size() ? VertexBetween(store, chain[i].end, chain[i + 1].start)
                       : closed             ? first
                                            : VertexBetween(store, end, end);
    Edge& edge = MakeEdge(store, chain[i].path, from, to);
    from = to;
    edge.wireShell = &shell;
    shell.wireEdges.push_back(&edge);
  }
  return body;
}

nurbs::Curve Combined(std::span<const std::shared_ptr<const BCurve>> curves, double tolerance) {
  std::vector<nurbs::Curve> pieces;
  for (const std::shared_ptr<const BCurve>& curve : curves) {
    // The curves are taken in the order and direction given; unlike MakeWire, nothing is sorted or
    // reversed.
    Require(pieces.empty() ||
                Distance(pieces.back().EndPoint(), curve->spline.StartPoint()) <= tolerance,
            PK_ERROR_curves_dont_meet, "a curve does not start where the last one ends");
    pieces.push_back(curve->spline);
  }
  Require(!pieces.empty(), PK_ERROR_bad_value, "there are no curves");
  return nurbs::Join(pieces);
}

std::vector<double> Meetings(const Path& first, const Path& second, double tolerance) {
  // A line may be far too long to sample, but it is quick to measure from.
  const bool swapped = first.curve->As<Line>() && !second.curve->As<Line>();
  const Path &walked = swapped ? second : first, &other = swapped ? first : second;
  // A line is inverted without regard to its range, hence the clamp.
  const auto nearest = [&](double t) {
    const Vec3 point = walked.curve->Point(t);
    return other.curve->As<Line>() ? other.range.Clamp(other.curve->Invert(point))
                                   : InvertWithin(*other.curve, other.range, point);
  };
  const auto distance = [&](double t) {
    return Distance(walked.curve->Point(t), other.curve->Point(nearest(t)));
  };

  const std::vector<double> steps =
      Subdivided(walked.curve->Breaks(walked.range), kMeetingSamplesPerSpan);
  std::vector<double> distances, meetings;
  for (const double t : steps) distances.push_back(distance(t));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::size_t before = i == 0 ? i : i - 1, after = std::min(i + 1, steps.size() - 1);
    // Of equal neighbours only the first counts: distances 3, 1, 1, 4 give one trough, at the
    // second sample. The first and last samples have a neighbour on one side only, so a meeting at
    // an end is found as well.
    if ((before < i && distances[before] <= distances[i]) || distances[after] < distances[i])
      continue;
    const double t = Trough({steps[before], steps[after]}, distance);
    // When the paths were swapped, t belongs to `second`, and its nearest point gives the
    // parameter on `first`. Those need not rise with t, hence the sort.
    if (distance(t) <= tolerance) meetings.push_back(swapped ? nearest(t) : t);
  }
  std::ranges::sort(meetings);
  return meetings;
}

}  // namespace quilmora::kernel
