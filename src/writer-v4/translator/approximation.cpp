// approximation.cpp: interpolates at equal steps and checks between them. Neighbouring pieces
// share their samples, so they meet exactly.
#include "writer-v4/translator/approximation.h"

namespace quilmora::v4 {
namespace {

constexpr int kOrder = 6;
constexpr double kStep = 1.0 / (kOrder - 1);
// The error peaks near the middle of each step, and most in the outer ones.
constexpr double kChecks[] = {0.07, 0.3, 0.5, 0.7, 0.93};
// These bound the work on a shape that never fits, such as one that is not finite.
constexpr std::size_t kMostSpans = 8000, kMostPatches = 20000;

void RequireFit(bool holds) {
  nurbs::Require(holds, nurbs::ErrorCode::kNoConvergence, "its shape is too intricate");
}

// Without the powers that are only rounding errors, so that what is straight is stored so.
poly::Polynomial<Vec3> Interpolate(poly::Polynomial<Vec3> samples) {
  constexpr double kRounding = 1e-11;
  const double noise = kRounding * std::max(Length(samples.front()), Length(samples.back()));
  const auto isOnChord = [&](int i) {
    return Distance(samples[i], Lerp(samples.front(), samples.back(), i * kStep)) <= noise;
  };
  const bool isStraight = isOnChord(1) && isOnChord(2) && isOnChord(3) && isOnChord(4);
  if (isStraight) samples = {samples.front(), samples.back()};
  return V4_InterpolateSegment(std::move(samples));
}

poly::Patch InterpolatePatch(const SurfaceFunction& surface, const UvBox& box) {
  poly::Patch patch(kOrder, kOrder);
  for (int j = 0; j < kOrder; ++j)
    for (int i = 0; i < kOrder; ++i)
      patch.At(i, j) = surface({box.u.At(i * kStep), box.v.At(j * kStep)});

  // Along each direction in turn: as many powers as its most bent row needs.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<poly::Polynomial<Vec3>> rows;
    for (auto row = patch.coefficients.begin(); row != patch.coefficients.end(); row += kOrder)
      rows.push_back(Interpolate({row, row + kOrder}));
    const std::size_t order = std::ranges::max(rows, {}, std::ranges::size).size();
    patch = poly::Patch(patch.orderV, static_cast<int>(order));
    for (int j = 0; j < patch.orderU; ++j)
      for (int i = 0; i < std::ssize(rows[j]); ++i) patch.At(j, i) = rows[j][i];
  }
  return patch;
}

// The direction in which the patch must be halved, if it must.
std::optional<int> FailingAxis(const SurfaceFunction& surface, const UvBox& box,
                               const poly::Patch& patch, double tolerance) {
  const auto errorAt = [&](double s, double t) {
    const double error = Distance(patch.Evaluate({s, t}), surface({box.u.At(s), box.v.At(t)}));
    RequireFit(std::isfinite(error));
    return error;
  };
  Vec2 alongRows;  // On a row of samples, only the direction of the row can be at fault.
  double worst = 0;
  for (const double check : kChecks) {
    for (const double row : {0.0, 2 * kStep, 1.0})
      alongRows = {std::max(alongRows.x, errorAt(check, row)),
                   std::max(alongRows.y, errorAt(row, check))};
    for (const double other : kChecks) worst = std::max(worst, errorAt(check, other));
  }
  if (std::max({worst, alongRows.x, alongRows.y}) <= tolerance) return std::nullopt;
  return alongRows.y > alongRows.x;
}

bool IsPolynomial(const auto& spline, int degree) {
  return !spline.WithoutEqualWeights().IsRational() && degree < kMaxOrder;
}

}  // namespace

V4PolyCurve FitCurve(const CurveFunction& curve, std::vector<double> breaks, double tolerance,
                     const SurfaceFunction& surface) {
  const auto inSpace = [&](const Vec3& point) {
    return surface ? surface({point.x, point.y}) : point;
  };
  std::ranges::reverse(breaks);  // A stack, with the next break on top.
  V4PolyCurve fitted;
  while (breaks.size() > 1) {
    RequireFit(fitted.spans.size() + breaks.size() <= kMostSpans);
    const Interval range{breaks.back(), breaks[breaks.size() - 2]};
    poly::Polynomial<Vec3> span;
    for (int i = 0; i < kOrder; ++i) span.push_back(curve(range.At(i * kStep)));
    span = Interpolate(std::move(span));
    const bool fits = std::ranges::all_of(kChecks, [&](double s) {
      return Distance(inSpace(poly::C5PolyEval(span, s)), inSpace(curve(range.At(s)))) <= tolerance;
    });
    if (fits) {
      fitted.spans.push_back({std::move(span)});
      breaks.pop_back();
    } else {
      breaks.insert(breaks.end() - 1, range.Middle());
    }
  }
  return fitted;
}

V4PolySurface FitSurface(const SurfaceFunction& surface, std::array<std::vector<double>, 2> breaks,
                         double tolerance) {
  for (;;) {
    const auto& [us, vs] = breaks;
    V4PolySurface fitted{
        static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1, {}, us, vs};
    RequireFit(us.size() * vs.size() <= kMostPatches);
    std::array<std::vector<double>, 2> halved;
    for (int i = 0; i < fitted.countU; ++i) {
      for (int j = 0; j < fitted.countV; ++j) {
        const UvBox box{{us[i], us[i + 1]}, {vs[j], vs[j + 1]}};
        const poly::Patch& patch = fitted.patches.emplace_back(InterpolatePatch(surface, box));
        if (const auto axis = FailingAxis(surface, box, patch, tolerance))
          halved[*axis].push_back(box[*axis].Middle());
      }
    }
    if (halved[0].empty() && halved[1].empty()) return fitted;

    const std::size_t before = us.size() + vs.size();
    for (const int axis : {0, 1}) {
      std::vector<double>& values = breaks[axis];
      values.insert(values.end(), halved[axis].begin(), halved[axis].end());
      std::ranges::sort(values);
      values.erase(std::ranges::unique(values).begin(), values.end());
    }
    RequireFit(us.size() + vs.size() > before);
  }
}

V4PolyCurve ToPolynomials(const nurbs::Curve& curve, double tolerance,
                          const SurfaceFunction& surface) {
  if (!HasSpan(curve.Knots())) return {{}, {curve.Knots()[0]}};
  if (IsPolynomial(curve, curve.Degree())) return V4_NurbsToCurve(curve.WithoutEqualWeights());
  return FitCurve([&](double t) { return curve.Evaluate(t); },
                  WithCloseKnotsMerged(curve.Knots()).Breaks(), tolerance, surface);
}

V4PolySurface ToPolynomials(const nurbs::Surface& surface, double tolerance) {
  if (!HasSpan(surface.KnotsU()) || !HasSpan(surface.KnotsV())) return {};
  if (IsPolynomial(surface, std::max(surface.DegreeU(), surface.DegreeV())))
    return poly::C5BSplineSurfaceToPatchBlock(WithCloseKnotsMerged(surface));
  return FitSurface([&](Vec2 uv) { return surface.Evaluate(uv.x, uv.y); },
                    {WithCloseKnotsMerged(surface.KnotsU()).Breaks(),
                     WithCloseKnotsMerged(surface.KnotsV()).Breaks()},
                    tolerance);
}

}  // namespace quilmora::v4
