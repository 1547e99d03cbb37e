// knot_removal.cpp: insertion run backwards. Removing a knot leaves one equation too many; what
// is left of it, times the basis functions it belongs to, bounds the move on each span.
#include "nurbs/knot_removal.h"

#include "nurbs/basis_function.h"

namespace quilmora::nurbs {
namespace {

// One parameter direction of a net. Removed rows stay in memory and only leave `offsets`.
struct Axis {
  Axis(const KnotVector& knotVector, std::size_t stride)
      : degree(knotVector.Degree()),
        knots(knotVector.Values()),
        cost(knots.size(), kInfinity),
        moved(knots.size()) {
    for (int i = 0; i < knotVector.PointCount(); ++i) offsets.push_back(i * stride);
  }

  KnotView View() const { return {knots, degree}; }
  int Multiplicity(int r) const {
    return static_cast<int>(std::ranges::equal_range(knots, knots[r]).size());
  }
  // Index r ends a run inside the domain, across which the shape is continuous.
  bool IsCandidate(int r) const {
    return r > degree && r < View().PointCount() && knots[r] < knots[r + 1] &&
           knots[r] > knots[degree] && Multiplicity(r) <= degree;
  }

  int degree;
  std::vector<double> knots;
  std::vector<std::size_t> offsets;  // Of each row within the points.
  std::vector<double> cost;          // Per knot; infinite where it is not to be tried.
  std::vector<double> moved;         // Per span: the bound on how far the shape has moved.
};

// Equation k says that old point first + k is the blend by ratios[k] of new points k and k + 1.
// The outer new points are old ones; the others are solved for from both ends.
class Removal {
 public:
  using Points = std::array<HPoint, kMaxDegree + 2>;

  Removal(const Axis& axis, int r)
      : first(r - axis.degree), count(axis.degree - axis.Multiplicity(r) + 1), axis_(axis) {
    for (int k = 0; k < count; ++k) {
      const double low = axis.knots[first + k];
      ratios_[k] = (axis.knots[r] - low) / (axis.knots[first + k + axis.degree + 1] - low);
    }
  }

  // Fills fresh[0..count] for the line that starts at `line`, and returns the misfit.
  double Solve(const HPoint* line, Points& fresh) const {
    const auto old = [&](int k) { return line[axis_.offsets[first + k]]; };
    const auto fromLeft = [&](int k) {
      return (old(k) - (1 - ratios_[k]) * fresh[k]) / ratios_[k];
    };
    const auto fromRight = [&](int k) {
      return (old(k) - ratios_[k] * fresh[k + 1]) / (1 - ratios_[k]);
    };
    fresh[0] = old(-1);
    fresh[count] = old(count);
    const int m = Middle();
    for (int k = 0; k < m; ++k) {
      fresh[k + 1] = fromLeft(k);
      fresh[count - 1 - k] = fromRight(count - 1 - k);
    }
    if (count % 2 == 1) return Magnitude(old(m) - Blend(fresh[m], fresh[m + 1], ratios_[m]));
    const HPoint left = fromLeft(m), right = fromRight(m + 1);
    fresh[m + 1] = Blend(left, right, RightShare());
    return Magnitude(left - right);
  }

  // How far a unit misfit can move each span, from FirstSpan() on.
  std::vector<double> SpanFactors() const {
    const int m = Middle(), p = axis_.degree;
    const BasisExtremes one = FindBasisExtremes(axis_.View(), FirstSpan());
    std::vector<double> factors;
    if (count % 2 == 1) {
      for (int k = 0; k <= p; ++k) factors.push_back(one.spans[k].high);
      return factors;
    }
    // Two neighbouring points are off, in opposite directions.
    const BasisExtremes two = FindBasisExtremes(axis_.View(), FirstSpan() + 1);
    const double a = RightShare() * ratios_[m], b = (1 - RightShare()) * (1 - ratios_[m + 1]);
    for (int k = 0; k <= p + 1; ++k) {
      const Interval x = k <= p ? one.spans[k] : Interval{};
      const Interval y = k > 0 ? two.spans[k - 1] : Interval{};
      factors.push_back(std::max(a * x.high - b * y.low, b * y.high - a * x.low));
    }
    return factors;
  }

  int FirstSpan() const { return first + Middle(); }

  const int first, count;

 private:
  int Middle() const { return (count - 1) / 2; }
  double RightShare() const {
    return ratios_[Middle()] / (ratios_[Middle()] + ratios_[Middle() + 1]);
  }

  const Axis& axis_;
  BasisRow ratios_;
};

// Works on a net of two axes; a curve has one line, and so an axis of one point.
class KnotRemover {
 public:
  KnotRemover(const Lines& lines, const KnotVector& across, double tolerance)
      : axes_{Axis(lines.knots, lines.width), Axis(across, 1)},
        points_(lines.points),
        rational_(lines.rational),
        tolerance_(tolerance) {
    // Dividing by the weight magnifies a move in homogeneous space by at most this much.
    if (rational_) tolerance_ *= WeightRange(points_).low / (1 + DistanceRange(points_).high);
  }
  KnotRemover(const Lines& lines, double tolerance)
      : KnotRemover(lines, KnotVector::Uniform(0, lines.width), tolerance) {}

  const Axis& GetAxis(int a) const { return axes_[a]; }

  std::vector<double> Misfits(int a, int r) const {
    const Removal removal(axes_[a], r);
    Removal::Points fresh;
    std::vector<double> misfits;
    for (const std::size_t line : axes_[1 - a].offsets) {
      misfits.push_back(removal.Solve(&points_[line], fresh));
    }
    return misfits;
  }

