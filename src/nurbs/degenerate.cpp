// degenerate.cpp: finding collapsed spans by their length, and cutting them out.
#include "nurbs/degenerate.h"

#include "nurbs/edit.h"
#include "nurbs/knot_removal.h"
#include "nurbs/spline_measures.h"

namespace quilmora::nurbs {
namespace {

// Finds runs of knot spans over which a curve is no longer than a tolerance, and cuts out of a
// surface those that recur on all its sampled parameter lines. DegenerateIntervals measures one
// curve, DegenerateStrips intersects its results over many iso-curves, and RemoveDegenerateStrips
// merges touching strips into gaps and closes them with WithoutGaps. Intervals are compared
// exactly throughout, which works because their ends are copies of the same knot values.
std::vector<Interval> MergeTouching(std::span<const Interval> intervals) {
  std::vector<Interval> groups;
  for (const Interval& interval : intervals) {
    if (groups.empty() || groups.back().high != interval.low) groups.push_back(interval);
    groups.back().high = interval.high;
  }
  return groups;
}

// The gaps neither touch each other nor cover the domain.
Lines WithoutGaps(const Lines& lines, std::vector<Interval> gaps) {
  const auto [first, last] = lines.knots.Domain();
  // Empty gaps at the ends let the loop treat every kept part as lying between two gaps. In the
  // domain [0, 10] with the gap [4, 6], the parts [0, 4] and [6, 10] grow to [0, 5] and [5, 10].
  if (gaps.front().low > first) gaps.insert(gaps.begin(), {first, first});
  if (gaps.back().high < last) gaps.push_back({last, last});
  const auto meeting = [&](std::size_t i) {
    // A gap at an end of the domain is taken over whole, as there is only one part to grow into
    // it.
    return i == 0 ? first : i + 1 == gaps.size() ? last : gaps[i].Middle();
  };

  const int p = lines.knots.Degree();
  std::vector<double> knots(p + 1, first);
  Lines result = lines;
  result.points = Section(lines, first);
  for (std::size_t i = 1; i < gaps.size(); ++i) {
    const Lines part = Clipped(lines, {gaps[i - 1].high, gaps[i].low});
    const KnotVector grown = part.knots.MappedTo({meeting(i - 1), meeting(i)});
    // Drops the p + 1 start knots and one end knot, which leaves multiplicity p at each joint. The
    // last knot of all is added after the loop.
    knots.insert(knots.end(), grown.Values().begin() + p + 1, grown.Values().end() - 1);
    const std::vector<HPoint> joint = Section(lines, meeting(i));
    // Leaves out the first and last row of the part; the section in the middle of each gap stands
    // in for the rows on both sides of it. Each part thus adds as many rows as knots.
    result.points.insert(result.points.end(), part.points.begin() + lines.width,
                         part.points.end() - lines.width);
    result.points.insert(result.points.end(), joint.begin(), joint.end());
  }
  knots.push_back(last);
  result.knots = {p, std::move(knots)};
  return result;
}

}  // namespace

std::vector<Interval> DegenerateIntervals(const Curve& curve, double tolerance) {
  const std::vector<double> breaks = curve.Knots().Breaks();
  std::vector<Interval> intervals;
  // Infinity keeps the first span from joining a run, so back() is never called on the empty list.
  double running = kInfinity;  // The length of the open run.
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    const Interval span{breaks[i - 1], breaks[i]};
    // The chord is a cheap lower bound, so the arc length is needed only when the chord is short.
    // Side::kBefore keeps the end point in this span even if the curve jumps at the knot.
    double length = Distance(curve.Evaluate(span.low), curve.Evaluate(span.high, Side::kBefore));
    if (length <= tolerance) length = ArcLength(curve, span);
    // The tolerance bounds the whole run. With tolerance 1, spans of 0.4, 0.5 and 0.3 give one run
    // of 0.9 and a second one of 0.3 that touches it.
    if (running + length <= tolerance) {
      intervals.back().high = span.high;
      running += length;
      continue;
    }
    if (length <= tolerance) intervals.push_back(span);
    running = length;
  }
  return intervals;
}

std::vector<Interval> DegenerateStrips(const Surface& surface, Direction along, double tolerance) {
  // Off centre, so that a symmetric span cannot hide its width.
  constexpr double kInnerSample = 0.4522;
  const std::vector<double> breaks = surface.Knots(Other(along)).Breaks();
  const auto on = [&](double at) {
    return DegenerateIntervals(IsoCurve(surface, along, at), tolerance);
  };
  std::vector<Interval> strips = on(breaks.front());
  // Strips can only drop out, so the search ends once none is left. The start of each span was
  // already sampled as the end of the one before.
  for (std::size_t i = 1; i < breaks.size() && !strips.empty(); ++i) {
    for (const double fraction : {kInnerSample, 1.0}) {
      const std::vector<Interval> here = on(std::lerp(breaks[i - 1], breaks[i], fraction));
      // A strip stays only if this line has a run with exactly the same ends; overlapping is not
      // enough.
      std::erase_if(strips,
                    [&](const Interval& strip) { return std::ranges::count(here, strip) == 0; });
    }
  }
  return strips;
}

StripRemoval RemoveDegenerateStrips(const Surface& surface, Direction along, double tolerance) {
  const Interval domain = surface.Knots(along).Domain();
  const std::vector<Interval> strips = DegenerateStrips(surface, along, tolerance);
  if (strips.empty() || strips.front() == domain) return {surface, 0};
  // Counted before merging, so touching strips count separately.
  const int count = static_cast<int>(strips.size());
  const std::vector<Interval> gaps = MergeTouching(strips);
  // Several strips together cover the domain, which leaves WithoutGaps no part to keep. Knot
  // removal within the tolerance takes its place.
  if (gaps.front() == domain) {
    return {RemoveKnots(surface, tolerance, {along == Direction::kU}, {along == Direction::kV}),
            count};
  }
  return {Along(surface, along, [&](const Lines& lines) { return WithoutGaps(lines, gaps); }),
          count};
}

}  // namespace quilmora::nurbs
