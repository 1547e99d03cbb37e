// knot_vector.h: knots with their degree, span search and B-spline basis functions.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "common/vec.h"
#include "nurbs/error.h"

namespace quilmora::nurbs {

// Which span a parameter that lies on a knot belongs to.
enum class Side { kAfter, kBefore };

enum class End { kStart, kEnd };

// Entry j belongs to control point span - degree + j.
using BasisRow = std::array<double, kMaxDegree + 1>;

// Borrowed knots, already known to be sound (see CheckKnots). Nothing here allocates.
struct KnotView {
  std::span<const double> knots;
  int degree = 0;

  int PointCount() const { return static_cast<int>(knots.size()) - degree - 1; }
  Interval Domain() const { return {knots[degree], knots[PointCount()]}; }

  // The index i of a non-empty span [knots[i], knots[i + 1]] of the domain; the nearest one for a
  // parameter outside it.
  int FindSpan(double t, Side side = Side::kAfter) const;

  void Basis(int span, double t, BasisRow& values) const;
  // rows[k] receives the derivatives of order k.
  void BasisDerivatives(int span, double t, std::span<BasisRow> rows) const;
  // The weights of the control points in the span's polar form at `degree` arguments.
  void Blossom(int span, std::span<const double> arguments, BasisRow& weights) const;
};

// Throws unless the degree is in range and the knots are finite, sorted, enough for the degree
// and enclose a domain.
void CheckKnots(const KnotView& view);

// A distinct knot value.
struct KnotRun {
  double value = 0;
  int multiplicity = 0;
  friend bool operator==(const KnotRun&, const KnotRun&) = default;
};

std::vector<KnotRun> KnotRuns(std::span<const double> knots);

// Clamped or not. The domain is [knots[degree], knots[PointCount()]].
class KnotVector {
 public:
  KnotVector(int degree, std::vector<double> knots);
  static KnotVector FromRuns(int degree, std::span<const KnotRun> runs);
  static KnotVector FromRuns(int degree, std::span<const double> values,
                             std::span<const int> multiplicities);
  // Clamped, with each interior break repeated `multiplicity` times.
  static KnotVector FromBreaks(int degree, std::span<const double> breaks, int multiplicity);
  static KnotVector Bezier(int degree, Interval domain = {0, 1});
  static KnotVector Uniform(int degree, int pointCount, Interval domain = {0, 1});

  KnotView View() const { return {knots_, degree_}; }
  const std::vector<double>& Values() const { return knots_; }
  double operator[](int i) const { return knots_[i]; }
  int Size() const { return static_cast<int>(knots_.size()); }
  int Degree() const { return degree_; }
  int PointCount() const { return View().PointCount(); }
  Interval Domain() const { return View().Domain(); }
  int FindSpan(double t, Side side = Side::kAfter) const { return View().FindSpan(t, side); }

  int Multiplicity(double t) const;
  std::vector<KnotRun> Runs() const { return KnotRuns(knots_); }
  // The distinct knots of the domain, its ends included.
  std::vector<double> Breaks() const;
  int SpanCount() const { return static_cast<int>(Breaks().size()) - 1; }
  // Each end of the domain occurs exactly degree + 1 times, and nothing lies beyond.
  bool IsClamped() const;
  // No knot inside the domain occurs more than `degree` times.
  bool IsContinuous() const;
  // The parameter that control point i influences most.
  double Greville(int i) const;

  // Mapped linearly; the ends land exactly on those of `domain`.
  KnotVector MappedTo(Interval domain) const;
  // Mirrored within the same domain.
  KnotVector Reversed() const;
  // With further knots, which must lie strictly inside the domain.
  KnotVector With(std::span<const double> extra) const;

  friend bool operator==(const KnotVector&, const KnotVector&) = default;

 private:
  int degree_;
  std::vector<double> knots_;
};

inline bool IsSameInterval(Interval a, Interval b) {
  return std::max(std::abs(a.low - b.low), std::abs(a.high - b.high)) <= kParameterTolerance;
}

double Binomial(int n, int k);

}  // namespace quilmora::nurbs
