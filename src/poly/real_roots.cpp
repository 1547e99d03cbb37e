// real_roots.cpp: real polynomials: the formulas of Cardano and Ferrari, and roots in an interval.
#include <array>

#include "nurbs/error.h"
#include "poly/polynomial.h"
#include "poly/polynomial_roots.h"

namespace quilmora::poly {
namespace {

using Roots = std::vector<C5Complex>;

// Below its threshold a leading coefficient counts as zero.
struct Rules {
  std::array<double, 5> thresholds;  // By degree.
  double iterativeCubic;             // Below this Cardano's formula has lost its digits.
  bool full;                         // Thresholds are relative, and lost roots are repeated.
};

constexpr Rules kPlain{{0, 1e-14, 1e-14, 1e-11, 1e-6}, 1e-9, false};
constexpr Rules kFull{{0, 1e-30, 1e-14, 1e-11, 1e-9}, 0, true};

double LargestMagnitude(std::span<const double> c) {
  double largest = 0;
  for (const double value : c) largest = std::max(largest, std::abs(value));
  return largest;
}

Roots Iterative(std::span<const double> c) {
  return C5ComplexPolyRoots(Roots(c.begin(), c.end())).roots;
}

// The root with + sqrt comes first.
Roots Quadratic(double c0, double c1, double c2) {
  const double discriminant = c1 * c1 - 4 * c2 * c0;
  if (discriminant < 0) {
    const C5Complex root = C5Complex(-c1, std::sqrt(-discriminant)) / (2 * c2);
    return {root, std::conj(root)};
  }
  // One of -c1 +- sqrt cancels; that root follows from the product of the two.
  const double half = (c1 < 0 ? std::sqrt(discriminant) - c1 : -std::sqrt(discriminant) - c1) / 2;
  if (half == 0) return {0.0, 0.0};
  return c1 < 0 ? Roots{half / c2, c0 / half} : Roots{c0 / half, half / c2};
}

// x^3 + a x^2 + b x + c.
Roots Cubic(double a, double b, double c) {
  const double third = a / 3, q = (a * a - 3 * b) / 9;
  const double r = ((a * third / 1.5 - b) * third + c) / 2;
  const double excess = r * r - q * q * q, sine60 = std::sqrt(0.75);
  if (excess >= 0) {
    const double first = (r > 0 ? -1 : 1) * std::cbrt(std::abs(r) + std::sqrt(excess));
    const double second = first == 0 ? 0 : q / first;
    const C5Complex pair(-(first + second) / 2 - third, sine60 * (first - second));
    return {first + second - third, pair, std::conj(pair)};
  }
  const double angle = std::atan2(std::sqrt(-excess), std::abs(r)) / 3;
  const double scale = (r < 0 ? 2 : -2) * std::sqrt(q);
  const double u = scale * (-std::cos(angle) / 2 - sine60 * std::sin(angle));
  double middle = scale * std::cos(angle) - third, largest = u - third;
  double smallest = -u - scale * std::cos(angle) - third;
  if (std::abs(middle) > std::abs(largest)) std::swap(middle, largest);
  if (std::abs(smallest) > std::abs(middle)) std::swap(smallest, middle);
  return {smallest, middle, largest};
}

// The factors (y^2 + w y + r / g) (y^2 - w y + g) of y^4 + p y^2 + q y + r, as {w, g}.
std::pair<double, double> QuarticFactors(double p, double q, double r) {
  const double linear = (p * p / 4 - r) / 4;
  if (q != 0) {
    for (const C5Complex& root : Cubic(p / 2, linear, -q * q / 64)) {
      if (root.imag() != 0 || root.real() <= 0) continue;
      const double z = 4 * root.real(), u = p + z;
      const double w = (u >= 0) == (q >= 0) ? std::sqrt(z) : -std::sqrt(z);
      return {w, (q / w + u) / 2};
    }
  }
  if (linear < 0) return {std::sqrt(std::max(0.0, 2 * std::sqrt(r) - p)), std::sqrt(r)};
  return {0, p / 2 + (p > 0 ? 2 : -2) * std::sqrt(linear)};
}

// x^4 + a x^3 + b x^2 + c x + d.
Roots Quartic(double a, double b, double c, double d) {
  const double p = b - 3 * a * a / 8, q = a * a * a / 8 - a * b / 2 + c;
  const double r = d - a * c / 4 + a * a * b / 16 - 3 * a * a * a * a / 256;
  const auto [w, g] = QuarticFactors(p, q, r);
  Roots roots = Quadratic(g == 0 ? 0 : r / g, w, 1);
  for (const C5Complex& root : Quadratic(g, -w, 1)) roots.push_back(root);
  for (C5Complex& root : roots) root -= a / 4;
  return roots;
}

Roots Solve(std::span<const double> c, const Rules& rules) {
  const std::size_t degree = c.size() - 1;
  if (degree == 0) return {};
  if (degree > 4) return Iterative(c);
  const double lead = c[degree];
  const double size = std::abs(lead) / (rules.full ? LargestMagnitude(c) : 1);
  if (!(size >= rules.thresholds[degree])) {
    Roots roots = Solve(c.first(degree), rules);
    if (rules.full && !roots.empty()) roots.push_back(roots.back());
    return roots;
  }
  switch (degree) {
    case 1:
      return {-c[0] / lead};
    case 2:
      return Quadratic(c[0], c[1], lead);
    case 3:
      if (size < rules.iterativeCubic) return Iterative(c);
      return Cubic(c[2] / lead, c[1] / lead, c[0] / lead);
    default:
      return Quartic(c[3] / lead, c[2] / lead, c[1] / lead, c[0] / lead);
  }
}

Roots SolveScaled(std::span<const double> p, const Rules& rules) {
  constexpr double kNegligible = 1e-15;
  const double largest = LargestMagnitude(p);
  if (largest < kNegligible) return {};
  std::vector<double> scaled(p.begin(), p.end());
  for (double& value : scaled) value /= largest;
  return Solve(scaled, rules);
}

// The polynomial is monotone over the bracket and changes sign in it. Newton steps are taken
// while they stay inside the bracket, which shrinks with each one.
double RootBetween(std::span<const double> p, Interval bracket, bool rising) {
  constexpr int kMaxSteps = 200;
  double x = bracket.Middle();
  for (int step = 0; step < kMaxSteps; ++step) {
    const auto [value, slope] = C5PolyDerivs<1>(p, x);
    if (value == 0) break;
    ((value > 0) == rising ? bracket.high : bracket.low) = x;
    double next = x - value / slope;
    if (next == x) break;
    if (!(next > bracket.low && next < bracket.high)) next = bracket.Middle();
    if (next == bracket.low || next == bracket.high) break;
    x = next;
  }
  return x;
}

}  // namespace

std::vector<double> RealRootsIn(std::span<const double> p, Interval range) {
  // Bounds the recursion; twice the largest degree serves the derivative of a quotient.
  nurbs::Require(p.size() <= 2 * (nurbs::kMaxDegree + 1), nurbs::ErrorCode::kDegree,
                 "degree is out of range");
  if (p.size() < 2 || !(range.low < range.high)) return {};
  std::vector<double> stops = C5PolyStationaryPoints({p.begin(), p.end()}, range);
  stops.push_back(range.high);
  std::vector<double> roots;
  double from = range.low, before = C5PolyEval(p, from);
  for (const double to : stops) {
    const double after = C5PolyEval(p, to);
    if ((before < 0 && after > 0) || (before > 0 && after < 0)) {
      roots.push_back(RootBetween(p, {from, to}, after > 0));
    } else if (after == 0 && before != 0 && to < range.high) {
      roots.push_back(to);
    }
    from = to;
    before = after;
  }
  return roots;
}

Roots C5PolyRoots(std::span<const double> p) { return SolveScaled(p, kPlain); }

Roots C5PolyRootsFull(std::span<const double> p) { return SolveScaled(p, kFull); }

}  // namespace quilmora::poly
