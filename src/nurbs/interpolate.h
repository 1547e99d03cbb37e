// interpolate.h: curves and surfaces that pass exactly through given points.
#pragma once
#include <optional>

#include "nurbs/lines.h"
#include "nurbs/lu.h"

namespace quilmora::nurbs {

enum class Spacing { kUniform = 1, kChordLength = 2, kCentripetal = 3 };

// Parameters from 0 to 1. Throws when all points coincide, unless the spacing is uniform.
std::vector<double> PointParameters(std::span<const Vec3> points,
                                    Spacing spacing = Spacing::kChordLength);
// For a grid with v varying fastest: the mean over its lines, leaving out collapsed ones.
std::vector<double> GridParameters(std::span<const HPoint> grid, int countV, Direction along,
                                   Spacing spacing);

// The ends at which a first derivative is prescribed; each adds a control point.
struct EndConditions {
  bool start = false, end = false;
  int Count() const { return int{start} + int{end}; }
};

// Clamped knots for interpolation at `parameters`, by averaging.
KnotVector AveragedKnots(std::span<const double> parameters, int degree, EndConditions ends = {});

// Through points at strictly increasing parameters. Without enough data for `degree` it throws.
Curve Interpolate(std::span<const Vec3> points, std::span<const double> parameters, int degree = 3,
                  std::optional<Vec3> startDerivative = {}, std::optional<Vec3> endDerivative = {});

// The piecewise cubic with the given point and first derivative at each parameter.
Curve HermiteCurve(std::span<const Vec3> points, std::span<const Vec3> derivatives,
                   std::span<const double> parameters);

// Through a grid of points with v varying fastest.
Surface Interpolate(std::span<const Vec3> grid, std::span<const double> us,
                    std::span<const double> vs, int degreeU = 3, int degreeV = 3);
Surface Interpolate(std::span<const HPoint> grid, bool rational, std::span<const double> us,
                    std::span<const double> vs, KnotVector knotsU, KnotVector knotsV);

// The general form: parallel lines that share parameters and knots. Row i of `data` holds each
// line's point at parameter i. The derivatives are one row each, or empty.
Lines InterpolateLines(KnotVector knots, std::span<const double> parameters,
                       std::span<const HPoint> data, bool rational,
                       std::span<const HPoint> startDerivatives = {},
                       std::span<const HPoint> endDerivatives = {});

// Its two halves: the decomposed matrix, and the right-hand sides in the order of its rows.
BandMatrix CollocationLu(const KnotVector& knots, std::span<const double> parameters,
                         EndConditions ends);
std::vector<HPoint> CollocationSides(const KnotVector& knots, std::span<const HPoint> data,
                                     std::span<const HPoint> startDerivatives,
                                     std::span<const HPoint> endDerivatives);

}  // namespace quilmora::nurbs
