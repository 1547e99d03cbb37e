// sample_fit.h: smooth splines that follow any function of one or two parameters, and keep them.
//
// Only points are asked for, so the function's derivatives need not exist or be trusted.
#pragma once
#include <functional>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// Refinement is bounded, so the error may exceed the tolerance: at a corner or a jump, say.
template <class Spline>
struct SampleFit {
  Spline spline;
  double error;  // The largest that was seen between samples.
};

// `seeds` increase from the start of the domain to its end. They are the first samples, so they
// must be close enough for no feature to hide between two. Throws on a point that is not finite.
SampleFit<Curve> FitCurveToSamples(const std::function<Vec3(double)>& pointAt,
                                   std::vector<double> seeds, int degree, double tolerance);
SampleFit<Surface> FitSurfaceToSamples(const std::function<Vec3(Vec2)>& pointAt,
                                       std::vector<double> seedsU, std::vector<double> seedsV,
                                       int degree, double tolerance);

}  // namespace quilmora::nurbs
