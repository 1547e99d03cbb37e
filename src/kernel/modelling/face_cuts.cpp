// face_cuts.cpp: every place where the line crosses or touches the boundary is collected, and each
// stretch between two of them is then tested. So tangents and corners need no cases of their own.
#include "kernel/modelling/face_cuts.h"

#include "kernel/modelling/split_edge.h"
#include "kernel/store/error.h"

namespace quilmora::kernel {
namespace {

// Crossings of different exact edges closer than this are one.
constexpr double kCrossingGap = 10 * kResolution;
// Each stretch of the line between two crossings is tested against every sample of the boundary.
// A sound face meets the line a few times, a long helix a few thousand times; a damaged one, whose
// traces stray far from its surface, may meet it at many thousands along a million samples, and
// would be tested for hours. Past this, a few seconds' work, the face is not cut.
constexpr double kMostTestedSamples = 4e8;

class CutFinder {
 public:
  CutFinder(const FaceDomain& domain, int axis, double value)
      : domain_(domain),
        surface_(domain.GetSurface()),
        axis_(axis),
        along_(1 - axis),
        line_{axis, value} {}

  FaceCuts Run() {
    for (const LoopTrace& loop : domain_.Loops())
      for (const Trace& trace : loop.traces) Visit(trace);
    for (const Pole& pole : domain_.Poles())
      if (pole.axis == along_ && domain_.Covers(pole))
        ends_.push_back({.along = pole.value, .point = pole.point, .pole = pole});
    MergeEnds();
    std::size_t samples = 0;
    for (const LoopTrace& loop : domain_.Loops())
      for (const Trace& trace : loop.traces) samples += trace.samples.size();
    Require(static_cast<double>(ends_.size()) * static_cast<double>(samples) <= kMostTestedSamples,
            PK_ERROR_failed, "the line crosses the face's boundary too often to be cut");

    FaceCuts result;
    const auto test = [&](Interval range, std::optional<std::size_t> from,
                          std::optional<std::size_t> to) {
      if (IsInside(range.Middle())) result.cuts.push_back({{axis_, line_.value, range}, from, to});
    };
    for (std::size_t i = 1; i < ends_.size(); ++i)
      test({ends_[i - 1].along, ends_[i].along}, i - 1, i);
    if (Along().closed && ends_.empty()) test(Along().range, {}, {});
    if (Along().closed && !ends_.empty())
      test({ends_.back().along, ends_.front().along + Along().Period()}, ends_.size() - 1, 0);
    result.ends = std::move(ends_);
    return result;
  }

 private:
  const Parameter& Along() const { return surface_.Param(along_); }
  // The line's value in the period nearest to this point.
  double LineNear(Vec2 uv) const { return surface_.Param(axis_).Nearest(line_.value, uv[axis_]); }

  bool IsOnLine(Vec2 uv, double tolerance) const {
    // Far in parameter is not on the line, even where a pole makes it near in space.
    if (std::abs(uv[axis_] - LineNear(uv)) > 0.01 * domain_.Box()[axis_].Length()) return false;
    return Distance(surface_.Point(uv), surface_.Point(line_.At(uv[along_]))) < tolerance;
  }

  void AddEnd(const Trace& trace, const Trace::Sample& sample, bool atVertex,
              std::optional<Pole> pole = {}) {
    const Edge* edge = trace.fin->edge;
    const double along = pole             ? pole->value
                         : Along().closed ? Along().Inside(sample.uv[along_])
                                          : sample.uv[along_];
    ends_.push_back({along, trace.path.curve->Point(sample.t), edge,
                     kShortestSplit + edge->tolerance, pole, atVertex && edge->start});
  }

