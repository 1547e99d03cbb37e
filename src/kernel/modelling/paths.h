// paths.h: comparing stretches of curves, and putting them end to end.
#pragma once
#include <optional>
#include <span>

#include "kernel/geometry/curve.h"

namespace quilmora::kernel {

inline Vec3 PointAt(const Path& path, double fraction) {
  return path.curve->Point(path.ParamAt(fraction));
}

// Fractions from 0 to 1 at which a path shows its shape: `perSpan` for each smooth piece.
std::vector<double> SampleFractions(const Path& path, int perSpan);

// The greatest distance of `from`, at those fractions, from `to`, which runs the same way. The
// search ends with the first distance above `limit`.
double Deviation(const Path& from, const Path& to, std::span<const double> fractions,
                 double limit = kInfinity);
// As Deviation, if each sample lies within `enough`: a distance first found that near is taken
// as it is, without looking nearer, so the result bounds Deviation's from above.
std::optional<double> DeviationWithin(const Path& from, const Path& to,
                                      std::span<const double> fractions, double enough);

// A path with the points that pairing and chaining keep asking for.
struct Strand {
  explicit Strand(Path given);

  Strand Reversed() const;
  // Stays the same whichever way the strand runs.
  Vec3 Centre() const { return (start + end) * 0.5; }

  Path path;
  Vec3 start, middle, end;
  double length;  // Of a few chords: enough to tell long from short.
};

// How far apart two strands lie when they are taken to run the same way; infinite if that is more
// than `limit`.
double Gap(const Strand& a, const Strand& b, double limit);

// One strand of a chain, by its position in the list.
struct Link {
  int strand;
  bool forward;
};

// Puts strands end to end across gaps up to `tolerance`, and prefers the order they are given in.
// A chain ends when it closes or finds nothing more.
std::vector<std::vector<Link>> Chains(std::span<const Strand> strands, double tolerance);

}  // namespace quilmora::kernel
