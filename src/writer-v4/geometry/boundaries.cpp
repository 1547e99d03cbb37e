// boundaries.cpp: loop closure and edge matching.
#include "writer-v4/geometry/boundaries.h"

#include "writer-v4/geometry/sampling.h"

namespace quilmora::v4 {
namespace {

// A gap up to this many tolerances counts as small.
constexpr double kSmallGap = 10;

using Ends = std::array<Vec3, 2>;

// Follows the curves in the given order and returns nothing at the first one that fails to lead
// on. Distances must be strictly below the tolerance here. A lone curve is its own successor, so
// the test for meeting the next curve passes at once, and the last check, of its end against its
// start, decides alone.
std::optional<LoopChain> V4_CheckLoopOrder(std::span<const Ends> ends, double tolerance) {
  const int count = static_cast<int>(ends.size());
  LoopChain chain;
  for (int i = 0; i < count; ++i) {
    const Ends& next = ends[(i + 1) % count];
    const auto meets = [&](const Vec3& end) {
      return std::min(Distance(end, next[0]), Distance(end, next[1])) < tolerance;
    };
    // A curve must lead on from the end at which it was not entered.
    const auto entered = [&](bool reversed) {
      if (i == 0) return true;
      const Vec3& from = ends[i - 1][!chain.links.back().reversed];
      return Distance(from, ends[i][reversed]) < tolerance;
    };
    // Forwards is tried first, so a curve that fits both ways is not reversed.
    const bool forwards = entered(false) && meets(ends[i][1]);
    if (!forwards && !(entered(true) && meets(ends[i][0]))) return std::nullopt;
    chain.links.push_back({i, !forwards});
  }
  // The loop above only shows that the last curve touches some end of the first. Here the exit of
  // the last must reach the very end at which the first was entered.
  const Vec3& start = ends.front()[chain.links.front().reversed];
  if (!(Distance(start, ends.back()[!chain.links.back().reversed]) < tolerance))
    return std::nullopt;
  return chain;
}

// Greedy: each link is followed by the curve with the nearest end. The earliest wins a tie.
LoopChain V4_ChainLoopEdges(std::span<const Ends> ends, std::vector<ChainLink> links,
                            double tolerance) {
  const auto exit = [&](const ChainLink& link) { return ends[link.curve][!link.reversed]; };
  double largest = 0;
  // Links before `place` are final. Each round settles the direction of links[place], picks its
  // successor from the rest and swaps that into the next place, so the list is reordered within
  // itself.
  for (std::size_t place = 0; place + 1 < links.size(); ++place) {
    double best = kInfinity;
    std::size_t chosen = place + 1;
    ChainLink current = links[place];
    for (std::size_t other = place + 1; other < links.size(); ++other) {
      for (const bool turnsFirst : {false, true}) {
        // Only the first link may still be turned round. A later one had its direction fixed when
        // it was chosen, by the end that lay nearest.
        if (turnsFirst && place > 0) continue;
        const ChainLink from{links[place].curve, links[place].reversed || turnsFirst};
        for (const bool reversed : {false, true}) {
          const double gap = Distance(exit(from), ends[links[other].curve][reversed]);
          if (!(gap < best)) continue;
          best = gap;
          chosen = other;
          current = from;
          // This may also mark curves that lose to a later candidate. It does no harm, as the flag
          // is written again when such a curve is chosen.
          links[other].reversed = reversed;
        }
      }
    }
    links[place] = current;
    std::swap(links[place + 1], links[chosen]);
    largest = std::max(largest, best);
  }
  // The gap from the last link back to the first was not part of the greedy choice, but it counts
  // like the others. For a single link it is the only gap.
  const Vec3& start = ends[links.front().curve][links.front().reversed];
  largest = std::max(largest, Distance(start, exit(links.back())));
  // With a tolerance of 0.01, a largest gap of 0.01 is closed, 0.05 is small and 0.2 is wide.
  const Closure closure = largest <= tolerance               ? Closure::kClosed
                          : largest <= kSmallGap * tolerance ? Closure::kSmallGaps
                                                             : Closure::kWideGaps;
  return {closure, std::move(links), largest};
}

struct Sample {
  double t;
  Vec3 point;
};

// Adds the points after the last one, up to `to`.
void V4_RefineSample(const Boundary& boundary, const Sample& to, double sag, int depth,
                     std::vector<Sample>& samples) {
  // A copy, because push_back may move the samples while this one is still needed.
  const Sample from = samples.back();
  const double t = (from.t + to.t) / 2;
  const Sample middle{t, V4_EvalBoundaryCurve(boundary, t)[0]};
  // Written as "not greater", so a distance that is not a number ends the halving too.
  if (depth == 0 || !(V4_PointLineDistance(from.point, to.point, middle.point) > sag))
    return samples.push_back(to);
  // The first half must be done first. It ends by adding `middle`, which the second call then
  // finds as the last sample and starts from.
  V4_RefineSample(boundary, middle, sag, depth - 1, samples);
  V4_RefineSample(boundary, to, sag, depth - 1, samples);
}

std::vector<Sample> V4_SampleBoundaryCurve(const Boundary& boundary, double sag) {
  // Three steps see an S-bend that one would miss; no span yields more than 1536 points.
  constexpr int kStepsPerSpan = 3, kMostHalvings = 9;
  std::vector<Sample> samples{{0, V4_EvalBoundaryCurve(boundary, 0)[0]}};
  for (int i = 1; i <= kStepsPerSpan * boundary.curve->SpanCount(); ++i) {
    // In units of spans: a curve of two spans is sampled at 1/3, 2/3 and so on up to exactly 2.
    const double t = 1.0 * i / kStepsPerSpan;
    V4_RefineSample(boundary, {t, V4_EvalBoundaryCurve(boundary, t)[0]}, sag, kMostHalvings,
                    samples);
  }
  return samples;
}

// Whether the curve comes within the tolerance of the point between two of its samples.
bool PassesBy(const Boundary& boundary, const Sample& from, const Sample& to, const Vec3& point,
              double tolerance) {
  constexpr int kNewtonSteps = 8;
  const Vec3 chord = to.point - from.point;
  // A chord of no length makes this 0/0. The comparison below is then false, and the search starts
  // at the chord's first point.
  const double along = Dot(point - from.point, chord) / SquaredLength(chord);
  const double share = along > 0 ? std::min(along, 1.0) : 0;
  // Cheap rejection before the curve is evaluated. The bound is wider than the tolerance because
  // the curve may bulge from its chord, which was sampled to half a tolerance.
  if (Distance(point, from.point + share * chord) > 2 * tolerance) return false;

  const Interval range{from.t, to.t};
  double t = range.At(share);
  // Each step moves t by the remaining offset measured along the tangent. A derivative of zero
  // makes t infinite or not a number, and that ends the search.
  for (int step = 0; step < kNewtonSteps && std::isfinite(t); ++step) {
    // Keeps the search on this chord's piece of the curve; the neighbouring pieces get their own
    // call.
    t = range.Clamp(t);
    const auto [here, ahead] = V4_EvalBoundaryCurve(boundary, t);
    if (Distance(here, point) <= tolerance) return true;
    t += Dot(point - here, ahead) / SquaredLength(ahead);
  }
  return false;
}

// Walks the finer polygon along the other curve, looking on from where the last point was found.
bool StayTogether(const Boundary& a, const Boundary& b, bool opposite, double tolerance) {
  std::vector<Sample> walked = V4_SampleBoundaryCurve(a, tolerance / 2);
  std::vector<Sample> fixed = V4_SampleBoundaryCurve(b, tolerance / 2);
  // The polygon with more points is walked and the other one stays fixed. The flag remembers which
  // curve the fixed samples belong to, since PassesBy evaluates that curve.
  const bool walksB = walked.size() < fixed.size();
  if (walksB) std::swap(walked, fixed);
  if (opposite) std::ranges::reverse(walked);

  const std::size_t chords = fixed.size() - 1;
  std::size_t chord = 0;
  // The first and last samples are left out, as V4_MatchEdgeCurves has compared the ends already.
  for (const Sample& sample : std::span(walked).subspan(1, walked.size() - 2)) {
    std::size_t tried = 0;
    // The chord is kept from one sample to the next, so a matching pair needs few tries. The
    // search wraps round and gives up once every chord has failed for the same sample.
    while (!PassesBy(walksB ? a : b, fixed[chord], fixed[chord + 1], sample.point, tolerance)) {
      if (++tried == chords) return false;
      chord = (chord + 1) % chords;
    }
  }
  return true;
}

// For curves whose ends cannot tell, being closed or shorter than the tolerance.
bool RunOpposite(const Boundary& a, const Boundary& b) {
  // Adds the unit tangents at both ends, so that neither the speed of the parameter nor the length
  // of the curve weighs in.
  const auto way = [](const Boundary& boundary) {
    const double end = boundary.curve->SpanCount();
    return Normalized(V4_EvalBoundaryCurve(boundary, 0)[1]) +
           Normalized(V4_EvalBoundaryCurve(boundary, end)[1]);
  };
  return Dot(way(a), way(b)) < 0;
}

}  // namespace

std::array<Vec3, 2> V4_EvalBoundaryCurve(const Boundary& boundary, double t) {
  const auto [uv, ahead] = V4_EvalSegmentUV(*boundary.curve, t);
  if (const auto* surface = std::get_if<const V4PolySurface*>(&boundary.support)) {
    const nurbs::SurfacePoint at = C5PolyBlockSurfaceEval(**surface, uv);
    // Chain rule: the surface's two derivatives, weighted by the direction of the curve in the
    // parameter plane.
    return {at.point, ahead.x * at.du + ahead.y * at.dv};
  }
  const PlaneFrame& plane = *std::get<const PlaneFrame*>(boundary.support);
  return {V4_PlanePoint(plane, uv), ahead.x * plane.x + ahead.y * plane.y};
}

std::array<Vec3, 2> V4_BoundaryCurveEnds(const Boundary& boundary) {
  return {V4_EvalBoundaryCurve(boundary, 0)[0],
          V4_EvalBoundaryCurve(boundary, boundary.curve->SpanCount())[0]};
}

LoopChain V4_OrientLoop(std::span<const Boundary> curves, double tolerance) {
  constexpr double kSamePlace = 0.01;  // In patch units.
  Require(!curves.empty(), Code::kLoopDegenerate);
  std::vector<Ends> ends;
  std::vector<ChainLink> all, withLength;
  for (const Boundary& curve : curves) {
    // The index is taken before the ends are added, so it equals the curve's place in `curves`.
    // Both lists carry it, and links still name the right curve when some are left out.
    all.push_back({static_cast<int>(ends.size())});
    const auto [start, end] = ends.emplace_back(V4_BoundaryCurveEnds(curve));
    const auto [startUv, endUv] = V4_PatchCurveEnds(*curve.curve);
    // Ends apart in either measure will do. A curve once round a closed surface returns to the
    // same point in space, but its parameters differ by the whole width.
    if (Distance(start, end) >= tolerance / 2 || Distance(startUv, endUv) >= kSamePlace)
      withLength.push_back(all.back());
  }
  if (std::optional<LoopChain> given = V4_CheckLoopOrder(ends, tolerance)) return *given;
  LoopChain chain = V4_ChainLoopEdges(ends, all, tolerance);
  if (chain.closure != Closure::kWideGaps) return chain;

  Require(!withLength.empty(), Code::kLoopDegenerate);
  chain = V4_ChainLoopEdges(ends, withLength, tolerance);
  // Several curves with wide gaps are returned as such for the caller to judge; only a lone one
  // throws.
  Require(withLength.size() > 1 || chain.closure != Closure::kWideGaps, Code::kLoopOpen);
  // Relies on the order of the enumerators: a chain that closes only without some of its curves is
  // raised from kClosed to kSmallGaps, while kWideGaps stays.
  chain.closure = std::max(chain.closure, Closure::kSmallGaps);
  return chain;
}

Match V4_MatchEdgeCurves(const Boundary& a, const Boundary& b, double tolerance) {
  const Ends first = V4_BoundaryCurveEnds(a), second = V4_BoundaryCurveEnds(b);
  const auto meet = [&](int i, int j) { return Distance(first[i], second[j]) <= tolerance; };
  const bool same = meet(0, 0) && meet(1, 1), crossed = meet(0, 1) && meet(1, 0);
  if (!same && !crossed) {
    const bool anyMeet = meet(0, 0) || meet(0, 1) || meet(1, 0) || meet(1, 1);
    return anyMeet ? Match::kOneEndApart : Match::kBothEndsApart;
  }
  // Both pairings hold when all four ends lie together, and then the tangents decide. Otherwise
  // the pairing that holds gives the direction.
  const bool opposite = crossed && (!same || RunOpposite(a, b));
  if (!StayTogether(a, b, opposite, tolerance)) return Match::kMiddlesApart;
  return opposite ? Match::kOpposite : Match::kSame;
}

}  // namespace quilmora::v4
