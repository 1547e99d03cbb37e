// interpolate.cpp: global interpolation through one banded system per direction.
#include "nurbs/interpolate.h"

#include <numeric>

namespace quilmora::nurbs {
namespace {

void CheckParameters(std::span<const double> parameters) {
  Require(parameters.size() >= 2, ErrorCode::kData, "too few points");
  for (std::size_t i = 1; i < parameters.size(); ++i) {
    // Strict, so {0, 0.5, 0.5, 1} is refused: equal parameters would give two equal rows in the
    // system, or an interval of no length in HermiteCurve. A NaN fails as well.
    Require(parameters[i - 1] < parameters[i], ErrorCode::kData, "parameters do not increase");
  }
}

// An empty row means that there is no end condition; a zero derivative still is one. The last
// coordinate is 0 because the weight is constantly 1 along a non-rational curve.
std::vector<HPoint> AsRow(const std::optional<Vec3>& derivative) {
  if (!derivative) return {};
  return {{derivative->x, derivative->y, derivative->z, 0}};
}

// A derivative at an end of a polyline needs a corner of its own inside the end interval.
std::vector<double> PolylineBreaks(std::span<const double> parameters, EndConditions ends) {
  std::vector<double> breaks(parameters.begin(), parameters.end());
  // With two points both corners fall into the same interval, where two midpoints would coincide.
  // For {0, 1} the quarters give {0, 0.25, 0.75, 1}.
  const double share = parameters.size() == 2 && ends.Count() == 2 ? 0.25 : 0.5;
  if (ends.end) breaks.insert(breaks.end() - 1, std::lerp(breaks.back(), breaks.end()[-2], share));
  // Measured on the parameters, since with two points breaks[1] may already be the corner inserted
  // for the end.
  if (ends.start) breaks.insert(breaks.begin() + 1, std::lerp(parameters[0], parameters[1], share));
  return breaks;
}

}  // namespace

std::vector<double> PointParameters(std::span<const Vec3> points, Spacing spacing) {
  // A row of points is a grid one point wide. All weights are 1, so differences have w = 0 and
  // their magnitude is the plain distance.
  return GridParameters(Homogeneous(points), 1, Direction::kU, spacing);
}

std::vector<double> GridParameters(std::span<const HPoint> grid, int countV, Direction along,
                                   Spacing spacing) {
  Require(countV > 0, ErrorCode::kData, "too few points");
  const bool alongU = along == Direction::kU;
  const std::size_t count = alongU ? grid.size() / countV : countV;
  Require(count >= 2, ErrorCode::kData, "too few points");
  // v varies fastest, so neighbours along u are countV entries apart and the next line starts one
  // entry further on.
  const std::size_t step = alongU ? countV : 1, lineStep = alongU ? 1 : countV;

  std::vector<double> sums(count), running(count);
  int linesUsed = 0;
  for (std::size_t line = 0; line < grid.size() / count; ++line) {
    for (std::size_t i = 1; i < count; ++i) {
      const std::size_t at = line * lineStep + i * step;
      const double chord = spacing == Spacing::kUniform ? 1 : Magnitude(grid[at] - grid[at - step]);
      running[i] = running[i - 1] + (spacing == Spacing::kCentripetal ? std::sqrt(chord) : chord);
    }
    // A line that shrinks to a point, as at a pole, has no spacing to offer and would divide by
    // zero below.
    if (!(running.back() > kPointTolerance)) continue;
    // Each line is scaled to end at 1 before averaging, so long lines count no more than short
    // ones. Chords {1, 3} and {2, 2} give 0.25 and 0.5, hence 0.375 for the middle parameter.
    for (std::size_t i = 1; i < count; ++i) sums[i] += running[i] / running.back();
    ++linesUsed;
    // With uniform spacing every line gives the same values.
    if (spacing == Spacing::kUniform) break;
  }
  Require(linesUsed > 0, ErrorCode::kData, "all points coincide");
  for (double& sum : sums) sum /= linesUsed;
  return sums;
}

KnotVector AveragedKnots(std::span<const double> parameters, int degree, EndConditions ends) {
  Require(degree >= 1 && degree <= kMaxDegree, ErrorCode::kDegree, "degree is out of range");
  const int count = static_cast<int>(parameters.size());
  Require(count >= 2 && count + ends.Count() > degree, ErrorCode::kData,
          "too few points for the degree");
  // Averaging over one parameter would repeat the first or last break when a derivative is given
  // there.
  if (degree == 1) return KnotVector::FromBreaks(1, PolylineBreaks(parameters, ends), 1);

  std::vector<double> breaks{parameters.front()};
  // Each inner knot is the mean of `degree` successive parameters, which keeps the parameters near
  // their basis functions. For {0, 1, 2, 4, 5} and degree 3 the one inner knot is (1 + 2 + 4) / 3.
  // A start derivative adds (0 + 1 + 2) / 3 before it and an end derivative (2 + 4 + 5) / 3 after
  // it, one knot for each extra control point.
  for (int j = ends.start ? 0 : 1; j + degree < count + int{ends.end}; ++j) {
    const auto first = parameters.begin() + j;
    breaks.push_back(std::accumulate(first, first + degree, 0.0) / degree);
  }
  breaks.push_back(parameters.back());
  return KnotVector::FromBreaks(degree, breaks, 1);
}

BandMatrix CollocationLu(const KnotVector& knots, std::span<const double> parameters,
                         EndConditions ends) {
  const int p = knots.Degree(), last = knots.PointCount() - 1;
  const int count = static_cast<int>(parameters.size());
  Require(count >= 2 && last + 1 == count + ends.Count(), ErrorCode::kData,
          "knots do not match the points");
  BandMatrix matrix(last + 1, std::max(p, 1));
  // The knots must be clamped: the first and last control points are then the end points
  // themselves.
  matrix(0, 0) = matrix(last, last) = 1;
  // This row states the first leg of the control polygon, point 1 minus point 0; CollocationSides
  // supplies the matching right side.
  if (ends.start) {
    matrix(1, 0) = -1;
    matrix(1, 1) = 1;
  }
  if (ends.end) {
    matrix(last - 1, last - 1) = -1;
    matrix(last - 1, last) = 1;
  }
  BasisRow basis;
  for (int k = 1; k + 1 < count; ++k) {
    const int row = k + int{ends.start}, span = knots.FindSpan(parameters[k]);
    // Columns span - p to span are filled. The condition puts the diagonal among them and so keeps
    // the row within p of it, inside the band.
    Require(span >= row && span <= row + p, ErrorCode::kOutsideBand,
            "a parameter lies too far from its knots");
    knots.View().Basis(span, parameters[k], basis);
    for (int j = 0; j <= p; ++j) matrix(row, span - p + j) = basis[j];
  }
  DecomposeLu(matrix, matrix.Reach());
  return matrix;
}

std::vector<HPoint> CollocationSides(const KnotVector& knots, std::span<const HPoint> data,
                                     std::span<const HPoint> startDerivatives,
                                     std::span<const HPoint> endDerivatives) {
  const int p = knots.Degree(), last = knots.PointCount() - 1;
  // A derivative's row asks for the leg of the control polygon at that end.
  const auto legs = [p](std::span<const HPoint> derivatives, double interval) {
    // On clamped knots the end derivative is p / interval times the leg, solved here for the leg.
    // For degree 3, an interval of 0.5 and a derivative of (6, 0, 0), the leg is (1, 0, 0).
    std::vector<HPoint> row;
    for (const HPoint& derivative : derivatives) row.push_back(interval / p * derivative);
    return row;
  };
  const std::vector<HPoint> first = legs(startDerivatives, knots[p + 1] - knots[1]);
  const std::vector<HPoint> final = legs(endDerivatives, knots[last + p] - knots[last]);
  std::vector<HPoint> sides(data.begin(), data.end());
  // The rows must stand in the order of CollocationLu: end point, leg, inner points, leg, end
  // point. An empty row inserts nothing at either place.
  sides.insert(sides.begin() + std::ssize(first), first.begin(), first.end());
  sides.insert(sides.end() - std::ssize(final), final.begin(), final.end());
  return sides;
}

Lines InterpolateLines(KnotVector knots, std::span<const double> parameters,
                       std::span<const HPoint> data, bool rational,
                       std::span<const HPoint> startDerivatives,
                       std::span<const HPoint> endDerivatives) {
  CheckParameters(parameters);
  // Each parameter has one row of `width` points, one for each line. The check above has ruled out
  // division by zero.
  const std::size_t width = data.size() / parameters.size();
  const auto isRow = [width](auto row) { return row.empty() || row.size() == width; };
  Require(width > 0 && data.size() == width * parameters.size() && isRow(startDerivatives) &&
              isRow(endDerivatives),
          ErrorCode::kData, "points and parameters differ in number");
  // The matrix depends only on knots and parameters, so one decomposition serves all lines. It
  // must come before the knots are moved away.
  const BandMatrix lu =
      CollocationLu(knots, parameters, {!startDerivatives.empty(), !endDerivatives.empty()});
  Lines lines(std::move(knots), static_cast<int>(width), rational);
  lines.points = CollocationSides(lines.knots, data, startDerivatives, endDerivatives);
  // Solves in place: the right sides turn into control points.
  SolveLu(lu, lu.Reach(), std::span(lines.points), width);
  return lines;
}

Curve Interpolate(std::span<const Vec3> points, std::span<const double> parameters, int degree,
                  std::optional<Vec3> startDerivative, std::optional<Vec3> endDerivative) {
  CheckParameters(parameters);
  // The knots need one more control point for each derivative, or CollocationLu refuses them.
  const EndConditions ends{startDerivative.has_value(), endDerivative.has_value()};
  return InterpolateLines(AveragedKnots(parameters, degree, ends), parameters, Homogeneous(points),
                          false, AsRow(startDerivative), AsRow(endDerivative))
      .ToCurve();
}

Curve HermiteCurve(std::span<const Vec3> points, std::span<const Vec3> derivatives,
                   std::span<const double> parameters) {
  CheckParameters(parameters);
  Require(points.size() == parameters.size() && derivatives.size() == parameters.size(),
          ErrorCode::kData, "points and parameters differ in number");
  std::vector<Vec3> control{points.front()};
  for (std::size_t i = 1; i < points.size(); ++i) {
    // A cubic Bezier span leaves its end along a third of the derivative times the interval. Inner
    // points get no control point, as the double knots imply them: n points give 2n control
    // points.
    const double third = (parameters[i] - parameters[i - 1]) / 3;
    control.push_back(points[i - 1] + third * derivatives[i - 1]);
    control.push_back(points[i] - third * derivatives[i]);
  }
  control.push_back(points.back());
  return {KnotVector::FromBreaks(3, parameters, 2), control};
}

Surface Interpolate(std::span<const Vec3> grid, std::span<const double> us,
                    std::span<const double> vs, int degreeU, int degreeV) {
  CheckParameters(us);
  CheckParameters(vs);
  return Interpolate(Homogeneous(grid), false, us, vs, AveragedKnots(us, degreeU),
                     AveragedKnots(vs, degreeV));
}

Surface Interpolate(std::span<const HPoint> grid, bool rational, std::span<const double> us,
                    std::span<const double> vs, KnotVector knotsU, KnotVector knotsV) {
  // The intermediate surface pairs knotsV with one column for each of vs, so their numbers must
  // agree already here.
  Require(grid.size() == us.size() * vs.size() && knotsV.PointCount() == std::ssize(vs),
          ErrorCode::kData, "points and parameters differ in number");
  // The first pass solves along u only. Across v the result still holds data to pass through, not
  // control points, and knotsV merely fills the place until the second pass.
  const Surface half =
      InterpolateLines(std::move(knotsU), us, grid, rational).ToSurface(Direction::kU, knotsV);
  return Along(half, Direction::kV, [&](const Lines& lines) {
    // This gives up the captured knots, so it can run only once, with all lines together.
    return InterpolateLines(std::move(knotsV), vs, lines.points, rational);
  });
}

}  // namespace quilmora::nurbs
