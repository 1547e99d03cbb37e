// quintic_fits.cpp: interpolation at six even steps, checked at points between them.
#include "model-v5/entities/quintic_fits.h"

#include "poly/analytic_blocks.h"

namespace quilmora::v5 {
namespace {

using Fractions = std::span<const double>;
using SurfaceFunction = std::function<std::optional<Vec3>(Vec2)>;

// Replaces geometry that can only be evaluated point by point with quintic spans and patches. A
// quintic goes through six even samples, and its distance from the true geometry at places between
// them decides whether it is kept. Curves are built from the low end, each span starting as all
// that is left and being halved until it is accepted. Surfaces get an even grid, sized by the
// spans that the box's sides need and refined until the patch middles agree. The evaluation budget
// sits inside the point function, so running out looks just like a point that cannot be evaluated.
constexpr int kOrder = 6;
constexpr double kSliver = 1e-6;
constexpr int kMaxPatches = 20000;
// Evaluations. Real curves take some thousands; the largest grid allowed takes most of the second.
constexpr int kCurveBudget = 200000, kSurfaceBudget = 1000000;

// Where a span is checked. Interpolation errs most near the ends, so those are never left out.
constexpr double kCheckFractions[] = {0.07,  0.93,   0.5,   0.44741, 0.251,
                                      0.751, 0.1251, 0.376, 0.6251,  0.876};

// Levels 0, 1 and 2 give the first 4, 6 and 10 fractions. The clamp matters because a higher level
// would ask for more than the array holds.
Fractions ChecksAt(int level) {
  return Fractions(kCheckFractions).first(2 + (2 << std::clamp(level, 0, 2)));
}

// Where the spans of a surface's sides are checked when counting them: 1, 3 or 7 places by level,
// and always near both ends, where six even samples leave a quintic freest.
using SurfaceChecks = std::vector<double>;

SurfaceChecks SurfaceChecksAt(int level) {
  constexpr double kInside[] = {0.5, 0.251, 0.751, 0.1251, 0.376, 0.6251, 0.876};
  constexpr double kNearEnds[] = {0.07, 0.93};
  // At the highest level 2 << 2 less 1 is 7, the whole length of kInside; the clamp keeps the copy
  // within it.
  SurfaceChecks checks(kInside, kInside + (2 << std::clamp(level, 0, 2)) - 1);
  checks.insert(checks.end(), std::begin(kNearEnds), std::end(kNearEnds));
  return checks;
}

// A fitted range, with its polynomial over 0 to 1. The error is the largest distance seen at the
// checked places, so the true one may be larger.
struct Trial {
  Interval range;
  poly::Span span;
  double error = 0;
};

std::optional<Trial> FitSpan(const PointFunction& curve, Interval range, Fractions checks) {
  std::array<Vec3, kOrder> samples;
  for (int i = 0; i < kOrder; ++i) {
    // The fractions are 0, 0.2, 0.4, 0.6, 0.8 and 1. As both ends are sampled, neighbouring spans
    // interpolate the same point at their common break.
    const std::optional<Vec3> point = curve(range.At(i / (kOrder - 1.0)));
    if (!point) return {};
    samples[i] = *point;
  }
  Trial trial{range, {poly::C5FitQuinticSamples(samples)}};
  for (const double fraction : checks) {
    const std::optional<Vec3> point = curve(range.At(fraction));
    if (!point) return {};
    const double error = Distance(*point, poly::C5PolyEval(trial.span.coefficients, fraction));
    // std::max would silently drop a NaN and leave a bad span looking exact, so it must be caught
    // first.
    if (!std::isfinite(error)) return {};
    trial.error = std::max(trial.error, error);
  }
  return trial;
}

// Halves the range until `choose` returns the trial to keep, or the error has stopped changing.
template <class Choose>
std::optional<Trial> FitLongestSpan(const PointFunction& curve, Interval range, Fractions checks,
                                    Choose choose) {
  constexpr int kMaxStalls = 5, kMaxHalvings = 60;
  constexpr double kNoProgress = 1e-6;
  std::optional<Trial> previous;
  for (int halvings = 0, stalls = 0; halvings < kMaxHalvings; ++halvings) {
    std::optional<Trial> trial = FitSpan(curve, range, checks);
    if (!trial) return {};
    if (std::optional<Trial> kept = choose(*trial)) return kept;
    // Stalls are counted in total, not in a row. The seventh gives back the previous trial, which
    // is twice as long with nearly the same error, even though `choose` refused it.
    const bool hasStalled = previous && std::abs(trial->error - previous->error) < kNoProgress;
    if (hasStalled && stalls++ > kMaxStalls) return previous;
    previous = std::move(trial);
    // Only the high end moves: the low end must stay on the break where the last span stopped.
    range.high = range.Middle();
  }
  return {};
}

// `fitNext` takes what is left of the range and the number of spans so far.
template <class FitNext>
std::optional<poly::CurveBlock> ChainSpans(Interval range, FitNext fitNext) {
  // Over 0 to 8, if the first span is kept as 0 to 2, the next starts with 2 to 8. An empty range
  // gives one break and no spans.
  poly::CurveBlock block{{}, {range.low}};
  // A span that is accepted without halving carries range.high over unchanged, so this comparison
  // needs no slack.
  while (block.breaks.back() < range.high) {
    std::optional<Trial> next = fitNext({block.breaks.back(), range.high}, block.SpanCount());
    // A span without length would add the same break again and the loop would never end.
    if (!next || next->range.Length() <= 0) return {};
    block.spans.push_back(std::move(next->span));
    block.breaks.push_back(next->range.high);
  }
  return block;
}

// Measures the chord between the two ends, not the length along the curve. Ends that cannot be
// evaluated count as not short.
bool IsShorter(const PointFunction& curve, Interval range, double length) {
  const std::optional<Vec3> from = curve(range.low), to = curve(range.high);
  return from && to && Distance(*from, *to) < length;
}

std::optional<poly::Patch> FitPatch(const SurfaceFunction& surface, const UvBox& cell) {
  poly::Patch samples(kOrder, kOrder);
  for (int j = 0; j < kOrder; ++j) {
    for (int i = 0; i < kOrder; ++i) {
      const std::optional<Vec3> point =
          surface({cell.u.At(i / (kOrder - 1.0)), cell.v.At(j / (kOrder - 1.0))});
      if (!point) return {};
      samples.At(i, j) = *point;
    }
  }
  // The interpolation separates into one along u and one along v.
  return poly::ChangeBothWays(std::move(samples), [](const poly::Polynomial<Vec3>& row, int) {
    return poly::C5FitQuinticSamples<Vec3>({row[0], row[1], row[2], row[3], row[4], row[5]});
  });
}

// Holds the surface by reference, so it must outlive the function. Each call starts a fresh
// budget.
SurfaceFunction PointsOf(const CC5Surface& surface) {
  return WithBudget(kSurfaceBudget, [&surface](Vec2 uv) { return surface.GetPoint(uv); });
}

enum class GridResult { kFitted, kTooCoarse, kFailed };

// Fills in the patches of a block that has its breaks.
GridResult FitGrid(const SurfaceFunction& surface, poly::PatchBlock& block, double tolerance) {
  // Patches are stored with v running fastest: cell (i, j) is at i * countV + j. On kTooCoarse the
  // block is left partly filled, so the caller must start again with a new one.
  block.countU = static_cast<int>(block.breaksU.size()) - 1;
  block.countV = static_cast<int>(block.breaksV.size()) - 1;
  for (int i = 0; i < block.countU; ++i) {
    for (int j = 0; j < block.countV; ++j) {
      const UvBox cell{{block.breaksU[i], block.breaksU[i + 1]},
                       {block.breaksV[j], block.breaksV[j + 1]}};
      // A cell costs 36 samples and its middle. A grid of 20000 patches therefore takes 740000
      // evaluations, within the budget of 1000000 but leaving no room for a second such grid.
      std::optional<poly::Patch> patch = FitPatch(surface, cell);
      const std::optional<Vec3> middle = surface({cell.u.Middle(), cell.v.Middle()});
      if (!patch || !middle) return GridResult::kFailed;
      // The middle is not among the samples, which makes it a real check. An infinite tolerance
      // turns the check off.
      if (Distance(patch->Evaluate({0.5, 0.5}), *middle) > tolerance) return GridResult::kTooCoarse;
      block.patches.push_back(std::move(*patch));
    }
  }
  return GridResult::kFitted;
}

}  // namespace

std::optional<int> CountSpans(const PointFunction& curve, Interval range, double tolerance,
                              int sampleLevel) {
  constexpr double kNoTolerance = 1e40, kNoProgress = 1e-8;
  constexpr int kPasses = 3, kMostBreaks = 1100;
  const int mostBreaks[kPasses] = {200, 400, kMostBreaks};
  const SurfaceChecks checks = SurfaceChecksAt(sampleLevel);
  // Each pass starts over from a single span with ten times the tolerance of the last.
  for (int pass = 0; pass < kPasses; ++pass, tolerance *= 10) {
    // An infinite tolerance ends here with 0, which FitSurfaceBlock raises to one span.
    if (tolerance > kNoTolerance) return 0;
    double previous = kNoTolerance;
    // Far enough from span 0 that the first failure of a pass is never taken for a repeated one.
    int lastBad = -100;
    // Beyond 500 breaks ten times the tolerance will do, beyond 1000 a hundred times.
    const auto isEnough = [&](int breaks, double error) {
      return (breaks > 500 && error < 10 * tolerance) || (breaks > 1000 && error < 100 * tolerance);
    };
    for (int breaks = 2;; ++breaks) {
      const int spans = breaks - 1;
      double error = 0;
      for (int p = 0; p < spans; ++p) {
        const Interval span{range.At(1.0 * p / spans), range.At((p + 1.0) / spans)};
        const std::optional<Trial> trial = FitSpan(curve, span, checks);
        if (!trial) return {};
        error = std::max(error, trial->error);
        // `error` is the worst of the scan so far, not that of this span alone.
        if (isEnough(breaks, error) || error < tolerance) continue;
        // The same place failing by the same error again is passed over.
        if (std::abs(p - lastBad) >= 2 || std::abs(error - previous) >= kNoProgress) {
          // Leaving at the first new failure saves evaluating the other spans of a count that is
          // already too low.
          lastBad = p;
          break;
        }
      }
      if (isEnough(breaks, error)) return spans;
      if (error < tolerance) return spans;
      // One more span changed nothing, so this count is returned although its error is above the
      // tolerance.
      if (std::abs(error - previous) < kNoProgress) return spans;
      previous = error;
      if (breaks > mostBreaks[pass]) break;
    }
  }
  return kMostBreaks;
}

namespace {

// The larger need of the box's two sides along an axis.
std::optional<int> CountSpansAlong(const SurfaceFunction& surface, const UvBox& box, int axis,
                                   double tolerance, int sampleLevel) {
  std::optional<int> most;
  for (const double across : {box[1 - axis].low, box[1 - axis].high}) {
    const auto side = [&](double t) {
      return surface(axis == 0 ? Vec2{t, across} : Vec2{across, t});
    };
    // An empty optional compares below any number, so a side that fails is ignored when the other
    // gives a count. The result is empty only when both fail.
    most = std::max(most, CountSpans(side, box[axis], tolerance, sampleLevel));
  }
  return most;
}

}  // namespace

poly::PatchBlock RevolveProfile(const Transform& frame, Interval angles,
                                const poly::CurveBlock& profile) {
  // Starting at 1 avoids dividing by zero for a profile on the axis and keeps the tolerance passed
  // on from exceeding kArcTolerance. The radius is sampled at the ends and middle of each span; a
  // radius of 50 gives 0.00002.
  double radius = 1;
  for (const poly::Span& span : profile.spans) {
    for (const double t : {0.0, 0.5, 1.0}) {
      const Vec3 point = poly::C5PolyEval(span.coefficients, t);
      radius = std::max(radius, std::hypot(point.x, point.y));
    }
  }
  return poly::C5GeomRevolveBlock(frame, angles, profile, kArcTolerance / radius);
}

// Gives spans + 1 values, so 0 to 8 in 4 spans is 0, 2, 4, 6, 8. `spans` must be at least 1, or
// the first step divides 0 by 0.
std::vector<double> EvenBreaks(Interval range, int spans) {
  std::vector<double> breaks;
  for (int i = 0; i <= spans; ++i) breaks.push_back(range.At(1.0 * i / spans));
  return breaks;
}

poly::SpanRange SpansOf(const Breakpoints& breaks, Interval range) {
  // The quarter keeps the two probes in order when the range is shorter than a few slivers.
  const double slack = std::min(kSliver, range.Length() / 4);
  const int first = breaks.FindSpan(range.low + slack).span;
  const int last = breaks.FindSpan(range.high - slack).span;
  const auto local = [&](int span, double t) {
    return (t - breaks.GetSpan(span).low) / breaks.GetSpan(span).Length();
  };
  // The local ends use the range itself, not the probes, so they can fall slightly outside 0 to 1
  // where a sliver was left out.
  return {first, last, local(first, range.low), local(last, range.high)};
}

std::optional<poly::CurveBlock> FitCurveBlock(const PointFunction& curve, Interval range,
                                              double tolerance, int sampleLevel) {
  const PointFunction points = WithBudget(kCurveBudget, curve);
  return ChainSpans(range, [&](Interval rest, int) {
    // Starts afresh for each span, and remembers the closest of its trials while it is being
    // halved.
    Trial best{.error = kInfinity};
    return FitLongestSpan(
        points, rest, ChecksAt(sampleLevel), [&](const Trial& trial) -> std::optional<Trial> {
          if (trial.error <= tolerance) return trial;
          if (trial.error < best.error) best = trial;
          // A span this short has met a kink or noise: take the best, and expect no better.
          const double length = trial.range.Length(), share = length / range.Length();
          // The first test needs a small error and a short parameter range; the second needs only
          // a short chord. The chord is measured on `curve` itself, outside the budget.
          const bool isTiny = (share < 0.001 && best.error < 0.05 && length < 0.1) ||
                              (share < 0.01 && IsShorter(curve, trial.range, 0.01));
          if (!isTiny) return {};
          // The best error is above the tolerance here, so this loosens it for the rest of the
          // curve: with 0.001 asked and 0.004 reached, later spans need only 0.004.
          if (best.error < 0.1) tolerance = best.error;
          return best;
        });
  });
}

std::optional<poly::CurveBlock> FitUVBlock(const PointFunction& uv, const PointFunction& space,
                                           Interval range, int strictSpans, int sampleLevel) {
  constexpr double kTolerances[] = {1e-4, 1e-3, 1e-2, 0.1};
  constexpr double kStrictness = 1e-4, kTinyShare = 0.001, kShortChord = 1;
  constexpr int kFewSpans = 5;
  // One budget serves all four tolerances, so retries cannot multiply the work.
  const PointFunction points = WithBudget(kCurveBudget, uv);
  std::optional<poly::CurveBlock> block;
  for (const double tolerance : kTolerances) {
    bool isWithinTolerance = true;
    block = ChainSpans(range, [&](Interval rest, int count) {
      return FitLongestSpan(
          points, rest, ChecksAt(sampleLevel), [&](const Trial& trial) -> std::optional<Trial> {
            const bool fits = trial.error <= tolerance;
            // `count` is the number of spans already placed, so the strict rule covers strictSpans
            // + 1 of them. At the first tolerance it asks for 1e-8 instead of 1e-4. From the sixth
            // span on, a chord in space below 1 is enough instead.
            if (fits && (count > strictSpans || trial.error <= tolerance * kStrictness ||
                         (count >= kFewSpans && IsShorter(space, trial.range, kShortChord))))
              return trial;
            if (trial.range.Length() >= kTinyShare * range.Length()) return {};
            // A tiny span that misses only the strict limit does no harm. One that misses the
            // plain tolerance makes the whole curve be fitted again with the next.
            isWithinTolerance &= fits;
            return trial;
          });
    });
    // A looser tolerance cannot help a point that fails or a spent budget. After the last
    // tolerance the block is returned as it is.
    if (!block || isWithinTolerance) break;
  }
  return block;
}

std::vector<double> FallbackBreaks(const CC5Surface& surface, const UvBox& box, int axis,
                                   int count) {
  const Breakpoints* own = surface.GetAxis(axis).breaks;
  if (own != nullptr) {
    const poly::SpanRange spans = SpansOf(*own, box[axis]);
    if (spans.first != 1 || spans.last != 1) return spans.Cut(own->values);
  }
  // Within its first span, or in one piece: the counted spans, evenly.
  return EvenBreaks(box[axis], count);
}

std::optional<poly::PatchBlock> FitPolyBlock(const CC5Surface& surface, std::vector<double> breaksU,
                                             std::vector<double> breaksV) {
  poly::PatchBlock block{.breaksU = std::move(breaksU), .breaksV = std::move(breaksV)};
  // With no limit on the error, this fails only if a point cannot be evaluated. The budget is new,
  // whatever an earlier search used up.
  if (FitGrid(PointsOf(surface), block, kInfinity) != GridResult::kFitted) return {};
  return block;
}

std::optional<poly::PatchBlock> FitSurfaceBlock(const CC5Surface& surface, const UvBox& box,
                                                double tolerance, int sampleLevel) {
  constexpr int kPasses = 3, kRefinements = 25;
  const SurfaceFunction points = PointsOf(surface);
  std::array<int, 2> counts;
  for (const int axis : {0, 1}) {
    const auto count = CountSpansAlong(points, box, axis, tolerance / 2, sampleLevel);
    if (!count) return {};
    counts[axis] = *count;
  }
  // Two counts of 1100 make 1210000 patches; the factor is about 0.1286, which gives 141 each, or
  // 19881. This caps the starting grid, before refinement adds to it.
  const double shrink = std::sqrt(std::min(1.0, 1.0 * kMaxPatches / (counts[0] * counts[1])));
  for (int& count : counts) count = std::max(1, static_cast<int>(count * shrink));

  for (int pass = 0; pass < kPasses; ++pass, tolerance *= 10) {
    for (int more = 0; more <= kRefinements; ++more) {
      // A new block each time, since FitGrid appends and may have stopped halfway.
      poly::PatchBlock block{.breaksU = EvenBreaks(box.u, counts[0] + more),
                             .breaksV = EvenBreaks(box.v, counts[1] + more)};
      // With a tolerance of 0.01, up to 10 extra spans must meet 0.01, up to 20 meet 0.1, and the
      // last five meet 1. The next pass returns to the coarsest grid at 0.1.
      const double allowed = tolerance * (more > 20 ? 100 : more > 10 ? 10 : 1);
      const GridResult result = FitGrid(points, block, allowed);
      // A finer grid would meet the same bad point or spent budget, so neither refinement nor the
      // fallback is tried.
      if (result == GridResult::kFailed) return {};
      if (result == GridResult::kFitted) return block;
    }
  }
  // Even grids cannot follow it: try its own spans.
  return FitPolyBlock(surface, FallbackBreaks(surface, box, 0, counts[0]),
                      FallbackBreaks(surface, box, 1, counts[1]));
}

}  // namespace quilmora::v5
