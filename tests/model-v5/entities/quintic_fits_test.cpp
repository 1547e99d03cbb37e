// quintic_fits_test.cpp: how many even quintic spans a surface's side needs, and where the
// patches go when no even grid will do.
#include <gtest/gtest.h>

#include <memory>

#include "function_surface.h"
#include "model-v5/entities/quintic_fits.h"

namespace quilmora::v5 {
namespace {

// The x axis over [0, 1], but off it by error(spans, span) wherever a count checks a span, so
// that each span's error is what the case says. A scan's spans are learnt from its first two
// samples, at 0 and a fifth of a span.
struct ErrorsByCount {
  std::function<double(int spans, int span)> error;
  double step = 1;
  bool learning = false;
  std::vector<double> asked;

  std::optional<Vec3> At(double t) {
    asked.push_back(t);
    if (t == 0 || learning) {
      learning = t == 0;
      if (t != 0) step = 5 * t;
      return Vec3{t, 0, 0};
    }
    const double fifths = 5 * t / step;
    if (std::abs(fifths - std::round(fifths)) < 1e-6) return Vec3{t, 0, 0};
    const int spans = static_cast<int>(std::round(1 / step));
    return Vec3{t, error(spans, static_cast<int>(t / step)), 0};
  }
  PointFunction Function() {
    return [this](double t) { return At(t); };
  }
};

TEST(CountSpans, ChecksOneThreeOrSevenPlacesOfASpanByLevelAndBothEnds) {
  const std::vector<double> inside{0.5, 0.251, 0.751, 0.1251, 0.376, 0.6251, 0.876};
  for (const int level : {0, 1, 2}) {
    ErrorsByCount line{[](int, int) { return 0.0; }};
    ASSERT_EQ(CountSpans(line.Function(), {0, 1}, 0.01, level), 1);
    std::vector<double> checks(inside.begin(), inside.begin() + (7 >> (2 - level)));
    checks.insert(checks.end(), {0.07, 0.93});
    EXPECT_EQ(std::vector<double>(line.asked.begin() + 6, line.asked.end()), checks) << level;
  }
}

TEST(CountSpans, AcceptsWhatNoLongerGainsAndRelaxesPastFiveHundred) {
  struct Case {
    const char* name;
    std::function<double(int, int)> error;
    int spans;
  };
  // Tolerance 0.001, so 0.01 in the second pass and 0.1 in the third.
  const Case cases[] = {
      {"within the tolerance", [](int spans, int) { return 0.1 / (spans + 1); }, 100},
      {"no gain from one more span", [](int, int) { return 1.0; }, 2},
      // The first span fails alike at each count and is passed over, so the second decides and
      // the error keeps changing; only past 1000 spans is a hundred times 0.1 enough.
      {"the same place failing alike", [](int, int span) { return span == 0 ? 1.0 : 2.0; }, 1000},
      {"ten times past 500", [](int spans, int) { return 60.0 / (spans + 1); }, 500},
      {"a hundred times past 1000", [](int spans, int) { return 1200.0 / (spans + 1); }, 1000},
      {"never", [](int spans, int) { return 1e9 + spans; }, 1100},
  };
  for (const Case& test : cases) {
    ErrorsByCount curve{test.error};
    EXPECT_EQ(CountSpans(curve.Function(), {0, 1}, 0.001, 0), test.spans) << test.name;
  }
}

TEST(CountSpans, ATolerancePast1e40NeedsNoneAndAFailedPointFails) {
  ErrorsByCount line{[](int, int) { return 0.0; }};
  EXPECT_EQ(CountSpans(line.Function(), {0, 1}, 1e41, 0), 0);
  EXPECT_FALSE(CountSpans([](double) { return std::optional<Vec3>(); }, {0, 1}, 0.01, 0));
}

TEST(FallbackBreaks, TheSurfacesOwnSpansUnlessTheBoxIsWithinTheFirst) {
  CC5Part part;
  fixture::FunctionSurface surface(part, {{0, 3}, {0, 1}}, [](Vec2 uv) {
    return std::optional(Vec3{uv.x, uv.y, 0});
  });
  const Breakpoints own{{0, 1, 2, 3}};
  surface.SetBreaks(0, &own);
  struct Case {
    Interval u;
    std::vector<double> breaks;
  };
  const Case cases[] = {
      {{0.2, 0.8}, {0.2, 0.4, 0.6, 0.8}},  // Within the first span: three even ones.
      {{0.5, 2.5}, {0.5, 1, 2, 2.5}},
      {{1.2, 1.8}, {1.2, 1.8}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FallbackBreaks(surface, {test.u, {0, 1}}, 0, 3), test.breaks) << test.u.low;
  }
  EXPECT_EQ(FallbackBreaks(surface, {{0, 3}, {0, 1}}, 1, 2), (std::vector<double>{0, 0.5, 1}));
}

}  // namespace
}  // namespace quilmora::v5
