// trim_curves.cpp: a tolerant fin's own curve is cut to length, and an exact one's is fitted.
#include "kernel/modelling/trim_curves.h"

#include <ranges>
#include <utility>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/modelling/splines.h"
#include "kernel/store/error.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

nurbs::Curve Shifted(const nurbs::Curve& curve, Vec2 shift) {
  return shift == Vec2{} ? curve : curve.Transformed({.origin = Lifted(shift)});
}

nurbs::Curve Joined(const std::vector<nurbs::Curve>& pieces) {
  return pieces.size() == 1 ? pieces.front() : nurbs::Join(pieces);
}

nurbs::Curve DrawnCurve(const Trace& trace) {
  const SpCurve& drawn = *trace.Drawn();
  const Interval range = trace.path.range;
  const nurbs::Curve piece = drawn.Param().closed ? UvRoundRing(drawn, drawn.Param().range, range)
                                                  : *ExactSpline(*drawn.uv, range);
  return Shifted(piece, trace.DrawnShift());
}

// Rulings and parallels, which are most edges, are straight in (u, v).
bool IsStraight(const Trace& trace, const Surface& surface, double tolerance) {
  const double start = trace.samples.front().t, end = trace.samples.back().t;
  for (std::size_t i = 0; i < trace.SegmentCount(); ++i) {
    for (const double share : {0.2, 0.5, 1.0}) {
      const double t = Interval{trace.samples[i].t, trace.samples[i + 1].t}.At(share);
      const Vec2 uv = Lerp(trace.Start(), trace.End(), (t - start) / (end - start));
      if (Distance(surface.Point(uv), trace.path.curve->Point(t)) > tolerance) return false;
    }
  }
  return true;
}

// Over the range of the edge's curve, and but for conics on planes with its very parameters.
nurbs::Curve FittedCurve(const Trace& trace, const Surface& surface, double tolerance) {
  if (const Plane* plane = surface.As<Plane>()) {
    Transform onto = plane->frame.Inverse();
    onto.x.z = onto.y.z = onto.z.z = onto.origin.z = 0;
    if (const auto exact = ExactSpline(*trace.path.curve, trace.path.range))
      return exact->Transformed(onto);
  }
  const bool forward = trace.path.forward;
  if (IsStraight(trace, surface, tolerance / 10))
    return nurbs::Curve::Line(Lifted(forward ? trace.Start() : trace.End()),
                              Lifted(forward ? trace.End() : trace.Start()), trace.path.range);

  const auto node = [](const Trace::Sample& sample) {
    return HermiteNode{sample.t, Lifted(sample.uv), Lifted(sample.derivative)};
  };
  std::vector<HermiteNode> nodes;
  for (const Trace::Sample& sample : trace.samples) {
    // A turning point can fall next to another sample, and would make a needlessly short span.
    const bool crowds =
        !nodes.empty() && std::abs(sample.t - nodes.back().t) < 1e-6 * trace.path.range.Length();
    if (crowds && &sample != &trace.samples.back()) continue;
    if (crowds && nodes.size() > 1) nodes.pop_back();
    nodes.push_back(node(sample));
  }
  if (!forward) std::ranges::reverse(nodes);

  const auto sample = [&](double t, const Vec3&) {
    const auto isBefore = [&](const Trace::Sample& known) { return (known.t < t) == forward; };
    const auto after =
        std::partition_point(trace.samples.begin() + 1, trace.samples.end() - 1, isBefore);
    return node(trace.At(after - trace.samples.begin() - 1, t));
  };
  return FitHermite(std::move(nodes), sample, [&](const Vec3& fitted, const Vec3& wanted) {
    return Distance(surface.Point(Flat(fitted)), surface.Point(Flat(wanted))) < tolerance / 4;
  });
}

// A clamped curve with its ends moved, and their weights kept.
nurbs::Curve WithEnds(const nurbs::Curve& given, Vec2 start, Vec2 end) {
  const nurbs::Curve curve = given.Knots().IsClamped() ? given : nurbs::Clamped(given);
  std::vector<nurbs::HPoint> points = curve.Points();
  points.front() = nurbs::HPoint::From(Lifted(start), points.front().w);
  points.back() = nurbs::HPoint::From(Lifted(end), points.back().w);
  return {curve.Knots(), std::move(points), curve.IsRational()};
}

