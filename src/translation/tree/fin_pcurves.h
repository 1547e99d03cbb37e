// fin_pcurves.h: a fin's curve in its face's parameters, found from the fin's own edge where the
// face's trimmed output fails.
#pragma once
#include <quilmora/kernel.h>

#include <optional>

#include "nurbs/curve.h"

namespace quilmora::translation {

// `x` itself if it lies within 1e-11 of a whole number of periods `period`.
double SnapToPeriod(double x, double period);
// `x` moved by whole periods into [low, high] when it lies beyond both; else as it is.
double ShiftIntoPeriod(double x, double low, double high, double period);

struct FinPCurve {
  // x and y are the (u, v) of the surface; runs with the fin's edge, as CPsEdgeBrep::pcurve.
  nurbs::Curve pcurve;
  bool isFitted = false;  // Through points of the edge rather than projected: coarser.
};

// The fin's edge curve projected onto `surface` (retried once where the fin's interval runs past
// its curve's own ends), else a spline through points of it. Shifted by whole periods to lie in
// `box`, the face's box in the surface's parameters.
std::optional<FinPCurve> MakeFinPCurve(PK_FIN_t fin, PK_SURF_t surface, const UvBox& box);

// A 2-D B-curve through points of `curve` over `range`, each found on `surface` at the finest
// precision from `tolerance` to 1e-4 that places it; null if too few are placed.
PK_CURVE_t FitPCurveFromSamples(PK_SURF_t surface, PK_CURVE_t curve, Interval range,
                                double tolerance);

}  // namespace quilmora::translation
