// complex_roots.cpp: Muller's method with Newton polishing and deflation.
#include <array>
#include <limits>

#include "poly/polynomial_roots.h"

namespace quilmora::poly {
namespace {

using Coefficients = std::span<const C5Complex>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kHuge = 1e36;
// Values up to here can be squared and multiplied without overflow.
const double kOverflowBound = std::sqrt(std::numeric_limits<double>::max()) / 1e4;

struct Value {
  C5Complex value, derivative;
};

// Coefficients run from the constant up, and there must be at least one. Both new members are
// computed from the old pair, which the derivative needs. For 2 + 3z + z^2 at z = 2 the pairs are
// (1, 0), (5, 1) and (12, 7).
Value C5ComplexHorner(Coefficients p, C5Complex z) {
  Value at{p.back(), 0};
  for (std::size_t i = p.size() - 1; i-- > 0;) {
    at = {at.value * z + p[i], at.derivative * z + at.value};
  }
  return at;
}

// Steps to the nearer root of the parabola through the last three points.
class MullerSearch {
 public:
  // Keeps a view of the coefficients, which must outlive the search.
  explicit MullerSearch(Coefficients p) : p_(p) {}

  C5Complex Run() {
    const C5Complex diagonal(std::sqrt(0.5), std::sqrt(0.5));
    best_ = diagonal;
    step_ = 2.0 * diagonal;
    // The step from 0 to -diagonal is followed by one of twice the length the other way, hence -2.
    ratio_ = -2;
    SearchFrom({0, -diagonal, diagonal});
    const Value at = C5ComplexHorner(p_, best_);
    // Accepts the point if a Newton step from it would move it by at most 1e-5 of its size.
    // Otherwise a second search starts elsewhere; the best residual carries over, so it can only
    // improve on the first result.
    const bool trusted = std::abs(at.value) <= 1e-5 * std::abs(at.derivative) * std::abs(best_);
    if (!trusted) SearchFrom({1, -1, 0});
    return best_;
  }

 private:
  static constexpr int kMaxIterations = 150;
  static constexpr int kMaxNoise = 20;
  static constexpr double kTolerance = 1e5 * kEpsilon;

  void SearchFrom(std::array<C5Complex, 3> start) {
    x_ = start[2];
    for (int i = 0; i < 3; ++i) f_[i] = C5ComplexHorner(p_, start[i]).value;
    iterations_ = noise_ = 0;
    converged_ = false;
    while (iterations_ <= kMaxIterations && !converged_ && noise_ <= kMaxNoise) {
      // The old point and residual are kept, because Step and Evaluate overwrite them and
      // CheckProgress compares against both.
      const C5Complex from = x_;
      const double before = residual_;
      Step();
      Evaluate(before);
      CheckProgress(from, before);
      // Counts passes that hover at the size of the best point, where rounding decides. It comes
      // after CheckProgress, which clears the count on a new best.
      if (std::abs(std::abs(best_) - std::abs(x_)) < 100 * kEpsilon * std::abs(best_)) ++noise_;
    }
  }

  // A direction that changes with the iteration count, so that repeated escapes do not retrace one
  // line, yet the same input gives the same result.
  C5Complex SomeTurn() const { return std::polar(1.0, static_cast<double>(iterations_)); }

  void Step() {
    constexpr double kMaxGrowth = 1000;
    const C5Complex q = ratio_, sum = 1.0 + q;
    // The parabola is written in units of the last step. For z^2 - 9 at 0, 1, 2 the ratio is 1 and
    // a, b, c are 2, 8, -10; the new ratio is 20 / 20 = 1, which steps from 2 to the root 3.
    const C5Complex a = q * (f_[2] - sum * f_[1] + q * f_[0]), c = sum * f_[2];
    const C5Complex b = f_[2] - f_[1] + q * (2.0 * (f_[2] - f_[1]) + q * (f_[0] - f_[1]));
    const C5Complex root = std::sqrt(b * b - 4.0 * a * c);
    const C5Complex larger = std::abs(b + root) < std::abs(b - root) ? b - root : b + root;
    // The larger denominator gives the shorter step and avoids cancellation. Where it vanishes the
    // three values tell no direction, and a turn of unit size stands in.
    ratio_ = std::abs(larger) > kEpsilon ? -2.0 * c / larger : SomeTurn();
    // Long steps are cut short; cutting also the ratio keeps the two consistent.
    if (std::abs(ratio_) > kMaxGrowth) ratio_ *= kMaxGrowth / std::abs(ratio_);
    step_ *= ratio_;
    x_ += step_;
    f_ = {f_[1], f_[2], 0};
  }

  // Expects x_ to include the whole step: taking off the halved one leaves it midway. The ratio
  // shrinks as well, since the next parabola takes the spacing of the points from it.
  void HalveStep() {
    ratio_ /= 2;
    step_ /= 2;
    x_ -= step_;
  }

  // Steps back from where the polynomial would overflow or has grown too much.
  void Evaluate(double before) {
    constexpr int kMaxHalvings = 1000;
    // Within this radius the highest power of x stays below the overflow bound. The polynomial
    // must have a degree of at least 1.
    const double reach = std::pow(kOverflowBound / 1e4, 1 / static_cast<double>(p_.size() - 1));
    for (;; HalveStep()) {
      for (int i = 0; i < kMaxHalvings && std::abs(x_) > reach; ++i) HalveStep();
      f_[2] = C5ComplexHorner(p_, x_).value;
      const double sum = std::abs(f_[2].real()) + std::abs(f_[2].imag());
      // The residual is the squared magnitude, so the factor 100 below means a value ten times as
      // large. Where squaring could overflow, the plain sum takes its place.
      residual_ = sum > kOverflowBound ? sum : std::norm(f_[2]);
      ++iterations_;
      if (!(residual_ > 100 * before && std::abs(ratio_) > kTolerance) ||
          iterations_ >= kMaxIterations) {
        return;
      }
    }
  }