  bool TryRemove(int a, int r) {
    Axis& axis = axes_[a];
    const Axis& other = axes_[1 - a];
    const Removal removal(axis, r);
    const int solved = removal.count - 1;
    Removal::Points fresh;
    std::vector<HPoint> replacements;
    double misfit = 0;
    for (const std::size_t line : other.offsets) {
      misfit = std::max(misfit, removal.Solve(&points_[line], fresh));
      replacements.insert(replacements.end(), &fresh[1], &fresh[1 + solved]);
    }
    if (rational_ && !HasUsableWeights(replacements)) return false;

    // The moves in the two directions add up.
    const double allowed = tolerance_ - std::ranges::max(other.moved);
    std::vector<double> moved = removal.SpanFactors();
    for (int k = 0, span = removal.FirstSpan(); k < std::ssize(moved); ++k, ++span) {
      const bool isEmpty = axis.knots[span] == axis.knots[span + 1];
      moved[k] = isEmpty ? 0 : axis.moved[span] + misfit * moved[k];
      if (!(moved[k] <= allowed)) return false;
    }
    std::ranges::copy(moved, axis.moved.begin() + removal.FirstSpan());

    auto next = replacements.begin();
    for (const std::size_t line : other.offsets) {
      for (int k = 0; k < solved; ++k) points_[line + axis.offsets[removal.first + k]] = *next++;
    }
    axis.offsets.erase(axis.offsets.begin() + removal.first + solved);
    axis.moved[r - 1] = std::max(axis.moved[r - 1], axis.moved[r]);
    if (axis.knots[r - 1] == axis.knots[r]) axis.cost[r - 1] = axis.cost[r];
    for (auto* list : {&axis.knots, &axis.cost, &axis.moved}) list->erase(list->begin() + r);
    return true;
  }

  void Allow(int a, const RemovalRule& rule) {
    if (!rule.enabled) return;
    for (int r = 0; r < std::ssize(axes_[a].knots); ++r) {
      if (axes_[a].IsCandidate(r) && std::ranges::count(rule.keep, axes_[a].knots[r]) == 0) {
        Price(a, r);
      }
    }
  }

  // Costs only set the order. Those of the other direction may be stale, since TryRemove
  // measures again.
  void RemoveCheapestFirst() {
    for (;;) {
      const auto u = std::ranges::min_element(axes_[0].cost);
      const auto v = std::ranges::min_element(axes_[1].cost);
      const int a = *u < *v ? 0 : 1;
      std::vector<double>& cost = axes_[a].cost;
      const int r = static_cast<int>((a == 0 ? u : v) - cost.begin()), p = axes_[a].degree;
      if (cost[r] == kInfinity) return;
      if (!TryRemove(a, r)) {
        cost[r] = kInfinity;
        continue;
      }
      for (int near = r - p - 1; near < r + p; ++near) {
        if (cost[near] != kInfinity) Price(a, near);
      }
    }
  }

  Lines Result() const {
    Lines lines({axes_[0].degree, axes_[0].knots}, axes_[1].View().PointCount(), rational_);
    auto next = lines.points.begin();
    for (const std::size_t row : axes_[0].offsets) {
      for (const std::size_t line : axes_[1].offsets) *next++ = points_[row + line];
    }
    return lines;
  }

 private:
  void Price(int a, int r) {
    const double misfit = std::ranges::max(Misfits(a, r));
    axes_[a].cost[r] = std::isfinite(misfit) ? misfit : kInfinity;
  }

  std::array<Axis, 2> axes_;
  std::vector<HPoint> points_;
  bool rational_;
  double tolerance_;
};

}  // namespace

Lines RemoveKnot(const Lines& lines, double t, int times, double tolerance) {
  Require(t > lines.knots.Domain().low && t < lines.knots.Domain().high, ErrorCode::kParameter,
          "knot is not inside the domain");
  KnotRemover remover(lines, tolerance);
  int r = lines.knots.FindSpan(t);
  for (int left = std::min(times, lines.knots.Multiplicity(t)); left > 0; --left, --r) {
    if (!remover.GetAxis(0).IsCandidate(r) || !remover.TryRemove(0, r)) break;
  }
  return remover.Result();
}

Curve RemoveKnot(const Curve& curve, double t, int times, double tolerance) {
  return RemoveKnot(Lines(curve), t, times, tolerance).ToCurve();
}

Surface RemoveKnot(const Surface& surface, Direction direction, double t, int times,
                   double tolerance) {
  return Along(surface, direction,
               [&](const Lines& lines) { return RemoveKnot(lines, t, times, tolerance); });
}

Curve RemoveKnots(const Curve& curve, double tolerance, const RemovalRule& rule) {
  KnotRemover remover(Lines(curve), tolerance);
  remover.Allow(0, rule);
  remover.RemoveCheapestFirst();
  return remover.Result().ToCurve();
}

Surface RemoveKnots(const Surface& surface, double tolerance, const RemovalRule& u,
                    const RemovalRule& v) {
  KnotRemover remover(Lines(surface, Direction::kU), surface.KnotsV(), tolerance);
  remover.Allow(0, u);
  remover.Allow(1, v);
  remover.RemoveCheapestFirst();
  return remover.Result().ToSurface(Direction::kU, {surface.DegreeV(), remover.GetAxis(1).knots});
}

std::vector<double> RemovalMisfits(const Lines& lines, int index) {
  const KnotRemover remover(lines, 0);
  Require(remover.GetAxis(0).IsCandidate(index), ErrorCode::kIndex, "no removable knot ends there");
  return remover.Misfits(0, index);
}

}  // namespace quilmora::nurbs
