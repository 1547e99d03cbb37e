// trace.h: the course of a fin through the parameters of its face's surface.
#pragma once
#include "kernel/topology/walk.h"

namespace quilmora::kernel {

struct SpCurve;

// A side of a surface's range that is a single point in space.
struct Pole {
  int axis;      // The parameter that is at its bound.
  bool high;     // Which bound.
  double value;  // Of that parameter.
  Vec3 point;

  // The way along the other parameter that keeps the surface on the left: +1 or -1.
  int Direction() const { return (axis == kU) == high ? 1 : -1; }
};

std::vector<Pole> PolesOf(const Surface& surface);

// A fin, or the part of it between poles, with (u, v) continuous along it. Exact edges have no
// curve in (u, v), so theirs is found by inversion, guided by the samples.
class Trace {
 public:
  struct Sample {
    double t;  // Of the path's curve.
    Vec2 uv;
    Vec2 derivative;
  };

  // In the fin's direction; there is more than one only if it runs through a pole.
  static std::vector<Trace> Of(const Fin* fin, const Surface& surface, std::span<const Pole> poles);

  // Between samples `segment` and `segment` + 1.
  Sample At(std::size_t segment, double t) const;
  // The sample of that segment at which one parameter has the given value.
  Sample Reach(std::size_t segment, int axis, double value) const;
  void Shift(Vec2 periods);

  Vec2 Start() const { return samples.front().uv; }
  Vec2 End() const { return samples.back().uv; }
  std::size_t SegmentCount() const { return samples.size() - 1; }
  // The path's curve if it is drawn on this surface, and then how far the trace is shifted from it.
  const SpCurve* Drawn() const { return drawn_; }
  Vec2 DrawnShift() const { return shift_; }

  const Fin* fin;
  Path path;
  // In the fin's direction. Between two of them neither u nor v turns back.
  std::vector<Sample> samples;
  std::optional<Pole> startPole, endPole;

 private:
  Trace(const Fin* fin, Path path, const Surface& surface, std::span<const Pole> poles);

  Sample Locate(double t, Vec2 guess) const;
  Sample LocateSurely(double t, Vec2 guess) const;
  Sample LimitAtPole(const Pole& pole, double t, const Sample& inner) const;
  bool Misses(const Pole& pole, double t) const;
  void CloseIn(const Pole& pole, bool atEnd, std::vector<double>& params) const;
  void March(const std::vector<double>& params);
  void Refine(const Sample& to, int depth, std::vector<Sample>& refined) const;
  void AddTurningPoints();
  void HoldAtPole();
  void Hold(Sample& sample) const;

  const Surface* surface_;
  const SpCurve* drawn_;
  Vec2 shift_;
  double tolerance_;
  struct Held {
    int axis;  // The parameter that runs round the pole.
    double bearing;
  };
  std::optional<Held> held_;  // Of a fin that lies at a pole.
};

}  // namespace quilmora::kernel
