// face_domain.cpp: unwrapping a face's loops, and telling inside from outside.
#include "kernel/topology/face_domain.h"

#include "kernel/geometry/quadrature.h"

namespace quilmora::kernel {
namespace {

Vec2 Along(int axis, double length) { return axis == kU ? Vec2{length, 0} : Vec2{0, length}; }

// +1 if a boundary that advances along `axis` has higher values of the other parameter on its left.
int LeftSide(int axis) { return axis == kU ? 1 : -1; }

}  // namespace

double LoopTrace::Moment(int axis) const {
  // Measured from the start, to keep the digits of a small loop far from the origin.
  const int other = 1 - axis;
  const double base = traces.front().Start()[other];
  double sum = base * winding[axis];
  for (std::size_t k = 0; k < traces.size(); ++k) {
    const Trace& trace = traces[k];
    for (std::size_t i = 0; i < trace.SegmentCount(); ++i)
      sum += Integrate(kGauss3, trace.samples[i].t, trace.samples[i + 1].t, [&](double t) {
        const Trace::Sample at = trace.At(i, t);
        return (at.uv[other] - base) * at.derivative[axis];
      });
    const Vec2 from = trace.End(), to = StartAfter(k);
    sum += ((from[other] + to[other]) / 2 - base) * (to[axis] - from[axis]);
  }
  return sum;
}

void LoopTrace::Shift(Vec2 periods) {
  for (Trace& trace : traces) trace.Shift(periods);
  for (const int axis : {kU, kV})
    box[axis] = {box[axis].low + periods[axis], box[axis].high + periods[axis]};
}

FaceDomain::FaceDomain(const Face* face) : FaceDomain(face, face->loops) {}

FaceDomain::FaceDomain(const Face* face, std::span<const Loop* const> loops)
    : face_(face), poles_(PolesOf(*face->surface)) {
  for (const Loop* loop : loops)
    if (!loop->fins.empty()) loops_.push_back(TraceLoop(loop));
  Classify();
  for (const int axis : {kU, kV}) Arrange(axis);
}

// The whole periods by which `after` must move to carry on from `before`.
Vec2 FaceDomain::JoinShift(const Trace& before, const Trace& after) const {
  const Surface& surface = GetSurface();
  Vec2 start = surface.Nearest(after.Start(), before.End());
  const std::optional<Pole>& pole = before.endPole;
  if (pole && after.startPole) {
    // Along a pole the boundary runs one way only. A slight step back is a cusp, though; and
    // taking a nearly full turn for one does no harm, as the face then simply covers the pole.
    const int axis = 1 - pole->axis, way = pole->Direction() * Sign();
    const double period = surface.Param(axis).Period();
    const double step = way * (start[axis] - before.End()[axis]);
    const bool turnsBack = before.fin != after.fin && before.fin->edge == after.fin->edge;
    if (step < (turnsBack ? 0.01 : -0.01) * period) start[axis] += way * period;
  }

  Vec2 shift;
  for (const int axis : {kU, kV})
    if (const double period = surface.Param(axis).Period(); period > 0)
      shift[axis] = period * std::round((start[axis] - after.Start()[axis]) / period);
  return shift;
}

LoopTrace FaceDomain::TraceLoop(const Loop* loop) const {
  LoopTrace result{.loop = loop};
  for (const Fin* fin : loop->fins) {
    for (Trace& trace : Trace::Of(fin, GetSurface(), poles_)) {
      if (!result.traces.empty()) trace.Shift(JoinShift(result.traces.back(), trace));
      for (const Trace::Sample& sample : trace.samples) result.box.Add(sample.uv);
      result.traces.push_back(std::move(trace));
    }
  }
  result.winding = JoinShift(result.traces.back(), result.traces.front());
  return result;
}

void FaceDomain::Classify() {
  for (const LoopTrace& loop : loops_) {
    netWinding_ += loop.winding;
    for (const int axis : {kU, kV}) wraps_[axis] = wraps_[axis] || loop.winding[axis] != 0;
  }
  if (wraps_[kU] || wraps_[kV]) return;

  // The outer loop, if there is one, has the largest box; only a closed surface can do without.
  const auto extent = [](const LoopTrace& loop) {
    return loop.box.u.Length() * loop.box.v.Length();
  };
  const auto largest = std::ranges::max_element(loops_, {}, extent);
  if (largest != loops_.end() && (!HasNoBoundary(GetSurface()) || SignedArea(*largest) > 0)) {
    outer_ = largest - loops_.begin();
  } else {
    wholeSurface_ = true;
    wraps_ = {GetSurface().Param(kU).closed, GetSurface().Param(kV).closed};
  }
}

bool FaceDomain::Covers(const Pole& pole) const {
  const int round = 1 - pole.axis;
  // Loops that wind leave a net turn, which the boundary along the pole would cancel.
  return wholeSurface_ ||
         netWinding_[round] * pole.Direction() * Sign() < -GetSurface().Param(round).Period() / 2;
}

bool FaceDomain::LiesAbove(const LoopTrace& loop, int axis) const {
  return loop.winding[1 - axis] * Sign() * LeftSide(1 - axis) > 0;
}

// Brings the loops into one period of this parameter, and finds the box in it.
void FaceDomain::Arrange(int axis) {
  const Parameter& param = GetSurface().Param(axis);
  Interval& span = box_[axis];
  if (wraps_[axis] || wholeSurface_) {
    span = param.range;
    return;
  }

  if (param.closed) {
    const double period = param.Period();
    const auto raiseAbove = [&](LoopTrace& loop, double value, double floor) {
      const double shift = period * std::ceil((floor - value) / period);
      loop.Shift(Along(axis, shift));
      return value + shift;
    };
    // In a band, the loop that has the face above it leads.
    const int round = 1 - axis;
    const auto leads = [&](const LoopTrace& loop) {
      return &loop == OuterLoop() || LiesAbove(loop, axis);
    };
    const auto level = [&](const LoopTrace& loop) {
      return loop.Winds() ? loop.Moment(round) / loop.winding[round] : loop.box[axis].Middle();
    };
    auto leader = std::ranges::find_if(loops_, leads);
    if (leader == loops_.end()) leader = loops_.begin();
    // A tolerant boundary along the seam strays to both sides of it.
    const double slack = 1e-4 * period;
    raiseAbove(*leader, leader->box[axis].low, param.range.low - slack);
    const double floor = leader->Winds() ? level(*leader) + 1e-9 * period : leader->box[axis].low;
    for (LoopTrace& loop : loops_)
      if (&loop != &*leader) raiseAbove(loop, level(loop), floor);
  }

  for (const LoopTrace& loop : loops_) {
    span.Add(loop.box[axis].low);
    span.Add(loop.box[axis].high);
  }
  for (const Pole& pole : poles_)
    if (pole.axis == axis && Covers(pole)) span.Add(pole.value);
}

// Looks both ways along the line on which `axis` is constant. The nearest crossing of the boundary
// tells which side the point is on; there is no answer if the line crosses nothing.
std::optional<bool> FaceDomain::CastRay(Vec2 uv, int axis) const {
  const int other = 1 - axis;
  double nearest = kInfinity;
  std::optional<bool> inside;
  // Pieces overlap by a rounding error, so that the line cannot slip between them.
  const double overlap = 1e-12 * box_[axis].Length();
  const auto cross = [&](Vec2 from, Vec2 to, auto&& heightAt) {
    const Interval span{std::min(from[axis], to[axis]), std::max(from[axis], to[axis])};
    const double line = GetSurface().Param(axis).Nearest(uv[axis], span.Middle());
    if (!span.Contains(line, overlap) || span.Length() <= overlap) return;
    const double height = GetSurface().Param(other).Nearest(heightAt(span.Clamp(line)), uv[other]);
    if (std::abs(height - uv[other]) >= nearest) return;
    nearest = std::abs(height - uv[other]);
    inside = (height - uv[other]) * (to[axis] - from[axis]) * LeftSide(axis) * Sign() < 0;
  };

  for (const LoopTrace& loop : loops_) {
    for (std::size_t k = 0; k < loop.traces.size(); ++k) {
      const Trace& trace = loop.traces[k];
      const bool slit = IsSlit(trace.fin);
      for (std::size_t i = 0; i < trace.SegmentCount() && !slit; ++i)
        cross(trace.samples[i].uv, trace.samples[i + 1].uv,
              [&](double line) { return trace.Reach(i, axis, line).uv[other]; });

      // The gap to the next trace counts if it runs onwards; backwards it is a mere overlap.
      const Vec2 from = trace.End(), to = loop.StartAfter(k);
      const auto& pole = trace.endPole;
      const bool alongPole = pole && pole->axis == other;
      const double onwards = alongPole ? pole->Direction() * Sign()
                             : slit    ? 0
                                       : from[axis] - trace.samples.rbegin()[1].uv[axis];
      // Just beyond the pole, so that the pole itself is inside.
      const double height = alongPole ? pole->value + (pole->high ? 1e-9 : -1e-9) : from[other];
      if ((to[axis] - from[axis]) * onwards > 0) cross(from, to, [&](double) { return height; });
    }
  }
  return inside;
}

bool FaceDomain::Contains(Vec2 uv) const {
  bool allRound = true;
  for (const int axis : {kU, kV}) {
    const Parameter& param = GetSurface().Param(axis);
    const Interval span = box_[axis];
    allRound = allRound && param.closed && span.Length() > 0.999 * param.Period();
    if (wraps_[axis] || (param.closed && span.Length() > param.Period())) continue;
    uv[axis] = param.Nearest(uv[axis], span.Middle());
    // A ray along a side of the box would graze the boundary, and learn nothing from it.
    const double inset = 1e-7 * span.Length();
    if (!span.Contains(uv[axis], inset)) return false;
    uv[axis] = Interval{span.low + inset, span.high - inset}.Clamp(uv[axis]);
  }
  // A ray that grazes the boundary can be misled, so it takes two out of three. The third starts a
  // little aside.
  const std::optional<bool> first = CastRay(uv, kU), second = CastRay(uv, kV);
  if (first && second && *first != *second) {
    const double aside = std::copysign(1e-3 * box_.u.Length(), box_.u.Middle() - uv.x);
    return CastRay(uv + Vec2{aside, 0}, kU).value_or(*first);
  }
  return first ? *first : second.value_or(wholeSurface_ || allRound);
}

bool FaceDomain::IsSlit(const Fin* fin) const {
  const Fin* partner = Partner(fin);
  if (!partner || FaceOf(partner) != face_) return false;
  return partner->loop == fin->loop || std::ranges::count(loops_, partner->loop, &LoopTrace::loop);
}

PK_LOOP_type_t LoopType(const Loop* loop) {
  if (loop->fins.empty()) return PK_LOOP_type_vertex;
  const FaceDomain alone(loop->face, {&loop, 1});
  const LoopTrace& trace = alone.Loops().front();
  if (trace.Winds()) return PK_LOOP_type_winding;

  const double area = alone.SignedArea(trace);
  const auto returnsAlong = [&](const Fin* fin) {
    return Partner(fin) && Partner(fin)->loop == loop;
  };
  if (std::ranges::all_of(loop->fins, returnsAlong) &&
      std::abs(area) <= 1e-6 * trace.box.u.Length() * trace.box.v.Length())
    return PK_LOOP_type_wire;
  return area > 0 ? PK_LOOP_type_outer : PK_LOOP_type_inner;
}

}  // namespace quilmora::kernel
