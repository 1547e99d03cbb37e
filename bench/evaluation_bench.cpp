// evaluation_bench.cpp: the cost of one point of a cubic curve or surface, and of what builds on
// it.
#include <benchmark/benchmark.h>

#include "nurbs/approximate.h"
#include "nurbs/conics.h"
#include "nurbs/project.h"
#include "poly/spline_blocks.h"

namespace quilmora::nurbs {
namespace {

// Times evaluation, closest point search and approximation on cubic shapes built before the timed
// loop starts, so that the figures leave out construction. Wave lays out the control points from
// which WavyCurve and WavySurface make their shapes; the benchmarks of single points hand a lambda
// to AtScatteredParameters, which steps the parameters and keeps each result from being optimised
// away. ApproximateSphere runs its own loop, since it repeats one whole job.
constexpr int kSpans = 32;

std::vector<HPoint> Wave(int rows, int columns, bool rational) {
  std::vector<HPoint> points;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // The weights stay between 0.7 and 1.3, so none reaches zero.
      points.push_back(HPoint::From({1.0 * i, 1.0 * j, std::sin(i + 0.7 * j)},
                                    rational ? 1 + 0.3 * std::cos(i + j) : 1));
    }
  }
  return points;
}

Curve WavyCurve(bool rational) {
  // A cubic of n spans takes n + 3 control points: 35 for 32 spans.
  return {KnotVector::Uniform(3, kSpans + 3), Wave(kSpans + 3, 1, rational), rational};
}

Surface WavySurface(bool rational) {
  const KnotVector knots = KnotVector::Uniform(3, kSpans + 3);
  return {knots, knots, Wave(kSpans + 3, kSpans + 3, rational), rational};
}

// Jumps about the unit square, so that no span is asked twice in a row.
template <class Call>
void AtScatteredParameters(benchmark::State& state, Call call) {
  Vec2 uv;
  for (auto _ : state) {
    uv += {0.7548776662, 0.5698402910};
    // Both steps are below 1, so one subtraction is enough to come back below 1: 0.755, then
    // 1.510, which becomes 0.510.
    uv -= {uv.x >= 1 ? 1.0 : 0.0, uv.y >= 1 ? 1.0 : 0.0};
    benchmark::DoNotOptimize(call(uv.x, uv.y));
  }
}

void CurvePoint(benchmark::State& state) {
  const Curve curve = WavyCurve(state.range(0));
  AtScatteredParameters(state, [&](double t, double) { return curve.Evaluate(t); });
}

void CurveSecondDerivative(benchmark::State& state) {
  const Curve curve = WavyCurve(state.range(0));
  AtScatteredParameters(state, [&](double t, double) { return curve.Derivatives<2>(t); });
}

void SurfaceDerivatives(benchmark::State& state) {
  const Surface surface = WavySurface(state.range(0));
  const int order = static_cast<int>(state.range(1));
  AtScatteredParameters(state,
                        [&](double u, double v) { return surface.Derivatives(u, v, order); });
}

void PatchBlockPoint(benchmark::State& state) {
  const poly::PatchBlock block = poly::C5BSplineSurfaceToPatchBlock(WavySurface(false));
  AtScatteredParameters(state, [&](double u, double v) {
    // The block is asked in spans: u = 0.5 becomes 16.
    return poly::C5PolyBlockPatchEvalUV(block, {kSpans * u, kSpans * v});
  });
}

void CurveClosestPoint(benchmark::State& state) {
  const Curve curve = WavyCurve(true);
  AtScatteredParameters(state, [&](double x, double y) {
    // The control points lie at y = 0 with x from 0 to 34, so the query runs beside the curve.
    return ClosestPoint(curve, {kSpans * x, y, 0});
  });
}

void ApproximateSphere(benchmark::State& state) {
  // A half circle from pole to pole, which the full turn below closes into a sphere.
  const Curve meridian = CircularArc({}, {1, 0, 0}, {0, 0, 1}, 20, {-kPi / 2, kPi / 2});
  const Surface sphere = RevolvedSurface(meridian, {}, {0, 0, 1}, {0, kTwoPi});
  for (auto _ : state)
    benchmark::DoNotOptimize(Approximate(sphere, 1e-3, 3, 3, Spacing::kChordLength));
}

BENCHMARK(CurvePoint)->ArgName("rational")->DenseRange(0, 1);
BENCHMARK(CurveSecondDerivative)->ArgName("rational")->DenseRange(0, 1);
// Six runs: each order with and without weights.
BENCHMARK(SurfaceDerivatives)->ArgNames({"rational", "order"})->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK(PatchBlockPoint);
BENCHMARK(CurveClosestPoint);
BENCHMARK(ApproximateSphere)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quilmora::nurbs
