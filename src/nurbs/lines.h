// lines.h: parallel control polygons over one knot vector. A curve is one line and a surface is
// many in either direction, so an algorithm along one direction is written once, on Lines.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// Row i holds control point i of every line.
struct Lines {
  Lines(KnotVector knotVector, int lineCount, bool isRational);  // All points zero.
  explicit Lines(const Curve& curve);
  Lines(const Surface& surface, Direction along);

  Curve ToCurve() &&;
  Surface ToSurface(Direction along, const KnotVector& across) &&;

  int RowCount() const { return knots.PointCount(); }
  std::span<HPoint> Row(int i) { return std::span(points).subspan(Offset(i), width); }
  std::span<const HPoint> Row(int i) const { return std::span(points).subspan(Offset(i), width); }
  std::size_t Offset(int row) const { return static_cast<std::size_t>(row) * width; }

  // Adds the weighted rows of a span to `sum`.
  void Accumulate(int span, const BasisRow& weights, std::span<HPoint> sum) const;

  KnotVector knots;
  int width;
  bool rational;
  std::vector<HPoint> points;
};

// Runs `edit` (Lines to Lines) on a curve, or on a surface in one direction.
template <class Edit>
Curve Along(const Curve& curve, Edit&& edit) {
  return Lines(edit(Lines(curve))).ToCurve();
}
template <class Edit>
Surface Along(const Surface& surface, Direction direction, Edit&& edit) {
  return Lines(edit(Lines(surface, direction)))
      .ToSurface(direction, surface.Knots(Other(direction)));
}

// The same polynomial pieces over other knots of the same degree. Within the new domain these
// must include the old knots. Insertion, cutting, clamping and continuation are all this.
Lines OverKnots(const Lines& lines, KnotVector knots);

// The part over `range`, clamped. Beyond the domain the end spans are continued.
Lines Clipped(const Lines& lines, Interval range);

// Each line's homogeneous point at t.
std::vector<HPoint> Section(const Lines& lines, double t, Side side = Side::kAfter);

Lines Reversed(const Lines& lines);
Lines ElevateDegree(const Lines& lines, int amount);

// Where a knot is repeated beyond the degree, the points on both sides become their average.
Lines CloseJumps(const Lines& lines);

}  // namespace quilmora::nurbs