  void CheckProgress(C5Complex from, double before) {
    // A residual within one per cent of the last means that the search is stuck: a short step is
    // doubled, a longer one is turned. No best point is recorded on such a pass.
    if (residual_ >= 0.99 * before && residual_ <= 1.01 * before) {
      const bool isShort = std::abs(step_) < 0.01;
      ratio_ = isShort ? 2.0 * ratio_ : SomeTurn();
      step_ *= isShort ? 2.0 : ratio_;
    } else if (residual_ < bestResidual_) {
      bestResidual_ = residual_;
      best_ = x_;
      noise_ = 0;
      // Both a small value and a small move are asked for, since a flat polynomial can be small
      // far from its root.
      converged_ =
          std::sqrt(residual_) < kTolerance && std::abs(x_ - from) < kTolerance * std::abs(x_);
    }
  }

  Coefficients p_;
  std::array<C5Complex, 3> f_;  // At the last three points, the newest last.
  C5Complex x_, step_, ratio_;  // The ratio is that of the last step to the one before.
  C5Complex best_;
  double residual_ = kHuge, bestResidual_ = kHuge;
  int iterations_ = 0, noise_ = 0;
  bool converged_ = false;
};

// Newton's method, keeping the point of least residual. Raises `error` to its own.
C5Complex C5ComplexPolish(Coefficients p, C5Complex x, double& error) {
  constexpr int kMaxSteps = 50, kMaxStalls = 20;
  C5Complex best = x, step = 1;
  double least = std::numeric_limits<double>::max();
  for (int total = 0, stalls = 0; total < kMaxSteps; ++total, ++stalls, x -= step) {
    const Value at = C5ComplexHorner(p, x);
    if (std::abs(at.value) < least) {
      least = std::abs(at.value);
      best = x;
      stalls = 0;
    }
    // Takes a Newton step only if it is shorter than five times the last one, and else repeats the
    // old step. The strict comparison also keeps out a zero derivative, so the division is sound.
    if (std::abs(at.value) < 5 * std::abs(step) * std::abs(at.derivative)) {
      step = at.value / at.derivative;
    }
    if (std::abs(step) < kEpsilon * std::abs(best) || stalls == kMaxStalls) break;
  }
  // The last step relative to the root, or its plain size when the root is 0. The caller's error
  // is raised and not replaced, so it ends as the worst over the polished roots.
  error = std::max(error, best == 0.0 ? std::abs(step) : std::abs(step) / std::abs(best));
  return best;
}

// Takes one to three coefficients, the last of them not zero.
std::vector<C5Complex> C5ComplexPolySolveLow(Coefficients p) {
  if (p.size() == 1) return {};
  if (p.size() == 2) return {-p[0] / p[1]};
  C5Complex discriminant = p[1] * p[1] - 4.0 * p[0] * p[2];
  if (discriminant.imag() == 0) discriminant.imag(0);  // A negative zero would pick the other root.
  const C5Complex plus = -p[1] + std::sqrt(discriminant), minus = -p[1] - std::sqrt(discriminant);
  // The smaller of the two has lost digits; that root follows from the product.
  if (std::abs(plus) >= std::abs(minus)) return {plus / (2.0 * p[2]), 2.0 * p[0] / plus};
  return {2.0 * p[0] / minus, minus / (2.0 * p[2])};
}

}  // namespace

C5Complex C5MullerRoot(Coefficients p) { return MullerSearch(p).Run(); }

ComplexRoots C5ComplexPolyRoots(Coefficients p) {
  if (p.empty()) return {RootStatus::kNoCoefficients};
  while (!p.empty() && p.back() == 0.0) p = p.first(p.size() - 1);
  if (p.size() < 2) return {p.empty() ? RootStatus::kAllZero : RootStatus::kConstant};
  // The roots start as zeros. Each zero constant term dropped below stands for a root at 0, whose
  // slot at the end is left as it is.
  ComplexRoots result{RootStatus::kOk, std::vector<C5Complex>(p.size() - 1), kEpsilon};
  while (p.front() == 0.0) p = p.subspan(1);

  std::vector<C5Complex> whole(p.begin(), p.end());
  // Gives the leading coefficient the magnitude 1, which leaves the roots unchanged.
  for (C5Complex& coefficient : whole) coefficient /= std::abs(p.back());
  std::vector<C5Complex> rest = whole;
  while (rest.size() > 3) {
    // Found on the deflated polynomial but polished on the whole one, so that the rounding of
    // earlier deflations does not build up in later roots.
    const C5Complex root = C5ComplexPolish(whole, C5MullerRoot(rest), result.error);
    result.roots[rest.size() - 2] = root;
    // Synthetic division by (z - root). With root 1, the coefficients -6, 11, -6, 1 become -6, 6,
    // -5, 1; dropping the first, which is not needed, leaves 6, -5, 1.
    for (std::size_t j = rest.size() - 1; j > 1; --j) rest[j - 1] += root * rest[j];
    rest.erase(rest.begin());
  }
  // The loop above filled its slots from high to low, which leaves the first ones for the roots of
  // the remainder.
  auto slot = result.roots.begin();
  for (const C5Complex& root : C5ComplexPolySolveLow(rest)) {
    *slot++ = whole.size() > 3 ? C5ComplexPolish(whole, root, result.error) : root;
  }
  return result;
}

}  // namespace quilmora::poly
