// curve.h: a curve as an immutable value. Topology and other geometry share curves by pointer.
#pragma once
#include <quilmora/kernel/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "common/vec.h"
#include "kernel/geometry/seeds.h"

namespace quilmora::kernel {

// Exact geometry meets to within this many metres.
inline constexpr double kResolution = 1e-8;
// Stands for an unbounded parameter; models lie within 500 m of the origin.
inline constexpr double kUnbounded = 1e4;
// The most that a circle turns between two of its breaks.
inline constexpr double kBreakAngle = kPi / 4;

// One parameter of a curve or surface.
struct Parameter {
  Interval range{-kUnbounded, kUnbounded};
  bool closed = false;    // Its ends meet, and values outside the range wrap round.
  bool periodic = false;  // Closed, and declared smooth across the seam.
  // Of a surface: at this end of the range, the other parameter draws only a point.
  bool poleAtLow = false, poleAtHigh = false;

  // 0 unless closed.
  double Period() const { return closed ? range.Length() : 0; }
  // Brings `t` into the range, by wrapping if closed and otherwise by clamping.
  double Inside(double t) const;
  // `t` moved by whole periods to lie nearest to `target`.
  double Nearest(double t, double target) const {
    return closed ? t + Period() * std::round((target - t) / Period()) : t;
  }
};

inline constexpr Parameter kFullTurn{.range = {0, kTwoPi}, .closed = true, .periodic = true};

class Curve;
class Surface;

// A word that whoever names an object may keep with it, so as not to look the name up by the
// object's address in a table that grows with the model. A copy is another object, and unnamed.
class NameWord {
 public:
  NameWord() = default;
  NameWord(const NameWord&) noexcept {}
  NameWord& operator=(const NameWord&) noexcept { return *this; }

  std::uint64_t Get() const noexcept { return word_.load(std::memory_order_relaxed); }
  // Sets it if it was `expected`, and returns whether it was.
  bool Claim(std::uint64_t expected, std::uint64_t word) const noexcept {
    return word_.compare_exchange_strong(expected, word, std::memory_order_relaxed);
  }

 private:
  mutable std::atomic<std::uint64_t> word_ = 0;
};

class Geometry {
 public:
  virtual ~Geometry() = default;
  virtual PK_CLASS_t Class() const = 0;

  NameWord tagWord;  // Kept by the session that first gave this very object a tag.

  // This as a T, or null if it is something else. Not by dynamic_cast, which compares type names
  // across the libraries and is asked on most calls.
  template <class T>
  const T* As() const {
    if constexpr (std::is_same_v<T, Geometry>) {
      return this;
    } else if constexpr (std::is_same_v<T, Curve>) {
      return AsCurve();
    } else if constexpr (std::is_same_v<T, Surface>) {
      return AsSurface();
    } else {
      return Class() == T::kClass ? static_cast<const T*>(this) : nullptr;
    }
  }

 private:
  virtual const Curve* AsCurve() const { return nullptr; }
  virtual const Surface* AsSurface() const { return nullptr; }
};

struct CurvePoint {
  Vec3 point;
  Vec3 derivative;
};

class Curve : public Geometry {
 public:
  const Curve* AsCurve() const final { return this; }
  const Parameter& Param() const { return param_; }

  virtual CurvePoint Evaluate(double t) const = 0;
  // Evaluate's point to the bit, where it can be had for less: samples taken either way must agree.
  virtual Vec3 Point(double t) const { return Evaluate(t).point; }

  // The parameter, within the range, of the nearest point.
  virtual double Invert(const Vec3& point) const;
  // The same for the nearest point that is found from `guess`; on a closed curve it is given in the
  // period nearest to the guess. Much quicker on free-form curves.
  virtual double InvertNear(const Vec3& point, double guess) const;

  // Increasing parameters from one end of `range` to the other, between which the curve is smooth
  // and turns little.
  virtual std::vector<double> Breaks(Interval range) const = 0;

  // Starting points for a search for the nearest point within `range`: its breaks, each gap
  // halved. Never null.
  using SeedList = std::shared_ptr<const std::vector<Seed<double>>>;
  virtual SeedList SeedsWithin(Interval range) const;

 protected:
  Parameter param_;

 private:
  MadeOnce<std::vector<Seed<double>>> seeds_;  // Starting points for Invert.
};

using CurvePtr = std::shared_ptr<const Curve>;

// A stretch of a curve, and the way it is travelled.
struct Path {
  CurvePtr curve;
  Interval range;       // low < high; on a closed curve it may leave the curve's own range.
  bool forward = true;  // From low to high.

  explicit operator bool() const { return curve != nullptr; }
  double StartParam() const { return forward ? range.low : range.high; }
  double EndParam() const { return forward ? range.high : range.low; }
  // `fraction` runs from 0 at the start to 1 at the end.
  double ParamAt(double fraction) const { return range.At(forward ? fraction : 1 - fraction); }
  Vec3 Start() const { return curve->Point(StartParam()); }
  Vec3 End() const { return curve->Point(EndParam()); }
  Path Reversed() const { return {curve, range, !forward}; }
};

double CurveLength(const Curve& curve, Interval range);
// The parameter within `range` of the nearest point of that stretch.
double InvertWithin(const Curve& curve, Interval range, const Vec3& point);
// `breaks` with each gap cut into `pieces`.
std::vector<double> Subdivided(const std::vector<double>& breaks, int pieces);
// The same, in the given list where it has room: breaks are asked for at every step of the work.
std::vector<double> Subdivided(std::vector<double>&& breaks, int pieces);
// The ends of `range` and, between them, the sorted `values` that lie within the parameter's own
// range, repeated each period if it is closed. Room is kept for cutting each gap into `pieces`.
std::vector<double> BreaksWithin(const std::vector<double>& values, const Parameter& param,
                                 Interval range, int pieces = 1);
// Equal steps over `range`, none longer than `step`.
std::vector<double> EvenBreaks(Interval range, double step);

}  // namespace quilmora::kernel
