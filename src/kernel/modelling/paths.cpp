// paths.cpp: distances between paths, and greedy chaining.
#include "kernel/modelling/paths.h"

#include <array>
#include <deque>

#include "kernel/modelling/point_index.h"

namespace quilmora::kernel {
namespace {

constexpr int kFewestSamples = 6;
constexpr int kNewtonSteps = 8;
// A distance that no tolerance can tell from nothing.
constexpr double kNegligible = 0.1 * kResolution;

// The distance from `point` to the path. The search starts at `t`, which moves to the nearest
// place, and ends at once within `enough`. A distance above `plausible` may be that from the wrong
// side of a hook, and is looked into.
double DistanceFrom(const Path& path, const Vec3& point, double& t, double plausible,
                    double enough = 0) {
  double best = kInfinity, trial = t;
  for (int step = 0; step < kNewtonSteps; ++step) {
    const CurvePoint at = path.curve->Evaluate(trial);
    const double distance = Distance(at.point, point);
    if (!(distance < best)) break;
    best = distance;
    t = trial;
    const double speed = Length(at.derivative);
    const double along = Dot(point - at.point, at.derivative) / speed;
    if (distance < std::max(kNegligible, enough) || !(std::abs(along) > 0.1 * distance)) break;
    trial = path.range.Clamp(t + along / speed);
  }
  if (best <= plausible) return best;
  const double nearest = InvertWithin(*path.curve, path.range, point);
  const double distance = Distance(path.curve->Point(nearest), point);
  if (distance < best) t = nearest;
  return std::min(best, distance);
}

class Chainer {
 public:
  Chainer(std::span<const Strand> strands, double tolerance)
      : strands_(strands), tolerance_(tolerance), used_(strands.size()) {}

  std::vector<std::vector<Link>> Run() {
    std::vector<std::vector<Link>> chains;
    for (int first = 0; first < std::ssize(strands_); ++first)
      if (!used_[first]) chains.push_back(ChainFrom(first));
    return chains;
  }

 private:
  const Vec3& Start(Link link) const {
    return link.forward ? strands_[link.strand].start : strands_[link.strand].end;
  }
  const Vec3& End(Link link) const { return Start({link.strand, !link.forward}); }

  std::vector<Link> ChainFrom(int first) {
    std::deque<Link> chain{{first, LeadsForward(first)}};
    used_[first] = true;
    while (true) {
      std::optional<Link> next = Following(chain.back());
      if (!next && Distance(End(chain.back()), Start(chain.front())) <= tolerance_) break;
      if (!next) next = Nearest(End(chain.back()));
      if (next) {
        chain.push_back(*next);
      } else if ((next = Nearest(Start(chain.front())))) {
        chain.push_front({next->strand, !next->forward});
      } else {
        break;
      }
      used_[next->strand] = true;
    }
    return {chain.begin(), chain.end()};
  }

  // False if only the strand's start leads on to the next one.
  bool LeadsForward(int strand) const {
    if (strand + 1 == std::ssize(strands_)) return true;
    const auto gap = [&next = strands_[strand + 1]](const Vec3& point) {
      return std::min(Distance(point, next.start), Distance(point, next.end));
    };
    const double atStart = gap(strands_[strand].start);
    return atStart > tolerance_ || gap(strands_[strand].end) <= atStart + kNegligible;
  }

  std::optional<Link> Following(Link last) const {
    const int next = last.strand + 1;
    if (next == std::ssize(strands_) || used_[next]) return std::nullopt;
    const double same = Distance(End(last), Start({next, last.forward}));
    const double turned = Distance(End(last), End({next, last.forward}));
    if (std::min(same, turned) > tolerance_) return std::nullopt;
    return Link{next, same <= turned + kNegligible ? last.forward : !last.forward};
  }

  // The unused strand that starts nearest to the point, if it is turned the right way.
  std::optional<Link> Nearest(const Vec3& point) {
    if (!ends_) {
      std::vector<Vec3> ends;
      for (const Strand& strand : strands_) ends.insert(ends.end(), {strand.start, strand.end});
      ends_.emplace(ends);
    }
    std::optional<Link> best;
    double narrowest = tolerance_;
    for (const int end : ends_->Near(point, tolerance_)) {
      const Link link{end / 2, end % 2 == 0};
      const double gap = Distance(point, Start(link));
      if (used_[link.strand] || gap > narrowest || (best && gap == narrowest)) continue;
      best = link;
      narrowest = gap;
    }
    return best;
  }