// Each curve follows its own edge's curve, which reaches the vertex only within its tolerance; a
// reader that chains the curves at a finer one would find the loop open. So neighbours that part
// by no more than the fit's tolerance meet halfway, which keeps each within it of its edge; but not
// along a pole, where the boundary runs between them.
void JoinEnds(const LoopTrace& loop, const Surface& surface, double tolerance,
              std::span<FinCurve> curves, std::span<const std::size_t> lastTraces) {
  const std::size_t count = curves.size();
  std::vector<Vec2> starts, ends;
  std::vector<double> moves(count);  // How far each join moves its two ends in space.
  for (const FinCurve& curve : curves) {
    starts.push_back(Flat(curve.uv.StartPoint()));
    ends.push_back(Flat(curve.uv.EndPoint()));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t next = (i + 1) % count, last = lastTraces[i];
    const Trace &before = loop.traces[last], &after = loop.traces[(last + 1) % loop.traces.size()];
    if (before.endPole && after.startPole) continue;
    const Vec2 periods = next == 0 ? loop.winding : Vec2{};
    const Vec2 from = Flat(curves[i].uv.EndPoint());
    const Vec2 to = Flat(curves[next].uv.StartPoint()) + periods;
    // In (u, v) too the gap is short, and not a period wide.
    const Vec2 middle = (from + to) / 2;
    const Vec3 end = surface.Point(from);
    const double gap = Distance(surface.Point(to), end);
    if (gap > tolerance || Distance(surface.Point(middle), end) > gap) continue;
    ends[i] = middle;
    starts[next] = middle - periods;
    moves[i] = gap / 2;
  }
  // Where the surface collapses, a short step in space can be a long one in (u, v), and would move
  // the whole curve.
  for (std::size_t i = 0; i < count; ++i) {
    const nurbs::Curve moved = WithEnds(curves[i].uv, starts[i], ends[i]);
    const double allowed = std::max(moves[i], moves[(i + count - 1) % count]) + kResolution;
    const Interval range = moved.Domain();
    const bool stays = std::ranges::all_of(std::views::iota(1, 16), [&](int k) {
      const double t = range.At(k / 16.0);
      return Distance(surface.Point(Flat(moved.Evaluate(t))),
                      surface.Point(Flat(curves[i].uv.Evaluate(t)))) <= allowed;
    });
    if (stays) curves[i].uv = moved;
  }
}

void AddCurves(const LoopTrace& loop, const Surface& surface, double tolerance,
               std::vector<FinCurve>& curves) {
  const std::size_t first = curves.size();
  std::vector<std::size_t> lastTraces;
  std::vector<nurbs::Curve> pieces;
  for (std::size_t k = 0; k < loop.traces.size(); ++k) {
    const Trace& trace = loop.traces[k];
    const nurbs::Curve piece =
        trace.Drawn() ? DrawnCurve(trace) : FittedCurve(trace, surface, tolerance);
    pieces.push_back(trace.path.forward ? piece : nurbs::Reversed(piece));
    if (k + 1 < loop.traces.size() && loop.traces[k + 1].fin == trace.fin) {
      // The fin goes on beyond a pole, and its curve follows the pole meanwhile.
      pieces.push_back(nurbs::Curve::Line(Lifted(trace.End()), Lifted(loop.StartAfter(k))));
    } else {
      curves.push_back({trace.fin, Joined(std::exchange(pieces, {}))});
      lastTraces.push_back(k);
    }
  }
  JoinEnds(loop, surface, tolerance, std::span(curves).subspan(first), lastTraces);
}

}  // namespace

std::vector<FinCurve> TrimCurves(const FaceDomain& domain, double tolerance) {
  const LoopTrace* outer = domain.OuterLoop();
  Require(outer != nullptr, PK_ERROR_cant_trim_surface, "the face wraps round its surface");
  std::vector<FinCurve> curves;
  AddCurves(*outer, domain.GetSurface(), tolerance, curves);
  for (const LoopTrace& loop : domain.Loops())
    if (&loop != outer) AddCurves(loop, domain.GetSurface(), tolerance, curves);
  return curves;
}

SurfacePtr CoveringSpline(const FaceDomain& domain, double tolerance) {
  // Room for the fitted curves to stray, where the surface has it.
  constexpr double kMargin = 1e-3;
  const Surface& surface = domain.GetSurface();
  UvBox box = domain.Box();
  for (const int axis : {kU, kV}) {
    const Parameter& param = surface.Param(axis);
    const double margin = kMargin * box[axis].Length();
    for (const double end : {box[axis].low - margin, box[axis].high + margin})
      if (!param.closed) box[axis].Add(param.range.Clamp(end));
  }
  const SurfacePtr fitted = surface.Covering().Get(box, tolerance, [&] {
    return std::make_shared<BSurface>(ToSpline(surface, box, tolerance));
  });
  // Each caller gets a surface of its own, as from a fit of its own.
  return std::make_shared<BSurface>(*fitted->As<BSurface>());
}

nurbs::Curve UvRoundRing(const SpCurve& curve, Interval ring, Interval range) {
  const Vec2 start = curve.UvAt(ring.low);
  const Vec2 advance = curve.surface->Nearest(start, curve.UvAt(ring.high)) - start;
  const double rounding = 1e-9 * ring.Length();
  std::vector<nurbs::Curve> pieces;
  const int firstRound =
      static_cast<int>(std::floor((range.low + rounding - ring.low) / ring.Length()));
  for (const int round : {firstRound, firstRound + 1}) {
    const double delay = round * ring.Length();
    const Interval part{ring.Clamp(range.low - delay), ring.Clamp(range.high - delay)};
    if (pieces.empty() || part.Length() > rounding)
      pieces.push_back(Shifted(*ExactSpline(*curve.uv, part), advance * round));
  }
  return Joined(pieces).MappedTo(range);
}

}  // namespace quilmora::kernel
