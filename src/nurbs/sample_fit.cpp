// sample_fit.cpp: interpolates on a grid, and halves the steps in which the spline strays.
#include "nurbs/sample_fit.h"

#include "nurbs/error.h"
#include "nurbs/interpolate.h"

namespace quilmora::nurbs {
namespace {

constexpr int kMaxRounds = 14;
constexpr std::size_t kMaxCurveSamples = 5'000;
constexpr std::size_t kMaxSurfaceSamples = 60'000;
// Interpolation rings where a short step meets a long one, so their ratio is kept down.
constexpr double kMaxRatio = 4.1;

// The parameters sampled in one direction, and the error seen in each step between them.
class Steps {
 public:
  Steps(std::vector<double> seeds, int degree) : values_(std::move(seeds)) {
    Require(values_.size() >= 2, ErrorCode::kData, "a fit needs a domain");
    errors_.assign(values_.size() - 1, 0);
    while (std::ssize(values_) <= degree) {
      std::ranges::fill(errors_, kInfinity);
      Refine(0);
    }
    Grade();
  }

  const std::vector<double>& Values() const { return values_; }

  std::vector<double> Middles() const {
    std::vector<double> middles;
    for (std::size_t i = 0; i < errors_.size(); ++i) middles.push_back(Step(i).Middle());
    return middles;
  }

  void Note(std::size_t step, double error) { errors_[step] = std::max(errors_[step], error); }
  double Worst() const { return std::ranges::max(errors_); }

  // Halves each step whose error exceeds the tolerance, and forgets the errors.
  void Refine(double tolerance) {
    std::vector<double> widths;
    for (std::size_t i = 0; i < errors_.size(); ++i)
      widths.push_back(Step(i).Length() / (errors_[i] > tolerance ? 2 : 1));
    const auto grade = [&](std::size_t i, std::size_t neighbour) {
      if (widths[i] > kMaxRatio * widths[neighbour]) widths[i] = Step(i).Length() / 2;
    };
    for (std::size_t i = 1; i < widths.size(); ++i) grade(i, i - 1);
    for (std::size_t i = widths.size() - 1; i > 0; --i) grade(i - 1, i);

    std::vector<double> finer{values_.front()};
    for (std::size_t i = 0; i < widths.size(); ++i) {
      if (widths[i] < Step(i).Length()) finer.push_back(Step(i).Middle());
      finer.push_back(Step(i).high);
    }
    values_ = std::move(finer);
    errors_.assign(values_.size() - 1, 0);
  }

 private:
  Interval Step(std::size_t i) const { return {values_[i], values_[i + 1]}; }

  // Seeds that crowd towards a break, as a spline's knots may, meet long steps at ratios that no
  // interpolation survives: the long steps are halved until each is within the ratio of its
  // neighbours.
  void Grade() {
    constexpr int kMostHalvings = 64;
    for (int round = 0; round < kMostHalvings; ++round) {
      bool isGraded = true;
      for (std::size_t i = 0; i + 1 < errors_.size() && isGraded; ++i)
        isGraded = Step(i).Length() <= kMaxRatio * Step(i + 1).Length() &&
                   Step(i + 1).Length() <= kMaxRatio * Step(i).Length();
      if (isGraded) return;
      Refine(kInfinity);
    }
  }

  std::vector<double> values_;
  std::vector<double> errors_;
};

Vec3 Checked(const Vec3& point) {
  Require(IsFinite(point), ErrorCode::kData, "a sample is not finite");
  return point;
}

}  // namespace

SampleFit<Curve> FitCurveToSamples(const std::function<Vec3(double)>& pointAt,
                                   std::vector<double> seeds, int degree, double tolerance) {
  Steps steps(std::move(seeds), degree);
  for (int round = 1;; ++round) {
    std::vector<Vec3> points;
    for (const double t : steps.Values()) points.push_back(Checked(pointAt(t)));
    Curve curve = Interpolate(points, steps.Values(), degree);

    std::size_t step = 0;
    for (const double t : steps.Middles())
      steps.Note(step++, Distance(curve.Evaluate(t), Checked(pointAt(t))));
    if (steps.Worst() <= tolerance || round == kMaxRounds || points.size() > kMaxCurveSamples)
      return {std::move(curve), steps.Worst()};
    steps.Refine(tolerance);
  }
}

SampleFit<Surface> FitSurfaceToSamples(const std::function<Vec3(Vec2)>& pointAt,
                                       std::vector<double> seedsU, std::vector<double> seedsV,
                                       int degree, double tolerance) {
  const auto sample = [&](const std::vector<double>& us, const std::vector<double>& vs) {
    std::vector<Vec3> grid;
    for (const double u : us)
      for (const double v : vs) grid.push_back(Checked(pointAt({u, v})));
    return grid;
  };
  Steps u(std::move(seedsU), degree), v(std::move(seedsV), degree);
  for (int round = 1;; ++round) {
    const std::vector<Vec3> grid = sample(u.Values(), v.Values());
    Surface surface = Interpolate(grid, u.Values(), v.Values(), degree, degree);

    const auto probe = [&](const std::vector<double>& us, const std::vector<double>& vs,
                           auto note) {
      const std::vector<Vec3> wanted = sample(us, vs), fitted = surface.EvaluateGrid(us, vs);
      for (std::size_t k = 0; k < wanted.size(); ++k)
        note(k / vs.size(), k % vs.size(), Distance(wanted[k], fitted[k]));
    };
    probe(u.Middles(), v.Values(), [&](auto i, auto, double error) { u.Note(i, error); });
    probe(u.Values(), v.Middles(), [&](auto, auto j, double error) { v.Note(j, error); });

    // Inside a cell the errors of the two directions add up.
    const double error = u.Worst() + v.Worst();
    if (error <= tolerance || round == kMaxRounds || grid.size() > kMaxSurfaceSamples / 2)
      return {std::move(surface), error};
    u.Refine(tolerance / 2);
    v.Refine(tolerance / 2);
  }
}

}  // namespace quilmora::nurbs