  const std::span<const Strand> strands_;
  const double tolerance_;
  std::vector<bool> used_;
  std::optional<PointIndex> ends_;  // Strands that come in order never need it.
};

}  // namespace

std::vector<double> SampleFractions(const Path& path, int perSpan) {
  const std::vector<double> breaks = path.curve->Breaks(path.range);
  const int spans = static_cast<int>(breaks.size()) - 1;
  std::vector<double> fractions =
      Subdivided(breaks, std::max(perSpan, (kFewestSamples + spans - 1) / spans));
  for (double& t : fractions) t = (t - path.StartParam()) / (path.EndParam() - path.StartParam());
  if (!path.forward) std::ranges::reverse(fractions);
  return fractions;
}

double Deviation(const Path& from, const Path& to, std::span<const double> fractions,
                 double limit) {
  double widest = 0, lag = 0;  // How far the nearest point was from the same fraction of `to`.
  for (const double fraction : fractions) {
    const double level = to.ParamAt(fraction);
    double t = to.range.Clamp(level + lag);
    const double plausible = std::min(limit, std::max(1.5 * widest, 10 * kResolution));
    widest = std::max(widest, DistanceFrom(to, PointAt(from, fraction), t, plausible));
    if (widest > limit) break;
    lag = t - level;
  }
  return widest;
}

std::optional<double> DeviationWithin(const Path& from, const Path& to,
                                      std::span<const double> fractions, double enough) {
  double widest = 0, lag = 0;
  bool nearAtOnce = true;  // Whether the last sample lay that near where its lag led.
  for (const double fraction : fractions) {
    const double level = to.ParamAt(fraction);
    double t = to.range.Clamp(level + lag);
    const Vec3 point = PointAt(from, fraction);
    // Most samples lie near where the last one led, and then need no slope; one after a sample
    // that had to be searched for is searched for from the start.
    const double start = t;
    double distance = nearAtOnce ? Distance(to.curve->Point(t), point) : kInfinity;
    if (!(distance < enough)) distance = DistanceFrom(to, point, t, kInfinity, enough);
    if (!(distance < enough)) return std::nullopt;
    nearAtOnce = t == start;
    widest = std::max(widest, distance);
    lag = t - level;
  }
  return widest;
}

Strand::Strand(Path given)
    : path(std::move(given)), start(path.Start()), middle(PointAt(path, 0.5)), end(path.End()) {
  const Vec3 early = PointAt(path, 0.25), late = PointAt(path, 0.75);
  length = Distance(start, early) + Distance(early, middle) + Distance(middle, late) +
           Distance(late, end);
}

Strand Strand::Reversed() const {
  Strand reversed = *this;
  reversed.path.forward = !path.forward;
  std::swap(reversed.start, reversed.end);
  return reversed;
}

double Gap(const Strand& a, const Strand& b, double limit) {
  const double atEnds = std::max(Distance(a.start, b.start), Distance(a.end, b.end));
  // Even at very different speeds the middles lie nearer than those of the two halves of a circle.
  if (!(atEnds <= limit) || Distance(a.middle, b.middle) > limit + 0.55 * a.length)
    return kInfinity;
  if (Distance(a.start, a.end) <= limit && a.length > 8 * limit) {
    // The ends of closed strands do not tell which way round they go.
    const Vec3 alongA = PointAt(a.path, 0.01) - a.start, alongB = PointAt(b.path, 0.01) - b.start;
    if (Dot(alongA, alongB) <= 0) return kInfinity;
  }
  constexpr std::array kProbes{0.21, 0.5, 0.83};
  const double gap = std::max(atEnds, Deviation(a.path, b.path, kProbes, limit));
  return gap <= limit ? gap : kInfinity;
}

std::vector<std::vector<Link>> Chains(std::span<const Strand> strands, double tolerance) {
  return Chainer(strands, tolerance).Run();
}

}  // namespace quilmora::kernel
