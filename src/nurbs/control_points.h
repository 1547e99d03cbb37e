// control_points.h: what curves and surfaces do alike with their control points.
#pragma once
#include <span>
#include <vector>

#include "common/transform.h"
#include "nurbs/hpoint.h"

namespace quilmora::nurbs {

// `weights` is empty, or holds one positive weight per point.
std::vector<HPoint> Homogeneous(std::span<const Vec3> points, std::span<const double> weights = {});
std::vector<Vec3> Euclidean(std::span<const HPoint> points);
std::vector<double> Weights(std::span<const HPoint> points);

// Throws unless there are `count` finite points. Gives non-rational ones the weight 1 exactly.
void SettlePoints(std::vector<HPoint>& points, std::size_t count, bool rational);

Box3 BoxOf(std::span<const Vec3> points);
double PolylineLength(std::span<const Vec3> points);

Interval WeightRange(std::span<const HPoint> points);
// Of the Euclidean points, from the origin.
Interval DistanceRange(std::span<const HPoint> points);
bool HasUsableWeights(std::span<const HPoint> points);

// Moves the Euclidean points and keeps the weights.
std::vector<HPoint> TransformPoints(std::vector<HPoint> points, const Transform& map);

}  // namespace quilmora::nurbs