  void Visit(const Trace& trace) {
    const double tolerance = kShortestSplit + trace.fin->edge->tolerance;
    const std::vector<Trace::Sample>& samples = trace.samples;
    bool wasOn = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const bool first = i == 0, last = i + 1 == samples.size();
      const Vertex* vertex = first ? trace.fin->Start() : last ? trace.fin->End() : nullptr;
      const std::optional<Pole> pole = first  ? trace.startPole
                                       : last ? trace.endPole
                                              : std::nullopt;
      const Vec2 uv = samples[i].uv;
      const bool on = IsOnLine(uv, std::max(tolerance, vertex ? vertex->tolerance : 0));
      const bool turns =
          !first && !last &&
          (uv[axis_] - samples[i - 1].uv[axis_]) * (samples[i + 1].uv[axis_] - uv[axis_]) <= 0;
      if (pole && pole->axis == along_) {
        AddEnd(trace, samples[i], true, pole);
      } else if (on && (first || last || turns)) {
        AddEnd(trace, samples[i], !turns);
      }
      if (!first) VisitSegment(trace, i - 1, on && wasOn);
      wasOn = on;
    }
  }

  void VisitSegment(const Trace& trace, std::size_t segment, bool alongLine) {
    const Vec2 from = trace.samples[segment].uv, to = trace.samples[segment + 1].uv;
    if (alongLine)
      taken_.push_back({std::min(from[along_], to[along_]), std::max(from[along_], to[along_])});
    const double line = LineNear((from + to) / 2);
    if ((from[axis_] < line) != (to[axis_] < line))
      AddEnd(trace, trace.Reach(segment, axis_, line), false);
  }

  // Of ends within tolerance of each other, a pole or else a vertex stands for all.
  void MergeEnds() {
    std::ranges::stable_sort(ends_, {}, &CutEnd::along);
    const auto rank = [](const CutEnd& end) { return 2 * end.pole.has_value() + end.atVertex; };
    const auto absorb = [&](CutEnd& kept, const CutEnd& other, double middle) {
      double tolerance = 2 * std::max(kept.tolerance, other.tolerance);
      // Crossings of two edges away from their vertices are apart where the edges are: a face
      // narrower than the shortest split, such as a sliver of a band, is still cut across.
      if (rank(kept) == 0 && rank(other) == 0 && kept.edge != other.edge)
        tolerance = 2 * std::max(kept.edge->tolerance, other.edge->tolerance) + kCrossingGap;
      if (Distance(kept.point, other.point) > tolerance ||
          Distance(kept.point, surface_.Point(line_.At(middle))) > 2 * tolerance)
        return false;
      // A pole stands for a crossing near it only where the line runs inside the face between
      // them: a loop that comes back to the pole has a corner there that the line may not reach.
      const bool crossingStays = kept.pole.has_value() != other.pole.has_value() &&
                                 rank(kept.pole ? other : kept) == 0 && !IsInside(middle);
      if (crossingStays) {
        if (kept.pole) kept = other;
      } else if (rank(other) > rank(kept)) {
        kept = other;
      }
      return true;
    };
    std::vector<CutEnd> merged;
    for (const CutEnd& end : ends_)
      if (merged.empty() || !absorb(merged.back(), end, (merged.back().along + end.along) / 2))
        merged.push_back(end);
    if (Along().closed && merged.size() > 1) {
      CutEnd last = merged.back();
      last.along -= Along().Period();
      if (absorb(merged.front(), last, (last.along + merged.front().along) / 2)) merged.pop_back();
    }
    ends_ = std::move(merged);
  }

  bool IsInside(double along) const {
    const auto holds = [&](Interval taken) {
      return taken.Contains(Along().Nearest(along, taken.Middle()));
    };
    return std::ranges::none_of(taken_, holds) && domain_.Contains(line_.At(along));
  }

  const FaceDomain& domain_;
  const Surface& surface_;
  int axis_, along_;
  IsoLine line_;
  std::vector<CutEnd> ends_;
  std::vector<Interval> taken_;  // Where the boundary itself runs along the line.
};

}  // namespace

FaceCuts FindCuts(const FaceDomain& domain, int axis, double value) {
  return CutFinder(domain, axis, value).Run();
}

}  // namespace quilmora::kernel
