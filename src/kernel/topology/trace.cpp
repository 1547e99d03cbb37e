// trace.cpp: sampling a fin in (u, v), across seams and up to poles.
#include "kernel/topology/trace.h"

#include "kernel/geometry/bspline.h"
#include "kernel/geometry/roots.h"

namespace quilmora::kernel {
namespace {

// How near a fin must come to a pole, or to its surface, to be on it.
double ToleranceOf(const Fin* fin) {
  double tolerance = std::max(fin->edge->tolerance, 10 * kResolution);
  for (const Vertex* vertex : {fin->edge->start, fin->edge->end})
    if (vertex) tolerance = std::max(tolerance, vertex->tolerance);
  return 2 * tolerance;
}

std::optional<Pole> PoleAt(const Vec3& point, std::span<const Pole> poles, double tolerance) {
  for (const Pole& pole : poles)
    if (Distance(pole.point, point) < tolerance) return pole;
  return std::nullopt;
}

const SpCurve* DrawnOn(const Curve& curve, const Surface& surface) {
  const SpCurve* drawn = curve.As<SpCurve>();
  return drawn && drawn->surface.get() == &surface ? drawn : nullptr;
}

}  // namespace

std::vector<Pole> PolesOf(const Surface& surface) {
  std::vector<Pole> poles;
  for (const int axis : {kU, kV}) {
    const Parameter& param = surface.Param(axis);
    for (const bool high : {false, true}) {
      if (!(high ? param.poleAtHigh : param.poleAtLow)) continue;
      Vec2 uv;
      uv[axis] = high ? param.range.high : param.range.low;
      uv[1 - axis] = surface.Param(1 - axis).range.Middle();
      poles.push_back({axis, high, uv[axis], surface.Point(uv)});
    }
  }
  return poles;
}

std::vector<Trace> Trace::Of(const Fin* fin, const Surface& surface, std::span<const Pole> poles) {
  const Path path = PathOf(fin);
  Interval kept = path.range;
  std::vector<double> cuts;
  if (!DrawnOn(*path.curve, surface)) {
    const double tolerance = ToleranceOf(fin);
    for (const Pole& pole : poles) {
      const Vec3 low = path.curve->Point(path.range.low), high = path.curve->Point(path.range.high);
      const bool nearLow = Distance(low, pole.point) < tolerance;
      const bool nearHigh = Distance(high, pole.point) < tolerance;
      const double t = InvertWithin(*path.curve, path.range, pole.point);
      if (!path.range.Contains(t, -10 * kResolution * path.range.Length())) continue;
      const double miss = Distance(path.curve->Point(t), pole.point);
      if (nearLow == nearHigh) {
        if (!nearLow && miss < tolerance) cuts.push_back(t);
      } else if (miss < kResolution) {
        // The fin runs through the pole and ends just beyond it, within its tolerance: the stub
        // is at the pole, and were it traced, its bearing would swing half a turn either way.
        (nearLow ? kept.low : kept.high) = t;
      }
    }
  }
  cuts.push_back(kept.low);
  cuts.push_back(kept.high);
  std::erase_if(cuts, [&](double t) { return !kept.Contains(t); });
  std::ranges::sort(cuts);

  std::vector<Trace> traces;
  for (std::size_t i = 1; i < cuts.size(); ++i)
    traces.push_back(
        Trace(fin, {path.curve, {cuts[i - 1], cuts[i]}, path.forward}, surface, poles));
  if (!path.forward) std::ranges::reverse(traces);
  return traces;
}

Trace::Trace(const Fin* fin, Path route, const Surface& surface, std::span<const Pole> poles)
    : fin(fin),
      path(std::move(route)),
      surface_(&surface),
      drawn_(DrawnOn(*path.curve, surface)),
      tolerance_(ToleranceOf(fin)) {
  if (!poles.empty()) {
    // A short tolerant edge beside a pole is not all of it at the pole.
    const double reach =
        std::min(tolerance_,
                 Distance(path.Start(), path.curve->Point(path.range.Middle())) / 2 + kResolution);
    startPole = PoleAt(path.Start(), poles, reach);
    endPole = PoleAt(path.End(), poles, reach);
  }

  std::vector<double> params = path.curve->Breaks(path.range);
  if (!path.forward) std::ranges::reverse(params);
  const bool flat = surface.Class() == PK_CLASS_plane;
  if (drawn_ || flat) {
    samples.reserve(params.size());
    for (const double t : params) samples.push_back(Locate(t, {}));
  } else {
    std::vector<double> steps = params.size() > 2 ? params : Subdivided(params, 2);
    for (const bool atEnd : {false, true})
      if (const std::optional<Pole>& pole = atEnd ? endPole : startPole)
        CloseIn(*pole, atEnd, steps);
    March(steps);
    constexpr int kMaxDepth = 20;  // Enough to swing round a pole that is only just missed.
    std::vector<Sample> refined{samples.front()};
    for (std::size_t i = 1; i < samples.size(); ++i) Refine(samples[i], kMaxDepth, refined);
    samples = std::move(refined);
  }
  HoldAtPole();
  AddTurningPoints();
}

// A fin that lies within its tolerance of a pole that it ends at swings round it by any angle
// while it hardly moves; it is taken to run along the pole to its other end, at that end's bearing.
// Otherwise a loop that comes back to the pole would make a corner there of no width.
void Trace::HoldAtPole() {
  for (const bool atEnd : {false, true}) {
    const std::optional<Pole>& pole = atEnd ? endPole : startPole;
    if (!pole || (atEnd ? startPole : endPole)) continue;
    const Sample& other = atEnd ? samples.front() : samples.back();
    if (Distance(path.curve->Point(other.t), pole->point) > tolerance_) continue;
    const int round = 1 - pole->axis;
    held_ = {round, other.uv[round]};
    for (Sample& sample : samples) Hold(sample);
    return;
  }
}

void Trace::Hold(Sample& sample) const {
  if (!held_) return;
  sample.uv[held_->axis] = held_->bearing;
  sample.derivative[held_->axis] = 0;
}

Trace::Sample Trace::Locate(double t, Vec2 guess) const {
  Sample sample;
  if (drawn_) {
    const SpCurve::UvPoint at = drawn_->EvaluateUv(t);
    sample = {t, at.uv + shift_, at.derivative};
  } else {
    const CurvePoint at = path.curve->Evaluate(t);
    const Vec2 uv = surface_->InvertOnFace(at.point, guess);
    sample = {t, uv, surface_->Evaluate(uv).Solve(at.derivative)};
  }
  Hold(sample);
  return sample;
}

// For a guess that may be too far off to lead to the right place.
Trace::Sample Trace::LocateSurely(double t, Vec2 guess) const {
  const Sample near = Locate(t, guess);
  const Vec3 point = path.curve->Point(t);
  const double miss = Distance(surface_->Point(near.uv), point);
  if (miss < tolerance_) return near;
  const Vec2 anywhere = surface_->Nearest(surface_->Invert(point), guess);
  return Distance(surface_->Point(anywhere), point) < miss / 2 ? Locate(t, anywhere) : near;
}

// The pole fixes one parameter only; the other is the one along which the fin arrives.
Trace::Sample Trace::LimitAtPole(const Pole& pole, double t, const Sample& inner) const {
  const double step = 0.01 * (inner.t - t);
  const Sample far = LocateSurely(t + 2 * step, LocateSurely(t + 20 * step, inner.uv).uv);
  const Sample near = LocateSurely(t + step, far.uv);
  Vec2 uv = near.uv * 2 - far.uv;
  // A curve that only comes within tolerance of the pole still swings round it on the way: its
  // end has a bearing of its own, and the samples and integrals must end there.
  if (Misses(pole, t)) uv = LocateSurely(t, near.uv).uv;
  uv[pole.axis] = pole.value;
  // Within the range, or as far past it as the fin's samples lie where the surface is continued.
  const int round = 1 - pole.axis;
  if (const Parameter& free = surface_->Param(round); !free.closed) {
    Interval reach = free.range;
    reach.Add(near.uv[round]);
    reach.Add(far.uv[round]);
    uv[round] = reach.Clamp(uv[round]);
  }
  return {t, uv, near.derivative};
}

bool Trace::Misses(const Pole& pole, double t) const {
  return Distance(path.curve->Point(t), pole.point) > kResolution;
}

// The swing round a pole that is only missed takes about the miss: samples close in on the end
// until they see it, or the integrals between them would follow a swing that the ends do not.
void Trace::CloseIn(const Pole& pole, bool atEnd, std::vector<double>& params) const {
  const double end = atEnd ? params.back() : params.front();
  if (!Misses(pole, end)) return;
  const double miss = Distance(path.curve->Point(end), pole.point);
  const Vec3 point = path.curve->Point(end);
  constexpr int kMostHalvings = 60;
  std::vector<double> closer;
  double t = atEnd ? params[params.size() - 2] : params[1];
  for (int i = 0; i < kMostHalvings && Distance(path.curve->Point(t), point) > miss / 4; ++i)
    closer.push_back(t = (t + end) / 2);
  if (atEnd) {
    params.insert(params.end() - 1, closer.begin(), closer.end());
  } else {
    params.insert(params.begin() + 1, closer.rbegin(), closer.rend());
  }
}

// Outwards from the middle, since the ends may lie on seams and poles, where inversion is unsure.
void Trace::March(const std::vector<double>& params) {
  const std::size_t middle = params.size() / 2, last = params.size() - 1;
  samples.resize(params.size());
  samples[middle] = Locate(params[middle], surface_->Invert(path.curve->Point(params[middle])));
  for (std::size_t i = middle + 1; i <= last; ++i)
    samples[i] = i == last && endPole ? LimitAtPole(*endPole, params[i], samples[i - 1])
                                      : LocateSurely(params[i], samples[i - 1].uv);
  for (std::size_t i = middle; i-- > 0;)
    samples[i] = i == 0 && startPole ? LimitAtPole(*startPole, params[i], samples[i + 1])
                                     : LocateSurely(params[i], samples[i + 1].uv);
}

// Appends samples up to `to`, so that a straight line in (u, v) between them is a safe guess.
void Trace::Refine(const Sample& target, int depth, std::vector<Sample>& refined) const {
  constexpr double kStray = 0.12;  // Of the chord: a little more than an eighth of a circle does.
  const Sample from = refined.back();
  Sample to = target;
  to.uv = surface_->Nearest(to.uv, from.uv);
  const double t = (from.t + to.t) / 2;
  const Vec2 guess = (from.uv + to.uv) / 2;
  const double chord = Distance(path.curve->Point(from.t), path.curve->Point(to.t));
  const auto swings = [&](int axis) {
    const double period = surface_->Param(axis).Period();
    return period > 0 && std::abs(to.uv[axis] - from.uv[axis]) > period / 6;
  };
  const bool strays =
      Distance(surface_->Point(guess), path.curve->Point(t)) > kStray * chord + tolerance_;
  // A curve that is far from its surface would stray however short the chord.
  constexpr std::size_t kMostSamples = 20000;
  if (depth > 0 && chord > tolerance_ && refined.size() < kMostSamples &&
      (swings(kU) || swings(kV) || strays)) {
    const Sample middle = LocateSurely(t, guess);
    if (Distance(surface_->Point(middle.uv), path.curve->Point(t)) < kStray * chord / 2) {
      Refine(middle, depth - 1, refined);
      return Refine(to, depth - 1, refined);
    }
  }
  refined.push_back(to);
}

void Trace::AddTurningPoints() {
  // Less than this, in metres, is the noise of a parameter that stays constant.
  constexpr double kNoise = 1e-10;
  for (const int axis : {kU, kV}) {
    // Made only once a turning point is found, as most traces have none.
    std::vector<Sample> all;
    for (std::size_t i = 0; i < SegmentCount(); ++i) {
      const Sample &from = samples[i], &to = samples[i + 1];
      const double before = from.derivative[axis], after = to.derivative[axis];
      if (before * after < 0) {
        const SurfacePoint at = surface_->Evaluate((from.uv + to.uv) / 2);
        const double bulge = std::min(std::abs(before), std::abs(after)) * std::abs(to.t - from.t) *
                             Length(axis == kU ? at.du : at.dv);
        if (bulge > kNoise) {
          const double t = FindRoot(from.t, before, to.t, after,
                                    [&](double s) { return At(i, s).derivative[axis]; });
          if ((t - from.t) * (to.t - t) > 0) {
            if (all.empty()) all.assign(samples.begin(), samples.begin() + i + 1);
            all.push_back(At(i, t));
          }
        }
      }
      if (!all.empty()) all.push_back(to);
    }
    if (!all.empty()) samples = std::move(all);
  }
}

Trace::Sample Trace::At(std::size_t segment, double t) const {
  const Sample &from = samples[segment], &to = samples[segment + 1];
  if (t == from.t) return from;
  if (t == to.t) return to;
  return Locate(t, Lerp(from.uv, to.uv, (t - from.t) / (to.t - from.t)));
}

Trace::Sample Trace::Reach(std::size_t segment, int axis, double value) const {
  const Sample &from = samples[segment], &to = samples[segment + 1];
  return At(segment, FindRoot(from.t, from.uv[axis] - value, to.t, to.uv[axis] - value,
                              [&](double t) { return At(segment, t).uv[axis] - value; }));
}

void Trace::Shift(Vec2 periods) {
  shift_ += periods;
  if (held_) held_->bearing += periods[held_->axis];
  for (Sample& sample : samples) sample.uv += periods;
}

}  // namespace quilmora::kernel
